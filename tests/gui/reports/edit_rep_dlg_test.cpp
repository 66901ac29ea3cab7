// The financial and employee report lines as the manager programs them:
// PRINT and RED touched, the pages paged with the terminal's keys, the
// flag bytes of record files 53 and 54, and the financial report printed
// by the REPORT key without the line switched off.
#include "report_dialog_fixture.h"
#include "gui/reports/edit_rep_dlg.h"

namespace {

// Both reports share one flag layout, read from byte 0 of a line's record: 0x02 is PRINT and 0x04
// is RED.
class EditRepTest : public ReportDialogTest {
 protected:
  static uint8_t Flag(int file, int line) { return Record(file, line - 1)[0]; }
};

TEST_F(EditRepTest, FinancialLineSwitchedOffIsLeftOffThePaper) {
  Total(0, 1, 125);  // "+PLU LVL1 TTL"
  Total(1, 2, 250);  // "-PLU LVL1 TTL"
  // This first printout shows that the line does print while PRINT is on; without it, its absence
  // later would prove nothing.
  const std::string before = Print("01010");
  ASSERT_NE(before.find("-PLU LVL1 TTL"), std::string::npos) << before;

  PutRecord(F_EDIT_FIN_RPT, 1, {0x82});  // a bit the editor leaves alone
  P_EditRepDlg d;
  d.EditRep_win_create(0, P_EditRepDlg::kFinancial);
  Run(d, [&] {
    EXPECT_EQ(Text(d, "EditRep_Label"), "EDIT FINANCIAL REPORT");
    EXPECT_EQ(Text(d, "EditRep_Cnt[1]"), "002");
    EXPECT_EQ(Text(d, "EditRep_Dsc[1]"), "-PLU LVL1 TTL");
    EXPECT_EQ(Text(d, "EditRep_Prt_TBtn_YN[1]"), "YES");
    EXPECT_EQ(Text(d, "EditRep_Red_TBtn_YN[1]"), "NO");
    Click(d, "EditRep_Prt_TBtn_YN[1]");
    Click(d, "EditRep_Red_TBtn_YN[0]");
    EXPECT_EQ(Text(d, "EditRep_Prt_TBtn_YN[1]"), "NO");
    EXPECT_EQ(Text(d, "EditRep_Red_TBtn_YN[0]"), "YES");
    Keys(d, {kKeyDone});
  });
  EXPECT_EQ(Flag(F_EDIT_FIN_RPT, 2), 0x80) << "PRINT cleared, the other bits kept";
  EXPECT_EQ(Flag(F_EDIT_FIN_RPT, 1), 0x06) << "RED set beside PRINT";
  EXPECT_EQ(Flag(F_EDIT_FIN_RPT, 3), 0x02);
  EXPECT_EQ(Flag(F_EDIT_EMP_RPT, 1), 0x02) << "the employee lines are another file";
  EXPECT_EQ(ubMacroStop, 0);

  const std::string after = Print("01010");
  EXPECT_EQ(after.find("-PLU LVL1 TTL"), std::string::npos) << after;
  // Setting RED must not drop the line from the paper.
  const size_t red = after.find("+PLU LVL1 TTL");
  ASSERT_NE(red, std::string::npos) << after;
}

TEST_F(EditRepTest, PagesRunInARingAndTheLastPageHidesItsEmptyRows) {
  const struct {
    int kind, firstOfLast, shownOnLast;
    const char* title;
  } cases[] = {
      {P_EditRepDlg::kFinancial, 191, 6, "EDIT FINANCIAL REPORT"},
      {P_EditRepDlg::kEmployee, 121, 3, "EDIT EMPLOYEE REPORT"},
  };
  for (const auto& c : cases) {
    P_EditRepDlg d;
    d.EditRep_win_create(0, c.kind);
    Run(d, [&] {
      EXPECT_EQ(Text(d, "EditRep_Label"), c.title);
      // Paging up from the first page wraps round to the last.
      Keys(d, {ReportPgmForm::kKeyPageUp});
      EXPECT_EQ(Text(d, "EditRep_Cnt[0]").toInt(), c.firstOfLast);
      for (int r = 0; r < ReportPgmForm::kRows; ++r)
        EXPECT_EQ(Child<QPushButton>(d, QString("EditRep_Prt_TBtn_YN[%1]").arg(r))->isHidden(), r >= c.shownOnLast)
            << c.kind << " row " << r;
      Keys(d, {ReportPgmForm::kKeyPageDown});
      EXPECT_EQ(Text(d, "EditRep_Cnt[0]"), "001");
      // Row 9 was hidden on the last page and must come back once a full page is shown.
      EXPECT_FALSE(Child<QPushButton>(d, "EditRep_Prt_TBtn_YN[9]")->isHidden());
      Keys(d, {ReportPgmForm::kKeyPageDown});
      EXPECT_EQ(Text(d, "EditRep_Cnt[0]"), "011");
      Click(d, "EditRep_Prt_TBtn_YN[2]");  // line 13
      Click(d, "EditRep_Close");
    });
    const int file = c.kind == P_EditRepDlg::kFinancial ? F_EDIT_FIN_RPT : F_EDIT_EMP_RPT;
    EXPECT_EQ(Flag(file, 13), 0x00) << c.kind;
    EXPECT_EQ(Flag(file, 12), 0x02) << c.kind;
  }
}

}  // namespace
