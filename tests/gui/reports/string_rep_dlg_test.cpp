// The string reports as the manager programs them: steps chosen from the
// report list, run modes, levels and PROMPT, the descriptor, paging through
// the four chains, the 100-byte records of record file 30, and the chain
// run by the REPORT key.
#include <QTextEdit>

#include "report_dialog_fixture.h"
#include "gui/reports/string_rep_dlg.h"
#include "support/entry/answers.h"

namespace {

// Both tests queue their answers before exec() blocks, then read the stored records to see what
// the dialog saved. The helpers count chains and steps from 1, as the screen does, and turn them
// into record indexes and byte offsets.
class StringRepTest : public ReportDialogTest {
 protected:
  static std::vector<uint8_t> Chain(int n) { return Record(F_STR_REP, n - 1); }
  // A step takes three bytes from the start of the record: mode flags, level, and the report
  // number in BCD. Step 2 therefore sits at offsets 3 to 5.
  static std::vector<uint8_t> StepBytes(int n, int step) {
    const std::vector<uint8_t> rec = Chain(n);
    return {rec[size_t(3 * (step - 1))], rec[size_t(3 * (step - 1) + 1)], rec[size_t(3 * (step - 1) + 2)]};
  }
};

TEST_F(StringRepTest, ProgrammedChainRunsByTheReportKey) {
  Total(0, 1, 125);  // "+PLU LVL1 TTL"
  P_StringRepDlg d;
  Answers drive;
  // Several answers share a dialog name, so they must stand in the order of the clicks that open
  // them: the first popupmenuDlg answers the level of step 3, the second the run mode of step 1.
  drive.CloseEveryBox()
      .Then("P_StringRepDlg",
            [](QDialog& d) {
              EXPECT_EQ(Text(d, "StringRep_Label"), "STRING REPORT#1 PROGRAMMING");
              EXPECT_EQ(Text(d, "StringRep_Desc_Btn"), "STRING REPORT #1");
              EXPECT_EQ(Text(d, "StringRep_Rpt[0]"), "00");
              Click(d, "StringRep_Rpt[0]");
              Click(d, "StringRep_Rpt[1]");
              EXPECT_EQ(Text(d, "StringRep_Dsc[1]").trimmed(), "DRAWER TOTALS");
              EXPECT_EQ(Text(d, "StringRep_Lvl[1]"), "1");
              EXPECT_FALSE(Child<QPushButton>(d, "StringRep_XnZ[1]")->isEnabled());
              Click(d, "StringRep_Pse[2]");  // PROMPT on the empty step 3
              Click(d, "StringRep_Lvl[2]");
              Click(d, "StringRep_XnZ[0]");
              Click(d, "StringRep_Desc_Btn");
              EXPECT_EQ(Text(d, "StringRep_XnZ[0]"), "CURRENT");
              Keys(d, {kKeyDone});
            })
      .Then("SelectFuncDlg", Keyed({1}))  // step 1: FINANCIAL, level 1
      .Then("SelectFuncDlg",
            [](QDialog& d) {
              // The refusal leaves this same list open, so one answer keys both numbers; the
              // refusal's message is the single box counted after exec().
              Keyed({7})(d);     // TOP 20 PLUS is refused, the list stays
              Keyed({2, 0})(d);  // step 2: DRAWER TOTALS, read only
            })
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[3]"}))  // level 3
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[2]"}))  // CURRENT
      .Then("InputCharDlg", [](QDialog& d) {
        EXPECT_EQ(Child<QTextEdit>(d, "InputChar_textEdit")->toPlainText(), "STRING REPORT #1");
        // The editor opens holding the current name, so it is emptied before the new one is typed.
        Click(d, "InputChar_Clear_button");
        QTest::keyClicks(&d, "CLOSING");
        Click(d, "InputChar_Yes_button");
      });
  d.exec();
  EXPECT_FALSE(drive.hung());
  // An answer left over would mean that a click did not open the dialog expected of it.
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(drive.boxTexts().size(), 1u) << "report 7 refused";
  // CURRENT is stored as 0x04 in the flags, followed by level 1 and report 1.
  EXPECT_EQ(StepBytes(1, 1), (std::vector<uint8_t>{0x04, 0x01, 0x01}));
  // Report 20 is stored as 0x20, not 0x14, because the number is BCD.
  EXPECT_EQ(StepBytes(1, 2), (std::vector<uint8_t>{0x00, 0x01, 0x20}));
  // PROMPT (0x08) and level 3 are kept although the step has no report.
  EXPECT_EQ(StepBytes(1, 3), (std::vector<uint8_t>{0x08, 0x03, 0x00}));
  const std::vector<uint8_t> rec = Chain(1);
  // The name field is 25 bytes: 7 letters of CLOSING and 18 zero bytes, so nothing of the longer
  // old name remains.
  EXPECT_EQ(std::string(rec.begin() + kStrRptNameAt, rec.begin() + kStrRptNameAt + 25),
            std::string("CLOSING") + std::string(18, '\0'));
  // Three steps fill bytes 0 to 8; the unused steps up to the name must stay zero.
  for (size_t i = 9; i < size_t(kStrRptNameAt); ++i) EXPECT_EQ(rec[i], 0) << i;
  EXPECT_EQ(Chain(2), Record(F_STR_REP, 1)) << "other chains untouched";
  EXPECT_EQ(ubMacroStop, 0);

  const std::string paper = Print("61010");
  const size_t fin = paper.find("+PLU LVL1 TTL"), drawer = paper.find("DRAWER");
  // Both finds are checked first because npos is the largest value: a missing drawer report would
  // otherwise pass the order check below.
  EXPECT_NE(fin, std::string::npos) << paper;
  EXPECT_NE(drawer, std::string::npos) << paper;
  EXPECT_LT(fin, drawer) << "the steps print in order";
}

TEST_F(StringRepTest, PagesRunThroughTheFourChainsAndStepsClear) {
  P_StringRepDlg d;
  Answers drive;
  drive.CloseEveryBox()
      .Then("P_StringRepDlg",
            [](QDialog& d) {
              // Paging up from the first page of chain 1 wraps to the last page of chain 4.
              Keys(d, {ReportPgmForm::kKeyPageUp});
              EXPECT_EQ(Text(d, "StringRep_Label"), "STRING REPORT#4 PROGRAMMING");
              EXPECT_EQ(Text(d, "StringRep_Cnt[0]"), "21");
              // Pages start at steps 01, 11 and 21, and the last shows only four rows, so a chain
              // ends at step 24.
              for (int r = 0; r < ReportPgmForm::kRows; ++r)
                EXPECT_EQ(Child<QPushButton>(d, QString("StringRep_Rpt[%1]").arg(r))->isHidden(), r >= 4) << r;
              Keys(d, {ReportPgmForm::kKeyPageDown});
              EXPECT_EQ(Text(d, "StringRep_Label"), "STRING REPORT#1 PROGRAMMING");
              EXPECT_EQ(Text(d, "StringRep_Cnt[0]"), "01");
              Keys(d, {ReportPgmForm::kKeyPageDown});
              EXPECT_EQ(Text(d, "StringRep_Cnt[0]"), "11");
              Click(d, "StringRep_RepNo_Btn");
              EXPECT_EQ(Text(d, "StringRep_Label"), "STRING REPORT#1 PROGRAMMING");
              EXPECT_EQ(Text(d, "StringRep_Cnt[0]"), "11");
              Click(d, "StringRep_RepNo_Btn");
              Click(d, "StringRep_Rpt[0]");
              EXPECT_EQ(Text(d, "StringRep_Label"), "STRING REPORT#3 PROGRAMMING");
              EXPECT_FALSE(Child<QPushButton>(d, "StringRep_XnZ[0]")->isEnabled());
              Click(d, "StringRep_Rpt[0]");
              EXPECT_TRUE(Child<QPushButton>(d, "StringRep_XnZ[0]")->isEnabled());
              EXPECT_EQ(Text(d, "StringRep_XnZ[0]"), "X");
              // Four clicks, each using the next queued answer: level 4 for the first row, report
              // 13 there, report 5 on the second row, then 0 to clear it.
              for (const char* b : {"StringRep_Lvl[0]", "StringRep_Rpt[0]", "StringRep_Rpt[1]", "StringRep_Rpt[1]"})
                Click(d, b);
              EXPECT_EQ(Text(d, "StringRep_Dsc[1]"), "");
              EXPECT_EQ(Text(d, "StringRep_Lvl[1]"), "0");
              Click(d, "StringRep_Close");
            })
      .Then("popupmenuDlg", Touch({"PopupMenu_Close"}))   // no choice: the same page
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[2]"}))  // string report 3, first page
      .Then("SelectFuncDlg", Keyed({8}))                  // PLU ZERO SALES: X only
      .Then("SelectFuncDlg", Keyed({1}))
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[4]"}))
      .Then("SelectFuncDlg", Keyed({1, 3}))  // another report keeps level 4
      .Then("SelectFuncDlg", Keyed({5}))
      .Then("SelectFuncDlg", Keyed({0}));  // report 0 clears the step
  d.exec();
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  // Level 4 was chosen while report 1 stood in the step and survives the change to report 13.
  EXPECT_EQ(StepBytes(3, 1), (std::vector<uint8_t>{0x00, 0x04, 0x13}));
  EXPECT_EQ(StepBytes(3, 2), (std::vector<uint8_t>{0x00, 0x00, 0x00}));
  // The edits went to the chain picked from the menu, not to the one the dialog opened with.
  EXPECT_EQ(StepBytes(1, 1), (std::vector<uint8_t>{0x00, 0x00, 0x00}));
}

}  // namespace
