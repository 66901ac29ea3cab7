// Terminal clock: the host clock plus an offset kept under the data root.
// Setting the terminal's clock changes the offset, never the host clock.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct date_time {
  uint8_t second;
  uint8_t minute;
  uint8_t hour;
  uint8_t weekday;  // 0 Sunday .. 6 Saturday
  uint8_t day;
  uint8_t month;
  uint16_t year;  // four digits
};
#pragma pack(pop)
static_assert(sizeof(date_time) == 8);

// Reads the terminal's clock; returns the weekday.
int ClockRead(date_time* dt);
// Sets the terminal's clock (weekday is ignored); 0, or -1 for an invalid time.
int ClockSet(const date_time& dt);
// Makes the host's clock (seconds since the epoch) what `now` returns: a
// test's clock that stands still until the test moves it; nullptr goes back
// to the host's own.
void SetHostClockSource(long long (*now)());
// Seconds the terminal's clock runs ahead of the host.
long long ClockOffset();

// Milliseconds of a steady clock from an arbitrary start, for idle times and
// other waits: setting the terminal's clock never moves it.
long long MonotonicMs();
// Makes MonotonicMs() return what `now` returns (a test's clock that moves
// only when the test moves it); nullptr goes back to the host's clock.
void SetMonotonicSource(long long (*now)());
