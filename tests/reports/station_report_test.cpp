// Station totals and daily sales: a local run reads this terminal's own
// files; the station report over the group collects terminal by terminal.
#include "reports/report_bodies_fixture.h"
#include "reports/report_collect.h"
#include "reports/report_consol.h"

namespace {

// Each report has two files: the one ending in 1 holds this terminal's own totals, the one ending
// in C the collected ones that a local run must not show.
constexpr int kSta1 = 138, kStaC = 319, kDaily1 = 158, kDailyC = 293;

class StationReportTest : public ReportBodyTest {
 protected:
  // The collector is taken out before the base class tears down, so one installed by a test does
  // not carry over into the next.
  void TearDown() override {
    SetReportCollector(nullptr);
    ReportBodyTest::TearDown();
  }
  // Fills records 0 (net), 1 (gross, always 100 cents above net), 3 and 4 (the drawers). Amounts
  // are in cents, so 1500 prints as $15.00.
  static void Station(int file, int32_t net, int32_t drawer1, int32_t drawer2) {
    SetCounter(file, 0, 0, 4, net);
    SetCounter(file, 1, 0, 5, net + 100);
    SetCounter(file, 3, 0, 2, drawer1);
    SetCounter(file, 4, 0, 1, drawer2);
  }
};

TEST_F(StationReportTest, ALocalRunShowsThisTerminalsOwnStationTotals) {
  Station(kSta1, 1500, 1000, -250);
  // Were the wrong file read, $999.00 would appear in the report.
  Station(kStaC, 99900, 99900, 99900);  // left by an earlier network report
  std::vector<std::string> lines;
  ASSERT_EQ(Run(49, &lines), 0);
  // DRAWER12 is not stored by the test; it is the sum of the drawers, 10.00 - 2.50 = 7.50. A
  // negative amount prints without the dollar sign.
  const std::vector<std::string> expected = {
      "STATION TOTALS REPORT",
      "X1 REPORT                           0001",
      "",
      "DESCRIPTOR            COUNT        TOTAL",
      std::string(40, '_'),
      "                              IRC REG#01",
      "NET SALES                 4       $15.00",
      "GROSS SALES                       $16.00",
      "DRAWER1 TOTAL                     $10.00",
      "DRAWER2 TOTAL                      -2.50",
      "DRAWER12 TOTAL                     $7.50",
      "",
  };
  EXPECT_EQ(lines, expected) << Joined(lines);
}

TEST_F(StationReportTest, OverTheGroupEachSelectedTerminalIsCollectedAndASkippedOneLeftOut) {
  InstallReportConsolidation();
  Station(kSta1, 1500, 1000, -250);
  // The options are changed in place through this pointer, so both runs below use the same mode
  // and selection.
  rep_half* h = RepHalf(49, 0);
  h->ubMode = WithNetwork(0, 1);
  SelectReg(h->aubRegs, 1);
  SelectReg(h->aubRegs, 3);  // not there
  std::vector<std::string> lines;
  EXPECT_EQ(Run(49, &lines, 0, 0, 1), -143) << "no polling range";

  // The range 1 to 4 takes in both selected terminals; 2 and 4 lie inside it but are not selected.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 4), 0);
  // Cleared so that the marks checked at the end can only come from this run.
  std::fill(std::begin(auwActiveReg), std::end(auwActiveReg), 0);
  // The answer must be queued before the run, which asks about the missing terminal while it
  // collects.
  bridge_.QueueAnswer("yes");  // skip terminal 3
  ASSERT_EQ(Run(49, &lines, 0, 0, 1), 0);
  const std::string all = Joined(lines);
  // Searching for both lines as one string proves that the net sales stand directly under their
  // own terminal's heading.
  EXPECT_NE(all.find("                              IRC REG#01\nNET SALES                 4       $15.00\n"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("IRC REG#03"), std::string::npos) << all;
  EXPECT_EQ(auwActiveReg[1], 1);
  EXPECT_EQ(auwActiveReg[3], 0);
}

TEST_F(StationReportTest, DailySalesListTheDaysWithTheirTotal) {
  // Record i holds day i + 1, so record 2 prints as day 3.
  SetCounter(kDaily1, 2, 0, 2, 1500);
  SetCounter(kDaily1, 30, 0, 1, 500);  // day 31, kept from an earlier month
  SetCounter(kDailyC, 4, 0, 9, 99900);
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  std::vector<std::string> lines;
  // The third argument, 1, gives the X2 heading; the runs above that leave it at 0 print X1.
  ASSERT_EQ(Run(24, &lines, 1), 0);
  const std::vector<std::string> expected = {
      "DAILY SALES REPORT",
      "X2 REPORT                           0001",
      "",
      "DAY                   COUNT        TOTAL",
      std::string(40, '_'),
      "3                         2       $15.00",
      "31                        1        $5.00",
      "",
      "TOTAL                     3       $20.00",
  };
  EXPECT_EQ(lines, expected) << Joined(lines);

  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 0), 0);
  ASSERT_EQ(Run(24, &lines, 1), 0);
  // Five heading lines, one line for each of the 31 days, then a blank line and the total make 38.
  // Day 1 is therefore at index 5.
  EXPECT_EQ(lines.size(), 5u + 31u + 2u) << Joined(lines);
  EXPECT_EQ(lines[5], "1                         0        $0.00");
}

}  // namespace
