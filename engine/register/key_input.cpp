/*
 * Turns touch keys, macro steps and hardware scan codes into key events for the state tables. A
 * hardware key is filed in xMsgQueue by PutMsgQueue and read back by KeyScanEtc, which handles
 * digits, CLEAR and mode-lock turns itself and leaves other register keys in uwPendingKey for
 * DispatchPendingKey. That call and the macro player both go through InputManager, which collects
 * digits in acEntry and moves them into the event when a function key ends the entry. The queue,
 * the pending key and the debounce counters are shared between passes, so an entry must be
 * consumed exactly once.
 */
#include "engine/register/key_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "engine/checks/table_map.h"
#include "engine/register/dispatch.h"
#include "engine/register/macro.h"
#include "engine/register/screen_keys.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "engine/sale/sale.h"
#include "platform/console.h"
#include "platform/micom.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"


namespace {

constexpr int kEntryMax = 30;  // a digit key is refused beyond 30 characters

// Key-scan state of the GUI task.
int g_modeCode = 0;       // mode code remembered for the debounce
int g_modePasses = 0;     // passes since the last mode change
uint8_t g_usbScanOpen = 0;


void ShowEntry(remote_global* ctx) { ShowRegNumericIn(ctx, ctx->acEntry); }

void ClearEntry(remote_global* ctx) {
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
  ctx->ubEntryCnt = 0;
}

// All or nothing: a text that does not fit within kEntryLen leaves the entry as it was.
bool Append(remote_global* ctx, const char* s) {
  size_t n = std::strlen(s);
  if (ctx->ubEntryCnt + n > size_t(kEntryLen)) return false;
  std::memcpy(ctx->acEntry + ctx->ubEntryCnt, s, n);
  ctx->ubEntryCnt = uint8_t(ctx->ubEntryCnt + n);
  ctx->acEntry[ctx->ubEntryCnt] = '\0';
  return true;
}

// Codes 1 to 9 are their own digit, 10 is "0", 11 is "00", 12 is "000" and 35 is the point; other
// codes give an empty text.
const char* DigitText(int code) {
  static const char* const texts[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "00", "000"};
  if (code >= 1 && code <= 12) return texts[code];
  return code == 35 ? "." : "";
}

bool IsDigitCode(int code) { return (code >= 1 && code <= 12) || code == 35; }

// Moves the entry text into the event, then scans it for a decimal point.
void TakeEntry(remote_global* ctx, key_event* ev) {
  std::snprintf(ev->acDigits, sizeof ev->acDigits, "%s", ctx->acEntry);
  ClearEntry(ctx);
  ShowEntry(ctx);
  // "12.50" sets the flag with 2 decimals; "5." sets it with 0, so the flag and not the count
  // tells that a point was keyed.
  if (const char* dot = std::strchr(ev->acDigits, '.')) {
    ev->ubFlags |= kKeyEvDecimalPoint;
    ev->uwDecimals = uint16_t(std::strlen(dot + 1));
  }
}

void ClearPressed(remote_global* ctx) {
  ClearEntry(ctx);
  RegClear(ctx, 1);
  ctx->ubListSelMark = 0;
  ctx->ubClearPressed = 1;
  ShowEntry(ctx);
}

// Positions count from 1 and take two bytes each, so position 3 is read at offset 4 of the active
// list. 0 means no key: no data loaded, or a position out of range.
uint16_t MainScreenCode(int position) {
  if (pxData == nullptr || position < 1 || position > kFuncListKeys) return 0;
  uint16_t code;
  std::memcpy(&code, pxData + sysvar::kActiveFuncList + 2 * (position - 1), 2);
  return code;
}

// A stored 9999 counts as list 0, so that the PLU sub-code worked out from it stays a plain
// position.
int CurrentList(const remote_global* ctx) {
  int16_t stored = ctx->aswFuncList[ctx->uwFuncListLevel];
  return stored == 9999 ? 0 : stored;
}

// Call only when an entry waits: equal indices mean an empty queue, and moving the read index past
// the write index would make old slots look filled. The slot is wiped, so its data must be read
// first.
void ConsumeQueue() {
  xMsgQueue.auwCode[xMsgQueue.uwRead] = 0;
  std::memset(xMsgQueue.aubData[xMsgQueue.uwRead], 0, kMsgDataLen);
  xMsgQueue.uwRead = uint16_t((xMsgQueue.uwRead + 1) % kMsgQueueLen);
}

// A non-null data must hold at least kMsgDataLen bytes; null fills the slot with zeros, which
// reads as an empty text.
void QueueCode(uint16_t code, const uint8_t* data) {
  uint16_t w = xMsgQueue.uwWrite;
  xMsgQueue.auwCode[w] = code;
  if (data) std::memcpy(xMsgQueue.aubData[w], data, kMsgDataLen);
  else std::memset(xMsgQueue.aubData[w], 0, kMsgDataLen);
  xMsgQueue.uwWrite = uint16_t((w + 1) % kMsgQueueLen);
}

}  // namespace

int InputManager(remote_global* ctx, key_event* ev, int kind, int arg, int key) {
  // Only the macro player's own keys pass during playback, so a key pressed meanwhile cannot mix
  // into the macro's entry.
  if (IsMacroPlaying() && kind != IK_MACRO) return kErrCancelled;
  if (uwMacLevel == 0 && !uwNoBeep) doTouchBuzzer();
  ctx->ubEjFullShown = 0;

  int position = key;
  if (kind != IK_NUMPAD && kind != IK_CODE && kind != IK_FUNC && kind != IK_MACRO && position == 0) {
    ctx->ubEntryCnt = 0;
    return kErrRangeOver;
  }
  *ev = key_event{};

  switch (kind) {
    case IK_FUNC:
    case IK_MACRO: {
      ev->ulSource = 1;
      if (IsDigitCode(key)) {
        // The length before the key is tested: the check passes at 29 characters and fails at 30,
        // when the whole entry is cleared.
        if (ctx->ubEntryCnt > kEntryMax - 1) {
          ClearEntry(ctx);
          RegClear(ctx, 0);
          return kErrRangeOver;
        }
        Append(ctx, DigitText(key));
        ShowEntry(ctx);
        return 1;
      }
      if (key == 24) {
        ClearPressed(ctx);
        return 1;
      }
      ev->swCode = int16_t(key);
      TakeEntry(ctx, ev);
      return 0;
    }
    case IK_MAIN_KEY:
    case IK_CODE: {
      ev->ulSource = 1;
      int code = kind == IK_MAIN_KEY ? MainScreenCode(position) : key;
      ev->swCode = int16_t(code);
      // The sub-code numbers PLU keys across all lists. With 40 keys a list, position 5 of list 2
      // gives 85, and in list 0 the position stands as it is.
      if (code == 1001) ev->swSubCode = int16_t(CurrentList(ctx) * kFuncListKeys + position);
      if (code == 1002) ev->swSubCode = int16_t(arg);
      // These codes leave with the entry still in place; the other codes take it along as their
      // digits.
      if ((code >= 1 && code <= 11) || code == 35) return 0;
      TakeEntry(ctx, ev);
      return 0;
    }
    case IK_LIST_KEY: {
      if (arg > 40) {
        ctx->ubEntryCnt = 0;
        return kErrRangeOver;
      }
      ev->ulSource = 1;
      // Position 200 has a fixed code and needs no list record.
      if (position == 200) {
        ev->swCode = 37;
      } else {
        func_list list;
        if (position < 1 || position > kFuncListKeys || GetFileRec(F_KEYLNK, uint16_t(arg), 1, &list) != 1) {
          ctx->ubEntryCnt = 0;
          return kErrRangeOver;
        }
        ev->swCode = int16_t(list.uwKeyCode[position - 1]);
        // The list comes from arg here, not from the context's list stack as for a main screen
        // key.
        if (ev->swCode == 1001) ev->swSubCode = int16_t(arg * kFuncListKeys + position);
      }
      TakeEntry(ctx, ev);
      return 0;
    }
    case IK_NUMPAD: {
      const int limit = Opt(gen::kGlobalEntryLimit);
      // A limit of 0 means no limit of its own. With a limit of 8, the next key after eight
      // characters clears the entry and shows the error.
      if (ctx->ubEntryCnt > kEntryMax - 1 || (limit != 0 && ctx->ubEntryCnt >= limit)) {
        ClearEntry(ctx);
        RegClear(ctx, 1);
        ctx->ubListSelMark = 0;
        DispRegErr(ctx, kErrRangeOver);
        return kErrRangeOver;
      }
      const bool direct = Opt(gen::kDirectMultEnable) != 0;
      if (direct && uwNoBeep && !g_usbScanOpen) {
        ClearEntry(ctx);
        g_usbScanOpen = 1;
      }
      if (key == 20) {
        // A point keyed first gets a leading zero, so point and 5 give "0.5".
        if (ctx->ubEntryCnt == 0) Append(ctx, "0");
        Append(ctx, ".");
      } else if (key == 40) {
        if (ctx->ubEntryCnt + 2 > 38 || !Append(ctx, "00")) {
          ctx->ubEntryCnt = 0;
          ctx->acEntry[0] = '\0';
          return kErrRangeOver;
        }
      } else if (key == 30) {
        ClearPressed(ctx);
        return 1;
      } else if (key >= 0 && key <= 9) {
        char d[2] = {char('0' + key), 0};
        Append(ctx, d);
      }
      if (direct && !uwNoBeep) std::snprintf(ctx->acMultText, sizeof ctx->acMultText, "%s", ctx->acEntry);
      ShowEntry(ctx);
      return 1;
    }
    default:
      return kErrRangeOver;
  }
}

int xAlphaOverlay = 0;
int32_t g_slKey = 0;

int GetKeyLoc(int level, int position, char* text) {
  if (position < 1 || position > 160 || level < 0 || level > 4) return 0;
  // Set before the record is read, so the position is known even where the keyboard level has no
  // code for it.
  xAlphaOverlay = position;
  uint16_t codes[160];
  if (GetFileRec(F_RKBDLNK, uint16_t(level), 1, codes) != 1) return 0;
  int code = codes[position - 1];
  if (code == 1001) {
    // The text needs room for 4 bytes, as in "160" with its end. DispatchPendingKey turns it back
    // into a number, which becomes the sub-code of 1002.
    if (text) std::sprintf(text, "%d", position);
    return 1002;
  }
  return code;
}

void PutMsgQueue(int scan, const uint8_t* data, int) {
  remote_global* ctx = GetECRpxgp();
  // These scans bring data rather than a key position, so they must not replace the key a waiting
  // dialog reads from g_slKey.
  const bool data_report = scan == 0 || (scan >= 0xE1 && scan <= 0xE4) || scan == 0xE7;
  if (!data_report) g_slKey = scan;
  // With the lock at OFF only lock turns go on, or the register could not be turned on again.
  // g_slKey is already set by then.
  if (ctx->ubOffMode && !(scan >= 0xC1 && scan <= 0xC7)) return;
  switch (scan) {
    case 0xE1:
    case 0xE2:
    case 0xE3:
      // The card buffer is filled and flagged before the code is queued.
      PutMcrTrack(scan - 0xE0, data, kMicomDataLen);
      QueueCode(uint16_t(0x2000 + scan - 0xE0), data);
      return;
    case 0xE4:
      ctx->ubEntryCnt = 0;
      if (data) PutDallasKey(data, kMicomDataLen);  // to the Dallas key ring, not the message queue
      return;
    case 0xE7:
      PutMicomVersion(data, kMicomDataLen);  // the controller's version report
      return;
    case 0xD3: QueueCode(0x2004, data); return;
    case 0xD1: QueueCode(0x2005, data); return;
    case 0xD2: QueueCode(0x2006, data); return;
    case 0xD4: QueueCode(0x2007, data); return;
    default: break;
  }
  if (scan >= 0xC1 && scan <= 0xC7) {
    // 0xC1 to 0xC6 become 0x2008 to 0x200D, while 0xC7 becomes 0x200F outside that run.
    QueueCode(scan == 0xC7 ? 0x200F : uint16_t(0x2008 + scan - 0xC1), nullptr);
    return;
  }
  if (scan == 0) return;
  char text[8] = {};
  // ubKbdLevel counts from 1 and the keyboard records from 0; an unset level uses the first
  // record.
  int code = GetKeyLoc(ctx->ubKbdLevel ? ctx->ubKbdLevel - 1 : 0, scan, text);
  if (code == 0) return;
  // Lock turns have returned above and are queued whatever has the focus; an ordinary key is
  // queued only for the main window.
  if (!MainDlgHasFocus()) return;
  uint8_t d[kMsgDataLen] = {};
  std::memcpy(d, text, sizeof text);
  QueueCode(uint16_t(code), d);
}


void GetEventBuff() {
  uint8_t read = 0, write = 0;
  const bool taken = TakeEventBuff(&read, &write);
  PutDbgSuperMacro4Ghost(read);
  PutDbgSuperMacro4Ghost(write);
  // The timer runs only when a code was taken, since its firing is what runs and frees the
  // hand-off.
  if (taken) SetMainTimer();
}








void ProcessModeKey(int mode) { ChangeMode(mode); }

ModeTurn JudgeModeTurn(remote_global* ctx, int mode) {
  if (ctx->ubState <= ST_READY && MainDlgHasFocus()) return kModeTurnTaken;
  // Good for one turn: the mark is used up here, and the next turn is judged by the mode again.
  if (ubSkipMode) {
    ubSkipMode = 0;
    return kModeTurnTaken;
  }
  return mode == GetXZReportMode() ? kModeTurnSame : kModeTurnRefused;
}

bool KeyScanQuiet(const remote_global* ctx) {
  return g_modeCode == 0 && ctx->uwPendingKey == 0 && xMsgQueue.uwRead == xMsgQueue.uwWrite && !MicomScanWaiting();
}

namespace {

// The table map is a screen of the register, not a question: a turn of the
// lock takes it away as its PAYMENT does, and the turn, queued, is taken once
// the register is in front again (the map may stand inside the dispatch of a
// key still queued before it). Where PAYMENT is refused the map stays and
// the box waits for the lock to come back.
void TurnUnderTableMap(uint8_t scan) {
  const int mode = scan == 0xC7 ? kModeS : kModeVoid + (scan - 0xC1);
  if (mode == GetXZReportMode()) return;  // the lock stands where the register is: no turn
  if (ScreenQuestions().LeaveTableMap()) return;
  SetModeCompTimer(GetXZReportMode());
}

}  // namespace

void KeyScanEtc(remote_global* ctx) {
  Shell().SetBootState(2);
  ++g_modePasses;
  uint8_t scan = 0;
  uint8_t data[kMicomDataLen] = {};
  if (MicomReadScan(&scan, data)) {
    PutDbgSuperMacro4Ghost(30);
    // Filed first: a mode-lock turn made while a dialog has the focus waits
    // in the queue for the main window.
    PutMsgQueue(scan, data, 0);
    if (!MainDlgHasFocus() && Shell().ModeWait() != 2) {
      char text[8] = {};
      int code = GetKeyLoc(ctx->ubKbdLevel ? ctx->ubKbdLevel - 1 : 0, scan, text);
      // The key goes to the dialog in front. PutMsgQueue did not queue it, so the main window will
      // not act on it a second time.
      if (code) SendKeyEvent(code, scan != 0xE7);
      const bool mode_lock = scan >= 0xC1 && scan <= 0xC7;
      if (mode_lock && TableMapOpen()) {
        TurnUnderTableMap(scan);
        return;
      }
      // The screen saver holds the focus, not a sale, so the mark lets JudgeModeTurn take this
      // turn.
      if (Shell().PageShown() == 0 && ScreenSaverShown() && ctx->ubState <= ST_READY && mode_lock) ubSkipMode = 1;
      return;
    }
  }

  if (ub_CheckPrtSts) {
    // The queue length is added first so that a write index of 0 gives the last slot. Nothing is
    // dispatched during the printer check; if the newest entry is a lock turn, the older ones are
    // skipped.
    uint16_t newest = uint16_t((xMsgQueue.uwWrite + kMsgQueueLen - 1) % kMsgQueueLen);
    if (xMsgQueue.uwRead != xMsgQueue.uwWrite && xMsgQueue.auwCode[newest] >= 0x2008 &&
        xMsgQueue.auwCode[newest] <= 0x200F)
      xMsgQueue.uwRead = newest;
    return;
  }
  if (Shell().ModeWait() || xTempSeialBuff.ubBusy) return;

  if (xMsgQueue.uwRead == xMsgQueue.uwWrite) {
    // A turn held by the debounce takes effect here, once the queue is empty, more than three
    // passes are counted and no key is pending. A later turn overwrites g_modeCode, so passing
    // over several positions applies only the last.
    if (g_modeCode && g_modePasses > 3 && ctx->uwPendingKey == 0) {
      ProcessModeKey(g_modeCode);
      g_modeCode = 0;
    }
    return;
  }
  const int read = xMsgQueue.uwRead, write = xMsgQueue.uwWrite;
  // More than four waiting entries are dropped together: read 3 and write 8 is five, read 3 and
  // write 7 is still served. After a wrap, entries are kept only with read in the last two slots
  // and write at most 2, again four at most.
  const bool after_wrap = write <= 2 && read > kMsgQueueLen - 3;
  if ((read < write && write - read > 4) || (read > write && !after_wrap)) {
    PutDbgSuperMacro4Ghost(read < write ? 46 : 44);
    xMsgQueue.uwRead = xMsgQueue.uwWrite;
    return;
  }

  PutDbgSuperMacro4Ghost(31);
  const uint16_t code = xMsgQueue.auwCode[xMsgQueue.uwRead];
  if (code >= 0x2008 && code <= 0x200F) {
    const int mode = 8200 + (code - 0x2008);
    switch (JudgeModeTurn(ctx, mode)) {
      case kModeTurnSame:
        // The lock is back where the register stands (the wait box saw the
        // lock there before this turn was read): nothing changes, and no
        // box asks for the lock again.
        ConsumeQueue();
        return;
      case kModeTurnRefused:
        // The turn is not consumed, so it stays at the head of the queue and a later pass judges
        // it again.
        SetModeCompTimer(GetXZReportMode());
        return;
      case kModeTurnTaken:
        break;
    }
    if (ctx->uwPendingKey) {
      PutDbgSuperMacro4Ghost(34);
    } else {
      if (g_modePasses <= 3) {
        g_modeCode = mode;
      } else {
        ProcessModeKey(mode);
        g_modePasses = 0;
      }
      PutDbgSuperMacro4Ghost(35);
    }
    ConsumeQueue();
    return;
  }
  if (code >= 0x2001 && code <= 0x2007) {
    PutDbgSuperMacro4Ghost(36);
    ConsumeQueue();
    return;
  }
  if (IsDigitCode(code) || code == 24) {
    if (IsRegMode()) {
      doTouchBuzzer();
      key_event ev{};
      ev.ulSource = 1;
      ev.swCode = int16_t(code);
      if (code == 24) {
        PutDbgSuperMacro4Ghost(24);
        RegClearKeyProc(ctx, &ev);
      } else {
        PutDbgSuperMacro4Ghost(25);
        RegNumKeyProc(ctx, &ev);
      }
    } else {
      doTouchBuzzer();
    }
    PutDbgSuperMacro4Ghost(37);
    ConsumeQueue();
    return;
  }
  if ((code >= 1 && code <= 800) || code == 1002) {
    if (IsRegMode()) {
      PutDbgSuperMacro4Ghost(49);
      // The entry stays queued because it carries the PLU position. Until DispatchPendingKey takes
      // it, each pass that gets this far stops here, which keeps later keys in order.
      if (ctx->uwPendingKey == 0) ctx->uwPendingKey = code;
      return;  // the main window's key check consumes and dispatches it
    }
    doTouchBuzzer();
    PutDbgSuperMacro4Ghost(38);
    ConsumeQueue();
    return;
  }
  PutDbgSuperMacro4Ghost(39);
  ConsumeQueue();
}

int DispatchPendingKey(remote_global* ctx) {
  if (ctx->uwPendingKey == 0) return 0;
  const uint16_t code = ctx->uwPendingKey;
  int position = 0;
  if (xMsgQueue.uwRead != xMsgQueue.uwWrite) {
    // Read before ConsumeQueue wipes the slot. Text "57" gives sub-code 57 for code 1002; a key
    // without text gives 0.
    position = std::atoi(reinterpret_cast<const char*>(xMsgQueue.aubData[xMsgQueue.uwRead]));
    ConsumeQueue();
  }
  // Cleared before the dispatch, so a nested key check finds nothing pending and does not run the
  // same key twice. A key that InputManager refuses during playback is therefore gone, not
  // retried.
  ctx->uwPendingKey = 0;
  key_event ev{};
  int rc = InputManager(ctx, &ev, IK_CODE, position, code);
  if (rc != 0) return rc;
  return ProcessKeys(ctx, &ev, 1);
}
