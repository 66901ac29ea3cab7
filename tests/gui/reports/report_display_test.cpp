// The report display as the manager meets it: paging through a long report,
// printing and saving what is shown, and the reset a Z does on CLOSE.
#include "gui/reports/report_display.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "gui/reports/display_fixture.h"
#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_punch.h"
#include "devices/print.h"
#include "platform/settings.h"
#include "reports/report_timeclock.h"
#include "reports/report_key.h"
#include "reports/report_string.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"

namespace {

class ReportDisplayTest : public DisplayDialogTest {};

// The non-blank lines of a printout or a report file from the report's
// title to its last line before the trailer, without trailing blanks.
std::vector<std::string> ReportText(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (line.rfind("NO.", 0) == 0) break;
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool Visible(QDialog& d, const char* name) {
  auto* w = d.findChild<QWidget*>(name);
  return w != nullptr && !w->isHidden();
}

TEST_F(ReportDisplayTest, PagesThroughALongReportAndRegistersOnlyWhileItLives) {
  FixtureRecords = 40;
  ScreenJob(kFinancial, 0);
  {
    XzRptDsp dsp;
    EXPECT_EQ(pxRptDsp, &dsp);
    EXPECT_EQ(ubMacroStop, 1);
    EXPECT_FALSE(Visible(dsp, "buttonGroup2"));
    XzRptSetEnable(0);  // the engine asks for both page buttons
    EXPECT_TRUE(Visible(dsp, "XzRptDspPrev"));
    ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 0), 0);
    auto* box = Child<QListWidget>(&dsp, "XzRptDspBox");
    const std::vector<std::string> first = Rows(box);
    ASSERT_GT(first.size(), 20u);

    // NEXT shows the second page, PREV the first one again.
    std::vector<std::string> second;
    Answers driver;
    driver.CloseEveryBox().Then("XzRptDsp", [&](QDialog& d) {
      ClickButtons(d, {"XzRptDspNext"});
      second = Rows(box);
      ClickButtons(d, {"XzRptDspPrev"});
      EXPECT_EQ(Rows(box), first);
      ClickButtons(d, {"XzRptDspClose"});
    });
    EXPECT_EQ(dsp.exec(), 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(ubMacroStop, 0);
  }
  EXPECT_EQ(pxRptDsp, nullptr);
  EXPECT_EQ(pxRptDspBox, nullptr);
  AddReportLine("after the display");  // nothing to write into: no crash
}

// A report long enough to bring the vertical scroll bar still shows each
// 40-column line whole, its amount in the last columns included.
TEST_F(ReportDisplayTest, FortyColumnLinesShowWholeBesideTheScrollBar) {
  XzRptDsp dsp;
  dsp.show();
  const std::string line = "TOTAL" + std::string(27, ' ') + "$1414.00";
  ASSERT_EQ(line.size(), 40u);
  for (int i = 0; i < 60; ++i) AddReportLine(line.c_str());
  auto* box = Child<QListWidget>(&dsp, "XzRptDspBox");
  ASSERT_TRUE(WaitFor([&] { return box->verticalScrollBar()->isVisible(); }));
  EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "part of a line lies beyond the list's right edge";
  const int margin = box->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 1;
  const int text = QFontMetrics(box->font()).horizontalAdvance(QString::fromStdString(line));
  EXPECT_LE(text + 2 * margin, box->viewport()->width());
  EXPECT_LE(box->visualItemRect(box->item(0)).right(), box->viewport()->rect().right());
}

TEST_F(ReportDisplayTest, PlusByGroupPagesOnlyForwardAndOtherReportsDoNotPage) {
  ScreenJob(5, 0);
  XzRptDsp dsp;
  XzRptSetEnable(1);
  EXPECT_TRUE(Visible(dsp, "buttonGroup2"));
  EXPECT_TRUE(Visible(dsp, "XzRptDspNext"));
  EXPECT_FALSE(Visible(dsp, "XzRptDspPrev"));
}

// The same Z read on the screen, printed and closed changes the totals and
// the Z counter exactly as the report key does, and prints the same paper.
TEST_F(ReportDisplayTest, AZPrintedFromTheDisplayResetsOnCloseAsTheReportKeyDoes) {
  std::vector<uint8_t> before(pubSram, pubSram + kSramSize);
  ClearPaper();
  key_event ev = Event(36, "01110");
  ASSERT_EQ(ReportKeyRun(ctx_, &ev), 0);
  const std::string key_paper = Paper();
  const std::vector<uint16_t> key_counters = Counters();
  ASSERT_TRUE(FinZero(0));
  ASSERT_NE(key_counters, std::vector<uint16_t>(Counters().size(), 0));

  std::memcpy(pubSram, before.data(), kSramSize);
  ASSERT_FALSE(FinZero(0));
  ClearPaper();
  ScreenJob(kFinancial, 1);
  XzRptDsp dsp;
  ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 1), 0);
  Answers driver;
  driver.CloseEveryBox().Then("XzRptDsp", [](QDialog& d) { ClickButtons(d, {"XzRptDspPrint", "XzRptDspClose"}); });
  EXPECT_EQ(dsp.exec(), 0);
  EXPECT_EQ(Paper(), key_paper);
  EXPECT_EQ(Counters(), key_counters);
  for (int r = 0; r < 6; ++r) EXPECT_TRUE(FinZero(r)) << "record " << r;
  EXPECT_EQ(ubStrRptPrinted, 0);
}

TEST_F(ReportDisplayTest, AShownZAsksBeforeItsResetAndNoKeepsEverything) {
  ASSERT_EQ(SetOpt(report::kConfirmBeforeReset, 1), 0);
  const std::vector<uint16_t> counters = Counters();
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    ScreenJob(kFinancial, 1);
    xOptXz.ubJobFlagA |= kJobACashDeclared;
    XzRptDsp dsp;
    ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 1), 0);
    std::string asked;
    Answers driver;
    driver.CloseEveryBox().Click("XzRptDsp", {"XzRptDspClose"}).Then("Confirm_yn_Dlg", [&](QDialog& d) {
      if (auto* l = d.findChild<QLabel*>("Confirm_yn_content_label")) asked = l->text().toStdString();
      ClickButtons(d, {yes ? "Confirm_yn_button_Yes" : "Confirm_yn_button_No"});
    });
    EXPECT_EQ(dsp.exec(), yes ? 0 : -1);
    EXPECT_NE(asked.find("RESET REPORT?"), std::string::npos) << asked;
    EXPECT_EQ(FinZero(0), yes);
    EXPECT_EQ(Counters() != counters, yes);
    EXPECT_FALSE(xOptXz.ubJobFlagA & kJobACashDeclared) << "every close asks for a new declaration";
  }
}

TEST_F(ReportDisplayTest, DeliveryAndXReportsAreNotResetOnClose) {
  const std::vector<uint16_t> counters = Counters();
  for (const auto& [report, xz] : {std::pair{69, 1}, std::pair{kFinancial, 0}}) {
    ScreenJob(report, xz);
    XzRptDsp dsp;
    Answers driver;
    driver.CloseEveryBox().Then("XzRptDsp", [](QDialog& d) { ClickButtons(d, {"XzRptDspClose"}); });
    EXPECT_EQ(dsp.exec(), 0);
  }
  EXPECT_EQ(Counters(), counters);
  EXPECT_FALSE(FinZero(0));
}

TEST_F(ReportDisplayTest, TheJournalReportShowsHowFullTheJournalIs) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 5000;
  ASSERT_GE(Apply(a), 0);
  ClearEj();
  ScreenJob(60, 0);
  XzRptDsp dsp;
  EXPECT_FALSE(Visible(dsp, "XzRptDspEJLeftlineEdit"));
  dsp.SetEjLeftLines(0);
  EXPECT_FALSE(Visible(dsp, "XzRptDspEJLeftlineEdit"));
  SetPgmU32(sysvar::kEjRingPos, 120);
  dsp.SetEjLeftLines(1);
  EXPECT_TRUE(Visible(dsp, "XzRptEJLeftLabel"));
  EXPECT_EQ(Child<QLineEdit>(&dsp, "XzRptDspEJLeftlineEdit")->text(), "120 / 5000");
  pxData[sysvar::kEjRingWrapped] = 1;
  dsp.SetEjLeftLines(1);
  EXPECT_EQ(Child<QLineEdit>(&dsp, "XzRptDspEJLeftlineEdit")->text(), "5000 / 5000");
}

// The X time keeping report clocks out the employees still clocked in for
// its run; CLOSE clocks them in again on the same pair.
TEST_F(ReportDisplayTest, TheTimeKeepingReportTakesItsClockOutsBackOnClose) {
  constexpr int kTimeKeep = 51;
  alloc_para a = *MemAllocRec();
  a.ubClkLvl = 0x02;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
  std::vector<uint8_t> rec(paxFileTab[F_CLKIO1].size, 0);
  uint8_t* punch = rec.data() + kClkDayHead;
  punch[kPunchInHour] = 0x14;
  punch[kPunchFlags] = 0x02;
  punch[kPunchInMonth] = 0x05;
  punch[kPunchInDay] = 0x08;
  SetClkCount(rec.data(), 1);  // clocked in at 14:00, still in
  ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 0);
  auto count = [] {
    std::vector<uint8_t> r(paxFileTab[F_CLKIO1].size);
    EXPECT_EQ(GetFileRec(F_CLKIO1, 0, 1, r.data(), r.size()), 1);
    return ClkCount(r.data());
  };

  ScreenJob(kTimeKeep, 0);
  XzRptDsp dsp;
  ASSERT_GE(XZReportRun(kTimeKeep, 0, 0, 0), 0);
  ASSERT_TRUE(TimeKeepXPending());
  EXPECT_EQ(count(), 2) << "closed for the report";
  Answers driver;
  driver.CloseEveryBox().Then("XzRptDsp", [](QDialog& d) { ClickButtons(d, {"XzRptDspClose"}); });
  EXPECT_EQ(dsp.exec(), 0);
  EXPECT_FALSE(TimeKeepXPending());
  EXPECT_EQ(count(), 1) << "clocked in again";
  EXPECT_EQ(GetTmioStatus(1), 1);
}

TEST_F(ReportDisplayTest, TheSavedFileHoldsWhatThePaperHoldsAndAMissingCardIsShown) {
  SetSetting("media.sd_path", root_.file("nocard"));
  ScreenJob(kFinancial, 0);
  XzRptDsp dsp;
  ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 0), 0);
  auto* box = Child<QListWidget>(&dsp, "XzRptDspBox");
  const std::vector<std::string> shown = Rows(box);
  Answers driver;
  driver.CloseEveryBox().Then("XzRptDsp", [this](QDialog& d) {
    ClickButtons(d, {"XzRptDspSave"});  // no card: a box over the display
    std::filesystem::create_directory(root_.file("sd"));
    SetSetting("media.sd_path", root_.file("sd"));
    ClearPaper();
    ClickButtons(d, {"XzRptDspSave", "XzRptDspPrint", "XzRptDspClose"});
  });
  EXPECT_EQ(dsp.exec(), 0);
  const std::vector<std::string> boxes = driver.boxTexts();
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("PLEASE CHECK SD CARD"), std::string::npos) << boxes[0];
  const std::string file = root_.file("sd") + "/zoq900/backup/000000/REP_08052014/FIN1_153000.TXT";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The report's own lines are the same; the receipt frame around them
  // (consecutive number, feed and cut) is the printer's.
  const std::vector<std::string> saved = ReportText(ReadText(file)), paper = ReportText(Paper());
  ASSERT_GT(paper.size(), 5u);
  EXPECT_EQ(paper.front(), "FINANCIAL REPORT");
  EXPECT_EQ(saved, paper);
}

}  // namespace
