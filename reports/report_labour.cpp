// Labour and time keeping reports: the time keeping report (tips, punches,
// hours and labour cost per employee, job code and in total), labour by job
// code, and sales and labour by time period. Their times come from the
// employees' time-clock records on the time-keeping master; employees, job
// codes and pay rates from this terminal's files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "devices/clock_date.h"
#include "engine/timeclock/time_clock.h"
#include "net/irc_requests.h"
#include "platform/clock.h"
#include "reports/report_bodies.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Arrays by job code have kJobCodes + 1 entries, so a code from 1 to 20 is its own index and entry
// 0 is left for "no job code".
constexpr int kJobCodes = 20;
constexpr int kJobNameLen = 12;
constexpr int kSsnAt = 12, kSsnLen = 12, kSsnShown = 4;
// Indexed by the level that RunLevel() returns, 0 to 4. A network run reads kCashColFile instead;
// the time-period files below follow the same scheme.
constexpr int kCashFile[5] = {112, 155, 191, 224, 257};
constexpr int kCashColFile = 290;
constexpr int kTimeFile[5] = {111, 154, 190, 223, 256};
constexpr int kTimeColFile = 289;
constexpr uint8_t kPeriodInUse = 0x02;
constexpr uint8_t kHalfListAll = 0x80;  // the run's extra choice: every punch line

// ---- Line building ----

void Put(int col, const char* text) {
  // Columns count from 1. Text beyond the line width is dropped and no terminator is written, so
  // fields already placed further right stay in the line.
  const int n = int(std::strlen(text));
  for (int i = 0; i < n && col - 1 + i < kRptWidth; ++i) aubPrtMsg[col - 1 + i] = text[i];
}
// Text ending at column `col`; `symbol` 1 puts the home currency symbol
// before it.
void PutEnd(int col, const char* text, int symbol = 0) { Str2PrtMsg(kRptWidth + 1 - col, aubPrtMsg, text, symbol); }

std::string Amount(int64_t v) {
  char digits[32], out[40] = {};
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
  PutDecimal(digits, out, sizeof out, kDecSystem);
  return out;
}
void PutAmount(int col, int64_t v) { PutEnd(col, Amount(v).c_str(), 1); }

// PrintMsg gets a copy of the line, so nothing it does to its text can change aubPrtMsg.
int Emit(int report) {
  char out[kRptLineSize];
  std::memcpy(out, aubPrtMsg, sizeof out);
  return PrintMsg(report, 0, out, 0);
}
int EmitText(int report, const char* text) {
  InitPrnBuffer();
  Put(1, text);
  return Emit(report);
}

// ---- Records ----

int64_t BcdU(const uint8_t* p, int n) {
  // Bytes 0x01 0x23 give 123. The five-byte tips and pay fields hold ten digits, which is why the
  // result is 64 bits wide.
  int64_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 100 + BcdByte(p[i]);
  return v;
}
// A signed packed-BCD field (sign in the last nibble, D minus).
int64_t BcdF(const uint8_t* p, int n) {
  // The last byte holds one digit and the sign: 0x12 0x3D gives 12, then 123, then -123 because of
  // the D. With n = 0 the result is 0 and no byte is read.
  int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    v = v * 10 + (p[i] >> 4);
    if (i < n - 1) v = v * 10 + (p[i] & 0x0F);
  }
  return (n > 0 && (p[n - 1] & 0x0F) == 0x0D) ? -v : v;
}

// Count and amount of a totals counter at `rec`.
void Counter(const uint8_t* rec, int64_t* count, int64_t* amount) {
  int amount_bytes = 0;
  // The amount follows the count directly, so the count's width is also the offset of the amount.
  // Both widths come from CalBcdDigit rather than being fixed here.
  const int count_bytes = CalBcdDigit(1, &amount_bytes);
  *count = BcdF(rec, count_bytes);
  *amount = BcdF(rec + count_bytes, amount_bytes);
}

int ReadEmp(int index, uint8_t emp[kEmpRecSize]) {
  const int rc = GetFileRec(F_CASHIER, uint16_t(index), 1, emp, kEmpRecSize);
  return rc < 0 ? rc : 0;
}

int ReadClk(int master, int file, int index, uint8_t rec[kClkBufSize]) {
  const int size = paxFileTab ? paxFileTab[file].size : 0;
  // The size is checked before the read because the record goes into a buffer of kClkBufSize
  // bytes, and one shorter than kClkHead is refused as the wrong file.
  if (size < kClkHead || size > kClkBufSize) return kErrWrongFile;
  std::memset(rec, 0, kClkBufSize);
  // Positive results are reduced to 0, so callers need only test for a negative code.
  return std::min(IrcGetFileRec(master, file, index, 1, size, rec, 0), 0);
}

// The name of job code c (1..20), "" when it has none.
std::string JobName(int c) {
  // An empty name stands for a code out of range, a record size that does not fit, a failed read
  // and a blank name alike. Callers that need a label make one from the code.
  if (c < 1 || c > kJobCodes) return "";
  char rec[64] = {};
  const int size = paxFileTab ? paxFileTab[F_JOBCODE].size : 0;
  if (size < kJobNameLen || size > int(sizeof rec)) return "";
  if (GetFileRec(F_JOBCODE, uint16_t(c - 1), 1, rec, sizeof rec) < 0) return "";
  std::string name(rec, strnlen(rec, kJobNameLen));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The employee range of the job: record indexes first..last of CASHIER.
void EmployeeRange(int* first, int* last) {
  *first = 0;
  *last = paxFileTab ? int(paxFileTab[F_CASHIER].used) - 1 : -1;
  // Employee numbers count from 1 and records from 0, so employee 7 gives the range 6 to 6. Number
  // 0 keeps the full range, which is empty (0 to -1) when there is no file table.
  if (xOptXz.uwEmpNo != 0) *first = *last = xOptXz.uwEmpNo - 1;
}

bool NetworkRun(int report) {
  // The scope is taken from the run's own half of the job; without a half the run counts as not
  // being a network run.
  const rep_half* h = CurHalf(report);
  return h != nullptr && ModeNetwork(h->ubMode) != 0;
}
int RunLevel(int report) {
  const rep_half* h = CurHalf(report);
  // The cap at 4 keeps the level inside the five-entry file tables.
  return h ? std::min(ModeLevel(h->ubMode), 4) : 0;
}

bool ZeroSkipOn() { return Opt(rptprt::kZeroSkipAllOther) != 0; }

// ---- Time keeping ----

// Hours and a fraction of base B.
struct Hours {
  long h = 0, f = 0;
  // Adding does not carry, so f may grow beyond the base. Sums must go through carried() before
  // they are printed.
  void add(const Hours& o) {
    h += o.h;
    f += o.f;
  }
  // In base 60, 2 hours and 130 become 4 hours and 10; in base 100 the same pair becomes 3 hours
  // and 30.
  Hours carried(long base) const { return {h + f / base, f % base}; }
  bool zero() const { return h == 0 && f == 0; }
};

struct SlotTime {
  Hours reg, ot;
  int64_t reg_cost = 0, ot_cost = 0;
};

// The regular and overtime of slot j (0..5) of a record in base B, and
// their costs at rate R with the overtime factor F (x10).
SlotTime Convert(const uint8_t* rec, int j, long base, long rate, long factor) {
  SlotTime s;
  // Each slot takes three bytes: two for the hours and one for the rest, which is minutes for
  // regular time but hundredths of an hour for overtime.
  const uint8_t* reg = rec + kClkRegular + 3 * j;
  const uint8_t* ot = rec + kClkOvertime + 3 * j;
  const long H = long(BcdU(reg, 2)), m = BcdByte(reg[2]);
  // Rounded to the nearest unit of the base. In base 100, 8 hours 20 minutes give (2000 + 30) / 60
  // = 33, so 8.33. At a rate of 1000 the cost is then 8000 + 330 = 8330.
  s.reg = {H, (base * m + 30) / 60};
  s.reg_cost = int64_t(H) * rate + (int64_t(rate) * s.reg.f + base / 2) / base;
  const long H2 = long(BcdU(ot, 2)), hh = BcdByte(ot[2]);
  s.ot = {H2, (base * hh + 50) / 100};
  // The factor is in tenths, so 15 means one and a half times. In base 100, 2.50 hours at a rate
  // of 1000 cost 15 * 2 * 1000 / 10 = 3000 plus 750500 / 1000 = 750, together 3750.
  s.ot_cost = (int64_t(factor) * H2 * rate) / 10 + (int64_t(factor) * s.ot.f * rate + 5 * base) / (10 * base);
  return s;
}

struct JobTotals {
  Hours reg, ot, total;
  int64_t reg_cost = 0, ot_cost = 0;
};

// "label ... hours.fraction HR ... cost CST".
int HoursCostLine(int report, const char* label, const Hours& t, int64_t cost, char sep) {
  // The time must already be carried: the separator and two fraction digits fill columns 18 to 20,
  // right behind the hours that end in column 17.
  InitPrnBuffer();
  Put(1, label);
  Put(22, "HR");
  Put(38, "CST");
  char text[24];
  std::snprintf(text, sizeof text, "%ld", t.h);
  PutEnd(17, text);
  std::snprintf(text, sizeof text, "%c%02ld", sep, t.f);
  PutEnd(20, text);
  PutAmount(36, cost);
  return Emit(report);
}

// The social security number as printed: its last four characters, the
// others as "*", in the place the whole number would take.
std::string MaskedSsn(const uint8_t* emp) {
  const char* ssn = reinterpret_cast<const char*>(emp + kSsnAt);
  std::string s(ssn, strnlen(ssn, kSsnLen));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Trailing blanks are gone by now, so the four characters kept are the real last ones. A number
  // of eleven characters shows seven stars and four characters; one of four or fewer is starred
  // completely.
  const size_t keep = s.size() > size_t(kSsnShown) ? size_t(kSsnShown) : 0;
  for (size_t i = 0; i + keep < s.size(); ++i)
    if (s[i] != ' ') s[i] = '*';
  return s;
}

// The settings of one run, read once so that the totals and the employee lines use the same base
// and factor. XzRptTimeKeep fills the fields by position, so their order must match its
// initializer.
struct TimeKeepRun {
  int report, master, file;
  long base, factor;
  char sep;
  bool zero_skip, day_file;

  // The slot counts from 1 here, while Convert counts from 0; callers pass j + 1 to one and j to
  // the other.
  long Rate(const uint8_t* emp, int slot) const { return PayRate(EmployeeRateNo(emp, slot)); }

  // Employee's slot lines, punch lines and totals.
  int Employee(int index, const uint8_t* emp, const uint8_t* rec) {
    Hours reg, ot;
    int64_t reg_cost = 0, ot_cost = 0;
    for (int j = 0; j < kJobSlots; ++j) {
      if (EmployeeJobCode(emp, j + 1) == 0) continue;
      const SlotTime s = Convert(rec, j, base, Rate(emp, j + 1), factor);
      reg.add(s.reg);
      ot.add(s.ot);
      reg_cost += s.reg_cost;
      ot_cost += s.ot_cost;
    }
    const int64_t tips = BcdU(rec + kClkTips, 5);
    Hours total = reg;
    total.add(ot);
    // Tested before anything is printed, so an employee with neither tips nor time on a coded slot
    // leaves no trace in the list, not even a heading line.
    if (zero_skip && tips == 0 && total.zero()) return 0;

    // Limited both by the configured number of entries and by how many punch pairs fit in the
    // record behind its head, so the loops stay inside the record.
    const int entries = std::min(ClkTimeEntries(), (paxFileTab[file].size - kClkDayHead) / kPunchSize);
    bool edited = false;
    if (day_file)
      for (int e = 0; e < entries; ++e) edited |= (rec[kClkDayHead + kPunchSize * e + kPunchFlags] & kPunchEdited) != 0;
    InitPrnBuffer();
    char text[48];
    // The star after the number tells that at least one punch pair of the day was edited. Files
    // other than the day file are not checked for it.
    std::snprintf(text, sizeof text, edited ? "%03d*" : "%03d", index + 1);
    Put(1, text);
    PutEnd(17, MaskedSsn(emp).c_str());
    char name[kJobNameLen + 1] = {};
    std::memcpy(name, emp, kJobNameLen);
    Put(20, name);
    PutAmount(40, tips);
    if (int rc = Emit(report); rc < 0) return rc;

    if (day_file) {
      const rep_half* h = CurHalf(report);
      const bool list_all = h != nullptr && (h->ubMode & kHalfListAll);
      for (int e = 0; e < entries; ++e) {
        const uint8_t* p = rec + kClkDayHead + kPunchSize * e;
        const bool empty = p[kPunchInHour] == 0 && p[kPunchInMin] == 0 && p[kPunchOutHour] == 0 &&
                           p[kPunchOutMin] == 0 && p[kPunchInMonth] == 0 && p[kPunchInDay] == 0 &&
                           p[kPunchOutMonth] == 0 && p[kPunchOutDay] == 0;
        // With zero skip on, empty pairs and pairs without a job slot are left out, unless the run
        // asked for every punch line.
        if (zero_skip && !list_all && (empty || PunchSlot(p) == 0)) continue;
        InitPrnBuffer();
        // Such a pair shows dashes in place of its out time, whatever the record holds there. The
        // fields are packed BCD, so %02x prints their digits directly: 0x17 appears as 17.
        if (p[kPunchFlags] & kPunchReport)
          std::snprintf(text, sizeof text, "%02x/%02x %02x:%02x - --/-- --:--", p[kPunchInMonth], p[kPunchInDay],
                        p[kPunchInHour], p[kPunchInMin]);
        else
          std::snprintf(text, sizeof text, "%02x/%02x %02x:%02x - %02x/%02x %02x:%02x", p[kPunchInMonth],
                        p[kPunchInDay], p[kPunchInHour], p[kPunchInMin], p[kPunchOutMonth], p[kPunchOutDay],
                        p[kPunchOutHour], p[kPunchOutMin]);
        Put(3, text);
        Put(29, JobName(EmployeeJobCode(emp, PunchSlot(p))).c_str());
        if (int rc = Emit(report); rc < 0) return rc;
      }
    }

    for (int j = 0; j < kJobSlots; ++j) {
      const int c = EmployeeJobCode(emp, j + 1);
      // Only the hours are needed for the slot lines, so the rate is 0; the costs were already
      // summed in the loop above.
      const SlotTime s = Convert(rec, j, base, 0, factor);
      // Zero skip drops slots without time or without a job code. With it off, each slot gets a
      // line, and one without a code has no name.
      if (zero_skip && ((s.reg.zero() && s.ot.zero()) || c == 0)) continue;
      InitPrnBuffer();
      if (c != 0) {
        std::string name = JobName(c);
        if (name.empty()) {
          std::snprintf(text, sizeof text, "JOB#%02d", c);
          name = text;
        }
        Put(2, name.c_str());
      }
      std::snprintf(text, sizeof text, "%ld", s.reg.h);
      PutEnd(17, text);
      std::snprintf(text, sizeof text, "%c%02ld REG", sep, s.reg.f);
      PutEnd(24, text);
      std::snprintf(text, sizeof text, "%ld", s.ot.h);
      PutEnd(33, text);
      std::snprintf(text, sizeof text, "%c%02ld OT", sep, s.ot.f);
      PutEnd(39, text);
      if (int rc = Emit(report); rc < 0) return rc;
    }
    if (int rc = EmitText(report, ""); rc < 0) return rc;

    // The sums are carried only now, after all slots are added, so fractions from several slots
    // join into full hours.
    if (int rc = HoursCostLine(report, " TOTAL REG", reg.carried(base), reg_cost, sep); rc < 0) return rc;
    const int64_t shown_ot = ot.zero() ? 0 : ot_cost;
    if (int rc = HoursCostLine(report, " TOTAL OT", ot.carried(base), shown_ot, sep); rc < 0) return rc;
    if (int rc = HoursCostLine(report, " TOTAL LBR", total.carried(base), reg_cost + shown_ot, sep); rc < 0)
      return rc;
    return EmitText(report, "");
  }
};

}  // namespace

// Works in two passes over the employees. The first adds up tips, sales and the time per job code,
// the second reads the records again and prints each employee. The job code and grand totals
// follow from the first pass. A read error in the first pass therefore ends the report with only
// its heading printed.
int XzRptTimeKeep(int report) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  xOptXz.uwRegNo = uint16_t(master);
  const int file = Rnum2Fnum(report);
  if (file == 0) return kErrWrongFile;
  // The option decides base and separator together: six and a half hours show as 6:30 in base 60
  // and as 6.50 in base 100. Punch lines are printed only when the report's file is F_CLKIO1.
  TimeKeepRun run{report, master, file, Opt(report::kTimeKeepingMinutes) ? 60L : 100L,
                  OptBcdValue(timekeep::kOvertimeFactor), Opt(report::kTimeKeepingMinutes) ? ':' : '.',
                  ZeroSkipOn(), file == F_CLKIO1};
  int line = 0;
  if (int rc = RepProLogo(report, &line, "EMP#          SSN    NAME           TIPS"); rc < 0) return rc;

  // Sales for the expected tips: the collected employee totals of a
  // network run, this terminal's own of the level otherwise.
  const int sales_file = NetworkRun(report) ? kCashColFile : kCashFile[RunLevel(report)];
  const int sales_size = paxFileTab[sales_file].size;
  std::array<JobTotals, kJobCodes + 1> jobs{};
  Hours all_reg, all_ot;
  int64_t all_reg_cost = 0, all_ot_cost = 0, tips = 0, sales = 0;
  int first = 0, last = -1;
  EmployeeRange(&first, &last);
  uint8_t emp[kEmpRecSize], rec[kClkBufSize];
  for (int i = first; i <= last; ++i) {
    // When the sales file has no storage the sales stay 0, and the expected tips at the end print
    // as 0.
    if (FileAddr(sales_file) != nullptr && sales_size > 0) {
      std::string cash(size_t(sales_size), '\0');
      if (int rc = GetFileRec(sales_file, uint16_t(i), 1, cash.data(), cash.size()); rc < 0) return rc;
      int64_t count = 0, amount = 0;
      Counter(reinterpret_cast<const uint8_t*>(cash.data()), &count, &amount);
      sales += amount;
    }
    if (int rc = ReadEmp(i, emp); rc < 0) return rc;
    if (int rc = ReadClk(master, file, i, rec); rc < 0) return rc;
    tips += BcdU(rec + kClkTips, 5);
    for (int j = 0; j < kJobSlots; ++j) {
      const int c = EmployeeJobCode(emp, j + 1);
      // The jobs array ends at kJobCodes, so a higher code must not reach the index below. Slots
      // without a code are not totalled either.
      if (c == 0 || c > kJobCodes) continue;
      const SlotTime s = Convert(rec, j, run.base, run.Rate(emp, j + 1), run.factor);
      all_reg.add(s.reg);
      all_ot.add(s.ot);
      JobTotals& t = jobs[size_t(c)];
      t.reg.add(s.reg);
      t.ot.add(s.ot);
      t.reg_cost += s.reg_cost;
      t.ot_cost += s.ot_cost;
      // Rebuilt from the sums so far each time, so after the last employee it covers them all. It
      // is carried later, together with the other two.
      t.total = t.reg;
      t.total.add(t.ot);
    }
  }
  // Carrying waits until all employees are added: in base 60, 1:40 and 0:40 add to 1 and 80, which
  // becomes 2:20.
  all_reg = all_reg.carried(run.base);
  all_ot = all_ot.carried(run.base);
  for (int c = 1; c <= kJobCodes; ++c) {
    JobTotals& t = jobs[size_t(c)];
    t.reg = t.reg.carried(run.base);
    t.ot = t.ot.carried(run.base);
    t.total = t.total.carried(run.base);
    // The grand total cost is the sum of the job code costs, so it agrees with the blocks printed
    // below.
    all_reg_cost += t.reg_cost;
    all_ot_cost += t.ot_cost;
  }

  for (int i = first; i <= last; ++i) {
    if (int rc = ReadEmp(i, emp); rc < 0) return rc;
    if (int rc = ReadClk(master, file, i, rec); rc < 0) return rc;
    if (int rc = run.Employee(i, emp, rec); rc < 0) return rc;
  }
  const std::string dashes(kRptWidth, '-');
  if (int rc = EmitText(report, dashes.c_str()); rc < 0) return rc;

  for (int c = 1; c <= kJobCodes; ++c) {
    const JobTotals& t = jobs[size_t(c)];
    if (run.zero_skip && t.total.zero()) continue;
    std::string name = JobName(c);
    if (name.empty()) {
      char text[16];
      std::snprintf(text, sizeof text, "JOB#%02d", c);
      name = text;
    }
    if (int rc = EmitText(report, name.c_str()); rc < 0) return rc;
    if (int rc = HoursCostLine(report, " REG", t.reg, t.reg_cost, run.sep); rc < 0) return rc;
    if (int rc = HoursCostLine(report, " OT", t.ot, t.ot_cost, run.sep); rc < 0) return rc;
    if (int rc = HoursCostLine(report, " TOTAL LBR", t.total, t.reg_cost + t.ot_cost, run.sep); rc < 0) return rc;
    // A blank line separates the blocks; the block of the last code is followed by the dashes
    // directly.
    if (c < kJobCodes)
      if (int rc = EmitText(report, ""); rc < 0) return rc;
  }
  if (int rc = EmitText(report, dashes.c_str()); rc < 0) return rc;

  if (int rc = EmitText(report, "TOTAL"); rc < 0) return rc;
  if (int rc = HoursCostLine(report, " REG", all_reg, all_reg_cost, run.sep); rc < 0) return rc;
  if (int rc = HoursCostLine(report, " OT", all_ot, all_ot_cost, run.sep); rc < 0) return rc;
  Hours all = all_reg;
  all.add(all_ot);
  if (int rc = HoursCostLine(report, "TOTAL LABOR", all.carried(run.base), all_reg_cost + all_ot_cost, run.sep);
      rc < 0)
    return rc;

  const long percent = OptBcdValue(timekeep::kTipReportingPercent);
  // The percentage has four implied decimals, so 8% is held as 80000. Sales of 50000 then give
  // 50000 * 80000 / 1000000 = 4000.
  const int64_t expected = percent == 0 || sales == 0 ? 0 : sales * percent / 1000000;
  InitPrnBuffer();
  Put(1, "TOTAL TIPS");
  Put(27, "TIP%");
  PutAmount(22, tips);
  PutAmount(40, expected);
  if (int rc = Emit(report); rc < 0) return rc;
  return EmitText(report, "");
}

// Adds up the time of all employee records, whatever employee the job names, and shows it in hours
// and minutes. Pay is taken from the clock records and not worked out from rates.
int XzRptLabGrp(int report) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  xOptXz.uwRegNo = uint16_t(master);
  const int file = Rnum2Fnum(report);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DESCRIPTOR                 HOURS/MINUTES"); rc < 0) return rc;

  std::array<long, kJobCodes + 1> hours{}, minutes{};
  int64_t pay = 0;
  const int employees = paxFileTab ? int(paxFileTab[F_CASHIER].used) : 0;
  uint8_t emp[kEmpRecSize], rec[kClkBufSize];
  for (int i = 0; i < employees; ++i) {
    if (int rc = ReadEmp(i, emp); rc < 0) return rc;
    if (int rc = ReadClk(master, file, i, rec); rc < 0) return rc;
    pay += BcdU(rec + kClkPay, 5);
    for (int j = 0; j < kJobSlots; ++j) {
      int c = EmployeeJobCode(emp, j + 1);
      if (c > kJobCodes) c = 0;  // no such job code: counted in the total only
      const uint8_t* reg = rec + kClkRegular + 3 * j;
      const uint8_t* ot = rec + kClkOvertime + 3 * j;
      // Regular time is already in minutes, but overtime is in hundredths of an hour: 50 becomes
      // 30 minutes and 33 becomes 19, cut off rather than rounded.
      minutes[size_t(c)] += BcdByte(reg[2]) + BcdByte(ot[2]) * 60 / 100;
      hours[size_t(c)] += long(BcdU(reg, 2)) + long(BcdU(ot, 2));
    }
  }
  long all_hours = 0, all_minutes = 0;
  // Starts at 0 so that time without a valid job code enters the grand total. The printing loop
  // starts at 1, so that time has no line of its own.
  for (int c = 0; c <= kJobCodes; ++c) {
    hours[size_t(c)] += minutes[size_t(c)] / 60;
    minutes[size_t(c)] %= 60;
    all_hours += hours[size_t(c)];
    all_minutes += minutes[size_t(c)];
  }
  auto time_line = [report](const std::string& label, long h, long m) {
    InitPrnBuffer();
    Put(1, label.c_str());
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%02ld", h, m);
    PutEnd(40, text);
    return Emit(report);
  };
  const bool zero_skip = ZeroSkipOn();
  for (int c = 1; c <= kJobCodes; ++c) {
    if (zero_skip && hours[size_t(c)] == 0 && minutes[size_t(c)] == 0) continue;
    std::string name = JobName(c);
    if (name.empty()) name = "LABOR GROUP#" + std::to_string(c);
    if (int rc = time_line(name, hours[size_t(c)], minutes[size_t(c)]); rc < 0) return rc;
  }
  if (int rc = EmitText(report, ""); rc < 0) return rc;
  // The minutes of the job codes are each below 60, but their sum may not be, so it is carried
  // once more here.
  if (int rc = time_line("TOTAL TIME WORKED", all_hours + all_minutes / 60, all_minutes % 60); rc < 0) return rc;
  // Without an employee there is no average: it shows as 0.
  const int64_t average = employees > 0 ? pay / employees : 0;
  InitPrnBuffer();
  Put(1, "AVG. DAILY LABOR COST");
  // The average is taken over all used employee records, including those without time on the day.
  PutAmount(40, average);
  return Emit(report);
}

namespace {

constexpr int kDayMinutes = 24 * 60;

struct Period {
  int start, end;  // minutes since midnight, end exclusive
};

// The minutes of [a, b) (b < a: across midnight, [a, 1440) and [0, b))
// that fall in [ps, pe), where the span starts `offset` minutes into a
// linear timeline: split at `ot_start` (linear) into the minutes before and
// from it.
void Overlap(int a, int b, const Period& p, int offset, long ot_start, long* before, long* after) {
  // An example: a pair from 1320 (22:00) to 120 (02:00) with offset 0, a period of 0 to 60 and
  // overtime from linear minute 150. The part after midnight starts at linear minute 120, so the
  // shared hour is 120 to 180 and gives 30 minutes before and 30 after.
  auto piece = [&](int from, int to, int lin) {  // [from, to) of one day, lin = linear minute of `from`
    const int lo = std::max(from, p.start), hi = std::min(to, p.end);
    if (hi <= lo) return;
    const long l0 = lin + (lo - from), l1 = lin + (hi - from);
    // Clamping covers the one-sided cases: overtime that starts later puts all minutes in before,
    // and overtime that started earlier puts them all in after.
    const long cut = std::clamp(ot_start, l0, l1);
    *before += cut - l0;
    *after += l1 - cut;
  };
  // Equal times make an empty span that adds nothing, not a full day.
  if (b >= a) {
    piece(a, b, offset);
  } else {
    piece(a, kDayMinutes, offset);
    piece(0, b, offset + (kDayMinutes - a));
  }
}

// Adds x minutes at rate r (per hour) to a cost in whole units and tenths.
void AddCost(long x, long r, int64_t* w, int64_t* t) {
  // Dividing by 6 instead of 60 gives tenths. 90 minutes at 1000 add 1000 to the units and 1000 *
  // 30 / 6 = 5000 tenths, together 1500. The caller turns the tenths into units after all pairs
  // are added.
  if (x <= 0 || r == 0) return;
  if (x < 60) {
    *t += int64_t(r) * x / 6;
  } else {
    *t += int64_t(r) * (x % 60) / 6;
    *w += int64_t(r) * (x / 60);
  }
}

}  // namespace

// Loads the periods with their sales first, then spreads each employee's punch pairs and paid
// breaks over them as minutes and cost, and prints only after that. Nothing is printed if a clock
// or employee record cannot be read.
int XzRptSalLabPer(int report) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  xOptXz.uwRegNo = uint16_t(master);
  const long factor = OptBcdValue(timekeep::kOvertimeFactor);
  // Kept in minutes, like the punch times. A limit of 0 switches overtime off in the loop below.
  const long limit = OptBcdValue(timekeep::kOvertimeHours) * 60;
  const int file = Rnum2Fnum(report);
  if (file == 0) return kErrWrongFile;
  date_time clock{};
  RTCRead(&clock);
  const int now = clock.hour * 60 + clock.minute;

  // The periods in use and their sales: the collected time-period totals of
  // a network run, this terminal's own of the level otherwise.
  const alloc_para* a = MemAllocRec();
  // Capped at 96, the fixed size of rows.
  const int periods = a ? std::min<int>(a->uwTimePeriods, 96) : 0;
  const int sales_file = NetworkRun(report) ? kTimeColFile : kTimeFile[RunLevel(report)];
  const int counter_size = paxFileTab ? paxFileTab[sales_file].size : 0;
  struct PeriodRow {
    bool in_use = false, set = false;
    uint8_t start[2] = {}, end[2] = {};
    Period span{};
    int64_t customers = 0, sales = 0;
    bool zero_counter = true;
    long minutes = 0;
    int64_t w = 0, t = 0;
  };
  std::array<PeriodRow, 96> rows{};
  int64_t day_customers = 0, day_sales = 0;
  for (int p = 0; p < periods; ++p) {
    uint8_t tp[8] = {};
    if (int rc = GetFileRec(F_TIME_PER, uint16_t(p), 1, tp, sizeof tp); rc < 0) return rc;
    PeriodRow& r = rows[size_t(p)];
    r.in_use = (tp[4] & kPeriodInUse) != 0;
    if (!r.in_use) continue;
    std::memcpy(r.start, tp, 2);
    std::memcpy(r.end, tp + 2, 2);
    // 99:99 at either end marks a period without times. Such a period takes no labour and gets no
    // block.
    r.set = !(tp[0] == 0x99 && tp[1] == 0x99) && !(tp[2] == 0x99 && tp[3] == 0x99);
    // The stored end minute belongs to the period, so one is added for the exclusive end: 11:59
    // becomes 720, where a period from 12:00 begins, and 23:59 becomes 1440.
    r.span = {BcdByte(tp[0]) * 60 + BcdByte(tp[1]), BcdByte(tp[2]) * 60 + BcdByte(tp[3]) + 1};
    // The size check protects the 64-byte buffer. If the counter is not read, the period keeps
    // sales of 0 and counts as zero for the zero skip.
    if (FileAddr(sales_file) != nullptr && counter_size > 0 && counter_size <= 64) {
      uint8_t counter[64] = {};
      if (int rc = GetFileRec(sales_file, uint16_t(p), 1, counter, sizeof counter); rc < 0) return rc;
      Counter(counter, &r.customers, &r.sales);
      r.zero_counter = ZeroSkip(F_CLKIO1, counter, counter_size, 0) != 0;
      day_customers += r.customers;
      day_sales += r.sales;
    }
  }

  const int employees = paxFileTab ? int(paxFileTab[F_CASHIER].used) : 0;
  uint8_t emp[kEmpRecSize], rec[kClkBufSize];
  for (int i = 0; i < employees; ++i) {
    if (int rc = ReadClk(master, file, i, rec); rc < 0) return rc;
    const int count = ClkCount(rec);
    if (count < 1) continue;
    if (int rc = ReadEmp(i, emp); rc < 0) return rc;
    const bool paid_breaks = PaidBreaks(emp);
    // Per job code: minutes so far, and where (on the employee's linear
    // timeline) the overtime began.
    std::array<long, kJobCodes + 1> cumulative{};
    std::array<long, kJobCodes + 1> ot_start{};
    // -1 means that overtime has not begun for the job code.
    ot_start.fill(-1);
    // The timeline joins the worked pairs end to end without the gaps between them, which lets one
    // number mark the start of overtime even across midnight.
    long timeline = 0;  // linear minute of the pair's start
    // Two punches make a pair, and an odd count leaves the last pair open: 3 punches give 2 pairs.
    const int entries = std::min((count + 1) / 2, std::min(ClkTimeEntries(), kMaxTimeEntries));
    for (int q = 0; q < entries; ++q) {
      const uint8_t* p = rec + kClkDayHead + kPunchSize * q;
      const int in = BcdByte(p[kPunchInHour]) * 60 + BcdByte(p[kPunchInMin]);
      int out = BcdByte(p[kPunchOutHour]) * 60 + BcdByte(p[kPunchOutMin]);
      if ((in == 0 && out == 0) || in == out) continue;
      // An out time of 0 is taken as still clocked in, so the pair runs up to the current time.
      if (out == 0) out = now;
      // An out before the in lies on the next day: 22:00 to 02:00 is 120 - 1320 + 1440 = 240
      // minutes.
      const int d = out >= in ? out - in : out - in + kDayMinutes;
      const int slot = PunchSlot(p);
      int c = EmployeeJobCode(emp, slot);
      if (c > kJobCodes) c = 0;
      // The largest value stands for no overtime: Overlap then counts all minutes as regular.
      long ot_at = std::numeric_limits<long>::max();
      if (slot != 0 && c != 0) {
        const long before = cumulative[size_t(c)];
        cumulative[size_t(c)] += d;
        // Overtime counts per job code and its start is set once. With a limit of 480, 420 minutes
        // so far and a pair of 120 starting at linear minute 420, it begins at 420 + 60 = 480.
        // Later pairs of the same code lie beyond that point and are overtime throughout.
        if (ot_start[size_t(c)] < 0 && limit > 0 && cumulative[size_t(c)] > limit)
          ot_start[size_t(c)] = timeline + (limit - before);
        if (ot_start[size_t(c)] >= 0) ot_at = ot_start[size_t(c)];
      }
      // The paid break before this pair: from the previous pair's out.
      bool has_break = false;
      int break_from = 0;
      if (q > 0 && paid_breaks) {
        const uint8_t* prev = p - kPunchSize;
        // The gap is paid only if the pair before it ended in a break and was worked on a slot
        // with a job code.
        if ((prev[kPunchFlags] & kPunchBreak) && EmployeeJobCode(emp, PunchSlot(prev)) != 0) {
          has_break = true;
          break_from = BcdByte(prev[kPunchOutHour]) * 60 + BcdByte(prev[kPunchOutMin]);
        }
      }
      const long rate = c != 0 ? PayRate(EmployeeRateNo(emp, slot)) : 0;
      const long ot_rate = factor * rate / 10;
      for (int k = 0; k < periods; ++k) {
        PeriodRow& r = rows[size_t(k)];
        if (!r.in_use || !r.set || r.span.start >= r.span.end) continue;
        long before = 0, after = 0;
        if (has_break && break_from != in) {
          const int gap = in >= break_from ? in - break_from : in - break_from + kDayMinutes;
          // The break is laid out to end where this pair begins and is costed at this pair's
          // rates. It advances neither the timeline nor the minutes that count towards overtime.
          Overlap(break_from, in, r.span, int(timeline - gap), ot_at, &before, &after);
        }
        // Overlap adds to its results, so before and after now hold the break and the pair
        // together.
        Overlap(in, out, r.span, int(timeline), ot_at, &before, &after);
        r.minutes += before + after;
        // Time without a job code or a rate number still counts as labour minutes but adds no
        // cost.
        if (c != 0 && EmployeeRateNo(emp, slot) != 0) {
          AddCost(before, rate, &r.w, &r.t);
          AddCost(after, ot_rate, &r.w, &r.t);
        }
      }
      timeline += d;
    }
  }

  long day_minutes = 0;
  int64_t day_w = 0, day_t = 0;
  for (int p = 0; p < periods; ++p) {
    PeriodRow& r = rows[size_t(p)];
    day_w += r.w;
    day_t += r.t;
    // The day sums above must take the units before the tenths are carried in, or the carried part
    // would count twice. Two periods with 5 tenths each show 0 extra, while the total gains 1.
    r.w += r.t / 10;
    day_minutes += r.minutes;
  }
  const int64_t day_cost = day_w + day_t / 10;

  int line = 0;
  if (int rc = RepProLogo(report, &line, "TIME PERIOD / ITEM                      "); rc < 0) return rc;
  uint8_t day_net[8] = {};
  // CalRate works on packed BCD, so the day's sales are converted once here as the base for the
  // percentage in each block.
  if (int rc = BcdChg(LF, &day_sales, 8, day_net, sizeof day_net); rc < 0) return rc;
  auto block = [&](const char* title, int64_t customers, int64_t sales, long minutes, int64_t cost) -> int {
    char text[48];
    if (int rc = EmitText(report, title); rc < 0) return rc;
    InitPrnBuffer();
    Put(3, "CUST:");
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(customers));
    PutEnd(17, text);
    Put(20, "NET SALES:");
    PutAmount(40, sales);
    if (int rc = Emit(report); rc < 0) return rc;
    InitPrnBuffer();
    Put(20, "AVG/CUST:");
    PutAmount(40, customers == 0 || sales == 0 ? 0 : sales / customers);
    if (int rc = Emit(report); rc < 0) return rc;
    InitPrnBuffer();
    Put(3, "HRS LBR:");
    std::snprintf(text, sizeof text, "%ld:%02ld", minutes / 60, minutes % 60);
    PutEnd(17, text);
    Put(20, "LABOR COST:");
    // Three digits at least, so that the point always has a digit before it: 5 becomes 005 and
    // then 0.05, and 1234 becomes 12.34.
    std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(cost));
    std::string c(text);
    c.insert(c.size() - 2, ".");
    PutEnd(40, c.c_str(), 1);
    if (int rc = Emit(report); rc < 0) return rc;
    InitPrnBuffer();
    Put(20, "%/NET SALES:");
    uint8_t net[8] = {};
    char rate[32] = {};
    if (int rc = BcdChg(LF, &sales, 8, net, sizeof net); rc < 0) return rc;
    const int rc_rate = CalRate(net, sizeof net, day_net, sizeof day_net, rate, 2);
    // An out-of-range rate only leaves the percentage blank; other errors end the report.
    if (rc_rate < 0 && rc_rate != kErrRangeOver) return rc_rate;
    if (rc_rate == 0) PutEnd(40, (std::string(rate) + "%").c_str());
    if (int rc = Emit(report); rc < 0) return rc;
    InitPrnBuffer();
    Put(3, "LABOR$/CUST:");
    PutAmount(40, customers == 0 ? 0 : cost / customers);
    if (int rc = Emit(report); rc < 0) return rc;
    InitPrnBuffer();
    // Multiplying before dividing keeps the precision: sales of 30000 in 90 minutes give 20000 per
    // hour.
    Put(3, "SALES/MANHOUR:");
    // Net sales per hour of labour (minutes as a fraction of an hour).
    PutAmount(40, minutes == 0 ? 0 : sales * 60 / minutes);
    if (int rc = Emit(report); rc < 0) return rc;
    return EmitText(report, "");
  };
  for (int p = 0; p < periods; ++p) {
    const PeriodRow& r = rows[size_t(p)];
    if (!r.in_use || !r.set) continue;
    // A period is skipped only when sales, minutes and cost are all zero, so labour without sales
    // still shows.
    if (r.zero_counter && ZeroSkipOn() && r.minutes == 0 && r.w == 0) continue;
    char title[32];
    // The title shows the stored BCD times, so the end appears as 11:59 and not as the exclusive
    // 12:00 used for counting.
    std::snprintf(title, sizeof title, "%02x:%02x - %02x:%02x", r.start[0], r.start[1], r.end[0], r.end[1]);
    if (int rc = block(title, r.customers, r.sales, r.minutes, r.w); rc < 0) return rc;
  }
  return block("TOTAL", day_customers, day_sales, day_minutes, day_cost);
}
