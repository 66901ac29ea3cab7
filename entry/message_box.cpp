#include "entry/message_box.h"
#include "devices/card_reader.h"
#include "entry/fonts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "devices/print.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/shell_state.h"

namespace {

constexpr int kKeyClear = 1024;
constexpr int kTrack2Len = 44, kTrack3Len = 108;

void Place(QWidget* w, int x, int y, int width, int height) { w->setGeometry(x, y, width, height); }

// Mode code (kModeVoid .. kModeS) of a mode-lock scan code 0xC1 .. 0xC7 as
// the key scan queues it; 0 for no position.
int LockMode(uint8_t scan) {
  if (scan < 0xC1 || scan > 0xC7) return 0;
  return scan == 0xC7 ? kModeS : kModeVoid + (scan - 0xC1);
}

}  // namespace

ConfirmDlg::ConfirmDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "ConfirmDlg"));
  setModal(modal);

  frame_ = MakeBoxFrame(this, "Confirm_Main_frame", 260, 140);

  title_ = MakeBoxTitle(frame_, "Confirm_Main_Label", 2, 2, 256, 30);

  content_ = new QLabel(frame_);
  content_->setObjectName("Confirm_content_label");
  Place(content_, 2, 30, 256, 65);
  content_->setLineWidth(0);
  content_->setAlignment(Qt::AlignCenter);

  close_ = new QPushButton(frame_);
  close_->setObjectName("Confirm_button_close");
  Place(close_, 5, 102, 250, 30);
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setAutoDefault(false);

  languageChange();
  connect(close_, &QPushButton::clicked, this, &ConfirmDlg::Confirm_button_close_clicked);
  connect(&readTimer_, &QTimer::timeout, this, &ConfirmDlg::ReadTrack_Data);
  connect(&track3Timer_, &QTimer::timeout, this, &ConfirmDlg::Monitering_Mcr3);
  connect(&track2Timer_, &QTimer::timeout, this, &ConfirmDlg::Monitering_Mcr2);
  closeTimer_.setSingleShot(true);
  connect(&closeTimer_, &QTimer::timeout, this, &ConfirmDlg::timerDone);
  init();
}

void ConfirmDlg::init() {
  Place(this, 270, 170, 260, 140);
  Shell().SetDisplayBusy(1);
  setFont(VeraMono(12));
  close_->setText(toUniString(QString::fromLatin1(apubYesNo[2]), 0));
  savedDialogOpen_ = DialogOpenFlag();
  uwTrackKind = 0;
  mode_ = 0;
  track2Taken_ = track3Taken_ = false;
}

void ConfirmDlg::languageChange() {
  setWindowTitle("ConfirmDlg");
  title_->clear();
  content_->clear();
  close_->setText(QString());
}

void ConfirmDlg::setTitle(const QString& text) { title_->setText(toUniString2(text, 0)); }

void ConfirmDlg::setContent(const QString& text) { content_->setText(toUniString2(text, 0)); }

void ConfirmDlg::setBuzzer(int tone, int ms) {
  doBuzzerSound(12, tone, ms);
  ReleaseMacros();  // the buzzer let playback go on; showing the box does not stop it again
}

void ConfirmDlg::NoButtonLayout() {
  Place(frame_, 0, 0, 260, 100);
  Place(this, 270, 190, 260, 100);
  close_->hide();
}

void ConfirmDlg::setMode(unsigned short mode) {
  xComRgv[0] &= uint8_t(~kSaverShown);
  actionTimer_.disconnect();
  switch (mode) {
    case kModeWaitMode:
      NoButtonLayout();
      Shell().SetModeWait(2);
      modeWait_ = true;
      actionTimer_.setSingleShot(false);
      connect(&actionTimer_, &QTimer::timeout, this, &ConfirmDlg::CheckModeComp);
      actionTimer_.start(10);
      return;
    case kModeNoButton:
      NoButtonLayout();
      break;
    case kModeCopyPlu:
      NoButtonLayout();
      actionTimer_.setSingleShot(true);
      connect(&actionTimer_, &QTimer::timeout, this, &ConfirmDlg::DoCopyPlu);
      actionTimer_.start(500);
      break;
    case kModeCardRead:
      // A card swiped before the box asked for it is not taken.
      Services().mcr2Init();
      Services().mcr3Init();
      if (uwTrackKind == 1 || uwTrackKind == 3) track3Timer_.start(5);
      else if (uwTrackKind == 2) track2Timer_.start(5);
      readTimer_.start(1);
      break;
    default:
      break;
  }
  mode_ = mode;
}

void ConfirmDlg::Monitering_Mcr3() {
  uint8_t buf[kTrack3Len] = {};
  if (Services().getMcr3Data(buf) != 0) return;
  track3_ = QString::fromLatin1(reinterpret_cast<const char*>(buf), strnlen(reinterpret_cast<char*>(buf), sizeof buf));
  track3Taken_ = true;
}

void ConfirmDlg::Monitering_Mcr2() {
  uint8_t buf[kTrack2Len] = {};
  if (Services().getMcr2Data(buf) != 0) return;
  track2_ = QString::fromLatin1(reinterpret_cast<const char*>(buf), strnlen(reinterpret_cast<char*>(buf), sizeof buf));
  track2Taken_ = true;
}

void ConfirmDlg::ReadTrack_Data() {
  if (mode_ != kModeCardRead) return;
  std::memset(aubTrackData, 0, sizeof aubTrackData);
  QByteArray text;
  if (uwTrackKind == 2) {
    if (!track2Taken_) return;
    track2Timer_.stop();
    text = track2_.toLatin1();
  } else if (uwTrackKind == 1 || uwTrackKind == 3) {
    if (!track3Taken_) return;
    track3Timer_.stop();
    text = track3_.toLatin1();
  } else {
    return;
  }
  readTimer_.stop();
  // The reader marks a bad read with a text starting "E" or "C": read again.
  if (!text.isEmpty() && (text[0] == 'E' || text[0] == 'C')) {
    doBuzzerSound(11, 1950, 120);
    track2Taken_ = track3Taken_ = false;
    setMode(mode_);
    return;
  }
  std::memcpy(aubTrackData, text.constData(), std::min<size_t>(size_t(text.size()), sizeof aubTrackData - 1));
  SetDialogOpenFlag(savedDialogOpen_);
  Shell().SetDisplayBusy(0);
  Finish(QDialog::Accepted);
}

void ConfirmDlg::CheckModeComp() {
  actionTimer_.stop();
  // Where the lock stands is read from the controller's state: the turn's
  // code in the key queue is one event that another reader of the queue may
  // take first, or that keys pressed meanwhile push out of reach. Only while
  // the controller has not reported a position does a queued code decide.
  const int lock = LockMode(MicomState().mode_lock);
  bool at = lock != 0 && lock == uwWaitMode;
  // Whatever is queued is taken: keys pressed while the box waits are lost,
  // and a turn the box has seen does not ask for the box again.
  for (int n = 0; n < kMsgQueueLen && xMsgQueue.uwRead != xMsgQueue.uwWrite; ++n) {
    const uint16_t read = uint16_t(xMsgQueue.uwRead % kMsgQueueLen);
    const uint16_t code = xMsgQueue.auwCode[read];
    xMsgQueue.uwRead = uint16_t((read + 1) % kMsgQueueLen);
    PutDbgSuperMacro4Ghost(32);
    if (lock == 0 && code >= kModeVoid && code <= kModeS && code == uwWaitMode) at = true;
  }
  if (at) {
    if (uwWaitMode == kModeReg && Services().showRegNotify) Services().showRegNotify();
    Shell().SetModeWait(0);
    Shell().SetDisplayBusy(0);
    Finish(QDialog::Accepted);
    return;
  }
  actionTimer_.start(10);
}

void ConfirmDlg::DoCopyPlu() {
  actionTimer_.stop();
  if (Services().copyPlu) Services().copyPlu(*this);
  Shell().SetDisplayBusy(0);
  Finish(QDialog::Rejected);
}

void ConfirmDlg::SetTimer(unsigned long ms) { closeTimer_.start(int(std::min<unsigned long>(ms, INT_MAX))); }

void ConfirmDlg::timerDone() {
  closeTimer_.stop();
  Shell().SetDisplayBusy(0);
  Finish(QDialog::Rejected);
}

void ConfirmDlg::Confirm_button_close_clicked() {
  doBuzzerSound(13, 0, 0);
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  doTouchBuzzer();
  Shell().SetDisplayBusy(0);
  ubTimeStrRepError = 0;
  SetDialogOpenFlag(savedDialogOpen_);
  xEventCon.ubFlags &= uint8_t(~0x01);
  // A printer-status box: the keys pressed while it stood are dropped.
  if (ub_CheckPrtSts) {
    ub_CheckPrtSts = 0;
    xMsgQueue.uwRead = xMsgQueue.uwWrite;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Finish(QDialog::Rejected);
}

void ConfirmDlg::Finish(int result) {
  readTimer_.stop();
  track2Timer_.stop();
  track3Timer_.stop();
  actionTimer_.stop();
  closeTimer_.stop();
  // A mode wait ended some other way than by its mode must not leave the key
  // scan holding keys back from every later dialog.
  if (modeWait_ && Shell().ModeWait() == 2) Shell().SetModeWait(0);
  modeWait_ = false;
  done(result);
}

void ConfirmDlg::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int code = event->key();
  // Only keys of the terminal's keyboard (1000 + function code) reach the
  // box: an ordinary keyboard cannot close it.
  if (code <= 1000 || code >= 65535) return;
  CONSOLE_TRACE_AT("sl_key = %d\n", code - 1000);
  if (code == kKeyClear || code == kKeyDone) Confirm_button_close_clicked();
}
