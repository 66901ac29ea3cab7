// The screen bridge's main-window side: what the display role shows on the
// main window and what the shell role asks of it and sets. Each call
// reaches pxMainDialog; while there is no window the immediate role answers.
#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <cstring>
#include <optional>
#include <string>

#include "devices/card_reader.h"
#include "engine/register/key_input.h"
#include "entry/dialog_services.h"
#include "entry/obr_manager.h"
#include "gui/gui_display.h"
#include "gui/gui_shell.h"
#include "gui/main_window.h"
#include "store/context.h"
#include "store/input_rings.h"

namespace {

// Ten checks with 10 microseconds between them: SetObrData waits roughly 100 microseconds at least
// before giving up.
constexpr int kDallasInChecks = 10;

bool InWindowThread(const zoq9000Dialog* w) { return QThread::currentThread() == w->thread(); }

// Runs `fn` on the window: at once in the GUI thread, queued into it from
// another task (widgets live in the GUI thread only). False without a window.
template <class F>
bool OnWindow(F fn) {
  // True means only that a window was there: from another task the work is still queued when the
  // caller goes on, so no result can be handed back this way.
  zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return false;
  if (InWindowThread(w)) {
    fn(w);
  } else {
    // The event keeps its own copy of fn, which runs after the caller has returned. Whatever fn
    // captures must still be valid then: text goes in through Copy(), while a context pointer must
    // outlive the call.
    QMetaObject::invokeMethod(
        w,
        [fn] {
          // The window is looked up again because it may have gone while the call was queued.
          if (pxMainDialog != nullptr) fn(pxMainDialog);
        },
        Qt::QueuedConnection);
  }
  return true;
}

// The window when the caller may read its widgets (the GUI thread), else null.
zoq9000Dialog* WindowHere() {
  zoq9000Dialog* w = pxMainDialog;
  return w != nullptr && InWindowThread(w) ? w : nullptr;
}

// Keeps null apart from an empty string, so the window receives null where the caller gave null.
std::optional<std::string> Copy(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }
// The pointer is good only as long as the optional it came from, so use it within the same call.
const char* Text(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

// ---- Notification line ----

void GuiDisplay::DspNotification(remote_global* ctx, const char* text) {
  // The fallback can take the caller's own pointer, because it runs before this call returns.
  if (!OnWindow([ctx, t = Copy(text)](zoq9000Dialog* w) { w->DspNotification(ctx, Text(t)); }))
    DisplayRole::DspNotification(ctx, text);
}

// ---- Main window state and modes ----

int GuiShell::MainDlgHasFocus() {
  const zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return ShellRole::MainDlgHasFocus();
  // Another task may not ask Qt for the modal widget, so it gets the state the window itself
  // reports.
  if (!InWindowThread(w)) return w->HasFocusNow() ? 1 : 0;
  const QWidget* modal = QApplication::activeModalWidget();
  // No modal window counts as focus for the main window, whether or not the application is active
  // on the desktop.
  return modal == nullptr || modal == w ? 1 : 0;
}

int GuiShell::IsRegMode() {
  const zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return ShellRole::IsRegMode();
  if (!InWindowThread(w)) return w->RegPageNow() ? 1 : 0;
  return w->IsRegMode() ? 1 : 0;
}

int GuiShell::GetXZReportMode() {
  const zoq9000Dialog* w = pxMainDialog;
  // This is the mode asked for, which can differ from the one applied while a change is waiting.
  return w != nullptr ? w->RequestedMode() : ShellRole::GetXZReportMode();
}

// Calls the window in the caller's own thread rather than through OnWindow, so the request has
// been handed over on return. The mode is cut to 16 bits.
void GuiShell::ChangeMode(int mode) {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetModeTimer(uint16_t(mode));
  else
    ShellRole::ChangeMode(mode);
}

void GuiShell::ChangeModePending() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->ModeRequestPending();
  else
    ShellRole::ChangeModePending();
}

bool GuiShell::ModeChangeWaiting() {
  const zoq9000Dialog* w = pxMainDialog;
  // A change is waiting from the moment the requested mode differs from the applied one until they
  // agree again.
  return w != nullptr ? w->RequestedMode() != w->AppliedMode() : ShellRole::ModeChangeWaiting();
}

// Without a window the request goes to QueueModeWait instead of the immediate role, so the waiting
// box still appears.
void GuiShell::SetModeCompTimer(int mode) {
  if (zoq9000Dialog* w = pxMainDialog)
    w->StartModeCompTimer(mode);
  else
    QueueModeWait(mode);
}

void GuiShell::DspMainMode(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->DisplayMode(); })) ShellRole::DspMainMode(ctx);
}

void GuiShell::SetRegModeOnly(remote_global* ctx, uint8_t which) {
  if (!OnWindow([ctx, which](zoq9000Dialog* w) { w->SetTabsDisable(ctx, which); })) ShellRole::SetRegModeOnly(ctx, which);
}

void GuiShell::SetVoidModeTurnoff() {
  // The order matters: CheckModeStatus may stand in a modal box, and the lock mode and display are
  // set to REG only after it returns. From another task the whole sequence is queued as one piece,
  // so its steps stay together.
  const bool shown = OnWindow([this](zoq9000Dialog* w) {
    w->ObrConnect(0);
    CheckModeStatus(GetECRpxgp(), kModeReg);
    w->SetModeLockNew(kModeReg);
    w->DisplayMode();
  });
  if (!shown) ShellRole::SetVoidModeTurnoff();
}

// ---- Register area ----

void GuiDisplay::RegMainClear(remote_global* ctx) {
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->QTRegClear(ctx); })) DisplayRole::RegMainClear(ctx);
}

// The window takes the line as 8 bits, so it must lie in 0 to 255; 256 would arrive as 0.
void GuiDisplay::DisplayRegLines(remote_global* ctx, int line, const char* text) {
  // The engine hands the whole resulting line.
  if (!OnWindow(
          [ctx, line, t = Copy(text)](zoq9000Dialog* w) { w->QTDisplayRegLines(ctx, 1, uint8_t(line), Text(t)); }))
    DisplayRole::DisplayRegLines(ctx, line, text);
}

void GuiDisplay::ShowRegNumericIn(remote_global* ctx, const char* line) {
  if (!OnWindow([ctx, t = Copy(line)](zoq9000Dialog* w) { w->QTDisplayRegLines(ctx, 1, 2, Text(t)); }))
    DisplayRole::ShowRegNumericIn(ctx, line);
}

void GuiDisplay::MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr) {
  if (!OnWindow(
          [ctx, line, attr, t = Copy(text)](zoq9000Dialog* w) { w->QTDisplayRegString(ctx, line, Text(t), attr); }))
    DisplayRole::MngDisplayRegString(ctx, line, text, attr);
}

void GuiDisplay::RemoveRegItem(remote_global* ctx, int line) {
  // A negative line would turn into a huge index in the unsigned cast below: -1 becomes
  // 4294967295.
  if (line < 0) return;
  if (!OnWindow([ctx, line](zoq9000Dialog* w) { w->QTRemoveItem(ctx, unsigned(line)); }))
    DisplayRole::RemoveRegItem(ctx, line);
}

// The list is read in the GUI thread only; another task gets the immediate answer.
int GuiDisplay::GetCount() {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->GetCount() : DisplayRole::GetCount();
}

int GuiDisplay::GetListMsg(int line, char* buf, size_t size) {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->GetListItemDesc(line, buf, size) : DisplayRole::GetListMsg(line, buf, size);
}

int GuiDisplay::GetFocusedItem() {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->FocusedItem() : DisplayRole::GetFocusedItem();
}

// From another task the change is only queued, so it is not yet in force when the call returns.
void GuiDisplay::SetFocusedItem(int line) {
  if (!OnWindow([line](zoq9000Dialog* w) { w->SetFocusedItem(line); })) DisplayRole::SetFocusedItem(line);
}

void GuiDisplay::SetSelectedItem(int line, int scroll) {
  if (!OnWindow([line, scroll](zoq9000Dialog* w) { w->SetSelectedItem(line, scroll); }))
    DisplayRole::SetSelectedItem(line, scroll);
}

void GuiDisplay::EnablePaidDisplay(remote_global* ctx) {
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->EnablePaidRecallDsp(ctx); })) DisplayRole::EnablePaidDisplay(ctx);
}

// Runs the handler of the Done button as if it had been clicked; ctx reaches only the fallback.
void GuiDisplay::DoDoneProcess(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->Reg_Main_Done_clicked(); })) DisplayRole::DoDoneProcess(ctx);
}

void GuiDisplay::ProcessDoneKey(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->Reg_Main_Done_clicked(); })) DisplayRole::ProcessDoneKey(ctx);
}

void GuiDisplay::RegLeftRightHandProc() {
  if (!OnWindow([](zoq9000Dialog* w) { w->SetLeftRightHand(); })) DisplayRole::RegLeftRightHandProc();
}

// Works off waiting events for about 50 ms at most, unless one handler takes longer. Clicks,
// timers and queued OnWindow calls can run inside it, so a caller must expect shared state to have
// changed afterwards.
void GuiDisplay::RefreshEvents(remote_global* ctx) {
  // Only the GUI thread may run its own event loop.
  if (WindowHere() != nullptr)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  else
    DisplayRole::RefreshEvents(ctx);
}

// ---- Touch keys ----

void GuiDisplay::SetMainKeyDesc(remote_global* ctx, int list) {
  // The window is not told which list was meant; only the fallback receives it.
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->SetMainKeyDesc(ctx); })) DisplayRole::SetMainKeyDesc(ctx, list);
}

void GuiDisplay::RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) {
  if (!OnWindow([ctx, list, mode](zoq9000Dialog* w) { w->RedrawFunclist(ctx, list, mode); }))
    DisplayRole::RedrawFuncList(ctx, list, mode);
}

// ---- Keys and timers ----

void GuiShell::RegNumKeyProc(remote_global* ctx, int button) {
  if (!OnWindow([button](zoq9000Dialog* w) { w->RegNumBtnGrp_clicked(button); })) ShellRole::RegNumKeyProc(ctx, button);
}

// The dialog is looked up when the work runs, not when the key was sent. With a window but no
// modal dialog the key is dropped, and the fallback is not used either. Qt owns a posted event and
// deletes it, so it must come from new.
void GuiShell::SendKeyEvent(int key) {
  const bool sent = OnWindow([key](zoq9000Dialog*) {
    if (QWidget* dialog = QApplication::activeModalWidget())
      QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  });
  if (!sent) ShellRole::SendKeyEvent(key);
}

void GuiShell::SetMainTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetTimer();
  else
    ShellRole::SetMainTimer();
}

void GuiShell::DisconnectRegMainTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->DisconnectMainTimer();
  else
    ShellRole::DisconnectRegMainTimer();
}

int GuiShell::DoSetMainTimer() {
  const zoq9000Dialog* w = pxMainDialog;
  return w != nullptr ? w->DoSetTimer() : ShellRole::DoSetMainTimer();
}

void GuiShell::SetManPrtChkTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetPrtChkTimer();
  else
    ShellRole::SetManPrtChkTimer();
}

// Tells the two sources apart by address, not content: data must be the context's own acEntry
// pointer to count as scanner text while ubDallasflag is set.
void GuiShell::SetObrData(remote_global* ctx, char* data) {
  // Scanner text lies in the context's entry; other data with a key read
  // are a Dallas key record.
  if (ubDallasflag == 0 || data == ctx->acEntry) {
    EmitObrActive();
    return;
  }
  // A blocked key is wiped from both the count and the buffer, so nothing of it stays behind as
  // entry, and no signal goes out.
  if (ubBlockDallas) {
    ctx->ubEntryCnt = 0;
    data[0] = '\0';
    return;
  }
  // Copies a fixed number of bytes without looking for a terminator, so data must be at least as
  // long as aubDallas. The copy is made even when the focus test below ends the call.
  std::memcpy(aubDallas, data, sizeof aubDallas);
  if (!MainDlgHasFocus()) return;
  // One key announcement at a time.
  for (int i = 0; i < kDallasInChecks && ubDallasIn != 0; ++i) QThread::usleep(10);
  // Raised before the signal so that the handler finds it set. If the wait above ran out, it is
  // raised all the same and can pass 1.
  ++ubDallasIn;
  EmitObrActive();
}

void GuiShell::RunDallasComp() {
  zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) {
    // This path has its own guard, dallasArmed_, and sets ubChkDallas itself.
    QueueDallasComp();
    return;
  }
  // One check at a time: the window's timer clears the mark when it has run.
  if (w->ubDallasTimerBusy.exchange(1) != 0) return;
  // Set before the timer starts, so the flag is already up when the check runs.
  ubChkDallas = 1;
  w->SetDallasTimer();
}
