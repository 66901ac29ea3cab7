// The engine's display and main-screen functions reaching the main window
// through the screen bridge: the notification line, the register display
// lines, the sale list and its line count, the numeric keys, keys for an
// open dialog, the mode-lock wait of VOID turn-off, calls from another task
// and the fallback while there is no window.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/card_reader.h"
#include "engine/register/key_input.h"
#include "engine/register/screen_keys.h"
#include "entry/dialog_services.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "main_window_fixture.h"
#include "support/entry/answers.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/shell_state.h"

namespace {

std::string Shown(const QString& text) { return fromUniString(text).toLatin1().toStdString(); }



class BridgeDisplayTest : public MainWindowTest {
 protected:
  std::string Note() const { return Shown(win_->RegNotifyLabel->text()); }
  std::string Line(int line) const { return Shown((line == 1 ? win_->Rg_Main_SBTL : win_->Rg_Main_Input)->text()); }
  std::vector<std::string> List() const {
    std::vector<std::string> rows;
    for (int i = 0; i < win_->RegSaleList->count(); ++i) rows.push_back(Shown(win_->RegSaleList->item(i)->text()));
    return rows;
  }
  static void QueueCode(uint16_t code) {
    xMsgQueue.auwCode[xMsgQueue.uwWrite] = code;
    xMsgQueue.uwWrite = uint16_t((xMsgQueue.uwWrite + 1) % kMsgQueueLen);
  }
};

TEST_F(BridgeDisplayTest, KeptNotificationOutlivesOneStatusLine) {
  DspNotification(ctx_, "A");
  DspNotificationFn(ctx_, "B");
  EXPECT_EQ(Note(), "A");
  EXPECT_EQ(ctx_->ubNotifyKept, 0);
  DspNotificationFn(ctx_, "B");
  EXPECT_EQ(Note(), "B");

  // Cut at 40 characters, line feeds shown as blanks; the copy is the same.
  const std::string text = "0123456789\n123456789012345678901234567890ABCD";
  DspNotificationFn(ctx_, text.c_str());
  const std::string shown = "0123456789 12345678901234567890123456789";
  EXPECT_EQ(Note(), shown);
  EXPECT_EQ(Shell().NotifyCopy(), shown);

  // The electronic-journal-full lock holds the line.
  ctx_->ubEjFullShown = 1;
  DspNotificationFn(ctx_, "LOCKED OUT");
  EXPECT_EQ(Note(), shown);
}

TEST_F(BridgeDisplayTest, DisplayLinesAndTheEntryLine) {
  DisplayRegLines(ctx_, 1, 1, "TOTAL");
  DisplayRegLines(ctx_, 1, 2, "ABCDEFGH");
  DisplayRegLines(ctx_, 5, 2, "xy");
  EXPECT_EQ(Line(1), "TOTAL");
  EXPECT_EQ(Line(2), "ABCDxy");

  // Nobody signed on: the digits are masked, right-aligned in 40 columns.
  ShowRegNumericIn(ctx_, "1234");
  EXPECT_EQ(Line(2).size(), 40u);
  EXPECT_EQ(Line(2).substr(36), "****");
}

TEST_F(BridgeDisplayTest, SaleListLinesAndTheirCount) {
  MngDisplayRegString(ctx_, -1, "TRAINING", 0);
  ctx_->ubTrainLogo = 1;
  EXPECT_EQ(GetItemCount(ctx_), 0);  // the logo alone is no line

  MngDisplayRegString(ctx_, -1, "CAF\xC9 2.50", 0);  // a Latin-1 byte
  EXPECT_EQ(GetItemCount(ctx_), 2);
  EXPECT_EQ(ctx_->swListCount, 2);
  char buf[41];
  EXPECT_EQ(GetListMsg(1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "CAF\xC9 2.50");
  EXPECT_EQ(GetListMsg(2, buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetFocusedItem(), 1);

  SetFocusedItem(0);
  EXPECT_EQ(GetFocusedItem(), 0);
  RemoveRegItem(ctx_, 0);  // the training logo stays
  RemoveRegItem(ctx_, 1);
  EXPECT_EQ(List(), std::vector<std::string>{"TRAINING"});
  EXPECT_EQ(ctx_->swListCount, 0);

  RegMainClear(ctx_);
  EXPECT_EQ(ctx_->ubTrainLogo, 0);
  EXPECT_TRUE(List().empty());
}

TEST_F(BridgeDisplayTest, HandheldOrderContextLeavesTheScreenAlone) {
  DspNotification(ctx_, "OWN");
  DisplayRegLines(ctx_, 1, 2, "OWN LINE");
  MngDisplayRegString(ctx_, -1, "OWN ITEM", 0);
  remote_global* ord = GetORDpxgp();
  DspNotification(ord, "ORDER");
  DisplayRegLines(ord, 1, 2, "ORDER LINE");
  MngDisplayRegString(ord, -1, "ORDER ITEM", 0);
  RemoveRegItem(ord, 0);
  RegMainClear(ord);
  EXPECT_EQ(Note(), "OWN");
  EXPECT_EQ(Line(2), "OWN LINE");
  EXPECT_EQ(List(), std::vector<std::string>{"OWN ITEM"});
}

TEST_F(BridgeDisplayTest, NumericKeysClickThePadOnlyWhileTheWindowHasTheFocus) {
  const struct {
    int code;
    const char* entry;
  } cases[] = {{35, "0."}, {11, "00"}, {7, "7"}, {10, "0"}};
  for (const auto& c : cases) {
    ctx_->acEntry[0] = '\0';
    ctx_->ubEntryCnt = 0;
    key_event ev = Event(c.code);
    EXPECT_EQ(RegNumKeyProc(ctx_, &ev), 0);
    EXPECT_STREQ(ctx_->acEntry, c.entry) << c.code;
  }

  QDialog box(win_);
  int rc = 0;
  Run(box, [&] {
    key_event ev = Event(5);
    rc = RegNumKeyProc(ctx_, &ev);
    box.accept();
  });
  EXPECT_EQ(rc, -67);
  EXPECT_STREQ(ctx_->acEntry, "0");
}

TEST_F(BridgeDisplayTest, KeysOfTheTerminalReachTheOpenDialog) {
  SendKeyEvent(24, 0);  // no dialog: nothing to send it to

  QDialog box(win_);
  std::vector<int> keys;
  struct Keys : QObject {
    std::vector<int>* keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) keys->push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } filter;
  filter.keys = &keys;
  box.installEventFilter(&filter);
  Run(box, [&] {
    SendKeyEvent(24, 0);
    When(
        box, [&] { return !keys.empty(); }, [&] { box.accept(); });
  });
  EXPECT_EQ(keys, std::vector<int>{1024});
}

TEST_F(BridgeDisplayTest, VoidTurnOffWaitsForTheModeLockAndRequestsReg) {
  Answers answers;
  answers.Then("ConfirmDlg", [](QDialog&) { QueueCode(kModeReg); });
  SetVoidModeTurnoff();
  EXPECT_EQ(answers.boxTexts(), std::vector<std::string>{"MODE CHANGE ERROR\nTURN THE LOCK TO REG"});
  EXPECT_EQ(Note(), "VOID MODE IS DEACTIVATED");
  EXPECT_EQ(GetXZReportMode(), kModeReg);
}

TEST_F(BridgeDisplayTest, AnotherTaskQueuesIntoTheGuiThread) {
  QtWarnings warnings;
  int focus = -1, reg = -1;
  std::thread([&] {
    DspNotification(ctx_, "FROM THE TIMER TASK");
    MngDisplayRegString(ctx_, -1, "QUEUED ROW", 0);
    DisplayRegLines(ctx_, 1, 1, "QUEUED LINE");
    focus = MainDlgHasFocus();
    reg = IsRegMode();
  }).join();
  EXPECT_EQ(focus, 1);
  EXPECT_EQ(reg, 1);
  EXPECT_NE(Note(), "FROM THE TIMER TASK");  // nothing touched outside the GUI thread
  EXPECT_TRUE(List().empty());
  ASSERT_TRUE(WaitFor([&] { return Note() == "FROM THE TIMER TASK"; }));
  EXPECT_EQ(List(), std::vector<std::string>{"QUEUED ROW"});
  EXPECT_EQ(Line(1), "QUEUED LINE");
  EXPECT_TRUE(QtWarnings::Take().empty());
}

TEST_F(BridgeDisplayTest, WaitsAskedByAnotherTaskStandInTheGuiThread) {
  // The Dallas key is back with no employee on it: the question ends by itself.
  DallasKeyWithoutEmployee();
  // The lock stands at REG: a key turn the key check sees while a box is
  // open asks for REG again, never for a mode nobody can turn to.
  win_->SetModeTimer(kModeReg);
  ASSERT_TRUE(WaitFor([&] { return win_->RequestedMode() == kModeReg; }));
  // The Dallas question ends by itself. The turn back to REG ends the
  // mode-lock wait. Only there: a turn queued under the Dallas question
  // would be a second box or none, as the key check's timer came before or
  // after the question's end.
  Answers answers;
  answers.Then("Confirm_yn_Dlg").Always("ConfirmDlg", [](QDialog&) { QueueCode(kModeReg); });
  const std::vector<ShownDialog>& boxes = answers.shown();
  QtWarnings warnings;
  std::thread([] {
    RunDallasComp();
    RunDallasComp();  // armed already: no second question
  }).join();
  EXPECT_EQ(ubChkDallas, 1);
  ASSERT_TRUE(WaitFor([&] { return win_->ubDallasTimerBusy == 0; }));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ubChkDallas, 0);

  std::thread([] { SetModeCompTimer(kModeReg); }).join();
  // The key check may see the turn before the box and ask once more.
  ASSERT_TRUE(WaitFor([&] { return boxes.size() >= 2 && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(QtWarnings::Take().empty());
}

TEST_F(BridgeDisplayTest, WithoutTheWindowNothingIsShownAndNothingAnswersForIt) {
  pxMainDialog = nullptr;
  DspNotification(ctx_, "NOBODY");
  MngDisplayRegString(ctx_, -1, "NOBODY", 0);
  EXPECT_EQ(GetItemCount(ctx_), 0);
  EXPECT_EQ(MainDlgHasFocus(), 0);
  EXPECT_EQ(IsRegMode(), 0);
  key_event ev = Event(3);
  EXPECT_EQ(RegNumKeyProc(ctx_, &ev), -67);
  pxMainDialog = win_;
  EXPECT_NE(Note(), "NOBODY");
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(MainDlgHasFocus(), 1);
}

}  // namespace
