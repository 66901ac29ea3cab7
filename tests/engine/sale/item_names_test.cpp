/*
 * Checks how item names and message lines are built, when a key demands a validation, and how
 * voids and corrected tips change the item table. The text helpers at the top are tested on plain
 * buffers. The remaining tests share one engine context, write key, group and PLU records first,
 * and then read the results from return codes, the validation buffer or the item lines. Validation
 * state and pending flags outlive a single call, so the fixture clears them before each test and
 * some tests reset them midway.
 */
#include "engine/sale/item_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/engine_fixture.h"
#include "engine/core/validation.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/itemz.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

// Returns the line plus one guard byte from a buffer filled with '#'. A write past the clamped
// width, or a terminator placed after it, would replace that last '#'. Width 100 is clamped to 80,
// so 81 characters come back.
std::string RL(const char* left, const char* right, int width) {
  char buf[100];
  std::memset(buf, '#', sizeof buf);
  MkRLMsg(left, right, buf, width);
  return std::string(buf, sizeof buf).substr(0, size_t(std::clamp(width, 0, 80)) + 1);
}

TEST(MkRLMsg, LaysOutLeftAndRightParts) {
  struct Case {
    const char* left;
    const char* right;
    int width;
    const char* expected;  // the line and the untouched byte after it
  } cases[] = {
      {"ABCDE", "12345", 12, "ABCDE  12345#"},
      {"ABCDE", "12345", 8, "AB 12345#"},  // left cut to 8 - 5 - 1
      {"", "", 5, "     #"},
      {nullptr, nullptr, 5, "     #"},
      {"", "XY", 5, "   XY#"},
      {"AB", "", 5, "AB   #"},
      {"ABCD", "1234", 5, " 1234#"},     // one column left over for the left part
      {"AB", "12345", 5, "12345#"},      // the right part fills the line
      {"", "ABCDEFG", 5, "ABCDE#"},      // a right part longer than the line
      {"ABCDEFG", "", 5, "ABCDE#"},
  };
  for (const Case& c : cases) EXPECT_EQ(RL(c.left, c.right, c.width), c.expected) << c.left << "|" << c.right;
}

TEST(MkRLMsg, WidthIsAtMost80AndNothingForNone) {
  const std::string line = RL("L", "R", 100);
  EXPECT_EQ(line.size(), 81u);
  // Index 79 is the 80th and last column, so R is still right-aligned at the limit, and index 80
  // is the guard byte.
  EXPECT_EQ(line.substr(79), "R#");
  EXPECT_EQ(line[0], 'L');
  EXPECT_EQ(RL("L", "R", 0), "#");
  EXPECT_EQ(RL("L", "R", -3), "#");
}

// The literal is written in two pieces because a hex escape takes every hex digit that follows,
// and A, B and C would be read as part of it.
TEST(ValidMsgLen, NeverBeyondTheTextNorBeforeIt) {
  // The byte before the text is a double-width marker: n 0 stays 0.
  const char buf[] = "\x14" "ABC";
  EXPECT_EQ(ValidMsgLen(buf + 1, 0), 0);
  EXPECT_EQ(ValidMsgLen(buf + 1, 2), 2);
  EXPECT_EQ(ValidMsgLen(buf + 1, 9), 3);
  EXPECT_EQ(ValidMsgLen(buf + 1, -1), 0);
  EXPECT_EQ(ValidMsgLen(nullptr, 4), 0);
}

class ItemNamesTest : public EngineTest {
 protected:
  // xValBuf is a global, so a pending flag from an earlier test would otherwise still be set here.
  void SetUp() override {
    EngineTest::SetUp();
    xValBuf = {};
    ctx_->xPendReg = {};
    ctx_->ubMiscTendReq = 0;
    ctx_->xTransOpt.ubDestination = 0;
  }

  // Key codes count from 1 and records from 0, hence code - 1. The record is read first so that
  // its other fields survive, then the mask goes into the one status byte chosen by 20, 21 or 22
  // and the others are cleared. A failed ASSERT leaves only this helper, not the calling test.
  static void SetStatus(int code, int byte, uint8_t mask) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = byte == 20 ? mask : 0;
    k.ubStatus2 = byte == 21 ? mask : 0;
    k.ubStatus3 = byte == 22 ? mask : 0;
    k.ubStatus4 = 0;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  itemz_rec* Item(int i) { return reinterpret_cast<itemz_rec*>(ctx_->pxItemzTbl->items + i * kItemzRecSize); }
  itemz_aux* Aux(int i) { return reinterpret_cast<itemz_aux*>(ctx_->pxItemzTbl->aux + i * kItemzAuxSize); }

  remote_global* ctx_ = GetECRpxgp();
};

TEST_F(ItemNamesTest, PluNameFromDescriptorCodeOrGroup) {
  price_plu_main plu{};
  const uint8_t code[9] = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78};
  std::memcpy(plu.aubPluCode, code, 9);
  char name[32];
  std::memset(name, '#', sizeof name);

  // Without a descriptor: "PLU#" and the first 16 of the 18 digits.
  ASSERT_EQ(MkPluName(nullptr, reinterpret_cast<uint8_t*>(&plu), name, 0), 0);
  // Four characters and 16 digits fill the 20 columns; the ninth code byte, 0x78, is the one
  // dropped.
  EXPECT_STREQ(name, "PLU#1234567890123456");

  std::memcpy(plu.acDesc, "COFFEE", 6);
  MkPluName(nullptr, reinterpret_cast<uint8_t*>(&plu), name, 0);
  // Comparing all 21 bytes shows the zero padding, which a string comparison would stop short of.
  // The argument 9999 below pads with spaces instead.
  EXPECT_EQ(std::string(name, 21), std::string("COFFEE") + std::string(15, '\0'));
  MkPluName(nullptr, reinterpret_cast<uint8_t*>(&plu), name, 9999);
  EXPECT_STREQ(name, "COFFEE              ");
  EXPECT_EQ(name[21], '#');  // 21 bytes written

  std::memcpy(plu.acDesc, "ABCDEFGHIJKLMNOPQRST", 20);  // a full descriptor has no terminator
  MkPluName(nullptr, reinterpret_cast<uint8_t*>(&plu), name, 0);
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRST");

  uint8_t group[16] = {};
  std::memcpy(group, "DRINKS AND MORE", 15);
  // Record 4 holds group 5. The name comes from the group although the descriptor is still filled,
  // and is cut to 12 characters.
  ASSERT_EQ(PutFileRec(F_GROUP, 4, 1, group), 0);
  MkPluName(nullptr, reinterpret_cast<uint8_t*>(&plu), name, 5);
  EXPECT_STREQ(name, "DRINKS AND M");
}

TEST_F(ItemNamesTest, PluNameByCode) {
  price_plu_main plu{};
  const uint8_t code[9] = {0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
  std::memcpy(plu.aubPluCode, code, 9);
  std::memcpy(plu.acDesc, "ABCDEFGHIJKLMNOPQRST", 20);
  ASSERT_EQ(MngPLU(kPluOpAdd, &plu), 0);
  char name[32];
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(GetPluName(ctx_, code, name), 0);
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRST");
  const uint8_t other[9] = {0, 0, 0, 0, 0, 0, 0, 0x43, 0x21};
  EXPECT_LT(GetPluName(ctx_, other, name), 0);
}

TEST_F(ItemNamesTest, CompulsoryValidationByKeyAndKind) {
  struct Case {
    int code, kind, byte;
    uint8_t mask;
  } cases[] = {
      {241, 0, 20, 0x04}, {52, 0, 20, 0x04},  {101, 1, 21, 0x02}, {157, 2, 22, 0x02}, {166, 3, 22, 0x02},
      {119, 2, 21, 0x04}, {134, 2, 21, 0x04}, {214, 2, 21, 0x02}, {16, 2, 20, 0x04},  {118, 2, 20, 0x04},
      {18, 2, 21, 0x04},  {224, 2, 21, 0x04}, {22, 2, 20, 0x08},  {147, 2, 20, 0x40}, {239, 2, 21, 0x08},
  };
  // Each key is tried with all bits but its own, then with its own alone: mask 0x04 gives 0xFB,
  // then 0x04. The last argument decides whether a demand is also recorded as pending, so 0 only
  // asks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetStatus(c.code, c.byte, uint8_t(~c.mask));  // every other option
    xValBuf.ubFlags = 0;
    EXPECT_EQ(ChkValidStatus(c.code, c.kind, 1), 0);
    SetStatus(c.code, c.byte, c.mask);
    EXPECT_NE(ChkValidStatus(c.code, c.kind, 0), 0);
    EXPECT_EQ(xValBuf.ubFlags, 0);
    EXPECT_NE(ChkValidStatus(c.code, c.kind, 1), 0);
    EXPECT_EQ(xValBuf.ubFlags, kValPending);
  }
  // A key without such an option never requires one.
  SetStatus(50, 20, 0xFF);
  EXPECT_EQ(ChkValidStatus(50, 2, 1), 0);
  // Still set from the last case of the loop; a key that demands nothing does not clear it.
  EXPECT_EQ(xValBuf.ubFlags, kValPending);
}

TEST_F(ItemNamesTest, TenderValidationWithDestinationAndTaxExemption) {
  EXPECT_EQ(ChkTendValid(ctx_, 18), 0);
  EXPECT_EQ(xValBuf.ubFlags, 0);
  SetStatus(18, 21, 0x04);
  EXPECT_EQ(ChkTendValid(ctx_, 18), 1);
  EXPECT_EQ(xValBuf.ubFlags, kValPending);
  SetStatus(214, 21, 0x04);  // a STORE CHK key takes 0x02
  EXPECT_EQ(ChkTendValid(ctx_, 214), 0);

  xValBuf = {};
  ctx_->xTransOpt.ubDestination = 3;
  SetStatus(103, 21, 0x02);
  // Key 21 has no option set here. The demand comes from destination 3, whose option sits on key
  // 103.
  EXPECT_EQ(ChkTendValid(ctx_, 21), 1);
  EXPECT_EQ(xValBuf.ubKind, kValKindDestination);
  EXPECT_EQ(xValBuf.ubFlags, kValTextReady | kValPending);

  // The tax exemption wins over the destination.
  ctx_->ubTaxExemptOn = 1;
  SetStatus(224, 21, 0x04);
  // Destination 3 and its option are still active, so both demands apply and ubKind shows which
  // one was taken.
  EXPECT_EQ(ChkTendValid(ctx_, 21), 1);
  EXPECT_EQ(xValBuf.ubKind, kValKindTaxExempt);
}

TEST_F(ItemNamesTest, VoidCopiesUncoveredLinesForTheKitchenAndDropsThemAgain) {
  itemz_tbl* t = ctx_->pxItemzTbl;
  t->count = 7;
  for (int i = 0; i < 7; ++i) {
    *Item(i) = itemz_rec{};
    // Prices 100 to 106 identify the lines, so a copy can be traced to its source.
    Item(i)->slPrice = 100 + i;
    Item(i)->ubFlag2 = kItm2PvVoid;
    *Aux(i) = itemz_aux{};
  }
  Aux(5)->ubDecimals = kAuxKpCorr;
  ctx_->xPendReg.ubFlags = kPendVoid;

  // Three lines need room for three copies and one more.
  t->capacity = 10;
  EXPECT_EQ(MngKpCorr(ctx_, 4, 7), -5);
  EXPECT_EQ(t->count, 7);
  EXPECT_EQ(Item(7)->slPrice, 0);

  t->capacity = 11;
  EXPECT_EQ(MngKpCorr(ctx_, 4, 7), 0);
  // The copies are dropped by restoring count, but their bytes stay behind it and can still be
  // read below.
  EXPECT_EQ(t->count, 7);
  EXPECT_EQ(Item(7)->slPrice, 104);
  EXPECT_EQ(Item(8)->slPrice, 106);  // line 5 was covered already
  EXPECT_EQ(Item(7)->ubFlag2 & kItm2PvVoid, 0);
  EXPECT_EQ(Item(4)->ubFlag2 & kItm2PvVoid, kItm2PvVoid);

  // An error correction copies nothing.
  Item(7)->slPrice = 0;
  // The void flag is set as well, so this shows that the error correction takes precedence. The
  // zeroed price would turn into 104 if a copy were made.
  ctx_->xPendReg.ubFlags = kPendErrCorr | kPendVoid;
  EXPECT_EQ(MngKpCorr(ctx_, 4, 7), 0);
  EXPECT_EQ(Item(7)->slPrice, 0);
  ctx_->xPendReg.ubFlags = 0;
  EXPECT_EQ(MngKpCorr(ctx_, 4, 7), 0);
  EXPECT_EQ(Item(7)->slPrice, 0);
}

TEST_F(ItemNamesTest, CorrectedTipTakesBackTheMiscTenderDemand) {
  itemz_tbl* t = ctx_->pxItemzTbl;
  t->count = 2;
  *Item(0) = itemz_rec{};
  Item(0)->ubType = ITM_TIP;
  const uint16_t tip = 232;  // TIP1
  // The key code lies at byte 30 of the record; memcpy writes it without relying on alignment.
  std::memcpy(reinterpret_cast<uint8_t*>(Item(0)) + 30, &tip, 2);
  *Item(1) = itemz_rec{};

  ctx_->ubMiscTendReq = 1;
  SetStatus(tip, 21, 0);
  // The line is a tip, but its key lacks the option, so the demand must stay.
  CheckCompFlags(ctx_, 0);
  EXPECT_EQ(ctx_->ubMiscTendReq, 1);
  SetStatus(tip, 21, 0x04);
  CheckCompFlags(ctx_, 1);  // not a tip line
  EXPECT_EQ(ctx_->ubMiscTendReq, 1);
  CheckCompFlags(ctx_, 0);
  EXPECT_EQ(ctx_->ubMiscTendReq, 0);
  // Index 5 with a count of 2 has no result to compare; the call just has to return.
  CheckCompFlags(ctx_, 5);  // past the end
}

}  // namespace
