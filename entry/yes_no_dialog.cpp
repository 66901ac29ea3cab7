/*
 * A framed question box that ends through done() with Accepted or Rejected. The constructor builds
 * it and setMode() then picks its behaviour: a plain question, a wait for a Dallas key, or a box
 * that closes itself after a time-out. Button clicks, key presses and the timer all lead to
 * Answer(), which stops the timer first. The outcome is shared through globals as well:
 * ubChkDallas is set while a Dallas key is awaited, ubResetFlag marks RESET, and ubYesNo drops to
 * 0 on a time-out.
 */
#include "entry/yes_no_dialog.h"
#include "devices/card_reader.h"
#include "entry/fonts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/keys/employee.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "platform/micom.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/input_rings.h"

namespace {

constexpr int kKeyPlu = 1167, kKeyPluPosition = 2002;
constexpr uint16_t kCodePluPosition = 1002;
constexpr int kDallasTextLen = 148;
constexpr int kDallasPollMs = 5, kTimeOutMs = 1200;
constexpr const char* kResetCaption = "RESET";
constexpr const char* kAcceptCaption = "ACCEPT";

void Place(QWidget* w, int x, int y, int width, int height) { w->setGeometry(x, y, width, height); }

// Width 0 converts the whole text. Each "&" is doubled, so a caption such as "A&B" shows as
// written and makes no shortcut.
QString Caption(const char* text) { return toUniString(QString::fromLatin1(text), 0); }

}  // namespace

Confirm_yn_Dlg::Confirm_yn_Dlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "Confirm_yn_Dlg"));
  setModal(modal);

  frame_ = MakeBoxFrame(this, "Confirm_Main_frame", 250, 122);

  title_ = MakeBoxTitle(frame_, "Confirm_yn_Main_Label", 2, 2, 246, 28);

  content_ = new QLabel(frame_);
  content_->setObjectName("Confirm_yn_content_label");
  Place(content_, 2, 30, 246, 50);
  content_->setLineWidth(0);
  content_->setAlignment(Qt::AlignCenter);

  yes_ = new QPushButton(frame_);
  yes_->setObjectName("Confirm_yn_button_Yes");
  Place(yes_, 5, 87, 118, 30);
  no_ = new QPushButton(frame_);
  no_->setObjectName("Confirm_yn_button_No");
  Place(no_, 126, 87, 118, 30);
  // Without focus or auto-default the buttons take no key presses, so these reach keyPressEvent(),
  // where the rules for each mode are applied.
  for (QPushButton* b : {yes_, no_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }

  // Must run before init(), because it blanks the two captions that init() sets.
  languageChange();
  connect(yes_, &QPushButton::clicked, this, &Confirm_yn_Dlg::Confirm_yn_button_Yes_clicked);
  connect(no_, &QPushButton::clicked, this, &Confirm_yn_Dlg::Confirm_yn_button_No_clicked);
  init();
}

void Confirm_yn_Dlg::init() {
  Place(this, 275, 179, 250, 122);
  setFont(VeraMono(12));
  yes_->setText(Caption(apubYesNo[0]));
  no_->setText(Caption(apubYesNo[1]));
  // Stays 1 unless TimerClose() sets it to 0, which tells a time-out from a No, since both end
  // Rejected.
  ubYesNo = 1;
  // Every path that answers the box clears this flag again before it calls Answer().
  SetDialogOpenFlag(true);
  hardwareKey_ = false;
}

void Confirm_yn_Dlg::languageChange() {
  setWindowTitle("Confirm");
  title_->clear();
  content_->clear();
  yes_->setText(QString());
  no_->setText(QString());
}

// Labels get the plain form, which leaves "&" single, unlike the button captions.
void Confirm_yn_Dlg::setTitle(const QString& text) { title_->setText(toUniString2(text, 0)); }

void Confirm_yn_Dlg::setContent(const QString& text) {
  content_->setText(toUniString2(text, 0));
  setFocus();
}

void Confirm_yn_Dlg::setMode(unsigned short mode) {
  // Both ACCEPT modes are kept as kModeTimeOut, so later checks treat them alike; only the enabled
  // state of yes_ still tells them apart.
  mode_ = (mode == kModeAcceptOff || mode == kModeAcceptOn) ? kModeTimeOut : mode;
  xComRgv[0] &= uint8_t(~kSaverShown);
  // Drops earlier connections, so a second setMode() call does not leave two slots on one timeout.
  timer_.disconnect();
  switch (mode) {
    case kModeDallasBack:
    case kModeDallasRead:
      std::memset(aubDallasKeyText, 0, sizeof aubDallasKeyText);
      ubResetFlag = 0;
      ubChkDallas = 1;
      // With both buttons hidden and RefusedForDallas() turning down key presses, a matching
      // Dallas key is the way out of this mode.
      if (mode == kModeDallasBack) {
        yes_->hide();
        no_->hide();
      }
      yes_->setText(Caption(kResetCaption));
      no_->setText(Caption(apubYesNo[5]));
      timer_.setSingleShot(false);
      connect(&timer_, &QTimer::timeout, this, &Confirm_yn_Dlg::Monitering_Dallas);
      timer_.start(kDallasPollMs);
      return;
    case kModeAcceptOff:
    case kModeAcceptOn:
      Place(this, 15, 140, 385, 200);
      Place(frame_, 0, 0, 385, 200);
      Place(title_, 2, 2, 383, 35);
      Place(content_, 2, 45, 382, 95);
      Place(yes_, 5, 150, 185, 40);
      Place(no_, 195, 150, 185, 40);
      yes_->setText(Caption(kAcceptCaption));
      yes_->setEnabled(mode == kModeAcceptOn);
      setFont(VeraMono(18));
      [[fallthrough]];
    case kModeTimeOut:
      timer_.setSingleShot(true);
      connect(&timer_, &QTimer::timeout, this, &Confirm_yn_Dlg::TimerClose);
      timer_.start(kTimeOutMs);
      return;
    default:
      return;
  }
}

// Stops the timer for the length of one poll, so no further poll starts while an error is shown.
// Each path that goes on waiting must start it again.
void Confirm_yn_Dlg::Monitering_Dallas() {
  timer_.stop();
  uint8_t data[kDallasTextLen] = {};
  if (Services().getDallasData(data) != 0) {
    timer_.start(kDallasPollMs);
    return;
  }
  doBuzzerSound(11, 1950, 120);
  std::memcpy(aubDallasKeyText, data, 2 * kDallasIdLen);
  // This mode takes whatever key was read, without looking up an employee.
  if (mode_ == kModeDallasRead) {
    AcceptDallas();
    return;
  }
  if (mode_ != kModeDallasBack) return;

  remote_global* ctx = GetECRpxgp();
  uint8_t record[kDallasRecLen] = {};
  if (Services().getDallasStruct(record) != 0) {
    DispRegErr(ctx, kErrRestoreDallasKey);
    Services().dallasInit();
    timer_.start(kDallasPollMs);
    return;
  }
  std::memcpy(aubDallas, record, kDallasIdLen);
  uint8_t employee[kEmpRecSize] = {};
  const int found = GetDallasClerk(ctx, employee);
  const bool inSale = ctx->ubState > ST_READY;
  // The sale's own employee, or no key where the sale does not hang on one.
  if (found == ctx->swEmpNo || (found == 0 && (!inSale || !ctx->ubDallasSignOn))) {
    AcceptDallas();
    return;
  }
  DispRegErr(ctx, kErrRestoreDallasKey);
  Services().dallasInit();
  timer_.start(kDallasPollMs);
}

// Leaves ubResetFlag at 0, so the caller can tell a key that was read from RESET, although both
// end Accepted.
void Confirm_yn_Dlg::AcceptDallas() {
  Services().dallasInit();
  SetDialogOpenFlag(false);
  ubChkDallas = 0;
  ConsoleTrace("DALLAS2, \n\r");  // the key identifies an employee: never logged
  Answer(QDialog::Accepted);
}

void Confirm_yn_Dlg::Click() const {
  if (!hardwareKey_) doTouchBuzzer();
}

// Applies to any mode but kModeDallasRead while ubChkDallas is set: shows the error and keeps the
// box open.
bool Confirm_yn_Dlg::RefusedForDallas() const {
  if (!ubChkDallas || mode_ == kModeDallasRead) return false;
  DispRegErr(GetECRpxgp(), kErrRestoreDallasKey);
  return true;
}

void Confirm_yn_Dlg::Confirm_yn_button_Yes_clicked() {
  Click();
  if (mode_ == kModeDallasBack || mode_ == kModeDallasRead) ubResetFlag = 1;
  if (RefusedForDallas()) return;
  SetDialogOpenFlag(false);
  ubChkDallas = 0;
  Answer(QDialog::Accepted);
}

void Confirm_yn_Dlg::Confirm_yn_button_No_clicked() {
  Click();
  if (RefusedForDallas()) return;
  SetDialogOpenFlag(false);
  ubChkDallas = 0;
  Answer(QDialog::Rejected);
}

void Confirm_yn_Dlg::TimerClose() {
  if (ubChkDallas) {
    DispRegErr(GetECRpxgp(), kErrRestoreDallasKey);
    return;
  }
  timer_.stop();
  ubYesNo = 0;
  SetDialogOpenFlag(false);
  Answer(QDialog::Rejected);
}

// The timer is stopped before done(), so no poll or time-out can follow the answer.
void Confirm_yn_Dlg::Answer(int result) {
  timer_.stop();
  done(result);
}

void Confirm_yn_Dlg::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int code = event->key();
  // A disabled ACCEPT (mode 997) is not answered by a key either.
  const bool yes = yes_->isEnabled();
  // Register keys arrive as codes 1001 to 65534. Qt::Key_Y (89) lies below that range and
  // Qt::Key_Return (0x01000004) above it, so both reach the last lines.
  if (code >= 1001 && code <= 65534) {
    // Mutes the touch click in Click() for the handlers called below; it has to be cleared before
    // returning.
    hardwareKey_ = true;
    if (code == kKeyDone) {
      Confirm_yn_button_No_clicked();
    } else if ((code == kKeyPlu || code == kKeyPluPosition) && mode_ == kModeTimeOut && yes) {
      // The engine registers the PLU after the box has answered; the slot's
      // data line already holds the key's data from the keyboard scan.
      const uint16_t write = uint16_t(xMsgQueue.uwWrite % kMsgQueueLen);
      // The code is stored before the write index moves on, and the index wraps: from the last
      // slot, kMsgQueueLen - 1, it goes to 0.
      xMsgQueue.auwCode[write] = kCodePluPosition;
      xMsgQueue.uwWrite = uint16_t((write + 1) % kMsgQueueLen);
      MicomWakeScan();
      Confirm_yn_button_Yes_clicked();
    }
    hardwareKey_ = false;
    return;
  }
  if ((code == Qt::Key_Y || code == Qt::Key_Return) && yes) Confirm_yn_button_Yes_clicked();
  else if (code == Qt::Key_N || code == Qt::Key_Escape) Confirm_yn_button_No_clicked();
}
