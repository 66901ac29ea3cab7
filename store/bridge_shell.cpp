// The shell role: its immediate implementation and the free functions the
// engine calls on the main window around the register screen.
#include "store/bridge_shell.h"
#include "store/mode_names.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "store/bcd.h"
#include "store/bridge_route.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

// Use this where a context is at hand, since it keeps the order context on the immediate shell;
// ScreenShell cannot make that distinction.
ShellRole& ShellFor(const remote_global* ctx) { return bridge_route::For(ctx); }
ShellRole& ScreenShell() { return bridge_route::Screen(); }

// ---- Immediate implementation ----

int ShellRole::MainDlgHasFocus() { return 0; }
int ShellRole::IsRegMode() { return 0; }
// 0 is none of the mode codes, which start at 8200, so it reads as no mode requested.
int ShellRole::GetXZReportMode() { return 0; }
void ShellRole::ChangeMode(int) {}
void ShellRole::ChangeModePending() {}
// Agrees with the empty ChangeModePending above: no request is kept here, so a caller never finds
// one waiting.
bool ShellRole::ModeChangeWaiting() { return false; }
void ShellRole::SetModeCompTimer(int) {}
void ShellRole::DspMainMode(remote_global*) {}
void ShellRole::SetRegModeOnly(remote_global*, uint8_t) {}
void ShellRole::SetVoidModeTurnoff() {}

// Not an empty default: the button still goes to the engine through the installed pad hook, so
// digits work without a screen. While the hook is unset nothing happens.
void ShellRole::RegNumKeyProc(remote_global* ctx, int button) {
  bridge_route::NumPad(ctx, button);
}
void ShellRole::SendKeyEvent(int) {}
void ShellRole::SetObrData(remote_global*, char*) {}
void ShellRole::RunDallasComp() {}
void ShellRole::SetMainTimer() {}
void ShellRole::DisconnectRegMainTimer() {}
int ShellRole::DoSetMainTimer() { return 0; }
void ShellRole::SetManPrtChkTimer() {}
void ShellRole::DoScreenSaverInterval(uint32_t) {}
void ShellRole::CloseScreenSaver() {}
int ShellRole::ScreenSaverShown() { return 0; }
void ShellRole::SendMemAllocClose(long) {}
void ShellRole::DoChangeSaleArea(uint8_t) {}

// ---- Main window and modes ----

int MainDlgHasFocus() { return ScreenShell().MainDlgHasFocus() ? 1 : 0; }
// Any nonzero result of the implementation is turned into 1, so callers may compare with 1.
int IsRegMode() { return ScreenShell().IsRegMode() ? 1 : 0; }
int GetXZReportMode() { return ScreenShell().GetXZReportMode(); }
void ChangeMode(int mode) { ScreenShell().ChangeMode(mode); }
void ChangeModePending() { ScreenShell().ChangeModePending(); }
bool ModeChangeWaiting() { return ScreenShell().ModeChangeWaiting(); }
void SetModeCompTimer(int mode) { ScreenShell().SetModeCompTimer(mode); }
// The second argument is accepted but has no effect.
void DspMainMode(remote_global* ctx, int) { ShellFor(ctx).DspMainMode(ctx); }
void SetRegModeOnly(remote_global* ctx, uint8_t which) { ShellFor(ctx).SetRegModeOnly(ctx, which); }

void SetVoidModeTurnoff() {
  // The error is shown first, on the register context, because the shell's part expects it to be
  // on display already when it leaves VOID mode.
  DispRegErr(GetECRpxgp(), kErrVoidModeDeactivated);
  ScreenShell().SetVoidModeTurnoff();
}

// ---- Keys, data and timers ----

void SetObrData(remote_global* ctx, char* data) {
  // Null data returns before the entry count is touched, so an earlier count stays.
  if (data == nullptr) return;
  // The count stops at 40: 12 characters give 12, and 60 give 40. The scan reads no further, so
  // data of 40 characters needs no terminator for it.
  ctx->ubEntryCnt = uint8_t(strnlen(data, 40));
  // A box of the bridge is open: the data would reach the wrong screen.
  if (bridge_route::DialogIsOpen()) {
    // Count and text are cleared together, so the caller finds an empty entry and not a count
    // without its data.
    ctx->ubEntryCnt = 0;
    data[0] = '\0';
    return;
  }
  ShellFor(ctx).SetObrData(ctx, data);
}

void RunDallasComp() { ScreenShell().RunDallasComp(); }

void DisconnectRegMainTimer() { ScreenShell().DisconnectRegMainTimer(); }
int DoSetMainTimer() { return ScreenShell().DoSetMainTimer() ? 1 : 0; }
void SetManPrtChkTimer() { ScreenShell().SetManPrtChkTimer(); }

void DoScreenSaverInterval() {
  // Without the programmed data the options cannot be read, and the interval becomes 0.
  const long minutes = pxData != nullptr ? OptTime(gen::kScreenSaverMinutes, gen::kScreenSaverRange) : 0;
  // The option is in minutes and the shell takes milliseconds: 5 minutes become 300000.
  ScreenShell().DoScreenSaverInterval(uint32_t(minutes) * 60000u);
}

void CloseScreenSaver() { ScreenShell().CloseScreenSaver(); }
int ScreenSaverShown() { return ScreenShell().ScreenSaverShown(); }

// ---- System services ----

void SendMemAllocClose(long code) { ScreenShell().SendMemAllocClose(code); }
void DoChangeSaleArea(uint8_t area) { ScreenShell().DoChangeSaleArea(area); }

// Returns fixed strings that the caller must not free, or null for a code without a name, such as
// 8206. Test for null before printing the result.
const char* ModeLockName(int mode) {
  switch (mode) {
    case kModeVoid: return "VOID";
    case kModeOff: return "OFF";
    case kModeReg: return "REG";
    case kModeX: return "X";
    case kModeZ: return "Z";
    case kModeP: return "P";
    case kModeS: return "S";
    default: return nullptr;
  }
}
