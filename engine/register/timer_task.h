// The timer task "TMRT": the terminal's heartbeat, one pass every 10 ms
// tick (passes that would only count, and slow steps that would do nothing,
// are waited out, see TimerStep). Each
// pass counts the buzzer down, latches printer errors, scans the parked
// orders, polls for a Dallas key, moves scanner lines into the own
// context and feeds the GUI hand-off ring one code at a time; every 50th
// pass it also runs the slow jobs (handheld keep-alive, pending mode change,
// hand-off watchdog, order-signal block, time-activated work, projection day
// roll, open-drawer alarm).
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/kernel.h"

struct date_time;
struct remote_global;

// Bit 0x08: the open-drawer alarm is armed; uwTimerCnt: its time in 50-pass steps.
extern std::atomic<uint8_t> ubTimerJob;
extern std::atomic<uint16_t> uwTimerCnt;
inline constexpr uint8_t kTimerJobDrawer = 0x08;
// Arms the open-drawer alarm (when on and the drawer options ask for it) or
// disarms it.
void SetDrawerAlarm(int on);
// 0, or the latched printer error 1..6 (-211..-216).
extern std::atomic<uint8_t> ub_CheckPrtSts;

// Counters of one timer task (all 0 at its start).
struct timer_state {
  uint16_t uwPass = 0;        // passes since the last 50-pass boundary
  bool slow_due = false;      // the boundary's drawer and projection work is still to run
  uint16_t uwHandlerBit = 0;  // passes the key-handler-running bit stood
  uint16_t uwRetry = 0;       // passes a taken hand-off code waited
  uint8_t ubOrderBlock = 0;   // slow steps the order-signal block stood
  uint16_t uwDrawer = 0;      // slow steps a drawer stood open with the alarm armed
  uint16_t uwParkNext = 0;    // next DELIVERY record the parked-order scan examines
  uint16_t uwParkAlarm = 0;   // records examined since the last announcement
  // Device reads of the task; nullptr takes the device layer's (RTCRead,
  // Drawer_status). Tests give their own clock and drawers.
  int (*read_clock)(date_time*) = nullptr;
  int (*drawer_status)(remote_global*) = nullptr;
};

// One pass of the task.
void TimerPass(timer_state& st);
// Whether the task's passes until the next 50-pass boundary would only
// count: no buzzer sounds, no printer error stands, no parked-order scan
// runs, no Dallas key, hand-off code, scanner line, key handler or macro
// waits. Whatever ends this calls TimerWake.
bool TimerIdle(const timer_state& st);
// One tick and its pass; while the task is idle, the counting passes up to
// the next boundary are waited out in one wait (TimerIdleWait), and so are
// the later boundaries whose slow jobs would do nothing: none is armed and
// the clock (RTCRead) cannot have reached its next minute by then. A wake
// brings the pass on the tick it came in.
void TimerStep(timer_state& st);
// Body of task "TMRT": TimerStep for ever.
void TimerTask(ULONG, ULONG, ULONG, ULONG);

// One printer status check.
void CheckPrtSts();
// One step of the parked-order scan (at most 5 DELIVERY records).
int CheckParkedOrder(timer_state& st);
// Rolls the product-mix projection day ring when the calendar day changed
// (the timer's slow jobs, and a key script's clock step at once).
void AdjPmixPrj();
