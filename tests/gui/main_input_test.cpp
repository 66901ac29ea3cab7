// Start-up, key input and the GUI hand-off of the real main window: the
// keyboard scan and key check fed by the keyboard controller stand-in and
// the PC keyboard, the keyboard wedge, F4, and hand-off codes, printer
// errors and timers asked for from another thread.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "engine/register/screen_keys.h"
#include "entry/dialog_services.h"
#include "entry/message_box.h"
#include "entry/obr_manager.h"
#include "entry/yes_no_dialog.h"
#include "gui/pc_keyboard.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "main_window_fixture.h"
#include "store/bridge.h"
#include "store/defaults/func_codes.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {



// Each modal box that comes up while the event loop runs: its content text,
// then `answer` (a button object name) is clicked; null leaves the box to
// end by itself.
class Boxes {
 public:
  explicit Boxes(const char* answer) {
    answers_.Always("QDialog", [this, answer](QDialog& d) {
      for (const char* name : {"Confirm_content_label", "Confirm_yn_content_label"})
        if (auto* l = d.findChild<QLabel*>(name)) texts.push_back(l->text().toStdString());
      if (answer == nullptr) return;
      if (auto* b = d.findChild<QPushButton*>(answer)) QTest::mouseClick(b, Qt::LeftButton);
      else d.reject();
    });
  }
  std::vector<std::string> texts;

 private:
  Answers answers_;
};

class MainInputTest : public MainWindowTest {
 protected:
  void SetUp() override {
    warnings_ = std::make_unique<QtWarnings>();
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    QCoreApplication::instance()->removeEventFilter(&pcKeys_);
    MainWindowTest::TearDown();
    EXPECT_EQ(QtWarnings::TimerThreadWarnings(), 0) << "a timer was touched from another thread";
    warnings_.reset();
  }
  void BeforeWindow() override { Shell().SetBootState(0); }

  void UsePcKeyboard() { QCoreApplication::instance()->installEventFilter(&pcKeys_); }
  std::string Notification() { return win_->RegNotifyLabel->text().trimmed().toStdString(); }
  // The trace holds the key `code`, right after the digit keys of `digits`.
  static bool TracedKey(int code, const std::string& digits = "") {
    const std::vector<uint16_t> t = Traced();
    for (size_t i = digits.size(); i < t.size(); ++i) {
      if (t[i] != code) continue;
      bool same = true;
      for (size_t d = 0; d < digits.size(); ++d) same = same && t[i - digits.size() + d] == fc::Digit(digits[d] - '0');
      if (same) return true;
    }
    return false;
  }
  // A key of the terminal's keyboard as the controller reports it.
  static void PressPosition(uint16_t function) {
    const int p = KeyboardPosition(function);
    ASSERT_GT(p, 0) << "function " << function << " is on no keyboard position";
    MicomPushScan(uint8_t(p));
  }

  PcKeyboard pcKeys_;
  std::unique_ptr<QtWarnings> warnings_;
};

TEST_F(MainInputTest, PowerUpReleasesTheTasksAtTheFirstScanAndAsksForASignOn) {
  // Start-up runs no timer: the tasks wait until the event loop runs.
  EXPECT_EQ(Shell().BootState(), 0);
  EXPECT_TRUE(pxData[sysvar::kSysFlags] & 0x08) << "main screen ready";
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  EXPECT_EQ(Notification(), "SIGN ON REQUIRED");
  // The first mode-key read is done once, after the first scan, and its timer ends.
  EXPECT_TRUE(WaitFor([&] { return !win_->xWidgetInitTimer->isActive(); }));
  Tick(30);
  EXPECT_FALSE(win_->xWidgetInitTimer->isActive());
}

TEST_F(MainInputTest, KeyboardWedgeLineRunsThePluKeyWithItsDigits) {
  ASSERT_EQ(RegisterTest::Key(fc::kEmployee, "1"), 0);  // employee 1 signs on
  QTest::keyClicks(win_, "1a2B3");
  EXPECT_STREQ(ctx_->acEntry, "123") << "letters are ignored";
  EXPECT_EQ(uwNoBeep, 0);
  QTest::keyClick(win_, Qt::Key_Return);
  EXPECT_TRUE(TracedKey(fc::kPluFn, "123"));
  EXPECT_EQ(ctx_->ubEntryCnt, 0);
  EXPECT_EQ(ubScannerFlag, 0);
}

TEST_F(MainInputTest, F4AsksForTheTouchCalibrationAndNoStartsNothing) {
  Boxes boxes("Confirm_yn_button_No");
  QTest::keyClick(win_, Qt::Key_F4);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "TOUCH CALIBRATION?");
  Tick(20);
  EXPECT_EQ(boxes.texts.size(), 1u) << "no calibration after NO";
}

TEST_F(MainInputTest, DelayedErrorFromAnotherTaskIsShownOnceThenTheNextCodeRuns) {
  Boxes boxes("Confirm_button_close");
  const auto post = [](int32_t err) {
    std::thread task([err] {
      slDelayedErr = err;
      ASSERT_EQ(PutEventBuff(HO_DELAYED_ERR), 0);
      GetEventBuff();  // the timer task's mover: takes the code and asks for the hand-off
    });
    task.join();
  };
  post(-48);
  EXPECT_EQ(win_->DoSetTimer(), 1) << "active from the request on";
  ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 1 && ubDelayStart == 0; }));
  EXPECT_EQ(boxes.texts[0], "OPEN DRAWER");
  EXPECT_EQ(win_->DoSetTimer(), 0);
  EXPECT_EQ(slDelayedErr, 0);
  EXPECT_EQ(uwTimerWatchdog, 0);

  ChkEventBuff();
  post(-304);
  ASSERT_TRUE(WaitFor([&] { return boxes.texts.size() == 2 && ubDelayStart == 0; }));
  Tick(30);
  EXPECT_EQ(boxes.texts.size(), 2u) << "each code once";
}

TEST_F(MainInputTest, MoverRestartArrivingWhileTheCodeRunsLeavesItInFlight) {
  // The box of code 2 stands; the timer task's mover restart lands in its event loop.
  uint8_t during = 0;
  int boxes = 0;
  QPointer<QDialog> box;
  Answers answers;
  answers.Then("QDialog", [&](QDialog& d) {
    box = &d;
    ++boxes;
    std::thread([] {
      DisconnectRegMainTimer();
      SetMainTimer();
    }).join();
    Tick(30);  // the restart's wake-up runs in the box's event loop
    during = ubDelayStart;
    if (auto* b = d.findChild<QPushButton*>("Confirm_button_close")) QTest::mouseClick(b, Qt::LeftButton);
  });
  std::thread([] {
    slDelayedErr = -48;
    ASSERT_EQ(PutEventBuff(HO_DELAYED_ERR), 0);
    GetEventBuff();
  }).join();
  ASSERT_TRUE(WaitFor([&] { return boxes == 1 && box.isNull() && ubDelayStart == 0; }));
  EXPECT_EQ(during, 0xF0) << "the running code kept the hand-off";
  Tick(20);
  EXPECT_EQ(boxes, 1);
}

TEST_F(MainInputTest, HandOffWithdrawnByTheWatchdogBeforeItsTimerNeverRuns) {
  Boxes boxes("Confirm_button_close");
  std::thread task([] {
    slDelayedErr = -48;
    PutEventBuff(HO_DELAYED_ERR);
    GetEventBuff();
    DisconnectRegMainTimer();
    ubDelayStart = 0;
  });
  task.join();
  EXPECT_EQ(win_->DoSetTimer(), 0);
  Tick(40);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(win_->xHandOffTimer->isActive());
}

TEST_F(MainInputTest, PrinterStatusFromTheTimerTaskShowsItsErrorOnce) {
  Boxes boxes("Confirm_button_close");
  ub_CheckPrtSts = 2;
  std::thread task([] { pxMainDialog.load()->SetPrtChkTimer(); });
  task.join();
  ASSERT_TRUE(WaitFor([&] { return !boxes.texts.empty(); }));
  EXPECT_EQ(boxes.texts[0], "PAPER END");
  EXPECT_EQ(slDelayedErr, -212);
  EXPECT_FALSE(win_->xPrtChkTimer->isActive()) << "the check runs once";
  Tick(30);
  EXPECT_EQ(boxes.texts.size(), 1u);

  // A status outside 1..6 shows nothing. The check stops its timer first
  // thing, so a stopped timer is a check that has run.
  ub_CheckPrtSts = 9;
  win_->SetPrtChkTimer();
  ASSERT_TRUE(WaitFor([&] { return !win_->xPrtChkTimer->isActive(); }));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(slDelayedErr, 0);
}

TEST_F(MainInputTest, ModeLockKeyOfThePcKeyboardReachesTheModeRequest) {
  UsePcKeyboard();
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  QTest::keyClick(win_, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return win_->RequestedMode() == kModeX; }));
}

// A mode request that no mode timer takes is taken by the timer task's next
// slow step: the request wakes the task, and the task sees it waiting until
// it is applied.
TEST_F(MainInputTest, AModeRequestWakesTheTimerTaskUntilItIsApplied) {
  ASSERT_TRUE(WaitFor([] { return Shell().BootState() == 2; }));
  SetSleepSource([](ULONG) {});
  TimerIdleWait(1);  // the wakes of the start
  win_->SetModeLockNew(kModeX);
  EXPECT_EQ(TimerIdleWait(2), 1u) << "woken";
  SetSleepSource(nullptr);
  EXPECT_TRUE(ModeChangeWaiting());
  ChangeModePending();  // the slow step
  EXPECT_TRUE(WaitFor([&] { return win_->AppliedMode() == kModeX; }));
  EXPECT_FALSE(ModeChangeWaiting());
}

TEST_F(MainInputTest, PcFunctionKeyRunsThroughTheKeyScanAndTheKeyCheck) {
  UsePcKeyboard();
  QTest::keyClick(win_, Qt::Key_F1);
  ASSERT_TRUE(WaitFor([] { return TracedKey(fc::kSubtotal); }));
  EXPECT_TRUE(WaitFor([&] { return ctx_->uwPendingKey == 0 && xMsgQueue.uwRead == xMsgQueue.uwWrite; }));
}

// Left alone, the key scan and the key check slow down; a scan code pushed
// from another thread brings them back to their 10 ms pace at once, and the
// key runs.
TEST_F(MainInputTest, IdleKeyScanSlowsDownAndAScanCodeWakesIt) {
  ASSERT_TRUE(WaitFor([&] { return win_->xKeyScanTimer->interval() > 10 && win_->xKeyCheckTimer->interval() > 10; }));
  const int position = KeyboardPosition(fc::kSubtotal);
  ASSERT_GT(position, 0);
  std::thread([position] { MicomPushScan(uint8_t(position)); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(win_->xKeyScanTimer->interval(), 10);
  EXPECT_EQ(win_->xKeyCheckTimer->interval(), 10);
  EXPECT_TRUE(WaitFor([] { return TracedKey(fc::kSubtotal); }));
}

// An entry the yes/no box files into the message queue itself (the PLU key
// of a timed question) wakes the idle key scan as a scan code does.
TEST_F(MainInputTest, IdleKeyScanWakesForAQueueEntryOfTheYesNoBox) {
  ASSERT_TRUE(WaitFor([&] { return win_->xKeyScanTimer->interval() > 10 && win_->xKeyCheckTimer->interval() > 10; }));
  Confirm_yn_Dlg box;
  box.setMode(Confirm_yn_Dlg::kModeTimeOut);
  QKeyEvent plu(QEvent::KeyPress, 1167, Qt::NoModifier);
  QApplication::sendEvent(&box, &plu);
  ASSERT_NE(xMsgQueue.uwRead, xMsgQueue.uwWrite);
  QCoreApplication::processEvents();
  EXPECT_EQ(win_->xKeyScanTimer->interval(), 10);
  EXPECT_EQ(win_->xKeyCheckTimer->interval(), 10);
  EXPECT_TRUE(WaitFor([&] { return xMsgQueue.uwRead == xMsgQueue.uwWrite && ctx_->uwPendingKey == 0; }));
}

// The off-thread mirror of "the main window has the focus" follows a modal
// box at once, not at the idle key scan's next pass.
TEST_F(MainInputTest, FocusMirrorFollowsAModalBoxAtOnce) {
  ASSERT_TRUE(WaitFor([&] { return win_->xKeyScanTimer->interval() > 10; }));
  ASSERT_TRUE(win_->HasFocusNow());
  QDialog box(win_);
  box.setModal(true);
  box.show();
  EXPECT_FALSE(win_->HasFocusNow());
  box.hide();
  EXPECT_TRUE(win_->HasFocusNow());
}

TEST_F(MainInputTest, PcKeyboardTurnsChosenKeysIntoScanCodesAndLetsOthersThrough) {
  UsePcKeyboard();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int scan;  // -1: the key goes on to the window
  };
  const Case cases[] = {
      {Qt::Key_V, Qt::AltModifier, 0xC1},
      {Qt::Key_S, Qt::AltModifier, 0xC7},
      {Qt::Key_F1, Qt::NoModifier, KeyboardPosition(fc::kSubtotal)},
      {Qt::Key_Delete, Qt::NoModifier, KeyboardPosition(fc::kClear)},
      {Qt::Key_F12, Qt::NoModifier, 0},  // ERR.CORR. is on no position of the default map
      {Qt::Key_5, Qt::NoModifier, -1},
      {Qt::Key_X, Qt::NoModifier, -1},
  };
  for (const Case& c : cases) {
    MicomClear();
    ctx_->ubEntryCnt = 0;
    ctx_->acEntry[0] = '\0';
    QTest::keyClick(win_, c.key, c.mods);
    uint8_t scan = 0, data[kMicomDataLen];
    const bool pushed = MicomReadScan(&scan, data);
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    if (c.scan > 0) {
      EXPECT_TRUE(pushed);
      EXPECT_EQ(scan, c.scan);
    } else {
      EXPECT_FALSE(pushed);
    }
    if (c.key == Qt::Key_5) {
      EXPECT_STREQ(ctx_->acEntry, "5") << "digits stay the window's wedge input";
    }
  }
  size_t n = 0;
  const PcKey* table = PcKeyTable(&n);
  ASSERT_GT(n, 0u);
  EXPECT_TRUE(std::none_of(table, table + n, [](const PcKey& k) { return k.key == Qt::Key_F4; }));
}

TEST_F(MainInputTest, KeyCheckRefusalsDropTheKeyAndAnAllowedKeyRuns) {
  // A function-list key with nobody signed on.
  ctx_->uwPendingKey = keycode::Screen(12);
  ASSERT_TRUE(WaitFor([&] { return ctx_->uwPendingKey == 0; }));
  EXPECT_EQ(Notification(), "ENTER EMPLOYEE CODE");

  // A keyboard PLU while the shown list still expects choices and may not be left with DONE.
  ASSERT_EQ(RegisterTest::Key(fc::kEmployee, "1"), 0);
  func_list list;
  ASSERT_EQ(GetFileRec(F_KEYLNK, 5, 1, &list), 1);
  list.ubListOpt &= uint8_t(~kListDoneExit);
  ASSERT_EQ(PutFileRec(F_KEYLNK, 5, 1, &list), 0);
  ctx_->uwFuncListLevel = 1;
  SetFuncListNum(&ctx_->aswFuncList[1], 5);
  ctx_->aubFuncListNum[1] = 2;
  ctx_->aubFuncListItems[1] = 1;
  const auto keyboard_plu = [&] {
    const uint16_t w = xMsgQueue.uwWrite;
    xMsgQueue.auwCode[w] = keycode::kKbdPlu;
    std::strcpy(reinterpret_cast<char*>(xMsgQueue.aubData[w]), "7");
    xMsgQueue.uwWrite = uint16_t(w + 1);
    ctx_->uwPendingKey = keycode::kKbdPlu;
    ASSERT_TRUE(WaitFor([&] { return ctx_->uwPendingKey == 0; }));
    EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite) << "the key is taken off the queue";
  };
  keyboard_plu();
  EXPECT_EQ(Notification(), "FUNCTION KEY NOT ALLOWED");
  EXPECT_FALSE(TracedKey(kTrKbdPlu + 7));
  // Once the list has its choices the same key runs.
  ctx_->aubFuncListItems[1] = 2;
  keyboard_plu();
  EXPECT_TRUE(TracedKey(kTrKbdPlu + 7));
}

TEST_F(MainInputTest, KeyArrivingWhileAKeyRunsWaitsUntilItHasReturned) {
  ubObrSm = 2;  // a key of this task holds the engine (its box lets the timers run)
  PressPosition(fc::kSubtotal);
  ASSERT_TRUE(WaitFor([&] { return ctx_->uwPendingKey == fc::kSubtotal; }));
  Tick(40);
  EXPECT_EQ(ctx_->uwPendingKey, fc::kSubtotal);
  EXPECT_FALSE(TracedKey(fc::kSubtotal));
  ubObrSm = 0;
  EXPECT_TRUE(WaitFor([] { return TracedKey(fc::kSubtotal); }));
  EXPECT_TRUE(WaitFor([&] { return ctx_->uwPendingKey == 0; }));
}

TEST_F(MainInputTest, HardwareKeysAreDroppedWhileAMacroPlays) {
  uwMacLevel = 1;
  const int before = TraceWriteIndex();
  PressPosition(fc::kSubtotal);
  PressPosition(fc::kNoSale);
  // Both read from the controller (mark 30 each), then both dropped.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<uint16_t> t = Traced();
    return std::count(t.begin() + before, t.end(), uint16_t(kTrDispatchMark + 30)) == 2 &&
           xMsgQueue.uwRead == xMsgQueue.uwWrite && ctx_->uwPendingKey == 0;
  }));
  uwMacLevel = 0;
  Tick(30);
  EXPECT_FALSE(TracedKey(fc::kSubtotal));
  EXPECT_FALSE(TracedKey(fc::kNoSale));
}

// Card polls, called as their 600 ms timers would: what reaches the engine.
TEST_F(MainInputTest, CardPollsTakeCheckAndEmployeeCardsByTheirOptions) {
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  ASSERT_EQ(SetOpt(track::kCheckOpenWithMcr, 1), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrStartingOffset, 3), 0);
  ASSERT_EQ(SetOptBcd(track::kMcrDataLength, 4), 0);
  struct Case {
    const char* name;
    int track;          // poll of track 2 or 3
    const char* card;   // what the reader gives
    int check_track;    // "19. CHECK OPEN WITH MCR": 0 TRACK#2, 1 TRACK#3
    int sign_on;        // "20. EMPLOYEE SIGN-ON"
    uint8_t state;      // sale state
    int expect;         // key code run (with the check number for 197), 0 none
  };
  // The check key a card runs is refused here (no register holds the
  // checks), with its set-up note in a box: CLOSE.
  Answers boxes;
  boxes.CloseEveryBox();
  const Case cases[] = {
      {"check card on track 2", 2, "1234567890", 0, 0, ST_NULL, 197},
      {"check card of track 3 on track 3", 3, "1234567890", 1, 0, ST_NULL, 197},
      {"track-2 poll with checks on track 3", 2, "1234567890", 1, 0, ST_NULL, 0},
      {"track 3 while a sale is open", 3, "1234567890", 1, 0, ST_START, 0},
      {"track 2 while a sale is open", 2, "1234567890", 0, 0, ST_START, 197},
      {"bad read", 2, "E12345", 0, 0, ST_NULL, 0},
      {"no employee number in the card format", 2, "1234567890", 0, 1, ST_NULL, fc::kEmployee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SetOpt(track::kMcrTrack, c.check_track), 0);
    ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, c.sign_on), 0);
    const std::string card = c.card;
    const auto read = [card](uint8_t* d) {
      std::memcpy(d, card.c_str(), card.size() + 1);
      return 0;
    };
    Services().getMcr2Data = read;
    Services().getMcr3Data = read;
    ctx_->ubState = c.state;
    const int before = TraceWriteIndex();
    if (c.track == 2) win_->Monitering_Mcr2();
    else win_->Monitering_Mcr3();
    const std::vector<uint16_t> t = Traced();
    const std::vector<uint16_t> keys(t.begin() + before, t.end());
    const bool ran = std::find(keys.begin(), keys.end(), uint16_t(c.expect ? c.expect : 197)) != keys.end();
    EXPECT_EQ(ran, c.expect != 0);
    if (c.expect == 197) {
      EXPECT_TRUE(TracedKey(197, "3456")) << "the check number at the programmed place";
    }
    EXPECT_EQ(std::string(c.track == 2 ? gs_mcr2Data : gs_mcr3Data), card) << "the read is kept";
  }
}

// Left alone, the card polls stop; a swipe stored from another thread starts
// them again, the track is taken into the poll's buffer and stays there until
// the next poll clears it, and then the polls stop again.
TEST_F(MainInputTest, IdleCardPollsStopAndAStoredTrackWakesThem) {
  ResetServices();  // the reader's own track buffers
  // A read an earlier test left in a poll's buffer keeps that poll running.
  std::memset(gs_mcr2Data, 0, sizeof gs_mcr2Data);
  std::memset(gs_mcr3Data, 0, sizeof gs_mcr3Data);
  ASSERT_EQ(SetOpt(gen::kCardReaderEnable, 1), 0);
  ASSERT_EQ(SetOpt(track::kMcrTrack, 0), 0);  // a track-3 read runs no key
  ASSERT_TRUE(WaitFor([&] { return !win_->xMcr2Timer->isActive() && !win_->xMcr3Timer->isActive(); }));
  const std::string card = "9876543210";
  std::thread([&] { PutMcrTrack(3, reinterpret_cast<const uint8_t*>(card.c_str()), card.size()); }).join();
  QCoreApplication::processEvents();
  EXPECT_TRUE(win_->xMcr3Timer->isActive());
  ASSERT_TRUE(WaitFor([] { return !McrTrackWaiting(3); }));
  EXPECT_EQ(std::string(gs_mcr3Data), card) << "taken by the poll";
  ASSERT_TRUE(WaitFor([&] { return !win_->xMcr3Timer->isActive(); }));
  EXPECT_EQ(gs_mcr3Data[0], 0) << "cleared by the poll after it";
}

TEST_F(MainInputTest, ScannerAndDallasSignalsPostTheirHandOffCodes) {
  win_->ObrConnect(1);
  const auto signal = [] {
    std::thread reader(EmitObrActive);
    reader.join();
    QCoreApplication::sendPostedEvents();  // the signal queued into the window's thread
  };
  ubDallasflag = 0;
  signal();
  ASSERT_TRUE(EventWaiting());
  GetEventBuff();
  EXPECT_EQ(ubDelayStart, HO_SCANNER);
  DisconnectRegMainTimer();
  ubDelayStart = 0;
  ChkEventBuff();

  // A Dallas key taken away makes no hand-off unless the option asks for it.
  ubDallasflag = 1;
  std::memset(aubDallas, 0, sizeof aubDallas);
  signal();
  EXPECT_FALSE(EventWaiting());
  aubDallas[0] = 0x01;
  ubDallasflag = 1;  // the handler's dallasInit cleared it: a new key sets it again
  signal();
  ASSERT_TRUE(EventWaiting());
  GetEventBuff();
  EXPECT_EQ(ubDelayStart, HO_DALLAS);
  DisconnectRegMainTimer();
  ubDelayStart = 0;
  ChkEventBuff();

  win_->ObrConnect(0);
  signal();
  EXPECT_FALSE(EventWaiting());
  ubDallasflag = 0;
  std::memset(aubDallas, 0, sizeof aubDallas);
}

TEST_F(MainInputTest, DallasCheckAskedFromAnotherTaskRunsInTheWindowAndEnds) {
  // The key comes back with no employee on it: the restore question ends by itself.
  DallasKeyWithoutEmployee();
  Boxes boxes(nullptr);
  win_->ubDallasTimerBusy = 1;
  ubChkDallas = 1;
  std::thread task([] { pxMainDialog.load()->SetDallasTimer(); });
  task.join();
  ASSERT_TRUE(WaitFor([&] { return win_->ubDallasTimerBusy == 0; }));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(ubChkDallas, 0);
}

}  // namespace
