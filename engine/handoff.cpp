#include "engine/handoff.h"

#include "devices/scanner.h"
#include "engine/bridge.h"
#include "engine/context.h"
#include "engine/key_input.h"
#include "engine/macro.h"
#include "engine/pending.h"
#include "engine/timer_task.h"

namespace {

constexpr uint8_t kRunning = 0xF0;

void Finish() {
  slDelayedErr = 0;
  ubMacroStop = 0;
  ubDelayStart = 0;
  DisconnectRegMainTimer();
  uwTimerWatchdog = 0;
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
    case HO_SCANNER:
      RunScanLine(ctx);
      break;
    case HO_HANDHELD:
      break;
    default:
      if (code <= HO_TIME_STRING) RunHandOffLater(ctx, code);
      break;
  }
  Finish();
}
