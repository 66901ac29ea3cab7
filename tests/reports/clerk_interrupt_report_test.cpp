// The clerk interrupt report: every interrupted sale's balance by employee
// and their total, from this terminal or the one that keeps them.
#include "reports/report_bodies_fixture.h"

namespace {

// Checks report 67, which adds up the balances of interrupted sales by employee. The tests put
// checks into F_CLK_INT, or behind a fake check master, name the register that holds the file, run
// the report and compare the lines after the header. That register option must be set before the
// run, or the report is refused.
class ClerkInterruptReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    NameEmployees();
  }
  // Drops the five header lines; the caller must know there are at least five, since a refused run
  // leaves the list empty.
  static std::vector<std::string> Body(const std::vector<std::string>& lines) {
    return std::vector<std::string>(lines.begin() + 5, lines.end());
  }
};

// Amounts are in cents: ANNA's two checks give 500 + 100 = 6.00 on one line, placed where she
// first appears, and the total is 600 - 750 + 200 = 50, or 0.50.
TEST_F(ClerkInterruptReportTest, EveryCheckInUseCountsWithItsSignAndEmployeesKeepTheirFirstPlace) {
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  PutCheck(F_CLK_INT, 0, 1, 1, 500);
  // Slot 1 was freed when its sale was finished.
  PutCheck(F_CLK_INT, 2, 3, 2, -750);  // a negative balance
  PutCheck(F_CLK_INT, 3, 4, 1, 100);
  PutCheck(F_CLK_INT, 4, 5, 0, 200);   // no employee: in the total only
  std::vector<std::string> lines;
  ASSERT_EQ(Run(67, &lines), 0);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "OUTSTANDING INTERRUPT BALANCES REPORT");
  EXPECT_EQ(lines[3], "EMPLOYEE                       BALANCE");
  const std::vector<std::string> expected = {
      "ANNA                                6.00",
      "BEN                                -7.50",
      std::string(40, '-'),
      "TOTAL                               0.50",
  };
  EXPECT_EQ(Body(lines), expected) << Joined(lines);
}

TEST_F(ClerkInterruptReportTest, NoCheckAndNoClerkInterruptTerminal) {
  std::vector<std::string> lines;
  EXPECT_EQ(Run(67, &lines), -90);
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  ASSERT_EQ(Run(67, &lines), 0);
  EXPECT_EQ(Body(lines), (std::vector<std::string>{std::string(40, '-'), "TOTAL                               0.00"}));
}

TEST_F(ClerkInterruptReportTest, MoreThanNinetyNineEmployeesAreAllListed) {
  alloc_para a = *MemAllocRec();
  a.uwEmployees = 120;
  a.uwCheckLines = 1;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 1), 0);
  SetEmployee(100, "");
  for (int e = 1; e <= 120; ++e) PutCheck(F_CLK_INT, e - 1, uint32_t(e), e, 100);
  std::vector<std::string> lines;
  ASSERT_EQ(Run(67, &lines), 0);
  const std::vector<std::string> body = Body(lines);
  // 120 employee lines, then the rule and the total, so employee n stands at body[n - 1].
  ASSERT_EQ(body.size(), 122u) << Joined(lines);
  EXPECT_EQ(body[99], "EMPLOYEE#100                        1.00");  // unnamed: the number
  EXPECT_EQ(body[119], "120 EMPLOYEE                        1.00");
  EXPECT_EQ(body[121], "TOTAL                             120.00");
}

TEST_F(ClerkInterruptReportTest, AnotherTerminalsChecksAfterAFreedSlotCount) {
  ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, 2), 0);
  // The keeper answers for register 2 and must outlive the run. Its empty middle record must not
  // end the reading, or BEN's -1.00 would be lost.
  FakeCheckMaster keeper({MakeCheck(1, 1, 300), check_head{}, MakeCheck(3, 2, -100)});
  std::vector<std::string> lines;
  ASSERT_EQ(Run(67, &lines), 0);
  EXPECT_EQ(Body(lines), (std::vector<std::string>{"ANNA                                3.00",
                                                   "BEN                                -1.00", std::string(40, '-'),
                                                   "TOTAL                               2.00"}))
      << Joined(lines);
}

}  // namespace
