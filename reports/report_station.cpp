// Station totals (each terminal's sales and drawer totals) and the daily
// sales of the month.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "reports/report_station.h"

#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_collect.h"
#include "reports/report_consol.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

namespace {

// Prints two reports from the totals files: the sales and drawer totals of one or more terminals,
// and the month's sales day by day. XzRptStaTot picks a terminal and puts its number in the shared
// job record xOptXz; XzStaTotSub then prints that terminal's block. In a network run CollFunc has
// to fetch the terminal's totals in between. Lines are built in the shared buffer aubPrtMsg, so
// one must be emitted before the next is started.
constexpr int kStationReport = 49, kDailyReport = 24;
constexpr int kDays = 31;
const char* const paubStaTot[] = {"NET SALES", "GROSS SALES", "DRAWER1 TOTAL", "DRAWER2 TOTAL", "DRAWER12 TOTAL"};

// The vector's size is the number of bytes asked for, so the caller must size it to
// TotalsWidths().size() first.
int ReadCounter(int file, int record, std::vector<uint8_t>& counter) {
  return GetFileRec(file, uint16_t(record), 1, counter.data(), counter.size());
}

// A null count leaves the count column out. A failed conversion returns before EmitLine, so no
// partial line is printed.
int AmountLine(int report, const char* label, const uint8_t* counter, const char* count) {
  InitPrnBuffer();
  PutAt(aubPrtMsg, 1, label);
  if (count) Str2PrtMsg(kCountEnd, aubPrtMsg, count, 0);
  char text[40] = {};
  if (int rc = MkBcdToStr(1, counter, text); rc < 0) return rc;
  Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 1);
  return EmitLine(report);
}

}  // namespace

// The file is looked up for report 49 whatever `report` is; `report` only says which report the
// lines are emitted for.
int XzStaTotSub(int report) {
  InitPrnBuffer();
  const int file = RptTotalsFile(kStationReport);
  const CounterWidths w = TotalsWidths();
  if (file == 0 || w.size() == 0) return kErrWrongFile;
  char text[40];
  std::snprintf(text, sizeof text, "IRC REG#%02d", xOptXz.uwRegNo % 100);
  Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 0);
  if (int rc = EmitLine(report); rc < 0) return rc;

  std::vector<uint8_t> net(size_t(w.size())), gross(net), drawer1(net), drawer2(net), both(net);
  // Record 2 is not part of this block. All four reads come before the first amount line, so a
  // read error leaves only the register line printed.
  for (auto [record, counter] : {std::pair{0, &net}, std::pair{1, &gross}, std::pair{3, &drawer1},
                                 std::pair{4, &drawer2}})
    if (int rc = ReadCounter(file, record, *counter); rc < 0) return rc;
  char count[40] = {};
  if (int rc = MkBcdToStr(0, net.data(), count); rc < 0) return rc;
  if (int rc = AmountLine(report, paubStaTot[0], net.data(), count); rc < 0) return rc;
  if (int rc = AmountLine(report, paubStaTot[1], gross.data(), nullptr); rc < 0) return rc;
  if (int rc = AmountLine(report, paubStaTot[2], drawer1.data(), nullptr); rc < 0) return rc;
  if (int rc = AmountLine(report, paubStaTot[3], drawer2.data(), nullptr); rc < 0) return rc;

  uint8_t sum[15] = {};
  // MkBcdTotal adds to what sum already holds, hence the zeroed start: drawers of 1200 and 350
  // give 1550, and PutDecimal places the decimal point later.
  if (int rc = MkBcdTotal(1, drawer1.data(), sum, sizeof sum); rc < 0) return rc;
  if (int rc = MkBcdTotal(1, drawer2.data(), sum, sizeof sum); rc < 0) return rc;
  char digits[40] = {}, amount[40] = {};
  // Fifteen BCD bytes give at most 30 digits. The limit of one less than the buffer keeps a zero
  // at the end for PutDecimal.
  if (int rc = BcdChg(FA, sum, sizeof sum, digits, sizeof digits - 1); rc < 0) return rc;
  PutDecimal(digits, amount, sizeof amount, kDecSystem);
  InitPrnBuffer();
  PutAt(aubPrtMsg, 1, paubStaTot[4]);
  Str2PrtMsg(kAmountEnd, aubPrtMsg, amount, 1);
  if (int rc = EmitLine(report); rc < 0) return rc;
  return PrintBlank(report);
}

int XzRptStaTot(int report) {
  constexpr char kTitle[] = "DESCRIPTOR            COUNT        TOTAL";
  int line = 0;
  if (!NetworkRun(kStationReport)) {
    // A local run shows this terminal's own station totals.
    xOptXz.uwRegNo = uint16_t(GetRegNum());
    if (int rc = RepProLogo(report, &line, kTitle); rc != 0) return rc;
    const int rc = XzStaTotSub(report);
    return rc < 0 || rc == 1 ? rc : 0;
  }
  int first = 0, last = 0;
  if (RptCollector().PrePollRunning()) {
    RptCollector().PrePollRange(&first, &last);
  } else {
    first = int(OptBcdValue(smode::kIrcFromRegister));
    last = int(OptBcdValue(smode::kIrcToRegister));
  }
  // Tested before the clamp below, which would turn a start of 0 into 1 and hide that it was not
  // set.
  if (first == 0 || last == 0) return kErrSystemRegRequired;
  xOptXz.ubCollect = uint8_t((xOptXz.ubCollect & ~kCollectKind) | (1 << 1));

  const rep_half* half = CurHalf(kStationReport);
  // A range of 5 to 40 becomes 5 to 32. A start above the end leaves the loop empty, and the
  // report returns 0.
  first = std::max(first, 1);
  last = std::min(last, 32);
  bool header = false;
  for (int n = first; n <= last; ++n) {
    if (half == nullptr || !IsSelectedReg(half->aubRegs, n)) continue;
    xOptXz.uwRegNo = uint16_t(n);
    // The heading waits for the first selected register, so a run that selects none prints
    // nothing.
    if (!header) {
      if (int rc = RepProLogo(report, &line, kTitle); rc != 0) return rc;
      header = true;
    }
    const int rc = CollFunc(kStationReport, n);
    // Here a full page only skips this register: it gets no block and is not marked in
    // auwActiveReg, and the next one is tried.
    if (rc == kRptPageFull) continue;
    if (rc < 0) return rc;
    auwActiveReg[n] = 1;
    if (int sub = XzStaTotSub(report); sub < 0 || sub == 1) return sub;
  }
  return 0;
}

// Reads the days twice: the first pass adds up the totals, the second prints the lines. A read or
// adding error in the first pass therefore ends the report before any day line is out.
int XzRptDaiSal(int report) {
  InitPrnBuffer();
  const int file = RptTotalsFile(kDailyReport);
  const CounterWidths w = TotalsWidths();
  if (file == 0 || w.size() == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DAY                   COUNT        TOTAL"); rc != 0) return rc;

  std::vector<uint8_t> rec(size_t(w.size()));
  uint8_t count_total[7] = {}, amount_total[8] = {};
  for (int d = 0; d < kDays; ++d) {
    if (int rc = ReadCounter(file, d, rec); rc < 0) return rc;
    if (ZeroSkip(file, rec.data(), w.size(), 0)) continue;
    if (int rc = MkBcdTotal(0, rec.data(), count_total, sizeof count_total); rc < 0) return rc;
    if (int rc = MkBcdTotal(1, rec.data(), amount_total, sizeof amount_total); rc < 0) return rc;
  }
  for (int d = 0; d < kDays; ++d) {
    if (int rc = ReadCounter(file, d, rec); rc < 0) return rc;
    // The same test as in the first pass, so the days listed are exactly those in the total.
    if (ZeroSkip(file, rec.data(), w.size(), 0)) continue;
    char day[8], count[40] = {};
    // Record 0 is day 1 and record 30 is day 31.
    std::snprintf(day, sizeof day, "%d", d + 1);
    if (int rc = MkBcdToStr(0, rec.data(), count); rc < 0) return rc;
    if (int rc = AmountLine(report, day, rec.data(), count); rc < 0) return rc;
  }
  if (int rc = PrintBlank(report); rc < 0) return rc;
  InitPrnBuffer();
  if (int rc = TotToPrtMsg(aubPrtMsg, 0, count_total, sizeof count_total, amount_total, sizeof amount_total, 1);
      rc < 0)
    return rc;
  return EmitLine(report);
}
