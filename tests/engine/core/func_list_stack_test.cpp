/*
 * Tests the captions of function keys and the stack of key lists that a register context keeps.
 * AdjustDescriptor breaks a text into lines, GetFuncDesc finds the text for a key code, and
 * FillFuncList gives the captions, styles and size classes for the keys of one list. The list,
 * previous and next keys push lists onto the stack; ClrFuncListVars takes them off again and
 * reports through the hooks set with SetFuncListView. The fixture clears the stack first, because
 * the tests check levels and slots by number.
 */
#include "engine/core/func_list_stack.h"
#include "store/func_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "store/context.h"
#include "store/func_list.h"
#include "store/key_event.h"
#include "store/plu.h"
#include "store/sysvars.h"

namespace {

// A cleared stack slot holds 0, so 0 cannot also stand for list 0; that list is written as 9999
// and turned back when read. Other numbers go in and out unchanged.
TEST(FuncListNum, ListZeroIsStoredAs9999) {
  const struct {
    int list;
    int16_t stored;
  } cases[] = {{0, 9999}, {1, 1}, {200, 200}};
  for (const auto& c : cases) {
    int16_t slot = -1;
    SetFuncListNum(&slot, c.list);
    EXPECT_EQ(slot, c.stored) << c.list;
    EXPECT_EQ(GetFuncListNum(slot), c.list) << c.list;
  }
  EXPECT_EQ(GetFuncListNum(0), 0);  // a stored 0 is no list
}

std::string Adjust(const char* text, int size_class, int style) {
  char buf[kCaptionLen] = {};
  std::strncpy(buf, text, sizeof buf - 1);
  AdjustDescriptor(buf, size_class, style);
  return buf;
}

// In styles 0 and 1 the size class sets the line width: 7 for classes 0 and 1, 6 for class 2, 4
// for class 3. Styles 2 and 3 give 10 and style 4 gives 16. MODIFIER1 in class 1 has nine
// characters, two over 7, so it splits into MODI and FIER1; ABCDEFG in class 3 is three over 4 and
// is cut to ABCD.
TEST(AdjustDescriptor, WidthsSplitsAndWraps) {
  const struct {
    const char* text;
    int size_class, style;
    const char* want;
  } cases[] = {
      // Fits: unchanged (widths 7, 6, 4, 10, 16).
      {"CASH", 0, 0, "CASH"},
      {"SUBTOTL", 1, 1, "SUBTOTL"},
      {"ABCDEF", 2, 0, "ABCDEF"},
      {"ABCD", 3, 1, "ABCD"},
      {"PRICE LVL1", 0, 2, "PRICE LVL1"},
      {"BUY1 GET1 FREE", 3, 4, "BUY1 GET1 FREE"},
      // One or two characters over, no blank: split after 3 (width 4), 6 (width 10), else 4.
      {"ABCDEF", 3, 0, "ABC\nDEF"},
      {"ABCDEFGHIJKL", 0, 3, "ABCDEF\nGHIJKL"},
      {"MODIFIER", 0, 0, "MODI\nFIER"},
      {"MODIFIER1", 1, 1, "MODI\nFIER1"},
      {"ABCDEFG", 2, 0, "ABCD\nEFG"},
      {"ABCDEFGHIJKLMNOPQ", 0, 4, "ABCD\nEFGHIJKLMNOPQ"},
      // Three over without a blank: one line, cut.
      {"ABCDEFG", 3, 0, "ABCD"},
      // Word wrap at blanks; words longer than a line are cut.
      {"PRICE LVL1", 0, 0, "PRICE\nLVL1"},
      {"PAID OUT1", 1, 1, "PAID\nOUT1"},
      {"CHEQUE CASH", 2, 0, "CHEQUE\nCASH"},
      {"VERYLONGWORD X", 0, 0, "VERYLON\nX"},
      {"A B C D E F G H I J K L", 3, 1, "A B\nC D\nE F\nG H\nI J"},
      {"AAAAA BBBBB CCCCC DDDDD EEEEE", 0, 2, "AAAAA\nBBBBB\nCCCCC"},
      {"AAAAA BBBBB CCCCC DDDDD EEEEE", 0, 3, "AAAAA\nBBBBB\nCCCCC\nDDDDD\nEEEEE"},
      {"AAAAA BBBBB CCCCC DDDDD EEEEE FFFFF", 0, 4, "AAAAA BBBBB\nCCCCC DDDDD\nEEEEE FFFFF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Adjust(c.text, c.size_class, c.style), c.want)
        << "\"" << c.text << "\" class " << c.size_class << " style " << c.style;
  // Styles 0 and 2 show three lines, others five.
  EXPECT_EQ(Adjust("A B C D E F G H I J K L", 3, 0), "A B\nC D\nE F");
}

class FuncKey : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetStack(ctx_);
  }

  // Level 0 is the base list with nothing pushed. The employee number and pay mark are cleared
  // too, because the outcome of ClrFuncListVars depends on them.
  static void ResetStack(remote_global* ctx) {
    ctx->uwFuncListLevel = 0;
    std::memset(ctx->aswFuncList, 0, sizeof ctx->aswFuncList);
    std::memset(ctx->aubFuncListNum, 0, sizeof ctx->aubFuncListNum);
    std::memset(ctx->aubFuncListFlag, 0, sizeof ctx->aubFuncListFlag);
    ctx->ubFuncListChange = 0;
    ctx->ubRedispatch = 0;
    ctx->swEmpNo = 0;
    ctx->ubTablePayMark = 0;
  }

  static int FuncList(remote_global* ctx, const char* digits) {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = 243;
    std::strncpy(ev.acDigits, digits, sizeof ev.acDigits - 1);
    return RegFuncFuncList(ctx, &ev);
  }

  // The preset goes into the buffer before the call because code 0 in mode 3 keeps the text it
  // finds there.
  static std::string Desc(int code, int mode, int size_class = 0, int style = 0, const char* preset = "") {
    char out[kCaptionLen] = {};
    std::strncpy(out, preset, sizeof out - 1);
    GetFuncDesc(out, code, mode, size_class, style);
    return out;
  }

  // Packs the number as BCD from the last byte backwards, two digits to a byte: 4242 ends in 0x42
  // 0x42 with zeros before it. The name is cut at the field's size.
  static void AddPlu(uint64_t n, const char* desc) {
    price_plu_main plu{};
    for (int i = kPluCodeLen - 1; i >= 0; --i, n /= 100) plu.aubPluCode[i] = uint8_t((n % 100 / 10) << 4 | n % 10);
    std::memcpy(plu.acDesc, desc, std::min(std::strlen(desc), sizeof plu.acDesc));
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);
  }

  static void SetNlu(int record, uint64_t plu) {
    uint8_t rec[12] = {};
    for (int i = 8; i >= 0; --i, plu /= 100) rec[i] = uint8_t((plu % 100 / 10) << 4 | plu % 10);
    ASSERT_EQ(PutFileRec(F_NLU, uint16_t(record), 1, rec), 0);
  }

  // Uses EXPECT because an ASSERT macro returns without a value and cannot stand in a function
  // that returns a record.
  static func_list List(int n) {
    func_list l;
    EXPECT_EQ(GetFileRec(F_KEYLNK, uint16_t(n), 1, &l), 1);
    return l;
  }

  remote_global* ctx_ = GetECRpxgp();
};

TEST_F(FuncKey, DescriptionsOfFunctionCodes) {
  char out[kCaptionLen];
  std::memset(out, 'x', sizeof out);
  GetFuncDesc(out, 0, 0, 0, 0);
  EXPECT_EQ(std::string(out, 16), std::string(16, '\0'));

  EXPECT_EQ(Desc(0, 3, 0, 0, "MY KEY"), "MY KEY");            // a list key's own text stays
  EXPECT_EQ(Desc(0, 3, 0, 0, "SPECIAL KEY"), "SPECIAL\nKEY");  // ... and is wrapped
  EXPECT_EQ(Desc(18, 0), "CASH");
  EXPECT_EQ(Desc(34, 0), "DSP DELIV.");
  EXPECT_EQ(Desc(136, 0), "MODIFIER1");
  EXPECT_EQ(Desc(136, 1), "MODI\nFIER1");
  EXPECT_EQ(Desc(136, 2), "MODIFIER1");  // cut, not wrapped
  EXPECT_EQ(Desc(800, 1, 3, 1), "SCRE\n200");
  EXPECT_EQ(Desc(900, 0), "");

  // A full 16-character name has no terminator in the record.
  func_key k{};
  std::memcpy(k.acName, "ABCDEFGHIJKLMNOP", 16);
  // Function key records count from zero, so code 18 is record 17.
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 17, 1, &k), 0);
  EXPECT_EQ(Desc(18, 0), "ABCDEFGHIJKLMNOP");
}

// Codes from 1001 up point into the NLU file: 1001 plus a record number, where the record is list
// times 40 plus key. List 5 key 28 is record 228. The caption is the name of the PLU in that
// record, or NLU when there is no such PLU.
TEST_F(FuncKey, DescriptionsOfPluKeys) {
  // Default NLU: list 1 key 0 is PLU 1; list 5 key 28 is PLU 120, not made (119 default PLUs).
  EXPECT_EQ(Desc(1001 + 40, 0), "PLU1");
  EXPECT_EQ(Desc(1001 + 5 * 40 + 28, 0), "NLU");
  EXPECT_EQ(Desc(1001 + 8000, 0), "NLU");  // all-zero record
  EXPECT_EQ(Desc(1001 + 9000, 0), "NLU");  // past the file

  AddPlu(4242, "HOUSE WINE RED 0.75L");
  SetNlu(8000, 4242);
  EXPECT_EQ(Desc(1001 + 8000, 2), "HOUSE WINE RED 0.75L");  // PLU captions keep 20 characters
  EXPECT_EQ(Desc(1001 + 8000, 1, 0, 4), "HOUSE WINE RED\n0.75L");

  // Code 1000: the keyboard PLU at position (fourth argument + 1), current level.
  ctx_->ubKbdLevel = 1;
  EXPECT_EQ(Desc(1000, 0, 1), "PLU9");  // 160-key map: position 2 is PLU 9
  EXPECT_EQ(Desc(1000, 0, 0), "NLU");   // position 1 has no PLU code
  ctx_->ubKbdLevel = 0;
  EXPECT_EQ(Desc(1000, 0, 1), "NLU");
}

struct Captions {
  char text[kFuncListKeys][kCaptionLen];
  uint8_t styles[kFuncListKeys];
  uint8_t classes[kFuncListKeys];
};

TEST_F(FuncKey, FillFuncListOfStoredLists) {
  Captions c{};
  ASSERT_EQ(FillFuncList(ctx_, 0, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  EXPECT_STREQ(c.text[0], "PLU1");
  EXPECT_STREQ(c.text[3], "PLU4");
  EXPECT_STREQ(c.text[4], "");
  EXPECT_STREQ(c.text[5], "PLU5");
  EXPECT_EQ(c.styles[0], 0);
  EXPECT_EQ(c.classes[0], 1);  // plain keys: font bits 0x08

  // The list argument counts from zero: 8 is KEYLNK record 9, and 199 is the last stored list,
  // 200.
  ASSERT_EQ(FillFuncList(ctx_, 8, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  EXPECT_STREQ(c.text[0], "PRICE\nLVL1");
  ASSERT_EQ(FillFuncList(ctx_, 199, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  EXPECT_STREQ(c.text[0], "NLU");

  for (int list : {200, 299, 301, -1})
    EXPECT_EQ(FillFuncList(ctx_, list, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), -51) << list;
}

// The flag byte carries the layout: bits 0x18 are the size class, 0x02 adds 1 to the style and
// 0x01 adds 2, and 0x40 asks for the list's own text. So 0x19 gives class 3 and style 2, and 0x13
// gives class 2 and style 3.
TEST_F(FuncKey, FillFuncListStylesAndOwnTexts) {
  func_list l = List(1);
  const struct {
    int key;
    uint8_t flag;
    const char* text;
    int style, size_class;
    const char* caption;
  } cases[] = {
      {0, 0x48, "HOUSE WINE", 0, 1, "HOUSE\nWINE"},  // own text
      {1, 0x48, "", 0, 1, "PLU2"},                  // own text empty: the key's caption
      {2, 0x19, "", 2, 3, "PLU3"},
      {3, 0x02, "", 1, 0, "PLU4"},
      {5, 0x13, "", 3, 2, "PLU5"},
      {6, 0x08, "NOT SHOWN", 0, 1, "PLU6"},  // text without 0x40
  };
  for (const auto& k : cases) {
    l.ubFlag[k.key] = k.flag;
    // Cleared first because the text is copied without its terminator; a longer old text would
    // show behind it.
    std::memset(l.acDesc[k.key], 0, kFuncListDescLen);
    std::memcpy(l.acDesc[k.key], k.text, std::strlen(k.text));
  }
  ASSERT_EQ(PutFileRec(F_KEYLNK, 1, 1, &l), 0);
  Captions c{};
  ASSERT_EQ(FillFuncList(ctx_, 0, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  for (const auto& k : cases) {
    EXPECT_STREQ(c.text[k.key], k.caption) << "key " << k.key;
    EXPECT_EQ(c.styles[k.key], k.style) << "key " << k.key;
    EXPECT_EQ(c.classes[k.key], k.size_class) << "key " << k.key;
  }
}

TEST_F(FuncKey, FillFuncListOfTheCurrentList) {
  func_list main;
  // The active base list lies in the system variables, apart from KEYLNK record 0. Key 1 is
  // changed only in the active copy and key 39 only in the record, so the captions show which of
  // the two was read.
  std::memcpy(&main, pxData + sysvar::kActiveFuncList, sizeof main);
  main.uwKeyCode[1] = keycode::kPlu;
  std::memcpy(pxData + sysvar::kActiveFuncList, &main, sizeof main);
  func_list base = List(0);
  base.uwKeyCode[39] = 21;
  ASSERT_EQ(PutFileRec(F_KEYLNK, 0, 1, &base), 0);

  Captions c{};
  ASSERT_EQ(FuncList(ctx_, "5"), 0);
  // With list 5 on the stack the key layout still comes from the active base list, while the
  // general PLU key takes its NLU record from list 5.
  ASSERT_EQ(FillFuncList(ctx_, 300, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  EXPECT_STREQ(c.text[0], "SCREEN\n1");
  EXPECT_STREQ(c.text[1], "PLU98");  // NLU record 5 x 40 + 1: list 5 key 1
  EXPECT_STREQ(c.text[39], "CASH");
  ASSERT_EQ(FillFuncList(ctx_, 300, &c.text[0][0], kCaptionLen, c.styles, c.classes, 1), 0);
  EXPECT_STREQ(c.text[39], "CHEQUE");  // KEYLNK record 0 itself

  std::memset(&c, 'x', sizeof c);
  EXPECT_EQ(FillFuncList(GetORDpxgp(), 0, &c.text[0][0], kCaptionLen, c.styles, c.classes, 0), 0);
  EXPECT_EQ(c.text[0][0], 'x');
  EXPECT_EQ(c.styles[0], 'x');
}

TEST_F(FuncKey, FuncListKeyPushesTheKeyedList) {
  func_list l = List(5);
  l.ubNumChoice = 0x12;
  ASSERT_EQ(PutFileRec(F_KEYLNK, 5, 1, &l), 0);
  ctx_->ubRedispatch = 1;

  ASSERT_EQ(FuncList(ctx_, "0"), 0);
  EXPECT_EQ(ctx_->uwFuncListLevel, 1);
  EXPECT_EQ(ctx_->aswFuncList[1], 9999);
  EXPECT_EQ(CurrentFuncList(ctx_), 0);
  EXPECT_EQ(ctx_->ubFuncListChange, 1);
  EXPECT_EQ(ctx_->ubRedispatch, 0);

  ASSERT_EQ(FuncList(ctx_, "5"), 0);
  EXPECT_EQ(ctx_->uwFuncListLevel, 2);
  EXPECT_EQ(CurrentFuncList(ctx_), 5);
  EXPECT_EQ(ctx_->aubFuncListNum[2], 12);  // byte 962 kept as a number

  EXPECT_EQ(FuncList(ctx_, "200"), 0);
  // 201 is one past the last list. 4294967296 is two to the power of 32 and would become list 0 if
  // cut to 32 bits; the last number does not fit 64 bits either.
  for (const char* bad : {"201", "4294967296", "99999999999999999999"}) {
    EXPECT_EQ(FuncList(ctx_, bad), -51) << bad;
    EXPECT_EQ(ctx_->uwFuncListLevel, 3) << bad;
  }

  ctx_->uwFuncListLevel = kFuncListLevels - 1;
  EXPECT_EQ(FuncList(ctx_, "1"), -5);
  EXPECT_EQ(ctx_->uwFuncListLevel, kFuncListLevels - 1);

  ResetStack(ctx_);
  const uint32_t addr = paxFileTab[F_KEYLNK].addr;
  // A zero file address makes reading the list record fail, and a failed read must not push
  // anything. The address is put back below.
  paxFileTab[F_KEYLNK].addr = 0;
  EXPECT_EQ(FuncList(ctx_, "1"), -69);
  EXPECT_EQ(ctx_->uwFuncListLevel, 0);
  paxFileTab[F_KEYLNK].addr = addr;

  remote_global* ord = GetORDpxgp();
  ResetStack(ord);
  EXPECT_EQ(FuncList(ord, "7"), 0);
  EXPECT_EQ(ord->uwFuncListLevel, 0);
  EXPECT_EQ(ord->ubFuncListChange, 0);
}

// Both keys push the neighbouring list as a new level instead of changing the current slot. At the
// ends they push the same list again: after 200 comes 200, and before the base list comes list 0,
// stored as 9999.
TEST_F(FuncKey, PrevAndNextListStayInRange) {
  key_event ev{};
  const struct {
    const char* start;  // nullptr: the base list at level 0
    bool next;
    int list;
    int16_t stored;
  } cases[] = {
      {nullptr, false, 0, 9999}, {"5", false, 4, 4}, {"1", false, 0, 9999},
      {"200", true, 200, 200},   {"5", true, 6, 6},  {nullptr, true, 1, 1},
  };
  for (const auto& c : cases) {
    ResetStack(ctx_);
    if (c.start) {
      ASSERT_EQ(FuncList(ctx_, c.start), 0);
    }
    const int level = ctx_->uwFuncListLevel;
    ASSERT_EQ(c.next ? RegFuncNextList(ctx_, &ev) : RegFuncPrevList(ctx_, &ev), 0);
    EXPECT_EQ(ctx_->uwFuncListLevel, level + 1);
    EXPECT_EQ(CurrentFuncList(ctx_), c.list) << (c.start ? c.start : "base") << (c.next ? " next" : " prev");
    EXPECT_EQ(ctx_->aswFuncList[level + 1], c.stored);
  }
  ResetStack(GetORDpxgp());
  EXPECT_EQ(RegFuncNextList(GetORDpxgp(), &ev), 0);
  EXPECT_EQ(GetORDpxgp()->uwFuncListLevel, 0);
}

std::vector<std::string> g_view_log;

void ViewChange(remote_global*, int level, int list) {
  g_view_log.push_back("change " + std::to_string(level) + " " + std::to_string(list));
}
void ViewSet(remote_global*, int list) { g_view_log.push_back("set " + std::to_string(list)); }
void ViewRedraw(remote_global*) { g_view_log.push_back("redraw"); }

// Without the all flag one level is dropped, though a lone pushed list stays when no employee is
// set. With it the stack falls to level 1 while an employee is set and to the base otherwise. The
// pay mark leaves out the redraw. Stepping back once from 4, 7, 9 therefore sets list 7.
TEST_F(FuncKey, ClrFuncListVarsStepsBack) {
  SetFuncListView(FuncListView{ViewChange, ViewSet, ViewRedraw});
  using Log = std::vector<std::string>;
  const struct {
    int employee, all, pay_mark;
    std::vector<const char*> stack;  // lists pushed from the base
    int level;
    Log log;
  } cases[] = {
      {1, 0, 0, {}, 0, {}},
      {1, 0, 0, {"4", "7", "9"}, 2, {"set 7", "redraw"}},
      {0, 0, 0, {"4", "7", "9"}, 2, {"set 7", "redraw"}},
      {1, 1, 0, {"4", "7", "9"}, 1, {"set 4", "redraw"}},
      {0, 1, 0, {"4", "7", "9"}, 0, {"change -1 0", "redraw"}},
      {0, 0, 0, {"4"}, 1, {"set 4", "redraw"}},
      {1, 0, 1, {"4", "7"}, 1, {"set 4"}},
  };
  for (const auto& c : cases) {
    ResetStack(ctx_);
    for (const char* list : c.stack) ASSERT_EQ(FuncList(ctx_, list), 0);
    ctx_->swEmpNo = int16_t(c.employee);
    ctx_->ubTablePayMark = uint8_t(c.pay_mark);
    SetPgmU32(sysvar::kFuncListOverlay, 1);
    g_view_log.clear();
    ClrFuncListVars(ctx_, c.all);
    const std::string what = "employee " + std::to_string(c.employee) + " all " + std::to_string(c.all) +
                             " depth " + std::to_string(c.stack.size());
    EXPECT_EQ(ctx_->uwFuncListLevel, c.level) << what;
    EXPECT_EQ(g_view_log, c.log) << what;
    for (int l = c.level + 1; l <= int(c.stack.size()); ++l) {
      EXPECT_EQ(ctx_->aswFuncList[l], 0) << what << " level " << l;
      EXPECT_EQ(ctx_->aubFuncListNum[l], 0) << what << " level " << l;
    }
    // The overlay word is cleared only by falling from a pushed list to the base; the row with an
    // empty stack leaves it at 1.
    EXPECT_EQ(GetPgmU32(sysvar::kFuncListOverlay), c.level == 0 && !c.stack.empty() ? 0u : 1u) << what;
  }

  remote_global* ord = GetORDpxgp();
  ResetStack(ord);
  ord->uwFuncListLevel = 2;
  g_view_log.clear();
  ClrFuncListVars(ord, 1);
  EXPECT_EQ(ord->uwFuncListLevel, 2);
  EXPECT_TRUE(g_view_log.empty());
  SetFuncListView(FuncListView{});
}

}  // namespace
