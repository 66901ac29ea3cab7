// A key refused for want of programming, as the cashier meets it on the
// terminal before the restaurant is set up: the notification line keeps the
// error's own text, and the error box after it says where the option is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "devices/micom_ctl.h"
#include "engine/register/engine_init.h"
#include "gui/hardware_window.h"
#include "gui/main_window_fixture.h"
#include "gui/pc_keyboard.h"
#include "store/context.h"
#include "store/defaults/func_codes.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {

class SetupNoteTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    Shell().SetBootState(0);
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    MicomReset();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
    hw_ = new HardwareWindow;
    hw_->show();
    ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  }
  void TearDown() override {
    delete hw_;
    hw_ = nullptr;
    MicomReset();
    MainWindowTest::TearDown();
  }
  void PressAndWait(int position, const std::function<bool()>& done) {
    auto* key = Child<QPushButton>(hw_, ("HwKey_" + std::to_string(position)).c_str());
    ASSERT_NE(key, nullptr) << position;
    QTest::mouseClick(hw_->windowHandle(), Qt::LeftButton, {}, key->mapTo(hw_, key->rect().center()));
    ASSERT_TRUE(WaitFor(done, 5000)) << "key " << position;
  }
  QString Notice() { return Find<QLabel>("RegNotifyLabel")->text().trimmed(); }

  HardwareWindow* hw_ = nullptr;
};

// RECALL CHK1 with 12 on a terminal whose checks no register holds: the
// box names the option under the error, and after CLOSE the line still
// holds the error. The next refusal without a note is the line alone.
TEST_F(SetupNoteTest, ARefusedCheckKeySaysWhereTheOptionIsSet) {
  const int sign_on = KeyboardPosition(fc::Employee(1)), one = KeyboardPosition(fc::Digit(1)),
            two = KeyboardPosition(fc::Digit(2)), recall = KeyboardPosition(fc::RecallChk(1));
  ASSERT_TRUE(sign_on > 0 && one > 0 && two > 0 && recall > 0);
  Answers drive;
  drive.Close();
  PressAndWait(sign_on, [] { return GetECRpxgp()->swEmpNo == 1; });
  PressAndWait(one, [] { return GetECRpxgp()->ubEntryCnt == 1; });
  PressAndWait(two, [] { return GetECRpxgp()->ubEntryCnt == 2; });
  PressAndWait(recall, [&] { return drive.Pending().empty() && QApplication::activeModalWidget() == nullptr; });
  ASSERT_EQ(drive.shown().size(), 1u);
  EXPECT_EQ(drive.shown()[0].title, "ERROR");
  EXPECT_EQ(drive.shown()[0].text, "ERROR SYSTEM OPTION\nS MODE, SYSTEM OPTIONS,\nOPTION#2, 10. CHECK#1 = 1");
  EXPECT_EQ(Notice(), "ERROR SYSTEM OPTION");
  EXPECT_EQ(GetECRpxgp()->ubChkOpen1, 0);

  // CASH with no sale: its error has nothing to set, and opens no box.
  const int cash = KeyboardPosition(fc::kCash);
  ASSERT_GT(cash, 0);
  PressAndWait(cash, [this] { return Notice() != "ERROR SYSTEM OPTION"; });
  EXPECT_EQ(drive.shown().size(), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(drive.hung());
}

}  // namespace
