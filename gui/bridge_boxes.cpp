/*
 * Runs the modal boxes of the register: text goes through Engine() into a dialog built on the
 * stack, exec() holds the caller until the box closes, and any answer is copied out before the
 * dialog is destroyed. The yes/no questions share AskYesNo, which folds the dialog's result into
 * 0, 1 or 2. Several calls show no box when IsOrdContext is true. Waits for the mode lock or the
 * Dallas key can be asked for from other tasks: the queue functions post to the shell's anchor
 * object, and its thread opens the box.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "engine/register/key_input.h"
#include "engine/core/trace.h"
#include "entry/dialog_services.h"
#include "entry/message_box.h"
#include "entry/yes_no_dialog.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "gui/screen_saver.h"
#include "gui/tableservice/table_payment_dlg.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mode_names.h"
#include "store/input_rings.h"
#include "store/options.h"

namespace {

constexpr int kErrorTone = 1910;
constexpr int kModeCompDelayMs = 1, kDallasDelayMs = 5;

// A null pointer becomes an empty string; otherwise each byte becomes one character.
QString Engine(const char* text) { return QString::fromLatin1(text ? text : ""); }

// The error beep: a spot of 1000 ms with the option, otherwise until the box
// closes or the next key click.
int ErrorBeepMs() { return Opt(gen::kErrorBuzzerIsSpot) ? 1000 : 0; }

// Also false while no application object exists, so a very early caller is turned away too.
bool InGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// The dialog-open flag while a box stands; an outer box keeps its own.
class DialogOpenMark {
 public:
  DialogOpenMark() : was_(DialogOpenFlag()) { SetDialogOpenFlag(true); }
  ~DialogOpenMark() { SetDialogOpenFlag(was_); }
  // A copy would restore the flag a second time, perhaps while another box still stands.
  DialogOpenMark(const DialogOpenMark&) = delete;
  DialogOpenMark& operator=(const DialogOpenMark&) = delete;

 private:
  bool was_;
};

// Returns 1 for yes. With two answers every other close gives 0; with three, NO gives 2 and the
// time-out 0, so a caller must test for 1 and not for nonzero.
int AskYesNo(QWidget* parent, const QString& title, const QString& text, uint16_t mode, bool three_answers) {
  Confirm_yn_Dlg box(parent);
  box.setTitle(title);
  box.setContent(text);
  if (mode != 0) box.setMode(mode);
  if (box.exec() == QDialog::Accepted) return 1;
  if (!three_answers) return 0;
  unsigned char no = 0;
  box.GetYesNo(&no);
  return no == 1 ? 2 : 0;  // NO pressed; 0 is the time-out
}

// Parent of the boxes: the main window, none until it exists.
QWidget* BoxParent() { return pxMainDialog; }

// The way out written under "MODE CHANGE ERROR": the position the box waits
// for, and what keeps the register from taking a turn (the screen in front
// of it, or the sale).
std::string ModeWaitHelp(const remote_global* ctx, uint16_t mode) {
  const char* position = ModeLockName(mode);
  std::string help = std::string("TURN THE LOCK TO ") + (position != nullptr ? position : "?");
  // Must be read before the waiting box is shown, or the box itself would be found as the window
  // in front.
  QWidget* front = QApplication::activeModalWidget();
  // The map is a modal window too, so it is tested before the general case to give its own advice.
  if (const auto* map = qobject_cast<const TablePaymentDlg*>(front))
    return help + ",\n" + map->ModeLockHelp();
  if (front != nullptr) return help + ",\nCLOSE THE WINDOW FIRST";
  if (ctx != nullptr && ctx->ubState > ST_READY) return help + ",\nFINISH THE SALE FIRST";
  return help;
}

// Relies on 997, 998 and 999 being adjacent; a mode put between or beside them needs a look here.
bool ThreeAnswers(uint16_t mode) { return mode >= Confirm_yn_Dlg::kModeAcceptOff && mode <= Confirm_yn_Dlg::kModeTimeOut; }

}  // namespace

namespace {
std::atomic<GuiBridge*> g_guiBridge{nullptr};
}  // namespace

GuiBridge* TheGuiBridge() { return g_guiBridge.load(); }

GuiBridge::GuiBridge() { g_guiBridge = this; }

GuiBridge::~GuiBridge() {
  GuiBridge* self = this;
  // Clears the pointer only if it still names this bridge: with A built, then B, destroying A
  // leaves B registered.
  g_guiBridge.compare_exchange_strong(self, nullptr);
}

// The anchor belongs to the thread that builds the shell, and queued boxes run there, so that must
// be the GUI thread. Qt drops calls still queued to it when it is destroyed.
GuiShell::GuiShell() : anchor_(std::make_unique<QObject>()) {}
GuiShell::~GuiShell() = default;

// The tone sounds even when text is null; only the notification line is then left as it was.
void GuiDisplay::DispRegErr(remote_global* ctx, int, const char* text) {
  doBuzzerSound(12, kErrorTone, ErrorBeepMs());
  if (text) DspNotification(ctx, text);
}

void GuiDisplay::DispErr(remote_global*, int, const char* title, const char* text) {
  ConfirmDlg box(BoxParent());
  box.setTitle(Engine(title));
  box.setContent(Engine(text));
  box.setBuzzer(kErrorTone, ErrorBeepMs());
  box.exec();
}

// The saver is closed and the code recorded before the early returns, so an error that gets no box
// still leaves its entry.
void GuiDisplay::DispErrWithTitle(remote_global* ctx, const char* title, int code) {
  CloseShownScreenSaver();
  SaveSuperMacro(int32_t(code), TK_ERROR);
  PutDbgSuperMacro(780);
  // The leading :: is needed: the member DispRegErr would otherwise hide the free function with
  // two arguments.
  if (IsOrdContext(ctx)) {
    ::DispRegErr(ctx, code);
    return;
  }
  if (!ErrorShown(code)) return;
  const std::string text = ErrorBoxText(ctx, code);
  // Declared before the box and so destroyed after it: the flag goes back only when the box is
  // gone.
  DialogOpenMark open;
  ConfirmDlg box(BoxParent());
  box.setBuzzer(kErrorTone, ErrorBeepMs());
  box.setTitle(Engine(title));
  box.setContent(Engine(text.c_str()));
  box.exec();
}

void GuiDisplay::DspMessageBox(remote_global*, const char* title, const char* text, uint8_t seconds) {
  ConfirmDlg box(BoxParent());
  box.setTitle(Engine(title));
  box.setContent(Engine(text));
  // With 0 the box stays until it is answered; with 3 it has no button and closes after 3000 ms.
  if (seconds != 0) {
    box.setMode(ConfirmDlg::kModeNoButton);
    box.SetTimer(seconds * 1000ul);
  }
  box.exec();
}

void GuiDisplay::DspWorkingBox(remote_global* ctx, const char* title, const char* text) {
  // Widgets live in the GUI thread only.
  if (!InGuiThread()) return;
  CloseShownScreenSaver();
  if (IsOrdContext(ctx)) return;  // the notification line shows nothing for it
  ConfirmDlg box(BoxParent());
  box.setTitle(Engine(title));
  box.setContent(Engine(text));
  box.setMode(ConfirmDlg::kModeNoButton);
  // The timer counts milliseconds, so exec() ends by itself almost at once and the caller's work
  // goes on.
  box.SetTimer(1);
  box.exec();
}

int GuiQuestions::AreUSure(remote_global*, int desc, int value, uint8_t* answer, int) {
  char title[kErrTextLen + 1], text[64];
  QuestionTitle(title, sizeof title);
  QuestionText(desc, value, text, sizeof text);
  *answer = uint8_t(AskYesNo(BoxParent(), Engine(title), Engine(text), 0, false));
  return 0;
}

int GuiQuestions::AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) {
  char text[64];
  QuestionText(desc, value, text, sizeof text);
  *answer = uint8_t(AskYesNo(BoxParent(), Engine(title), Engine(text), 0, false));
  return 0;
}

// A mode outside 997 to 999 is replaced by 0, so passing 107 gives a plain two-answer box, not a
// Dallas wait.
int GuiQuestions::AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer) {
  char title[kErrTextLen + 1];
  QuestionTitle(title, sizeof title);
  const bool three = ThreeAnswers(mode);
  *answer = uint8_t(AskYesNo(BoxParent(), Engine(title), Engine(text), three ? mode : 0, three));
  return 0;
}

int GuiQuestions::AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  // No question is put for an order context; the caller reads the 0 set above, the same as no.
  if (IsOrdContext(GetECRpxgp())) return 0;
  const bool timed = mode == Confirm_yn_Dlg::kModeTimeOut;
  *answer = uint8_t(AskYesNo(BoxParent(), Engine(title), Engine(text), timed ? mode : 0, timed));
  return 0;
}

// Returns -1 and leaves track untouched when the box is not accepted. The size includes the
// terminator and must be at least 1.
int GuiQuestions::ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) {
  ConfirmDlg box(BoxParent());
  box.setTitle(Engine(title));
  box.setContent(Engine(text));
  box.uwTrackKind = which;
  box.setMode(ConfirmDlg::kModeCardRead);
  if (box.exec() != QDialog::Accepted) return -1;
  // The read stops at the end of the box's buffer even without a zero byte. With 40 characters
  // read and a size of 10, 9 are copied and then terminated.
  const size_t n = std::min(strnlen(box.aubTrackData, sizeof box.aubTrackData), size - 1);
  std::memcpy(track, box.aubTrackData, n);
  track[n] = '\0';
  return 0;
}

void GuiShell::CheckModeStatus(remote_global* ctx, uint16_t mode) {
  CloseScreenSaver();
  SaveSuperMacro(int32_t(kErrModeChange), TK_ERROR);
  PutDbgSuperMacro(730);
  if (IsOrdContext(ctx)) {
    ::DispRegErr(ctx, kErrModeChange);
    return;
  }
  DialogOpenMark open;
  ConfirmDlg box(BoxParent());
  char text[kErrTextLen + 1];
  ErrorText(ctx, kErrGeneral, text, sizeof text);
  box.setTitle(Engine(text));
  // The buffer can be reused because Engine() has already copied the title into a QString.
  ErrorText(ctx, kErrModeChange, text, sizeof text);
  box.setContent(Engine(text) + "\n" + QString::fromStdString(ModeWaitHelp(ctx, mode)));
  box.setMode(ConfirmDlg::kModeWaitMode);
  box.setBuzzer(kErrorTone, ErrorBeepMs());
  box.uwWaitMode = mode;
  box.exec();
}

void GuiShell::QueueModeWait(int mode) {
  // Other tasks may ask: the timer is started from the GUI thread's event loop.
  QObject* anchor = anchor_.get();
  QMetaObject::invokeMethod(
      anchor,
      [this, anchor, mode] {
        // The context is fetched when the timer fires, not when the wait was asked for.
        QTimer::singleShot(kModeCompDelayMs, anchor, [this, mode] { CheckModeStatus(GetECRpxgp(), uint16_t(mode)); });
      },
      Qt::QueuedConnection);
}

void GuiShell::QueueDallasComp() {
  // The exchange lets one request through; others are dropped until the running question has
  // ended.
  if (dallasArmed_.exchange(true)) return;
  ubChkDallas = 1;
  QObject* anchor = anchor_.get();
  QMetaObject::invokeMethod(
      anchor,
      [this, anchor] {
        QTimer::singleShot(kDallasDelayMs, anchor, [this] {
          DallasComp();
          // Disarmed only once the question has ended: no second one is stacked on it.
          dallasArmed_ = false;
        });
      },
      Qt::QueuedConnection);
}

void GuiShell::DallasComp() {
  Services().dallasInit();
  doTouchBuzzer();
  char text[kErrTextLen + 1];
  ErrorText(GetECRpxgp(), kErrRestoreDallasKey, text, sizeof text);
  Confirm_yn_Dlg box(BoxParent());
  box.setTitle(Engine(text));
  box.setContent(Engine(text));
  // This mode holds the box while ubChkDallas is set, which QueueDallasComp does before it queues
  // the call.
  box.setMode(Confirm_yn_Dlg::kModeDallasBack);
  box.exec();
}

// Takes at most one code from the ring. Returns 0 only for kModeReg; an empty ring gives 1 like
// any other code.
int GuiShell::ChkMode4DispPop(remote_global* ctx) {
  if (xMsgQueue.uwRead == xMsgQueue.uwWrite) return 1;
  const uint16_t read = uint16_t(xMsgQueue.uwRead % kMsgQueueLen);
  const uint16_t code = xMsgQueue.auwCode[read];
  // Advanced before a box can open, so a call made while that box stands does not take the same
  // code again.
  xMsgQueue.uwRead = uint16_t((read + 1) % kMsgQueueLen);
  PutDbgSuperMacro4Ghost(33);
  // The box waits for REG whichever other position was taken out. Codes outside the range are
  // removed without a box.
  if (code >= kModeVoid && code <= kModeS && code != kModeReg) CheckModeStatus(ctx, kModeReg);
  return code == kModeReg ? 0 : 1;
}
