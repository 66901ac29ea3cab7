// Seats as the cashier meets them: SEAT # for the items that follow and for
// the focused line, the seat list of the payment-by-seat screen, the paid
// marks, paying a check seat by seat and the table map key.
#include "engine/checks/seat_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/tender_data.h"
#include "support/store/totals.h"

namespace {

constexpr int kSeatKey = 209, kPluKey = 167, kSubtotal = 218, kClear = 24, kNewCheck1 = 251, kTableDsp = 33, kPrintCheck = 191,
              kRecallChk1 = 197, kStoreChk1 = 214;
constexpr int kFinTax1 = 48, kFinCashSales = 87, kPlu1 = 114;

class SeatKeysTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    // Tax 1: 8.250 % add-on; the default PLUs' status group 1 is taxable by it.
    tax_rec tax{};
    tax.aubRate[1] = 0x82;
    tax.aubRate[2] = 0x50;
    ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &tax), 0);
    uint8_t group[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, 0, 1, group), 1);
    group[12] = 0x02;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, group), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }
  void TearDown() override {
    SetCheckRemote(nullptr);
    RegisterTest::TearDown();
  }

  int Seat(const char* digits = "") {
    key_event ev = Event(kSeatKey, digits);
    if (std::strchr(digits, '.')) ev.ubFlags |= kKeyEvDecimalPoint;
    return ProcessKeys(ctx_, &ev, 1);
  }
  void Ring(std::initializer_list<int> plus) {
    for (int p : plus) ASSERT_EQ(Key(kPluKey, std::to_string(p).c_str()), 0) << p;
  }
  // PLUs on seats: {seat, plu} in ringing order.
  void RingOnSeats(std::initializer_list<std::pair<int, int>> items) {
    for (auto [seat, plu] : items) {
      ASSERT_EQ(Seat(std::to_string(seat).c_str()), 0) << seat;
      Ring({plu});
    }
  }
  itemz_tbl* T() { return ctx_->pxItemzTbl; }
  itemz_rec* Rec(int i) { return ItemRec(T(), i); }
  void Focus(int line) { bridge_.SetFocusedItem(ctx_->ubListFirstLine + line); }
  bool AssignRequest() { return ctx_->xPendReg.ubWeightDec & kPendSeatAssign; }

  // The level-0 sale counter of default PLU `code` in "PLU1".
  static std::pair<long, long> PluSale(int code) {
    uint8_t bcd[kPluCodeLen] = {};
    bcd[kPluCodeLen - 1] = uint8_t((code / 10) << 4 | code % 10);
    int position = 0, record = 0;
    EXPECT_EQ(BinSrh(bcd, &position, &record), 1);
    return ::PluSale(record);
  }
  static long Delta(std::pair<long, long> after, std::pair<long, long> before) {
    return after.second - before.second;
  }
  std::vector<std::string> SeatLines() { return Tagged(Lines(), "seatline"); }
};

// ---- SEAT # with digits ----

TEST_F(SeatKeysTest, SeatNumberAppliesToTheItemsThatFollow) {
  struct Case {
    const char* digits;
    int rc;
  } refused[] = {{"0", -51}, {"100", -51}, {"1.5", -99}};
  for (const Case& c : refused) {
    EXPECT_EQ(Seat(c.digits), c.rc) << c.digits;
    EXPECT_EQ(ctx_->ubCurrentSeat, 0) << c.digits;
  }
  Lines();
  ASSERT_EQ(Seat("12"), 0);
  EXPECT_TRUE(Has(Lines(), "note SEAT#12"));
  EXPECT_EQ(ctx_->ubCurrentSeat, 12);
  EXPECT_TRUE(ctx_->ubSeatState & kSeatEntered);
  Ring({1, 2});
  EXPECT_EQ(Rec(0)->ubSeat, 12);
  EXPECT_EQ(Rec(1)->ubSeat, 12) << "the seat stays the current one";
  ASSERT_EQ(Seat("3"), 0);
  Ring({3});
  EXPECT_EQ(Rec(2)->ubSeat, 3);
}

// ---- SEAT # without digits: moving the focused line ----

TEST_F(SeatKeysTest, BareSeatKeyAsksForTheSeatOnceAndMovesTheFocusedLine) {
  RingOnSeats({{1, 1}, {1, 2}});
  Focus(0);
  Lines();
  ASSERT_EQ(Seat(), 0);
  EXPECT_TRUE(Has(Lines(), "note ENTER NEW SEAT#"));
  EXPECT_EQ(Seat(), -67) << "the request is already standing";

  ASSERT_EQ(Seat("4"), 0);
  EXPECT_EQ(Rec(0)->ubSeat, 4);
  EXPECT_EQ(Rec(1)->ubSeat, 1) << "only the focused line moves";
  EXPECT_FALSE(AssignRequest());
  EXPECT_EQ(ctx_->ubCurrentSeat, 4);
  EXPECT_FALSE(ctx_->ubSeatState & kSeatEntered) << "POP UP: the seat does not stay down";

  // With STAY DOWN the seat entered before stays in force.
  SetStatus(kSeatKey, 0x02);
  ASSERT_EQ(Seat("2"), 0);
  Focus(1);
  ASSERT_EQ(Seat(), 0);
  ASSERT_EQ(Seat("5"), 0);
  EXPECT_EQ(Rec(1)->ubSeat, 5);
  EXPECT_TRUE(ctx_->ubSeatState & kSeatEntered);
}

TEST_F(SeatKeysTest, AMovedItemTakesItsCondimentsAlong) {
  RingOnSeats({{1, 1}});
  Ring({2, 3});
  // Line 1 is a condiment of line 0: its status group says so.
  uint8_t group[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(Rec(1)->uwStatus - 1), 1, group), 1);
  group[13] |= stgrp::kCondiment;
  const uint16_t spare = paxFileTab[F_PLU_ST].max;
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(spare - 1), 1, group), 0);
  Rec(1)->uwStatus = spare;
  Rec(0)->ubFlag30 |= kItm30SubCon;
  Focus(0);
  ASSERT_EQ(Seat(), 0);
  ASSERT_EQ(Seat("7"), 0);
  EXPECT_EQ(Rec(0)->ubSeat, 7);
  EXPECT_EQ(Rec(1)->ubSeat, 7);
  EXPECT_EQ(Rec(2)->ubSeat, 1) << "the walk stops at the next item";
}

TEST_F(SeatKeysTest, RegistrationsConsolidatedIntoTheLineMoveWithIt) {
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 1), 0);
  RingOnSeats({{2, 1}, {1, 1}});
  Ring({1});  // merged into line 1
  ASSERT_EQ(T()->count, 3);
  ASSERT_EQ(Rec(2)->slQty, 0) << "the merged registration holds no quantity";
  Focus(1);
  ASSERT_EQ(Seat(), 0);
  ASSERT_EQ(Seat("5"), 0);
  EXPECT_EQ(Rec(0)->ubSeat, 2) << "the same item on another seat stays";
  EXPECT_EQ(Rec(1)->ubSeat, 5);
  EXPECT_EQ(Rec(2)->ubSeat, 5);
}

// ---- Seat list and paid marks ----

TEST_F(SeatKeysTest, SeatListLinesCarryLabelTaxAmountAndIndex) {
  int32_t amounts[kSeatIndexes] = {}, taxes[kSeatIndexes] = {};
  uint8_t used[kSeatIndexes] = {};
  amounts[0] = 200, taxes[0] = 17, used[0] = 1;              // seat 1
  amounts[11] = 123456, taxes[11] = -5, used[11] = 1;        // seat 12
  amounts[99] = 100, taxes[99] = 8, used[99] = 1;            // the lines without a seat
  amounts[5] = 999;                                          // not flagged: not listed
  char lines[kSeatListMax][kSeatLineSize];
  std::memset(lines, 'x', sizeof lines);
  ASSERT_EQ(MkSeatTtlMsg(amounts, taxes, used, lines, 0), 3);
  EXPECT_STREQ(lines[0], "SEAT#01         0.17         2.00");
  EXPECT_STREQ(lines[1], "SEAT#12        -0.05      1234.56");
  EXPECT_STREQ(lines[2], "NO SEAT         0.08         1.00");
  EXPECT_EQ(lines[0][34], 1);
  EXPECT_EQ(lines[1][34], 12);
  EXPECT_EQ(lines[2][34], 100);
  EXPECT_EQ(lines[3][0], '\0') << "lines after the list are empty";

  for (int i = 0; i < kSeatIndexes; ++i) used[i] = 1;
  EXPECT_EQ(MkSeatTtlMsg(amounts, taxes, used, lines, 0), kSeatListMax) << "the list holds at most 20 seats";
}

TEST_F(SeatKeysTest, PaidMarksGoToTheSeatsLinesOnly) {
  struct Case {
    uint8_t type, seat, flag7, expected;
  } cases[] = {
      {ITM_PLU, 1, 0x00, 0x01},     // the seat's PLU
      {ITM_PCNT, 1, 0x00, 0x01},    // its discount
      {ITM_PLU, 1, 0x03, 0x01},     // both marks: the second goes
      {ITM_PLU, 1, 0x02, 0x02},     // the second mark protects it
      {ITM_PLU, 2, 0x00, 0x00},     // another seat
      {ITM_NONADD, 1, 0x00, 0x00},  // non-add number
      {ITM_TEXT, 1, 0x00, 0x00},    // text
      {ITM_LINE, 1, 0x00, 0x00},    // separator
  };
  for (const Case& c : cases) {
    itemz_rec r{};
    r.ubType = c.type;
    r.ubSeat = c.seat;
    r.ubFlag7 = c.flag7;
    ASSERT_EQ(Itemz2Buffer(ctx_, &r, kInsAppend, nullptr), 0);
  }
  SetPayedBySeatFlag(ctx_, 1);
  for (int i = 0; i < int(std::size(cases)); ++i) EXPECT_EQ(Rec(i)->ubFlag7, cases[i].expected) << "line " << i;
}

// ---- Payment by seat ----

TEST_F(SeatKeysTest, PaymentBySeatRefusals) {
  RingOnSeats({{1, 1}});
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Seat(), -121) << "only a guest check is paid by seat";
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  ASSERT_EQ(Key(kFcCash), 0);

  // A check part paid already is not divided by seat.
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcCash, "50"), 0);
  ASSERT_EQ(ctx_->ubTendStep, 1);
  EXPECT_EQ(Seat(), -67);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  EXPECT_TRUE(Tagged(Lines(), "seatline").empty());
}

TEST_F(SeatKeysTest, MoreSeatsThanTheListHoldsAreRefused) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  for (int seat = 1; seat <= kSeatListMax + 1; ++seat) {
    ASSERT_EQ(Seat(std::to_string(seat).c_str()), 0);
    Ring({1});
  }
  ASSERT_EQ(Key(kSubtotal), 0);
  Lines();
  EXPECT_EQ(Seat(), -5);
  EXPECT_TRUE(Tagged(Lines(), "seatline").empty());
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  EXPECT_EQ(ctx_->ubTablePayMark, 0);
}

TEST_F(SeatKeysTest, SeatsPaidOneByOneAddUpToTheCheck) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  // 8.25 % of 1.00 is 0.08 a seat; the check's 3.00 carry 0.25: the cent
  // goes to the highest seat.
  RingOnSeats({{1, 1}, {2, 2}, {3, 3}});
  ASSERT_EQ(Key(kSubtotal), 0);
  const auto tax_before = Fin(kFinTax1), cash_before = Fin(kFinCashSales), plu_before = PluSale(2);
  Lines();
  bridge_.QueueAnswer("0 18");  // seat 1 by CASH
  bridge_.QueueAnswer("1 18");  // then seat 3, the second of the two left
  bridge_.QueueAnswer("0 18");  // then seat 2
  ASSERT_EQ(Seat(), 0);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  const std::vector<std::string> shown = SeatLines();
  const std::vector<std::string> expected = {
      "seatline SEAT#01         0.08         1.00", "seatline SEAT#02         0.08         1.00",
      "seatline SEAT#03         0.09         1.00", "seatline SEAT#02         0.08         1.00",
      "seatline SEAT#03         0.09         1.00", "seatline SEAT#02         0.08         1.00"};
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(ctx_->ubState, ST_READY) << "the last seat closes the check";
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  EXPECT_EQ(ctx_->ubTablePayMark, 0);
  EXPECT_EQ(ctx_->ubSplitCnt, 0);
  EXPECT_EQ(Delta(Fin(kFinCashSales), cash_before), 325) << "the seats paid the check with its tax";
  EXPECT_EQ(Delta(Fin(kFinTax1), tax_before), 25) << "the tax is posted once, as the check's";
  EXPECT_EQ(Delta(PluSale(2), plu_before), 100) << "the items are posted once";
}

TEST_F(SeatKeysTest, ClearBeforeAnyPaymentLeavesTheScreenAndTheSubtotal) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  bridge_.QueueAnswer("0 24");
  ASSERT_EQ(Seat(), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->xPendReg.ubSubtotal, 0) << "the subtotal must be taken again";
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  EXPECT_EQ(ctx_->ubCurrentSeat, 2) << "the registration's seat comes back";
  EXPECT_EQ(Rec(0)->ubFlag7, 0);

  // Bare SEAT # now asks for a seat to move a line to.
  ASSERT_EQ(Seat(), 0);
  EXPECT_TRUE(AssignRequest());
}

TEST_F(SeatKeysTest, AfterOneSeatIsPaidClearKeepsTheScreenAndClosingLeavesTheRest) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  const auto plu1 = PluSale(1);
  bridge_.QueueAnswer("0 18");  // seat 1 paid
  bridge_.QueueAnswer("0 24");  // CLEAR: the screen stays
  bridge_.QueueAnswer("cancel");
  Lines();
  EXPECT_EQ(Seat(), -302);
  EXPECT_EQ(SeatLines().size(), 4u) << "two seats, then the one left, twice";
  EXPECT_EQ(ctx_->ubState, ST_START) << "the check stays open for the rest";
  EXPECT_EQ(Rec(0)->ubFlag7 & kItm7PaidMask, 1);
  EXPECT_EQ(Rec(1)->ubFlag7 & kItm7PaidMask, 0);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  const tax_blk* trans = TransTaxBlk(ctx_);
  EXPECT_EQ(trans->axAble[TAX_REC_SALE].slTotal, 100) << "only seat 2 is left to pay";
  EXPECT_EQ(trans->axAble[TAX_REC_SALE].aslTaxable[0], 100);

  // The rest paid outside the screen: each seat's items and tax are posted once.
  const auto plu2 = PluSale(2), tax = Fin(kFinTax1);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(Delta(PluSale(1), plu1), 100) << "the seat paid on the screen";
  EXPECT_EQ(Delta(PluSale(2), plu2), 100);
  EXPECT_EQ(Delta(Fin(kFinTax1), tax), 16);
}

TEST_F(SeatKeysTest, StoringTheRestOnTheScreenPostsEachTaxOnce) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  // The check's 2.00 carry 0.17 tax; each seat alone 0.08: seat 2 takes the cent.
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  const auto tax = Fin(kFinTax1), cash = Fin(kFinCashSales), plu1 = PluSale(1), plu2 = PluSale(2);
  bridge_.QueueAnswer("0 18");   // seat 1 paid
  bridge_.QueueAnswer("0 " + std::to_string(kStoreChk1));  // the rest stored
  ASSERT_EQ(Seat(), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  EXPECT_EQ(ctx_->ubSplitCnt, 0);

  // The rest is recalled and paid as it was stored.
  ASSERT_EQ(Key(kRecallChk1, "12"), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(Delta(PluSale(1), plu1), 100);
  EXPECT_EQ(Delta(PluSale(2), plu2), 100);
  EXPECT_EQ(Delta(Fin(kFinCashSales), cash), 216) << "seat 1 with 0.08 tax, the rest with 0.08";
  EXPECT_EQ(Delta(Fin(kFinTax1), tax), 16) << "the taxes as they were paid";
}

TEST_F(SeatKeysTest, ATenderRefusedOnTheScreenIsShownAndTheScreenGoesOn) {
  // Tenders wait for the check to be printed: PRINT CHECK on the screen.
  ASSERT_EQ(SetOpt(track::kPrintGuestCheck, 1), 0);
  ASSERT_EQ(SetOpt(track::kPrintCheckBeforeTender, 1), 0);
  SetStatus(kPrintCheck, 0, 0x01);  // "PRINT CHECK ON PRINTER #" 1
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  bridge_.QueueAnswer("0 18");
  bridge_.QueueAnswer("0 191");
  bridge_.QueueAnswer("0 18");
  bridge_.QueueAnswer("0 18");
  Lines();
  ASSERT_EQ(Seat(), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Tagged(lines, "err -209").size(), 1u);
  EXPECT_EQ(Tagged(lines, "seatline").size(), 7u) << "the refused seat is offered again";
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

// ---- TABLE DSP ----

TEST_F(SeatKeysTest, TableDisplayRunsWhatTheMapChoseOutsideACheck) {
  // NEW CHECK1 chosen on the map runs next: without a number it is refused.
  bridge_.QueueAnswer("251 0");
  EXPECT_EQ(Key(kTableDsp), -89);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Tagged(lines, "tables").size(), 1u) << "the map opens once";
  EXPECT_EQ(Tagged(lines, "err -89").size(), 1u);

  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  EXPECT_EQ(Key(kTableDsp), -67) << "not while a check is open";
  EXPECT_TRUE(Tagged(Lines(), "tables").empty());
}

TEST_F(SeatKeysTest, TableDisplayLeftWithCancelRunsNothing) {
  bridge_.QueueAnswer("16");
  EXPECT_EQ(Key(kTableDsp), 0);
  EXPECT_EQ(ctx_->ubTableOpened, 0);
  EXPECT_EQ(Tagged(Lines(), "tables").size(), 1u);
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
}

}  // namespace
