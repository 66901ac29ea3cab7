// Seats, split marks and check transfer as the cashier meets them: the SPLIT
// CHECK key on the focused line, the seat totals of payment by seat, the
// TRANS CHK key with its range, list and slip, and the number question of a
// split check's new check.
#include "engine/checks/check_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "store/bcd.h"
#include "store/options.h"
#include "store/plu.h"
#include "support/devices/paper.h"

namespace {

constexpr int kPluKey = 167, kSplitCheck = 249, kTrans1 = 235, kRecall1 = 197;
constexpr int kLines = 50;

void PutNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i, v /= 100) p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
}
void PutBcd(uint64_t value, uint8_t* bcd, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
}

class CheckSplitTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }
  void TearDown() override {
    SetCheckRemote(nullptr);
    RegisterTest::TearDown();
  }

  void Ring(std::initializer_list<int> plus) {
    for (int p : plus) ASSERT_EQ(Key(kPluKey, std::to_string(p).c_str()), 0) << p;
  }
  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  itemz_rec* Rec(int i) { return ItemRec(T(), i); }
  bool Marked(int i) { return ItemAux(T(), i)->ubMarks & kAux80Split; }
  int Split(const char* digits = "", uint8_t flags = 0) {
    key_event ev = Event(kSplitCheck, digits);
    ev.ubFlags = flags;
    return SelectItem4SplChk(ctx_, &ev);
  }

  // A check stored in track 1, not held (held by `reg` when it is not 1).
  void Make(uint64_t number, int employee, int32_t total = 0, int reg = 1) {
    std::vector<uint8_t> b(kCheckHeadSize + kLines * kItemRecSize, 0);
    auto* h = reinterpret_cast<check_head*>(b.data());
    PutNo(h->aubNumber, number);
    h->uwEmployee = uint16_t(employee);
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, reg, kChkOpCreate, b.data(), 0, kLines, 0), 0) << number;
    if (reg != 1) return;
    h->slTotal = total;
    ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpStore, b.data(), 0, kLines, 0), 0) << number;
  }
  // The employee of a stored check; -1 when it is not in the file.
  int Owner(uint64_t number) {
    uint8_t b[kCheckHeadSize] = {};
    auto* h = reinterpret_cast<check_head*>(b);
    PutNo(h->aubNumber, number);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpExists, b, 0, 0, 0);
    return rc == -15 || rc == -74 ? h->uwEmployee : -1;
  }
  check_head Stored(uint64_t number) {
    uint8_t b[kCheckHeadSize] = {};
    PutNo(reinterpret_cast<check_head*>(b)->aubNumber, number);
    EXPECT_LT(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 1, kChkOpExists, b, 0, 0, 0), 0) << number;
    check_head h;
    std::memcpy(&h, b, sizeof h);
    return h;
  }
  void MayTransfer(bool may) {
    if (may) ctx_->aubAuth[13] |= 0x04;
    else ctx_->aubAuth[13] &= uint8_t(~0x04);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// ---- Split marks ----

TEST_F(CheckSplitTest, SplitCheckTogglesTheFocusedLineAndItsCondiments) {
  Ring({1, 2, 3});
  // Line 1 is a condiment of line 0: its status group says so.
  uint8_t group[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(Rec(1)->uwStatus - 1), 1, group), 1);
  group[13] |= stgrp::kCondiment;
  const uint16_t spare = paxFileTab[F_PLU_ST].max;
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(spare - 1), 1, group), 0);
  Rec(1)->uwStatus = spare;
  bridge_.SetFocusedItem(0);
  Lines();

  ASSERT_EQ(Key(kSplitCheck), 0);
  EXPECT_TRUE(Marked(0));
  EXPECT_TRUE(Marked(1));
  EXPECT_FALSE(Marked(2));
  EXPECT_EQ(IsSplChkItem(ctx_, 0, 3), 1);
  EXPECT_EQ(IsSplChkItem(ctx_, 2, 3), 0);
  bool starred = false;
  for (const std::string& l : Lines()) starred |= l.rfind("row 0 *", 0) == 0;
  EXPECT_TRUE(starred) << "the marked line is redrawn with its mark";

  bridge_.SetFocusedItem(0);
  ASSERT_EQ(Key(kSplitCheck), 0);  // pressed again: unmarked
  EXPECT_FALSE(Marked(0));
  EXPECT_FALSE(Marked(1));
  EXPECT_EQ(IsSplChkItem(ctx_, 0, 3), 0);
}

TEST_F(CheckSplitTest, SplitCheckFollowsRegistrationsConsolidatedIntoTheLine) {
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 1), 0);
  Ring({2, 1, 1});
  // The second registration of PLU 1 went in behind the first, holding no quantity.
  ASSERT_EQ(T()->count, 3);
  ASSERT_EQ(Rec(1)->slQty, 200);
  ASSERT_EQ(Rec(2)->slQty, 0);
  bridge_.SetFocusedItem(1);
  ASSERT_EQ(Key(kSplitCheck), 0);
  EXPECT_FALSE(Marked(0));
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(Marked(2));
}

TEST_F(CheckSplitTest, SplitCheckRefusalsMarkNothing) {
  Ring({1, 2});
  const struct {
    const char* what;
    int focus;
    const char* digits;
    uint8_t flags;
    bool text_line;
    int rc;
  } cases[] = {
      {"decimal quantity", 0, "1.5", kKeyEvDecimalPoint, false, -99},
      {"not a PLU line", 0, "", 0, true, -70},
  };
  for (const auto& c : cases) {
    Rec(0)->ubType = c.text_line ? ITM_TEXT : ITM_PLU;
    bridge_.SetFocusedItem(c.focus);
    EXPECT_EQ(Split(c.digits, c.flags), c.rc) << c.what;
    EXPECT_EQ(IsSplChkItem(ctx_, 0, T()->count), 0) << c.what;
  }
  // A quantity that is not below the line's marks the whole line.
  Rec(0)->ubType = ITM_PLU;
  bridge_.SetFocusedItem(0);
  EXPECT_EQ(Split("1"), 0);
  EXPECT_TRUE(Marked(0));
}

// A handheld names the line by its PLU code, the quantity after it.
TEST_F(CheckSplitTest, HandheldSplitFindsTheLineByItsCode) {
  remote_global* ord = GetORDpxgp();
  itemz_tbl* t = ord->pxItemzTbl;
  ASSERT_NE(t->items, nullptr);
  t->count = t->computed = 2;
  for (int i = 0; i < 2; ++i) {
    *ItemRec(t, i) = itemz_rec{};
    *ItemAux(t, i) = itemz_aux{};
    ItemRec(t, i)->ubFlag4 = kItm4Master;
    ItemRec(t, i)->slQty = 100;
    ItemAux(t, i)->slQty = 100;
    PutBcd(uint64_t(i + 1), ItemRec(t, i)->aubCode, 9);
  }
  key_event ev = Event(kSplitCheck);
  PutBcd(2, reinterpret_cast<uint8_t*>(ev.acDigits), 9);
  std::memcpy(ev.acDigits + 9, "1", 2);
  EXPECT_EQ(SelectItem4SplChk(ord, &ev), 0);
  EXPECT_FALSE(ItemAux(t, 0)->ubMarks & kAux80Split);
  EXPECT_TRUE(ItemAux(t, 1)->ubMarks & kAux80Split);
  PutBcd(3, reinterpret_cast<uint8_t*>(ev.acDigits), 9);
  EXPECT_EQ(SelectItem4SplChk(ord, &ev), -37);
  t->count = t->computed = 0;
}

TEST_F(CheckSplitTest, GraphicSplitScreenNeedsDestinationAndAnOpenSoftCheck) {
  ASSERT_EQ(SetOpt(gen::kUseGraphicSplitCheck, 1), 0);
  Ring({1});
  ASSERT_EQ(SetOpt(gen::kEnforceEatInBeforeTender, 1), 0);
  EXPECT_EQ(Split("2"), -16);
  ASSERT_EQ(SetOpt(gen::kEnforceEatInBeforeTender, 0), 0);
  EXPECT_EQ(Split("2"), -164);  // no check open
  ctx_->ubChkOpen1 = 1;
  Lines();
  EXPECT_EQ(Split("2"), 0);
  EXPECT_TRUE(Has(Lines(), "splitscreen 2"));
  EXPECT_EQ(ctx_->ubSplitScreen, 0);
  EXPECT_EQ(IsSplChkItem(ctx_, 0, T()->count), 0);
}

TEST_F(CheckSplitTest, ItemFromBufferFindsTheFirstLiveMainLineOfACode) {
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 0), 0);
  Ring({1, 2, 1});
  uint8_t one[9] = {}, two[9] = {}, none[9] = {};
  PutBcd(1, one, 9);
  PutBcd(2, two, 9);
  PutBcd(77, none, 9);
  EXPECT_EQ(GetItemzFromBuffer(ctx_, one), 0);
  EXPECT_EQ(GetItemzFromBuffer(ctx_, two), 1);
  EXPECT_EQ(GetItemzFromBuffer(ctx_, none), -37);
  Rec(0)->ubFlag2 |= kItm2Corrected;
  EXPECT_EQ(GetItemzFromBuffer(ctx_, one), 2);
}

// ---- Seats ----

TEST_F(CheckSplitTest, SeatCountsSkipVoidedCorrectionAndSeparatorLines) {
  Ring({1, 2, 3, 4, 5, 6});
  const uint8_t seats[] = {1, 1, 2, 1, 5, 7};
  for (int i = 0; i < 6; ++i) Rec(i)->ubSeat = seats[i];
  Rec(4)->ubFlag2 |= kItm2PvVoid;
  Rec(5)->ubType = ITM_LINE;
  EXPECT_EQ(GetMaxSeatinSale(ctx_), 2);
  EXPECT_EQ(GetNumOfSeatinSale(ctx_, 1), 3);
  EXPECT_EQ(GetNumOfSeatinSale(ctx_, 2), 1);
  EXPECT_EQ(GetNumOfSeatinSale(ctx_, 5), 0);
  EXPECT_EQ(GetNumOfSeatinSale(ctx_, 0), 3);  // runs 1 1 | 2 | 1
}

TEST_F(CheckSplitTest, SeatTaxRoundingGoesToSeatZeroElseTheHighestTaxedSeat) {
  // Tax 1 at 6 %: 0.40 a seat is 0.024, rounded 0.02; the sale's 0.80 is 0.048, rounded 0.05.
  tax_rec tax{};
  PutBcd(6000, tax.aubRate, 3);
  tax.ubKind = TAX_ADDON << 1;
  ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &tax), 0);
  uint8_t code[kPluCodeLen] = {};
  PutBcd(1, code, kPluCodeLen);
  price_plu_main plu{};
  int position = 0;
  ASSERT_GE(SrhPLU(&plu, code, &position), 0);
  PutBcd(9001, plu.aubPluCode, kPluCodeLen);
  PutBcd(40, plu.axLevel[0].aubPrice, 4);
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);
  const int group = BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]);
  uint8_t st[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, st), 1);
  st[12] = 0x02;  // taxable by tax 1
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, st), 0);

  const struct {
    uint8_t seats[2];
    int rounded_index;
    uint8_t last_seat;
  } cases[] = {
      {{3, 0}, 99, 100},  // seat 0 (no seat) takes it
      {{2, 5}, 4, 5},     // else the highest seat with tax
  };
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 0), 0);
  Ring({9001, 9001});
  for (const auto& c : cases) {
    Rec(0)->ubSeat = c.seats[0];
    Rec(1)->ubSeat = c.seats[1];
    int32_t amounts[100] = {}, taxes[100] = {}, totals[7] = {};
    uint8_t used[100] = {};
    int32_t grand = 0;
    int seats = 0;
    ASSERT_EQ(MakeSeatTtl(ctx_, amounts, taxes, used, &grand, &seats, totals, 0), 0);
    EXPECT_EQ(seats, 2);
    EXPECT_EQ(grand, 85);
    EXPECT_EQ(totals[6], 5);
    EXPECT_EQ(taxes[c.rounded_index], 3);
    EXPECT_EQ(amounts[c.rounded_index], 40);
    EXPECT_EQ(ctx_->ubLastSeat, c.last_seat);
    EXPECT_EQ(ctx_->slLastSeatTax, 1);
    int taxed = 0;
    for (int i = 0; i < 100; ++i) taxed += used[i];
    EXPECT_EQ(taxed, 2);
  }

  // Gathering only: the seats' taxables, no seat results.
  ctx_->ubSeatTaxMark = 1;
  int32_t amounts[100] = {}, taxes[100] = {}, totals[7] = {};
  uint8_t used[100] = {};
  int32_t grand = -1;
  int seats = -1;
  ASSERT_EQ(MakeSeatTtl(ctx_, amounts, taxes, used, &grand, &seats, totals, 1), 0);
  EXPECT_EQ(seats, 0);
  EXPECT_EQ(grand, 0);
  EXPECT_EQ(std::count(used, used + 100, 1), 0);
  tax_blk gathered{};
  std::memcpy(&gathered, ctx_->aubSeatTaxBlk, sizeof gathered);
  EXPECT_EQ(gathered.axAble[TAX_REC_SALE].slTotal, 80);
  EXPECT_EQ(gathered.axAble[TAX_REC_SALE].aslTaxable[0], 80);
}

// ---- Transfer ----

TEST_F(CheckSplitTest, TransferOfAllChecksMovesEveryCheckAndPrintsTheSlip) {
  for (int n = 1; n <= 9; ++n) Make(uint64_t(n), 1, 100 * n);
  Make(10, 3, 500);
  MayTransfer(true);
  bridge_.QueueAnswer("0 1 0");  // employee 1 to employee 2, all checks
  ASSERT_EQ(Key(kTrans1), 0);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Owner(uint64_t(n)), 2) << n;
  EXPECT_EQ(Owner(10), 3);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "box NOTIFICATION: CHECKS TRANSFERED"));
  const std::string receipt = Paper(13);
  EXPECT_NE(receipt.find("FROM EMPLOYEE#1 ("), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("TO EMPLOYEE#2 ("), std::string::npos) << receipt;
  EXPECT_EQ(Count(receipt, "CHECK#"), 9) << receipt;
  EXPECT_NE(receipt.find("CHECK#9 : "), std::string::npos) << receipt;
}

TEST_F(CheckSplitTest, TransferOfOneCheckMovesTheChosenCheck) {
  for (int n = 1; n <= 3; ++n) Make(uint64_t(n), 1, 100 * n);
  MayTransfer(true);
  bridge_.QueueAnswer("0 1 1");
  bridge_.QueueAnswer("2");
  ASSERT_EQ(Key(kTrans1), 0);
  EXPECT_EQ(Owner(1), 1);
  EXPECT_EQ(Owner(2), 2);
  EXPECT_EQ(Owner(3), 1);
  const std::string receipt = Paper(13);
  EXPECT_EQ(Count(receipt, "CHECK#"), 1) << receipt;
  EXPECT_NE(receipt.find("CHECK#2 : "), std::string::npos) << receipt;

  // The list closed: nothing moves, nothing prints.
  bridge_.QueueAnswer("0 1 1");
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kTrans1), 0);
  EXPECT_EQ(Owner(1), 1);
  EXPECT_EQ(Paper(13), receipt);
}

TEST_F(CheckSplitTest, TransferRefusalsChangeNothing) {
  Make(1, 1, 100);
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  func_key k{};
  const struct {
    const char* what;
    bool may;
    bool manager;
    const char* range;
    int rc;
  } cases[] = {
      {"no permission", false, false, nullptr, -119},
      {"manager refused", true, true, nullptr, -32},  // the password box is closed
      {"range cancelled", true, false, "cancel", -302},
      {"same employee", true, false, "0 0 0", -91},
      {"no such employee", true, false, "9999 1 0", -91},
  };
  for (const auto& c : cases) {
    MayTransfer(c.may);
    ASSERT_EQ(GetFileRec(F_FUNCKEY, kTrans1 - 1, 1, &k), 1);
    k.ubStatus1 = c.manager ? 0x02 : 0x00;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, kTrans1 - 1, 1, &k), 0);
    if (c.range) bridge_.QueueAnswer(c.range);
    key_event ev = Event(kTrans1);
    EXPECT_EQ(ChkFuncTrsChk(ctx_, &ev), c.rc) << c.what;
    EXPECT_EQ(Owner(1), 1) << c.what;
    EXPECT_EQ(bridge_.PendingAnswers(), 0u) << c.what;
  }
  EXPECT_EQ(Paper(13), "");
}

// A check master on another terminal that answers as a test says.
struct FakeMaster {
  static inline int lists = 0, stores = 0;
  static inline int list_rc = 1, store_rc = 0;
  static int Answer(remote_global*, int, int, int, int op, uint8_t* head) {
    auto* h = reinterpret_cast<check_head*>(head);
    if (op == kChkOpList) {
      ++lists;
      if (list_rc < 0) return list_rc;  // the answer buffer keeps what it held
      check_head entry{};
      PutNo(entry.aubNumber, 5);
      entry.uwEmployee = 1;
      entry.slTotal = 700;
      std::memset(head, 0, kCheckHeadSize);
      std::memcpy(head, &entry, kChkListEntrySize);
      head[0] = 1;
      return list_rc;
    }
    if (op == kChkOpStore) {
      ++stores;
      EXPECT_EQ(h->aubTable[0], kChkReleaseEmployee);
      return store_rc;
    }
    return -47;
  }
};

TEST_F(CheckSplitTest, TransferOfAllChecksAlwaysEnds) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
  SetCheckRemote(&FakeMaster::Answer);
  MayTransfer(true);
  const struct {
    const char* what;
    int list_rc, store_rc, rc, stores;
    bool box;
  } cases[] = {
      // The master keeps listing a check it has taken: the second round
      // brings nothing new and the transfer ends.
      {"master lists the same check", 1, 0, 0, 1, true},
      {"list fails", -47, 0, -47, 0, false},
      {"store fails", 1, -47, -47, 1, false},
  };
  for (const auto& c : cases) {
    FakeMaster::lists = FakeMaster::stores = 0;
    FakeMaster::list_rc = c.list_rc;
    FakeMaster::store_rc = c.store_rc;
    bridge_.QueueAnswer("0 1 0");
    key_event ev = Event(kTrans1);
    EXPECT_EQ(ChkFuncTrsChk(ctx_, &ev), c.rc) << c.what;
    EXPECT_LE(FakeMaster::lists, 2) << c.what;
    EXPECT_EQ(FakeMaster::stores, c.stores) << c.what;
    EXPECT_EQ(Has(Lines(), "box NOTIFICATION: CHECKS TRANSFERED"), c.box) << c.what;
  }
}

// ---- The new check of a split ----

// The number question of the split service can always be left, and the
// marked lines are never lost on the way.
TEST_F(CheckSplitTest, SplitCheckNumberQuestionCanAlwaysBeLeft) {
  ASSERT_EQ(Key(251, "12"), 0);  // NEW CHECK1 12
  Ring({1, 2, 3});
  bridge_.SetFocusedItem(2);  // PLU 2, below the check title
  ASSERT_EQ(Key(kSplitCheck), 0);
  ASSERT_TRUE(Marked(1));
  Lines();

  // Left at once: nothing is stored and the sale stays as it was.
  bridge_.QueueAnswer("cancel");
  Key(214);
  EXPECT_EQ(T()->count, 3);
  EXPECT_TRUE(Marked(1));
  EXPECT_EQ(Stored(12).uwLines, 0);

  // A number another terminal holds is refused again and again; leaving
  // the question puts the marked line back on the first check.
  Make(50, 1, 0, 3);
  for (const char* a : {"50", "50", "cancel"}) bridge_.QueueAnswer(a);
  Key(214);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  int refused = 0;
  for (const std::string& l : Tagged(Lines(), "err")) refused += l.rfind("err -74", 0) == 0;
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(Stored(12).uwLines, 3);
  EXPECT_EQ(Stored(50).uwLines, 0);
}

}  // namespace
