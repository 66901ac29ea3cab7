// Tendering as the cashier meets it: exact, over and part tenders of CASH,
// misc tenders, AUTO CASH, post tenders and RECEIPT; refusals that leave the
// sale and the totals as they were; the totals lock; the cash-in-drawer limit.
#include "devices/eft_terminal.h"
#include "devices/fake_eft.h"
#include "engine/tender/tender.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devices/drawer.h"
#include "devices/paper.h"
#include "engine/register_fixture.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/totals/report_post.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/tender_data.h"
#include "support/devices/paper.h"
#include "support/store/totals.h"

namespace {

constexpr int kPluKey = 167, kReceipt = 206, kAutoCash3 = 274;
// Level-1 financial totals lines.
constexpr int kNetSales = 73, kCashSales = 87, kChequeSales = 88, kMisc1 = 105, kMisc3 = 107, kCashInDrawer = 102,
              kChequeInDrawer = 103, kRoundTtl = 168;

using Total = std::pair<long, long>;  // count, amount

class TenderTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};  // no validation left pending by an earlier test
    // As after a first start: the internal receipt printer on port 13.
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
    DrawerResetCounts();
    for (int key : {kFcCash, kFcCheque}) Fkey(key, [](func_key& k) { k.ubStatus2 |= 0x02; });  // "OPEN DRAWER?"
  }

  // Rings PLUs 1..n of the default programming, 1.00 each.
  void Sale(int n) {
    for (int i = 1; i <= n; ++i) ASSERT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0) << i;
  }
  // A key with digits as the entry line hands them over, a decimal point marked.
  int Keyed(int code, const char* digits) {
    key_event ev = Event(code, digits);
    if (const char* dot = std::strchr(digits, '.')) {
      ev.ubFlags |= kKeyEvDecimalPoint;
      ev.uwDecimals = uint16_t(std::strlen(dot + 1));
    }
    return ProcessKeys(ctx_, &ev, 1);
  }
  int Cash(const char* digits = "") { return Keyed(kFcCash, digits); }

  // Edits the record of function key `code`.
  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  static void Bcd(uint64_t value, uint8_t* bcd, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  // PLU `code`: a copy of PLU 1 at another price.
  static void PricedPlu(uint64_t code, uint32_t price) {
    uint8_t one[kPluCodeLen] = {};
    Bcd(1, one, kPluCodeLen);
    price_plu_main p{};
    int position = 0;
    ASSERT_GE(SrhPLU(&p, one, &position), 0);
    Bcd(code, p.aubPluCode, kPluCodeLen);
    Bcd(price, p.axLevel[0].aubPrice, 4);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }

  static Total Delta(const Total& after, const Total& before) {
    return {after.first - before.first, after.second - before.second};
  }

  // AUTO CASH 3 with "VALUE OF TENDER" 20.00 (bytes 21-23, packed BCD).
  static void AutoCash3Value2000() {
    Fkey(kAutoCash3, [](func_key& k) {
      k.ubStatus2 = 0x00;
      k.ubStatus3 = 0x20;
      k.ubStatus4 = 0x00;
    });
  }

  // Copies out of the packed tender print block.
  tend_prn_blk* Tp() { return TendPrnBlk(ctx_); }
  int32_t Head(int word) {
    int32_t v = 0;
    std::memcpy(&v, &Tp()->aslHead[word], sizeof v);
    return v;
  }
  int32_t Change() { return Head(kTpWordChange); }
  int Flags() { return Head(0) & 0xFF; }
  tend_entry Entry(int i) {
    tend_entry e{};
    std::memcpy(&e, &TendEntries(ctx_)[i], sizeof e);
    return e;
  }
  int Drawers() {
    int n = 0;
    for (int d = 1; d <= kDrawerCount; ++d) n += DrawerOpenCount(d);
    return n;
  }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
  void ExpectClosed() {
    EXPECT_EQ(ctx_->ubState, ST_READY);
    EXPECT_EQ(ctx_->ubPreState, ST_READY);
    EXPECT_EQ(ctx_->ubTendStep, 0);
    EXPECT_EQ(ctx_->ubSaleEnd, 1);
    EXPECT_TRUE(ctx_->ulTendFlags & kTfReceiptDue);
  }
};

TEST_F(TenderTest, ATenderOfTheWholeDueClosesTheSale) {
  // A 10.00 sale paid at once; cheque change comes out of the cash.
  const struct {
    int key;
    const char* digits;
    int32_t change;
    uint8_t kind;
    Total cash_sales, cash_drawer, cheque_drawer;
  } cases[] = {
      {kFcCash, "", 0, kTpCash, {1, 1000}, {1, 1000}, {0, 0}},
      {kFcCash, "1000", 0, kTpCash, {1, 1000}, {1, 1000}, {0, 0}},
      {kFcCash, "2000", 1000, kTpCash, {1, 1000}, {1, 1000}, {0, 0}},
      {kFcCheque, "", 0, kTpCheque, {0, 0}, {0, 0}, {1, 1000}},
      {kFcCheque, "2000", 1000, kTpCheque, {0, 0}, {0, -1000}, {1, 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " " + c.digits);
    const Total cash = Fin(kCashSales), net = Fin(kNetSales), cid = Fin(kCashInDrawer), chq = Fin(kChequeInDrawer);
    const int drawers = Drawers();
    Sale(10);
    ASSERT_EQ(Key(c.key, c.digits), 0);
    ExpectClosed();
    EXPECT_EQ(Tp()->ubTendCnt, 0);  // one tender that closes adds no entry
    EXPECT_EQ(Change(), c.change);
    EXPECT_EQ(Head(kTpWordTendered), 1000);
    EXPECT_EQ(Flags(), c.kind | (c.change ? kTpChange : 0));
    EXPECT_EQ(Delta(Fin(kCashSales), cash), c.cash_sales);
    EXPECT_EQ(Delta(Fin(kNetSales), net), Total(1, 1000));
    EXPECT_EQ(Delta(Fin(kCashInDrawer), cid), c.cash_drawer);
    EXPECT_EQ(Delta(Fin(kChequeInDrawer), chq), c.cheque_drawer);
    EXPECT_EQ(Drawers(), drawers + 1);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(TenderTest, APartTenderLeavesTheBalanceAndTheNextClosesTheSale) {
  const struct {
    const char* digits;
    int32_t change;
  } rest[] = {{"1000", 400}, {"600", 0}, {"", 0}};  // a part after a sale with change opens no drawer
  for (const auto& c : rest) {
    SCOPED_TRACE(c.digits);
    const Total cash = Fin(kCashSales), net = Fin(kNetSales), cid = Fin(kCashInDrawer);
    const int drawers = Drawers();
    Sale(10);
    ASSERT_EQ(Cash("400"), 0);
    EXPECT_EQ(ctx_->ubState, ST_SPLTEND);
    EXPECT_EQ(ctx_->ubTendStep, 1);
    EXPECT_EQ(ctx_->ubSaleEnd, 0);
    EXPECT_EQ(ctx_->slAmountDue, 600);
    ASSERT_EQ(Tp()->ubTendCnt, 1);
    EXPECT_EQ(int32_t{Entry(0).slDueBefore}, 1000);
    EXPECT_EQ(int32_t{Entry(0).slTendered}, 400);
    EXPECT_EQ(int{Entry(0).uwKey}, kFcCash);
    EXPECT_TRUE(Flags() & kTpPartial);
    EXPECT_EQ(Head(kTpWordBalance), 600);
    // Nothing reaches the totals before the sale closes.
    EXPECT_EQ(Fin(kCashSales), cash);
    EXPECT_EQ(Drawers(), drawers);

    ASSERT_EQ(Cash(c.digits), 0);
    ExpectClosed();
    EXPECT_EQ(Tp()->ubTendCnt, 1);
    EXPECT_EQ(Tp()->ubTendPrinted, 1);
    EXPECT_EQ(Change(), c.change);
    EXPECT_EQ(Delta(Fin(kCashSales), cash), Total(2, 1000));  // one count per tender
    EXPECT_EQ(Delta(Fin(kNetSales), net), Total(1, 1000));    // one customer
    EXPECT_EQ(Delta(Fin(kCashInDrawer), cid), Total(2, 1000));
    EXPECT_EQ(Drawers(), drawers + 1);
  }
  EXPECT_EQ(Fin(kChequeInDrawer), Total(0, 0));
  EXPECT_EQ(Errors(), "");
}

TEST_F(TenderTest, RefusalsLeaveTheSaleAsItWas) {
  // CASH's "AMOUNT TENDER COMPULSORY?", "DISABLE UNDER TENDERING?", HALO,
  // "MANAGER REQ. FOR UNDER TENDERING" with the manager's password not given.
  const struct {
    const char* digits;
    uint8_t status2;
    uint32_t halo;
    int rc;
  } cases[] = {{"", 0x08, 0, -3}, {"200", 0x20, 0, -71}, {"2.00", 0, 0, -4}, {"2000", 0, 500, -26}, {"", 0, 500, -26},
               {"200", 0x40, 0, -32}};
  auto refuse_all = [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.rc);
      Fkey(kFcCash, [&](func_key& k) {
        k.ubStatus2 = uint8_t(0x02 | c.status2);
        Bcd(c.halo, k.aubAmount, 4);
      });
      const auto before = std::make_unique<remote_global>(*ctx_);
      EXPECT_EQ(Cash(c.digits), c.rc);
      EXPECT_EQ(ctx_->ubState, before->ubState);
      EXPECT_EQ(ctx_->ubPreState, before->ubPreState);
      EXPECT_EQ(ctx_->ubTendStep, before->ubTendStep);
      EXPECT_EQ(ctx_->ubSaleEnd, 0);
      EXPECT_EQ(ctx_->slAmountDue, before->slAmountDue);
      EXPECT_EQ(ctx_->slPrepaid, before->slPrepaid);
      EXPECT_EQ(ctx_->ulTendFlags, before->ulTendFlags);
      EXPECT_EQ(Tp()->ubTendCnt, TendPrnBlk(before.get())->ubTendCnt);
      EXPECT_EQ(std::memcmp(ctx_->axFinCntl, before->axFinCntl, sizeof ctx_->axFinCntl), 0);
      Fkey(kFcCash, [](func_key& k) {
        k.ubStatus2 = 0x02;
        std::memset(k.aubAmount, 0, sizeof k.aubAmount);
      });
    }
  };
  ctx_->aubEmpRec[48] &= uint8_t(~kEmpManager);  // the cashier is no manager
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  const uint32_t number = GetConsNo(ctx_);
  Sale(10);
  refuse_all();
  // Options of other keys and of the sale.
  const struct {
    void (*set)(int on);
    int rc;
  } others[] = {
      {[](int on) { Fkey(148, [&](func_key& k) { k.ubStatus1 = on ? 0x04 : 0; }); }, -49},  // "COMPULSORY P/BAL"
      {[](int on) { Fkey(239, [&](func_key& k) { k.ubStatus2 = on ? 0x04 : 0; }); }, -59},  // TRAY SUBTL first
      {[](int on) { ASSERT_EQ(SetOpt(gen::kEnforceEatInBeforeTender, on), 0); }, -16},
  };
  for (const auto& o : others) {
    o.set(1);
    const uint8_t state = ctx_->ubState;
    EXPECT_EQ(Cash("2000"), o.rc);
    EXPECT_EQ(ctx_->ubState, state);
    EXPECT_EQ(ctx_->ubSaleEnd, 0);
    o.set(0);
  }
  ASSERT_EQ(Cash("300"), 0);  // part paid
  refuse_all();
  EXPECT_EQ(GetConsNo(ctx_), number);
  EXPECT_EQ(ctx_->slAmountDue, 700);
  EXPECT_EQ(Tp()->ubTendCnt, 1);
  EXPECT_EQ(Fin(kCashSales), Total(0, 0));
  EXPECT_EQ(Drawers(), 0);
  ASSERT_EQ(Cash(), 0);
  ExpectClosed();
  EXPECT_EQ(GetConsNo(ctx_), number + 1);
  EXPECT_EQ(Fin(kCashSales), Total(2, 1000));
  EXPECT_EQ(Fin(kNetSales), Total(1, 1000));
  // No open sale.
  EXPECT_EQ(Cash(), -67);
  EXPECT_EQ(Fin(kCashSales), Total(2, 1000));
  Lines();
}

TEST_F(TenderTest, CashRoundingIsPostedOnceAndOnlyWithTheClosedSale) {
  // Cash rounded to 0.05: 10.03 is due as 10.05.
  ASSERT_EQ(SetOpt(gen::kActivateRoundingOnCash, 1), 0);
  const long table[3][3] = {{0, 2, 0}, {3, 7, 5}, {8, 9, 10}};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(SetOptBcd(gen::kRoundingStart[i], i < 3 ? table[i][0] : 0), 0);
    ASSERT_EQ(SetOptBcd(gen::kRoundingEnd[i], i < 3 ? table[i][1] : 0), 0);
    ASSERT_EQ(SetOptBcd(gen::kRoundingValue[i], i < 3 ? table[i][2] : 0), 0);
  }
  PricedPlu(500, 1003);
  Fkey(kFcCash, [](func_key& k) { Bcd(500, k.aubAmount, 4); });  // HALO 5.00
  ASSERT_EQ(Key(kPluKey, "500"), 0);
  const uint8_t state = ctx_->ubState;
  const auto before = std::make_unique<remote_global>(*ctx_);

  for (const char* digits : {"2000", "2000"}) EXPECT_EQ(Cash(digits), -26);
  EXPECT_EQ(Errors(), "err -26 HALO OVER!\nerr -26 HALO OVER!\n");
  EXPECT_EQ(ctx_->ubState, state);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(ctx_->ubTendStep, 0);
  EXPECT_EQ(ctx_->ulTendFlags, before->ulTendFlags);
  EXPECT_EQ(ctx_->slBeforeRound, before->slBeforeRound);
  EXPECT_EQ(ctx_->slRoundSum, before->slRoundSum);
  EXPECT_EQ(Tp()->ubTendCnt, 0);
  EXPECT_EQ(std::memcmp(ctx_->axFinCntl, before->axFinCntl, sizeof ctx_->axFinCntl), 0);
  EXPECT_EQ(std::memcmp(ctx_->axEmpCntl, before->axEmpCntl, sizeof ctx_->axEmpCntl), 0);
  EXPECT_EQ(Fin(kRoundTtl), Total(0, 0));
  EXPECT_EQ(Fin(kCashSales), Total(0, 0));
  EXPECT_EQ(Drawers(), 0);

  Fkey(kFcCash, [](func_key& k) { std::memset(k.aubAmount, 0, sizeof k.aubAmount); });
  ASSERT_EQ(Cash("2000"), 0);
  ExpectClosed();
  EXPECT_EQ(Change(), 995);
  EXPECT_EQ(Fin(kRoundTtl), Total(1, -2));
  EXPECT_EQ(Fin(kCashSales), Total(1, 1005));

  // Only cash is rounded.
  ASSERT_EQ(Key(kPluKey, "500"), 0);
  ASSERT_EQ(Key(kFcCheque), 0);
  ExpectClosed();
  EXPECT_EQ(Fin(kChequeSales), Total(1, 1003));
  EXPECT_EQ(Fin(kRoundTtl), Total(1, -2));

  // Paid in parts: the rounding of the sale is posted once, with the sale.
  ASSERT_EQ(Key(kPluKey, "500"), 0);
  ASSERT_EQ(Cash("400"), 0);
  EXPECT_EQ(ctx_->slAmountDue, 605);
  EXPECT_EQ(Fin(kRoundTtl), Total(1, -2));
  ASSERT_EQ(Cash(), 0);
  ExpectClosed();
  EXPECT_EQ(Fin(kRoundTtl), Total(2, -4));
  EXPECT_EQ(Fin(kCashSales), Total(3, 2010));
}

TEST_F(TenderTest, MiscTenderOverTheDueNeedsAllowOverTender) {
  Sale(10);
  EXPECT_EQ(Key(kFcMiscTend1, "1500"), -72);
  EXPECT_EQ(Errors(), "err -72 OVER TEND NOT ALLOWED\n");
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(Fin(kMisc1), Total(0, 0));

  Fkey(kFcMiscTend1, [](func_key& k) { k.ubStatus3 |= 0x02; });  // "ALLOW OVER TENDER?"
  ASSERT_EQ(Key(kFcMiscTend1, "1500"), 0);
  ExpectClosed();
  EXPECT_EQ(Change(), 500);
  EXPECT_EQ(Fin(kMisc1), Total(1, 1500));
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, -500));
}

TEST_F(TenderTest, ChequeHaloLimitsTheChangeOrTheTender) {
  // HALO 5.00 in seven digits; the eighth digit is not part of it.
  const struct {
    uint8_t on_change;  // "HALO : CHANGE / TENDER"
    uint8_t halo[4];
    const char* digits;
    int rc;
  } cases[] = {
      {0x02, {0x00, 0x00, 0x05, 0x00}, "2000", -26},  // change 10.00
      {0x02, {0x00, 0x00, 0x05, 0x00}, "1400", 0},    // change 4.00
      {0x02, {0x90, 0x00, 0x05, 0x00}, "2000", -26},
      {0x00, {0x00, 0x00, 0x05, 0x00}, "1400", -26},
      {0x00, {0x00, 0x00, 0x05, 0x00}, "", -26},
      {0x00, {0x00, 0x00, 0x05, 0x00}, "400", 0},     // a part within the HALO
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.on_change) << " " << int(c.halo[0]) << " " << c.digits);
    Fkey(kFcCheque, [&](func_key& k) {
      k.ubStatus3 = c.on_change;
      std::memcpy(k.aubAmount, c.halo, 4);
    });
    if (ctx_->ubState == ST_READY) Sale(10);
    const Total cheques = Fin(kChequeSales);
    EXPECT_EQ(Keyed(kFcCheque, c.digits), c.rc);
    if (c.rc < 0) {
      EXPECT_EQ(ctx_->ubSaleEnd, 0);
      EXPECT_EQ(Tp()->ubTendCnt, 0);
    } else {
      EXPECT_EQ(ctx_->ubState, c.digits == std::string("400") ? ST_SPLTEND : ST_READY);
    }
    if (ctx_->ubState == ST_SPLTEND) {
      ASSERT_EQ(Cash(), 0);
      EXPECT_EQ(Delta(Fin(kChequeSales), cheques), Total(1, 400));
    }
  }
}

TEST_F(TenderTest, ATwentyFirstTenderEntryIsRefusedAndTheEarlierOnesStay) {
  Sale(25);
  for (int i = 0; i < kTendEntries; ++i) ASSERT_EQ(Cash("100"), 0) << i;
  ASSERT_EQ(Tp()->ubTendCnt, kTendEntries);
  EXPECT_EQ(Cash("100"), -168);
  EXPECT_EQ(Errors(), "err -168 NO MORE SPLIT TENDER ALLOWED\n");
  ASSERT_EQ(Tp()->ubTendCnt, kTendEntries);
  for (int i = 0; i < kTendEntries; ++i) {
    const tend_entry e = Entry(i);
    EXPECT_EQ(int32_t{e.slDueBefore}, 2500 - 100 * i) << i;
    EXPECT_EQ(int32_t{e.slTendered}, 100) << i;
    EXPECT_EQ(int{e.uwKey}, kFcCash) << i;
  }
  EXPECT_EQ(ctx_->slAmountDue, 500);
  EXPECT_EQ(ctx_->ubState, ST_SPLTEND);
  EXPECT_EQ(ctx_->ubTendStep, 1);

  // The balance paid in one closes the sale.
  ASSERT_EQ(Cash("500"), 0);
  ExpectClosed();
  EXPECT_EQ(Fin(kCashSales), Total(kTendEntries + 1, 2500));
  EXPECT_EQ(Fin(kNetSales), Total(1, 2500));
}

// Four payers of 10.00. The first pays in sixteen parts (as many as the
// payers after him leave room for) and the rest with change, the second with
// change: the list is full. The third payer's tender shows "BUFFER FULL",
// the list starts again with his tender, and the fourth closes the sale.
TEST_F(TenderTest, AFullTenderListDuringASplitPaymentIsEmptiedAndThePayerPays) {
  Sale(40);
  ASSERT_EQ(Key(212, "4"), 0);  // SPLIT PAY
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Cash("50"), 0) << i;
  EXPECT_EQ(Cash("50"), -168);  // no part payment leaves the other payers too few entries
  Lines();
  ASSERT_EQ(Cash("500"), 0);
  ASSERT_EQ(Cash("2000"), 0);
  ASSERT_EQ(Tp()->ubTendCnt, kTendEntries);
  EXPECT_EQ(Errors(), "");

  ASSERT_EQ(Cash(), 0);
  EXPECT_EQ(Errors(), "err -5 BUFFER FULL\n");
  ASSERT_EQ(Tp()->ubTendCnt, 1);
  EXPECT_EQ(int32_t{Entry(0).slTendered}, 1000);
  EXPECT_EQ(int{Entry(0).uwKey}, kFcCash);
  EXPECT_EQ(ctx_->ubState, ST_SPLTEND);

  ASSERT_EQ(Cash(), 0);
  ExpectClosed();
  EXPECT_EQ(Fin(kNetSales), Total(1, 4000));
  EXPECT_EQ(Fin(kCashSales).second, 4000);
}

// Waits out the tender's lock time twice (about 20 s).
TEST_F(TenderTest, TheTotalsLockHeldElsewhereAnswersBusyAndIsNeverTakenByForce) {
  const ULONG id = EngineSemId(SEM_RPUP);
  Sale(10);
  ASSERT_EQ(LockReportUpdate(GetORDpxgp(), 1), 0);  // the other context posts
  EXPECT_EQ(Cash(), -7);
  EXPECT_EQ(Cash(), -7);
  EXPECT_EQ(Errors(), "err -7 BUSY\nerr -7 BUSY\n");
  EXPECT_EQ(LockReportUpdate(ctx_, 1), -7);  // still held
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(Fin(kCashSales), Total(0, 0));
  Mysm_v(id);

  ASSERT_EQ(Cash(), 0);
  ExpectClosed();
  EXPECT_EQ(Fin(kCashSales), Total(1, 1000));
  // The tender let the lock go again.
  ASSERT_EQ(LockReportUpdate(ctx_, 1), 0);
  Mysm_v(id);
}

TEST_F(TenderTest, CashInDrawerAtItsLimitIsShownAfterTheSaleCloses) {
  ASSERT_EQ(SetOptBcd(drawer::kCidAmountLimit, 2000), 0);
  Sale(10);
  ASSERT_EQ(Cash(), 0);  // 10.00 in the drawer: below the limit
  EXPECT_EQ(Errors(), "");
  const std::string first = Paper(13);
  ASSERT_FALSE(first.empty());

  Sale(10);
  EXPECT_EQ(Cash(), 0);  // 20.00: at the limit
  EXPECT_EQ(Errors(), "err -10 CASH-IN-DRAWER EXCEEDED\n");
  ExpectClosed();
  EXPECT_EQ(Fin(kCashSales), Total(2, 2000));
  EXPECT_EQ(Fin(kCashInDrawer), Total(2, 2000));
  EXPECT_GT(Paper(13).size(), first.size());  // the second receipt printed
  EXPECT_EQ(Drawers(), 2);
}

TEST_F(TenderTest, AutoCashTendersItsValueAsCash) {
  AutoCash3Value2000();
  Sale(10);
  ASSERT_EQ(Key(kAutoCash3), 0);
  ExpectClosed();
  EXPECT_EQ(Change(), 1000);
  EXPECT_EQ(Flags(), kTpCash | kTpChange);
  EXPECT_EQ(Fin(kCashSales), Total(1, 1000));
  EXPECT_EQ(Fin(kCashInDrawer), Total(1, 1000));
  EXPECT_EQ(ubAutoCash, 0);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfAutoCashMark);
  EXPECT_EQ(Errors(), "");
}

// The replayed CASH key shows its own refusal; the AUTO CASH key adds none.
TEST_F(TenderTest, AutoCashRefusedAsCashWouldBeIsShownOnce) {
  AutoCash3Value2000();
  Fkey(kFcCash, [](func_key& k) { Bcd(1500, k.aubAmount, 4); });  // HALO 15.00
  Sale(10);
  EXPECT_LT(Key(kAutoCash3), 0);
  EXPECT_EQ(Errors(), "err -26 HALO OVER!\n");
  EXPECT_EQ(ubAutoCash, 0);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfAutoCashMark);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Fin(kCashSales), Total(0, 0));
}

TEST_F(TenderTest, PostTenderGivesChangeOnceForTheLastSale) {
  ASSERT_EQ(SetOpt(gen::kAllowPostTendering, 1), 0);
  EXPECT_EQ(Cash("1000"), -124);  // no sale yet
  EXPECT_EQ(Errors(), "err -124 ERROR POST TENDER\n");
  for (int sale = 0; sale < 2; ++sale) {
    SCOPED_TRACE(sale);
    Sale(2);
    ASSERT_EQ(Cash(), 0);
    const Total cash = Fin(kCashSales);
    Lines();
    const int drawers = Drawers();

    EXPECT_EQ(Cash("10.00"), -4);
    EXPECT_EQ(Cash("150"), -124);  // less than the sale
    ASSERT_EQ(Cash("1000"), 0);
    EXPECT_TRUE(Has(Lines(), "note POST TENDER              $8.00"));
    EXPECT_EQ(Drawers(), drawers + 1);
    EXPECT_EQ(ctx_->ubState, ST_READY);

    EXPECT_EQ(Cash("1000"), -124);
    EXPECT_EQ(Drawers(), drawers + 1);
    EXPECT_EQ(Fin(kCashSales), cash);  // a post tender posts nothing
  }
  EXPECT_EQ(Errors(), "err -124 ERROR POST TENDER\n");
}

TEST_F(TenderTest, OnlyTheClosedSaleReachesTheElectronicJournal) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 200;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
  uint32_t first = 0, last = 0;
  const uint32_t number = GetConsNo(ctx_) + 1;
  Sale(2);
  ASSERT_EQ(Cash("100"), 0);
  Fkey(kFcCash, [](func_key& k) { Bcd(100, k.aubAmount, 4); });  // HALO 1.00
  ASSERT_EQ(Cash("500"), -26);
  EXPECT_EQ(FindEjCons(number, &first, &last), 0);
  Fkey(kFcCash, [](func_key& k) { std::memset(k.aubAmount, 0, sizeof k.aubAmount); });
  ASSERT_EQ(Cash("500"), 0);
  ASSERT_EQ(GetConsNo(ctx_), number);
  EXPECT_EQ(FindEjCons(number, &first, &last), 1);
  EXPECT_LT(first, last);
}

TEST_F(TenderTest, ReceiptReprintsTheLastSale) {
  // The clock stands still: the receipt's time line must not turn a minute
  // between the sale and its reprint.
  SetHostClockSource([] { return 1'000'000'000LL; });
  struct Restore {
    ~Restore() { SetHostClockSource(nullptr); }
  } restore;
  EXPECT_EQ(Key(kReceipt), -23);
  EXPECT_EQ(Paper(13), "");
  Sale(2);
  ASSERT_EQ(Cash("500"), 0);
  const std::string receipt = Paper(13);
  ASSERT_NE(receipt.find("CHANGE"), std::string::npos) << receipt;
  ASSERT_EQ(Key(kReceipt), 0);
  EXPECT_EQ(Paper(13), receipt + receipt);
  EXPECT_EQ(Errors(), "err -23 ERROR\n");
}

TEST_F(TenderTest, MiscTendNumberChoosesTheMiscTender) {
  Sale(10);
  EXPECT_EQ(Key(kFcMiscTendNum, "17"), -4);
  EXPECT_EQ(Keyed(kFcMiscTendNum, "3.0"), -67);
  EXPECT_EQ(Key(kFcMiscTendNum), -67);  // no number yet
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Errors(), "err -4 BAD VALUE\nerr -67 WRONG SEQUENCE\nerr -67 WRONG SEQUENCE\n");

  // The number, then MISC TEND# with an amount: a part paid by MISC TEND3.
  ASSERT_EQ(Key(kFcMiscTendNum, "3"), 0);
  EXPECT_EQ(ctx_->ubState, ST_CHARGE);
  EXPECT_EQ(ctx_->ubChargeNo, 3);
  ASSERT_EQ(Key(kFcMiscTendNum, "400"), 0);
  EXPECT_EQ(ctx_->ubState, ST_SPLTEND);
  ASSERT_EQ(Tp()->ubTendCnt, 1);
  EXPECT_EQ(int{Entry(0).uwKey}, kFcMiscTend1 + 2);
  EXPECT_EQ(int32_t{Entry(0).slTendered}, 400);
  EXPECT_EQ(Key(kFcMiscTendNum), -67);  // the number is asked again
  EXPECT_EQ(Errors(), "err -67 WRONG SEQUENCE\n");

  ASSERT_EQ(Key(kFcMiscTendNum, "3"), 0);
  ASSERT_EQ(Key(kFcMiscTendNum), 0);
  ExpectClosed();
  EXPECT_EQ(Flags(), kTpMisc);
  EXPECT_EQ(Fin(kMisc3), Total(2, 1000));
  EXPECT_EQ(Fin(kCashSales), Total(0, 0));
  EXPECT_EQ(Errors(), "");
}

}  // namespace

// A card terminal behind the register: the authorisation of a card tender
// and of CASH OUT through a pseudo-terminal playing the terminal, the
// reference taken from the consecutive number, the sale left open when the
// terminal refuses.
namespace {

using EftTest = EftPortTest<RegisterTest>;

TEST_F(EftTest, TransactionAnswersDecide) {
  Connect(119, true);
  SetConsNo(ctx_, 12345);
  const struct {
    std::string code;
    bool right_ref;
    int rc;
    std::string msg;
  } cases[] = {
      {"00", true, 0, "APPROVED"},
      {"08", true, 0, "APPROVED"},
      {"05", true, -500, "DECLINED05"},
      {"00", false, -500, "REF.# MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ctx_->ubCardSts = kCardStsPending;
    // An ACK before the answer is passed over.
    FakeEft eft(1, 0, [&](const std::string& b) {
      return IsRequest(b) ? kAck + kAck + TFrame(c.code, c.right_ref ? Ref(b) : "999") : std::string();
    });
    EXPECT_EQ(GoodCardInfo(ctx_, 119, 1000, 1500), c.rc);
    EXPECT_EQ(Msg(), c.msg);
    EXPECT_EQ(ctx_->ubCardSts, c.rc == 0 ? kCardStsAnswered | kCardStsApproved : kCardStsAnswered | kCardStsPending);
    eft.Sync();
    const std::vector<std::string> sent = eft.Messages();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(Ref(sent[0]), "345");
    EXPECT_EQ(sent.back(), kAck);  // the answer's LRC was right
  }
}

// ---- A card tender at the register ----

class EftTenderTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Connect(kFcMiscTend1, true);
    Lines();
  }
  void Sale() {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(Key(167, std::to_string(i).c_str()), 0);
  }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
};

TEST_F(EftTenderTest, TheTerminalApprovesOrRefusesTheTender) {
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> answer;
    int rc;
    std::string errors;
    int wait_ms = kLong;
  } cases[] = {
      {"approved", [](const std::string& b) { return IsRequest(b) ? kAck + TFrame("00", Ref(b)) : ""; }, 0, ""},
      {"declined", [](const std::string& b) { return IsRequest(b) ? kAck + TFrame("05", Ref(b)) : ""; }, -500,
       "err -500 DECLINED05\n"},
      {"no terminal answering", [](const std::string&) { return std::string(); }, -47, "err -47 OFF LINE!\n", kShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Waits(c.wait_ms, c.wait_ms);
    FakeEft eft(1, 0, c.answer);
    Sale();
    Lines();
    EXPECT_EQ(Key(kFcMiscTend1), c.rc);
    EXPECT_EQ(Errors(), c.errors);
    eft.Sync();
    const std::vector<std::string> sent = eft.Messages();
    ASSERT_FALSE(sent.empty());
    // The whole due, 3.00, is asked for.
    EXPECT_EQ(sent[0].substr(2, 1), "P");
    EXPECT_EQ(sent[0].substr(6, 12), "000000000300");
    if (c.rc == 0) {
      EXPECT_EQ(ctx_->ubSaleEnd, 1);
      EXPECT_EQ(ctx_->ubState, ST_READY);
    } else {
      EXPECT_EQ(ctx_->ubSaleEnd, 0);
      EXPECT_EQ(ctx_->ubState, ST_START);
      EXPECT_EQ(TendPrnBlk(ctx_)->ubTendCnt, 0);
      EXPECT_EQ(ctx_->slPrepaid, 0);
      // The sale is still open: cash closes it.
      ASSERT_EQ(Key(kFcCash), 0);
      EXPECT_EQ(ctx_->ubSaleEnd, 1);
    }
    Lines();
  }
}

TEST_F(EftTenderTest, AnOverTenderIsPaidOutThroughTheTerminalOnce) {
  func_key k = ReadFuncKey(kFcMiscTend1);
  k.ubStatus3 |= 0x02;  // ALLOW OVER TENDER?
  ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(kFcMiscTend1 - 1), 1, &k), 0);
  FakeEft eft(1, 0, [](const std::string& b) { return IsRequest(b) ? kAck + TFrame("00", Ref(b)) : ""; });
  // Amounts A and B of each request the terminal got.
  const auto requests = [&] {
    eft.Sync();
    std::vector<std::string> out;
    for (const std::string& m : eft.Messages())
      if (IsRequest(m)) out.push_back(m.substr(6, 24));
    return out;
  };
  const std::string z(12, '0');
  Sale();
  ASSERT_EQ(Key(kFcMiscTend1, "500"), 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  // The next sale owes its own amount only.
  Sale();
  ASSERT_EQ(Key(kFcMiscTend1, "300"), 0);
  EXPECT_EQ(requests(), (std::vector<std::string>{"000000000300000000000200", "000000000300" + z}));

  // So does the next payer of a split payment.
  Sale();
  ASSERT_EQ(Key(212, "2"), 0);  // SPLIT PAY: two payers of 1.50
  ASSERT_EQ(Key(kFcMiscTend1, "200"), 0);
  ASSERT_EQ(Key(kFcMiscTend1, "150"), 0);
  const std::vector<std::string> all = requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], "000000000150000000000050");
  EXPECT_EQ(all[3], "000000000150" + z);
}

TEST_F(EftTenderTest, ATelepasTerminalRefusesTheTenderUntouched) {
  // This type has no payment driver: the tender is refused before anything
  // is sent, and the sale stays open.
  FakeEft eft(1, kEftTelepas, [](const std::string&) { return kAck; });
  Sale();
  Lines();
  EXPECT_EQ(Key(kFcMiscTend1), -29);
  EXPECT_EQ(Errors(), "err -29 INACTIVE!\n");
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(TendPrnBlk(ctx_)->ubTendCnt, 0);
  eft.Sync();
  EXPECT_EQ(eft.All(), "");
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
}

TEST_F(EftTenderTest, CashOutAsksTheTerminal) {
  constexpr int kCashOut = 32;
  func_key k = ReadFuncKey(kCashOut);
  k.ubStatus1 |= 0x02;  // CONNECT TO EFT
  ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(kCashOut - 1), 1, &k), 0);
  const struct {
    const char* name;
    std::string code;
    int rc;
    int drawer_opens;
  } cases[] = {
      {"approved", "00", 0, 1},
      {"declined", "05", -500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawerResetCounts();
    FakeEft eft(1, 0, [&](const std::string& b) { return IsRequest(b) ? kAck + TFrame(c.code, Ref(b)) : ""; });
    EXPECT_EQ(Key(kCashOut, "500"), c.rc);
    eft.Sync();
    const std::vector<std::string> sent = eft.Messages();
    ASSERT_FALSE(sent.empty());
    // A cash-out frame with the amount in its second field.
    EXPECT_EQ(sent[0].substr(2, 1), "C");
    EXPECT_EQ(sent[0].substr(6, 36), std::string(12, '0') + "000000000500" + std::string(12, '0'));
    EXPECT_EQ(DrawerOpenCount(1), c.drawer_opens);
    if (c.rc < 0) {
      EXPECT_EQ(ctx_->slCashOutTotal, 0);
    }
    Lines();
  }
}

}  // namespace
