/*
 * Decides whether timed entries are due by testing the window of minutes since the last
 * examination, so that a late pass still catches them. The last minute of each entry lives in the
 * pxData memory, moves only forward within a day and returns to -1 on a new date. TimeActNewDay
 * therefore has to run before the stored minutes are used, or yesterday's would hide today's
 * entries. The string reports are reached through installed function pointers.
 */
#include "engine/core/time_act.h"

#include "devices/clock_date.h"
#include "store/default_pgm.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

TimedStringCheck g_check = nullptr;
TimedStringAction g_action = nullptr;
TimedStringQuiet g_quiet = nullptr;

// The value of packed-BCD bytes; -1 when a nibble is not a digit.
int BcdValue(const uint8_t* p, int bytes) {
  int v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int hi = p[i] >> 4, lo = p[i] & 0x0F;
    if (hi > 9 || lo > 9) return -1;
    v = v * 100 + hi * 10 + lo;
  }
  return v;
}

}  // namespace

int IsActWeek(int weekday, const uint8_t selector[2]) {
  if (selector[0] & 0x01) {
    date_time today{};
    RTCRead(&today);
    // The month is the high half of byte 0, the day the upper five bits of byte 1: 0xC1 0xC8 is 25
    // December. A month or day of 0 matches no date.
    const int month = selector[0] >> 4, day = selector[1] >> 3;
    return month != 0 && day != 0 && today.month == month && today.day == day ? 1 : 0;
  }
  static constexpr uint8_t kDayBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
  if (weekday >= 0 && weekday <= 5) return (selector[0] & kDayBits[weekday]) ? 1 : 0;
  if (weekday == 6) return (selector[1] & 0x02) ? 1 : 0;
  return 0;
}

int IsTimeActNow(const uint8_t time[2], const uint8_t* repeat, int16_t now, int16_t last, int weekday,
                 const uint8_t selector[2]) {
  if (!IsActWeek(weekday, selector)) return 0;
  int r = repeat ? BcdValue(repeat, 2) : 0;
  // An unreadable interval counts as no repeat; the loop below needs a positive step to end.
  if (r < 0) r = 0;
  int t = GetActMin(time);
  if (r == 0) return last < t && t <= now ? 1 : 0;
  // Time 600, repeat 90 and window (700, 790] try 600, 690 and 780, and 780 fires. Several repeats
  // inside one window fire once.
  for (; t <= now; t += r)
    if (t > last) return 1;
  return 0;
}

int16_t TimeActLastMin(int entry) {
  if (pxData == nullptr || entry < 0 || entry >= kLastMinEntries) return -1;
  return int16_t(GetPgmU16(sysvar::kTimeActLastMin + 2 * uint32_t(entry)));
}

void AdvanceTimeActLastMin(int entry, int now) {
  if (pxData == nullptr || entry < 0 || entry >= kLastMinEntries) return;
  if (now > TimeActLastMin(entry)) SetPgmU16(sysvar::kTimeActLastMin + 2 * uint32_t(entry), uint16_t(now));
}

void TimeActNewDay(const date_time& today) {
  if (pxData == nullptr) return;
  date_time dt = today;
  const int day = CalcDay(&dt);
  if (day < 0 || int32_t(GetPgmU32(sysvar::kTimeActDay)) == day) return;
  for (int e = 0; e < kLastMinEntries; ++e) SetPgmU16(sysvar::kTimeActLastMin + 2 * uint32_t(e), uint16_t(-1));
  // Written last, so a reset that was cut short is done again in full.
  SetPgmU32(sysvar::kTimeActDay, uint32_t(day));
}

void SetTimedStringReports(TimedStringCheck check, TimedStringAction action, TimedStringQuiet quiet) {
  g_check = check;
  g_action = action;
  g_quiet = quiet;
}

bool TimedStringsQuietAt(int now) { return g_check == nullptr || (g_quiet != nullptr && g_quiet(now)); }

int RunTimedStringCheck(remote_global* ctx, int now, int weekday) {
  return g_check ? g_check(ctx, now, weekday) : 0;
}

void RunTimedStringAction(remote_global* ctx) {
  if (g_action) g_action(ctx);
}
