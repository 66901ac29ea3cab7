// CASH OUT alone and inside a sale, deposits on a guest check, the tip
// declaration, KP ROUTING and CASH W/DRAW, as the cashier meets them; and
// the amount texts of cash outs and deposits under every system decimal.
#include "engine/keys/cash_out.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/drawer.h"
#include "devices/paper.h"
#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/itemz.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/tender_data.h"
#include "support/devices/paper.h"
#include "support/store/totals.h"

namespace {

constexpr int kCashOut = 32, kTipDeclare = 19, kKpRoute = 248, kCashWDraw = 257, kRecdAcct1 = 201;
constexpr int kNewCheck1 = 251, kStoreCheck1 = 214;
constexpr int kCashInDrawer = 102, kChequeInDrawer = 103, kDrawer1 = 136, kTipTotal = 147, kCashDeposit = 182,
              kChequeDeposit = 183;

using Total = std::pair<long, long>;  // count, amount

// Signs employee 1 on and prepares the receipt printer and drawer. Fin reads the totals already
// posted, while Pending reads those the open transaction still holds in the context; the tests use
// the difference to show when an amount is posted.
class CashOutTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);  // the internal receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
    // The tests expect absolute drawer counts, so openings during the set-up must not be included.
    DrawerResetCounts();
  }

  Total Pending(int line) const { return {ctx_->axFinCntl[line].count, ctx_->axFinCntl[line].amount}; }
  template <typename F>
  static void Fkey(int code, F edit) {
    // Starts from the programmed key, so the edit changes only the fields it names. Key code n is
    // kept in record n - 1.
    func_key k = ReadFuncKey(code);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  int Keyed(int code, const char* digits) {
    key_event ev = Event(code, digits);
    // A typed point is passed on as a flag and the number of digits after it: "20.00" has 2,
    // "12.5" has 1. Without a point the event stays that of a plain key.
    if (const char* dot = std::strchr(digits, '.')) {
      ev.ubFlags |= kKeyEvDecimalPoint;
      ev.uwDecimals = uint16_t(std::strlen(dot + 1));
    }
    return ProcessKeys(ctx_, &ev, 1);
  }
  const itemz_rec& LastItem() const {
    const itemz_tbl* t = ctx_->pxItemzTbl;
    // Needs at least one line in the table. The reference points into the table itself, so read it
    // before a key changes the lines.
    return *reinterpret_cast<const itemz_rec*>(t->items + size_t(t->count - 1) * kItemzRecSize);
  }
};

TEST_F(CashOutTest, AloneIsATransactionWithReceiptAndDrawer) {
  // The paper keeps all that was printed, so the new receipt is what follows this length.
  const std::string before = Paper(13);
  ASSERT_EQ(Keyed(kCashOut, "20.00"), 0);
  const std::vector<std::string> shown = Lines();
  EXPECT_TRUE(Has(shown, "note CASH OUT  20.00")) << ::testing::PrintToString(shown);
  EXPECT_EQ(Fin(kCashInDrawer), Total(1, -2000));
  // The drawer line moves by the amount only; the count goes to the cash line.
  EXPECT_EQ(Fin(kDrawer1), Total(0, -2000));
  EXPECT_EQ(DrawerOpenCount(1), 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  const std::string receipt = Paper(13).substr(before.size());
  EXPECT_NE(receipt.find("CASH OUT"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("20.00"), std::string::npos) << receipt;
}

TEST_F(CashOutTest, ReceiptLineFollowsTheSystemDecimals) {
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 0), 0);
  const std::string before = Paper(13);
  ASSERT_EQ(Key(kCashOut, "2000"), 0);
  const std::string receipt = Paper(13).substr(before.size());
  // The line is 40 characters wide: 8 of text, 28 spaces and 4 digits. With no decimals 2000 has
  // no point.
  EXPECT_NE(receipt.find("CASH OUT" + std::string(28, ' ') + "2000\n"), std::string::npos) << receipt;
}

TEST_F(CashOutTest, InsideASaleItJoinsTheSaleAndPostsWithIt) {
  ASSERT_EQ(Key(167, "1"), 0);  // PLU 1 at 1.00
  const std::string before = Paper(13);
  ASSERT_EQ(Key(kCashOut, "2000"), 0);
  const itemz_rec& line = LastItem();
  EXPECT_EQ(line.ubType, ITM_FUNC);
  EXPECT_EQ(line.ubFlag4 & kItm4Master, kItm4Master);
  // The line is a function record, so its code and amount are read through the itm_func layout.
  EXPECT_EQ(reinterpret_cast<const itm_func&>(line).uwCode, kCashOut);
  EXPECT_EQ(reinterpret_cast<const itm_func&>(line).slAmount, 2000);
  EXPECT_EQ(Paper(13), before) << "no receipt before the sale is paid";
  // Nothing is posted before the sale is paid, so giving the sale up cannot leave a cash out in
  // the totals.
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, 0));
  EXPECT_EQ(ctx_->ubState, ST_START);

  ASSERT_EQ(Key(kFcCash), 0);
  // Both the cash out and the payment count, and 1.00 received less 20.00 paid out leaves -19.00.
  EXPECT_EQ(Fin(kCashInDrawer), Total(2, 100 - 2000));
  EXPECT_EQ(ctx_->slCashOutTotal, 0) << "the next sale starts without this one's cash outs";
}

TEST_F(CashOutTest, CashOutsOfOneSaleNeverLeaveThe32BitRange) {
  ASSERT_EQ(Key(167, "1"), 0);
  // One such amount is below the 32-bit limit of 2147483647, but two make 4000000000. The second
  // is therefore refused before a line is added or a total changed.
  ASSERT_EQ(Key(kCashOut, "2000000000"), 0);
  const int lines = ctx_->pxItemzTbl->count;
  EXPECT_EQ(Key(kCashOut, "2000000000"), -51);
  EXPECT_EQ(ctx_->pxItemzTbl->count, lines);
  EXPECT_EQ(ctx_->slCashOutTotal, 2000000000);
  EXPECT_EQ(Pending(kCashInDrawer), Total(1, -2000000000));
}

TEST_F(CashOutTest, RefusalsLeaveTheTotalsAlone) {
  EXPECT_EQ(Key(kCashOut, "0"), -89);
  EXPECT_EQ(Keyed(kCashOut, "12.5"), -4);  // not 1.25: the point needs the system's two decimals
  // CONNECT TO EFT without a card terminal: refused, the cash-out total undone.
  Fkey(kCashOut, [](func_key& k) { k.ubStatus1 |= 0x02; });
  EXPECT_EQ(Key(kCashOut, "500"), -45);
  // The sum of cash outs must go back to 0 after the refusal, or it would count towards the range
  // check of the next one.
  EXPECT_EQ(ctx_->slCashOutTotal, 0);
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, 0));
  EXPECT_EQ(DrawerOpenCount(1), 0);
}

// Texts keep every digit and follow the system decimals.
TEST_F(CashOutTest, AmountTextsFollowTheSystemDecimals) {
  struct Case {
    int decimals;
    int32_t amount;
    const char* text;     // MakeCashOutText
    const char* deposit;  // MakeDepositLine of "CASH DEPOSIT" and the amount with "$"
  };
  // A deposit line has 15 characters with the amount at the right edge. The name gets at most 8 of
  // them, and fewer when the amount needs the room: "$1234567.89" takes 11 and leaves "CASH". The
  // amount itself is never cut.
  const Case cases[] = {
      {2, 2000, "CASH OUT  20.00", "CASH DEP $20.00"},
      {2, 123456789, "CASH OUT  1234567.89", "CASH$1234567.89"},
      {0, 2000, "CASH OUT  2000", "CASH DEP  $2000"},
      {0, 123456789, "CASH OUT  123456789", "CASH $123456789"},
      {3, 2000, "CASH OUT  2.000", "CASH DEP $2.000"},
      {3, 5, "CASH OUT  0.005", "CASH DEP $0.005"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(smode::kDecimalPosition, c.decimals), 0);
    char text[kCashOutTextSize];
    MakeCashOutText("CASH OUT", c.amount, text);
    EXPECT_STREQ(text, c.text);
    char amount[48], line[kDepositLineLen + 1];
    MakeAmtSym(c.amount, amount, sizeof amount, 0, 99);
    MakeDepositLine("CASH DEPOSIT", amount, line);
    EXPECT_STREQ(line, c.deposit) << amount;
  }
}

// Adds what deposits need: a check register and deposit tracking switched on. Tests open a check
// with the new check key before the deposit key.
class DepositTest : public CashOutTest {
 protected:
  void SetUp() override {
    CashOutTest::SetUp();
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(SetOpt(track::kDepositTracking[0], 1), 0);
  }
  // Reads the bytes of the open check in place, so it means something only while a check is open.
  const check_head& Head() const { return *reinterpret_cast<const check_head*>(ctx_->pubPbal); }
};

TEST_F(DepositTest, CashAndChequeDepositsGoOnTheCheckAndItsCounters) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  const int lines = ctx_->pxItemzTbl->count;
  // The answer must be queued before the key is pressed, because the key asks for it at once. Its
  // three amounts go to aslDeposit[0] to [2] in this order; the third is 0 and adds no line.
  bridge_.QueueAnswer("1000 500 0");
  ASSERT_EQ(Key(kRecdAcct1), 0);
  EXPECT_EQ(ctx_->pxItemzTbl->count, lines + 2);
  // The alpha lines hold their text from byte 30.
  const uint8_t* items = ctx_->pxItemzTbl->items;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(items + size_t(lines) * kItemzRecSize + 30), 15),
            "CASH DEP $10.00");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(items + size_t(lines + 1) * kItemzRecSize + 30), 15),
            "CHEQUE D  $5.00");
  EXPECT_EQ(Head().aslDeposit[0], 1000);
  EXPECT_EQ(Head().aslDeposit[1], 500);
  EXPECT_EQ(Head().aslDeposit[2], 0);
  // The deposit lines go down by what was received while the drawer lines go up by it: 1000 in
  // cash and 500 by cheque make 1500 in the drawer. Only the cheque raises the count of its drawer
  // line.
  EXPECT_EQ(Pending(kCashDeposit), Total(1, -1000));
  EXPECT_EQ(Pending(kChequeDeposit), Total(1, -500));
  EXPECT_EQ(Pending(kCashInDrawer), Total(0, 1000));
  EXPECT_EQ(Pending(kChequeInDrawer), Total(1, 500));
  EXPECT_EQ(Pending(kDrawer1), Total(0, 1500));
  EXPECT_EQ(DrawerOpenCount(1), 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(DepositTest, RefusedWithoutADepositCheckAndNothingWhenCancelled) {
  ASSERT_EQ(Key(167, "1"), 0);
  EXPECT_EQ(Key(kRecdAcct1), -121);  // no check open
  ASSERT_EQ(Key(kFcCash), 0);
  // The cash payment may have opened the drawer; the count of 0 below is to speak for the
  // cancelled deposit alone.
  DrawerResetCounts();

  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  const int lines = ctx_->pxItemzTbl->count;
  ASSERT_EQ(Key(kRecdAcct1), 0);  // the screen is closed: no answer queued
  EXPECT_EQ(ctx_->pxItemzTbl->count, lines);
  EXPECT_EQ(Head().aslDeposit[0], 0);
  EXPECT_EQ(DrawerOpenCount(1), 0);

  ASSERT_EQ(SetOpt(track::kDepositTracking[0], 0), 0);
  EXPECT_EQ(Key(kRecdAcct1), -67);
}

// KP ROUTING sets the one kitchen period override the check keeps.
TEST_F(DepositTest, KpRoutingPeriodIsStoredWithTheCheck) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  ASSERT_EQ(Key(167, "1"), 0);
  ASSERT_EQ(Key(kKpRoute, "2"), 0);
  ASSERT_EQ(Key(kStoreCheck1), 0);
  uint8_t stored[kCheckHeadSize] = {};
  // Only the number is filled in to find the check: 12 is stored as 0x12 in the last byte.
  reinterpret_cast<check_head*>(stored)->aubNumber[4] = 0x12;
  // Here -15 is the wanted result: the check exists, and its stored head is now in the buffer.
  ASSERT_EQ(CheckHandle(ctx_, F_CHK_TBL1, 197, 1, kChkOpExists, stored, 0, 0, 0), -15);
  EXPECT_EQ(reinterpret_cast<check_head*>(stored)->ubKpPeriod, 2);
}

TEST_F(CashOutTest, TipOverTheLimitIsAskedAgainThenPosted) {
  Fkey(kTipDeclare, [](func_key& k) {
    // The limit is stored as two digits to a byte, so 0x10 and 0x00 at the end are 1000, or 10.00.
    k.aubAmount[2] = 0x10;  // HALO 10.00
    k.aubAmount[3] = 0x00;
  });
  // Employee 3, a tip of 15.00 over the limit, then 8.00 and the confirmation. The error asks for
  // the amount only, not for the employee again.
  for (const char* a : {"3", "1500", "800", "yes"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Key(kTipDeclare), 0);
  const std::vector<std::string> shown = Lines();
  EXPECT_EQ(Tagged(shown, "errbox"), std::vector<std::string>{"errbox -26 HALO OVER!"});
  // No answer left over shows that exactly these four questions were asked.
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  EXPECT_EQ(Fin(kTipTotal), Total(1, 800));
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, 0));  // not paid out of the drawer by default
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(TendPrnBlk(ctx_)->aslHead2[kTp2WordEmp], 3);
}

TEST_F(CashOutTest, TipNotConfirmedPostsNothing) {
  // The tip is within the limit, so the refusal comes from the last answer alone.
  for (const char* a : {"3", "800", "no"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Key(kTipDeclare), 0);
  EXPECT_EQ(Fin(kTipTotal), Total(0, 0));
}

TEST_F(CashOutTest, KpRoutingTakesAPeriodOfZeroToFour) {
  struct Case {
    const char* digits;
    int rc;
    int period;
  };
  // The cases build on each other: the 3 set first must survive the two refused entries, and 0
  // then takes the override away.
  const Case cases[] = {{"3", 0, 3}, {"5", -51, 3}, {"2.5", -4, 3}, {"0", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Keyed(kKpRoute, c.digits), c.rc) << c.digits;
    EXPECT_EQ(ctx_->ubKpPeriod, c.period) << c.digits;
  }
  EXPECT_EQ(Key(kCashWDraw, "100"), 0);
}

}  // namespace
