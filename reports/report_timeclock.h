// The time-keeping report's punches: employees still clocked in are
// clocked out on the time-keeping master before a level-1 run of the time
// keeping report and, after it, clocked in again (X: on their old pair,
// Z: on a new pair after the reset).
#pragma once
#include <cstdint>

struct xz_opt;

// The mark tables hold one entry per employee record index.
inline constexpr int kTmioMarks = 999;
// Job slot of the pair a report pass closed, per employee record index.
extern uint8_t ub_jobcode[1000];

// Mode 0: clocks out, marked as closed by a report, every employee of the
// job's employee field (0 all) who is clocked in; mode 1: takes those
// clock-outs back (the pair open again, the totals recomputed). -145
// without a master, a read error, or the result of the last step.
int DoXTimeInOut4Report(int mode);
// Whether an X run's pass clocked employees out that are still to be taken
// back; cleared by the undo pass.
bool TimeKeepXPending();

// Before a level-1 Z of the time keeping report (the time-keeping options
// asking for it): clears the marks and clocks out every clocked-in
// employee of the job, marking each one clocked out. -145, a read error or
// 0; a failed clock-out does not stop the run.
int TimeKeepZClockOut(const xz_opt& job);
// After its reset: clocks in again, on the job slot kept, every marked
// employee who is not clocked in.
int TimeKeepZClockIn(const xz_opt& job);
