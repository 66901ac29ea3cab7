// Service of guest checks as the cashier meets it: STORE CHK writes the sale
// into its check and releases it, its refusals leave the sale and the store
// as they were (a sale larger than a check is never stored cut), and the
// kitchen hold, fire, park and serve marks of the sale's lines.
#include "engine/checks/check_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/tender/tender.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "support/store/totals.h"

namespace {

constexpr int kPluKey = 167, kNewCheck1 = 251, kRecallChk1 = 197, kHold = 57, kPrintHold = 192;
constexpr int kStoreChk1 = kFcStoreChk1, kStoreChk2 = kFcStoreChk1 + 1;

class CheckServiceTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);  // this terminal keeps track 1
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }

  void Sale(int n) {
    for (int i = 1; i <= n; ++i) ASSERT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0) << i;
  }

  // The stored header of check `number` of track 1, read without holding it
  // (the exists query).
  std::vector<uint8_t> Stored(int number) {
    std::vector<uint8_t> b(kCheckBufSize, 0);
    check_head& h = *reinterpret_cast<check_head*>(b.data());
    h.aubNumber[4] = uint8_t((number / 10 % 10) << 4 | number % 10);
    h.aubNumber[3] = uint8_t((number / 1000 % 10) << 4 | number / 100 % 10);
    const int rc = CheckHandle(ctx_, F_CHK_TBL1, kRecallChk1, 1, kChkOpExists, b.data(), 0, 0, 0);
    if (rc != -15 && rc != -74) {
      ADD_FAILURE() << "check " << number << " is not stored";
      std::fill(b.begin(), b.end(), 0);
    }
    return b;
  }
  static const check_head& Head(const std::vector<uint8_t>& b) { return *reinterpret_cast<const check_head*>(b.data()); }

  int Count() const { return ctx_->pxItemzTbl->count; }
  itemz_rec* Line(int i) { return ItemRec(ctx_->pxItemzTbl, i); }
  itemz_aux* Aux(int i) { return ItemAux(ctx_->pxItemzTbl, i); }

  // Lines put straight into the sale: a PLU line of each status group, a
  // separator for 0.
  void PutLines(const std::vector<int>& groups) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    t->count = 0;
    for (int g : groups) {
      itemz_rec* r = ItemRec(t, t->count);
      *r = itemz_rec{};
      *ItemAux(t, t->count) = itemz_aux{};
      r->ubType = g == 0 ? ITM_LINE : ITM_PLU;
      r->uwStatus = uint16_t(g);
      r->slQty = 100;
      r->ubFlag4 = kItm4Master;
      ++t->count;
    }
    t->computed = t->count;
  }

  // Status group 2 holds condiments.
  static void CondimentGroup2() {
    uint8_t group[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, 1, 1, group), 1);
    group[13] |= stgrp::kCondiment;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 1, 1, group), 0);
  }
  // Count and amount of "PREVIOUS BALANCE" (financial 144) in the totals.
  static std::pair<int32_t, int32_t> PrevBalanceTotal() { return Fin(144); }
  // Lines per check of the allocation (soft checks).
  void CheckLines(int lines) {
    alloc_para a = *MemAllocRec();
    a.uwCheckLines = uint16_t(lines);
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  }
};

TEST_F(CheckServiceTest, StoreKeyRefusalsLeaveTheCheckOpen) {
  key_event ready = Event(kStoreChk1);
  EXPECT_EQ(ChkFuncServ(ctx_, &ready), 0);  // in Ready nothing happens
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(2);
  struct Case {
    const char* what;
    int code;
    const char* digits;
    int expected;
  };
  for (const Case& c : {Case{"digits", kStoreChk1, "5", -67}, Case{"other track", kStoreChk2, "", -73}}) {
    EXPECT_EQ(Key(c.code, c.digits), c.expected) << c.what;
    EXPECT_EQ(Count(), 2) << c.what;
    EXPECT_EQ(ctx_->ubChkOpen1, 1) << c.what;
    EXPECT_EQ(ctx_->ubState, ST_START) << c.what;
  }
  // "NON-ADD# COMPULSORY?" of the store key.
  func_key k{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, kStoreChk1 - 1, 1, &k), 1);
  k.ubStatus2 |= 0x04;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, kStoreChk1 - 1, 1, &k), 0);
  EXPECT_EQ(Key(kStoreChk1), -42);
  // A compulsory condiment pending.
  ctx_->ubCondState |= kCondRequired;
  key_event ev = Event(kStoreChk1);
  EXPECT_EQ(FuncServ(ctx_, 0, &ev, 0), -13);
  ctx_->ubCondState &= uint8_t(~kCondRequired);
  // The clerk-interrupt store needs the clerk-interrupt state.
  EXPECT_EQ(FuncServ(ctx_, 0, &ev, 1), -178);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Head(Stored(12)).uwLines, 0);
}

TEST_F(CheckServiceTest, StoreWritesTheSaleIntoItsCheckAndReleasesIt) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(2);
  ASSERT_EQ(Key(kStoreChk1), 0);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: SERVED"));
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  const auto stored = Stored(12);
  EXPECT_EQ(Head(stored).uwLines, 2);
  EXPECT_EQ(Head(stored).slTotal, 200);
  EXPECT_EQ(Head(stored).ubHold >> 2, 0);  // released
  EXPECT_EQ(Head(stored).uwEmployee, 1);
  EXPECT_EQ(Head(stored).ulKpOrder / 10000, 1u);  // an order number of register 1, drawn by the store key
  EXPECT_EQ(reinterpret_cast<check_head*>(ctx_->pubPbal)->uwLines, 0);  // the check buffer is cleared
}

// "24. SEPARATE CHECK DETAILS BY DATE": one date line per service that
// brought new lines, none for a service without them.
TEST_F(CheckServiceTest, RecalledCheckIsStoredWithItsNewLinesAndOneDateLinePerService) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 0), 0);
  ASSERT_EQ(SetOpt(track::kSeparateDetailsByDate, 1), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(2);
  ASSERT_EQ(Key(kStoreChk1), 0);
  EXPECT_EQ(Head(Stored(12)).uwLines, 3);
  ASSERT_GE(Key(kRecallChk1, "12"), 0);
  ASSERT_EQ(Key(kStoreChk1), 0);
  EXPECT_EQ(Head(Stored(12)).uwLines, 3);
  ASSERT_GE(Key(kRecallChk1, "12"), 0);
  Sale(1);
  ASSERT_EQ(Key(kStoreChk1), 0);
  const auto stored = Stored(12);
  EXPECT_EQ(Head(stored).uwLines, 5);
  EXPECT_EQ(Head(stored).slTotal, 300);
  EXPECT_EQ(Head(stored).ubHold >> 2, 0);
}

// Another employee signing on parks the interrupted sale in the employee's
// clerk-interrupt check; it comes back whole when the employee returns.
TEST_F(CheckServiceTest, InterruptedSaleIsParkedWholeAndComesBack) {
  ASSERT_EQ(Key(40, "0"), 0);  // signed off, to sign on again with clerk interrupt
  ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, 1), 0);
  ASSERT_EQ(SetOpt(gen::kAllowClerkChangeWithoutSignOff, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  ASSERT_EQ(Key(40, "1"), 0);
  Sale(2);
  ASSERT_EQ(Key(40, "2"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(Count(), 0);
  ASSERT_EQ(Key(40, "1"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 1);
  ASSERT_EQ(Count(), 3);  // the two lines and the separator before what comes next
  EXPECT_EQ(Line(0)->ubType, ITM_PLU);
  EXPECT_EQ(Line(1)->ubType, ITM_PLU);
  EXPECT_EQ(Line(2)->ubType, ITM_LINE);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

// A check marked for a split when another employee interrupts: the check is
// stored whole and released, and nothing asks for a new check's number.
TEST_F(CheckServiceTest, InterruptedSplitCheckIsStoredWholeWithoutItsMarks) {
  ASSERT_EQ(Key(40, "0"), 0);
  ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, 1), 0);
  ASSERT_EQ(SetOpt(gen::kAllowClerkChangeWithoutSignOff, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(Key(40, "1"), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(5);
  Aux(1)->ubMarks |= kAux80Split;  // as the split-check screen marks them
  Aux(3)->ubMarks |= kAux80Split;
  Lines();
  ASSERT_EQ(Key(40, "2"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(Tagged(Lines(), "num").empty());  // no CHECK# question
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  const auto stored = Stored(12);
  EXPECT_EQ(Head(stored).uwLines, 5);
  EXPECT_EQ(Head(stored).slTotal, 500);
  EXPECT_EQ(Head(stored).ubHold >> 2, 0);  // released for its owner
}

// A split service: the unmarked lines stay in the first check, the marked
// ones go to the new check, and the first check is open again (its previous
// balance counts at its own service, not at the split).
TEST_F(CheckServiceTest, SplitServiceMovesTheMarkedLinesToTheNewCheck) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(5);
  Aux(1)->ubMarks |= kAux80Split;
  Aux(3)->ubMarks |= kAux80Split;
  bridge_.QueueAnswer("20");
  const auto prev_balance = PrevBalanceTotal();
  ASSERT_EQ(Key(kStoreChk1), 0);
  EXPECT_EQ(PrevBalanceTotal(), prev_balance);
  EXPECT_TRUE(Has(Lines(), "num CHECK# -> 20"));
  const auto first = Stored(12), second = Stored(20);
  EXPECT_EQ(Head(first).uwLines, 3);
  EXPECT_EQ(Head(first).slTotal, 300);
  EXPECT_EQ(Head(second).uwLines, 2);
  EXPECT_EQ(Head(second).slTotal, 200);
  EXPECT_EQ(Head(second).ubHold >> 2, 0);
  EXPECT_EQ(Head(second).uwEmployee, 1);
  std::vector<uint8_t> open(second);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecallChk1, 1, kChkOpOpen, open.data(), 0, 50, 0), 2);
  const auto* lines = reinterpret_cast<const itemz_rec*>(open.data() + kCheckHeadSize);
  EXPECT_EQ(lines[0].aubCode[8], 0x02);  // PLU 2 and PLU 4
  EXPECT_EQ(lines[1].aubCode[8], 0x04);
  // The first check is open again with its three lines.
  EXPECT_EQ(Head(first).ubHold >> 2, 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
  int plus = 0;
  for (int i = 0; i < Count(); ++i) plus += Line(i)->ubType == ITM_PLU;
  EXPECT_EQ(plus, 3);
}

// Percent lines go with their side of a split, their ranges counted again
// among the lines of that side.
TEST_F(CheckServiceTest, SplitRenumbersPercentRanges) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(5);
  itemz_tbl* t = ctx_->pxItemzTbl;
  for (auto [start, end] : {std::pair{0, 5}, std::pair{1, 4}}) {
    auto* p = reinterpret_cast<itm_pcnt*>(Line(t->count));
    *p = itm_pcnt{};
    p->aubHead[0] = ITM_PCNT;
    p->uwCode = 157;
    p->uwStart = uint16_t(start);
    p->uwEnd = uint16_t(end);
    *Aux(t->count) = itemz_aux{};
    ++t->count;
  }
  t->computed = t->count;
  for (int i : {1, 3, 6}) Aux(i)->ubMarks |= kAux80Split;
  bridge_.QueueAnswer("20");
  ASSERT_EQ(Key(kStoreChk1), 0);
  auto range = [](const itemz_rec* r) {
    const auto* p = reinterpret_cast<const itm_pcnt*>(r);
    return std::pair<int, int>(p->uwStart, p->uwEnd);
  };
  // The first check, open again: PLU 1, 3, 5 and the percent line over them.
  ASSERT_EQ(Line(3)->ubType, ITM_PCNT);
  EXPECT_EQ(range(Line(3)), std::pair(0, 3));
  // The new check: PLU 2, 4 and the percent line over both.
  std::vector<uint8_t> second = Stored(20);
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecallChk1, 1, kChkOpOpen, second.data(), 0, 50, 0), 3);
  const auto* lines = reinterpret_cast<const itemz_rec*>(second.data() + kCheckHeadSize);
  ASSERT_EQ(lines[2].ubType, ITM_PCNT);
  EXPECT_EQ(range(&lines[2]), std::pair(0, 2));
}

// The new check's number can always be left: before the store nothing has
// changed; after it, the marked lines go back into the first check.
TEST_F(CheckServiceTest, SplitNumberQuestionCanBeLeftWithoutLosingLines) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(3);
  Aux(1)->ubMarks |= kAux80Split;
  bridge_.QueueAnswer("12");  // the open check itself: asked again
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kStoreChk1), -302);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Head(Stored(12)).uwLines, 0);
  EXPECT_TRUE(Aux(1)->ubMarks & kAux80Split);

  // Check 30 is held by terminal 3: the new check cannot be opened.
  std::vector<uint8_t> other(kCheckBufSize, 0);
  reinterpret_cast<check_head*>(other.data())->aubNumber[4] = 0x30;
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecallChk1, 3, kChkOpCreate, other.data(), 0, 0, 0), 0);
  bridge_.QueueAnswer("30");
  bridge_.QueueAnswer("cancel");
  EXPECT_GE(Key(kStoreChk1), 0);
  EXPECT_TRUE(Has(Lines(), "err -74 USING"));
  const auto first = Stored(12);
  EXPECT_EQ(Head(first).uwLines, 3);
  EXPECT_EQ(Head(first).slTotal, 300);
  EXPECT_EQ(Head(Stored(30)).uwLines, 0);
  EXPECT_EQ(Head(Stored(30)).ubHold >> 2, 3);
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
}

// The split-check screen names the new check itself (-777) and, closed,
// stores the open check as it is and opens it again (-788).
TEST_F(CheckServiceTest, SplitScreenEventsCarryTheirCheckNumber) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(3);
  Aux(2)->ubMarks |= kAux80Split;
  key_event ev = Event(kStoreChk1, "20", -777);
  EXPECT_GE(FuncServ(ctx_, 0, &ev, 0), 0);
  EXPECT_TRUE(Tagged(Lines(), "num").empty());
  EXPECT_EQ(Head(Stored(20)).uwLines, 1);
  EXPECT_EQ(Head(Stored(12)).uwLines, 2);
  // The check number keyed is no amount paid on either check.
  EXPECT_EQ(Head(Stored(20)).slPrepaid, 0);
  EXPECT_EQ(Head(Stored(12)).slPrepaid, 0);
  EXPECT_EQ(ctx_->ubTendStep, 0);

  Sale(1);
  ev = Event(kStoreChk1, "12", -788);
  EXPECT_GE(FuncServ(ctx_, 0, &ev, 0), 0);
  EXPECT_EQ(Head(Stored(12)).uwLines, 3);
  EXPECT_EQ(Head(Stored(12)).ubHold >> 2, 1);  // open again
  EXPECT_EQ(ctx_->ubChkOpen2, 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

// The write-back never stores a cut check: lines beyond its limit refuse it.
TEST_F(CheckServiceTest, WriteBackBeyondTheLineLimitStoresNothing) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(3);
  key_event ev = Event(kStoreChk1);
  auto* head = reinterpret_cast<check_head*>(ctx_->pubPbal);
  EXPECT_EQ(UpdateCheck(ctx_, head, 0, 0, 0, 0, kStoreChk1, &ev, 0, 2), -5);
  const auto stored = Stored(12);
  EXPECT_EQ(Head(stored).uwLines, 0);
  EXPECT_EQ(Head(stored).ubHold >> 2, 1);
  EXPECT_EQ(Count(), 3);
}

// "AUTO CHECK MANAGEMENT?" of the store key: a sale without a check is
// stored into a new check with the next automatic number.
TEST_F(CheckServiceTest, AutoCheckManagementStoresASaleIntoANewCheck) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  func_key k{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, kStoreChk1 - 1, 1, &k), 1);
  k.ubStatus2 |= 0x80;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, kStoreChk1 - 1, 1, &k), 0);
  Sale(2);
  ASSERT_EQ(Key(kStoreChk1), 0);
  const auto stored = Stored(1);
  EXPECT_EQ(Head(stored).uwLines, 2);
  EXPECT_EQ(Head(stored).slTotal, 200);
  EXPECT_EQ(Head(stored).uwEmployee, 1);
  EXPECT_EQ(Head(stored).ubHold >> 2, 0);
  EXPECT_NE(Head(stored).xOpened.year, 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);

  // Refused by the tender engine (a tip waits for a misc tender): the check
  // made for the sale goes again.
  Sale(1);
  ctx_->ubMiscTendReq = 1;
  EXPECT_EQ(Key(kStoreChk1), -131);
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 1);
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
  EXPECT_EQ(Count(), 1);
}

// Hard checks: the previous balance keyed with P/BAL is counted and the sale
// is finished as a service; only the paper check carries it on.
TEST_F(CheckServiceTest, HardCheckServiceCountsThePreviousBalance) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  ASSERT_EQ(Key(kFcPBal, "500"), 0);
  Sale(1);
  const auto before = PrevBalanceTotal();
  ASSERT_EQ(Key(kStoreChk1), 0);
  const auto after = PrevBalanceTotal();
  EXPECT_EQ(after.first - before.first, 1);
  EXPECT_EQ(after.second - before.second, 500);
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 0);  // nothing stored
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(CheckServiceTest, BalanceAboveTheHaloNeedsAManager) {
  ASSERT_EQ(SetOptBcd(gen::kGuestCheckBalanceHalo, 150), 0);  // 1.50
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  ASSERT_EQ(SetOpt(track::kSeparateDetailsByDate, 1), 0);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(2);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(Key(kStoreChk1), -32);
  EXPECT_EQ(Count(), 2);  // the date line went again with the refusal
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Head(Stored(12)).ubHold >> 2, 1);  // still held by this terminal
}

// A check holds a whole sale or nothing: the store is refused with
// "BUFFER FULL" before anything is posted, and the sale stays for the cashier.
TEST_F(CheckServiceTest, SaleLargerThanACheckIsNotStored) {
  CheckLines(3);
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  Sale(3);
  // One line more than the check holds (the itemizer itself stops at the
  // check's size; a line can still come in by other paths).
  itemz_tbl* t = ctx_->pxItemzTbl;
  std::memcpy(ItemRec(t, 3), ItemRec(t, 2), sizeof(itemz_rec));
  std::memcpy(ItemAux(t, 3), ItemAux(t, 2), sizeof(itemz_aux));
  t->count = t->computed = 4;
  const cntl_pair prev = ctx_->axFinCntl[144];
  EXPECT_EQ(Key(kStoreChk1), -5);
  EXPECT_TRUE(Has(Lines(), "err -5 BUFFER FULL"));
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(ctx_->axFinCntl[144].count, prev.count);
  const auto stored = Stored(12);
  EXPECT_EQ(Head(stored).uwLines, 0);
  EXPECT_EQ(Head(stored).slTotal, 0);
}

TEST_F(CheckServiceTest, HoldTogglesTheMainItemAndItsCondiments) {
  CondimentGroup2();
  PutLines({1, 2, 2, 1, 2});
  Line(2)->ubFlag2 |= kItm2Corrected;  // an error-corrected condiment keeps its mark
  ASSERT_EQ(ChkFuncHold(ctx_, nullptr), 0);
  auto held = [&] {
    std::string s;
    for (int i = 0; i < Count(); ++i) s += (Line(i)->ubFlag30 & kItm30Held) ? 'H' : '-';
    return s;
  };
  EXPECT_EQ(held(), "HH---");
  EXPECT_EQ(IsHeldItem(ctx_), 1);
  EXPECT_TRUE(Line(0)->ubFlag4 & kItm4Refresh);
  ASSERT_EQ(ChkFuncHold(ctx_, nullptr), 0);
  EXPECT_EQ(held(), "-----");
  EXPECT_EQ(IsHeldItem(ctx_), 0);

  PutLines({0, 1});  // the focused line is not a PLU
  EXPECT_EQ(ChkFuncHold(ctx_, nullptr), -70);
}

TEST_F(CheckServiceTest, HoldAndFireAskForAManagerWhenProgrammed) {
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  for (int code : {kHold, kPrintHold}) SetStatus(code, 0x02);
  PutLines({1});
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(ChkFuncHold(ctx_, nullptr), -32);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(ChkFuncFire(ctx_, nullptr), -32);
  bridge_.QueueAnswer("1234");
  EXPECT_EQ(ChkFuncHold(ctx_, nullptr), 0);
  EXPECT_TRUE(Line(0)->ubFlag30 & kItm30Held);
}

TEST_F(CheckServiceTest, FireSendsOnlyTheSelectedHeldLines) {
  PutLines({1, 1, 1});
  Line(0)->ubFlag30 |= kItm30Held;
  Aux(0)->ubMarks |= kAux80Selected;
  Line(1)->ubFlag30 |= kItm30Held;
  Aux(2)->ubMarks |= kAux80Selected;  // selected but not held
  ASSERT_EQ(ChkFuncFire(ctx_, nullptr), 0);
  EXPECT_FALSE(Line(0)->ubFlag30 & kItm30Held);
  EXPECT_FALSE(Aux(0)->ubMarks & kAux80Selected);
  EXPECT_TRUE(Line(1)->ubFlag30 & kItm30Held);
  EXPECT_FALSE(Line(2)->ubFlag30 & kItm30Held);
  EXPECT_TRUE(Aux(2)->ubMarks & kAux80Selected);
}

TEST_F(CheckServiceTest, ParkAndServeTheLinesOfAnOpenCheck) {
  PutLines({1, 1, 0, 1});
  Line(1)->ubFlag2 |= kItm2PvVoid;
  EXPECT_EQ(ChkFuncParkOrder(ctx_), -187);
  EXPECT_EQ(ChkFuncServeOrder(ctx_), -187);
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
  ASSERT_EQ(ChkFuncParkOrder(ctx_), 0);
  for (int i : {0, 3}) {
    EXPECT_TRUE(Line(i)->ubFlag30 & kItm30Held) << i;
    EXPECT_TRUE(Aux(i)->ubMarks & kAux80Selected) << i;
  }
  EXPECT_FALSE(Line(1)->ubFlag30 & kItm30Held);  // voided
  EXPECT_FALSE(Line(2)->ubFlag30 & kItm30Held);  // separator
  EXPECT_EQ(IsHeldItem(ctx_), 1);
  ASSERT_EQ(ChkFuncServeOrder(ctx_), 0);
  for (int i : {0, 3}) {
    EXPECT_FALSE(Line(i)->ubFlag30 & kItm30Held) << i;
    EXPECT_FALSE(Aux(i)->ubMarks & kAux80Selected) << i;
  }
  EXPECT_EQ(IsHeldItem(ctx_), 0);
}

TEST_F(CheckServiceTest, SkipCountCountsSeparatorsAndTheAskedMark) {
  PutLines({1, 1, 0, 1, 1});
  Aux(0)->ubMarks |= kAux80Split;
  Aux(3)->ubMarks |= kAux80Split;
  EXPECT_EQ(GetSkipCount(ctx_, 5, 1), 3);
  EXPECT_EQ(GetSkipCount(ctx_, 5, 0), 3);
  EXPECT_EQ(GetSkipCount(ctx_, 2, 1), 1);
  EXPECT_EQ(GetSkipCount(ctx_, 99, 0), 3);
}

// "5.  WARN IF HELD ITEMS AT FINALIZE": after the store the checks with held
// items are listed; one chosen is opened, a closed list ends as served.
TEST_F(CheckServiceTest, StoreWithHeldItemsOffersTheirChecks) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 1), 0);
  for (const char* answer : {"cancel", "1"}) {
    ASSERT_EQ(Key(kNewCheck1, answer[0] == '1' ? "13" : "12"), 0) << answer;
    Sale(2);
    ASSERT_EQ(Key(kHold), 0);
    bridge_.QueueAnswer(answer);
    ASSERT_EQ(Key(kStoreChk1), 0) << answer;
    const auto shown = Lines();
    EXPECT_EQ(Tagged(shown, "checks").size(), 1u) << answer;
    if (answer[0] == 'c') {
      EXPECT_TRUE(Has(shown, "box NOTIFICATION: SERVED"));
      EXPECT_EQ(ctx_->ubState, ST_READY);
    } else {
      EXPECT_FALSE(Has(shown, "box NOTIFICATION: SERVED"));
      EXPECT_EQ(ctx_->ubState, ST_START);
      EXPECT_EQ(ctx_->ubChkOpen1, 1);
      EXPECT_EQ(ctx_->ubSaleEnd, 0);
    }
  }
}

TEST_F(CheckServiceTest, HeldItemsListOnlyWithItsOptionAndSoftChecks) {
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 0), 0);
  EXPECT_EQ(ListHeldItem(ctx_, 0), -1);
  ASSERT_EQ(SetOpt(track::kWarnHeldItemsAtFinalize, 1), 0);
  EXPECT_EQ(ListHeldItem(ctx_, 0), -37);  // no check with held items
}

}  // namespace
