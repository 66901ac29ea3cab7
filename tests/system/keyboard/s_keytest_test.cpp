// The keyboard tests as a technician meets them: keys and mode-lock turns
// reported through the engine's key scan mark their buttons, nothing from
// before the test counts, and only a touch with a yes ends it.
#include "system/keyboard/s_keytest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "devices/micom_ctl.h"
#include "entry/dialog_fixture.h"
#include "platform/micom.h"
#include "store/func_list.h"
#include "store/sys_cfg.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

const QColor kGrey(150, 150, 150), kBlue(0, 170, 255);

class KeyTestDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    savedCfg_ = xSysCfg;
    xSysCfg.ubKeyType = kKbdKind160;
    xSysCfg.ubJournal = 0;
    MicomDevOpen(MicomDev::Spi);
    g_slKey = 0;
    bridge_.SetFocus(false);  // the test has the focus
  }
  void TearDown() override {
    xSysCfg = savedCfg_;
    MicomReset();
    g_slKey = 0;
    DialogTest::TearDown();
  }

  // What the keyboard controller reports reaches the scan, and the test's
  // poll has had a tick since.
  void Report(int position) {
    MicomPushScan(uint8_t(position));
    Scan();
  }
  void Scan() {
    KeyScanEtc(ctx_);
    WaitPoll();
  }
  // Until the open test's poll has had a tick.
  static void WaitPoll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* poll = w->findChild<QTimer*>("KeyTest_poll");
      if (poll == nullptr || !poll->isActive()) continue;
      QSignalSpy tick(poll, &QTimer::timeout);
      EXPECT_TRUE(tick.wait(5000)) << "the poll stopped";
      return;
    }
    AdvanceTimers(nullptr, 30);
  }
  static QPushButton* Button(QWidget* d, int n) {
    return Child<QPushButton>(d, ("pushButton" + std::to_string(n)).c_str());
  }
  static QColor Colour(QWidget* w) { return w->palette().color(QPalette::Button); }
  static std::string Mode(QWidget* d) { return Child<QLabel>(d, "textLabel2")->text().toStdString(); }
  static int Blue(KeyTestForm& d) {
    int n = 0;
    for (int p = 1; p <= d.columns() * d.rows(); ++p) n += Colour(d.keyButton(p)) == kBlue;
    return n;
  }
  std::vector<std::string> Asked() { return Tagged(Lines(), "ask"); }

  sys_cfg savedCfg_{};
};

TEST_F(KeyTestDlgTest, KeysPressedAfterOpeningAreMarkedAndTheModeLockShown) {
  g_slKey = 12;  // a key pressed before the test opened
  MicomSetModeLock(0xC7);
  S_KeyTest test(nullptr);
  test.show();
  EXPECT_EQ(test.objectName().toStdString(), "S_KeyTest");
  EXPECT_EQ(Child<QLabel>(&test, "textLabel1")->text().toStdString(), "KEYBOARD TEST (160 key)");
  EXPECT_EQ(Mode(&test), "MODE :");
  WaitPoll();
  EXPECT_EQ(Colour(test.keyButton(12)), kGrey) << "a key pressed before opening does not count as tested";
  EXPECT_EQ(Blue(test), 1) << "the receipt feed key alone";
  EXPECT_EQ(Button(&test, 1)->text().toStdString(), "RECT\nFEED");
  EXPECT_EQ(Button(&test, 2)->text().toStdString(), "") << "no journal printer";

  Scan();  // the controller's answer to the status request
  EXPECT_EQ(Mode(&test), "MODE : S");

  // Position 10 is the bottom of column 1, 11 the top of column 2, 160 the
  // bottom right key.
  const struct {
    int position, button;
  } keys[] = {{10, 145}, {11, 2}, {160, 160}, {10, 145}};
  for (const auto& k : keys) {
    Report(k.position);
    EXPECT_EQ(Colour(Button(&test, k.button)), kBlue) << k.position;
  }
  EXPECT_EQ(Button(&test, 145)->geometry(), QRect(0, 1 + 45 * 9, 50, 45));
  EXPECT_EQ(Blue(test), 4);
  Report(0xC4);
  EXPECT_EQ(Mode(&test), "MODE : X");
  Report(20);
  EXPECT_EQ(Mode(&test), "MODE : X") << "a key leaves the mode shown";
  EXPECT_EQ(Colour(test.keyButton(20)), kBlue);
  Report(1);
  EXPECT_EQ(Blue(test), 5) << "the feed key changes nothing";

  // No key ends the test; a touch asks, and no keeps every mark.
  Key(&test, Qt::Key_Escape);
  Key(&test, 1037);
  EXPECT_TRUE(test.isVisible());
  Lines();
  const uint32_t clicks = MicomState().clicks;
  bridge_.QueueAnswer("no");
  QTest::mouseClick(Button(&test, 50), Qt::LeftButton);
  bridge_.QueueAnswer("no");
  QTest::mousePress(Child<QLabel>(&test, "textLabel1"), Qt::LeftButton);
  EXPECT_EQ(Asked(), std::vector<std::string>(2, "ask DO YOU WANT EXIT KEYBOARD TEST? -> no"));
  EXPECT_EQ(MicomState().clicks, clicks + 2);
  EXPECT_TRUE(test.isVisible());
  EXPECT_EQ(Blue(test), 5);
  Report(33);
  EXPECT_EQ(Colour(test.keyButton(33)), kBlue) << "the poll goes on";

  bridge_.QueueAnswer("yes");
  QTest::mousePress(&test, Qt::LeftButton, {}, QPoint(400, 10));
  EXPECT_FALSE(test.isVisible());
  EXPECT_EQ(g_slKey, 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(KeyTestDlgTest, NinetyKeysWithAJournalPrinter) {
  xSysCfg.ubKeyType = kKbdKind90;
  xSysCfg.ubJournal = 1;
  S_KeyTest2 test(nullptr);
  test.show();
  EXPECT_EQ(test.objectName().toStdString(), "S_KeyTest2");
  EXPECT_EQ(Child<QLabel>(&test, "textLabel1")->text().toStdString(), "KEYBOARD TEST (90 key)");
  EXPECT_EQ(test.findChild<QPushButton*>("pushButton91"), nullptr);
  EXPECT_EQ(Button(&test, 2)->text().toStdString(), "DETL\nFEED");
  EXPECT_EQ(Blue(test), 2);
  const struct {
    int position, button;
  } keys[] = {{6, 76}, {7, 2}, {90, 90}, {8, 17}};
  for (const auto& k : keys) {
    Report(k.position);
    EXPECT_EQ(Colour(Button(&test, k.button)), kBlue) << k.position;
  }
  EXPECT_EQ(Button(&test, 2)->text().toStdString(), "DETL\nFEED");
  for (int p : {91, 120, 160}) Report(p);
  EXPECT_EQ(Blue(test), 5) << "positions beyond 90 mark nothing";
}

// The hardware test menu's opener runs the test of the keyboard type.
TEST_F(KeyTestDlgTest, TheOpenerRunsTheTestOfTheKeyboardType) {
  for (int type : {kKbdKind160, kKbdKind90}) {
    std::string opened;
    Answers answers;
    answers.Then("QDialog", [&](QDialog& d) {
      opened = d.objectName().toStdString();
      bridge_.QueueAnswer("yes");
      QTest::mouseClick(d.findChild<QPushButton*>("pushButton5"), Qt::LeftButton);
    });
    hwtest::RunKeyboardTest(nullptr, type);
    EXPECT_FALSE(answers.hung());
    EXPECT_EQ(opened, type == kKbdKind160 ? "S_KeyTest" : "S_KeyTest2");
  }
  hwtest::RunKeyboardTest(nullptr, 2);  // no such keyboard: returns at once
}

}  // namespace
