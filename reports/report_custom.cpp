// The custom report.
#include "reports/report_custom.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_items.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

// Prints the programmed lines in order, pairing line i of the definition file F_CUSTOM_RPT with
// record i of the report's totals file. Each definition is decoded into a custom_line, whose tests
// decide whether the line prints and which columns it fills. No running sum is kept: a subtotal
// looks back for the previous subtotal and reads the lines in between again from the same two
// files.
constexpr int kCustomRecSize = 24;
constexpr int kCutLine = 998, kSubtotalLine = 999;
constexpr int kSourceFinancial = 1, kSourceTimePeriod = 2;
constexpr char kCustomTitle[] = "DESCRIPTOR            COUNT        TOTAL";

struct custom_line {
  std::string desc;
  int source = 0;
  int number = 0;
  bool red = false;
  int effect = 0;  // 1 added, 2 subtracted, 0 and 3 neither

  // Cut and subtotal lines count as programmed even with source 0, because their number alone
  // marks them.
  bool Empty() const { return number == 0 || (source == 0 && number != kCutLine && number != kSubtotalLine); }
  // Programmed numbers start at 1 and financial totals at 0, so number 1 is total 0 and the column
  // tests take number - 1.
  bool Financial() const { return source == kSourceFinancial && number >= 1 && number <= 250; }
  bool TimePeriod() const { return source == kSourceTimePeriod; }
  // Financial totals 0 to 40 count quantities with two decimals.
  bool TwoDecimals() const { return Financial() && number - 1 <= 40; }
  bool HasCount() const { return TimePeriod() || (Financial() && PrtRptCount(number - 1)); }
  bool HasAmount() const { return TimePeriod() || (Financial() && PrtRptAmount(number - 1)); }
};

int ReadLine(int i, custom_line* l) {
  uint8_t rec[kCustomRecSize] = {};
  if (int rc = GetFileRec(F_CUSTOM_RPT, uint16_t(i), 1, rec, sizeof rec); rc < 0) return rc;
  l->desc = rpt::Field(rec, 17);
  l->source = BcdByte(rec[17]);
  l->number = rpt::BcdNumber(rec + 18, 2);
  // Byte 20 packs the flags: bit 1 is red, bits 2 and 3 are the effect. 0x06 gives red and added,
  // 0x08 gives subtracted without red.
  l->red = rec[20] & 0x02;
  l->effect = (rec[20] >> 2) & 0x03;
  return 0;
}

// Count and amount of line i in the custom totals file.
int ReadTotals(int file, int i, int64_t* count, int64_t* amount) {
  uint8_t rec[64] = {};
  if (int rc = GetFileRec(file, uint16_t(i), 1, rec, sizeof rec); rc < 0) return rc;
  // The amount follows the count directly, so a wrong count width would shift the amount as well.
  const int n = RptCountBytes();
  if (int rc = BcdToI64(rec, n, count); rc < 0) return rc;
  return BcdToI64(rec + n, RptAmountBytes(), amount);
}

std::string Number(int64_t v, int code) {
  char digits[32], text[40] = {};
  std::snprintf(digits, sizeof digits, "%lld", (long long)v);
  if (code < 0) return digits;
  PutDecimal(digits, text, sizeof text, code);
  return text;
}

}  // namespace

int PrtRptCount(int total) {
  if ((total >= 41 && total <= 59) || total == 80 || total == 86 || total == 102 || (total >= 121 && total <= 138) ||
      (total >= 148 && total <= 150))
    return 0;
  return 1;
}

int PrtRptAmount(int total) { return total == 101 || total == 143 ? 0 : 1; }

int SrhSubtlStart(int line) {
  for (int i = line - 1; i >= 0; --i) {
    custom_line l;
    if (int rc = ReadLine(i, &l); rc < 0) return rc;
    if (l.number == kSubtotalLine) return i + 1;
  }
  return 0;
}

int XzRptCusRep(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  InitPrnBuffer();
  int line_no = 0;
  if (int rc = RepProLogo(report, &line_no, kCustomTitle); rc != 0) return rc;

  for (int i = 0; i < kCustomRptLines; ++i) {
    custom_line l;
    if (int rc = ReadLine(i, &l); rc < 0) return rc;
    if (l.Empty()) continue;
    int64_t count = 0, amount = 0;
    // The totals are read before the kind of line is looked at, so a failed read ends the report
    // at a cut line or subtotal too.
    if (int rc = ReadTotals(file, i, &count, &amount); rc < 0) return rc;
    InitPrnBuffer();
    if (l.number == kCutLine) {
      std::memset(aubPrtMsg, '-', kRptWidth);
    } else if (l.number == kSubtotalLine) {
      PutAtCol(1, l.desc.c_str());
      const int first = SrhSubtlStart(i);
      // A negative start is a read error and must not reach the loop as a line index.
      if (first < 0) return first;
      int64_t count_sum = 0, amount_sum = 0;
      bool two_decimals = false;
      for (int j = first; j < i; ++j) {
        custom_line s;
        if (int rc = ReadLine(j, &s); rc < 0) return rc;
        if (s.effect == 0) continue;
        int64_t c = 0, a = 0;
        if (int rc = ReadTotals(file, j, &c, &a); rc < 0) return rc;
        // Quantities already carry two decimals, so 1.50 is held as 150 and a plain count of 3
        // becomes 300. Their sum of 450 prints as 4.50; with no quantity in the range the sum is
        // divided by 100 again and prints whole.
        if (s.TwoDecimals()) two_decimals = true;
        else c *= 100;  // every count adds in hundredths
        const int sign = s.effect == 1 ? 1 : s.effect == 2 ? -1 : 0;
        if (s.HasCount()) count_sum += sign * c;
        if (s.HasAmount()) amount_sum += sign * a;
      }
      // Column 27 is where COUNT ends in kCustomTitle.
      rpt::PutEnd(aubPrtMsg, 27, two_decimals ? Number(count_sum, 2).c_str() : Number(count_sum / 100, -1).c_str());
      rpt::PutEnd(aubPrtMsg, kRptWidth, Number(amount_sum, kDecSystem).c_str(), 1);
    } else {
      PutAtCol(1, l.desc.c_str());
      if (l.HasCount())
        rpt::PutEnd(aubPrtMsg, 27, l.TwoDecimals() ? Number(count, 2).c_str() : Number(count, -1).c_str());
      if (l.HasAmount()) rpt::PutEnd(aubPrtMsg, kRptWidth, Number(amount, kDecSystem).c_str(), 1);
    }
    if (l.red) xOptXz.ubJobFlagC |= kJobCRed;
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return 0;
}
