#include "engine/register/handoff.h"

#include <algorithm>
#include <cstring>

#include "devices/card_reader.h"
#include "devices/scanner.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/core/register_job.h"
#include "engine/register/scan_line.h"
#include "engine/core/time_act.h"
#include "engine/handheld/handheld.h"
#include "engine/register/timer_task.h"
#include "engine/remote/pc_download.h"
#include "engine/timeact/apply.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"

namespace {

constexpr uint8_t kRunning = 0xF0;
constexpr int kCodeDallas = 801;
constexpr uint8_t kDallasRetries = 3;

// The Dallas key in aubDallas (taken from the key ring by the timer task or
// announced by the scan handler) goes to the engine as the Dallas key code.
// A busy engine gets the same key again a few times (ubDallasOld).
void RunDallasKey(remote_global* ctx) {
  static uint8_t busy = 0;  // busy answers in a row, kept across hand-offs
  const bool removed = std::all_of(aubDallas, aubDallas + kDallasIdLen, [](uint8_t b) { return b == 0; });
  if (removed && !Opt(smode::kUseDallasKey)) {
    ubDallasflag = 0;
    ubDallasOld = 0;
    return;
  }
  key_event ev{};
  ev.swCode = kCodeDallas;
  ev.ulSource = 1;
  if (ProcessKeys(ctx, &ev, 1) != kErrBusy) {
    ubDallasOld = 0;
  } else if (++busy <= kDallasRetries) {
    ubDallasOld = 1;
    TimerWake();
  } else {
    busy = 0;
    ubDallasOld = 0;
  }
}

void Finish() {
  slDelayedErr = 0;
  ubMacroStop = 0;
  ubDelayStart = 0;
  DisconnectRegMainTimer();
  uwTimerWatchdog = 0;
}

// The back-office PC's message: its two lines of 40 characters in a box.
void ShowPcMessage(remote_global* ctx) {
  constexpr int kLine = kPcMessageLen / 2;
  char first[kLine + 1] = {}, second[kLine + 1] = {};
  std::memcpy(first, aubPcMessage, kLine);
  std::memcpy(second, aubPcMessage + kLine, kLine);
  CloseScreenSaver();
  DspMessageBox(ctx, first, second, 0);
}

}  // namespace

void RegLoopHandler(remote_global* ctx) {
  const int code = ubDelayStart;
  // A second timeout while the code runs (its timer restarted under a box the
  // code shows) must not free the hand-off under it.
  if (code == kRunning) return;
  ubDelayStart = kRunning;
  switch (code) {
    case HO_RESET:
      xTempSeialBuff.ubBusy = 0;
      uwTimerWatchdog = 0;
      ubMacroStop = 0;
      ubDelayStart = 0;
      ubObrSm = 0;
      slDelayedErr = 0;
      DisconnectRegMainTimer();
      return;
    case HO_MACRO:
      RunMacro(ctx);
      break;
    case HO_DELAYED_ERR:
      CloseScreenSaver();
      DispErr(ctx, slDelayedErr);
      break;
    case HO_DALLAS:
      RunDallasKey(ctx);
      break;
    case HO_SCANNER:
      RunScanLine(ctx);
      break;
    case HO_HANDHELD:
      RunHandheldHandOff();
      break;
    case HO_PC_MESSAGE:
      ShowPcMessage(ctx);
      break;
    case HO_REGISTER_JOB:
      RunRegisterJob(ctx);
      break;
    case HO_PC_NOTICE:
      ShowPcNotices(ctx);
      break;
    case HO_TIME_MACRO:
      TimeActMacroProc(ctx);
      break;
    // The timed level changes and string reports wait while the lock
    // stands at OFF: the scheduler offers them again.
    case HO_TIME_PRICE:
      if (!ctx->ubOffMode) TimeActPrcProc(ctx);
      break;
    case HO_TIME_SCREEN:
      if (!ctx->ubOffMode) TimeActKbdProc(ctx);
      break;
    case HO_TIME_KBD:
      if (!ctx->ubOffMode) TimeActRKbdProc(ctx);
      break;
    case HO_TIME_STRING:
      if (!ctx->ubOffMode) RunTimedStringAction(ctx);
      break;
    default:
      break;
  }
  Finish();
}
