/*
 * Connects the main window's pad, DONE and cursor keys with the register. Pad buttons become
 * numeric entries through InputManager, and numeric key codes take a detour through the shell,
 * which is handed the matching button number. DONE either runs through the state table or closes a
 * function list itself. The handlers share the macro level, which is raised for a moment to keep
 * keys silent.
 */
#include "engine/register/screen_keys.h"

#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/trace.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/timer_task.h"
#include "engine/tender/sale_end.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// The marks a CLEAR key or a sale-list selection left.
void ClearEntryMarks(remote_global* ctx) {
  ctx->ubListSelMark = 0;
  ctx->ubClearPressed = 0;
}

// Holds the macro level at 1 (no key click) unless a macro level is open.
class QuietKeys {
 public:
  // Only an idle level is raised and later dropped to 0, so a macro that is already playing keeps
  // its level. The destructor covers every way out of the handler.
  QuietKeys() : idle_(uwMacLevel == 0) {
    if (idle_) uwMacLevel = 1;
  }
  ~QuietKeys() {
    if (idle_) uwMacLevel = 0;
  }
  QuietKeys(const QuietKeys&) = delete;
  QuietKeys& operator=(const QuietKeys&) = delete;

 private:
  bool idle_;
};

}  // namespace

void RegNumBtnClick(remote_global* ctx, int button) {
  key_event ev{};
  if (button >= 0 && button <= 9) {
    InputManager(ctx, &ev, IK_NUMPAD, 0, button);
    CheckTendEnd(ctx, button + 1);
  } else if (button == 10) {
    InputManager(ctx, &ev, IK_NUMPAD, 0, 40);
    CheckTendEnd(ctx, 10);
  } else if (button == 11) {
    if (std::strchr(ctx->acEntry, '.')) return;  // one point per entry
    InputManager(ctx, &ev, IK_NUMPAD, 0, 20);
    CheckTendEnd(ctx, 11);
  }
}

void RegDoneProcess(remote_global* ctx) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = 37;
  if (!IsMacroPlaying()) doTouchBuzzer();
  // A paid-out entry and an inquiry that stays down end through their
  // state's DONE row.
  if (ctx->ubState == ST_RAPO || ctx->ubState == ST_PRIINQ) {
    // The link pass of this key leaves the open function list.
    ctx->ubDonePressed = 1;
    // The mark must be up during this call and down after it, or a later key would count as DONE
    // as well.
    ProcessKeys(ctx, &ev, 1);
    ctx->ubDonePressed = 0;
    return;
  }
  SaveSuperMacro(&ev, TK_DONE);
  func_list list;
  // Without a readable record for the current list, DONE ends here with no error shown.
  if (GetFileRec(F_KEYLNK, uint16_t(CurrentFuncList(ctx)), 1, &list) != 1) return;
  if (!(list.ubListOpt & kListDoneExit)) {
    DispErr(ctx, kErrFunctionKeyNotAllowed);
    return;
  }
  if (pxData != nullptr && GetPgmU32(sysvar::kFuncListOverlay) != 0) {
    RedrawFuncList(ctx, 0, 2);
    ClrFuncListVars(ctx, Opt(level::kExitToMainAtDoneOnce));
  }
}

// Codes 1 to 9 are their own button, and code 10 falls to the default and becomes button 0. Code
// 12 is played as two buttons, 10 and then 0, which gives three zeros.
int RegNumKeyProc(remote_global* ctx, key_event* ev) {
  ShellRole& b = ShellFor(ctx);
  if (!b.MainDlgHasFocus()) {
    PutDbgSuperMacro4Ghost(75);
    return kErrWrongSequence;
  }
  QuietKeys quiet;
  switch (ev->swCode) {
    case 11: b.RegNumKeyProc(ctx, 10); break;
    case 12:  // "000": the pad has no such button
      b.RegNumKeyProc(ctx, 10);
      b.RegNumKeyProc(ctx, 0);
      break;
    case 35: b.RegNumKeyProc(ctx, 11); break;
    default: b.RegNumKeyProc(ctx, ev->swCode >= 1 && ev->swCode <= 9 ? ev->swCode : 0); break;
  }
  return 0;
}

int RegClearKeyProc(remote_global* ctx, key_event* ev) {
  QuietKeys quiet;
  InputManager(ctx, ev, IK_NUMPAD, 0, 30);
  return 0;
}

int RegFuncCursorUp(remote_global* ctx, key_event*) {
  DisplayRole& b = DisplayFor(ctx);
  // At the top item, or with a negative index, the selection stays, but the entry marks are
  // cleared all the same.
  if (const int c = b.GetFocusedItem(); c > 0) b.SetSelectedItem(c - 1, -1);
  ClearEntryMarks(ctx);
  return 0;
}

int RegFuncCursorDown(remote_global* ctx, key_event*) {
  DisplayRole& b = DisplayFor(ctx);
  if (const int c = b.GetFocusedItem(); c >= 0 && c < b.GetCount() - 1) b.SetSelectedItem(c + 1, 1);
  ClearEntryMarks(ctx);
  return 0;
}

void SendKeyEvent(int code, uint8_t click) {
  // This list decides only about the click; every code is sent on, shifted by 1000, so 24 goes out
  // as 1024.
  const bool entry_key = (code >= 1 && code <= 12) || code == 24 || code == 35 || code == 90;
  if (click && entry_key) doTouchBuzzer();
  ScreenShell().SendKeyEvent(1000 + code);
}

void SetMainTimer() {
  uwTimerWatchdog = 1;
  TimerWake();  // the watchdog counts from the next slow step
  ScreenShell().SetMainTimer();
}

