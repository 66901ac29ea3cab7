// The screen bridge's main-screen side: what the engine shows on the main
// window and asks of it. Each call reaches pxMainDialog; while there is no
// window the immediate Bridge answers.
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
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "store/context.h"
#include "store/input_rings.h"

namespace {

constexpr int kDallasInChecks = 10;

bool InWindowThread(const zoq9000Dialog* w) { return QThread::currentThread() == w->thread(); }

// Runs `fn` on the window: at once in the GUI thread, queued into it from
// another task (widgets live in the GUI thread only). False without a window.
template <class F>
bool OnWindow(F fn) {
  zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return false;
  if (InWindowThread(w)) {
    fn(w);
  } else {
    QMetaObject::invokeMethod(
        w,
        [fn] {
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

std::optional<std::string> Copy(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }
const char* Text(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

QWidget* GuiBridge::BoxParent() { return pxMainDialog; }

// ---- Notification line ----

void GuiBridge::DspNotification(remote_global* ctx, const char* text) {
  if (!OnWindow([ctx, t = Copy(text)](zoq9000Dialog* w) { w->DspNotification(ctx, Text(t)); }))
    Bridge::DspNotification(ctx, text);
}

// ---- Main window state and modes ----

int GuiBridge::MainDlgHasFocus() {
  const zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return Bridge::MainDlgHasFocus();
  if (!InWindowThread(w)) return w->HasFocusNow() ? 1 : 0;
  const QWidget* modal = QApplication::activeModalWidget();
  return modal == nullptr || modal == w ? 1 : 0;
}

int GuiBridge::IsRegMode() {
  const zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) return Bridge::IsRegMode();
  if (!InWindowThread(w)) return w->RegPageNow() ? 1 : 0;
  return w->IsRegMode() ? 1 : 0;
}

int GuiBridge::GetXZReportMode() {
  const zoq9000Dialog* w = pxMainDialog;
  return w != nullptr ? w->RequestedMode() : Bridge::GetXZReportMode();
}

void GuiBridge::ChangeMode(int mode) {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetModeTimer(uint16_t(mode));
  else
    Bridge::ChangeMode(mode);
}

void GuiBridge::ChangeModePending() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->ModeRequestPending();
  else
    Bridge::ChangeModePending();
}

bool GuiBridge::ModeChangeWaiting() {
  const zoq9000Dialog* w = pxMainDialog;
  return w != nullptr ? w->RequestedMode() != w->AppliedMode() : Bridge::ModeChangeWaiting();
}

void GuiBridge::SetModeCompTimer(int mode) {
  if (zoq9000Dialog* w = pxMainDialog)
    w->StartModeCompTimer(mode);
  else
    QueueModeWait(mode);
}

void GuiBridge::DspMainMode(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->DisplayMode(); })) Bridge::DspMainMode(ctx);
}

void GuiBridge::SetRegModeOnly(remote_global* ctx, uint8_t which) {
  if (!OnWindow([ctx, which](zoq9000Dialog* w) { w->SetTabsDisable(ctx, which); })) Bridge::SetRegModeOnly(ctx, which);
}

void GuiBridge::SetVoidModeTurnoff() {
  const bool shown = OnWindow([this](zoq9000Dialog* w) {
    w->ObrConnect(0);
    CheckModeStatus(GetECRpxgp(), kModeReg);
    w->SetModeLockNew(kModeReg);
    w->DisplayMode();
  });
  if (!shown) Bridge::SetVoidModeTurnoff();
}

// ---- Register area ----

void GuiBridge::RegMainClear(remote_global* ctx) {
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->QTRegClear(ctx); })) Bridge::RegMainClear(ctx);
}

void GuiBridge::DisplayRegLines(remote_global* ctx, int line, const char* text) {
  // The engine hands the whole resulting line.
  if (!OnWindow(
          [ctx, line, t = Copy(text)](zoq9000Dialog* w) { w->QTDisplayRegLines(ctx, 1, uint8_t(line), Text(t)); }))
    Bridge::DisplayRegLines(ctx, line, text);
}

void GuiBridge::ShowRegNumericIn(remote_global* ctx, const char* line) {
  if (!OnWindow([ctx, t = Copy(line)](zoq9000Dialog* w) { w->QTDisplayRegLines(ctx, 1, 2, Text(t)); }))
    Bridge::ShowRegNumericIn(ctx, line);
}

void GuiBridge::MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr) {
  if (!OnWindow(
          [ctx, line, attr, t = Copy(text)](zoq9000Dialog* w) { w->QTDisplayRegString(ctx, line, Text(t), attr); }))
    Bridge::MngDisplayRegString(ctx, line, text, attr);
}

void GuiBridge::RemoveRegItem(remote_global* ctx, int line) {
  if (line < 0) return;
  if (!OnWindow([ctx, line](zoq9000Dialog* w) { w->QTRemoveItem(ctx, unsigned(line)); }))
    Bridge::RemoveRegItem(ctx, line);
}

// The list is read in the GUI thread only; another task gets the immediate answer.
int GuiBridge::GetCount() {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->GetCount() : Bridge::GetCount();
}

int GuiBridge::GetListMsg(int line, char* buf, size_t size) {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->GetListItemDesc(line, buf, size) : Bridge::GetListMsg(line, buf, size);
}

int GuiBridge::GetFocusedItem() {
  const zoq9000Dialog* w = WindowHere();
  return w != nullptr ? w->FocusedItem() : Bridge::GetFocusedItem();
}

void GuiBridge::SetFocusedItem(int line) {
  if (!OnWindow([line](zoq9000Dialog* w) { w->SetFocusedItem(line); })) Bridge::SetFocusedItem(line);
}

void GuiBridge::SetSelectedItem(int line, int scroll) {
  if (!OnWindow([line, scroll](zoq9000Dialog* w) { w->SetSelectedItem(line, scroll); }))
    Bridge::SetSelectedItem(line, scroll);
}

void GuiBridge::EnablePaidDisplay(remote_global* ctx) {
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->EnablePaidRecallDsp(ctx); })) Bridge::EnablePaidDisplay(ctx);
}

void GuiBridge::DoDoneProcess(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->Reg_Main_Done_clicked(); })) Bridge::DoDoneProcess(ctx);
}

void GuiBridge::ProcessDoneKey(remote_global* ctx) {
  if (!OnWindow([](zoq9000Dialog* w) { w->Reg_Main_Done_clicked(); })) Bridge::ProcessDoneKey(ctx);
}

void GuiBridge::RegLeftRightHandProc() {
  if (!OnWindow([](zoq9000Dialog* w) { w->SetLeftRightHand(); })) Bridge::RegLeftRightHandProc();
}

void GuiBridge::RefreshEvents(remote_global* ctx) {
  // Only the GUI thread may run its own event loop.
  if (WindowHere() != nullptr)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  else
    Bridge::RefreshEvents(ctx);
}

// ---- Touch keys ----

void GuiBridge::SetMainKeyDesc(remote_global* ctx, int list) {
  if (!OnWindow([ctx](zoq9000Dialog* w) { w->SetMainKeyDesc(ctx); })) Bridge::SetMainKeyDesc(ctx, list);
}

void GuiBridge::RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) {
  if (!OnWindow([ctx, list, mode](zoq9000Dialog* w) { w->RedrawFunclist(ctx, list, mode); }))
    Bridge::RedrawFuncList(ctx, list, mode);
}

// ---- Keys and timers ----

void GuiBridge::RegNumKeyProc(remote_global* ctx, int button) {
  if (!OnWindow([button](zoq9000Dialog* w) { w->RegNumBtnGrp_clicked(button); })) Bridge::RegNumKeyProc(ctx, button);
}

void GuiBridge::SendKeyEvent(int key) {
  const bool sent = OnWindow([key](zoq9000Dialog*) {
    if (QWidget* dialog = QApplication::activeModalWidget())
      QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  });
  if (!sent) Bridge::SendKeyEvent(key);
}

void GuiBridge::SetMainTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetTimer();
  else
    Bridge::SetMainTimer();
}

void GuiBridge::DisconnectRegMainTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->DisconnectMainTimer();
  else
    Bridge::DisconnectRegMainTimer();
}

int GuiBridge::DoSetMainTimer() {
  const zoq9000Dialog* w = pxMainDialog;
  return w != nullptr ? w->DoSetTimer() : Bridge::DoSetMainTimer();
}

void GuiBridge::SetManPrtChkTimer() {
  if (zoq9000Dialog* w = pxMainDialog)
    w->SetPrtChkTimer();
  else
    Bridge::SetManPrtChkTimer();
}

void GuiBridge::SetObrData(remote_global* ctx, char* data) {
  // Scanner text lies in the context's entry; other data with a key read
  // are a Dallas key record.
  if (ubDallasflag == 0 || data == ctx->acEntry) {
    EmitObrActive();
    return;
  }
  if (ubBlockDallas) {
    ctx->ubEntryCnt = 0;
    data[0] = '\0';
    return;
  }
  std::memcpy(aubDallas, data, sizeof aubDallas);
  if (!MainDlgHasFocus()) return;
  // One key announcement at a time.
  for (int i = 0; i < kDallasInChecks && ubDallasIn != 0; ++i) QThread::usleep(10);
  ++ubDallasIn;
  EmitObrActive();
}

void GuiBridge::RunDallasComp() {
  zoq9000Dialog* w = pxMainDialog;
  if (w == nullptr) {
    QueueDallasComp();
    return;
  }
  // One check at a time: the window's timer clears the mark when it has run.
  if (w->ubDallasTimerBusy.exchange(1) != 0) return;
  ubChkDallas = 1;
  w->SetDallasTimer();
}
