// Stock reports as the manager reads them on the screen: which PLUs are
// stock PLUs, count texts, group and grand totals, the PLU range and the
// minimum stock list.
#include "reports/report_body_fixture.h"

namespace {

constexpr int kPluStock = 54, kStockByRange = 55, kStockByGroup = 56, kStockByIndGroup = 57, kMinStock = 59;

// Status group 3 counts stock, 4 does not; the default PLUs (status group 1)
// are no stock PLUs here. COFFEE, TEA and MILK of group 5 and JUICE of
// group 6 are stock PLUs; the others are left out of every stock report.
class StockReportTest : public ItemsBodyTest {
 protected:
  void SetUp() override {
    ItemsBodyTest::SetUp();
    StatusGroup(1, false);
    StatusGroup(3, true);
    StatusGroup(4, false);
    coffee_ = Plu(900001, "COFFEE", 5, 3);
    tea_ = Plu(900002, "TEA", 5, 3);
    milk_ = Plu(900003, "MILK", 5, 3);
    juice_ = Plu(900004, "JUICE", 6, 3);
    const int water = Plu(900005, "WATER", 5, 4);       // status group without STOCK PLU
    const int old = Plu(900006, "OLD", 5, 3, true);     // INACTIVE
    const int loose = Plu(900007, "LOOSE", 5, 0);       // no status group
    Count(F_PLU_STK, coffee_, 1250);
    Count(F_PLU_STK, tea_, 1200);
    Count(F_PLU_STK, milk_, -300);
    for (int r : {water, old, loose}) Count(F_PLU_STK, r, 500);
  }
  int coffee_ = 0, tea_ = 0, milk_ = 0, juice_ = 0;
};

TEST_F(StockReportTest, PluStockListsStockPlusWithTheirCountTexts) {
  const std::vector<std::string> lines = Run(kPluStock);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "PLU STOCK REPORT");
  EXPECT_EQ(lines[3], "PLU#               DESCRIPTOR      COUNT");
  const std::vector<std::string> want = {
      "000000000000900001 COFFEE", "                                   12.50",
      "000000000000900002 TEA",    "                                      12",
      "000000000000900003 MILK",   "                                      -3",
      "000000000000900004 JUICE",  "                                       0",
  };
  EXPECT_EQ(Body(lines), want) << Dump(lines);
}

TEST_F(StockReportTest, PluStockPagesTheScreenAndGoesOnWhereItStopped) {
  StatusGroup(1, true);  // the default PLUs count stock too: more than one page
  const std::vector<std::string> first = Run(kPluStock);
  EXPECT_EQ(first.size(), 25u);
  const int32_t next = xOptXz.slPageNext;
  EXPECT_GT(next, 0);
  xOptXz.uwLines = 0;
  ASSERT_EQ(XZReportRunCont(kPluStock), 0);
  const std::vector<std::string> second = Tagged(Lines(), "rpt");
  ASSERT_GT(second.size(), 5u);
  EXPECT_EQ(second[0], "rpt PLU STOCK REPORT") << "each page has the header";
  // The page goes on with the PLU that did not fit the first one.
  const std::string digits = std::to_string(next + 1);
  const std::string code = "rpt " + std::string(18 - digits.size(), '0') + digits;
  EXPECT_EQ(second[5].substr(0, code.size()), code);
}

TEST_F(StockReportTest, StockByRangeWritesTheCountOverALongDescriptor) {
  int from = 0, to = 0;
  uint8_t a[9], b[9];
  Bcd(900001, a, 9);
  Bcd(900004, b, 9);
  ASSERT_EQ(PluRangePositions(a, b, &from, &to), 0);
  price_plu_main p{};
  int position = 0;
  ASSERT_GE(SrhPLU(&p, a, &position), 0);
  std::memcpy(p.acDesc, "CAPPUCCINO DOUBLE XL", 20);
  ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
  Count(F_PLU_STK, coffee_, 123456);
  xOptXz.uwPluLocFrom = uint16_t(from);
  xOptXz.uwPluLocTo = uint16_t(to);
  const std::vector<std::string> want = {
      "000000000000900001 CAPPUCCINO DOU1234.56",
      "000000000000900002 TEA                12",
      "000000000000900003 MILK               -3",
      "000000000000900004 JUICE               0",
  };
  EXPECT_EQ(Body(Run(kStockByRange)), want);

  // A range that holds no PLU prints the header alone.
  xOptXz.uwPluLocFrom = 1;
  xOptXz.uwPluLocTo = 0;
  EXPECT_TRUE(Body(Run(kStockByRange)).empty());
}

TEST_F(StockReportTest, StockByGroupAddsGroupAndGrandTotals) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  const std::vector<std::string> lines = Run(kStockByGroup);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "GROUP/PLU#           DESCRIPTOR    COUNT");
  const std::vector<std::string> body = Body(lines);
  ASSERT_GE(body.size(), 6u) << Dump(lines);
  // Group 5 holds 12.50 + 12 - 3; group 6 (JUICE, 0) and every other group
  // are zero and skipped.
  EXPECT_EQ(body[0].substr(0, 3), "05 ");
  EXPECT_EQ(body[1], " 000000000000900001  COFFEE        12.50");
  EXPECT_EQ(body[2], " 000000000000900002  TEA              12");
  EXPECT_EQ(body[3], " 000000000000900003  MILK             -3");
  EXPECT_EQ(body[4].substr(body[4].size() - 5), "21.50");
  EXPECT_NE(body[4].find(" TOTAL"), std::string::npos);
  const std::vector<std::string> tail(body.begin() + 5, body.end());
  const std::vector<std::string> want = {"", "", std::string(40, '-'),
                                         "TOTAL                              21.50", ""};
  EXPECT_EQ(tail, want) << Dump(lines);
}

TEST_F(StockReportTest, StockByGroupWithoutZeroSkipListsEveryGroup) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 0), 0);
  Count(F_PLU_STK, coffee_, 300);  // 3 + 12 - 3 = 12
  Count(F_PLU_STK, tea_, -1200);   // 3 - 12 - 3 = -12 in group 5
  const std::vector<std::string> body = Body(Run(kStockByGroup));
  // 100 groups of a name line, a total line and a blank line, their four
  // stock PLUs, then a blank line, the rule, the grand total and a last
  // blank line.
  EXPECT_EQ(body.size(), 300u + 4 + 4);
  EXPECT_EQ(body[0], "00 GROUP0");
  EXPECT_EQ(body[1], " GROUP0 TOTAL                          0");
  const std::vector<std::string> tail(body.end() - 4, body.end());
  EXPECT_EQ(tail[2], "TOTAL                                -12");
}

TEST_F(StockReportTest, StockByIndividualGroupListsTheChosenGroup) {
  xOptXz.uwGroup = 6;
  const std::vector<std::string> body = Body(Run(kStockByIndGroup));
  ASSERT_EQ(body.size(), 5u) << Dump(body);
  EXPECT_EQ(body[0].substr(0, 3), "06 ");
  EXPECT_EQ(body[1], " 000000000000900004  JUICE             0");
  EXPECT_EQ(body[3], "");
  EXPECT_EQ(body[4], "");
  EXPECT_TRUE(xOptXz.ubJobFlagA & 0x20);
}

TEST_F(StockReportTest, MinimumStockListsPlusAtOrBelowTheirMinimum) {
  Count(F_PLU_MLVL, coffee_, 1250);  // equal: listed
  Count(F_PLU_MLVL, tea_, 1100);     // above: not listed
  Count(F_PLU_MLVL, milk_, 0);       // no minimum, zero skip off: -3 <= 0 listed
  Count(F_PLU_MLVL, juice_, 0);
  const int last = Plu(999999, "LAST", 5, 4);  // last PLU, not a stock PLU
  Count(F_PLU_MLVL, last, 100);
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipPlu, 0), 0);
  const std::vector<std::string> lines = Run(kMinStock);
  EXPECT_EQ(lines[3], "DESCRIPTOR/#PLU       MIN.STK        STK");
  const std::vector<std::string> want = {
      "COFFEE", "  000000000000900001    12.50      12.50",
      "MILK",   "  000000000000900003        0         -3",
      "JUICE",  "  000000000000900004        0          0",
      "",  // the last PLU has a status group but is not listed
  };
  EXPECT_EQ(Body(lines), want) << Dump(lines);

  // With the PLU REPORT zero skip a PLU without a minimum is not listed.
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipPlu, 1), 0);
  const std::vector<std::string> skipped = {"COFFEE", "  000000000000900001    12.50      12.50", ""};
  EXPECT_EQ(Body(Run(kMinStock)), skipped);
}

TEST_F(StockReportTest, ANetworkRunReadsTheCollectedStock) {
  Count(316, coffee_, 4200);
  axRepOpt[kPluStock - 1].x.ubMode = WithNetwork(0, 1);
  // XZReportRun sets the network mode from its own argument; the body reads
  // the half as the run left it, so the collected file is chosen here by
  // calling the body directly.
  xOptXz.ubJobMode = kJobModeDisplay;
  xOptXz.ubXZ = 0;
  ASSERT_EQ(XzRptPluStock(kPluStock), 0);
  const std::vector<std::string> lines = Tagged(Lines(), "rpt");
  bool found = false;
  for (const std::string& l : lines) found = found || l.find("42") != std::string::npos;
  EXPECT_TRUE(found) << Dump(lines);
}

}  // namespace
