// The clock in/out dialog as the time clock key opens it: the employee's
// jobs as buttons, the punch list, OK refused before a choice, and leaving
// by CANCEL or Escape.
#include "gui/timeio.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_io.h"
#include "engine/timeclock/time_punch.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "platform/clock.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "support/entry/answers.h"

namespace {

// Drives the clock in/out dialog through RegFuncTmIO, the call the time clock key makes, with an
// Answers script acting as the user. SetUp prepares the store the dialog reads: 24 time entries,
// the options and the jobs of employee 1. The script copies texts and states into locals while the
// dialog is up, and the tests check them after Clock has returned, together with the punch file
// and the clock status. The macro hold and px_tmio must both be back at rest by then.
class TimeIODlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    alloc_para a = *MemAllocRec();
    a.ubClkLvl = 0x02;
    a.uwTimeEntries = 24;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    // The context is fetched after the new allocation has been applied, so Clock passes the one
    // that belongs to it.
    ctx_ = GetECRpxgp();
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 0), 0);
    uint8_t emp[kEmpRecSize];
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp), 1);
    // The record is written back whole, so only these bytes differ from what was read. Bytes 35
    // and 37 come out as the first and third button.
    emp[35] = 0x01, emp[37] = 0x03;  // jobs on slots 1 and 3
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp), 0);
    // The dialog needs this bridge in place of the fixture's. TearDown puts bridge_ back first,
    // before the base class cleans up and gui_ goes away.
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(&bridge_);
    DialogTest::TearDown();
  }
  int Clock() {
    // The "1" picks employee 1, whose record SetUp changed and whose number the title shows as
    // #001.
    key_event ev = Event(kFcTimeClock, "1");
    return RegFuncTmIO(ctx_, &ev);
  }
  static QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
  GuiBridge gui_;
};

TEST_F(TimeIODlgTest, TheJobsAreTheChoicesAndOkWaitsForOne) {
  QString buttons[6];
  bool shown[6] = {};
  // Starts at a count no list can have, so a script that never ran cannot pass for an empty list.
  int lines = -1;
  QString title;
  Answers driver;
  driver.CloseEveryBox().Then("TimeIO", [&](QDialog& d) {
    for (int i = 0; i < 6; ++i) {
      QPushButton* b = Button(d, ("TmIOBtn" + std::to_string(i + 1)).c_str());
      buttons[i] = b->text();
      // isVisibleTo asks whether the button would show with the dialog, so the answer does not
      // depend on the state of the dialog's own window.
      shown[i] = b->isVisibleTo(&d);
    }
    lines = d.findChild<QListWidget*>("TmIOListBox")->count();
    title = d.findChild<QLabel*>("TmIOLabel1")->text();
    EXPECT_EQ(ubMacroStop.load(), 1);
    QTest::mouseClick(Button(d, "TmIOBtnOK"), Qt::LeftButton);  // nothing chosen yet: a box
    QTest::mouseClick(Button(d, "TmIOBtn3"), Qt::LeftButton);
    EXPECT_FALSE(Button(d, "TmIOBtn1")->isEnabled()) << "one choice per dialog";
    QTest::mouseClick(Button(d, "TmIOBtnOK"), Qt::LeftButton);
  });
  EXPECT_EQ(Clock(), 0);
  EXPECT_FALSE(driver.hung());
  EXPECT_EQ(buttons[0], "1 JOB#1");
  EXPECT_EQ(buttons[2], "3 JOB#3");
  EXPECT_TRUE(shown[0] && shown[2]);
  EXPECT_FALSE(shown[1] || shown[3] || shown[4] || shown[5]);
  EXPECT_EQ(lines, 24);
  EXPECT_TRUE(title.startsWith("CLK IN/OUT #001")) << title.toStdString();
  ASSERT_EQ(driver.boxTexts().size(), 1u);
  EXPECT_NE(driver.boxTexts()[0].find("NOTHING SELECTED"), std::string::npos);
  // The accepted choice has left both traces: the status turns to 1, and the first punch behind
  // the day's head carries slot 3, the button that was pressed.
  EXPECT_EQ(GetTmioStatus(1), 1);
  uint8_t day[kClkBufSize] = {};
  ASSERT_EQ(GetFileRec(F_CLKIO1, 0, 1, day, sizeof day), 1);
  EXPECT_EQ(PunchSlot(day + kClkDayHead), 3);
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_EQ(px_tmio, nullptr);
}

TEST_F(TimeIODlgTest, EscapeLeavesWithoutAPunchAndReleasesTheMacroHold) {
  QStringList list;
  Answers driver;
  driver.CloseEveryBox().Then("TimeIO", [&](QDialog& d) {
    // A job is chosen before Escape, which shows that the choice alone stores nothing: the status
    // is still 0 afterwards.
    QTest::mouseClick(Button(d, "TmIOBtn1"), Qt::LeftButton);
    auto* box = d.findChild<QListWidget*>("TmIOListBox");
    for (int i = 0; i < 2; ++i) list << box->item(i)->text();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(Clock(), 0);
  EXPECT_FALSE(driver.hung());
  EXPECT_TRUE(list[0].startsWith("  ")) << list[0].toStdString();
  EXPECT_TRUE(list[0].contains("--"));
  EXPECT_EQ(list[1].trimmed(), "--");
  EXPECT_EQ(GetTmioStatus(1), 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
  // No dialog open: the bridge's calls reach nothing.
  SetTmIOTitle(0, "X");
  SetTmIOButton(0, "X", 0);
  SetTmIOList(0, "X", "Y");
  EXPECT_EQ(px_tmio, nullptr);
}

// The title's date and the punch list give day and month in the same order,
// the one the date setting prints.
TEST_F(TimeIODlgTest, TitleAndPunchListFollowTheDateSetting) {
  // A constant source keeps the clock at the time set below, so all three dialogs can be compared
  // with 10:05.
  SetHostClockSource([] { return 1'000'000'000LL; });
  ASSERT_EQ(ClockSet(date_time{0, 5, 10, 0, 15, 12, 2014}), 0);
  struct Case {
    int setting;
    const char* title;
    // Punches carry no year, so setting 2 gives the same 12/15 here as setting 0 although its
    // title starts with the year.
    const char* punch;
  } cases[] = {{0, "12/15/2014", "12/15 10:05"}, {1, "15/12/2014", "15/12 10:05"}, {2, "2014/12/15", "12/15 10:05"}};
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(print::kDatePrint, uint8_t(c.setting)), 0);
    QString title, punch;
    Answers driver;
    driver.CloseEveryBox().Then("TimeIO", [&](QDialog& d) {
      QTest::mouseClick(Button(d, "TmIOBtn1"), Qt::LeftButton);
      title = d.findChild<QLabel*>("TmIOLabel2")->text();
      punch = d.findChild<QListWidget*>("TmIOListBox")->item(0)->text();
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(Clock(), 0);
    EXPECT_TRUE(title.contains(c.title)) << c.setting << " " << title.toStdString();
    EXPECT_TRUE(punch.contains(c.punch)) << c.setting << " " << punch.toStdString();
  }
  SetHostClockSource(nullptr);
}

}  // namespace
