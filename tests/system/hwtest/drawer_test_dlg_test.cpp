// DRAWER TEST: the drawers fired once half a second after opening, then
// each drawer's sensor shown as "CLOSED" or "OPENED" as it changes.
#include "system/hwtest/drawer_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "devices/hw_test.h"
#include "devices/micom_ctl.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

// Runs DRAWER TEST against the simulated micom, with this empty function put in place of the
// hardware sleep. The tests set the sensors with MicomSetDrawerClosed and read the three state
// labels through States, while Fired counts drawer commands in the micom log. Sleep hook and micom
// state are global, so TearDown puts both back.
void DrawerDlgNoSleep(long) {}

class DrawerTestDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetHwTestSleep(DrawerDlgNoSleep);
    MicomReset();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // Spi device.
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
  }
  void TearDown() override {
    SetHwTestSleep(nullptr);
    MicomReset();
    DialogTest::TearDown();
  }
  static std::string Text(QWidget* d, const char* name) { return Child<QLabel>(d, name)->text().toStdString(); }
  static std::string States(QWidget* d) {
    // Joined by single spaces, so three empty labels read as two spaces.
    return Text(d, "S_DrawerValue_Label") + " " + Text(d, "S_DrawerValue2_Label") + " " +
           Text(d, "S_DrawerValue3_Label");
  }
  static int Fired() {
    int n = 0;
    // Codes 15 to 17 are the ones counted as drawer commands; each match adds 1, so one shot at
    // each of three drawers gives 3.
    for (const auto& m : MicomCommands()) n += m.code >= 15 && m.code <= 17;
    return n;
  }
};

TEST_F(DrawerTestDlgTest, DrawersFiredOnceThenEachShownAsItChanges) {
  // Empties the log first, so that Fired counts only what this dialog sends.
  MicomClearLog();
  DrawerTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "S_Drawer2_Label"), "DRAWER 2");
  EXPECT_EQ(States(&dlg), "  ") << "nothing shown before the first reading";
  EXPECT_EQ(Fired(), 0);
  ASSERT_TRUE(WaitFor([&] { return States(&dlg) == "OPENED OPENED OPENED"; })) << States(&dlg);
  EXPECT_EQ(Fired(), 3) << "each drawer fired once";
  // Drawers are numbered from 1; drawer 2 is left alone and must stay OPENED while its neighbours
  // change.
  MicomSetDrawerClosed(1, true);
  MicomSetDrawerClosed(3, true);
  ASSERT_TRUE(WaitFor([&] { return States(&dlg) == "CLOSED OPENED CLOSED"; }));
  MicomSetDrawerClosed(1, false);
  MicomSetDrawerClosed(2, true);
  ASSERT_TRUE(WaitFor([&] { return States(&dlg) == "OPENED CLOSED CLOSED"; }));
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_DrawerTest_button_Close"), Qt::LeftButton);
  EXPECT_EQ(ubMacroStop.load(), 0);
  // The sensor now disagrees with the label on purpose: a reading after CLOSE would turn the first
  // state to CLOSED.
  MicomSetDrawerClosed(1, true);
  AdvanceTimers(&dlg, 300);
  EXPECT_EQ(States(&dlg), "OPENED CLOSED CLOSED") << "no reading after CLOSE";
  EXPECT_EQ(Fired(), 3);
}

TEST_F(DrawerTestDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  answers.Click("DrawerTestDlg", {"S_DrawerTest_button_Close"});
  hwtest::RunDrawerTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
