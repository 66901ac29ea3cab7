// The hardware stand-in window beside the main window: a sale rung, tendered
// and closed with mouse clicks on its keyboard alone, its receipt on the
// window's paper and its drawer pushed shut there; an X financial report
// chosen and printed by mouse; the mode lock turned by a click; the key
// captions following the keyboard level; the paper view following its file. With ZOQ_STANDIN_SHOT set, a picture of both windows
// as the sale closes (its receipt printed, the drawer open) is saved there.
#include "gui/hardware_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionButton>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "devices/drawer.h"
#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "devices/pole_display.h"
#include "engine/register/engine_init.h"
#include "platform/micom.h"
#include "gui/pc_keyboard.h"
#include "main_window_fixture.h"
#include "platform/data_root.h"
#include "store/context.h"
#include "store/options.h"
#include "store/defaults/func_codes.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/startup.h"
#include "support/entry/answers.h"

namespace {

// Positions of the default 160-key keyboard (column c, row r: 10 (c - 1) + r).
constexpr int kPlu2Key = 9, kPlu1Key = 10;  // column 1, rows 9 and 10
constexpr int kEmployee1Key = 122;
constexpr int kDigit0Key = 130, kDigit5Key = 138;
constexpr int kSubtotalKey = 159, kCashKey = 160;
constexpr int kKbdLevel1 = 59, kKbdLevel2 = 60;  // KEYBD LVL1, KEYBD LVL2

class HardwareWindowTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);  // as after a first start: the receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    Shell().SetBootState(0);  // set again by this window's first keyboard scan
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    MicomReset();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);  // the drawer sensors are read
    hw_ = new HardwareWindow;
    hw_->show();
  }
  void TearDown() override {
    delete hw_;
    hw_ = nullptr;
    MicomReset();
    MainWindowTest::TearDown();
  }

  QPushButton* KeyAt(int position) { return Child<QPushButton>(hw_, ("HwKey_" + std::to_string(position)).c_str()); }
  // The key's caption as programmed (a key too narrow for a line shows it
  // broken in two).
  QString Caption(int position) { return KeyAt(position)->property("caption").toString(); }
  // A click on a keyboard key, then the event loop until `done` holds (the
  // key scan reads one key a pass, as a cashier's keys come).
  void Press(int position, const std::function<bool()>& done) {
    QPushButton* key = KeyAt(position);
    ASSERT_NE(key, nullptr) << position;
    QTest::mouseClick(key, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(done, 5000)) << "key " << position << " " << key->text().toStdString();
  }
  void Click(const char* name) {
    auto* b = Child<QPushButton>(hw_, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // A click as the window system delivers it, so that a window a modal box
  // blocks gets none (a click sent to the widget itself would pass).
  static void SystemClick(QWidget* w, QPoint at = QPoint(-1, -1)) {
    ASSERT_NE(w, nullptr);
    QWidget* top = w->window();
    ASSERT_NE(top->windowHandle(), nullptr);
    if (at.x() < 0) at = w->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
  }
  void TurnLock(const char* position) {
    SystemClick(Child<QPushButton>(hw_, (std::string("HwLock_") + position).c_str()));
  }
  // True for the "MODE CHANGE ERROR" box.
  static bool IsModeBox(const QDialog& d) {
    auto* text = d.findChild<QLabel*>("Confirm_content_label");
    return text != nullptr && text->text().startsWith("MODE CHANGE ERROR\n");
  }
  // Runs `open`, then `meanwhile` once inside the event loop of the mode box
  // it opened; true when the box was seen and has closed again. A box that
  // stands on long after is hung: it is closed, and false returned.
  static bool WhileModeBox(const std::function<void()>& open, const std::function<void()>& meanwhile) {
    bool seen = false;
    QPointer<QDialog> box;
    Answers answers;
    answers.LetTimedBoxesPass();
    answers.Always(
        "ConfirmDlg",
        [&](QDialog& d) {
          seen = true;
          box = &d;
          meanwhile();
        },
        IsModeBox);
    open();
    return WaitFor([&] { return seen && (box.isNull() || !box->isVisible()); }, 40000) && !answers.hung();
  }
  // Signed on, one item rung: a sale stands in REG with the lock at REG.
  void OpenSale() {
    ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
    TurnLock("REG");
    Press(kEmployee1Key, [] { return Ctx()->swEmpNo == 1; });
    Press(kPlu1Key, [this] { return Rows() == 1; });
    ASSERT_GE(Ctx()->ubState, ST_START);
  }
  QString PaperShown(const char* name) { return Child<QPlainTextEdit>(hw_, name)->toPlainText(); }
  int Rows() { return Find<QListWidget>("RegSaleList")->count(); }
  static remote_global* Ctx() { return GetECRpxgp(); }

  // Both windows side by side, as on the desktop.
  void Screenshot() {
    const QString path = qEnvironmentVariable("ZOQ_STANDIN_SHOT");
    if (path.isEmpty()) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    Tick(50);
    const QPixmap main = win_->grab(), hw = hw_->grab();
    constexpr int kGap = 12;
    QPixmap both(main.width() + kGap + hw.width(), std::max(main.height(), hw.height()));
    both.fill(QColor("#3a3f44"));
    QPainter p(&both);
    p.drawPixmap(0, 0, main);
    p.drawPixmap(main.width() + kGap, 0, hw);
    p.end();
    EXPECT_TRUE(both.save(path)) << path.toStdString();
  }

  HardwareWindow* hw_ = nullptr;
};

TEST_F(HardwareWindowTest, ASaleByMouseOnTheKeyboardWithItsReceiptAndDrawer) {
  ASSERT_EQ(SetOpt(drawer::kAllowSalesWithDrawerOpen, 0), 0);
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  EXPECT_EQ(hw_->KeyboardRows(), 10);
  EXPECT_EQ(hw_->KeyboardColumns(), 16);
  EXPECT_EQ(Caption(kPlu1Key), "PLU1");
  EXPECT_EQ(Caption(kSubtotalKey), "SUBTOTAL");
  EXPECT_EQ(Caption(kCashKey), "CASH");
  EXPECT_EQ(Caption(kDigit5Key), "5");
  EXPECT_EQ(Child<QPushButton>(hw_, "HwDrawer_1")->text(), "DRAWER 1: CLOSED");

  Press(kEmployee1Key, [] { return Ctx()->swEmpNo == 1; });
  Press(kPlu1Key, [this] { return Rows() == 1; });
  Press(kPlu2Key, [this] { return Rows() == 2; });
  Press(kSubtotalKey, [this] { return Find<QLabel>("Rg_Main_SBTL")->text().contains("2.00"); });
  // The rear display shows the amount due.
  EXPECT_TRUE(WaitFor([this] { return Child<QLabel>(hw_, "HwRear2")->text().contains("2.00"); }))
      << Child<QLabel>(hw_, "HwRear2")->text().toStdString();

  // 5.00 tendered in cash: change 3.00, the receipt prints, the drawer opens.
  Press(kDigit5Key, [] { return Ctx()->ubEntryCnt == 1; });
  Press(kDigit0Key, [] { return Ctx()->ubEntryCnt == 2; });
  Press(kDigit0Key, [] { return Ctx()->ubEntryCnt == 3; });
  Press(kCashKey, [] { return Ctx()->ubState == ST_READY; });

  ASSERT_TRUE(WaitFor([this] {
    const QString r = PaperShown("HwReceipt");
    return r.contains("PLU1") && r.contains("PLU2") && r.contains(HardwareWindow::CutSeparator());
  }, 5000)) << PaperShown("HwReceipt").toStdString();
  const QString receipt = PaperShown("HwReceipt");
  EXPECT_TRUE(receipt.contains("3.00")) << receipt.toStdString();  // the change
  // The last line is in view.
  auto* view = Child<QPlainTextEdit>(hw_, "HwReceipt");
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

  auto* drawer = Child<QPushButton>(hw_, "HwDrawer_1");
  ASSERT_TRUE(WaitFor([drawer] { return drawer->text() == "DRAWER 1: OPEN"; })) << drawer->text().toStdString();
  EXPECT_TRUE(DrawerIsOpen(1));
  Screenshot();
  // While it stands open the register refuses the next key (sales with the
  // drawer open not allowed).
  Press(kPlu1Key, [] { return Ctx()->ubState == ST_READY; });
  EXPECT_TRUE(WaitFor([this] { return Find<QLabel>("RegNotifyLabel")->text().contains("OPEN DRAWER"); }))
      << Find<QLabel>("RegNotifyLabel")->text().toStdString();
  EXPECT_EQ(Rows(), 0);
  QTest::mouseClick(drawer, Qt::LeftButton);
  EXPECT_EQ(drawer->text(), "DRAWER 1: CLOSED");
  EXPECT_FALSE(DrawerIsOpen(1));
  // Shut, the next sale starts.
  Press(kPlu1Key, [this] { return Rows() == 1 && Ctx()->ubState != ST_READY; });
}

TEST_F(HardwareWindowTest, TheModeLockTurnsAsTheKeyScanReadsIt) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  Click("HwLock_X");
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 1; }));
  EXPECT_EQ(MicomState().mode_lock, 0xC4);
  EXPECT_TRUE(Child<QPushButton>(hw_, "HwLock_X")->isChecked());
  EXPECT_FALSE(Child<QPushButton>(hw_, "HwLock_REG")->isChecked());

  // The PC keyboard's mode keys turn the same lock.
  PcKeyboard keyboard;
  QCoreApplication::instance()->installEventFilter(&keyboard);
  QTest::keyClick(win_, Qt::Key_R, Qt::AltModifier);
  QCoreApplication::instance()->removeEventFilter(&keyboard);
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 0; }));
  EXPECT_TRUE(WaitFor([this] { return Child<QPushButton>(hw_, "HwLock_REG")->isChecked(); }));
  EXPECT_FALSE(Child<QPushButton>(hw_, "HwLock_X")->isChecked());
}

// An X report as the desktop user takes it: the lock to X, X FINANCIAL
// REPORT on the report page, FINANCIAL in the selection box; the report
// shows in the display box, PRINT puts it on the RECEIPT paper, CLOSE and
// CLOSE go back to the report page.
TEST_F(HardwareWindowTest, AnXFinancialReportByMouseShowsAndPrintsOnTheReceipt) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  TurnLock("X");
  ASSERT_TRUE(WaitFor([this] { return win_->RegMainTabWidget->currentIndex() == 1; }));
  QPushButton* financial = Find<QPushButton>("Rp_Main_Button1");
  ASSERT_EQ(financial->text(), "X FINANCIAL\nREPORT");

  QStringList choices, shown;
  bool closed = false;
  Answers driver;
  driver.CloseEveryBox()
      .Then("XzRptSel",
            [&](QDialog& select) {
              for (const char* name : {"XZRptGroup1", "XZRptGroup2"})
                choices << select.findChild<QPushButton*>(name)->text();
              EXPECT_EQ(select.findChild<QPushButton*>("XZRptGroupClose")->text(), "CLOSE");
              ClickButtons(select, {"XZRptGroup1"});  // the report's display opens over the selection
              ClickButtons(select, {"XZRptGroupClose"});
              closed = true;
            })
      .Then("XzRptDsp", [&shown](QDialog& display) {
        auto* box = display.findChild<QListWidget*>("XzRptDspBox");
        for (int i = 0; box != nullptr && i < box->count(); ++i) shown << box->item(i)->text().trimmed();
        EXPECT_EQ(display.findChild<QPushButton*>("XzRptDspPrint")->text(), "PRINT");
        EXPECT_EQ(display.findChild<QPushButton*>("XzRptDspClose")->text(), "CLOSE");
        ClickButtons(display, {"XzRptDspPrint", "XzRptDspClose"});
      });
  SystemClick(financial);
  ASSERT_TRUE(WaitFor([&] { return closed; }, 40000));
  EXPECT_FALSE(driver.hung());
  EXPECT_TRUE(driver.boxTexts().empty()) << driver.boxTexts().front();
  EXPECT_EQ(choices, (QStringList{"FINANCIAL", "DELIVERY"}));
  EXPECT_TRUE(shown.contains("FINANCIAL REPORT")) << shown.join('|').toStdString();

  ASSERT_TRUE(WaitFor([this] { return PaperShown("HwReceipt").contains(HardwareWindow::CutSeparator()); }, 5000))
      << PaperShown("HwReceipt").toStdString();
  const QString receipt = PaperShown("HwReceipt");
  for (const char* header : {"FINANCIAL REPORT", "X1 REPORT"})
    EXPECT_TRUE(receipt.contains(header)) << header << "\n" << receipt.toStdString();
  EXPECT_EQ(win_->RegMainTabWidget->currentIndex(), 1);
}

// After a start the lock stands lit at one position, REG, the page the
// terminal shows.
TEST_F(HardwareWindowTest, AfterAStartTheLockStandsLitAtReg) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  std::vector<std::string> lit;
  for (QPushButton* b : hw_->findChildren<QPushButton*>())
    if (b->objectName().startsWith("HwLock_") && b->isChecked()) lit.push_back(b->objectName().toStdString());
  EXPECT_EQ(lit, std::vector<std::string>{"HwLock_REG"});
  EXPECT_EQ(MicomState().mode_lock, 0xC3);
}

// OFF darkens the screen and the rear display with it: the last sale's
// amounts are no longer shown there.
TEST_F(HardwareWindowTest, OffBlanksTheRearDisplayWithTheScreen) {
  ASSERT_EQ(SetOpt(drawer::kAllowSalesWithDrawerOpen, 1), 0);
  OpenSale();
  Press(kDigit5Key, [] { return Ctx()->ubEntryCnt == 1; });
  Press(kDigit0Key, [] { return Ctx()->ubEntryCnt == 2; });
  Press(kDigit0Key, [] { return Ctx()->ubEntryCnt == 3; });
  Press(kCashKey, [] { return Ctx()->ubState == ST_READY; });
  auto shown = [this] {
    return (Child<QLabel>(hw_, "HwRear1")->text() + Child<QLabel>(hw_, "HwRear2")->text()).trimmed();
  };
  ASSERT_TRUE(WaitFor([&] { return !shown().isEmpty(); }));
  TurnLock("OFF");
  ASSERT_TRUE(WaitFor([this] { return win_->AppliedMode() == kModeOff; }));
  EXPECT_TRUE(WaitFor([&] { return shown().isEmpty(); })) << shown().toStdString();
}

// The lock turned to X during a sale opens the box that waits for REG. The
// stand-in is the board's hardware: it takes the click that turns the lock
// back while the box stands (the main window takes none), the box closes
// and the sale goes on.
TEST_F(HardwareWindowTest, LockTurnedBackByMouseClosesTheModeBoxAndTheSaleGoesOn) {
  OpenSale();
  auto* list = Find<QListWidget>("RegSaleList");
  list->clearSelection();
  bool pageKept = false, listTouched = true;
  ASSERT_TRUE(WhileModeBox([&] { TurnLock("X"); },
                           [&] {
                             pageKept = win_->RegMainTabWidget->currentIndex() == 0;
                             // A touch on the main window's sale line reaches nothing.
                             SystemClick(list->viewport(), list->visualItemRect(list->item(0)).center());
                             listTouched = !list->selectedItems().isEmpty();
                             TurnLock("REG");
                           }))
      << "the box still stands";
  EXPECT_TRUE(pageKept);
  EXPECT_FALSE(listTouched);
  EXPECT_TRUE(Child<QPushButton>(hw_, "HwLock_REG")->isChecked());
  EXPECT_EQ(win_->AppliedMode(), kModeReg);
  EXPECT_GE(Ctx()->ubState, ST_START);
  Press(kPlu2Key, [this] { return Rows() == 2; });
}

// The same turns while other threads press keys as fast as they can: the
// key queue the box used to wait on is then full of other codes, and the
// turn back to REG must still close the box, round after round.
TEST_F(HardwareWindowTest, ModeBoxSeesTheLockTurnedBackUnderAFloodOfKeys) {
  OpenSale();
  const int clear = KeyboardPosition(fc::kClear);
  ASSERT_GT(clear, 0);
  constexpr int kRounds = 5, kThreads = 3, kKeysEach = 4000;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<bool> stop{false};
    std::atomic<int> pushed{0};
    std::vector<std::thread> keys;
    bool piled = false;
    const bool closed = WhileModeBox([&] { TurnLock("X"); },
                                     [&] {
                                       for (int t = 0; t < kThreads; ++t)
                                         keys.emplace_back([&] {
                                           for (int i = 0; i < kKeysEach && !stop; ++i) {
                                             MicomPushScan(uint8_t(clear));
                                             ++pushed;
                                             std::this_thread::yield();
                                           }
                                         });
                                       // The turn back comes behind a pile of keys.
                                       piled = WaitFor([&] { return pushed >= kKeysEach; }, 10000);
                                       TurnLock("REG");
                                     });
    stop = true;
    for (std::thread& t : keys) t.join();
    MicomClear();  // the keys still waiting in the controller are let go
    ASSERT_TRUE(piled);
    ASSERT_TRUE(closed) << "the box still stands";
    EXPECT_EQ(win_->AppliedMode(), kModeReg);
    EXPECT_GE(Ctx()->ubState, ST_START);
    EXPECT_EQ(Rows(), 1);
  }
  Press(kPlu2Key, [this] { return Rows() == 2; });
}

// A popup of the program menu stands when the lock is turned to REG: the
// turn is refused in sight, with the box that waits for the lock to come
// back to P. Turned back, the box closes and the popup and the program page
// are there as they were.
TEST_F(HardwareWindowTest, LockTurnedUnderAProgramPopupIsRefusedWithTheModeBox) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  TurnLock("P");
  ASSERT_TRUE(WaitFor([this] { return win_->AppliedMode() == kModeP && win_->RegMainTabWidget->currentIndex() == 2; }));
  // The popup turns the lock away and waits until the mode box over it has
  // come and gone; the mode box turns the lock back.
  bool pageKept = false, boxSeen = false, boxGone = false;
  QPointer<QDialog> box;
  Answers answers;
  answers.LetTimedBoxesPass().Then("popupmenuDlg", [&](QDialog& popup) {
    TurnLock("REG");
    boxGone =
        WaitFor([&] { return boxSeen; }, 10000) && WaitFor([&] { return box.isNull() || !box->isVisible(); }, 10000);
    QTest::mouseClick(Child<QPushButton>(&popup, "PopupMenu_Close"), Qt::LeftButton);
  });
  answers.Always(
      "ConfirmDlg",
      [&](QDialog& d) {
        box = &d;
        boxSeen = true;
        pageKept = win_->RegMainTabWidget->currentIndex() == 2;
        TurnLock("P");
      },
      IsModeBox);
  QTest::mouseClick(win_->P_Main_Btn[9], Qt::LeftButton);  // MESSAGES: the program menu's popup
  ASSERT_TRUE(WaitFor([&] { return answers.Pending().empty() && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(boxGone) << "the lock turned under the popup was not answered";
  EXPECT_TRUE(pageKept);
  EXPECT_EQ(win_->AppliedMode(), kModeP);
  EXPECT_EQ(win_->RegMainTabWidget->currentIndex(), 2);
  EXPECT_TRUE(Child<QPushButton>(hw_, "HwLock_P")->isChecked());
}

TEST_F(HardwareWindowTest, CaptionsFollowTheKeyboardLevel) {
  // Level 1: position 1 is KEYBD LVL2. Level 2: position 1 goes back to
  // level 1, position 160 is NO SALE and position 10 holds PLU 2.
  rkbd_lnk map{};
  ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 1, &map), 1);
  map.uwKeyCode[0] = kKbdLevel2;
  ASSERT_EQ(PutFileRec(F_RKBDLNK, 0, 1, &map), 0);
  map.uwKeyCode[0] = kKbdLevel1;
  map.uwKeyCode[kCashKey - 1] = fc::kNoSale;
  ASSERT_EQ(PutFileRec(F_RKBDLNK, 1, 1, &map), 0);
  rkbd_nlu plu2{};
  ASSERT_EQ(GetFileRec(F_RKBDNLU, kPlu2Key - 1, 1, &plu2), 1);
  ASSERT_EQ(PutFileRec(F_RKBDNLU, kKbdSlots + kPlu1Key - 1, 1, &plu2), 0);

  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  ASSERT_TRUE(WaitFor([this] { return Caption(1).contains("LVL"); })) << Caption(1).toStdString();
  const QString level2_caption = Caption(1);
  auto* level = Child<QLabel>(hw_, "HwKbdLevel");
  EXPECT_EQ(level->text(), "KEYBOARD LEVEL 1");
  EXPECT_EQ(Caption(kCashKey), "CASH");
  EXPECT_EQ(Caption(kPlu1Key), "PLU1");

  Press(kEmployee1Key, [] { return Ctx()->swEmpNo == 1; });
  Press(1, [] { return Ctx()->ubKbdLevel == 2; });
  ASSERT_TRUE(WaitFor([level] { return level->text() == "KEYBOARD LEVEL 2"; }));
  EXPECT_EQ(Caption(kCashKey), "#/NOSALE");
  EXPECT_EQ(Caption(kPlu1Key), "PLU2");
  EXPECT_NE(Caption(1), level2_caption);
  // The key rings what its caption says.
  Press(kPlu1Key, [this] { return Rows() == 1; });
  EXPECT_TRUE(Find<QListWidget>("RegSaleList")->item(0)->text().contains("PLU2"));

  Press(1, [] { return Ctx()->ubKbdLevel == 1; });
  ASSERT_TRUE(WaitFor([level] { return level->text() == "KEYBOARD LEVEL 1"; }));
  EXPECT_EQ(Caption(kCashKey), "CASH");
  EXPECT_EQ(Caption(kPlu1Key), "PLU1");
}

// Nothing ticks while nothing happens: once a change is over the window's
// timers stop. What other tasks change meanwhile (a drawer the controller
// opens, a customer display line, the programmed keyboard) still shows,
// with no key or click to wake the window.
TEST_F(HardwareWindowTest, AtRestNothingTicksYetChangesFromOtherTasksShow) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  const auto resting = [this] {
    for (const QTimer* t : hw_->findChildren<QTimer*>())
      if (t->isActive()) return false;
    return true;
  };
  ASSERT_TRUE(WaitFor(resting, 10000));
  auto* drawer = Child<QPushButton>(hw_, "HwDrawer_2");
  auto* rear = Child<QLabel>(hw_, "HwRear1");
  ASSERT_EQ(drawer->text(), "DRAWER 2: CLOSED");

  std::thread([] { DrawerPulse(16, 50); }).join();
  EXPECT_TRUE(WaitFor([drawer] { return drawer->text() == "DRAWER 2: OPEN"; }, 5000)) << drawer->text().toStdString();
  ASSERT_TRUE(WaitFor(resting, 10000));
  std::thread([] { DispPole(GetECRpxgp(), 0, "FROM THE TASK", nullptr); }).join();
  EXPECT_TRUE(WaitFor([rear] { return rear->text().startsWith("FROM THE TASK"); }, 5000)) << rear->text().toStdString();
  ASSERT_TRUE(WaitFor(resting, 10000));
  std::thread([] {
    rkbd_lnk map{};
    if (GetFileRec(F_RKBDLNK, 0, 1, &map) != 1) return;
    map.uwKeyCode[kCashKey - 1] = fc::kNoSale;
    PutFileRec(F_RKBDLNK, 0, 1, &map);
  }).join();
  EXPECT_TRUE(WaitFor([this] { return Caption(kCashKey) == "#/NOSALE"; }, 5000)) << Caption(kCashKey).toStdString();
}

// Every button's and label's text whole: each line within the room the
// style leaves for text, the lines within its height. What is cut, one a line.
std::vector<std::string> CutTexts(QWidget* window) {
  std::vector<std::string> cut;
  auto check = [&cut](const QWidget* w, const QString& text, const QRect& room) {
    const QFontMetrics fm(w->font());
    const QStringList lines = text.split('\n');
    bool fits = int(lines.size()) * fm.height() <= room.height();
    for (const QString& line : lines) fits = fits && fm.horizontalAdvance(line) <= room.width();
    if (!fits)
      cut.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\" in " +
                    std::to_string(room.width()) + "x" + std::to_string(room.height()));
  };
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (!b->isVisible() || b->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    check(b, b->text(), b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b));
  }
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) check(l, l->text(), l->contentsRect());
  return cut;
}

// Keys whose caption does not show whole: its lines, broken or not, must
// read as the caption as programmed.
std::vector<std::string> PartCaptions(QWidget* window) {
  std::vector<std::string> part;
  const auto letters = [](QString s) { return s.remove(QRegularExpression("\\s")); };
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (!b->objectName().startsWith("HwKey_")) continue;
    const QString caption = b->property("caption").toString();
    if (letters(b->text()) != letters(caption))
      part.push_back(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\" for \"" +
                     caption.toStdString() + "\"");
  }
  return part;
}

// The terminal's window and the stand-in beside it, as the program opens
// them, on a screen of each size the desktop may have: run by the tests
// gui_standin_fit.WIDTHxHEIGHT, each on an offscreen screen of that size
// (ZOQ_FIT_SCREEN). Both whole on the screen and side by side, every
// caption whole; resized by hand to less than its least, to its least or to
// the whole screen, the stand-in still cuts no caption, and a key still
// takes a click. So with the keyboard as it comes, and with a key named on
// two lines, one of them as long as a line may be.
TEST_F(HardwareWindowTest, BothWindowsFitTheScreenWithEveryCaptionWhole) {
  const QString size = qEnvironmentVariable("ZOQ_FIT_SCREEN");
  if (size.isEmpty()) GTEST_SKIP() << "run by gui_standin_fit.* on a screen of its own size";
  const QRect area = win_->screen()->availableGeometry();
  ASSERT_EQ(QString("%1x%2").arg(area.width()).arg(area.height()), size);
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  const auto where = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  const auto fits = [&] {
    hw_->hide();
    hw_->ShowBeside(win_);
    QTest::qWait(50);
    const QRect terminal = win_->frameGeometry(), standin = hw_->frameGeometry();
    EXPECT_TRUE(area.contains(terminal)) << where(terminal);
    EXPECT_TRUE(area.contains(standin)) << where(standin);
    EXPECT_FALSE(standin.intersects(terminal)) << where(standin) << " over " << where(terminal);
    EXPECT_EQ(CutTexts(hw_), std::vector<std::string>{});
    EXPECT_EQ(PartCaptions(hw_), std::vector<std::string>{});
    // Typing stays with the terminal's window.
    EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == win_; }));

    for (const QSize& to : {QSize(200, 150), hw_->minimumSize(), area.size()}) {
      SCOPED_TRACE(std::to_string(to.width()) + "x" + std::to_string(to.height()));
      hw_->resize(to);
      QTest::qWait(50);
      EXPECT_GE(hw_->width(), hw_->minimumSize().width());
      EXPECT_EQ(CutTexts(hw_), std::vector<std::string>{});
      EXPECT_EQ(PartCaptions(hw_), std::vector<std::string>{});
    }
    hw_->resize(hw_->minimumSize());
    QTest::qWait(50);
  };
  {
    SCOPED_TRACE("as it comes");
    fits();
    // At its least a key still rings what its caption says.
    OpenSale();
    EXPECT_TRUE(Find<QListWidget>("RegSaleList")->item(0)->text().contains("PLU1"));
  }
  {
    SCOPED_TRACE("a long name");
    func_key cash{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, fc::kCash - 1, 1, &cash), 1);
    std::memset(cash.acName, 0, sizeof cash.acName);
    std::memcpy(cash.acName, "DRAWERCASH PAID", 15);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, fc::kCash - 1, 1, &cash), 0);
    ASSERT_TRUE(WaitFor([this] { return Caption(kCashKey) == "DRAWERCASH\nPAID"; }, 5000))
        << Caption(kCashKey).toStdString();
    fits();
  }
}

// The paper view follows its file however the bytes arrive: a line shows
// once it is ended, a cut as the separator, printer characters in their code
// page; a file started afresh starts the view afresh.
TEST_F(HardwareWindowTest, PaperViewFollowsItsFile) {
  const std::string path = PaperPath(14);
  std::remove(path.c_str());
  auto append = [&path](const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
  };
  auto shown = [this] { return PaperShown("HwJournal"); };
  auto shows = [&shown](const QString& want) { return WaitFor([&] { return shown() == want; }, 5000); };
  QDir().mkpath(QString::fromStdString(DataRoot() + "/paper"));
  ASSERT_TRUE(shows(""));

  append("FIRST\nSEC");
  EXPECT_TRUE(shows("FIRST")) << shown().toStdString();
  append("OND \x9C" "1.00\n\n=== CUT ===\n");
  const QString after_cut = "FIRST\nSECOND £1.00\n\n" + HardwareWindow::CutSeparator();
  EXPECT_TRUE(shows(after_cut)) << shown().toStdString();
  // The separator, the widest line, shows whole, even with the window at its least.
  hw_->resize(hw_->minimumSize());
  QTest::qWait(20);
  EXPECT_EQ(Child<QPlainTextEdit>(hw_, "HwJournal")->horizontalScrollBar()->maximum(), 0);

  // Removed and printed again: only the new paper.
  std::remove(path.c_str());
  append("NEW\n");
  EXPECT_TRUE(shows("NEW")) << shown().toStdString();
}

}  // namespace
