// Modes of the main window: the 10 ms mode timer, what each mode does to the
// page, the displays and the context, the page-change handler, the mode shown
// on the notification line and the report buttons, and requests from other
// threads.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "entry/obr_manager.h"
#include "main_window_fixture.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {

class MainModesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetDeviceSleep([](int) {});
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
  }
  void TearDown() override {
    MicomReset();
    SetDeviceSleep(nullptr);
    MainWindowTest::TearDown();
  }

  // Runs the event loop until the mode timer has run (start-up work may delay it).
  void Settle() {
    ASSERT_TRUE(WaitFor([&] { return win_->ubModeTimerBusy.load() == 0; })) << "the mode timer never ran";
  }
  // Turns the mode as the keyboard scan does and lets the timer apply it.
  void Apply(int mode) {
    win_->SetModeTimer(uint16_t(mode));
    Settle();
    ASSERT_EQ(win_->AppliedMode(), mode);
  }
  // Waits for the box that waits for the mode lock, runs `seen` while it
  // stands and turns the lock back to REG; true when the box came and went.
  bool AnswerModeWait(const std::function<void()>& seen = {}) {
    bool stood = false;
    Answers answers;
    answers.Then("QDialog", [&](QDialog&) {
      stood = true;
      if (seen) seen();
      MicomPushScan(0xC3);  // REG
    });
    return WaitFor([&] { return stood && QApplication::activeModalWidget() == nullptr; });
  }
  int Page() const { return win_->RegMainTabWidget->currentIndex(); }
  QColor LineColour() const { return win_->RegNotifyLabel->palette().color(QPalette::Window); }
  static uint32_t Clicks() { return MicomState().clicks; }

  remote_global* ctx_ = GetECRpxgp();
};

TEST_F(MainModesTest, KeyTurnedAwayAndBackWithinTheTimerAppliesNothing) {
  Apply(kModeReg);
  win_->ubModeChange = 0;
  int changes = 0;
  QObject counter;  // ends the connection with the test
  QObject::connect(win_->RegMainTabWidget, &QTabWidget::currentChanged, &counter, [&changes] { ++changes; });
  win_->SetModeTimer(kModeX);
  win_->SetModeTimer(kModeReg);
  Settle();
  EXPECT_EQ(win_->AppliedMode(), kModeReg);
  EXPECT_EQ(win_->ubModeChange, 0) << "no mode was applied";
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(win_->ubModeTimerBusy.load(), 0);
}

TEST_F(MainModesTest, VoidKeepsTheRegistrationPageAndShowsTheLineRed) {
  Apply(kModeReg);
  Apply(kModeVoid);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(win_->ubModeEntry, 1);
  EXPECT_EQ(win_->ubModeChange, 1) << "kept for the next page change";
  win_->DisplayMode();
  EXPECT_EQ(LineColour(), QColor(250, 10, 10));

  // Back to REG: the void-mode flag goes before anything else, the line turns yellow.
  ctx_->ubVoidMode = 1;
  Apply(kModeReg);
  EXPECT_EQ(ctx_->ubVoidMode, 0);
  win_->DisplayMode();
  EXPECT_EQ(LineColour(), QColor(255, 255, 127));
}

// Every mode applied is shown at once, also when it keeps the page.
TEST_F(MainModesTest, AModeThatKeepsThePageIsShownAtOnce) {
  Apply(kModeX);
  EXPECT_EQ(win_->Rp_Main_Button[0]->text(), "X FINANCIAL\nREPORT");
  Apply(kModeZ);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(win_->Rp_Main_Button[0]->text(), "Z FINANCIAL\nREPORT");
  EXPECT_TRUE(win_->Rp_Main_Button[11]->isHidden()) << "TIME CLOCK EDIT only in X";
  Apply(kModeX);
  EXPECT_EQ(win_->Rp_Main_Button[0]->text(), "X FINANCIAL\nREPORT");
  EXPECT_FALSE(win_->Rp_Main_Button[11]->isHidden());

  Apply(kModeReg);
  Apply(kModeVoid);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(LineColour(), QColor(250, 10, 10)) << "VOID says so before the first item";
  Apply(kModeReg);
  EXPECT_EQ(LineColour(), QColor(255, 255, 127));
}

// Whether scanned lines reach the registration page (the check disconnects them).
bool ScannerTaken(zoq9000Dialog* window) {
  return QObject::disconnect(&xObrManager, &QObr::ObrActive, window, &zoq9000Dialog::RegScanHandler);
}

TEST_F(MainModesTest, OffSwitchesTheDisplaysAndTheScannerOff) {
  Apply(kModeX);
  Apply(kModeReg);
  ASSERT_TRUE(ScannerTaken(win_)) << "the registration page takes the scanner";
  win_->ObrConnect(1);
  Apply(kModeOff);
  EXPECT_EQ(ctx_->ubOffMode, 1);
  EXPECT_EQ(LcdIsOff(), 1);
  EXPECT_EQ(Page(), 0);
  EXPECT_FALSE(ScannerTaken(win_));
  // Back to REG: displays on; the scanner waits for the next page change.
  Apply(kModeReg);
  EXPECT_EQ(ctx_->ubOffMode, 0);
  EXPECT_EQ(LcdIsOff(), 0);
  EXPECT_FALSE(ScannerTaken(win_));
}

// OFF closes the register screen: a cashier signed on with a sale list sees
// a dark screen, and a touch on it reaches no key, until the lock leaves OFF.
TEST_F(MainModesTest, OffDarkensTheRegisterScreenUntilTheKeyLeavesIt) {
  Apply(kModeReg);
  ctx_->ubPriceLevel = 1;  // as the engine's start-up leaves it
  ASSERT_EQ(Key(40, "1"), 0);  // EMPLOYEE1
  ASSERT_EQ(Key(167, "1"), 0);  // PLU 1
  ASSERT_EQ(Key(18), 0);  // CASH
  Tick(20);
  ASSERT_GT(win_->RegSaleList->count(), 0);
  const QPoint saleList = win_->RegSaleList->mapTo(win_, QPoint(20, 20));
  const QPoint key = win_->Rg_Main_Button[0]->mapTo(win_, QPoint(10, 10));
  const QColor black(0, 0, 0);
  auto pixel = [this](QPoint p) { return win_->grab().toImage().pixelColor(p); };
  ASSERT_NE(pixel(saleList), black);

  Apply(kModeOff);
  Tick(20);
  for (QPoint p : {saleList, key, win_->RegNotifyLabel->mapTo(win_, QPoint(10, 10)), QPoint(799, 479)}) {
    EXPECT_EQ(pixel(p), black) << p.x() << "," << p.y();
    EXPECT_EQ(win_->childAt(p), Find<QWidget>("Zoq9000_OffScreen")) << p.x() << "," << p.y();
  }
  const int16_t level = ctx_->uwFuncListLevel;
  QTest::mouseClick(win_->childAt(key), Qt::LeftButton, {}, QPoint(5, 5));
  Tick(20);
  EXPECT_EQ(ctx_->uwFuncListLevel, level) << "a touch on the dark screen works no key";
  EXPECT_EQ(ctx_->ubState, ST_READY);

  Apply(kModeReg);
  Tick(20);
  EXPECT_NE(pixel(saleList), black);
  EXPECT_EQ(win_->childAt(key), win_->Rg_Main_Button[0]);
  EXPECT_TRUE(Find<QWidget>("Zoq9000_OffScreen")->isHidden());
}

TEST_F(MainModesTest, XAndZShareTheReportPageAndDifferInTheButtons) {
  Apply(kModeX);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Shell().PageShown(), 1);
  // Nobody is signed on: the report tab may not be chosen, yet the page shown works.
  EXPECT_FALSE(win_->RegMainTabWidget->isTabEnabled(1));
  EXPECT_TRUE(win_->Rp_Main_Button[0]->isEnabled());
  EXPECT_FALSE(win_->RegNotifyLabel->isVisible());
  win_->DisplayMode();
  EXPECT_EQ(win_->Rp_Main_Button[0]->text(), "X FINANCIAL\nREPORT");
  EXPECT_EQ(win_->Rp_Main_Button[9]->text(), "X OTHER REPORTS");
  EXPECT_EQ(win_->Rp_Main_Button[10]->text(), "CASH DECLARATION");
  EXPECT_FALSE(win_->Rp_Main_Button[11]->isHidden());

  int changes = 0;
  QObject counter;  // ends the connection with the test
  QObject::connect(win_->RegMainTabWidget, &QTabWidget::currentChanged, &counter, [&changes] { ++changes; });
  Apply(kModeZ);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Page(), 1);
  win_->DisplayMode();
  EXPECT_EQ(win_->Rp_Main_Button[0]->text(), "Z FINANCIAL\nREPORT");
  EXPECT_EQ(win_->Rp_Main_Button[13]->text(), "SET DATE AND TIME");
  EXPECT_TRUE(win_->Rp_Main_Button[11]->isHidden()) << "TIME CLOCK EDIT only in X";

  Apply(kModeReg);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Shell().PageShown(), 0);
  EXPECT_TRUE(win_->RegNotifyLabel->isVisible());
}

TEST_F(MainModesTest, ProgramAndSystemModesShowTheirPages) {
  Apply(kModeP);
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Shell().PageShown(), 2);
  Apply(kModeS);
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(Shell().PageShown(), 3);
  // 8206 is no mode-lock position: nothing changes.
  win_->SetModeTimer(8206);
  Settle();
  EXPECT_EQ(Page(), 3);
}

TEST_F(MainModesTest, KeyTurnedDuringASaleWaitsForRegAndKeepsThePage) {
  Apply(kModeReg);
  ctx_->ubState = ST_START;
  MicomPushScan(0xC4);  // X
  bool pageKept = false;
  EXPECT_TRUE(AnswerModeWait([&] { pageKept = Page() == 0; })) << "the mode completion box stood";
  EXPECT_TRUE(pageKept);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(win_->AppliedMode(), kModeReg);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Shell().ModeWait(), 0);
  ctx_->ubState = ST_NULL;
}

TEST_F(MainModesTest, FirstPageChangeAfterStartMakesNoKeyClick) {
  ASSERT_EQ(g_ubMainFirstFlag, 1);
  uint32_t before = Clicks();
  Apply(kModeX);
  EXPECT_EQ(Clicks(), before);
  EXPECT_EQ(g_ubMainFirstFlag, 0);
  before = Clicks();
  Apply(kModeReg);
  EXPECT_EQ(Clicks(), before + 1);
}

TEST_F(MainModesTest, ReportPageRefusedByAuthorityGoesBackToTheLastPage) {
  // Reached when the page widget changes the page itself with a mode change pending.
  ASSERT_EQ(ctx_->swEmpNo, 0);
  win_->ubModeChange = 1;
  win_->ubModeEntry = 0;
  g_ubMainFirstFlag = 0;
  win_->RegMainTabWidget->setCurrentIndex(1);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(win_->ubPageRefused, 1);
  EXPECT_EQ(g_ubMainFirstFlag, 1);
  EXPECT_EQ(Shell().PageShown(), 0);
}

TEST_F(MainModesTest, TabsDisabledByChoiceUnlessTheTableMapIsOpen) {
  QTabWidget* tabs = win_->RegMainTabWidget;
  auto enabled = [tabs] {
    return std::vector<bool>{tabs->isTabEnabled(0), tabs->isTabEnabled(1), tabs->isTabEnabled(2),
                             tabs->isTabEnabled(3)};
  };
  win_->SetTabsDisable(ctx_, 0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  win_->SetTabsDisable(ctx_, 2);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, true}));
  win_->SetTabsDisable(ctx_, 1);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
  ctx_->ubTableOpened = 1;
  win_->SetTabsDisable(ctx_, 0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
  ctx_->ubTableOpened = 0;
}

TEST_F(MainModesTest, ModeRequestedFromAnotherThreadIsAppliedInTheWindowThread) {
  QtWarnings warnings;
  std::thread([this] { win_->SetModeTimer(kModeX); }).join();
  Settle();
  EXPECT_EQ(win_->AppliedMode(), kModeX);
  EXPECT_EQ(Page(), 1);

  // The timer task's re-request after a mode set without a timer.
  win_->SetModeLockNew(kModeReg);
  Tick(30);
  EXPECT_EQ(win_->AppliedMode(), kModeX) << "nothing applies a bare request";
  std::thread([this] { win_->ModeRequestPending(); }).join();
  Settle();
  EXPECT_EQ(win_->AppliedMode(), kModeReg);
  EXPECT_EQ(Page(), 0);

  std::thread([this] { win_->StartModeCompTimer(kModeReg); }).join();
  EXPECT_TRUE(AnswerModeWait());
  EXPECT_EQ(win_->slLastMode.load(), kModeReg);
  for (const std::string& w : QtWarnings::Take()) EXPECT_EQ(w.find("Timer"), std::string::npos) << w;
}

}  // namespace
