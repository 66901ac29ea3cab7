#include "devices/clock_date.h"

#include <linux/rtc.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/console.h"
#include "platform/timer_wake.h"
#include "store/default_pgm.h"  // week_day

namespace {

int TerminalRead(rtc_time* tm) {
  date_time now{};
  ClockRead(&now);
  *tm = rtc_time{};
  tm->tm_sec = now.second;
  tm->tm_min = now.minute;
  tm->tm_hour = now.hour;
  tm->tm_mday = now.day;
  tm->tm_mon = now.month - 1;
  tm->tm_year = now.year - 1900;
  tm->tm_wday = now.weekday;
  return 0;
}

// The terminal clock keeps no weekday of its own: it follows from the date.
int TerminalWrite(const rtc_time* tm) {
  const int year = tm->tm_year + 1900;
  if (tm->tm_sec < 0 || tm->tm_sec > 255 || tm->tm_min < 0 || tm->tm_min > 255 || tm->tm_hour < 0 ||
      tm->tm_hour > 255 || tm->tm_mday < 0 || tm->tm_mday > 255 || tm->tm_mon < -1 || tm->tm_mon > 254 ||
      year < 0 || year > 0xFFFF)
    return -1;
  date_time dt{};
  dt.second = uint8_t(tm->tm_sec);
  dt.minute = uint8_t(tm->tm_min);
  dt.hour = uint8_t(tm->tm_hour);
  dt.day = uint8_t(tm->tm_mday);
  dt.month = uint8_t(tm->tm_mon + 1);
  dt.year = uint16_t(year);
  return ClockSet(dt) == 0 ? 0 : -1;
}

constexpr rtc_device kTerminalRtc{TerminalRead, TerminalWrite};

std::atomic<const rtc_device*> g_rtc{&kTerminalRtc};

// The last good reading, shared by every task that reads the clock.
std::mutex g_old_mu;
rtc_time td_old{};
bool td_old_valid = false;

constexpr uint8_t kMonDay[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

}  // namespace

const rtc_device* TerminalRtc() { return &kTerminalRtc; }

void RtcSetDevice(const rtc_device* dev) {
  g_rtc.store(dev);
  std::lock_guard lock(g_old_mu);
  td_old = rtc_time{};
  td_old_valid = false;
}

int check_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

void RtcKob7To2K(const rtc_time* tm, date_time* dt) {
  std::memset(dt, 0, sizeof *dt);
  dt->second = uint8_t(tm->tm_sec);
  dt->minute = uint8_t(tm->tm_min);
  dt->hour = uint8_t(tm->tm_hour);
  dt->weekday = uint8_t(tm->tm_wday);
  dt->day = uint8_t(tm->tm_mday);
  dt->month = uint8_t(tm->tm_mon + 1);
  dt->year = uint16_t(tm->tm_year + 1900);
}

int RTCRead(date_time* dt) {
  const rtc_device* dev = g_rtc.load();
  if (dev == nullptr) return 0;
  rtc_time tm{};
  const bool good = dev->read(&tm) == 0;
  {
    std::lock_guard lock(g_old_mu);
    if (good) {
      td_old = tm;
      td_old_valid = true;
    } else if (td_old_valid) {
      tm = td_old;
    } else {
      // Nothing read since start: an all-zero reading is no date at all.
      return 0;
    }
  }
  RtcKob7To2K(&tm, dt);
  date_time probe = *dt;  // week_day may rewrite a two-digit year
  dt->weekday = uint8_t(week_day(&probe));
  return dt->weekday;
}

int RTC_Write(const date_time* dt) {
  const rtc_device* dev = g_rtc.load();
  if (dev == nullptr) return 1;
  rtc_time tm{};
  tm.tm_sec = dt->second;
  tm.tm_min = dt->minute;
  tm.tm_hour = dt->hour;
  tm.tm_mday = dt->day;
  tm.tm_wday = dt->weekday;
  tm.tm_mon = dt->month - 1;
  tm.tm_year = dt->year - 1900;
  const int rc = dev->write(&tm) == 0 ? 0 : 1;
  TimerWake();  // the timer task's slow steps wait on the clock's minute
  return rc;
}

int RTC_Check(const date_time* dt, int mode) {
  if (mode != 2 && g_rtc.load() == nullptr) return 1;
  if (dt->year < 2000 || dt->year > 2100) return 2;
  if (dt->month < 1 || dt->month > 12) return 3;
  if (dt->day == 0 || dt->day > kMonDay[check_year(dt->year)][dt->month - 1]) return 4;
  if (dt->hour > 23) return 5;
  if (dt->minute > 59) return 6;
  if (dt->second > 59) return 7;
  if (mode != 0) return 0;
  return RTC_Write(dt);
}

// The terminal clock runs on the host clock plus an offset, so the host clock
// already agrees with it and is never set; the command the board runs is
// logged.
int SetDate() {
  date_time dt{};
  RTCRead(&dt);
  ConsoleTrace("clock: host clock left alone (board: date %02d%02d%02d%02d%04d.%02d)\n\r", dt.month, dt.day,
                dt.hour, dt.minute, dt.year, dt.second);
  return 0;
}

int SchTime(uint16_t* minutes, uint8_t* weekday) {
  date_time dt{};
  const int rc = RTCRead(&dt);
  *minutes = uint16_t(dt.hour * 60 + dt.minute);
  *weekday = dt.weekday;
  return rc;
}

int GetActMin(const uint8_t hhmm[2]) {
  const auto digits = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
  return digits(hhmm[0]) * 60 + digits(hhmm[1]);
}
