// The groups-by-employee editor: a chosen group lands in its slot's byte of
// the employee's record, paging runs through three pages an employee and
// wraps over the employees, and the groups set for an employee head that
// employee's lines in the groups-by-employee report after a sale.
#include "program/employees/p_grpbyempdlg.h"

#include <algorithm>

#include "reports/report_table.h"
#include "program/items/item_table_fixture.h"

namespace {

// Fixture for the editor tests. The first case goes to employee 4 by number, so SetUp stops the
// test at once when fewer than four records exist.
class GrpByEmpDlgTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    ASSERT_GE(GrpByEmpCount(), 4) << "the first start allocates groups by employee";
  }
  // Employee numbers count from 1 and records from 0, so Slots(4) reads record 3.
  std::vector<uint8_t> Slots(int emp) { return Record(F_GRP_BY_E, emp - 1, P_GrpByEmpDlg::kSlots); }
  // The group is queued before the click, because the choice is asked for while the click is
  // handled. The row counts from 0 on the page shown: row 2 is slot 3 on the first page and slot
  // 13 on the second.
  void Choose(P_GrpByEmpDlg& dlg, int row, const char* group) {
    Answer({group});
    Click(&dlg, std::string("GrpByEmp_Btn_") + char('a' + row));
  }
  // The groups-by-employee report (X1 of this terminal) on the screen list.
  std::vector<std::string> Report() {
    // Drops the lines left by earlier steps, so the loop below sees only this report.
    Shown();
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    EXPECT_EQ(XZReportRun(16, 0, 0, 0), 0);
    std::vector<std::string> lines;
    // Report lines carry a "rpt" prefix and one more character, which substr(4) cuts off; a line
    // with nothing after that is kept as an empty string.
    for (const std::string& l : Shown())
      if (l.rfind("rpt", 0) == 0) lines.push_back(l.size() > 4 ? l.substr(4) : "");
    return lines;
  }
};

TEST_F(GrpByEmpDlgTest, SlotsPagesAndEmployees) {
  const int last = GrpByEmpCount();
  P_GrpByEmpDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Label"), "GROUPS BY EMPLOYEE#  1 PROGRAMMING");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Cnt_a"), "01");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Btn_a"), "00");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Desc_a"), "");

  // With three pages of ten slots the last page starts at slot 21. employee() counts from 0, so
  // the last employee is last - 1.
  Click(&dlg, "GrpByEmp_PageUp");
  EXPECT_EQ(dlg.employee(), last - 1) << "page up from the first page of employee 1 wraps";
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Cnt_a"), "21");
  Key(&dlg, Qt::Key_PageDown);
  EXPECT_EQ(dlg.employee(), 0);
  EXPECT_EQ(dlg.page(), 0);
  Key(&dlg, 1095);
  Key(&dlg, 1095);
  ASSERT_EQ(dlg.page(), 2);

  Answer({"4"});
  Click(&dlg, "GrpByEmp_EmpNo_Btn");
  EXPECT_EQ(dlg.page(), 0) << "a new employee opens on the first page";
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Label"), "GROUPS BY EMPLOYEE#  4 PROGRAMMING");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_EmpNo_Btn"), "4");
  // The whole slot array is compared with this copy, so a write to a wrong slot shows up as well.
  const std::vector<uint8_t> before = Slots(4);
  Choose(dlg, 3, "2");  // slot 4
  Key(&dlg, 1095);
  Choose(dlg, 2, "5");  // slot 13
  std::vector<uint8_t> want = before;
  want[3] = 0x02;
  want[12] = 0x05;
  EXPECT_EQ(Slots(4), want);
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Btn_c"), "05");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Desc_c"), "GROUP5");
  // The two digits are stored as BCD: 45 becomes 0x45, not 0x2D.
  Choose(dlg, 2, "45");
  Choose(dlg, 4, "45");  // the same group twice
  EXPECT_EQ(Slots(4)[12], 0x45);
  EXPECT_EQ(Slots(4)[14], 0x45);
  Choose(dlg, 2, "0");
  EXPECT_EQ(Slots(4)[12], 0x00) << "group 0 clears the slot";
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Btn_c"), "00");
  EXPECT_EQ(Text(&dlg, "GrpByEmp_Desc_c"), "");
  Choose(dlg, 4, "cancel");
  EXPECT_EQ(Slots(4)[14], 0x45) << "a closed list changes nothing";

  Key(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0) << "Escape releases the macro hold-off";
}

TEST_F(GrpByEmpDlgTest, GroupsSetShowInTheReportAfterASale) {
  {
    P_GrpByEmpDlg dlg(nullptr);
    dlg.show();
    Choose(dlg, 0, "1");
    Key(&dlg, 1037);
  }
  ASSERT_EQ(Slots(1)[0], 0x01);
  SaleOnRoot("plu 1\nkey 18\n");
  const std::vector<std::string> lines = Report();
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  const size_t emp = all.find("EMPLOYEE #1");
  ASSERT_NE(emp, std::string::npos) << all;
  // The search starts at the employee heading, so a GROUP1 line printed above it does not count.
  EXPECT_NE(all.find("  GROUP1                  1        $1.00", emp), std::string::npos) << all;
}

}  // namespace
