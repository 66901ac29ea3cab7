// Whole sales on the real main window, as a cashier rings them: on the first
// start's terminal, with CASH programmed on the last key of the first PLU
// screen, a sale by touch alone (sign-on, PLUs, exact cash), and one with the
// amount and CASH keyed on the keyboard (the PC keyboard standing in for the
// terminal's); then what the screen, the receipt paper and the totals hold. With ZOQ_SCREENSHOT
// set, a picture of the window with the sale on it is saved there.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "engine/register/engine_init.h"
#include "engine/totals/report_post.h"
#include "gui/pc_keyboard.h"
#include "main_window_fixture.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/defaults/func_codes.h"
#include "store/func_list.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/startup.h"
#include "support/devices/paper.h"
#include "support/store/totals.h"

namespace {

class MainSaleTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);  // as after a first start: the receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    func_list list;
    ASSERT_EQ(GetFileRec(F_KEYLNK, 1, 1, &list), 1);
    list.uwKeyCode[kCashKey - 1] = fc::kCash;
    ASSERT_EQ(PutFileRec(F_KEYLNK, 1, 1, &list), 0);
    Shell().SetBootState(0);  // set again by this window's first keyboard scan
  }
  static constexpr int kCashKey = 29;  // row 6, column 4: the last key drawn

  void Touch(const char* name) {
    auto* b = Find<QPushButton>(name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    Tick(20);
  }
  void TouchKey(int n) { Touch(("Rg_Main_Button_" + std::to_string(n)).c_str()); }
  // Digits typed on the keyboard reach the entry as the numeric pad's.
  void Type(const std::string& digits) {
    for (char c : digits) QTest::keyClick(win_, c);
    Tick(20);
  }
  // A key of the PC keyboard through the keyboard stand-in and the key scan.
  // The key scan and key check take it within a few 10 ms ticks; a loaded
  // machine may take longer, so the callers wait for what it does.
  void PcKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(win_, key, mods); }
  void SetUp() override {
    MainWindowTest::SetUp();
    QCoreApplication::instance()->installEventFilter(&keyboard_);
  }
  void TearDown() override {
    QCoreApplication::instance()->removeEventFilter(&keyboard_);
    MainWindowTest::TearDown();
    // The controller stand-in outlives the test: a lock turned here would be
    // where the next window finds it when it asks at its start, and that
    // window would follow it whatever mode its test asks for.
    MicomReset();
  }

  QString Notification() { return Find<QLabel>("RegNotifyLabel")->text().trimmed(); }
  QStringList Rows() {
    QStringList rows;
    auto* list = Find<QListWidget>("RegSaleList");
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }

  void Screenshot() {
    const QString path = qEnvironmentVariable("ZOQ_SCREENSHOT");
    if (path.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    Tick(50);
    EXPECT_TRUE(win_->grab().save(path)) << path.toStdString();
  }

  PcKeyboard keyboard_;
};

constexpr int kCashSales = 87;

TEST_F(MainSaleTest, ASaleRungAndTenderedByTouchAlone) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));  // the first keyboard scans
  EXPECT_EQ(Notification(), "SIGN ON REQUIRED");
  const auto cash_before = Fin(kCashSales);

  TouchKey(11);  // EMPLOYEE1 on the main touch-key screen (row 3, column 1)
  EXPECT_EQ(GetECRpxgp()->swEmpNo, 1);
  TouchKey(1);  // SCREEN 1: the PLU keys
  EXPECT_EQ(Find<QPushButton>("Rg_Main_Button_1")->text(), "PLU1");
  EXPECT_EQ(Find<QPushButton>("Rg_Main_Button_29")->text(), "CASH");
  TouchKey(1);
  // The sale's total, in place of the employee's name of the sign-on.
  EXPECT_EQ(Notification(), "TOTAL      1.00");
  TouchKey(2);
  TouchKey(2);
  const QStringList rows = Rows();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_TRUE(rows[0].contains("PLU1")) << rows[0].toStdString();
  EXPECT_TRUE(Find<QLabel>("Rg_Main_SBTL")->text().contains("3.00"));
  Screenshot();

  TouchKey(kCashKey);  // exact cash
  EXPECT_EQ(GetECRpxgp()->ubState, ST_READY);
  // The closed sale stays in view: its total and tender, nothing owed.
  EXPECT_EQ(Find<QLabel>("Rg_Main_SBTL")->text().trimmed(), "TOTAL      3.00  CASH       3.00");
  EXPECT_EQ(Notification(), "TOTAL      3.00");
  const std::string receipt = Paper(13);
  EXPECT_NE(receipt.find("PLU1"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("PLU2"), std::string::npos) << receipt;
  const auto cash_after = Fin(kCashSales);
  EXPECT_EQ(cash_after.first - cash_before.first, 1);
  EXPECT_EQ(cash_after.second - cash_before.second, 300);
}

TEST_F(MainSaleTest, AmountAndCashFromTheKeyboard) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  const auto cash_before = Fin(kCashSales);
  // The employee code typed, then EMPLOYEE1 touched.
  Type("1");
  TouchKey(11);
  EXPECT_TRUE(Notification().contains("EMPLOYEE")) << Notification().toStdString();
  TouchKey(1);
  TouchKey(1);
  TouchKey(2);
  const QStringList rows = Rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].contains("PLU1")) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].contains("PLU2")) << rows[1].toStdString();

  // 5.00, then CASH (F2): change 3.00, the receipt prints.
  Type("500");
  PcKey(Qt::Key_F2);
  EXPECT_TRUE(WaitFor([] { return GetECRpxgp()->ubState == ST_READY; }));
  const auto cash_after = Fin(kCashSales);
  EXPECT_EQ(cash_after.first - cash_before.first, 1);
  EXPECT_EQ(cash_after.second - cash_before.second, 200);

  // The change stays in front of the cashier: on the amount line under the
  // sale and on the notification line (the change box is not used).
  Tick(50);
  EXPECT_EQ(Find<QLabel>("Rg_Main_SBTL")->text().trimmed(), "TOTAL      2.00  CASH       5.00   CHANGE     3.00");
  EXPECT_EQ(Notification(), "TOTAL      2.00    CHANGE     3.00");
  EXPECT_FALSE(Find<QWidget>("RegChangeBox")->isVisible());
  Tick(200);  // the idle redraws of the window leave it there
  EXPECT_TRUE(Find<QLabel>("Rg_Main_SBTL")->text().contains("CHANGE     3.00"));

  // The next digit clears the finished sale from the screen.
  Type("1");
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(Find<QLabel>("Rg_Main_SBTL")->text().trimmed(), "");
  EXPECT_FALSE(Notification().contains("CHANGE")) << Notification().toStdString();
}

TEST_F(MainSaleTest, TheModeLockTakesTheWindowToTheReportPageAndBack) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  PcKey(Qt::Key_X, Qt::AltModifier);  // the mode lock to X
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 1; }));
  EXPECT_EQ(Find<QPushButton>("Rp_Main_Button1")->text(), "X FINANCIAL\nREPORT");
  PcKey(Qt::Key_R, Qt::AltModifier);  // back to REG
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 0; }));
  EXPECT_TRUE(win_->RegNotifyLabel->isVisible());
}

}  // namespace
