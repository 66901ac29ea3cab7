// The message box: texts and layout, the ways it ends and what each resets,
// keys, the card read, the mode-lock wait and the PLU copy box.
#include "entry/message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <deque>
#include <string>

#include "devices/micom_ctl.h"
#include "devices/print.h"
#include "entry/dialog_fixture.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/shell_state.h"

namespace {

// Checks each way a box can end by its return value and by the shared state it leaves behind: the
// macro stop, the display-busy mark, the dialog-open flag and the key queue. A mode is set before
// the box runs, and input is supplied by a fake card reader, by codes written straight into the
// key queue, or by a reported lock position. Events that must come while the box stands are raised
// from the action passed to Run, because that call returns only when the box has ended.
class MessageBoxTest : public DialogTest {
 protected:
  // A card reader with swipes waiting on each track; clearing a track drops them.
  struct Reader {
    std::deque<std::string> track2, track3;
    int inits = 0;
  };
  void InstallReader() {
    DialogServices& s = Services();
    s.mcr2Init = [this] { ++reader_.inits; reader_.track2.clear(); return 0; };
    s.mcr3Init = [this] { ++reader_.inits; reader_.track3.clear(); return 0; };
    s.getMcr2Data = [this](uint8_t* dst) { return Take(reader_.track2, dst, 44); };
    s.getMcr3Data = [this](uint8_t* dst) { return Take(reader_.track3, dst, 108); };
  }
  // Returns 1 when no swipe waits and 0 when one was taken. The whole buffer is zeroed first, so
  // 1234567890=2512 fills 15 of 44 bytes and 29 zeros follow; a longer swipe is cut at the size.
  static int Take(std::deque<std::string>& swipes, uint8_t* dst, size_t size) {
    if (swipes.empty()) return 1;
    std::memset(dst, 0, size);
    std::memcpy(dst, swipes.front().data(), std::min(swipes.front().size(), size));
    swipes.pop_front();
    return 0;
  }
  // Stores at the write index, then advances it with wrap-around. Equal indexes mean an empty
  // queue and fullness is not checked, so queueing kMsgQueueLen codes unread would look like none.
  static void QueueCode(uint16_t code) {
    xMsgQueue.auwCode[xMsgQueue.uwWrite] = code;
    xMsgQueue.uwWrite = uint16_t((xMsgQueue.uwWrite + 1) % kMsgQueueLen);
  }

  Reader reader_;
};

TEST_F(MessageBoxTest, ShowsTextsAndEndsByCloseResettingTheFlags) {
  ConfirmDlg box;
  box.setTitle("NOTIFICATION");
  // The hex escape stops at W, which is no hex digit, so the text holds byte 0x14 and then W. The
  // label shows W followed by a space and keeps the ampersand.
  box.setContent("R&D \x14W");
  EXPECT_EQ(box.geometry(), QRect(270, 170, 260, 140));
  EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Child<QLabel>(&box, "Confirm_Main_Label")->text(), "NOTIFICATION");
  EXPECT_EQ(Child<QLabel>(&box, "Confirm_content_label")->text(), "R&D W ");
  auto* close = Child<QPushButton>(&box, "Confirm_button_close");
  EXPECT_EQ(close->text(), "CLOSE");
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Shell().DisplayBusy(), 1);

  // Opened with the dialog-open flag clear; the bridge sets it meanwhile.
  SetDialogOpenFlag(true);
  ubTimeStrRepError = 1;
  // Two bits are set to show that closing clears only the lowest: 0x03 becomes 0x02.
  xEventCon.ubFlags = 0x03;
  EXPECT_EQ(Run(box, [&] { QTest::mouseClick(close, Qt::LeftButton); }), 0);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
  EXPECT_FALSE(DialogOpenFlag());
  EXPECT_EQ(ubTimeStrRepError, 0);
  EXPECT_EQ(xEventCon.ubFlags, 0x02);
}

TEST_F(MessageBoxTest, OnlyClearAndDoneOfTheTerminalKeyboardCloseIt) {
  struct Case {
    int key;
    bool closes;
  };
  const Case cases[] = {
      {1024, true},           {1037, true},  // CLEAR, DONE
      {1090, false},          {1016, false}, {1005, false}, {65535, false},  // ENTER, CANCEL, a digit
      {Qt::Key_Return, false}, {Qt::Key_Escape, false}, {Qt::Key_5, false},
  };
  for (const Case& c : cases) {
    // A new box for each key, since one that has already closed could not show whether the next
    // key closes it.
    ConfirmDlg box;
    box.show();
    Key(&box, c.key);
    EXPECT_EQ(box.isVisible(), !c.closes) << c.key;
    if (c.closes) {
      EXPECT_EQ(box.result(), 0) << c.key;
    }
  }
}

TEST_F(MessageBoxTest, ModeThreeHasNoButtonAndEndsByClear) {
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeNoButton);
  EXPECT_EQ(box.geometry(), QRect(270, 190, 260, 100));
  auto* close = Child<QPushButton>(&box, "Confirm_button_close");
  EXPECT_EQ(Run(box, [&] {
              // Checked while the box runs, because a child of a window not yet shown is never
              // visible and the check would pass for any button.
              EXPECT_FALSE(close->isVisible());
              Key(&box, 1024);
            }),
            0);
}

TEST_F(MessageBoxTest, CloseTimerEndsTheBoxAndLeavesTheDialogOpenFlag) {
  SetDialogOpenFlag(true);
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeNoButton);
  box.SetTimer(1);
  EXPECT_EQ(Run(box), 0);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
  // The flag outlives an end by timer, whereas the close button clears it.
  EXPECT_TRUE(DialogOpenFlag());
}

TEST_F(MessageBoxTest, ErrorBuzzerLetsMacrosGoOn) {
  ConfirmDlg box;
  EXPECT_EQ(ubMacroStop, 1);
  box.setBuzzer(1910, 1000);
  EXPECT_EQ(ubMacroStop, 0);
  // The buzzer gives up the macro hold only; the display stays busy until the box ends.
  EXPECT_EQ(Shell().DisplayBusy(), 1);
}

TEST_F(MessageBoxTest, SettingAModeClosesTheScreenSaver) {
  xComRgv[0] = kSaverShown | 0x01;
  ConfirmDlg box;
  box.setMode(0);
  // Only the saver bit goes; the other bit in the same byte must survive.
  EXPECT_EQ(xComRgv[0], 0x01);
}

TEST_F(MessageBoxTest, ClosingAPrinterStatusBoxDropsTheWaitingKeys) {
  ub_CheckPrtSts = 3;
  QueueCode(1005);
  QueueCode(1024);
  ConfirmDlg box;
  box.show();
  Key(&box, 1037);
  EXPECT_EQ(ub_CheckPrtSts, 0);
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
}

TEST_F(MessageBoxTest, CardReadTakesTheNamedTrackAfterTheBoxOpened) {
  InstallReader();
  reader_.track2.push_back("SWIPED BEFORE");
  ConfirmDlg box;
  // The track is named before the mode is set, because setting card read mode already calls the
  // reader's init, which here drops the earlier swipe.
  box.uwTrackKind = 2;
  box.setMode(ConfirmDlg::kModeCardRead);
  EXPECT_TRUE(reader_.track2.empty());
  reader_.track3.push_back("THE OTHER TRACK");
  reader_.track2.push_back("1234567890=2512");
  EXPECT_EQ(Run(box), 1);
  EXPECT_STREQ(box.aubTrackData, "1234567890=2512");
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
}

TEST_F(MessageBoxTest, BadReadIsRefusedAndReadAgain) {
  for (const char* bad : {"E", "C21"}) {
    InstallReader();
    ConfirmDlg box;
    box.uwTrackKind = 3;
    box.setMode(ConfirmDlg::kModeCardRead);
    reader_.track3.push_back(bad);
    // The next swipe comes once the refused one has made the box read again.
    bool readAgain = false;
    // Replaced only after the mode is set, so the init made on opening does not count as reading
    // again. The next pass of the loop puts the plain init back through InstallReader.
    Services().mcr3Init = [&] {
      readAgain = true;
      EXPECT_STREQ(box.aubTrackData, "") << bad;
      reader_.track3.assign(1, ";4711?");
      return 0;
    };
    EXPECT_EQ(Run(box), 1) << bad;
    EXPECT_TRUE(readAgain) << bad;
    EXPECT_STREQ(box.aubTrackData, ";4711?");
  }
}

TEST_F(MessageBoxTest, CardReadGivenUpWithCloseGivesNoText) {
  InstallReader();
  ConfirmDlg box;
  box.uwTrackKind = 0;  // no track named: nothing is polled
  box.setMode(ConfirmDlg::kModeCardRead);
  reader_.track2.push_back("1111");
  reader_.track3.push_back("2222");
  EXPECT_EQ(Run(box,
                [&] {
                  // The delay leaves the box time to poll; the swipe still waiting afterwards
                  // shows that it did not.
                  QTimer::singleShot(30, &box, [&] {
                    QTest::mouseClick(Child<QPushButton>(&box, "Confirm_button_close"), Qt::LeftButton);
                  });
                }),
            0);
  EXPECT_STREQ(box.aubTrackData, "");
  EXPECT_EQ(reader_.track2.size(), 1u);
}

TEST_F(MessageBoxTest, ModeWaitTakesEveryQueuedCodeUntilTheAwaitedPosition) {
  int notified = 0;
  Services().showRegNotify = [&] { ++notified; };
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeWaitMode);
  box.uwWaitMode = kModeReg;
  EXPECT_EQ(Shell().ModeWait(), 2);
  EXPECT_EQ(box.mode(), 0);  // 765 is not kept as the mode
  EXPECT_EQ(box.geometry(), QRect(270, 190, 260, 100));
  QueueCode(1005);
  QueueCode(kModeX);
  EXPECT_EQ(Run(box,
                [&] {
                  // Both codes are taken and dropped; the box still waits.
                  When(
                      box, [] { return xMsgQueue.uwRead == xMsgQueue.uwWrite; },
                      [&] {
                        EXPECT_TRUE(box.isVisible());
                        QueueCode(kModeReg);
                      });
                }),
            1);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(Shell().ModeWait(), 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
  EXPECT_EQ(xMsgQueue.uwRead, xMsgQueue.uwWrite);
}

// Once the controller reports where the lock stands, that position decides:
// a stale REG code in the queue does not end the wait while the lock is at
// X, and the lock turned to REG ends it with nothing queued.
TEST_F(MessageBoxTest, ModeWaitEndsWhereTheLockStandsNotOnAQueuedCode) {
  // Clears any position reported earlier; the reset at the end does the same for the tests that
  // follow.
  MicomReset();
  MicomSetModeLock(0xC4);  // X
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeWaitMode);
  box.uwWaitMode = kModeReg;
  QueueCode(kModeReg);
  bool waitedOn = false;
  EXPECT_EQ(Run(box,
                [&] {
                  When(
                      box, [] { return xMsgQueue.uwRead == xMsgQueue.uwWrite; },
                      [&] {
                        waitedOn = box.isVisible();
                        MicomSetModeLock(0xC3);  // REG
                      });
                }),
            1);
  EXPECT_TRUE(waitedOn);
  EXPECT_EQ(Shell().ModeWait(), 0);
  MicomReset();
}

TEST_F(MessageBoxTest, ModeWaitEndedOtherwiseGivesTheKeysBack) {
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeWaitMode);
  box.uwWaitMode = kModeReg;
  box.SetTimer(20);
  EXPECT_EQ(Run(box), 0);
  // The wait mark must return to 0 even though the awaited position never came and the result is
  // 0, not 1.
  EXPECT_EQ(Shell().ModeWait(), 0);
}

TEST_F(MessageBoxTest, PluCopyBoxRunsTheCopyThenCloses) {
  int copies = 0;
  Services().copyPlu = [&](ConfirmDlg& box) {
    ++copies;
    EXPECT_TRUE(box.isVisible());
  };
  ConfirmDlg box;
  box.setMode(ConfirmDlg::kModeCopyPlu);
  EXPECT_EQ(box.mode(), ConfirmDlg::kModeCopyPlu);
  // The box is not shown yet, so this asks whether the button would appear once it is.
  EXPECT_FALSE(Child<QPushButton>(&box, "Confirm_button_close")->isVisibleTo(&box));
  EXPECT_EQ(Run(box), 0);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
}

}  // namespace
