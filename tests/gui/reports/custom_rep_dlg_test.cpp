// The custom report's lines as the manager programs them: sources and totals
// chosen from the lists or keyed, the +/- part, red, the descriptor, the
// 24-byte records of record file 44, and custom report 65 printed by the
// REPORT key from them.
#include <QTest>
#include <QTextEdit>

#include "report_dialog_fixture.h"
#include "gui/reports/custom_rep_dlg.h"
#include "support/entry/answers.h"

namespace {

constexpr int kCustomTotals = 137;  // the custom report's totals of level 1, one record a line

class CustomRepTest : public ReportDialogTest {
 protected:
  void SetUp() override {
    ReportDialogTest::SetUp();
    for (int i = 0; i < kCustomLines; ++i) PutRecord(F_CUSTOM_RPT, i, std::vector<uint8_t>(kCustomRecLen, 0));
  }
  static std::vector<uint8_t> Line(int n) { return Record(F_CUSTOM_RPT, n - 1); }
  static std::vector<uint8_t> Bytes(const char* desc, uint8_t source, uint8_t hundreds, uint8_t rest, uint8_t flags) {
    std::vector<uint8_t> rec(kCustomRecLen, 0);
    std::memcpy(rec.data(), desc, std::strlen(desc));
    rec[17] = source;
    rec[18] = hundreds;
    rec[19] = rest;
    rec[20] = flags;
    return rec;
  }
};

TEST_F(CustomRepTest, ProgrammedLinesPrintAsTheCustomReport) {
  Total(0, 2, 300, kCustomTotals);
  Total(1, 1, 125, kCustomTotals);
  std::vector<uint8_t> reserved(kCustomRecLen, 0);
  reserved[21] = 0xA5;  // reserved bytes are written back as read
  PutRecord(F_CUSTOM_RPT, 4, reserved);

  P_CustomRepDlg d;
  Answers drive;
  drive.CloseEveryBox()
      .Then("P_CustomRepDlg",
            [](QDialog& d) {
              for (const char* b : {"CustomRep_Rpt[0]", "CustomRep_Ttl[0]", "CustomRep_Add[0]", "CustomRep_Rpt[1]",
                                    "CustomRep_Ttl[1]", "CustomRep_Add[1]", "CustomRep_Ttl[2]", "CustomRep_Dsc[2]",
                                    "CustomRep_Red_TBtn_YN[2]", "CustomRep_Rpt[3]", "CustomRep_Ttl[4]"})
                Click(d, b);
              Keys(d, {kKeyDone});
            })
      .Then("SelectFuncDlg", Keyed({1}))                  // line 1: financial; total 0 stays
      .Then("SelectFuncDlg", Keyed({5}))                  // financial total 5
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[1]"}))  // +(ADD)
      .Then("SelectFuncDlg", Keyed({1}))
      .Then("SelectFuncDlg", Keyed({1}))
      .Then("popupmenuDlg", Touch({"PopupMenu_Btn[1]"}))
      .Then("Input_Num_Dlg",
            [](QDialog& d) {
              Keyed({5})(d);        // no source: 5 is refused, the entry stays
              Keyed({9, 9, 9})(d);  // a subtotal
            })
      .Then("InputCharDlg",
            [](QDialog& d) {
              QTest::keyClicks(&d, "NET");
              Click(d, "InputChar_Yes_button");
            })
      .Then("SelectFuncDlg",
            [](QDialog& d) {
              Keyed({9, 9, 9})(d);  // a source is one digit: 9 is refused
              Keys(d, {kKeyDone});  // the list closed: nothing stored
            })
      .Then("Input_Num_Dlg", Keyed({9, 9, 8}));  // a cut line
  d.exec();
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(drive.boxTexts().size(), 2u) << "5 keyed on a line without a source, 9 keyed as a source";

  EXPECT_EQ(Line(1), Bytes("+PLU LVL3 TTL", 0x01, 0x00, 0x05, 0x04));
  EXPECT_EQ(Line(2), Bytes("+PLU LVL1 TTL", 0x01, 0x00, 0x01, 0x04));
  EXPECT_EQ(Line(3), Bytes("NET", 0x00, 0x09, 0x99, 0x02));
  EXPECT_EQ(Line(4), std::vector<uint8_t>(kCustomRecLen, 0));
  std::vector<uint8_t> cut = Bytes("", 0x00, 0x09, 0x98, 0x00);
  cut[21] = 0xA5;
  EXPECT_EQ(Line(5), cut);
  EXPECT_EQ(ubMacroStop, 0);

  const std::string paper = Print("65010");
  // Financial total 5 counts quantities: two decimals, and so does their sum.
  for (const char* want : {"+PLU LVL3 TTL          0.02        $3.00", "+PLU LVL1 TTL          0.01        $1.25",
                           "NET                    0.03        $4.25"})
    EXPECT_NE(paper.find(want), std::string::npos) << want << "\n" << paper;
  EXPECT_NE(paper.find(std::string(40, '-')), std::string::npos) << paper;
}

TEST_F(CustomRepTest, SourcesAndTotalsGiveDescriptorsOnlyFromTheirFiles) {
  // Time period 2 runs from 11:00 to 13:30.
  std::vector<uint8_t> period = Record(F_TIME_PER, 1);
  period[0] = 0x11, period[1] = 0x00, period[2] = 0x13, period[3] = 0x30;
  PutRecord(F_TIME_PER, 1, period);
  PutRecord(F_CUSTOM_RPT, 0, Bytes("KEPT", 0x00, 0x00, 0x00, 0x00));
  PutRecord(F_CUSTOM_RPT, 1, Bytes("OLD", 0x01, 0x00, 0x07, 0x08));
  PutRecord(F_CUSTOM_RPT, 2, Bytes("CUT", 0x00, 0x09, 0x98, 0x00));

  P_CustomRepDlg d;
  Answers drive;
  drive.CloseEveryBox()
      .Then("P_CustomRepDlg",
            [](QDialog& d) {
              for (const char* b :
                   {"CustomRep_Rpt[0]", "CustomRep_Ttl[0]", "CustomRep_Rpt[1]", "CustomRep_Rpt[2]", "CustomRep_Dsc[0]"})
                Click(d, b);
              Keys(d, {ReportPgmForm::kKeyPageUp});
              EXPECT_EQ(Text(d, "CustomRep_Cnt[0]"), "41");
              Keys(d, {ReportPgmForm::kKeyPageDown});
              EXPECT_EQ(Text(d, "CustomRep_Cnt[0]"), "01");
              EXPECT_EQ(Text(d, "CustomRep_Ttl[0]"), "002");
              EXPECT_EQ(Text(d, "CustomRep_Dsc[0]"), "11:00 - 13:30");
              EXPECT_EQ(Text(d, "CustomRep_Add[1]"), "-(SUB)");
              Click(d, "CustomRep_Close");
            })
      .Then("SelectFuncDlg", Keyed({2}))      // line 1: total 0, only the source changes
      .Then("SelectFuncDlg", Keyed({2}))      // time period 2
      .Then("SelectFuncDlg", Keyed({0}))      // line 2: no source clears it
      .Then("SelectFuncDlg", Keyed({1}))      // line 3: a cut line has no financial name
      .Then("InputCharDlg", [](QDialog& d) {  // offered empty, cancelled: kept
        EXPECT_EQ(Child<QTextEdit>(d, "InputChar_textEdit")->toPlainText(), "");
        Click(d, "InputChar_No_button");
      });
  d.exec();
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(Line(1), Bytes("11:00 - 13:30", 0x02, 0x00, 0x02, 0x00));
  EXPECT_EQ(Line(2), Bytes("", 0x00, 0x00, 0x00, 0x08)) << "the +/- part stays";
  EXPECT_EQ(Line(3), Bytes("", 0x01, 0x09, 0x98, 0x00));
}

}  // namespace
