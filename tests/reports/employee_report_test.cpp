// Employee reports as the manager reads them on the screen: the totals of
// every employee, one employee, the one signed on, the groups by employee
// and the clocked-in list.
#include "engine/checkfile/check_store.h"
#include "reports/report_bodies_fixture.h"

namespace {

constexpr int kCash1 = 112, kCashC = 290, kGrEmp1 = 139, kGrEmpC = 321;
const std::string kRule(40, '_');

class EmployeeReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    NameEmployees();
  }
  // Employee 1: net sales, no sale count, a converted cash line, guests.
  void AnnaSells() {
    SetCounter(kCash1, 0, 0, 3, 1250);
    SetCounter(kCash1, 0, 60, 2, 2);
    SetCounter(kCash1, 0, 80, 1, 500);
    SetCounter(kCash1, 0, 102, 4, 0);
    SetCounter(kCash1, 0, 122, 1, -75);
  }
};

TEST_F(EmployeeReportTest, EachTotalLineFollowsItsKindAndTheZeroSkipDropsAnEmployeeWithoutSales) {
  AnnaSells();
  uint8_t edit = 0x04;  // total 1: red but not printed
  ASSERT_EQ(PutFileRec(F_EDIT_EMP_RPT, 1, 1, &edit, 1), 0);
  SetCounter(kCash1, 0, 1, 0, 900);
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipEmployee, 1), 0);
  std::vector<std::string> lines;
  ASSERT_EQ(Run(13, &lines), 0);
  const std::vector<std::string> expected = {
      "EMPLOYEES REPORT",
      "X1 REPORT                           0001",
      "",
      "EMPLOYEE #1   ANNA",
      "",
      "DESCRIPTOR            COUNT        TOTAL",
      kRule,
      "NET SALES                 3       $12.50",
      "DESTINATION 10            1        -0.75",  // no symbol before a negative amount
      "NO SALE/NON-ADD#          2            2",  // the amount as a plain number
      "",
      "CONV1 CASH                         @5.00",  // amount only, converted currency 1's symbol
      "GUESTS                    4",  // count only
      "",
      "",
  };
  EXPECT_EQ(lines, expected) << Joined(lines);

  // Without the zero skip every employee prints, and every total whose print bit is set.
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipEmployee, 0), 0);
  ASSERT_EQ(Run(13, &lines), 0);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("EMPLOYEE #2   BEN"), std::string::npos);
  EXPECT_NE(all.find("EMPLOYEE #5"), std::string::npos);
  EXPECT_EQ(all.find("EAT IN SALES"), std::string::npos) << "totals 20 to 22 never print";
  EXPECT_NE(all.find("TAX1 SALES                         $0.00\n"), std::string::npos) << "no count for 2";
}

TEST_F(EmployeeReportTest, ALocalRunReadsTheLevelFileNotAConsolidationLeftByANetworkRun) {
  AnnaSells();
  SetCounter(kCashC, 0, 0, 99, 99999);  // left by an earlier network report
  SetCounter(kGrEmpC, 0, 0, 99, 99999);
  SetCounter(kGrEmp1, 0, 0, 1, 300);
  std::vector<std::string> lines;
  for (int report : {13, 16}) {
    SCOPED_TRACE(report);
    ASSERT_EQ(Run(report, &lines), 0);
    const std::string all = Joined(lines);
    EXPECT_EQ(all.find("999.99"), std::string::npos) << all;
    EXPECT_NE(all.find(report == 16 ? "$3.00" : "$12.50"), std::string::npos) << all;
  }
}

TEST_F(EmployeeReportTest, OneEmployeeTheOneSignedOnAndRefusals) {
  AnnaSells();
  SetCounter(kCash1, 1, 0, 1, 100);
  std::vector<std::string> lines;
  xOptXz.uwEmpNo = 2;
  ASSERT_EQ(Run(14, &lines), 0);
  std::string all = Joined(lines);
  EXPECT_NE(all.find("EMPLOYEE #2   BEN"), std::string::npos);
  EXPECT_EQ(all.find("EMPLOYEE #1"), std::string::npos);
  EXPECT_EQ(xOptXz.ubJobFlagB, 0) << "the one-employee flag is cleared after the run";

  // Report 14 for an employee without sales, zero skip on: the header alone.
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipEmployee, 1), 0);
  xOptXz.uwEmpNo = 3;
  ASSERT_EQ(Run(14, &lines), 0);
  EXPECT_EQ(lines.size(), 3u) << Joined(lines);

  ctx_->swEmpNo = 0;
  EXPECT_EQ(Run(15, &lines), -85);
  EXPECT_TRUE(lines.empty());
  ctx_->swEmpNo = 1;
  ASSERT_EQ(Run(15, &lines), 0);
  all = Joined(lines);
  EXPECT_NE(all.find("EMPLOYEE #1   ANNA"), std::string::npos);
  EXPECT_EQ(all.find("EMPLOYEE #2"), std::string::npos);
  EXPECT_EQ(xOptXz.uwEmpNo, 1);
}

TEST_F(EmployeeReportTest, GroupsByEmployeeListTheAssignedGroupsAndATotal) {
  uint8_t slots[30] = {};
  slots[0] = 0x01;
  slots[1] = 0x02;
  ASSERT_EQ(PutFileRec(F_GRP_BY_E, 0, 1, slots), 0);
  SetCounter(kGrEmp1, 0, 0, 150, 1200);  // count 1.50 as a quantity
  SetCounter(kGrEmp1, 0, 1, 200, 800);
  SetCounter(kGrEmp1, 1, 5, 100, 250);   // employee 2: a slot without a group
  std::vector<std::string> lines;
  ASSERT_EQ(Run(16, &lines), 0);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("EMPLOYEE #1   ANNA"), std::string::npos) << all;
  EXPECT_NE(all.find("  GROUP1               1.50       $12.00\n  GROUP2                  2        $8.00\n"), std::string::npos) << all;
  EXPECT_NE(all.find(" TOTAL                 3.50       $20.00"), std::string::npos) << all;
  // Employee 2 has sales only in a slot without a group: heading and TOTAL.
  const size_t ben = all.find("EMPLOYEE #2   BEN");
  ASSERT_NE(ben, std::string::npos);
  EXPECT_NE(all.find(" TOTAL                    1        $2.50", ben), std::string::npos) << all;
}

TEST_F(EmployeeReportTest, OpenChecksOfTheEmployeeFollowHisTotals) {
  AnnaSells();
  ASSERT_EQ(SetOpt(rptprt::kPrintOpenCheckTotal, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  PutCheck(F_CHK_TBL1, 0, 11, 1, 1500);
  PutCheck(F_CHK_TBL1, 1, 12, 2, 700);
  PutCheck(F_CHK_TBL1, 2, 13, 1, 250);
  std::vector<std::string> lines;
  ASSERT_EQ(Run(14, &lines), 0) << "no employee chosen: employee 0 has nothing";
  xOptXz.uwEmpNo = 1;
  ASSERT_EQ(Run(14, &lines), 0);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find(std::string(40, '-') + "\nOPEN CHECK1 TOTAL                 $17.50\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("OPEN CHECK2"), std::string::npos) << "a track without master prints nothing";
}

TEST_F(EmployeeReportTest, ClockedInListHasItsOwnTitle) {
  std::vector<std::string> lines;
  ASSERT_EQ(Run(70, &lines), 0);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "CLOCKED IN EMPLOYEES REPORT");
  EXPECT_EQ(lines[3], "EMPLOYEE#     NAME");
}

}  // namespace
