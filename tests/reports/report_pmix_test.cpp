// Product mix and projection reports on the screen: units and pieces, the
// periods that show, the totals layout, the four day slots and the averages.
#include "reports/report_body_fixture.h"
#include "reports/report_pmix.h"
#include "store/errors.h"

namespace {

constexpr int kProdMix = 47, kProdProj = 48;

// BURGER (12 pieces a BOX) sold in periods 11 and 14 and in period 15,
// whose flag is cleared; item 2 has no descriptor and no pieces per unit.
// The default periods are the 24 hours, all in use.
class ProductMixTest : public ItemsBodyTest {
 protected:
  void SetUp() override {
    ItemsBodyTest::SetUp();
    Item(0, "BURGER", "BOX", 12);
    Item(1, "", "EA", 0);
    uint8_t period[8] = {};
    ASSERT_GE(GetFileRec(F_PMIX_TIM, 15, 1, period, sizeof period), 0);
    period[4] &= uint8_t(~0x02);
    ASSERT_EQ(PutFileRec(F_PMIX_TIM, 15, 1, period, sizeof period), 0);
  }
  static void Item(int k, const char* desc, const char* unit, int pieces) {
    uint8_t rec[20] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    std::memcpy(rec + 12, unit, std::strlen(unit));
    Bcd(uint64_t(pieces), rec + 16, 2);
    ASSERT_EQ(PutFileRec(F_PMIX_GRP, uint16_t(k), 1, rec, sizeof rec), 0);
  }
  // Count (hundredths) and amount of item k in period j of PMIX1.
  static void Sold(int k, int j, int64_t count, int64_t amount) {
    std::vector<uint8_t> rec(paxFileTab[131].size, 0);
    ASSERT_GE(GetFileRec(131, uint16_t(k), 1, rec.data(), rec.size()), 0);
    const int n = CountBytes(), c = n + AmountBytes();
    Signed(count, rec.data() + j * c, n);
    Signed(amount, rec.data() + j * c + n, c - n);
    ASSERT_EQ(PutFileRec(131, uint16_t(k), 1, rec.data(), rec.size()), 0);
  }
  // Projection count of item k in period j of day slot s.
  static void Projected(int s, int k, int j, int64_t count) {
    const int items = MemAllocRec()->uwPmixGroups;
    std::vector<uint8_t> rec(paxFileTab[F_PMIXPRJ1].size, 0);
    ASSERT_GE(GetFileRec(F_PMIXPRJ1, uint16_t(s * items + k), 1, rec.data(), rec.size()), 0);
    Signed(count, rec.data() + j * CountBytes(), CountBytes());
    ASSERT_EQ(PutFileRec(F_PMIXPRJ1, uint16_t(s * items + k), 1, rec.data(), rec.size()), 0);
  }
};

TEST_F(ProductMixTest, PeriodLayoutShowsThePeriodsInUseAndTheItemTotal) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  Sold(0, 11, 3000, 4500);  // 30 pieces: 2 boxes and 6 pieces
  Sold(0, 14, 550, 825);    // 5.5 pieces
  Sold(0, 15, 100, 150);    // a period not in use: in the total only
  Sold(1, 0, 200, 300);
  const std::vector<std::string> lines = Run(kProdMix);
  EXPECT_EQ(lines[3], "PRODUCT/TIME  UNIT#PC   COUNT      TOTAL");
  const std::vector<std::string> want = {
      "BURGER       (BOX)",
      std::string(40, '-'),
      "11:00-11:59  0002#006      30     $45.00",
      "14:00-14:59  0000#005    5.50      $8.25",
      "",
      "TOTAL        0003#000   36.50     $54.75",
      "",
      "",
      "GROUP#02     (EA)",
      std::string(40, '-'),
      "00:00-00:59  0000#000       2      $3.00",
      "",
      "TOTAL        0000#000       2      $3.00",
      "",
      "",
  };
  EXPECT_EQ(Body(lines), want) << Dump(lines);
}

TEST_F(ProductMixTest, WithoutZeroSkipEveryItemPrintsWithItsPeriods) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 0), 0);
  const std::vector<std::string> body = Body(Run(kProdMix));
  // 10 items of a name line, a rule, 23 periods in use, a blank line, the
  // total and two blank lines.
  EXPECT_EQ(body.size(), 10u * (2 + 23 + 4));
  EXPECT_EQ(body[2], "00:00-00:59  0000#000       0      $0.00");
}

TEST_F(ProductMixTest, TotalsLayoutPrintsOneTotalPerItem) {
  ASSERT_EQ(SetOpt(report::kOnlyTotalOnPmixGroup, 1), 0);
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  Sold(0, 11, 3000, 4500);
  Sold(0, 15, 100, 150);
  const std::vector<std::string> want = {
      "BURGER       BOX",
      "TOTAL        0002#007      31     $46.50",
      "",
  };
  EXPECT_EQ(Body(Run(kProdMix)), want);
}

TEST_F(ProductMixTest, ProductMixExistsAtLevelsOneAndTwoOnly) {
  int rc = 0;
  Run(kProdMix, 0, 2, &rc);
  EXPECT_EQ(rc, kErrWrongFile);
}

TEST_F(ProductMixTest, DaySlotsOfTodayAndOfAChosenWeekday) {
  // The clock stands on Thursday 8 May 2014 (weekday 4).
  pxData[sysvar::kPrjDaySlot] = 3;
  struct Case {
    uint16_t day;
    uint16_t slots[4];
    uint16_t weekday;
  } cases[] = {
      {0, {3, 24, 17, 10}, 4},  // today
      {7, {26, 19, 12, 5}, 6},  // Saturday: five days back, into the previous week
      {5, {3, 24, 17, 10}, 4},  // Thursday chosen: today
      {1, {27, 20, 13, 6}, 0},  // Sunday: four days back
  };
  for (const Case& c : cases) {
    uwProjDay = c.day;
    uint16_t s[4] = {}, weekday = 99;
    EXPECT_EQ(GetProjInx(&s[0], &s[1], &s[2], &s[3], &weekday), 0);
    EXPECT_EQ(std::vector<uint16_t>(s, s + 4), std::vector<uint16_t>(c.slots, c.slots + 4)) << "day " << c.day;
    EXPECT_EQ(weekday, c.weekday) << "day " << c.day;
  }
  uwProjDay = 0;
}

TEST_F(ProductMixTest, ProjectionsAverageTheFourWeeks) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  pxData[sysvar::kPrjDaySlot] = 3;
  uwProjDay = 0;
  // BURGER: 24.60 pieces = 2.05 boxes this week, 1 box a week ago, a
  // negative count stays as it is: (2.05 + 1 - 3) / 4 = 0.0125.
  Projected(3, 0, 11, 2460);
  Projected(24, 0, 11, 1200);
  Projected(10, 0, 11, -300);
  // Item 2 (no pieces per unit); period 15 is not in use but adds to TOTAL.
  Projected(3, 1, 0, 1205);
  Projected(24, 1, 0, 205);
  Projected(17, 1, 0, 205);
  Projected(10, 1, 0, -795);
  for (int s : {3, 24, 17, 10}) Projected(s, 1, 15, 100);
  const std::vector<std::string> lines = Run(kProdProj);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "PRODUCT PROJECTIONS REPORT");
  const std::vector<std::string> want = {
      "BURGER           (BOX)              THU",
      std::string(40, '_'),
      "TIME WEEK1  WEEK2   WEEK3   WEEK4    AVG",
      "11:00-11:59",
      "     2.05    1.00    0.00   -3.00  0.012",
      "",
      "  TOTAL",
      "     2.05    1.00    0.00   -3.00  0.012",
      "",
      "",
      "GROUP#02         (EA)               THU",
      std::string(40, '_'),
      "TIME WEEK1  WEEK2   WEEK3   WEEK4    AVG",
      "00:00-00:59",
      "    12.05    2.05    2.05   -7.95  2.050",
      "",
      "  TOTAL",
      "    13.05    3.05    3.05   -6.95  3.050",
      "",
      "",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), want) << Dump(lines);
}

TEST_F(ProductMixTest, ProjectionsNeedTheirMemory) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocProjection);
  ASSERT_GE(SetMemAllocOnProc(&a), 0);
  int rc = 0;
  Run(kProdProj, 0, 0, &rc);
  EXPECT_EQ(rc, -86);
}

}  // namespace
