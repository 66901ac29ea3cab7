// The window side of the GUI hand-off: the single-shot timer that runs the
// code in ubDelayStart in the GUI task. The timer task asks for it; a timer
// belongs to the thread that owns it, so every start and stop asked from
// another task is queued into the GUI thread, in the order asked.
#include <QTimer>

#include "engine/register/handoff.h"
#include "engine/register/key_input.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "platform/timer_wake.h"
#include "store/context.h"
#include "store/input_rings.h"

namespace {

constexpr uint8_t kOrderRunning = 0x01;  // of the context's flags: a handheld order is replayed
constexpr int kFastMs = 1, kNormalMs = 5;
constexpr uint8_t kCodeRunning = 0xF0;  // ubDelayStart while a code runs

}  // namespace

void zoq9000Dialog::SetTimer() {
  // Active from the request on, so the timer task sees a start under way.
  handOffActive_ = true;
  const auto start = [this] {
    xHandOffTimer->stop();
    disconnect(xHandOffTimer, &QTimer::timeout, nullptr, nullptr);
    uwTimerWatchdog = 1;
    TimerWake();  // the watchdog counts from the next slow step
    connect(xHandOffTimer, &QTimer::timeout, this, &zoq9000Dialog::RegLoopHandler, Qt::UniqueConnection);
    const uint8_t code = ubDelayStart;
    const bool fast = code == HO_PC_MESSAGE && (GetECRpxgp()->ubFlags & kOrderRunning);
    if (code == HO_MACRO) PutDbgSuperMacro4Ghost(840);
    xHandOffTimer->setSingleShot(true);
    xHandOffTimer->start(fast ? kFastMs : kNormalMs);
  };
  InGuiThread(this, start);
}

void zoq9000Dialog::DisconnectMainTimer() {
  handOffActive_ = false;
  const auto stop = [this] {
    xHandOffTimer->stop();
    disconnect(xHandOffTimer, &QTimer::timeout, nullptr, nullptr);
  };
  InGuiThread(this, stop);
}

void zoq9000Dialog::RegLoopHandler() {
  xHandOffTimer->stop();
  // Not active while the code runs: the timer task must not restart it
  // under a box the code shows.
  handOffActive_ = false;
  // A restart the timer task queued just before the code began fires inside
  // the code's own box: it must neither run nor free the hand-off in flight.
  if (ubDelayStart == kCodeRunning) return;
  ::RegLoopHandler(GetECRpxgp());
}
