// The time clock key (function 231) and the clock in/out dialog's engine
// side: the employee is identified by number, clock-in code, magnetic card
// or fingerprint, the dialog (the bridge's TimeInOut) shows the employee's
// punches from the time-keeping master and offers the jobs (clocked out) or
// OUT FOR BRK and OUT (clocked in); a choice writes the master's time into
// the punch held here, OK counts it on the master and prints the clock
// receipt.
//
// One session at a time, in the task of the terminal's own keys.
#pragma once
#include <cstdint>

#include "engine/timeclock/time_clock.h"
#include "store/employee_rec.h"

struct remote_global;
struct key_event;

inline constexpr int kFcTimeClock = 231;
// Choices while clocked in.
inline constexpr int kTmIOOutForBreak = 0, kTmIOOut = 1;
// Button states of SetTmIOButton.
inline constexpr uint8_t kTmIOShow = 0, kTmIOHide = 1, kTmIODisable = 2;

// The employee being clocked: record, number (1-based) and the level-1
// record in hand. The number has a namespace of its own: the screen's report
// dialogs keep a global of the same name.
extern uint8_t xTmioClk[kEmpRecSize];
namespace tmio {
extern uint16_t func_idx;
}
extern uint8_t aubTempBuf[kClkBufSize];

// The key handler: 0 after the dialog (whatever happened in it), or the
// error that kept it from opening.
int RegFuncTmIO(remote_global* ctx, key_event* ev);
// The employee the event's digits name, its record into emp: the number, or
// -67 (decimal point), -163 (no employee has the clock-in code), -51.
int GetTimeClkNum(key_event* ev, uint8_t* emp);
// Fills the open dialog: 0, -5 (every punch entry used), or a read error.
int InitTmIO();
// Title lines 0 and 1 (the master's clock): 0 or a read error.
int ShowTmIOTitle();
void ShowJobCode(const uint8_t* emp);
void ShowBreak();
// The punches of rec as list lines: all of them (whole) or the one in hand.
void ShowTimeInOut(const uint8_t* rec, int whole);
// The six job texts ("%d %s", slot and job name; empty for no job), each of
// `width` bytes, into buf.
void GetJobDesc(const uint8_t* emp, char* buf, int width);
// Applies a choice to the punch in hand at the master's time: 0, or the
// error already shown in a box.
int SetTmIOData(int choice);
// OK: counts the punch on the master, prints the clock receipt. 0 or the
// error, which is shown: a punch the master did not store is not counted.
int SaveTmIO(remote_global* ctx, int choice);
