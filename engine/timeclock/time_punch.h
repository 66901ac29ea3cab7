// Punches that the report engine records on the time-keeping master (the
// clock-out of employees still clocked in around a time-keeping report, and
// the clock-in again after its reset), and the clocked-in state of an
// employee.
#pragma once
#include <cstdint>

#include "engine/timeclock/time_clock.h"

// One punch of employee (1-based) in his level-1 record on the master: a
// clock-out when he is clocked in (the open pair's job slot is written into
// *job; a report mark not 0 marks the pair as closed by a report), else a
// clock-in on job slot *job. A clock-out adds the pair's time, overtime and
// pay to every allocated level, under one lock and one power-fail bracket
// when this terminal is the master. 0 or a negative code; nothing is
// written when the record, the employee or the master's clock cannot be
// read.
int XzTimeInOut(int employee, uint8_t* job, int report_mark);
// Counts an out on every allocated level of the employee on the master:
// the worked time of the closed punch (info[0]) and the paid break before it
// (info[1], slot 0 when none) go to the regular time of their job slots,
// what passes the overtime threshold (per day at level 1, per week at level
// 2) to the overtime, tips (5 packed-BCD bytes, nullptr none) to the tips,
// and the pay is recomputed. `day` is the level-1 record with the out
// already written into it. Every level is read and computed before the
// first write; the day is written last, and a failed write puts back what
// was written, so that the out counts on every level or on none. 0 or the
// first error.
int CountOutOnLevels(int master, int employee, uint8_t* day, int day_size, const uint8_t* emp, const work_info info[2],
                     const uint8_t tips[5]);
// The work info of the last punch pair of a level-1 record; 0.
int XzGetWorkTime(const uint8_t* rec, const uint8_t* emp, work_info* info);

// 1 when employee (1-based) is clocked in on the time-keeping master, 0 when
// not; -145 without a master, or the read error.
int GetTmioStatus(int employee);
// The same for the employee signed on in the terminal's own context (0 when
// nobody is signed on).
int GetTmioStatus();
