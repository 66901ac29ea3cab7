#include "reports/report_timeclock.h"

#include <cstring>
#include <mutex>

#include "engine/timeclock/time_punch.h"
#include "net/irc_requests.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/errors.h"
#include "store/record_files.h"

uint8_t ub_jobcode[1000]{};

namespace {

bool g_xPending = false;

// The record indexes of the job's employee field (0: every used record of
// the level-1 time-clock file). false when there is no such file.
bool Range(const xz_opt& job, int* first, int* last) {
  if (paxFileTab == nullptr || paxFileTab[F_CLKIO1].size < kClkDayHead || paxFileTab[F_CLKIO1].size > kClkBufSize)
    return false;
  *first = 0;
  *last = int(paxFileTab[F_CLKIO1].used) - 1;
  if (job.uwEmpNo != 0) *first = *last = job.uwEmpNo - 1;
  return true;
}

int ReadDay(int master, int index, uint8_t* rec) {
  return IrcGetFileRec(master, F_CLKIO1, index, 1, paxFileTab[F_CLKIO1].size, rec, 0);
}

// Clocks out every clocked-in employee of the job's range with the report
// mark given; each success marks the employee in ub_tmio (with fresh set,
// the marks are cleared first when anybody is to be clocked out). -145, a
// read error (*fatal set), or the result of the last step.
int ClockOutAll(const xz_opt& job, int mark, bool fresh, bool* fatal) {
  *fatal = true;
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  int first = 0, last = -1;
  if (!Range(job, &first, &last)) return kErrWrongFile;
  *fatal = false;
  int result = 0;
  for (int i = first; i <= last; ++i) {
    // The marks cannot hold a record beyond them: it is refused, not clocked.
    if (i >= kTmioMarks) {
      result = kErrRangeOver;
      continue;
    }
    uint8_t rec[kClkBufSize] = {};
    if (int rc = ReadDay(master, i, rec); rc < 0) {
      *fatal = true;
      return rc;
    }
    result = 0;
    if (!(ClkCount(rec) & 1)) continue;
    if (fresh) std::memset(ub_tmio, 0, sizeof ub_tmio);
    fresh = false;
    result = XzTimeInOut(i + 1, &ub_jobcode[i], mark);
    if (result >= 0) ub_tmio[i] = 1;
  }
  return result;
}

// Reopens the pair that a report closed: its out part emptied, the
// record's times and pay recomputed without it and the difference taken
// from the higher levels, then the record written back.
void Reopen(int master, int employee, const uint8_t* as_read) {
  const int size = paxFileTab[F_CLKIO1].size;
  uint8_t rec[kClkBufSize];
  std::memcpy(rec, as_read, sizeof rec);
  const int count = ClkCount(rec);
  uint8_t* p = rec + kClkDayHead + kPunchSize * ((count - 1) / 2);
  p[kPunchOutHour] = p[kPunchOutMin] = p[kPunchOutMonth] = p[kPunchOutDay] = 0;
  p[kPunchFlags] &= uint8_t(~kPunchReport);
  // Pairs without a job count on slot 1 here, as when they were timed. A
  // record whose totals cannot be recomputed keeps its closed pair: its
  // totals then still agree with its punches.
  if (RecomputeClkDay(rec, as_read, employee, master) < 0) return;
  IrcPutFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0);
}

}  // namespace

bool TimeKeepXPending() { return g_xPending; }

int DoXTimeInOut4Report(int mode) {
  if (mode == 0) {
    bool fatal = false;
    const int rc = ClockOutAll(xOptXz, 1, false, &fatal);
    g_xPending = true;
    return rc;
  }
  g_xPending = false;
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  int first = 0, last = -1;
  if (!Range(xOptXz, &first, &last)) return kErrWrongFile;
  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  for (int i = first; i <= last; ++i) {
    uint8_t rec[kClkBufSize] = {};
    if (int rc = ReadDay(master, i, rec); rc < 0) return rc;
    const int count = ClkCount(rec);
    const int pair = (count - 1) / 2;
    if (count == 0 || pair >= ClkTimeEntries()) continue;
    if (!(rec[kClkDayHead + kPunchSize * pair + kPunchFlags] & kPunchReport)) continue;
    Reopen(master, i + 1, rec);
    if (i < kTmioMarks) ub_tmio[i] = 0;
  }
  return 0;
}

int TimeKeepZClockOut(const xz_opt& job) {
  // The report's second run (its printout) finds nobody clocked in and
  // keeps the marks of the first.
  bool fatal = false;
  const int rc = ClockOutAll(job, 0, true, &fatal);
  return fatal ? rc : 0;
}

int TimeKeepZClockIn(const xz_opt& job) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  int first = 0, last = -1;
  if (!Range(job, &first, &last)) return kErrWrongFile;
  for (int i = first; i <= last && i < kTmioMarks; ++i) {
    uint8_t rec[kClkBufSize] = {};
    if (int rc = ReadDay(master, i, rec); rc < 0) return rc;
    if (ub_tmio[i] && !(ClkCount(rec) & 1)) XzTimeInOut(i + 1, &ub_jobcode[i], 0);
  }
  return 0;
}
