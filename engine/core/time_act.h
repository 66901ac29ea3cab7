// The time-activated operations: the firing rule that every table of the
// time-activation pass uses, and the timed string reports, which the report
// engine runs. The engine cannot reach the reports: they install their
// check and their hand-off action here (InstallStringReports, called at
// start-up); until then both do nothing.
#pragma once
#include <cstdint>

struct remote_global;
struct date_time;

// 1 when the day selector (2 bytes) admits today: in date mode (byte 0 bit
// 0) the clock's day and month, otherwise weekday 0..5 by the bits 0x02,
// 0x04, 0x08, 0x20, 0x40, 0x80 of byte 0 and weekday 6 by bit 0x02 of byte 1.
int IsActWeek(int weekday, const uint8_t selector[2]);
// 1 when an entry with the activation time (hour, minute, packed BCD), the
// repeat interval in minutes (2 bytes of packed BCD, nullptr none) and the
// day selector fires in the window (last, now] of minutes of the day; at
// most once a call. Last -1 starts the window at minute 0.
int IsTimeActNow(const uint8_t time[2], const uint8_t* repeat, int16_t now, int16_t last, int weekday,
                 const uint8_t selector[2]);

// The last-minute table: entry e holds the minute of the day up to which
// its table or entry has been examined today, -1 nothing yet. Entries 0..3
// string reports 1..4, 4..102 macros 1..99, 103 screen, 104 price, 105
// keyboard level tables.
inline constexpr int kLastMinStrings = 0, kLastMinMacros = 4, kLastMinScreen = 103, kLastMinPrice = 104,
                     kLastMinKbd = 105, kLastMinEntries = 106;
int16_t TimeActLastMin(int entry);
// Moves the entry on to `now`, never back: with the clock set back within a
// day the minutes already examined are not examined again.
void AdvanceTimeActLastMin(int entry, int now);
// Starts the day again when the clock's date is not the date the table was
// last examined on (every entry -1); the date is kept beside the table.
void TimeActNewDay(const date_time& today);

// The timed string reports: the check of the time-activation pass (minute
// of the day and weekday; 0, or -23 while a sale defers a due report) and
// the GUI-task action of hand-off code 11.
// `quiet` tells whether the check would do nothing at minute `now` and at
// every later pass of that minute; without it the check is never quiet.
using TimedStringCheck = int (*)(remote_global* ctx, int now, int weekday);
using TimedStringAction = void (*)(remote_global* ctx);
using TimedStringQuiet = bool (*)(int now);
void SetTimedStringReports(TimedStringCheck check, TimedStringAction action, TimedStringQuiet quiet = nullptr);
int RunTimedStringCheck(remote_global* ctx, int now, int weekday);
// True without a check installed.
bool TimedStringsQuietAt(int now);
void RunTimedStringAction(remote_global* ctx);
