// Employee reports: the employee totals (every employee, one employee, the
// one signed on, those clocked in), the groups by employee and the list of
// clocked-in employees.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/timeclock/time_punch.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Prints employee totals, group totals by employee and the list of clocked-in employees. The
// narrower totals reports run XzRptEmp with a job flag set around the call, and that flag decides
// which employees EmployeeRange returns. The totals reports read one record per employee, employee
// n at record n - 1, pass over an employee with nothing to show, and give the others a heading and
// their lines. A line is built in the shared buffer aubPrtMsg and sent by EmitLine, so
// InitPrnBuffer has to come before its first field.
constexpr int kEmpTotals = 123;
constexpr int kGroupSlots = 30;
constexpr int kOpenCheckPlaces = 4;  // places 123..126: the open checks of tracking files 1..4
// Both marks lie above the last total, 122, so the print loop's range test passes over them.
constexpr uint16_t kEndMark = 1196, kEmptyPlace = 214;
constexpr int kDescLen = 17;
constexpr uint8_t kJobBOneEmp = 0x04, kJobBSignedOn = 0x08, kJobBClockedIn = 0x20;
constexpr char kColumnTitle[] = "DESCRIPTOR            COUNT        TOTAL";
constexpr uint8_t kEditPrint = 0x02, kEditRed = 0x04;

// Employee totals in print order.
constexpr std::array<uint16_t, kEmpTotals> MakeOrder() {
  // The ranges fill 20, 10, 20, 1 and 69 places, 120 in all; the end mark and two empty places
  // complete the 123. Totals 20 to 22 have no place and are not printed. The table is built at
  // compile time, so ranges that overran the array would not compile.
  std::array<uint16_t, kEmpTotals> t{};
  int n = 0;
  for (int i = 0; i <= 19; ++i) t[n++] = uint16_t(i);
  for (int i = 113; i <= 122; ++i) t[n++] = uint16_t(i);
  for (int i = 23; i <= 42; ++i) t[n++] = uint16_t(i);
  t[n++] = 112;
  for (int i = 43; i <= 111; ++i) t[n++] = uint16_t(i);
  t[n++] = kEndMark;
  while (n < kEmpTotals) t[n++] = kEmptyPlace;
  return t;
}
constexpr std::array<uint16_t, kEmpTotals> kLineOrder = MakeOrder();

// These totals print an amount only and leave the count column blank.
bool WithoutCount(int t) { return (t >= 1 && t <= 19) || t == 39 || t == 45 || (t >= 80 && t <= 97); }
// A cut line or blank belongs to the total it precedes: when that total is skipped, its separator
// is not printed either. No total is in both this list and the one in BlankBefore.
bool CutBefore(int t) {
  for (int c : {20, 23, 33, 46, 61, 98, 107})
    if (t == c) return true;
  return false;
}
bool BlankBefore(int t) {
  for (int c : {8, 14, 39, 40, 45, 64, 80, 95, 100, 101, 106})
    if (t == c) return true;
  return false;
}
// Currency symbol of a total's amount: 1 home, 2..6 converted currency 1..5.
int SymbolOf(int t) { return t >= 80 && t <= 94 ? (t - 80) % 5 + 2 : 1; }

const std::string kCutLine(kRptWidth, '-');
const std::string kRule(kRptWidth, '_');

// The employees a run covers, ascending.
std::vector<int> EmployeeRange(bool clocked_in_only) {
  std::vector<int> out;
  // The single-employee flag is tested first and wins over the signed-on flag; clocked_in_only
  // matters only when neither is set.
  if (xOptXz.ubJobFlagB & kJobBOneEmp) {
    out.push_back(xOptXz.uwEmpNo);
  } else if (xOptXz.ubJobFlagB & kJobBSignedOn) {
    const int emp = GetECRpxgp()->swEmpNo;
    // The signed-on employee is also stored in the job record, as if it had been selected there.
    xOptXz.uwEmpNo = uint16_t(emp);
    out.push_back(emp);
  } else {
    const int n = EmployeeCount();
    for (int e = 1; e <= n; ++e)
      if (!clocked_in_only || GetTmioStatus(e) != 0) out.push_back(e);
  }
  return out;
}

// The header without the column title and rule (each employee prints them).
int HeaderNoTitles(int report, const char* title) {
  int line = 0;
  // The flag is taken back whatever RepProLogo returns; left set, it would still be there for the
  // next header of the job.
  xOptXz.ubJobFlagB |= kJobBNoTitles;
  const int rc = RepProLogo(report, &line, title);
  xOptXz.ubJobFlagB &= uint8_t(~kJobBNoTitles);
  return rc;
}

// "EMPLOYEE #n" with the name, a blank line, the column title and the rule.
int EmployeeHeading(int report, int emp) {
  InitPrnBuffer();
  char text[24];
  std::snprintf(text, sizeof text, "EMPLOYEE #%d", emp);
  PutAt(aubPrtMsg, 1, text);
  PutAt(aubPrtMsg, 15, EmployeeName(emp).c_str());
  if (int rc = EmitLine(report); rc < 0) return rc;
  if (int rc = PrintBlank(report); rc < 0) return rc;
  if (int rc = PrintText(report, kColumnTitle); rc < 0) return rc;
  return PrintText(report, kRule.c_str());
}

// Descriptor of employee total t: the function key's name when the option
// asks for it and the total has a key, else the report descriptor.
std::string TotalDescriptor(int report, int t) {
  if (Opt(rptprt::kUseFuncKeyDescriptor)) {
    // Code 0 means the total has no function key, and the report descriptor is used instead.
    if (const int code = GetFuncDescIndex(report, t); code != 0) {
      const func_key key = ReadFuncKey(code);
      return std::string(key.acName, strnlen(key.acName, sizeof key.acName));
    }
  }
  char desc[24] = {};
  // A failed read gives an empty descriptor rather than an error, so the line still prints with
  // its figures.
  if (GetFileRec(F_CLKRPT_MSG, uint16_t(t), 1, desc, sizeof desc) < 0) return {};
  return std::string(desc, strnlen(desc, kDescLen));
}

int PrintTotalLine(int report, int t, const uint8_t* counter, const CounterWidths& w, uint8_t edit) {
  if (CutBefore(t) || BlankBefore(t)) {
    // Red is cleared first so that the separator does not take the colour of an earlier total.
    xOptXz.ubJobFlagC &= uint8_t(~kJobCRed);
    if (int rc = CutBefore(t) ? PrintText(report, kCutLine.c_str()) : PrintBlank(report); rc < 0) return rc;
  }
  InitPrnBuffer();
  PutAt(aubPrtMsg, 1, TotalDescriptor(report, t).c_str());
  char text[40] = {};
  if (!WithoutCount(t)) {
    if (int rc = MkBcdToStr(0, counter, text); rc < 0) return rc;
    Str2PrtMsg(kCountEnd, aubPrtMsg, text, 0);
  }
  // Total 60 prints its amount as bare digits, without currency symbol; the amount bytes start
  // right after the count bytes. Total 102 has no amount column at all.
  if (t == 60) {
    if (int rc = BcdChg(FA, counter + w.count, uint16_t(w.amount), text, sizeof text - 1); rc < 0) return rc;
    Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 0);
  } else if (t != 102) {
    if (int rc = MkBcdToStr(1, counter, text); rc < 0) return rc;
    // Totals 80 to 94 run through the five converted currencies in turn: 80 gives symbol 2, 84
    // gives 6 and 85 starts again at 2.
    Str2PrtMsg(kAmountEnd, aubPrtMsg, text, SymbolOf(t));
  }
  if (edit & kEditRed) xOptXz.ubJobFlagC |= kJobCRed;
  return EmitLine(report);
}

// The open check lines of one employee; *cut_done: the cut line before the
// first of the run is printed.
int PrintOpenChecks(int report, int emp, bool* cut_done) {
  for (int n = 1; n <= kOpenCheckPlaces; ++n) {
    uint8_t head[kCheckHeadSize] = {};
    check_head* h = reinterpret_cast<check_head*>(head);
    // The head carries the request in and the answer out: the employee number goes in, and the sum
    // of that employee's open checks is read back from slTotal.
    h->uwEmployee = uint16_t(emp);
    h->slTotal = 0;
    // File n goes with number 196 + n, so the four calls use 197 to 200. A file that fails or has
    // a zero total is passed over without ending the report.
    if (MngCheck(RptContext(), F_CHK_TBL1 + n - 1, 196 + n, kChkOpTotal, head) < 0 || h->slTotal == 0) continue;
    if (!*cut_done) {
      if (int rc = PrintText(report, kCutLine.c_str()); rc < 0) return rc;
      *cut_done = true;
    }
    InitPrnBuffer();
    char label[24];
    std::snprintf(label, sizeof label, "OPEN CHECK%d TOTAL", n);
    PutAt(aubPrtMsg, 1, label);
    Str2PrtMsg(kAmountEnd, aubPrtMsg, AmountText(h->slTotal).c_str(), 1);
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return 0;
}

// Runs a body with a job flag set for the run: 1 and errors pass, else 0.
int WithJobFlag(uint8_t flag, int report, int (*body)(int)) {
  // The flag must be set before the body, which reads it to choose its employees, and cleared
  // afterwards, or a later report in the same job would be narrowed as well.
  xOptXz.ubJobFlagB |= flag;
  const int rc = body(report);
  xOptXz.ubJobFlagB &= uint8_t(~flag);
  return rc == 1 || rc < 0 ? rc : 0;
}

}  // namespace

int XzRptEmp(int report) {
  const CounterWidths w = TotalsWidths();
  InitPrnBuffer();
  const int file = RptTotalsFile(report);
  if (file == 0 || w.size() == 0) return kErrWrongFile;
  // Read from the job flag that XzRptActEmp sets, so the same body serves all employees and those
  // clocked in.
  const bool clocked_in = (xOptXz.ubJobFlagB & kJobBClockedIn) != 0;
  if (int rc = HeaderNoTitles(report, kColumnTitle); rc != 0) return rc;

  const std::vector<int> range = EmployeeRange(clocked_in);
  // One buffer holds all 123 counters of an employee and is reused for the next; counter t starts
  // at t * w.size().
  std::vector<uint8_t> rec(size_t(kEmpTotals * w.size()));
  uint8_t edit[kEmpTotals] = {};
  // The edit bytes, one per total, apply to every employee and are read once before the loop.
  if (int rc = GetFileRec(F_EDIT_EMP_RPT, 0, kEmpTotals, edit, sizeof edit); rc < 0) return rc;
  const bool open_checks = Opt(rptprt::kPrintOpenCheckTotal) != 0;
  // Declared outside the loop so that the cut line before open checks appears once per run, not
  // once per employee.
  bool cut_done = false;

  for (const int emp : range) {
    // Number 0 has no record: emp - 1 would turn into record 65535.
    if (emp < 1) continue;
    if (int rc = GetFileRec(file, uint16_t(emp - 1), 1, rec.data(), rec.size()); rc < 0) return rc;
    auto skipped = [&](int t) { return ZeroSkip(file, rec.data() + t * w.size(), w.size(), 0) != 0; };
    int left_out = 0;
    for (int t = 0; t < kEmpTotals; ++t) left_out += skipped(t) ? 1 : 0;
    // An employee whose 123 counters are all left out gets neither heading nor open check lines.
    if (left_out == kEmpTotals) continue;

    if (int rc = EmployeeHeading(report, emp); rc < 0) return rc;
    for (int p = 0; p < kEmpTotals; ++p) {
      const int t = kLineOrder[size_t(p)];
      if (t >= kEmpTotals) continue;
      // A total needs both a counter that is not skipped and the print bit in its edit byte.
      if (skipped(t) || !(edit[t] & kEditPrint)) continue;
      if (int rc = PrintTotalLine(report, t, rec.data() + t * w.size(), w, edit[t]); rc < 0) return rc;
    }
    if (open_checks) {
      if (int rc = PrintOpenChecks(report, emp, &cut_done); rc < 0) return rc;
    }
    // Only report 13 puts two blank lines after each printed employee.
    if (report == 13) {
      for (int i = 0; i < 2; ++i)
        if (int rc = PrintBlank(report); rc < 0) return rc;
    }
  }
  return 0;
}

int XzRptIndEmp(int report) { return WithJobFlag(kJobBOneEmp, report, XzRptEmp); }

int XzRptEmpCurSigOn(int report) {
  // Checked before the body runs, since EmployeeRange takes this same number and XzRptEmp would
  // pass over 0 without an error.
  if (GetECRpxgp()->swEmpNo == 0) return kErrSignOnRequired;
  return WithJobFlag(kJobBSignedOn, report, XzRptEmp);
}

int XzRptActEmp(int report) { return WithJobFlag(kJobBClockedIn, report, XzRptEmp); }

int XzRptGrpByEmp(int report) {
  const CounterWidths w = TotalsWidths();
  InitPrnBuffer();
  // The totals come from the file of report 16, whichever report number is being printed; report
  // itself only steers the output.
  const int file = RptTotalsFile(16);
  if (file == 0 || w.size() == 0) return kErrWrongFile;
  if (int rc = HeaderNoTitles(report, kColumnTitle); rc != 0) return rc;

  std::vector<uint8_t> rec(size_t(kGroupSlots * w.size()));
  const int group_size = paxFileTab ? paxFileTab[F_GROUP].size : 0;
  // At least one byte is kept so that the buffer exists even when the group file has no record
  // size.
  std::vector<uint8_t> group(size_t(std::max(group_size, 1)));
  for (const int emp : EmployeeRange(false)) {
    if (emp < 1) continue;
    uint8_t slots[kGroupSlots] = {};
    // The employee's record lists the group number of each of the 30 slots; the counter of slot s
    // lies at the same position in the totals record.
    if (int rc = GetFileRec(F_GRP_BY_E, uint16_t(emp - 1), 1, slots, sizeof slots); rc < 0) return rc;
    if (int rc = GetFileRec(file, uint16_t(emp - 1), 1, rec.data(), rec.size()); rc < 0) return rc;
    auto counter = [&](int s) { return rec.data() + s * w.size(); };
    int left_out = 0;
    for (int s = 0; s < kGroupSlots; ++s) left_out += ZeroSkip(file, counter(s), w.size(), 0) ? 1 : 0;
    if (left_out == kGroupSlots) continue;
    if (int rc = EmployeeHeading(report, emp); rc < 0) return rc;

    // Sums are kept in 15 packed bytes, 30 digits, and start at zero for each employee. They take
    // in all 30 slots, also those the listing below leaves out because they have no group number.
    uint8_t count_sum[15] = {}, amount_sum[15] = {};
    for (int s = 0; s < kGroupSlots; ++s) {
      if (int rc = BcdCal(AFFF, counter(s), uint16_t(w.count), count_sum, sizeof count_sum, count_sum,
                          sizeof count_sum);
          rc < 0)
        return rc;
      if (int rc = MkBcdTotal(1, counter(s), amount_sum, sizeof amount_sum); rc < 0) return rc;
    }
    for (int s = 0; s < kGroupSlots; ++s) {
      // Slot numbers are packed decimal and start at 1: byte 0x12 is group 12, read from record
      // 11, and 0 is a slot without a group.
      const int g = BcdByte(slots[s]);
      if (g == 0 || ZeroSkip(file, counter(s), w.size(), 0)) continue;
      InitPrnBuffer();
      // If the group cannot be read, its line prints without a name. The name is cut at 12
      // characters, or at the record size if that is smaller.
      if (GetFileRec(F_GROUP, uint16_t(g - 1), 1, group.data(), group.size()) >= 0) {
        const std::string name(reinterpret_cast<const char*>(group.data()),
                               strnlen(reinterpret_cast<const char*>(group.data()), std::min(12, group_size)));
        PutAt(aubPrtMsg, 3, name.c_str());
      }
      char text[40] = {};
      if (int rc = MkBcdToStr(2, counter(s), text); rc < 0) return rc;
      Str2PrtMsg(kCountEnd, aubPrtMsg, text, 0);
      if (int rc = MkBcdToStr(1, counter(s), text); rc < 0) return rc;
      Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 1);
      if (int rc = EmitLine(report); rc < 0) return rc;
    }
    InitPrnBuffer();
    PutAt(aubPrtMsg, 2, "TOTAL");
    char digits[40] = {}, text[40] = {};
    // The 30 digits of a sum fit the 39 characters offered here, and digits starts zeroed.
    if (int rc = BcdChg(FA, count_sum, sizeof count_sum, digits, sizeof digits - 1); rc < 0) return rc;
    PutDecimal(digits, text, 13, kDecDropZeros);
    Str2PrtMsg(kCountEnd, aubPrtMsg, text, 0);
    if (int rc = BcdChg(FA, amount_sum, sizeof amount_sum, digits, sizeof digits - 1); rc < 0) return rc;
    PutDecimal(digits, text, sizeof text, kDecSystem);
    Str2PrtMsg(kAmountEnd, aubPrtMsg, text, 1);
    if (int rc = EmitLine(report); rc < 0) return rc;
    for (int i = 0; i < 2; ++i)
      if (int rc = PrintBlank(report); rc < 0) return rc;
  }
  return 0;
}

int XzRptEmpClockIn(int report) {
  int line = 0;
  InitPrnBuffer();
  if (int rc = RepProLogo(report, &line, "EMPLOYEE#     NAME                      "); rc != 0) return rc;
  const int n = EmployeeCount();
  for (int e = 1; e <= n; ++e) {
    // Only status 1 is listed here, while EmployeeRange takes any status other than 0 as clocked
    // in.
    if (GetTmioStatus(e) != 1) continue;
    char text[kRptLineSize];
    // Numbers are padded to three digits, so employee 7 shows as EMPLOYEE#007; a name too long for
    // the buffer is cut.
    std::snprintf(text, sizeof text, "EMPLOYEE#%03d  %s", e, EmployeeName(e).c_str());
    if (int rc = PrintText(report, text); rc < 0) return rc;
  }
  return 0;
}
