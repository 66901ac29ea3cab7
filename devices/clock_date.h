// Clock and date of the device layer: reading and setting the clock,
// checking a date an operator entered, and the minute-of-day helpers of the
// schedulers. Every task takes the current date and time from RTCRead.
#pragma once
#include <cstdint>

#include "platform/clock.h"  // date_time

struct rtc_time;  // <linux/rtc.h>

// The clock device, in the shape of the Linux RTC interface (RTC_RD_TIME and
// RTC_SET_TIME): each call answers 0, or -1 when the device reports an error.
struct rtc_device {
  int (*read)(rtc_time* tm);
  int (*write)(const rtc_time* tm);
};

// The terminal clock (host clock plus the stored offset) stands in for the
// board's real-time clock and is the device from the start.
const rtc_device* TerminalRtc();
// Installs the clock device and forgets the last good reading; nullptr
// leaves the layer without one (a clock that could not be opened).
void RtcSetDevice(const rtc_device* dev);

// Fills dt with the current date and time and returns the weekday (0 Sunday),
// computed from the date. A failing read gives the last good reading. With no
// clock device, or a failing read before any good one, returns 0 and leaves
// dt as it was.
int RTCRead(date_time* dt);
// Sets the clock from dt, its weekday byte passed on unchanged. 1 when the
// device is missing or reports an error, else 0.
int RTC_Write(const date_time* dt);
// Checks dt and, for mode 0, sets the clock: 0 valid (and set); 1 no clock
// device (not tested for mode 2) or the write failed; 2 year outside
// 2000..2100; 3 month; 4 day; 5 hour; 6 minute; 7 second.
int RTC_Check(const date_time* dt, int mode);
// 1 for a Gregorian leap year, else 0.
int check_year(int year);
// Sets the operating system's clock from the clock; 0.
int SetDate();
// rtc_time (month 0..11, years since 1900) to date_time.
void RtcKob7To2K(const rtc_time* tm, date_time* dt);
// Minute of the day (hour * 60 + minute) and weekday of the clock; the result
// of RTCRead.
int SchTime(uint16_t* minutes, uint8_t* weekday);
// Minute of the day of a packed-BCD time (hour byte, minute byte), unchecked.
int GetActMin(const uint8_t hhmm[2]);
