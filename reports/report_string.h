// String reports: reports 61 to 64 each run a programmed chain of up to 24
// reports (record file 30) as one report, and each can be started by the
// clock (record file 43): the time-activation pass marks the due ones and
// hands code 11 to the GUI task, which prints them and/or saves them and
// sends the files by FTP, and then resets their Z steps.
#pragma once
#include <cstdint>

#include "reports/report_reset.h"
#include "store/bridge.h"
#include "store/shell_state.h"  // Shell().ScreenWatched()

struct remote_global;

inline constexpr int kStringReportFirst = 61, kStringReportLast = 64;
inline constexpr int kStrRptSize = 100;      // one string report record
inline constexpr int kStrRptSteps = 24;
inline constexpr int kStrRptNameAt = 72;     // its name, 25 characters
inline constexpr int kTimeActStrSize = 8;    // one timed string report entry

// Step flags (byte 0 of a step).
inline constexpr uint8_t kStepDeclined = 0x01, kStepAsk = 0x08;
// Timed entry: byte 0 flags, bytes 1-2 time, 3-4 repeat, 5-6 day selector, 7 register.
inline constexpr uint8_t kTimedAllRegs = 0x02;

// The timed string reports due (61..64 at entry 0..3), 0 none.
extern uint16_t auwTimeActStrRpt[4];
// A run of a string report met a Z step (the display dialog resets the
// string report when it closes).
extern uint8_t ubStrRptZFlag;

// The body of reports 61 to 64.
int XzRptStrRep(int report);
// reset 0 runs the chain (each step's report body), reset 1 resets its Z
// steps. 0, -69 for a number that is no string report, a read error of its
// record, or the error of a step's collection. With `after`, the steps that
// follow each step's reset are left in it (ResetRepMain).
int XzRptStrRepMain(int report, int reset, ResetAfter* after = nullptr);
// The time-activation pass's check of the four timed string reports (now:
// minute of the day; weekday 0 Sunday): 0, or -23 when a due report meets
// a sale in progress (it and the entries after it wait for a later pass).
int TimeStringRep(remote_global* ctx, int now, int weekday);
// Whether TimeStringRep would do nothing for the rest of minute `now`.
bool TimeStringQuiet(int now);
// The GUI-task action of hand-off code 11: runs the marked reports.
void TimeActRptProc(remote_global* ctx);
// One line on each receipt-side report printer of this register; 0.
int PrintOneLine(remote_global* ctx, const char* text);

// Installs the string reports' check and hand-off action in the engine
// (and their reset in the Z reset). Called once at start-up.
void InstallStringReports();
