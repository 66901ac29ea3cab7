// Time-period reports: the sales of every time period (over all sales, one
// sales destination or one check tracking file) and the groups sold in
// every time period.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// Prints two kinds of report over the programmed time periods: sales per period, and the groups
// sold within each period. Both bodies read the period table and the report's totals file by the
// same record index, and run through it twice. The first pass adds up the grand total and the
// second prints the lines, so the two passes must agree on how a counter is laid out: count bytes
// first, amount bytes right after. The destination and tracking-file reports reuse the sales body
// and differ by the report number they pass on. A negative return is an error code; 0 means the
// body is done.
constexpr uint8_t kPeriodInUse = 0x02;
// Byte widths of the running BCD sums for counts and amounts.
constexpr int kCountSum = 7, kAmountSum = 8;
// Group g of a period lies at counter index g - 1, so groups 1 to 99 fill indexes 0 to 98 and the
// period's own total follows at index 99.
constexpr int kGroupsPerPeriod = 99, kPeriodTotal = 99;

struct Period {
  uint8_t times[4];  // start hour, start minute, end hour, end minute (packed BCD)
  bool in_use, timed;
};

int ReadPeriod(int p, Period* out) {
  uint8_t rec[16] = {};
  if (int rc = GetFileRec(F_TIME_PER, uint16_t(p), 1, rec, sizeof rec); rc < 0) return rc;
  std::memcpy(out->times, rec, 4);
  out->in_use = rec[4] & kPeriodInUse;
  const bool start_unset = rec[0] == 0x99 && rec[1] == 0x99, end_unset = rec[2] == 0x99 && rec[3] == 0x99;
  // A start or an end counts as unset when both its hour and minute bytes are 0x99; one unset side
  // is enough to make the period untimed.
  out->timed = !start_unset && !end_unset;
  return 0;
}

// Without an allocation record the count is 0, so the loops do not run and the reports print just
// their heading and a total of zero.
int PeriodCount() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwTimePeriods : 0;
}

int EmitRule(int report) {
  if (int rc = EmitText(report, ""); rc < 0) return rc;
  if (int rc = EmitText(report, ""); rc < 0) return rc;
  return EmitText(report, std::string(kRptWidth, '_').c_str());
}

}  // namespace

// An in-use period without times still goes into the total but gets no line of its own, so the
// total can exceed the sum of the printed lines.
int XzRptSalByTimPer(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  const char* title = Opt(rptprt::kTimeReportCountsGuests) ? "TIME PERIOD        #/GUESTS        TOTAL"
                                                            : "TIME PERIOD     #/CUSTOMERS        TOTAL";
  int line = 0;
  // A positive result also ends the body here, but is handed back as 0 so the caller does not take
  // it for an error.
  if (int rc = RepProLogo(report, &line, title); rc != 0) return rc < 0 ? rc : 0;
  const int c = RptCountBytes(), a = RptAmountBytes();
  const int periods = PeriodCount();

  uint8_t count_sum[kCountSum] = {}, amount_sum[kAmountSum] = {};
  uint8_t rec[64];
  Period per{};
  for (int p = 0; p < periods; ++p) {
    if (int rc = ReadPeriod(p, &per); rc < 0) return rc;
    if (!per.in_use) continue;
    // The buffer is shared by all periods; clearing it keeps a previous period's bytes out of this
    // one's figures.
    std::memset(rec, 0, sizeof rec);
    if (int rc = GetFileRec(file, uint16_t(p), 1, rec, sizeof rec); rc < 0) return rc;
    if (ZeroSkip(file, rec, c + a, 0)) continue;
    if (int rc = BcdAddTo(rec, c, count_sum, kCountSum); rc < 0) return rc;
    if (int rc = BcdAddTo(rec + c, a, amount_sum, kAmountSum); rc < 0) return rc;
  }

  char text[48];
  for (int p = 0; p < periods; ++p) {
    if (int rc = ReadPeriod(p, &per); rc < 0) return rc;
    if (!per.in_use || !per.timed) continue;
    std::memset(rec, 0, sizeof rec);
    if (int rc = GetFileRec(file, uint16_t(p), 1, rec, sizeof rec); rc < 0) return rc;
    if (ZeroSkip(file, rec, c + a, 0)) continue;
    InitPrnBuffer();
    // The times are packed BCD, so hexadecimal output shows the digits directly: bytes 0x09 0x30
    // print as 09:30.
    std::snprintf(text, sizeof text, "%02x:%02x - %02x:%02x", per.times[0], per.times[1], per.times[2], per.times[3]);
    PutAtCol(1, text);
    if (int rc = MkBcdToStr(0, rec, text); rc < 0) return rc;
    // The position counts from the right edge of the 40-column line: 14 ends in column 27, under
    // the count heading, and 1 ends in column 40.
    Str2PrtMsg(14, aubPrtMsg, text, 0);  // ends in column 27
    if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
    Str2PrtMsg(1, aubPrtMsg, text, 1);
    if (int rc = EmitLine(report); rc < 0) return rc;
  }

  if (int rc = EmitText(report, ""); rc < 0) return rc;
  InitPrnBuffer();
  if (int rc = TotToPrtMsg(aubPrtMsg, 0, count_sum, kCountSum, amount_sum, kAmountSum, 1); rc < 0) return rc;
  const int rc = EmitLine(report);
  return rc < 0 ? rc : 0;
}

// Each period record holds 99 group counters and then the period total. The grand total is built
// from those period totals, not from the groups, and includes in-use periods that have no times
// and are not printed.
int XzRptGrpByTimPer(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, "TIME PERIOD   COUNT        TOTAL AV/TRNS"); rc != 0) return rc < 0 ? rc : 0;
  const int c = RptCountBytes(), a = RptAmountBytes(), counter = c + a;
  const int periods = PeriodCount();
  // Sized for at least 100 counters even if the file's records are shorter, so the total at index
  // 99 always lies inside the buffer. With 9-byte counters, for example, it starts at byte 891 of
  // 900.
  std::vector<uint8_t> rec(size_t(std::max<int>(paxFileTab[file].size, counter * (kPeriodTotal + 1))));
  auto read = [&](int p) {
    std::fill(rec.begin(), rec.end(), 0);
    return GetFileRec(file, uint16_t(p), 1, rec.data(), rec.size());
  };

  uint8_t count_sum[kCountSum] = {}, amount_sum[kAmountSum] = {};
  Period per{};
  for (int p = 0; p < periods; ++p) {
    if (int rc = ReadPeriod(p, &per); rc < 0) return rc;
    if (!per.in_use) continue;
    if (int rc = read(p); rc < 0) return rc;
    const uint8_t* total = rec.data() + kPeriodTotal * counter;
    if (ZeroSkip(file, total, counter, 0)) continue;
    if (int rc = BcdAddTo(total, c, count_sum, kCountSum); rc < 0) return rc;
    if (int rc = BcdAddTo(total + c, a, amount_sum, kAmountSum); rc < 0) return rc;
  }

  // This option affects the printed lines alone; the grand total is already complete.
  const bool skip_empty_periods = Opt(rptprt::kZeroSkipAllOther);
  char text[48];
  for (int p = 0; p < periods; ++p) {
    if (int rc = ReadPeriod(p, &per); rc < 0) return rc;
    if (!per.in_use || !per.timed) continue;
    if (int rc = read(p); rc < 0) return rc;
    const uint8_t* total = rec.data() + kPeriodTotal * counter;
    if (skip_empty_periods && ZeroSkip(file, total, counter, 0)) continue;

    InitPrnBuffer();
    std::snprintf(text, sizeof text, "%02x:%02x-%02x:%02x", per.times[0], per.times[1], per.times[2], per.times[3]);
    PutAtCol(1, text);
    if (int rc = MkBcdToStr(2, total, text); rc < 0) return rc;
    Str2PrtMsg(22, aubPrtMsg, text, 0);  // ends in column 19
    if (int rc = MkBcdToStr(1, total, text); rc < 0) return rc;
    Str2PrtMsg(9, aubPrtMsg, text, 1);  // ends in column 32
    char average[24] = "0";
    const int rate = CalRate(total + c, a, total, c, average, 0);
    // These two results print an average of 0 and let the report go on; any other negative result
    // ends it.
    if (rate == 1 || rate == kErrRangeOver) std::strcpy(average, "0");
    else if (rate < 0) return rate;
    Str2PrtMsg(1, aubPrtMsg, average, 0);
    if (int rc = EmitLine(report); rc < 0) return rc;
    if (int rc = EmitText(report, "  DESCRIPTOR          COUNT        TOTAL"); rc < 0) return rc;

    for (int g = 1; g <= kGroupsPerPeriod; ++g) {
      const uint8_t* grp = rec.data() + (g - 1) * counter;
      if (ZeroSkip(file, grp, counter, 0)) continue;
      char desc[16] = {};
      if (int rc = GetFileRec(F_GROUP, uint16_t(g - 1), 1, desc, sizeof desc); rc < 0) return rc;
      // The name is cut to 12 characters and its zero bytes become blanks, since a zero inside it
      // would end the text early. It fills columns 3 to 14, clear of the count that ends in column
      // 27.
      desc[12] = 0;
      for (int i = 0; i < 12; ++i)
        if (desc[i] == 0) desc[i] = ' ';
      InitPrnBuffer();
      PutAtCol(3, desc);
      if (int rc = MkBcdToStr(2, grp, text); rc < 0) return rc;
      Str2PrtMsg(14, aubPrtMsg, text, 0);  // ends in column 27
      if (int rc = MkBcdToStr(1, grp, text); rc < 0) return rc;
      Str2PrtMsg(1, aubPrtMsg, text, 1);
      if (int rc = EmitLine(report); rc < 0) return rc;
    }
    if (int rc = EmitRule(report); rc < 0) return rc;
  }

  InitPrnBuffer();
  // An out-of-range total does not stop the report here: the line and the closing rule are still
  // printed.
  if (int rc = TotToPrtMsg(aubPrtMsg, 2, count_sum, kCountSum, amount_sum, kAmountSum, 0); rc < 0 && rc != kErrRangeOver)
    return rc;
  if (int rc = EmitLine(report); rc < 0) return rc;
  const int rc = EmitRule(report);
  return rc < 0 ? rc : 0;
}

// The report number alone selects the sales destination, through the totals file looked up for it.
int XzRptEatInByTimPer(int report) { return XzRptSalByTimPer(report); }
int XzRptTakOutByTimPer(int report) { return XzRptSalByTimPer(report); }
int XzRptDriThrByTimPer(int report) { return XzRptSalByTimPer(report); }

namespace {

// Reports 36 to 39 need their tracking file allocated.
int TrackByTimPer(int report, int track) {
  const alloc_para* a = MemAllocRec();
  // Tracking files are numbered from 1: with two allocated, a request for file 3 returns
  // kErrInactive before anything is printed.
  if (!a || a->uwTrackFiles < track) return kErrInactive;
  return XzRptSalByTimPer(report);
}

}  // namespace

int XzRptTra1ByTimPer(int report) { return TrackByTimPer(report, 1); }
int XzRptTra2ByTimPer(int report) { return TrackByTimPer(report, 2); }
int XzRptTra3ByTimPer(int report) { return TrackByTimPer(report, 3); }
int XzRptTra4ByTimPer(int report) { return TrackByTimPer(report, 4); }
