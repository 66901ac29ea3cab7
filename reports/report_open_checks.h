// Guest checks for the reports: one stored check header read from whichever
// terminal keeps the check file, a walk over the checks of such a file, and
// the tracking files the last open check report listed.
#pragma once
#include <cstdint>
#include <functional>

struct check_head;

// The tracking files (1..4 at 0..3) whose checks the last open check report
// listed; the Z of the report reads it right after the body.
extern uint8_t aubActiveOpchk[4];

// Whether a stored check header holds a check (its number is not zero).
bool CheckInUse(const check_head& h);

// Reads the header of slot `record` of check file `file` (88..91, 98) from
// terminal `reg`: from this terminal's own file, else over the network. 0,
// or the read's negative result (-51 beyond the records).
int GetAnyCheck(int reg, int file, int record, int, int, check_head* header);

// Calls `visit` with the header of every slot of `file` on `reg` that may
// hold a check in use: every slot of the file on this terminal; on another
// terminal the slots up to the one holding the last of its `used` checks
// (a freed slot before it does not hide the checks after it). The walk
// stops at the end of the file and at the first visit that answers
// non-zero. 0, the visit's answer, or a read error.
int WalkChecks(int reg, int file, int used, const std::function<int(int slot, const check_head&)>& visit);
