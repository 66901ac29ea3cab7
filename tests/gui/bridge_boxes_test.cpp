// The screen's message, error and question boxes as the engine reaches them:
// through the engine-facing functions with the GuiBridge installed, each box
// answered from its own exec() as it comes up.
#include "gui/gui_bridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "entry/dialog_fixture.h"
#include "entry/message_box.h"
#include "entry/yes_no_dialog.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"

namespace {

// A box as the watcher found it on the screen.
struct Seen {
  std::string kind;  // "box" (ConfirmDlg) or "yn" (Confirm_yn_Dlg)
  std::string title, text;
  bool button = false;  // CLOSE, or YES and NO, shown
};

// Answers every box that comes up with `act` (none: it is left to end by
// itself), from the box's own event loop; keeps what each showed.
class BoxWatcher {
 public:
  // The rule is set for QDialog, the base class, so it covers both kinds of box and also a plain
  // QDialog that a test opens itself.
  explicit BoxWatcher(std::function<void(QDialog&)> act = {}) { answers_.Always("QDialog", std::move(act)); }

  // The list is built anew at each call, so an action may ask for it while its own box is still
  // open and find that box counted.
  std::vector<Seen> seen() const {
    std::vector<Seen> out;
    // Whatever is not a ConfirmDlg is listed as "yn", a plain QDialog included.
    for (const ShownDialog& d : answers_.shown())
      out.push_back({d.dialog == "ConfirmDlg" ? "box" : "yn", d.title, d.text, d.buttons});
    return out;
  }
  // A box stood past the limit and was rejected.
  bool hung() const { return answers_.hung(); }

 private:
  Answers answers_;
};

// If the button is missing, the ASSERT fails the test but returns from this helper only. The box
// is then still open and stands until the watcher's limit rejects it.
void Click(QDialog& d, const char* button) {
  auto* b = d.findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  QTest::mouseClick(b, Qt::LeftButton);
}

// Recording the notification line the later display functions will show.
class NotedBridge : public GuiBridge {
 public:
  // Only this display function is replaced, so the boxes themselves are the real ones. The text is
  // copied into a string, and the caller's buffer need not outlive the call.
  void DspNotification(remote_global*, const char* text) override { notes.emplace_back(text); }
  std::vector<std::string> notes;
};

class BridgeBoxesTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
    Shell().ForgetOffline();
  }
  void TearDown() override {
    // The bridge is taken out before the rest is torn down, so that the engine-facing functions no
    // longer point at gui_ when the fixture is destroyed.
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  // Plays the part of the mode lock or a key. The code is stored before the index moves on, and
  // the index wraps from kMsgQueueLen - 1 to 0.
  static void QueueCode(uint16_t code) {
    xMsgQueue.auwCode[xMsgQueue.uwWrite] = code;
    xMsgQueue.uwWrite = uint16_t((xMsgQueue.uwWrite + 1) % kMsgQueueLen);
  }

  NotedBridge gui_;
};

TEST_F(BridgeBoxesTest, CodesThatShowNothingOpenNoBox) {
  // No box is expected, but one that did come up would block the test in its event loop. Rejecting
  // it lets the test go on and fail on the checks below.
  BoxWatcher watch([](QDialog& d) { d.reject(); });
  for (int code : {-302, 0, 5, -301, -300, -305, -499, -501}) {
    DispErr(ctx_, code);
    DispRegErr(ctx_, code);
  }
  // Gives a box or note that is put off to a timer the time to appear before the lists are
  // checked.
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(watch.seen().empty());
  EXPECT_TRUE(gui_.notes.empty());
}

TEST_F(BridgeBoxesTest, ErrorBoxShowsTitleAndTextAndEndsByClose) {
  struct Case {
    int code;
    uint8_t reg, port;
    const char* title;
    const char* text;
  };
  // Only texts that name a register or port use the numbers set: with 3 and 4, code -47 shows
  // REG:3 and no port, while -151 with 2 and 6 shows both.
  const Case cases[] = {
      {-51, 0, 0, "ERROR", "RANGE OVER"},
      {-47, 3, 4, "ERROR", "OFF LINE! - REG:3"},
      {-151, 2, 6, "ERROR", "PRINTER OFFLINE - REG:2 PORT:6"},
      {-304, 0, 0, "STRING REPORT", "OFF LINE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Shell().SetOffReg(c.reg);
    Shell().SetOffPort(c.port);
    // DispErr returns only after the box has closed, so the flag has to be sampled from inside the
    // box's action.
    bool flagWhileOpen = false;
    BoxWatcher watch([&](QDialog& d) {
      flagWhileOpen = DialogOpenFlag();
      Click(d, "Confirm_button_close");
    });
    DispErr(ctx_, c.code);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_FALSE(watch.hung());
    EXPECT_EQ(watch.seen()[0].kind, "box");
    EXPECT_EQ(watch.seen()[0].title, c.title);
    EXPECT_EQ(watch.seen()[0].text, c.text);
    EXPECT_TRUE(watch.seen()[0].button);
    EXPECT_TRUE(flagWhileOpen);
    EXPECT_FALSE(DialogOpenFlag());
    // Showing the error uses up the stored register and port, so a later message cannot repeat
    // them.
    EXPECT_EQ(Shell().OffReg(), 0);
    EXPECT_EQ(Shell().OffPort(), 0);
  }
}

TEST_F(BridgeBoxesTest, NoErrorBoxIsStackedOnAPrinterStatusBox) {
  size_t boxesSeenInside = 0;
  // The action runs for every box. The first line is for a second box, which is just closed;
  // without it that box would call DispErr again from inside itself.
  BoxWatcher watch([&](QDialog& d) {
    if (watch.seen().size() > 1) return Click(d, "Confirm_button_close");
    DispErr(ctx_, -51);  // returns at once: the paper-end box stands
    boxesSeenInside = watch.seen().size();
    Click(d, "Confirm_button_close");
  });
  DispErr(ctx_, -212);
  EXPECT_EQ(boxesSeenInside, 1u);
  ASSERT_EQ(watch.seen().size(), 1u);
  EXPECT_EQ(watch.seen()[0].text, "PAPER END");

  // With the paper-end box gone the same code opens its box, which shows that it was held back
  // only while the other one stood.
  DispErr(ctx_, -51);
  ASSERT_EQ(watch.seen().size(), 2u);
  EXPECT_EQ(watch.seen()[1].text, "RANGE OVER");
}

TEST_F(BridgeBoxesTest, ErrorBoxWithTitleTakesTheCallersTitleAndStacksOnAPrinterBox) {
  // The second box opens inside the action of the first. It must be closed by the first line here
  // before DispErrWithTitle can return and the outer box can be closed.
  BoxWatcher watch([&](QDialog& d) {
    if (watch.seen().size() > 1) return Click(d, "Confirm_button_close");
    Shell().SetOffReg(4);
    gui_.DispErrWithTitle(ctx_, "NETWORK", -47);
    // Code -302 shows nothing with a title either, so the count stays at two boxes.
    gui_.DispErrWithTitle(ctx_, "NETWORK", -302);
    Click(d, "Confirm_button_close");
  });
  DispErr(ctx_, -212);
  ASSERT_EQ(watch.seen().size(), 2u);
  EXPECT_EQ(watch.seen()[1].title, "NETWORK");
  EXPECT_EQ(watch.seen()[1].text, "OFF LINE! - REG:4");
  EXPECT_EQ(Shell().OffReg(), 0);
  EXPECT_FALSE(DialogOpenFlag());
}

TEST_F(BridgeBoxesTest, RegistrationErrorGoesToTheNotificationLineWithoutABox) {
  BoxWatcher watch([](QDialog& d) { d.reject(); });
  DispRegErr(ctx_, -51);
  DispRegErr(ctx_, -304);
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(watch.seen().empty());
  // The line takes the text alone: the title STRING REPORT, which -304 has in a box, is left out.
  EXPECT_EQ(gui_.notes, (std::vector<std::string>{"RANGE OVER", "OFF LINE!"}));
}

TEST_F(BridgeBoxesTest, HandheldOrderContextGetsNoBoxAndAnswersNo) {
  BoxWatcher watch([](QDialog& d) { d.reject(); });
  remote_global* ord = &xOrdGP;
  DispErr(ord, -51);
  DspMessageBox(ord, "T", "X", 0);
  // The 7 must be overwritten with 0, the answer NO, although nobody was asked.
  uint8_t answer = 7;
  EXPECT_EQ(AreUSure(ord, 232, 5, &answer, 0), 0);
  EXPECT_EQ(answer, 0);
  // No mode code is queued here, so a call that waited for the lock would not come back by itself.
  gui_.CheckModeStatus(ord, kModeReg);
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(watch.seen().empty());
  EXPECT_TRUE(gui_.notes.empty());
}

TEST_F(BridgeBoxesTest, MessageBoxWaitsForCloseOrClosesItself) {
  {
    BoxWatcher waits([](QDialog& d) { Click(d, "Confirm_button_close"); });
    // The last argument is the time in seconds: 0 keeps the box up until CLOSE is pressed, 1
    // closes it after about a second and shows no button.
    DspMessageBox(ctx_, "NOTE", "DONE A&B", 0);
    ASSERT_EQ(waits.seen().size(), 1u);
    EXPECT_EQ(waits.seen()[0].title, "NOTE");
    EXPECT_EQ(waits.seen()[0].text, "DONE A&B");
    EXPECT_TRUE(waits.seen()[0].button);
    EXPECT_EQ(Shell().DisplayBusy(), 0);
  }

  // There is no action here, so the box must end by its own timer; hung() below rules out that the
  // watcher's limit ended it.
  BoxWatcher timed;
  QElapsedTimer clock;
  clock.start();
  DspMessageBox(ctx_, "NOTE", "WAIT", 1);
  EXPECT_GE(clock.elapsed(), 900);  // about the second asked for: Qt's timers may fire 5% early
  ASSERT_EQ(timed.seen().size(), 1u);
  EXPECT_FALSE(timed.seen()[0].button);
  EXPECT_FALSE(timed.hung());
}

TEST_F(BridgeBoxesTest, MessageBoxWithTheNoBoxFlagWritesTheNotificationLine) {
  BoxWatcher watch([](QDialog& d) { d.reject(); });
  // Set for this one call only. The text goes to the notification line and the title NOTE is
  // dropped.
  ctx_->ubNoBox = 1;
  DspMessageBox(ctx_, "NOTE", "TABLE MAP", 0);
  ctx_->ubNoBox = 0;
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(watch.seen().empty());
  EXPECT_EQ(gui_.notes, std::vector<std::string>{"TABLE MAP"});
}

TEST_F(BridgeBoxesTest, WorkingBoxFlashesOnlyInTheGuiThread) {
  BoxWatcher watch;
  // The GUI thread sits in join() and runs no events, so the call must return without waiting for
  // it. The box is dropped, not put off: none appears when the timers run afterwards.
  std::thread([&] { gui_.DspWorkingBox(ctx_, "WORK", "FROM A TASK"); }).join();
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(watch.seen().empty());

  gui_.DspWorkingBox(ctx_, "WORK", "FLASH");  // ends by itself
  EXPECT_FALSE(watch.hung());
}

TEST_F(BridgeBoxesTest, QuestionTextsAndAnswers) {
  struct Case {
    int desc, value;
    const char* button;
    uint8_t answer;
    const char* text;
  };
  // The value is put into the text as two digits, 5 giving REG#05. With 0 nothing is filled in and
  // the text keeps its %02d as it stands.
  const Case cases[] = {
      {232, 5, "Confirm_yn_button_Yes", 1, "REG#05 ERROR.UPDATE OTHER REG?"},
      {232, 0, "Confirm_yn_button_No", 0, "REG#%02d ERROR.UPDATE OTHER REG?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    BoxWatcher watch([&](QDialog& d) { Click(d, c.button); });
    uint8_t answer = 9;
    // The return value is 0 for YES and NO alike; the answer comes back only through the pointer.
    EXPECT_EQ(AreUSure(ctx_, c.desc, c.value, &answer, 0), 0);
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_EQ(watch.seen()[0].kind, "yn");
    EXPECT_EQ(watch.seen()[0].title, "NOTIFICATION");
    EXPECT_EQ(watch.seen()[0].text, c.text);
  }

  BoxWatcher titled([](QDialog& d) { Click(d, "Confirm_yn_button_Yes"); });
  uint8_t answer = 0;
  // The question is the same text 232, filled in with 7, but the caller's title replaces
  // NOTIFICATION.
  EXPECT_EQ(AreUSureWithTitle("VOID ALL", 232, 7, &answer), 0);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(titled.seen().size(), 1u);
  EXPECT_EQ(titled.seen()[0].title, "VOID ALL");
  EXPECT_EQ(titled.seen()[0].text, "REG#07 ERROR.UPDATE OTHER REG?");
}

TEST_F(BridgeBoxesTest, MessageQuestionGivesThreeAnswersOnlyInTheTimedModes) {
  struct Case {
    uint16_t mode;
    const char* button;  // null: left to time out
    uint8_t answer;
  };
  // In modes 999 and 998 NO answers 2, and in 999 a time-out answers 0, so the caller can tell a
  // refusal from no reply. In mode 0 NO is 0.
  const Case cases[] = {
      {999, "Confirm_yn_button_Yes", 1}, {999, "Confirm_yn_button_No", 2}, {999, nullptr, 0},
      {998, "Confirm_yn_button_No", 2},  {0, "Confirm_yn_button_Yes", 1},  {0, "Confirm_yn_button_No", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.button ? c.button : " time-out"));
    BoxWatcher watch([&](QDialog& d) {
      // Without a button the box is left alone and has to time out by itself.
      if (c.button) Click(d, c.button);
    });
    uint8_t answer = 9;
    EXPECT_EQ(AreUSureWithMsg("PRINT\nRECEIPT?", 0, &answer, c.mode), 0);
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_EQ(watch.seen()[0].title, "NOTIFICATION");
    EXPECT_EQ(watch.seen()[0].text, "PRINT\nRECEIPT?");
    EXPECT_FALSE(watch.hung());
  }

  // With the caller's title only 999 keeps its third answer.
  for (const Case& c : {Case{999, "Confirm_yn_button_No", 2}, Case{998, "Confirm_yn_button_No", 0}}) {
    BoxWatcher watch([&](QDialog& d) { Click(d, c.button); });
    uint8_t answer = 9;
    // Mode 998 with NO gave 2 through AreUSureWithMsg above; through this function it gives 0.
    EXPECT_EQ(gui_.AreUSureWithMsgTitle("TIP", "ADD TIP?", &answer, c.mode), 0);
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(watch.seen().size(), 1u);
    EXPECT_EQ(watch.seen()[0].title, "TIP");
  }
}

TEST_F(BridgeBoxesTest, CardSwipeBoxCopiesTheTrackOrLeavesTheBufferWhenClosed) {
  // Stands in for the card reader: each entry is one swipe, handed out once, and an empty list
  // answers 1 for no data.
  std::vector<std::string> swipes;
  Services().mcr2Init = [&] { return 0; };
  Services().getMcr2Data = [&](uint8_t* dst) {
    if (swipes.empty()) return 1;
    std::memset(dst, 0, 44);
    std::memcpy(dst, swipes.back().data(), swipes.back().size());
    swipes.pop_back();
    return 0;
  };

  char track[16] = "unchanged";
  {
    // Nothing is clicked, so the arriving track data alone must end the box.
    BoxWatcher swipe([&](QDialog&) { swipes.push_back("4111111111111111=2512"); });
    EXPECT_EQ(ReadTrackData("CARD", "SWIPE CARD", track, sizeof track, 2), 0);
    // The buffer holds 16 bytes, so 15 characters and the closing NUL fit out of the 21 swiped.
    EXPECT_STREQ(track, "411111111111111");  // cut to the caller's buffer
    ASSERT_EQ(swipe.seen().size(), 1u);
    EXPECT_EQ(swipe.seen()[0].text, "SWIPE CARD");
  }

  BoxWatcher closed([](QDialog& d) { Click(d, "Confirm_button_close"); });
  // The first swipe has filled the buffer. It is set again so that a write by the closed box would
  // show.
  std::strcpy(track, "unchanged");
  EXPECT_EQ(ReadTrackData("CARD", "SWIPE CARD", track, sizeof track, 2), -1);
  EXPECT_STREQ(track, "unchanged");
}

TEST_F(BridgeBoxesTest, ModeWaitStandsUntilTheModeLockReportsTheMode) {
  BoxWatcher watch([](QDialog& d) {
    // A wrong position is taken and the box goes on waiting.
    QueueCode(kModeX);
    // The delay lets the box take the wrong code first. Passing the box as the timer's context
    // cancels the shot if the box is destroyed before then.
    QTimer::singleShot(50, &d, [] { QueueCode(kModeReg); });
  });
  // Returns only when the box has ended, which here takes the second code, kModeReg.
  gui_.CheckModeStatus(ctx_, kModeReg);
  ASSERT_EQ(watch.seen().size(), 1u);
  EXPECT_FALSE(watch.hung());
  EXPECT_EQ(watch.seen()[0].title, "ERROR");
  EXPECT_EQ(watch.seen()[0].text, "MODE CHANGE ERROR\nTURN THE LOCK TO REG");
  EXPECT_FALSE(watch.seen()[0].button);
  EXPECT_EQ(Shell().ModeWait(), 0);
  EXPECT_FALSE(DialogOpenFlag());
}

// Under its error the box names the position it waits for, and what keeps
// the register from taking a turn: the sale, or a window in front.
TEST_F(BridgeBoxesTest, ModeWaitSaysWhereTheLockGoesAndWhatToEndFirst) {
  // The third case has both a running sale and a window in front; the box then names only the
  // window.
  const struct {
    uint16_t mode;
    uint8_t state;
    bool window;
    const char* text;
  } cases[] = {
      {kModeX, ST_READY, false, "MODE CHANGE ERROR\nTURN THE LOCK TO X"},
      {kModeReg, ST_START, false, "MODE CHANGE ERROR\nTURN THE LOCK TO REG,\nFINISH THE SALE FIRST"},
      {kModeReg, ST_START, true, "MODE CHANGE ERROR\nTURN THE LOCK TO REG,\nCLOSE THE WINDOW FIRST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ctx_->ubState = c.state;
    const uint16_t mode = c.mode;
    BoxWatcher watch([mode](QDialog&) { QueueCode(mode); });
    // Local to the loop body, so the window is gone again before the next case runs.
    QDialog front;
    if (c.window) {
      front.setModal(true);
      front.show();
    }
    gui_.CheckModeStatus(ctx_, c.mode);
    // The watcher counts the window in front as well, which makes two; the mode box came up last
    // and is read with back().
    ASSERT_EQ(watch.seen().size(), c.window ? 2u : 1u);
    EXPECT_EQ(watch.seen().back().text, c.text);
    EXPECT_FALSE(watch.hung());
  }
  ctx_->ubState = ST_READY;
}

TEST_F(BridgeBoxesTest, KeyQueueCheckWaitsForRegAfterAnotherModeCode) {
  BoxWatcher watch([](QDialog&) { QueueCode(kModeReg); });
  // The result is 0 only when the queue holds the code for REG. An empty queue and an ordinary key
  // code both give 1, and none of the three opens a box.
  EXPECT_EQ(gui_.ChkMode4DispPop(ctx_), 1);  // empty queue
  QueueCode(kModeReg);
  EXPECT_EQ(gui_.ChkMode4DispPop(ctx_), 0);
  QueueCode(1024);
  EXPECT_EQ(gui_.ChkMode4DispPop(ctx_), 1);
  EXPECT_TRUE(watch.seen().empty());

  // Another mode's code opens the waiting box. The watcher's action then queues kModeReg, which
  // ends it, and the call still answers 1.
  QueueCode(kModeZ);
  EXPECT_EQ(gui_.ChkMode4DispPop(ctx_), 1);
  ASSERT_EQ(watch.seen().size(), 1u);
  EXPECT_EQ(watch.seen()[0].text, "MODE CHANGE ERROR\nTURN THE LOCK TO REG");
  EXPECT_FALSE(watch.hung());
}

TEST_F(BridgeBoxesTest, ModeWaitAskedFromAnotherTaskRunsInTheGuiThread) {
  BoxWatcher watch([](QDialog&) { QueueCode(kModeReg); });
  // join() returns before the GUI thread handles any event, so SetModeCompTimer must only ask for
  // the box and not wait for it.
  std::thread([] { SetModeCompTimer(kModeReg); }).join();
  EXPECT_TRUE(watch.seen().empty());  // nothing before the GUI thread's event loop runs
  ASSERT_TRUE(WaitFor([&] { return watch.seen().size() == 1; }));
  EXPECT_EQ(watch.seen()[0].text, "MODE CHANGE ERROR\nTURN THE LOCK TO REG");
  // A box is counted as soon as it comes up, so the test also waits for it to close before the
  // bridge is taken away.
  EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
}

TEST_F(BridgeBoxesTest, DallasQuestionIsArmedOnceAndEndsWhenAKeyIsBack) {
  int inits = 0;
  bool keyBack = false;
  Services().dallasInit = [&] { return ++inits, 0; };
  // Answers 1, no key, until the timer in the watcher's action sets keyBack; from then on it gives
  // a text of 14 zero digits.
  Services().getDallasData = [&](uint8_t* dst) {
    if (!keyBack) return 1;
    std::memset(dst, '0', 14);
    return 0;
  };
  Services().getDallasStruct = [](uint8_t* dst) {
    std::memset(dst, 0, kDallasRecLen);
    return 0;
  };
  BoxWatcher watch([&](QDialog& d) {
    // Called while the question is open. A second question would raise the count checked at the
    // end above one.
    RunDallasComp();  // already armed: no second question
    QTimer::singleShot(20, &d, [&] { keyBack = true; });
  });
  RunDallasComp();
  // The flag is up as soon as the call returns, while the question itself appears only when
  // WaitFor lets the event loop run.
  EXPECT_EQ(ubChkDallas, 1);
  ASSERT_TRUE(WaitFor([&] { return watch.seen().size() == 1; }));
  EXPECT_EQ(watch.seen()[0].kind, "yn");
  EXPECT_EQ(watch.seen()[0].title, "RESTORE DALLAS KEY");
  EXPECT_EQ(watch.seen()[0].text, "RESTORE DALLAS KEY");
  EXPECT_FALSE(watch.seen()[0].button);
  EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  // Leaves time for a second question that might have been put off, before the count is checked
  // again.
  AdvanceTimers(nullptr, 20);
  EXPECT_EQ(watch.seen().size(), 1u);
  EXPECT_FALSE(watch.hung());
  EXPECT_EQ(ubChkDallas, 0);
  EXPECT_GE(inits, 1);
}

}  // namespace
