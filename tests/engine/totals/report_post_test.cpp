// Report counters and the posting of a transaction into the totals.
#include "engine/totals/report_post.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/itemz_fixture.h"
#include "engine/kill_child.h"
#include "engine/totals/report_kinds.h"
#include "engine/totals/sale_post.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/semaphores.h"
#include "support/store/totals.h"

namespace {

constexpr int kFinCashSales = 87, kFinTraining = 141, kEmpCashSales = 46;
constexpr int kFin1 = 110, kEmp1 = 112, kGrp1 = 109, kDaily1 = 158, kPlu1 = 114;

class ReportPostTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    ClearReportCntls(ctx_);
    a_ = *MemAllocRec();
    n_ = CountSize(a_);
    c_ = CounterSize(a_);
  }

  static long Value(const uint8_t* field, int len) {
    int32_t v = 0;
    EXPECT_EQ(BcdChg(FL, field, uint16_t(len), &v, 4), 0);
    return v;
  }
  static const uint8_t* At(int file, int record) { return FileAddr(file) + size_t(record) * paxFileTab[file].size; }

  // Appends a computed PLU line with quantity (hundredths) and amount.
  int Sold(uint16_t record, int32_t qty, int32_t amount) {
    itemz_rec r = Plu(record, amount);
    r.slQty = qty;
    EXPECT_EQ(Append(r), 0);
    const int i = T()->count - 1;
    Aux(i)->slQty = qty;
    Aux(i)->slAmount = amount;
    return i;
  }
  // Posts the table and clears the counters, as the closing key does.
  int Post(uint16_t employee = 1) {
    const int rc = ReportUpdate(ctx_, 0, T()->count, 0, 1, employee);
    ClearReportCntls(ctx_);
    return rc;
  }

  alloc_para a_{};
  int n_ = 0, c_ = 0;
};

TEST_F(ReportPostTest, CounterRoutinesAddOnlyWhatTheyMay) {
  struct Case {
    const char* what;
    int kind, index, negate, promo_pass;
    int32_t fin87, emp46;
  } cases[] = {
      {"financial", kCntlFin, kFinCashSales, 0, 0, 500, 0},
      {"negated", kCntlFin, kFinCashSales, 1, 0, -500, 0},
      {"negate 2", kCntlFin, kFinCashSales, 2, 0, 0, 0},
      {"promotion pass", kCntlFin, kFinCashSales, 0, 1, 0, 0},
      {"employee", kCntlEmp, kEmpCashSales, 0, 0, 0, 500},
      {"kind 5", 5, kFinCashSales, 0, 0, 0, 0},
      {"index past the array", kCntlEmp, kEmpCntls, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearReportCntls(ctx_);
    ctx_->ubPromoPass = uint8_t(k.promo_pass);
    AdCntl1(ctx_, 1, 500, uint16_t(k.index), k.kind, uint8_t(k.negate));
    ctx_->ubPromoPass = 0;
    EXPECT_EQ(ctx_->axFinCntl[kFinCashSales].amount, k.fin87);
    EXPECT_EQ(ctx_->axEmpCntl[kEmpCashSales].amount, k.emp46);
  }
}

TEST_F(ReportPostTest, DrawerCountersTakeOnlyDrawersOneToThree) {
  for (int d = 0; d <= 4; ++d) AdCntl2Drw(ctx_, 1, 100 * d, uint16_t(135 + d), kCntlFin, uint16_t(94 + d), kCntlEmp, 0);
  AdCntl1Drw(ctx_, 1, 7, kFinCashSales, kCntlFin, 0);
  AdCntl1Drw(ctx_, 1, 7, 97, kCntlEmp, 0);
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(ctx_->axFinCntl[135 + d].amount, 100 * d);
    EXPECT_EQ(ctx_->axEmpCntl[94 + d].amount, 100 * d + (d == 3 ? 7 : 0));
  }
  EXPECT_EQ(ctx_->axFinCntl[135].amount, 0);
  EXPECT_EQ(ctx_->axEmpCntl[94].amount, 0);
  EXPECT_EQ(ctx_->axFinCntl[kFinCashSales].amount, 0);
}

TEST_F(ReportPostTest, EmptyRangeCommitsTheCountersOfEveryKindIntoTheSram) {
  AdCntl2(ctx_, 1, 1250, kFinCashSales, kCntlFin, kEmpCashSales, kCntlEmp, 0);
  AdCntl1(ctx_, 3, 999, 4, kCntlGrp, 0);
  AdCntl1(ctx_, 0, 1250, 12, kCntlDaily, 0);
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 1, 2), 0);
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 1, 2), 0);  // the arrays are cleared by the caller, not here
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales), std::make_pair(2L, 2500L));
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales + 1), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(kEmp1, 1, kEmpCashSales * c_), std::make_pair(2L, 2500L));  // employee 2
  EXPECT_EQ(TotalAt(kEmp1, 0, kEmpCashSales * c_), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(kGrp1, 4), std::make_pair(6L, 1998L));
  if (FileAddr(kDaily1) != nullptr) {
    EXPECT_EQ(TotalAt(kDaily1, 12), std::make_pair(0L, 2500L));
  }
  // Every kept financial level has it.
  for (int level = 1; level < 5; ++level) {
    const int file = RepFileNum(RK_FIN, level);
    if (file == 0 || !(a_.ubFinLvl & kLevelBit[level]) || FileAddr(file) == nullptr) continue;
    EXPECT_EQ(TotalAt(file, kFinCashSales), std::make_pair(2L, 2500L)) << "level " << level + 1;
  }
}

TEST_F(ReportPostTest, StaleTimelyCopiesNeverOverwriteTheOtherContextsPostings) {
  const int time1 = RepFileNum(RK_TIME, 0);
  ASSERT_NE(FileAddr(time1), nullptr);
  ASSERT_NE(RamFileTab(ctx_)[time1].addr, nullptr);
  const uint8_t posted[4] = {0x00, 0x00, 0x01, 0x2C};  // count +1 by the handheld context
  for (int loaded = 0; loaded <= 1; ++loaded) {
    SCOPED_TRACE(loaded);
    std::memcpy(FileAddr(time1), posted, sizeof posted);
    if (loaded) {
      // Loaded and posted for this sale: the copy is current and goes back.
      RestoreRptBlks(ctx_, 0);
      RamFileTab(ctx_)[time1].addr[2] = 0x02;
      ctx_->ubTimelyLoaded = 1;
    }
    ASSERT_EQ(Post(), 0);
    EXPECT_EQ(FileAddr(time1)[2], loaded ? 0x02 : 0x01);
    EXPECT_EQ(ctx_->ubTimelyLoaded, 0);
  }
}

TEST_F(ReportPostTest, PromotionLinesAndGroupsByEmployee) {
  alloc_para a = a_;
  a.ubFlags1 |= kAllocGrpByEmp;
  ASSERT_GE(Apply(a), 0);
  uint8_t slots[30] = {};
  slots[0] = slots[3] = 0x05;  // a group in two slots is added twice
  slots[7] = 0x12;
  ASSERT_EQ(PutFileRec(F_GRP_BY_E, 1, 1, slots), 0);
  ctx_->swEmpNo = 2;
  AdCntl1(ctx_, 1, 100, 4, kCntlGrp, 0);

  itemz_tbl* promo = ctx_->pxVxItemz;
  ASSERT_NE(promo, nullptr);
  itemz_rec line = Line(ITM_PROMO);
  line.slQty = 2;
  const int32_t discount = -150;
  std::memcpy(line.aubCode, &discount, 4);
  std::memcpy(promo->items, &line, sizeof line);
  promo->count = 1;
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 1, 0), 0);
  promo->count = 0;

  EXPECT_EQ(TotalAt(kFin1, 169), std::make_pair(2L, -150L));               // "M&M TTL"
  EXPECT_EQ(TotalAt(kEmp1, 1, 108 * c_), std::make_pair(2L, -150L));
  const int gr_emp1 = RepFileNum(RK_GRPEMP, 0);
  ASSERT_NE(FileAddr(gr_emp1), nullptr);
  for (int j : {0, 3}) EXPECT_EQ(TotalAt(gr_emp1, 1, j * c_), std::make_pair(1L, 100L)) << j;
  EXPECT_EQ(TotalAt(gr_emp1, 1, 7 * c_), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(gr_emp1, 0, 0), std::make_pair(0L, 0L));
}

TEST_F(ReportPostTest, TimelyTotalsGoThroughTheContextsCopies) {
  const int time1 = RepFileNum(RK_TIME, 0);
  ASSERT_NE(FileAddr(time1), nullptr);
  uint8_t flags[kMaxTimePeriods] = {};
  flags[3] = flags[4] = 1;
  CopyTimely(ctx_, 0);
  AdTimely(ctx_, 1, 1000, 0, flags, kTimelyTime, 0);
  AdTimely(ctx_, 1, 300, 0, flags, kTimelyTime, 1);
  EXPECT_EQ(TotalAt(time1, 3), std::make_pair(0L, 0L));  // not before the posting
  ASSERT_EQ(Post(), 0);
  for (int p : {3, 4}) EXPECT_EQ(TotalAt(time1, p), std::make_pair(0L, 700L)) << p;
  EXPECT_EQ(TotalAt(time1, 5), std::make_pair(0L, 0L));
  EXPECT_EQ(UpTimely(ctx_, 1, 1, 0, 7), -69);
  EXPECT_EQ(UpTimely(ctx_, 1, 1, 9999, kTimelyTime), -51);
  ctx_->ubTrainMode = 1;
  CopyTimely(ctx_, 0);
  AdTimely(ctx_, 1, 1000, 0, flags, kTimelyTime, 0);
  CopyTimely(ctx_, 1);
  EXPECT_EQ(TotalAt(time1, 3), std::make_pair(0L, 700L));
}

TEST_F(ReportPostTest, StationAndCustomTotalsFollowTheFinancialCounters) {
  const int sta1 = RepFileNum(RK_STATION, 0), cus1 = RepFileNum(RK_CUSTOM, 0);
  ASSERT_NE(FileAddr(sta1), nullptr);
  ASSERT_NE(FileAddr(cus1), nullptr);
  uint8_t line[24] = {};
  line[17] = 1;
  line[19] = 0x88;  // financial total 88: "CASH SALES"
  ASSERT_EQ(PutFileRec(F_CUSTOM_RPT, 0, 1, line), 0);
  line[17] = 2;  // a time line is not a financial total
  ASSERT_EQ(PutFileRec(F_CUSTOM_RPT, 1, 1, line), 0);
  // A posting and its negated twin (as a void of it) cancel out everywhere.
  for (uint8_t negate : {0, 1}) {
    AdCntl1(ctx_, 1, 500, kFinCashSales, kCntlFin, negate);
    AdCntl1(ctx_, 1, 400, 73, kCntlFin, negate);
    AdCntl1(ctx_, 0, 500, 137, kCntlFin, negate);
    ASSERT_EQ(ReportUpdate(ctx_, 0, 0, negate, 1, 1), 0);
    ClearReportCntls(ctx_);
    const long sign = negate ? 0 : 1;
    EXPECT_EQ(TotalAt(sta1, 0), std::make_pair(sign, 400 * sign));
    EXPECT_EQ(TotalAt(sta1, 4), std::make_pair(0L, 500 * sign));
    EXPECT_EQ(TotalAt(cus1, 0), std::make_pair(sign, 500 * sign));
    EXPECT_EQ(TotalAt(cus1, 0), TotalAt(kFin1, kFinCashSales));
    EXPECT_EQ(TotalAt(cus1, 1), std::make_pair(0L, 0L));
  }
}

TEST_F(ReportPostTest, TimePeriodsContainingATime) {
  const uint8_t periods[][8] = {
      {0x09, 0x00, 0x11, 0x00, 0x02},  // 09:00-11:00
      {0x23, 0x00, 0x01, 0x00, 0x02},  // over midnight
      {0x09, 0x00, 0x11, 0x00, 0x00},  // not in use
      {0x99, 0x99, 0x11, 0x00, 0x02},  // no start
      {0x10, 0x00, 0x10, 0x00, 0x02},  // one minute
  };
  for (int p = 0; p < int(std::size(periods)); ++p) ASSERT_EQ(PutFileRec(F_TIME_PER, uint16_t(p), 1, periods[p]), 0);
  struct Case {
    int t;
    const char* flagged;
  } cases[] = {{1000, "10001"}, {1100, "10000"}, {2330, "01000"}, {30, "01000"}, {100, "01000"}, {1200, "00000"}};
  for (const Case& k : cases) {
    uint8_t f[kMaxTimePeriods] = {};
    MkTimePeriodInx(k.t, f);
    std::string got;
    for (int p = 0; p < 5; ++p) got += f[p] ? '1' : '0';
    EXPECT_EQ(got, k.flagged) << k.t;
  }
}

TEST_F(ReportPostTest, TrainingPostsOnlyTrainingTotalAndTheTrainingEmployee) {
  ctx_->ubTrainMode = 1;
  auto sale = [&] {
    AdCntl2(ctx_, 1, 700, kFinCashSales, kCntlFin, kEmpCashSales, kCntlEmp, 0);
    AdCntl1(ctx_, 1, 700, kFinTraining, kCntlFin, 0);
    AdCntl1(ctx_, 1, 700, 0, kCntlGrp, 0);
  };
  // No training employee: the employee totals are skipped without a message.
  sale();
  ASSERT_EQ(Post(), 0);
  EXPECT_TRUE(Lines().empty());
  ASSERT_EQ(SetOptBcd(train::kEmployeeFile, 3), 0);
  sale();
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(TotalAt(kFin1, kFinTraining), std::make_pair(2L, 1400L));
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(kGrp1, 0), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(kEmp1, 2, kEmpCashSales * c_), std::make_pair(1L, 700L));
  EXPECT_EQ(TotalAt(kEmp1, 0, kEmpCashSales * c_), std::make_pair(0L, 0L));
}

TEST_F(ReportPostTest, ItemLinesPostTheirPluTotals) {
  const uint16_t p = AddPlu(11, 250), q = AddPlu(12, 400);
  Sold(p, 200, 500);
  Sold(q, 100, 400);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(200L, 500L));
  EXPECT_EQ(PluSale(q), std::make_pair(100L, 400L));
  // The two lines are stored with a check and recalled: they were posted at
  // the store. A line rung since is posted, also where it stands in among
  // the stored ones.
  Rec(0)->ubFlag3 |= kItm3InCheck;
  Rec(1)->ubFlag3 |= kItm3InCheck;
  Sold(p, 100, 250);
  Rec(Sold(q, 100, 400))->ubFlag3 |= kItm3InCheck;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(300L, 750L));
  EXPECT_EQ(PluSale(q), std::make_pair(100L, 400L));
}

TEST_F(ReportPostTest, ItemLinesPostTheirFinancialAndGroupCounters) {
  constexpr int kHashGroup = 6;
  SetGroup(kHashGroup, 0, stgrp::kHash, 0);
  uint8_t g[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, kPlain - 1, 1, g), 1);
  g[23] = 0x12;  // a further group of the status group
  ASSERT_EQ(PutFileRec(F_PLU_ST, kPlain - 1, 1, g), 0);
  const uint16_t p = AddPlu(11, 250), q = AddPlu(12, 100), h = AddPlu(13, 900);
  price_plu_main rec{};
  ASSERT_EQ(GetFileRec(F_PLU, p, 1, &rec), 1);
  rec.ubGroup = 0x07;
  ASSERT_EQ(PutFileRec(F_PLU, p, 1, &rec), 0);
  Sold(p, 200, 500);
  Rec(Sold(q, 100, -100))->ubFlag4 |= kItm4NegPlu;
  const int hl = Sold(h, 100, 900);
  Rec(hl)->uwStatus = kHashGroup;
  ASSERT_EQ(Post(), 0);
  struct Case {
    int file, record;
    long count, amount;
  } cases[] = {
      {kFin1, 40, 300, 400},   // "ADJST TTL": the hash line is left out
      {kFin1, 0, 200, 500},    // "+PLU LVL1 TTL"
      {kFin1, 1, 100, -100},   // "-PLU LVL1 TTL"
      {kFin1, 86, 0, 500},     // "GROSS SALES": neither the negative PLU nor the hash line
      {kFin1, 99, 1, 0},       // "HASH TOTAL"
      {kGrp1, 6, 200, 500},    // the PLU's group 7
      {kGrp1, 11, 300, 400},   // group 12 of the status group
  };
  for (const Case& k : cases)
    EXPECT_EQ(TotalAt(k.file, k.record), std::make_pair(k.count, k.amount)) << k.file << "/" << k.record;
}

TEST_F(ReportPostTest, SoldUnitsLeaveTheStockOfThePluOrItsStockLink) {
  constexpr int kStocked = 6;
  SetGroup(kStocked, 0, 0, stgrp::kStockCounted);
  ASSERT_NE(FileAddr(F_PLU_STK), nullptr);
  const uint16_t own = AddPlu(11, 100), base = AddPlu(12, 100), linked = AddPlu(13, 100), lost = AddPlu(14, 100);
  auto stock = [&](int record) { return Value(FileAddr(F_PLU_STK) + size_t(record) * n_, n_); };
  auto link = [&](uint16_t record, uint64_t code, uint8_t mod_qty) {
    price_plu_main p{};
    ASSERT_EQ(GetFileRec(F_PLU, record, 1, &p), 1);
    PutBcd(code, p.aubStockLink, 9);
    p.aubModQty[1] = mod_qty;
    ASSERT_EQ(PutFileRec(F_PLU, record, 1, &p), 0);
  };
  price_plu_main b{};
  ASSERT_EQ(GetFileRec(F_PLU, base, 1, &b), 1);
  b.aubStatus[1] = kStocked;
  ASSERT_EQ(PutFileRec(F_PLU, base, 1, &b), 0);
  link(linked, 12, 0x50);  // half a unit of the base PLU per unit
  link(lost, 987654321, 0);  // a link PLU that does not exist
  Sold(own, 300, 300);
  Rec(T()->count - 1)->uwStatus = kStocked;
  Sold(linked, 300, 300);
  Sold(lost, 100, 100);
  AdCntl1(ctx_, 1, 700, kFinCashSales, kCntlFin, 0);
  EXPECT_EQ(Post(), -112);
  const auto shown = Lines();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("-112"), std::string::npos) << shown[0];
  EXPECT_EQ(stock(own), -300);
  EXPECT_EQ(stock(base), -150);
  EXPECT_EQ(stock(linked), 0);
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales), std::make_pair(1L, 700L));
  // In training the stock moves only with its option.
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(SetOptBcd(train::kEmployeeFile, 1), 0);
  T()->count = 1;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(stock(own), -300);
  Option(train::kStockIsDeducted, 1);
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(stock(own), -600);
  EXPECT_EQ(PluSale(own), std::make_pair(300L, 300L));
}

TEST_F(ReportPostTest, AStoredLineVoidedLaterIsReversedOnce) {
  const uint16_t p = AddPlu(11, 250);
  const int old = Sold(p, 100, 250);
  const int fresh = Sold(p, 100, 250);
  ASSERT_EQ(Post(), 0);
  ASSERT_EQ(PluSale(p), std::make_pair(200L, 500L));
  // Line 0 came with the check, voided since (the void took its mark of the
  // check); line 1 was rung after the recall: its void posts nothing.
  Rec(old)->ubFlag2 |= kItm2PvVoid;
  Aux(old)->ubMarks |= kAux80StoredVoid;
  Rec(fresh)->ubFlag2 |= kItm2PvVoid;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(100L, 250L));
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(100L, 250L));
  EXPECT_EQ(TotalAt(kFin1, 40), std::make_pair(100L, 250L));  // "ADJST TTL" taken back too
}

// A line of a recalled check's earlier part voided since: its PLU totals are
// taken back once, at its amount less the discount netted into it and the
// net discount of its mix-and-match share.
TEST_F(ReportPostTest, AnEarlierPartsVoidedLineIsReversedWithItsNetDiscount) {
  const uint16_t p = AddPlu(11, 1000);
  ASSERT_NE(ctx_->pubVxSaveOld, nullptr);
  const auto earlier = [&](int i, bool voided) {
    itemz_rec r = Plu(p, 1000);
    r.slQty = 100;
    r.ubFlag3 |= kItm3InCheck;
    r.ubFlag29 |= kItm29Netted;
    if (voided) r.ubFlag2 |= kItm2PvVoid;
    itemz_aux a{};
    a.slQty = 100;
    a.slAmount = 1000;
    a.slBackupAmt = 900;  // a 10 % discount netted into it
    a.slMnmAmt = -200;
    a.slMnmNet = -20;
    std::memcpy(ctx_->pubVxSaveOld + size_t(i) * kItemzRecSize, &r, sizeof r);
    std::memcpy(ctx_->pubVxAuxOld + size_t(i) * kItemzAuxSize, &a, sizeof a);
  };
  earlier(0, true);
  earlier(1, false);  // still sold: nothing
  ctx_->uwVxOldCnt = 2;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(-100L, -880L));
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(-100L, -880L));
}

// A weighed line keeps its unit in the line; a stored check's line voided
// since is taken back once whatever the unit, on the open table and in a
// recalled check's earlier part alike.
TEST_F(ReportPostTest, AVoidedStoredLineIsTakenBackOnceWhateverItsWeightUnit) {
  ASSERT_NE(ctx_->pubVxSaveOld, nullptr);
  struct Case {
    const char* name;
    int status;
    uint8_t unit;
  } cases[] = {{"plain", kPlain, 0}, {"kilograms", kScale, 0}, {"pounds", kScale, kItm3Pound}};
  uint64_t code = 11;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const uint16_t p = AddPlu(code++, 400);
    // Open table: the line came with the recalled check.
    T()->count = 0;
    Rec(Sold(p, 150, 600))->uwStatus = uint16_t(k.status);
    Rec(0)->ubFlag3 |= k.unit;
    ASSERT_EQ(Post(), 0);
    ASSERT_EQ(PluSale(p), std::make_pair(150L, 600L));
    Rec(0)->ubFlag3 |= kItm3InCheck;
    Rec(0)->ubFlag2 |= kItm2PvVoid;
    for (int n = 0; n < 2; ++n) {
      ASSERT_EQ(Post(), 0);
      EXPECT_EQ(PluSale(p), std::make_pair(0L, 0L));
    }
    EXPECT_TRUE(Rec(0)->ubFlag3 & kItm3InCheck);
    EXPECT_EQ(Rec(0)->ubFlag3 & kItm3Pound, k.unit);  // the unit is kept
    // Earlier part of a recalled check: taken back from what it sold.
    T()->count = 0;
    Rec(Sold(p, 150, 600))->uwStatus = uint16_t(k.status);
    ASSERT_EQ(Post(), 0);
    T()->count = 0;
    itemz_rec r = Plu(p, 400, k.status);
    r.slQty = 150;
    r.ubFlag3 |= kItm3InCheck | k.unit;
    r.ubFlag2 |= kItm2PvVoid;
    itemz_aux a{};
    a.slQty = 150;
    a.slAmount = 600;
    std::memcpy(ctx_->pubVxSaveOld, &r, sizeof r);
    std::memcpy(ctx_->pubVxAuxOld, &a, sizeof a);
    ctx_->uwVxOldCnt = 1;
    for (int n = 0; n < 2; ++n) {
      ASSERT_EQ(Post(), 0);
      EXPECT_EQ(PluSale(p), std::make_pair(0L, 0L));
    }
    ctx_->uwVxOldCnt = 0;
  }
}

// Checks stored by earlier versions carry the mark of a posted reversal as
// 0x80 of byte 3: on a line that is not weighed it still keeps the line from
// being taken back again.
TEST_F(ReportPostTest, AnEarlierVersionsReversalMarkOnALineThatIsNotWeighedStillCounts) {
  ASSERT_NE(ctx_->pubVxSaveOld, nullptr);
  const uint16_t p = AddPlu(11, 400);
  Sold(p, 100, 400);
  ASSERT_EQ(Post(), 0);
  Rec(0)->ubFlag3 |= kItm3InCheck | 0x80;
  Rec(0)->ubFlag2 |= kItm2PvVoid;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(100L, 400L));
  T()->count = 0;
  std::memcpy(ctx_->pubVxSaveOld, Rec(0), kItemzRecSize);
  itemz_aux a{};
  a.slQty = 100;
  a.slAmount = 400;
  std::memcpy(ctx_->pubVxAuxOld, &a, sizeof a);
  ctx_->uwVxOldCnt = 1;
  ASSERT_EQ(Post(), 0);
  EXPECT_EQ(PluSale(p), std::make_pair(100L, 400L));
}

TEST_F(ReportPostTest, WasteAndPressCodeLines) {
  const uint16_t p = AddPlu(11, 250);
  const int w = Sold(p, 300, 750);
  Rec(w)->ubFlag30 |= kItm30Waste;
  const int pc = Sold(p, 100, 250);
  Rec(pc)->ubFlag30 |= kItm30Press;
  ASSERT_EQ(Post(), 0);
  // The waste count is the second count field; no sale.
  EXPECT_EQ(Value(At(kPlu1, p) + n_, n_), 300);
  EXPECT_EQ(PluSale(p), std::make_pair(0L, 0L));
  EXPECT_EQ(TotalAt(kGrp1, 98), std::make_pair(100L, 250L));
}

TEST_F(ReportPostTest, AFailedLineIsReportedAndTheRestIsStillPosted) {
  const uint16_t p = AddPlu(11, 250);
  const int bad = Sold(p, 100, 250);
  Rec(bad)->ubFlag29 = 5;  // a price entry the allocation does not keep
  Sold(p, 100, 300);
  AdCntl1(ctx_, 1, 550, kFinCashSales, kCntlFin, 0);
  EXPECT_EQ(Post(), -51);
  EXPECT_EQ(PluSale(p), std::make_pair(100L, 300L));
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales), std::make_pair(1L, 550L));
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("-51"), std::string::npos) << lines.front();
}

// A totals field the posting has to add into holds no packed number. The
// cashier sees BAD VALUE and nothing of the transaction reaches the totals,
// wherever the damaged field sits; once it is mended the same sale posts whole.
TEST_F(ReportPostTest, ADamagedTotalTakesTheWholePostingBack) {
  const int time1 = RepFileNum(RK_TIME, 0);
  ASSERT_NE(FileAddr(time1), nullptr);
  const uint8_t all_day[8] = {0x00, 0x00, 0x23, 0x59, 0x02};
  ASSERT_EQ(PutFileRec(F_TIME_PER, 0, 1, all_day), 0);
  const uint16_t p = AddPlu(11, 250);
  price_plu_main rec{};
  ASSERT_EQ(GetFileRec(F_PLU, p, 1, &rec), 1);
  rec.ubGroup = 0x07;
  ASSERT_EQ(PutFileRec(F_PLU, p, 1, &rec), 0);
  // Every totals file and the further PLU counters, as bytes.
  auto totals = [] {
    std::vector<uint8_t> all;
    for (int file = 97; file < kFileCount; ++file) {
      const uint8_t* at = FileAddr(file);
      if (at == nullptr || (file > 97 && file < 109)) continue;
      all.insert(all.end(), at, at + size_t(paxFileTab[file].max) * paxFileTab[file].size);
    }
    const uint8_t* extra = FileAddr(kPlu1) + size_t(paxFileTab[kPlu1].max) * paxFileTab[kPlu1].size;
    all.insert(all.end(), extra, extra + size_t(paxFileTab[kPlu1].max) * CounterSize(*MemAllocRec()));
    return all;
  };
  // What the console then says: the file as the reports name it, the place
  // and the Z that clears it.
  std::string console;
  SetConsoleSink([&](std::string_view text) { console += text; });
  auto byte = [](int file, int record, int offset) {
    return "FILE " + std::to_string(file) + " RECORD " + std::to_string(record) + " BYTE " + std::to_string(offset);
  };
  struct Case {
    const char* what;
    int file, record, offset;
    uint8_t bad;
    std::string said;
  } cases[] = {
      {"financial count, before CASH-IN-DRAWER", kFin1, kFinCashSales, 0, 0xFF,
       "FINANCIAL TOTALS LEVEL 1; FILE 110 RECORD 87 COUNTER 1 COUNT; CLEAR: Z1 OF REPORT 01 FINANCIAL"},
      {"financial amount, a bad sign", kFin1, 102, 2 * n_ - 1, 0x0A,
       "FINANCIAL TOTALS LEVEL 1; FILE 110 RECORD 102 COUNTER 1 AMOUNT; CLEAR: Z1 OF REPORT 01 FINANCIAL"},
      {"the employee's amount", kEmp1, 0, kEmpCashSales * c_ + c_ - 1, 0xF0,
       "EMPLOYEE TOTALS LEVEL 1; FILE 112 RECORD 0 COUNTER 47 AMOUNT; CLEAR: Z1 OF REPORT 13 EMPLOYEES"},
      {"the PLU's sale counter", kPlu1, p, 2 * n_, 0xAA,
       "PLU TOTALS LEVEL 1; " + byte(kPlu1, p, 2 * n_) + "; CLEAR: Z1 OF REPORT 03 ALL PLUS"},
      {"the PLU's group", kGrp1, 6, n_, 0xBB,
       "GROUP TOTALS LEVEL 1; FILE 109 RECORD 6 COUNTER 1 AMOUNT; CLEAR: Z1 OF REPORT 17 GROUPS"},
      {"a time period", time1, 0, n_, 0xCC,
       "SALES BY TIME TOTALS LEVEL 1; " + byte(time1, 0, n_) + "; CLEAR: Z1 OF REPORT 02 SALES BY TIME"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    uint8_t* at = FileAddr(k.file) + size_t(k.record) * paxFileTab[k.file].size + k.offset;
    const uint8_t good = *at;
    *at = k.bad;
    auto sale = [&] {
      T()->count = 0;
      Sold(p, 100, 250);
      AdCntl2(ctx_, 1, 250, kFinCashSales, kCntlFin, kEmpCashSales, kCntlEmp, 0);
      AdCntl2(ctx_, 1, 250, 102, kCntlFin, 61, kCntlEmp, 0);
      ctx_->axTimelyPend[0] = {1, 250};
    };
    const std::vector<uint8_t> before = totals();
    const long cash = TotalAt(kEmp1, 0, 61 * c_).first;  // the employee's CASH-IN-DRAWER
    sale();
    Lines();
    EXPECT_EQ(Post(), -4);
    EXPECT_TRUE(totals() == before) << "a part of the posting was kept";
    const auto shown = Tagged(Lines(), "errbox");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "errbox -4 BAD VALUE");
    EXPECT_NE(console.find("DAMAGED VALUE, SALE NOT POSTED; " + k.said + "; OR MEMORY CLEAR 2 (ALL TOTALS)"),
              std::string::npos)
        << console;
    // Said once: the same sale refused again says nothing more.
    console.clear();
    sale();
    EXPECT_EQ(Post(), -4);
    EXPECT_EQ(console.find("DAMAGED"), std::string::npos) << console;
    *at = good;
    sale();
    EXPECT_EQ(Post(), 0);
    EXPECT_EQ(TotalAt(kEmp1, 0, 61 * c_).first, cash + 1);
  }
  SetConsoleSink(nullptr);
}

TEST_F(ReportPostTest, TheLockIsNeverTakenByForce) {
  const ULONG id = EngineSemId(SEM_RPUP);
  ASSERT_EQ(LockReportUpdate(ctx_), 0);
  int first = 1, second = 1;
  std::thread other([&] {
    first = LockReportUpdate(GetORDpxgp(), 5);
    second = LockReportUpdate(GetORDpxgp(), 5);
  });
  other.join();
  EXPECT_EQ(first, -7);
  EXPECT_EQ(second, -7);
  // The tender hands its lock to the posting, which releases it.
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 0, 1), 0);
  ASSERT_EQ(LockReportUpdate(ctx_), 0);
  Mysm_v(id);
}

// A child posts one fixed transaction again and again and is killed at a
// random instant; after the restart every total must hold the same number of
// whole postings, at least as many as the child saw complete.
class ReportPostKill : public ReportPostTest {
 protected:
  [[noreturn]] void PostForever(int done_fd) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    LoadProgrammedData(0);
    T()->count = 0;
    Sold(plu_, 100, 250);
    for (;;) {
      ClearReportCntls(ctx_);
      AdCntl2(ctx_, 1, 100, kFinCashSales, kCntlFin, kEmpCashSales, kCntlEmp, 0);
      for (int g = 0; g < kGrpCntls; ++g) AdCntl1(ctx_, 1, 100, uint16_t(g), kCntlGrp, 0);
      AdCntl1(ctx_, 1, 100, kFinTraining - 1, kCntlFin, 0);
      if (ReportUpdate(ctx_, 0, T()->count, 0, 1, 1) != 0) _exit(3);
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(4);
    }
  }
  // Whole postings in the SRAM, or -1 when the totals disagree.
  long Postings() {
    const long k = TotalAt(kFin1, kFinCashSales).first;
    auto whole = [&](std::pair<long, long> v) { return v == std::make_pair(k, 100 * k); };
    bool ok = whole(TotalAt(kFin1, kFinCashSales)) && whole(TotalAt(kFin1, kFinTraining - 1)) &&
              whole(TotalAt(kEmp1, 0, kEmpCashSales * c_)) && PluSale(plu_) == std::make_pair(100 * k, 250 * k);
    for (int g = 0; g < kGrpCntls; ++g) ok = ok && whole(TotalAt(kGrp1, g));
    return ok ? k : -1;
  }
  uint16_t plu_ = 0;
};

TEST_F(ReportPostKill, EveryTotalHoldsTheWholePostingsThatCompleted) {
  plu_ = AddPlu(11, 250);
  std::mt19937 rng{std::random_device{}()};
  long last = 0;
  int open_brackets = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result run = KillChildAtRandom([&](int fd) { PostForever(fd); }, rng, 3000);
    ASSERT_TRUE(run.stepped) << "the child never finished a step";
    ASSERT_TRUE(run.killed) << "the child stopped by itself: " << run.exit_code;
    const long seen = run.steps;
    if (FileSize(root_.file("sram.undo")) > 0) ++open_brackets;
    ASSERT_FALSE(Restart());
    const long k = Postings();
    ASSERT_GE(k, 0) << "a posting was half-written";
    ASSERT_GE(k, last + seen) << "a completed posting was lost";
    ASSERT_LE(k, last + seen + 1);
    last = k;
  }
  EXPECT_GT(last, 0);
  // The write-back is bracketed, and kills do land inside it.
  EXPECT_GT(open_brackets, 0);
  RecordProperty("killed_inside_a_bracket", open_brackets);
  RecordProperty("postings", std::to_string(last));
}

}  // namespace
