// A small report body for the engine's tests: the header, one line per
// record of the report's totals file (a fixture filled by the test) with its
// count and amount, zero records skipped as the options say, paged on the
// screen.
#pragma once
#include <cstdio>
#include <cstring>

#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/record_files.h"

// Keeps the report table as it was and puts it back when destroyed, so a
// test may put the fixture body in place of any report's.
class ReportTableGuard {
 public:
  ReportTableGuard() { std::memcpy(saved_, XzFunc, sizeof saved_); }
  ~ReportTableGuard() { std::memcpy(XzFunc, saved_, sizeof saved_); }
  ReportTableGuard(const ReportTableGuard&) = delete;
  ReportTableGuard& operator=(const ReportTableGuard&) = delete;

 private:
  xz_func saved_[kReportCount + 1];
};

inline int FixtureRecords = 6;  // records of the totals file the body lists

inline int FixtureReportBody(int report) {
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DESCRIPTOR"); rc != 0) return rc;
  const int file = Rnum2Fnum(report);
  const int last = FixtureRecords - 1;
  for (int i = xOptXz.slPageNext; i <= last; ++i) {
    uint8_t rec[64] = {};
    if (int rc = GetFileRec(file, uint16_t(i), 1, rec, sizeof rec); rc < 0) return rc;
    if (ZeroSkip(file, rec, paxFileTab[file].size, 0)) continue;
    if (CheckRptRange(report, 0, i, last) == kRptPageFull) return 0;
    char count[16], amount[16], text[24];
    if (int rc = MkBcdToStr(0, rec, count); rc < 0) return rc;
    if (int rc = MkBcdToStr(1, rec, amount); rc < 0) return rc;
    InitPrnBuffer();
    std::snprintf(text, sizeof text, "TOTAL %02d", i);
    std::memcpy(aubPrtMsg, text, std::strlen(text));
    Str2PrtMsg(20, aubPrtMsg, count, 0);
    Str2PrtMsg(1, aubPrtMsg, amount, 1);
    if (i == 2) xOptXz.ubJobFlagC |= kJobCRed;
    char out[kRptLineSize];
    std::memcpy(out, aubPrtMsg, sizeof out);
    if (int rc = PrintMsg(report, line++, out, 0); rc < 0) return rc;
  }
  return 0;
}
