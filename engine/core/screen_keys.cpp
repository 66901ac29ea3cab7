#include "engine/core/screen_keys.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/dispatch.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/core/reg_checks.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "engine/sale/sale.h"
#include "platform/console.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/floor_plan.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

constexpr int kLastList = kFuncListScreens - 1;

// The list a level shows when asked for `list`: the list itself, the main
// screen (0 with keep), or the fixed list, the employee's or the system's
// default list.
int ChooseList(const remote_global* ctx, int list, uint8_t keep) {
  if (list > 0) return list;
  if (keep) return 0;
  if (const auto fixed = int16_t(GetPgmU16(sysvar::kFixedFuncList)); fixed >= 0) return fixed;
  if (ctx->ubState != ST_NULL && Opt(level::kUseClerkDefaultScreenLevel)) return BcdByte(ctx->ubEmpDefList);
  return int(std::max(0L, OptBcdValue(level::kDefaultScreen)));
}

void ClearLevel(remote_global* ctx, int level) {
  ctx->aswFuncList[level] = 0;
  ctx->aubFuncListNum[level] = 0;
  ctx->aubFuncListFlag[level] = 0;
}

// The marks a CLEAR key or a sale-list selection left.
void ClearEntryMarks(remote_global* ctx) {
  ctx->ubListSelMark = 0;
  ctx->ubClearPressed = 0;
}

// Holds the macro level at 1 (no key click) unless a macro level is open.
class QuietKeys {
 public:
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
    ProcessKeys(ctx, &ev, 1);
    ctx->ubDonePressed = 0;
    return;
  }
  SaveSuperMacro(&ev, TK_DONE);
  func_list list;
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

namespace {
std::atomic<bool> g_tableMapOpen{false};
}  // namespace

bool TableMapOpen() { return g_tableMapOpen.load(); }

namespace {

// Whether the floor plan holds a table that opens a check (not a picture).
bool AnyTableLaidOut() {
  for (int floor = 0; floor < kFloors; ++floor)
    for (int slot = 0; slot < kFloorSlots; ++slot) {
      table_mng t{};
      if (ReadTableMng(floor, slot, &t) >= 0 && InUse(t) && !IsPicture(t)) return true;
    }
  return false;
}

}  // namespace

int OpenTableInfo(key_event* ev, int flag) {
  if (g_tableMapOpen.exchange(true)) return kErrCancelled;
  if (!AnyTableLaidOut())
    ConsolePrintf("table map: no table is laid out on any floor: in S mode, TABLE MANAGEMENT, place the tables\n");
  InitRegLCD(GetECRpxgp());
  const int rc = ScreenBridge().OpenTableInfo(ev, flag);
  g_tableMapOpen = false;
  return rc;
}

int XTimeDisplayMain() {
  Shell().SetModeWait(2);
  int rc;
  {
    BridgeDialog open;
    rc = ScreenBridge().XTimeDisplayMain();
  }
  Shell().SetModeWait(0);
  // Keys that waited behind the screen are dropped.
  xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
  return rc;
}

int SetFunclistLevel(remote_global* ctx, int list, uint8_t keep) {
  if (IsOrdContext(ctx)) return 0;
  if (pxData == nullptr) return kErrWrongFile;
  // A negative list resets the level to the default list.
  const int n = list < 0 ? ChooseList(ctx, 0, 0) : ChooseList(ctx, list, keep);
  if (n < 0 || n > kLastList) return kErrRangeOver;
  func_list rec;
  if (int rc = GetFileRec(F_KEYLNK, uint16_t(n), 1, &rec); rc != 1) return rc < 0 ? rc : kErrWrongFile;
  std::memcpy(pxData + sysvar::kActiveFuncList, &rec, sizeof rec);
  // The level lives in battery-backed memory: never index past the stack.
  ctx->uwFuncListLevel = std::min<uint16_t>(ctx->uwFuncListLevel, kFuncListLevels - 1);
  SetFuncListNum(&ctx->aswFuncList[ctx->uwFuncListLevel], n);
  if (!ctx->ubNoBox) ScreenBridge().SetMainKeyDesc(ctx, n);
  return 0;
}

int ChangeFuncListLevel(remote_global* ctx, int list, uint8_t keep) {
  if (IsOrdContext(ctx)) return 0;
  if (pxData == nullptr) return kErrWrongFile;
  uint16_t& depth = ctx->uwFuncListLevel;
  depth = std::min<uint16_t>(depth, kFuncListLevels - 1);
  if (list < 0) {
    ClearLevel(ctx, depth);
    if (depth == 0) return SetFunclistLevel(ctx, 0, keep);
    --depth;
    const int16_t stored = ctx->aswFuncList[depth];
    // A level that holds list 0 shows the main screen, not the default list.
    return SetFunclistLevel(ctx, GetFuncListNum(stored), stored != 0 ? 1 : keep);
  }
  if (depth + 1 > kFuncListLevels - 1) return kErrBufferFull;
  const int n = ChooseList(ctx, list, keep);
  if (n < 0 || n > kLastList) return kErrRangeOver;
  ++depth;
  SetFuncListNum(&ctx->aswFuncList[depth], n);
  SetPgmU32(sysvar::kFuncListOverlay, 1);
  return SetFunclistLevel(ctx, list, keep);
}

void SetKbdOverlay(remote_global* ctx, uint16_t list) {
  if (IsOrdContext(ctx) || pxData == nullptr) return;
  if (GetPgmU32(sysvar::kFuncListOverlay) != 0) {
    SetFunclistLevel(ctx, list, 0);
  } else if (list != 0) {
    if (SetFunclistLevel(ctx, list, 0) == 0) SetPgmU32(sysvar::kFuncListOverlay, 1);
  } else if (!ctx->ubNoBox) {
    ScreenBridge().SetMainKeyDesc(ctx, CurrentFuncList(ctx));
  }
}

int RegNumKeyProc(remote_global* ctx, key_event* ev) {
  Bridge& b = BridgeFor(ctx);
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
  Bridge& b = BridgeFor(ctx);
  if (const int c = b.GetFocusedItem(); c > 0) b.SetSelectedItem(c - 1, -1);
  ClearEntryMarks(ctx);
  return 0;
}

int RegFuncCursorDown(remote_global* ctx, key_event*) {
  Bridge& b = BridgeFor(ctx);
  if (const int c = b.GetFocusedItem(); c >= 0 && c < b.GetCount() - 1) b.SetSelectedItem(c + 1, 1);
  ClearEntryMarks(ctx);
  return 0;
}

void SendKeyEvent(int code, uint8_t click) {
  const bool entry_key = (code >= 1 && code <= 12) || code == 24 || code == 35 || code == 90;
  if (click && entry_key) doTouchBuzzer();
  ScreenBridge().SendKeyEvent(1000 + code);
}

void SetMainTimer() {
  uwTimerWatchdog = 1;
  TimerWake();  // the watchdog counts from the next slow step
  ScreenBridge().SetMainTimer();
}

