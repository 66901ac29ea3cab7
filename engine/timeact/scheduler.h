// The time-activation pass of the timer task: it compares the price-level,
// screen-level, keyboard-level, macro and string-report tables with the
// clock and leaves what is due for the GUI task (pending level slots, the
// macro queue) with a hand-off code. It never touches the screen or the
// levels itself; apply.h holds the GUI-task side.
#pragma once
#include <cstdint>

struct remote_global;
struct date_time;

// Pending level changes: slot 0 price level 1..20, slot 1 screen level + 1
// (1..201), slot 2 keyboard level 1..5; 0 none. The macro queue holds the
// macro numbers (1..99) that fired, in firing order, uwMacroLayer of them.
// Timer and GUI tasks share them: reach them through the functions below,
// which hold the lock.
inline constexpr int kTimeActSlots = 3;
inline constexpr int kTimeMacroQueue = 99;
extern uint16_t auwTimeAct[kTimeActSlots];
extern uint16_t auwTimeMacro[kTimeMacroQueue];
extern uint16_t uwMacroLayer;

uint16_t TimeActPending(int slot);
void SetTimeActPending(int slot, uint16_t value);
// Clears the slot when it still holds `value`: a change chosen meanwhile
// stays pending.
void ClearTimeActPending(int slot, uint16_t value);
// Moves the queued macros into `out` (room for kTimeMacroQueue) and empties
// the queue; the number moved.
int TakeTimeMacros(uint16_t out[kTimeMacroQueue]);
// Appends a macro number; false when the queue is full.
bool QueueTimeMacro(uint16_t n);
// Empties the slots and the queue (memory clear, tests).
void ClearTimeActState();

// One scheduler pass for the terminal's own register context.
void FuncTimeAct(remote_global* ctx);
// Whether FuncTimeAct would do nothing now and at every later pass while the
// clock stays in the minute `now` (RTCRead) of its day: the day is started,
// every table, macro and timed string report entry has been examined up to
// this minute, and no level change or macro hand-off waits.
bool TimeActQuiet(const remote_global* ctx, const date_time& now);
// The table checks of the pass: 0, or -23 when a change is due while a
// sale is open (the change waits, its window stays open).
int TimePrcLvl(remote_global* ctx, int now, int weekday);
int TimeRKbdLvl(remote_global* ctx, int now, int weekday);
int TimeFuncList(remote_global* ctx, int now, int weekday);
int TimeMacro(remote_global* ctx, int now, int weekday);
