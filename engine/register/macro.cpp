#include "engine/register/macro.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/core/reg_checks.h"
#include "engine/register/replay.h"
#include "engine/core/trace.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kCodeMacroNo = 117;    // MACRO #
constexpr int kCodePlu = 167;        // PLU (code keyed as digits)
constexpr int kCodeXTime = 244;      // X/TIME: the quantity of the next item
constexpr int kCodeFuncListNo = 243; // FUNC.LIST#
constexpr int kCodePluKey = 1001;    // touch PLU key; in the trace 1001 + its sub-code
constexpr int kCodePluKeyLast = 9041;
constexpr uint8_t kEvListKey = 0x02; // event flag: a list key turned into FUNC.LIST#
constexpr int kShownErrorLimit = -221;

// 4 packed-BCD digits; a bad nibble reads as 0, which ends the macro.
int StepCode(const uint8_t step[2]) {
  int code = 0;
  for (int i = 0; i < 2; ++i) {
    const int hi = step[i] >> 4, lo = step[i] & 0x0F;
    if (hi > 9 || lo > 9) return 0;
    code = code * 100 + hi * 10 + lo;
  }
  return code;
}

// Closes the open level. The last level takes the macro playback with it;
// delivery items that its last key started still play.
void EndLevel() {
  const uint16_t level = uwMacLevel;
  if (level == 0) return;
  uwMacLevel = uint16_t(level - 1);
  auwMacno[level - 1] = 0;
  auwMacIdx[level - 1] = 0;
}

void ShowFailedKey(remote_global* ctx, int rc) {
  if (rc <= kShownErrorLimit) return;
  char text[kErrTextLen + 1] = {};
  ErrorText(ctx, rc, text, sizeof text);
  DspNotification(ctx, text);
  SetBuzzerSpot();
}

key_event EngineEvent(int code, const char* text) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = int16_t(code);
  ev.swSubCode = kSubCodeEngine;
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", text);
  return ev;
}

int PluEvent(remote_global* ctx, int item) {
  char digits[2 * 9 + 1] = {};
  Bcd2Str(digits, aubDeliveryPlu[item], 2 * 9);
  key_event ev = EngineEvent(kCodePlu, digits);
  return ProcessKeysServ(ctx, &ev, 0);
}

void DropDelivery() {
  uwDeliverCnt = 0;
  std::memset(auwDeliveryCnt, 0, sizeof auwDeliveryCnt);
}

// Registers the first delivery item that has a quantity.
void PlayDeliveryItem(remote_global* ctx) {
  const auto found =
      std::find_if(std::begin(auwDeliveryCnt), std::end(auwDeliveryCnt), [](uint16_t q) { return q != 0; });
  if (found == std::end(auwDeliveryCnt)) {  // the count outlived its items
    DropDelivery();
    return;
  }
  const int item = int(found - std::begin(auwDeliveryCnt));
  const uint16_t qty = auwDeliveryCnt[item];
  int rc;
  if (qty == 1) {
    PutDbgSuperMacro4Ghost(52);
    rc = PluEvent(ctx, item);
  } else {
    PutDbgSuperMacro4Ghost(53);
    char text[8];
    std::snprintf(text, sizeof text, "%u", unsigned(qty));
    key_event ev = EngineEvent(kCodeXTime, text);
    rc = ProcessKeysServ(ctx, &ev, 0);
    if (rc >= 0) {
      PutDbgSuperMacro4Ghost(54);
      rc = PluEvent(ctx, item);
    }
  }
  auwDeliveryCnt[item] = 0;
  if (uwDeliverCnt != 0) --uwDeliverCnt;
  if (rc < 0) {
    ShowFailedKey(ctx, rc);
    DropDelivery();
  }
}

// The next key of the open level, advancing its step; 0 ends the level.
// A PLU key of the replay buffer gives its place in *plu, else -1.
int NextStep(int level, int* plu) {
  const int i = level - 1;
  const int macno = auwMacno[i];
  *plu = -1;
  if (macno == kMacroPc) {
    int index = 0, length = 1;
    const int code = GetReplayKey(auwMacIdx[i], &index, &length);
    auwMacIdx[i] = uint16_t(auwMacIdx[i] + std::max(length, 1));
    if (code >= kCodePluKey && code <= kCodePluKeyLast) *plu = index;
    return code;
  }
  func_macro rec{};
  const int step = auwMacIdx[i]++;
  if (GetFileRec(F_MACRO, uint16_t(macno - 1), 1, &rec) != 1) return 0;
  return StepCode(rec.aubStep[step]);
}

void PlayStep(remote_global* ctx) {
  const uint16_t level = uwMacLevel;
  int plu = -1;
  const int code = NextStep(level, &plu);
  if (code == 0) {
    EndLevel();
    return;
  }
  key_event ev{};
  int rc = InputManager(ctx, &ev, IK_MACRO, 0, plu >= 0 ? kCodePluKey : code);
  if (rc == 0) {
    // A replayed PLU key goes as it was pressed: its sub-code is its place.
    ev.swSubCode = plu >= 0 ? int16_t(plu) : kSubCodeEngine;
    if (code >= 601 && code <= 800) {
      ev.swCode = kCodeFuncListNo;
      std::snprintf(ev.acDigits, sizeof ev.acDigits, "%d", code - 600);
      ev.ubFlags |= kEvListKey;
    }
    rc = ProcessKeysServ(ctx, &ev, 0);
  }
  if (rc < 0) {
    ShowFailedKey(ctx, rc);
    InitMacro();
  }
}

}  // namespace

void InitMacro() {
  uwMacLevel = 0;
  for (auto& m : auwMacno) m = 0;
  std::memset(auwMacIdx, 0, sizeof auwMacIdx);
  ubMacroStop = 0;
  DropDelivery();
}

int StartMacro(remote_global* ctx, int macno, int code) {
  if (macno < 1 || macno > kMacroPc) return kErrRangeOver;
  Mysm_p(MacSem());
  if (macno <= kMacroCount) {
    // Every programmed macro, the trace replay included, asks for the
    // manager when its record says so.
    func_macro rec{};
    if (GetFileRec(F_MACRO, uint16_t(macno - 1), 1, &rec) == 1 && (rec.ubFlags & kMacroManager) &&
        IsManager(ctx, 1) != 1) {
      InitMacro();
      Mysm_v(MacSem());
      return kErrManagerRequired;
    }
  }
  if (macno == kMacroPc) {
    LoadReplayBuf();
  } else if (macno == kMacroReplay) {
    SetPgmU16(sysvar::kTraceReplayStart, uint16_t(TraceWrapped() ? TraceWriteIndex() : 0));
  }
  // Ten levels open: a macro that keeps calling macros is stopped here
  // rather than started again from the bottom level.
  if (uwMacLevel >= kMacroLevels) {
    InitMacro();
    Mysm_v(MacSem());
    return kErrRangeOver;
  }
  const uint16_t level = uint16_t(uwMacLevel + 1);
  auwMacIdx[level - 1] = 0;
  auwMacno[level - 1] = uint16_t(macno);
  uwMacLevel = level;
  TimerWake();
  if (code != 0) {
    char name[kFuncNameLen + 1] = {};
    GetFuncDesc(name, code, 0, 0, 0);
    DspNotification(ctx, name);
  }
  return 0;
}

int RegFuncMacro(remote_global* ctx, key_event* ev) {
  const bool keyed = ev->swCode == kCodeMacroNo;
  uint8_t sizes[2] = {};
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, keyed ? 0 : 1); rc < 0) return rc;
  int macno;
  if (keyed) {
    if (value < 1 || value > kMacroCount) return kErrRangeOver;
    macno = int(value);
  } else {
    macno = ev->swCode - 400;
    if (macno < 1 || macno > kMacroCount) return kErrRangeOver;
  }
  return StartMacro(ctx, macno, ev->swCode);
}

void RunMacro(remote_global* ctx) {
  if (ubMacroStop == 1) return;
  ctx->ubPlayback = 1;
  while ((IsMacroPlaying() || uwDeliverCnt != 0) && ubMacroStop != 1) {
    if (IsMacroPlaying()) {
      const uint16_t level = uwMacLevel;
      if (auwMacno[level - 1] != kMacroPc && auwMacIdx[level - 1] >= kMacroSteps) {
        EndLevel();
        continue;
      }
    }
    if (uwDeliverCnt != 0) {
      PlayDeliveryItem(ctx);
      continue;
    }
    PlayStep(ctx);
  }
  if (!IsMacroPlaying() && uwDeliverCnt == 0) Mysm_v(MacSem());
  ctx->ubPlayback = 0;
}
