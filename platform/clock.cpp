#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/timer_wake.h"

namespace {

// The offset of the data root last read, reloaded when the root changes.
struct OffsetCache {
  std::mutex mu;
  std::string root;
  bool loaded = false;
  long long offset = 0;
};

OffsetCache& Cache() {
  static auto* cache = new OffsetCache;
  return *cache;
}

std::string OffsetPath() { return EtcDir() + "/clock_offset"; }

// The widest offset ClockSet can store: from the first second of 1900 to the
// last of 9999 (the dates it accepts), with a day to spare for the time
// zone. Anything wider was not written by this clock, and adding it to the
// host time could overflow.
constexpr long long kFirstSettable = -2208988800LL;  // 1900-01-01 00:00:00 UTC
constexpr long long kLastSettable = 253402300799LL;  // 9999-12-31 23:59:59 UTC
constexpr long long kMaxOffset = kLastSettable - kFirstSettable + 86400;

long long LoadOffset() {
  std::ifstream in(OffsetPath());
  if (!in) return 0;  // never set: the host's time
  long long offset = 0;
  std::string rest;
  if (!(in >> offset) || (in >> rest)) {
    ConsolePrintf("clock: unreadable %s, using the host time\n\r", OffsetPath().c_str());
    return 0;
  }
  if (offset > kMaxOffset || offset < -kMaxOffset) {
    ConsolePrintf("clock: offset %lld in %s is out of range, using the host time\n\r", offset,
                  OffsetPath().c_str());
    return 0;
  }
  return offset;
}

// Written aside and renamed, so a killed process leaves the old or the new
// offset, never a half-written one.
bool StoreOffset(long long offset) {
  std::error_code ec;
  std::filesystem::create_directories(EtcDir(), ec);
  const std::string path = OffsetPath();
  const std::string tmp = path + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << offset << '\n';
    out.flush();
    if (!out) {
      ConsolePrintf("clock: cannot write %s\n\r", tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ConsolePrintf("clock: cannot replace %s\n\r", path.c_str());
    return false;
  }
  return true;
}

// Caller holds the cache mutex.
long long CurrentOffset(OffsetCache& c) {
  if (!c.loaded || c.root != DataRoot()) {
    c.root = DataRoot();
    c.offset = LoadOffset();
    c.loaded = true;
  }
  return c.offset;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool ValidDate(const date_time& dt) {
  return dt.year >= 1900 && dt.year <= 9999 && dt.month >= 1 && dt.month <= 12 && dt.day >= 1 &&
         dt.day <= DaysInMonth(dt.year, dt.month) && dt.hour < 24 && dt.minute < 60 && dt.second < 60;
}

std::atomic<long long (*)()> g_host{nullptr};

// The host's clock in seconds, or a test's.
time_t HostNow() {
  if (auto* now = g_host.load()) return static_cast<time_t>(now());
  return std::time(nullptr);
}

}  // namespace

void SetHostClockSource(long long (*now)()) { g_host = now; }

long long ClockOffset() {
  OffsetCache& c = Cache();
  std::lock_guard lock(c.mu);
  return CurrentOffset(c);
}

int ClockRead(date_time* dt) {
  time_t now = HostNow() + static_cast<time_t>(ClockOffset());
  struct tm tm {};
  localtime_r(&now, &tm);
  if (dt) {
    dt->second = static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    dt->minute = static_cast<uint8_t>(tm.tm_min);
    dt->hour = static_cast<uint8_t>(tm.tm_hour);
    dt->weekday = static_cast<uint8_t>(tm.tm_wday);
    dt->day = static_cast<uint8_t>(tm.tm_mday);
    dt->month = static_cast<uint8_t>(tm.tm_mon + 1);
    dt->year = static_cast<uint16_t>(tm.tm_year + 1900);
  }
  return tm.tm_wday;
}

int ClockSet(const date_time& dt) {
  if (!ValidDate(dt)) return -1;
  struct tm tm {};
  tm.tm_sec = dt.second;
  tm.tm_min = dt.minute;
  tm.tm_hour = dt.hour;
  tm.tm_mday = dt.day;
  tm.tm_mon = dt.month - 1;
  tm.tm_year = dt.year - 1900;
  tm.tm_isdst = -1;
  time_t target = mktime(&tm);
  if (target == static_cast<time_t>(-1)) return -1;
  long long offset = static_cast<long long>(target) - static_cast<long long>(HostNow());
  OffsetCache& c = Cache();
  std::lock_guard lock(c.mu);
  if (!StoreOffset(offset)) return -1;
  c.root = DataRoot();
  c.offset = offset;
  c.loaded = true;
  TimerWake();  // the timer task's slow steps wait on the clock's minute
  return 0;
}

namespace {
std::atomic<long long (*)()> g_monotonic{nullptr};
}  // namespace

long long MonotonicMs() {
  if (auto* now = g_monotonic.load()) return now();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetMonotonicSource(long long (*now)()) { g_monotonic = now; }
