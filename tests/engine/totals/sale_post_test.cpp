// Sale posting: one tender into the context's counters and time-period
// copies, then the posting of the sale read back from the totals files.
#include "engine/totals/sale_post.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/itemz_fixture.h"
#include "engine/totals/report_kinds.h"
#include "engine/totals/report_post.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/tender_data.h"

namespace {

// Tender keys, passed to MemUpdate through Close. kCash is the default there.
constexpr int kCash = 18, kCheque = 21, kMisc1 = 119;
// Totals file numbers, passed straight to Sram. The time-period files are looked up with
// RepFileNum instead.
constexpr int kFin1 = 110, kEmp1 = 112, kGrp1 = 109, kDaily1 = 158;
// The clock of every test: the 15th, 10:30, so day index 14 and period 10
// of the default hourly periods.
constexpr int kDay = 14, kPeriod = 10;

// A test fills the context's counters with Close or MemUpdate and checks them with Fin and Emp.
// Post then carries them into the totals files, where Sram reads them back. Fin and Emp are of use
// only before Post, because Post clears the context's counters.
class SalePostTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    // Day 15 of the month gives the zero-based daily index 14 in kDay, and hour 10 gives kPeriod.
    // A change here must be matched in those two constants.
    date_time now{0, 30, 10, 0, 15, 3, 2026};
    ASSERT_EQ(ClockSet(now), 0);
    ClearReportCntls(ctx_);
    ctx_->swEmpNo = 1;
    a_ = *MemAllocRec();
    // Both field widths come from the allocation record in force. A stored counter is c_ bytes
    // long: n_ bytes of count, then c_ - n_ bytes of amount.
    n_ = CountSize(a_);
    c_ = CounterSize(a_);
  }

  std::pair<long, long> Fin(int i) const { return {ctx_->axFinCntl[i].count, ctx_->axFinCntl[i].amount}; }
  std::pair<long, long> Emp(int i) const { return {ctx_->axEmpCntl[i].count, ctx_->axEmpCntl[i].amount}; }
  // A counter of the SRAM totals as (count, amount).
  std::pair<long, long> Sram(int file, int record, int offset = 0) const {
    const uint8_t* at = FileAddr(file);
    EXPECT_NE(at, nullptr) << "file " << file;
    // EXPECT_NE records the failure but does not stop the function, so the null address has to be
    // turned away here before it is used.
    if (at == nullptr) return {0, 0};
    // The offset is in bytes within the record, so callers reach counter k of a record by passing
    // k * c_.
    at += size_t(record) * paxFileTab[file].size + offset;
    return {Value(at, n_), Value(at + n_, c_ - n_)};
  }
  // Converts a stored BCD field of len bytes into a 4-byte integer. It uses EXPECT because the
  // ASSERT macros cannot be used in a function that returns a value.
  static long Value(const uint8_t* field, int len) {
    int32_t v = 0;
    EXPECT_EQ(BcdChg(FL, field, uint16_t(len), &v, 4), 0);
    return v;
  }
  // A tender that closes the sale.
  int Close(int32_t applied, int32_t change, int key = kCash) {
    // The third argument of MemUpdate is what is still due after the tender. A closing tender
    // passes the change as a negative balance, while the part payment of 400 on 1000 below passes
    // 600.
    ctx_->ubSaleEnd = 1;
    ctx_->ubTendStep = 0;
    return MemUpdate(ctx_, applied, -change, change, 0, key, 0);
  }
  // The result is saved before the counters are cleared, and they are cleared even when the
  // posting fails. Without the clearing, a second sale in the same test would post the first one
  // again.
  int Post() {
    const int rc = ReportUpdate(ctx_, 0, T()->count, 0, 1, 0);
    ClearReportCntls(ctx_);
    return rc;
  }
  // Returns a reference, so a test can plant taxable amounts directly instead of registering
  // items.
  tax_able& Sale() { return Acc()->axAble[TAX_REC_SALE]; }

  alloc_para a_{};
  int n_ = 0, c_ = 0;
};

using P = std::pair<long, long>;

TEST_F(SalePostTest, MediaCountersOfOneTender) {
  // One financial and one employee counter that must hold the same value after the tender.
  struct Counter {
    int fin, emp;
    P value;
  };
  // Change is always paid in cash, whatever the tender. For the misc tender, counter 105 takes
  // 1000 + 500 = 1500, the cash counter 102 takes -500, and the drawer counter 136 nets to 1000.
  // In void mode the media counts go down by one, but counters 84 and 73 still count +1 with a
  // negative amount.
  struct Case {
    const char* what;
    int key, void_mode;
    int32_t applied, change;
    std::vector<Counter> expect;
  } cases[] = {
      {"cash 10.00, change 5.00", kCash, 0, 1000, 500,
       {{87, 46, {1, 1000}}, {102, 61, {1, 1000}}, {136, 95, {0, 1000}}, {73, 0, {1, 1000}}}},
      {"misc tender 15.00 on 10.00", kMisc1, 0, 1000, 500,
       {{105, 64, {1, 1500}}, {102, 61, {0, -500}}, {136, 95, {0, 1000}}, {87, 46, {0, 0}}}},
      {"cheque 30.00 on 25.00", kCheque, 0, 2500, 500,
       {{88, 47, {1, 2500}}, {103, 62, {1, 3000}}, {102, 61, {0, -500}}, {136, 95, {0, 2500}}}},
      {"void mode", kCash, 1, -1000, 0,
       {{87, 46, {-1, -1000}}, {102, 61, {-1, -1000}}, {84, 43, {1, -1000}}, {73, 0, {1, -1000}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The context's counters add up from one MemUpdate to the next, so each case has to start from
    // zero.
    ClearReportCntls(ctx_);
    ctx_->ubVoidMode = uint8_t(k.void_mode);
    ASSERT_EQ(Close(k.applied, k.change, k.key), 0);
    for (const Counter& c : k.expect) {
      EXPECT_EQ(Fin(c.fin), c.value) << "financial " << c.fin;
      EXPECT_EQ(Emp(c.emp), c.value) << "employee " << c.emp;
    }
    // The daily amount is what was applied to the sale, without the change.
    EXPECT_EQ(ctx_->axDailyCntl[kDay].amount, k.applied);
  }
}

TEST_F(SalePostTest, APartPaymentPostsTheMediaButCountsTheSaleOnceAndKeepsOtherPostings) {
  const int time1 = RepFileNum(RK_TIME, 0);
  Sale().aslTaxable[0] = 1000;
  ctx_->ubTendStep = 1;  // CASH 4.00 on 10.00
  // The media counter 87 counts each tender, but the sale counter 73 takes only the amount here.
  // Its count waits for the close, so two tenders of 400 and 600 end as (2, 1000) and (1, 1000).
  ASSERT_EQ(MemUpdate(ctx_, 400, 600, 0, 0, kCash, 0), 0);
  EXPECT_EQ(Fin(87), P(1, 400));
  EXPECT_EQ(Fin(73), P(0, 400));
  EXPECT_EQ(Fin(42), P(0, 0));  // taxes wait for the close
  // The time totals wait with the other totals for the sale to be posted,
  // while the other context posts.
  uint8_t* other = FileAddr(time1) + size_t(kPeriod) * paxFileTab[time1].size + n_;
  const int32_t elsewhere = 5000;
  // Adds 50.00 to the amount field of the stored time record, skipping the n_ bytes of count, as a
  // posting from elsewhere would.
  ASSERT_EQ(BcdCal(ALFF, &elsewhere, 4, other, uint16_t(c_ - n_), other, uint16_t(c_ - n_)), 0);
  ASSERT_EQ(Close(600, 0), 0);
  EXPECT_EQ(Fin(87), P(2, 1000));
  EXPECT_EQ(Fin(73), P(1, 1000));
  EXPECT_EQ(Fin(42), P(0, 1000));
  // The close has not touched the file: only the 5000 added by hand is there.
  EXPECT_EQ(Sram(time1, kPeriod), P(0, 5000));
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(kFin1, 73), P(1, 1000));
  EXPECT_EQ(Sram(kFin1, 42), P(0, 1000));
  // The posting adds to the record as it now stands, 5000 + 1000 = 6000. Writing back a copy taken
  // before the other posting would lose the 5000.
  EXPECT_EQ(Sram(time1, kPeriod), P(1, 6000));
  EXPECT_EQ(Sram(kDaily1, kDay), P(1, 1000));
}

TEST_F(SalePostTest, TaxesAndExemptTaxes) {
  for (int exempt = 0; exempt <= 1; ++exempt) {
    SCOPED_TRACE(exempt);
    ClearReportCntls(ctx_);
    Sale().aslTaxable[0] = 1000;
    ctx_->aubTaxExempt[0] = uint8_t(exempt);
    // The taxed sale is tendered with its tax: 8.250 % of 1000 is 82.5, rounded up to 83, which
    // makes 1083. The exempt one is tendered at 1000.
    ASSERT_EQ(Close(exempt ? 1000 : 1083, 0), 0);
    const long tax = exempt ? 0 : 83;  // 8.250 % of 10.00
    EXPECT_EQ(Fin(42), P(0, exempt ? 0 : 1000));  // "TAX1 SALES"
    EXPECT_EQ(Fin(48), P(0, tax));                 // "TAX1"
    EXPECT_EQ(Fin(54), P(0, exempt ? 1000 : 0));  // "XMPTAX1 SALES"
    EXPECT_EQ(Fin(86), P(0, tax));                 // "GROSS SALES" gets the tax
    // The employee tax counters lie 40 below the financial ones: 42 and 2, 48 and 8, 54 and 14.
    EXPECT_EQ(Emp(2), Fin(42));
    EXPECT_EQ(Emp(8), Fin(48));
    EXPECT_EQ(Emp(14), Fin(54));
    // The exempt amount leaves the sale, so a later tender cannot post it again.
    EXPECT_EQ(Sale().aslTaxable[0], exempt ? 0 : 1000);
  }
}

TEST_F(SalePostTest, HashAmountsAreTakenOutWhereTheirOptionsSayNot) {
  for (const OptBit* o : {&gen::hash::kUpdatesHashTotal, &gen::hash::kUpdatesEmployeeReport,
                          &gen::hash::kUpdatesTimePeriodReport, &gen::hash::kAddsToNetSaleTotal,
                          &gen::hash::kUpdatesDrawerTotals, &gen::hash::kUpdatesDailySales})
    Option(*o, 0);
  const int time1 = RepFileNum(RK_TIME, 0);
  // Of the 1000 tendered, 300 is hash. With the options off, the counters below hold 1000 - 300 =
  // 700 and still count one sale.
  Acc()->axAble[TAX_REC_HASH].slTotal = 300;
  ASSERT_EQ(Close(1000, 0), 0);
  EXPECT_EQ(Fin(99), P(0, 300));  // "HASH TOTAL"
  EXPECT_EQ(Fin(73), P(1, 700));
  EXPECT_EQ(Emp(0), P(1, 700));
  EXPECT_EQ(Fin(87), P(1, 700));
  EXPECT_EQ(Fin(102), P(1, 700));
  EXPECT_EQ(ctx_->axDailyCntl[kDay].amount, 700);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(time1, kPeriod), P(1, 700));

  // A tender of the hash amount alone counts no media transaction; with
  // "UPDATES DRAWER TOTALS REPORT" the media keep the whole amount.
  Option(gen::hash::kUpdatesDrawerTotals, 1);
  ASSERT_EQ(Close(300, 0), 0);
  EXPECT_EQ(Fin(87), P(0, 300));
}

TEST_F(SalePostTest, DestinationAndCheckTrackTimeTotalsReceiveTheSaleOnce) {
  alloc_para a = a_;
  a.ubFlags2 |= 0x02 | 0x08;  // destination 2 and check track 1 kept by time
  ASSERT_GE(Apply(a), 0);
  // The file numbers are asked for after Apply, so that they belong to the changed allocation.
  const int dest2 = RepFileNum(RK_DEST2, 0), track1 = RepFileNum(RK_TRACK1, 0), time1 = RepFileNum(RK_TIME, 0);
  ctx_->xTransOpt.ubDestination = 2;
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
  ctx_->ubCheckTrack = 0;
  ASSERT_EQ(Close(1000, 0), 0);
  EXPECT_EQ(Fin(187), P(1, 1000));  // "DESTINATION 2"
  EXPECT_EQ(Emp(114), P(1, 1000));
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(time1, kPeriod), P(1, 1000));
  EXPECT_EQ(Sram(dest2, kPeriod), P(1, 1000));
  EXPECT_EQ(Sram(track1, kPeriod), P(1, 1000));
  // Without a destination the track still receives it, once.
  ctx_->xTransOpt.ubDestination = 0;
  // The second sale of 500 takes the track from (1, 1000) to (2, 1500), while the destination file
  // stays as it was.
  ASSERT_EQ(Close(500, 0), 0);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(dest2, kPeriod), P(1, 1000));
  EXPECT_EQ(Sram(track1, kPeriod), P(2, 1500));
}

TEST_F(SalePostTest, TrainingPostsTheTrainingTotalAndNoTimeTotals) {
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(Close(1000, 0), 0);
  EXPECT_EQ(Fin(141), P(1, 1000));
  EXPECT_EQ(Emp(100), P(1, 1000));
  // Set between the close and the posting, so it can bear only on the posting.
  ASSERT_EQ(SetOptBcd(train::kEmployeeFile, 1), 0);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(kFin1, 141), P(1, 1000));
  // A training sale stays out of the ordinary cash counter, although it was tendered with the cash
  // key.
  EXPECT_EQ(Sram(kFin1, 87), P(0, 0));
  EXPECT_EQ(Sram(RepFileNum(RK_TIME, 0), kPeriod), P(0, 0));
}

TEST_F(SalePostTest, ARefusedPostingChangesNothing) {
  tax_rec bad{};
  bad.aubRate[0] = 0xFF;  // not a BCD rate
  ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &bad), 0);
  // A taxable amount is planted so that the close has a use for the unreadable rate.
  Sale().aslTaxable[0] = 1000;
  EXPECT_LT(Close(1000, 0), 0);
  // Every counter is checked, not just the tax ones, because a close that fails halfway must not
  // leave part of the sale behind.
  for (int i = 0; i < kFinCntls; ++i) EXPECT_EQ(Fin(i), P(0, 0)) << i;
  for (int i = 0; i < kDailyCntls; ++i) EXPECT_EQ(ctx_->axDailyCntl[i].amount, 0) << i;
  for (const cntl_pair& p : ctx_->axTimelyPend) EXPECT_EQ(P(p.count, p.amount), P(0, 0));
  // The taxable amount is still in place, so the sale can be tendered again.
  EXPECT_EQ(Sale().aslTaxable[0], 1000);
}

// Two PLU lines rung, itemized, tendered in cash and posted; the totals read
// back record by record.
TEST_F(SalePostTest, ARungSaleReadsBackFromEveryTotalsFile) {
  const uint16_t p = AddPlu(11, 250), q = AddPlu(12, 400);
  price_plu_main rec{};
  ASSERT_EQ(GetFileRec(F_PLU, p, 1, &rec), 1);
  // Group numbers start at 1 and records at 0, so group 7 is read back from record 6, or from
  // counter 6 of the by-time record.
  rec.ubGroup = 0x07;
  ASSERT_EQ(PutFileRec(F_PLU, p, 1, &rec), 0);
  itemz_rec two = Plu(p, 250);
  // Two units at 250 plus one at 400 make the 900 checked below.
  two.slMult = 2;
  ASSERT_EQ(Append(two), 0);
  ASSERT_EQ(Append(Plu(q, 400)), 0);
  ASSERT_GE(Pass(), 0);
  ASSERT_EQ(Total(), 900);
  const int32_t tax = 74;  // 8.250 % of 9.00
  // 974 is applied and 26 is given back, so 10.00 is handed over. The totals must show 974.
  ASSERT_EQ(Close(900 + tax, 26), 0);
  ASSERT_EQ(Post(), 0);
  // Item counts are in hundredths of a unit: three units give 300. The group rows expect 200 and
  // 500, the first line's two units alone.
  struct Case {
    const char* what;
    int file, record, offset;
    P value;
  } cases[] = {
      {"NET SALES", kFin1, 73, 0, {1, 974}},
      {"CASH SALES", kFin1, 87, 0, {1, 974}},
      {"CASH-IN-DRAWER", kFin1, 102, 0, {1, 974}},
      {"DRAWER1 TOTAL", kFin1, 136, 0, {0, 974}},
      {"TAX1 SALES", kFin1, 42, 0, {0, 900}},
      {"TAX1", kFin1, 48, 0, {0, tax}},
      {"ADJST TTL", kFin1, 40, 0, {300, 900}},
      {"GROSS SALES", kFin1, 86, 0, {0, 900 + tax}},
      {"employee NET SALES", kEmp1, 0, 0, {1, 974}},
      {"employee CASH-IN-DRAWER", kEmp1, 0, 61 * c_, {1, 974}},
      {"employee TAX1", kEmp1, 0, 8 * c_, {0, tax}},
      {"group 7", kGrp1, 6, 0, {200, 500}},
      {"time period", RepFileNum(RK_TIME, 0), kPeriod, 0, {1, 974}},
      {"group 7 by time", RepFileNum(RK_GRTM, 0), kPeriod, 6 * c_, {200, 500}},
      {"period total by time", RepFileNum(RK_GRTM, 0), kPeriod, 99 * c_, {200, 500}},
      {"daily", kDaily1, kDay, 0, {1, 974}},
  };
  for (const Case& k : cases) EXPECT_EQ(Sram(k.file, k.record, k.offset), k.value) << k.what;
}

// Registrations merged into one line are sold once: the line that holds
// them carries their amount, the merged ones their count alone.
TEST_F(SalePostTest, LikeItemsMergedIntoOneLinePostEachUnitOnce) {
  Option(gen::kConsolidateLikeItems, 1);
  const uint16_t p = AddPlu(11, 100);
  for (int i = 0; i < 3; ++i) {
    // Untaxed, so that the tender of 300 covers the sale exactly. Each registration is itemized by
    // its own Pass before the next one is appended.
    ASSERT_EQ(Append(Plu(p, 100, kNoTax)), 0);
    ASSERT_GE(Pass(), 0);
  }
  ASSERT_EQ(Qty(0), 300);
  ASSERT_EQ(Total(), 300);
  ASSERT_EQ(Close(300, 0), 0);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(Sram(kFin1, 86), P(0, 300)) << "GROSS SALES";
  EXPECT_EQ(Sram(kFin1, 73), P(1, 300)) << "NET SALES";
  EXPECT_EQ(Sram(kFin1, 40), P(300, 300)) << "ADJST TTL";
  EXPECT_EQ(Sram(kEmp1, 0, 45 * c_), P(0, 300)) << "employee GROSS SALES";
  // The counter read here lies behind two count fields at the start of the PLU record, hence the
  // offset of twice the count width.
  const int pluSale = 2 * CountSize(a_);
  EXPECT_EQ(Sram(F_PLU1, p, pluSale), P(300, 300)) << "PLU total";
}

// A discount lowers the gross sales only when its key nets the item total.
TEST_F(SalePostTest, GrossSalesKeepTheItemAmountOfADiscountedLine) {
  struct Case {
    const char* what;
    uint8_t flag29;
    long gross;
  } cases[] = {
      {"discounted", 0, 1000},
      {"netted into the item total", kItm29Netted, 900},
  };
  const uint16_t p = AddPlu(11, 1000);
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearReportCntls(ctx_);
    ASSERT_EQ(Append(Plu(p, 1000, kNoTax)), 0);
    ASSERT_GE(Pass(), 0);
    // The net amount is written by hand after Pass, standing for a discount of 100 on the item of
    // 1000.
    Aux(i)->slNetAmt = 900;
    Rec(i)->ubFlag29 |= k.flag29;
    int32_t values[kTaxCount + 1] = {};
    // Called directly, without a tender, so that only the line's own share reaches the counters:
    // 100 is one unit, and the amount is 1000.
    ASSERT_EQ(UpdatePluDeptSub(ctx_, T(), i, 100, 1000, 1000, Acc(), values, 0), 0);
    EXPECT_EQ(Fin(86), P(0, k.gross));
    EXPECT_EQ(Emp(45), P(0, k.gross));
    // Lines of earlier cases stay in the transaction, so each case works on the line it has just
    // appended.
    ++i;
  }
}

}  // namespace
