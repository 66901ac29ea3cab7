// Product mix and product projection reports.
#include "reports/report_pmix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/clock_date.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_items.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

// Turns the product mix totals and the day-slot counts into two printed reports, one listing
// units, counts and amounts by period, the other setting four weeks side by side with their
// average. Both walk the items, read a record of packed BCD values per item and decode it to
// integers in hundredths before doing arithmetic. ReadItem and ReadPeriod supply names, pack size
// and times. Lines are composed in the shared buffer aubPrtMsg, so InitPrnBuffer, the column calls
// and EmitLine have to follow one another without another line in between. Negative results from
// the record files or the line output end a report at once.
uint16_t uwProjDay = 0;

namespace {

constexpr char kPmixTitle[] = "PRODUCT/TIME  UNIT#PC   COUNT      TOTAL";
constexpr char kProjTitle[] = "TIME WEEK1  WEEK2   WEEK3   WEEK4    AVG";
constexpr int kCountTotalBytes = 7, kAmountTotalBytes = 8;
constexpr int kPmixItemSize = 20, kPmixTimeSize = 8;
// Four weeks of seven days: the slots form a ring, and slot numbers wrap modulo this value.
constexpr int kSlots = 28;

struct pmix_item_view {
  std::string desc, unit;
  int pieces = 0;  // pieces per unit
};

// Descriptor, unit descriptor and pieces per unit of item k (from 0); an
// empty descriptor is "GROUP#%02d" with k + 1.
int ReadItem(int k, pmix_item_view* item) {
  // Record layout: descriptor in bytes 0 to 11, unit descriptor in 12 to 15, pieces per unit as
  // two BCD bytes from 16.
  uint8_t rec[kPmixItemSize] = {};
  if (int rc = GetFileRec(F_PMIX_GRP, uint16_t(k), 1, rec, sizeof rec); rc < 0) return rc;
  item->desc = rpt::Field(rec, 12);
  if (item->desc.empty()) {
    char name[24];
    std::snprintf(name, sizeof name, "GROUP#%02d", k + 1);
    item->desc = name;
  }
  item->unit = rpt::Field(rec + 12, 4);
  item->pieces = rpt::BcdNumber(rec + 16, 2);
  return 0;
}

// A product-mix period: shown only when in use and both times are set.
struct period_view {
  uint8_t times[4];
  bool shown;
};
int ReadPeriod(int j, period_view* p) {
  uint8_t rec[kPmixTimeSize] = {};
  if (int rc = GetFileRec(F_PMIX_TIM, uint16_t(j), 1, rec, sizeof rec); rc < 0) return rc;
  std::memcpy(p->times, rec, 4);
  // A time is unset when both its bytes are 0x99; one unset end is enough to hide the period.
  const bool unset = (rec[0] == 0x99 && rec[1] == 0x99) || (rec[2] == 0x99 && rec[3] == 0x99);
  p->shown = (rec[4] & 0x02) && !unset;
  return 0;
}
// The time bytes are BCD, so printing them in hexadecimal gives the decimal digits: 0x08 0x30
// becomes "08:30".
std::string PeriodText(const period_view& p) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x:%02x-%02x:%02x", p.times[0], p.times[1], p.times[2], p.times[3]);
  return text;
}

// Units and pieces of a count in hundredths of a piece.
std::string UnitsText(int64_t count, int pieces) {
  const int64_t c = count / 100;
  long units = 0, rest = 0;
  // Without a pack size, or with less than one whole piece (negative counts included), the text
  // stays "0000#000". Otherwise a count of 12550 with 12 pieces per unit is 125 pieces, printed as
  // "0010#005".
  if (pieces != 0 && c > 0) {
    units = long(c / pieces);
    rest = long(c % pieces);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04ld#%03ld", units, rest);
  return text;
}

// Gives 0 without an allocation record, so the period loops then do nothing.
int PmixPeriods() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwPmixPeriods : 0;
}
int PmixItems() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwPmixGroups : 0;
}

// The product mix totals of one item: its record and the summed totals.
struct item_totals {
  std::vector<uint8_t> rec;
  uint8_t count[kCountTotalBytes], amount[kAmountTotalBytes];
  int64_t count_value = 0;
  bool zero = true;
};
// Adds up the periods of item k. The record holds one pair per period, n bytes of count followed
// by the amount, and all periods are added, including those that ReadPeriod marks as not shown.
int ReadTotals(int file, int k, item_totals* t) {
  const int n = RptCountBytes(), c = n + RptAmountBytes();
  const int periods = PmixPeriods();
  // Sized from the period count, so the loop below stays inside the buffer whatever the length of
  // the stored record.
  t->rec.assign(size_t(periods) * size_t(c) + 200, 0);
  if (int rc = GetFileRec(file, uint16_t(k), 1, t->rec.data(), t->rec.size()); rc < 0) return rc;
  // Summed as numbers: a pair never written holds no sign nibble.
  int64_t amount = 0;
  for (int j = 0; j < periods; ++j) {
    const uint8_t* pair = t->rec.data() + size_t(j) * size_t(c);
    if (ZeroSkip(file, pair, c, 0)) continue;
    int64_t pc = 0, pa = 0;
    if (int rc = BcdToI64(pair, n, &pc); rc < 0) return rc;
    if (int rc = BcdToI64(pair + n, c - n, &pa); rc < 0) return rc;
    t->count_value += pc;
    amount += pa;
  }
  if (int rc = I64ToBcd(t->count_value, t->count, kCountTotalBytes); rc < 0) return rc;
  if (int rc = I64ToBcd(amount, t->amount, kAmountTotalBytes); rc < 0) return rc;
  // Needs both sums at zero; count_value alone can be 0 while an amount remains, or when periods
  // cancel each other out.
  t->zero = t->count_value == 0 && amount == 0;
  return 0;
}

// "TOTAL", units and pieces, the count total and the amount total.
int PrintTotalLine(int report, const item_totals& t, const pmix_item_view& item) {
  InitPrnBuffer();
  if (int rc = TotToPrtMsg(aubPrtMsg, 2, t.count, kCountTotalBytes, t.amount, kAmountTotalBytes, 3); rc < 0)
    return rc;
  PutAtCol(14, UnitsText(t.count_value, item.pieces).c_str());
  return EmitLine(report);
}

// Zero (and zero-skipped) check of an all-zero buffer of the file's kind.
bool SkipZero(int file) {
  static constexpr uint8_t kZero[4] = {};
  return ZeroSkip(file, kZero, sizeof kZero, 0) != 0;
}

std::string Hundredths(int64_t v) {
  char text[32];
  // The sign is printed apart from the digits because the whole part of -50 is 0 and would lose
  // it; the result is "-0.50".
  const int64_t m = v < 0 ? -v : v;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", v < 0 ? "-" : "", (long long)(m / 100), (long long)(m % 100));
  return text;
}

// The average of four week values whose exact sum is num / den hundredths:
// num / (den x 400) units with three decimals, truncated.
std::string Average(int64_t num, int64_t den) {
  // With 12 pieces per unit and weeks adding up to 2400 hundredths, 2400 * 1000 / (12 * 400) gives
  // 500, printed as "0.500". den must not be 0; the projection passes 1 when an item has no pack
  // size.
  const int64_t thousandths = num * 1000 / (den * 400);
  const int64_t m = thousandths < 0 ? -thousandths : thousandths;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", thousandths < 0 ? "-" : "", (long long)(m / 1000),
                (long long)(m % 1000));
  return text;
}

// T1..T4 and the average of the exact values: one line of report 48.
int PrintWeekLine(int report, const int64_t week[4], int64_t exact_sum, int64_t den) {
  static constexpr int kCols[4] = {9, 17, 25, 33};
  InitPrnBuffer();
  for (int w = 0; w < 4; ++w) rpt::PutEnd(aubPrtMsg, kCols[w], Hundredths(week[w]).c_str());
  rpt::PutEnd(aubPrtMsg, kRptWidth, Average(exact_sum, den).c_str());
  return EmitLine(report);
}

}  // namespace

int XzRptPmixSub(int file, int report) {
  int line = 0;
  if (int rc = RepProLogo(report, &line, kPmixTitle); rc != 0) return rc;
  const int n = RptCountBytes(), c = n + RptAmountBytes();
  for (int k = 0; k < PmixItems(); ++k) {
    item_totals t;
    if (int rc = ReadTotals(file, k, &t); rc < 0) return rc;
    // Looks at the count alone, unlike the totals-only form of the report, which also wants the
    // amount to be zero.
    if (t.count_value == 0 && SkipZero(file)) continue;
    pmix_item_view item;
    if (int rc = ReadItem(k, &item); rc < 0) return rc;
    InitPrnBuffer();
    PutAtCol(1, item.desc.c_str());
    PutAtCol(14, ("(" + item.unit + ")").c_str());
    // Any non-zero result ends the report at an item's heading. The later lines of the item return
    // only on a negative result, so a positive one does not cut an item short.
    if (int rc = EmitLine(report); rc != 0) return rc;
    if (int rc = EmitText(report, std::string(kRptWidth, '-').c_str()); rc < 0) return rc;
    for (int j = 0; j < PmixPeriods(); ++j) {
      period_view p;
      if (int rc = ReadPeriod(j, &p); rc < 0) return rc;
      const uint8_t* pair = t.rec.data() + size_t(j) * size_t(c);
      // Hidden and zero-skipped periods get no line, yet ReadTotals has counted them all, so the
      // total line can exceed the sum of the lines above it.
      if (!p.shown || ZeroSkip(file, pair, n, 0)) continue;
      int64_t count = 0;
      if (int rc = BcdToI64(pair, n, &count); rc < 0) return rc;
      char count_text[24], amount_text[24];
      if (int rc = MkBcdToStr(2, pair, count_text); rc < 0) return rc;
      if (int rc = MkBcdToStr(1, pair, amount_text); rc < 0) return rc;
      InitPrnBuffer();
      PutAtCol(1, PeriodText(p).c_str());
      PutAtCol(14, UnitsText(count, item.pieces).c_str());
      rpt::PutEnd(aubPrtMsg, 29, count_text);
      rpt::PutEnd(aubPrtMsg, kRptWidth, amount_text, 1);
      if (int rc = EmitLine(report); rc < 0) return rc;
    }
    if (int rc = EmitText(report, ""); rc < 0) return rc;
    if (int rc = PrintTotalLine(report, t, item); rc < 0) return rc;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
  }
  return 0;
}

int XzRptProdMix(int report) {
  InitPrnBuffer();
  const rep_half* h = CurHalf(report);
  if (!h) return kErrWrongSequence;
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  // Unless the totals-only option is set, the work passes to the period layout, which prints its
  // own heading.
  if (!Opt(report::kOnlyTotalOnPmixGroup)) return XzRptPmixSub(file, report);

  int line = 0;
  if (int rc = RepProLogo(report, &line, kPmixTitle); rc != 0) return rc;
  for (int k = 0; k < PmixItems(); ++k) {
    item_totals t;
    if (int rc = ReadTotals(file, k, &t); rc < 0) return rc;
    // Mode bit 0x80 of the report half keeps zero items in the list even where the file would drop
    // them.
    if (t.zero && SkipZero(file) && !(h->ubMode & 0x80)) continue;
    pmix_item_view item;
    if (int rc = ReadItem(k, &item); rc < 0) return rc;
    InitPrnBuffer();
    PutAtCol(1, item.desc.c_str());
    PutAtCol(14, item.unit.c_str());
    if (int rc = EmitLine(report); rc < 0) return rc;
    if (int rc = PrintTotalLine(report, t, item); rc < 0) return rc;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
  }
  return 0;
}

// Finds the slot of the chosen weekday's latest occurrence, today included, then steps back seven
// slots for each earlier week.
int GetProjInx(uint16_t* week1, uint16_t* week2, uint16_t* week3, uint16_t* week4, uint16_t* weekday) {
  date_time now{};
  RTCRead(&now);
  const int today = pxData ? pxData[sysvar::kPrjDaySlot] : 0;
  int s = today;
  if (uwProjDay == 0) {
    *weekday = now.weekday;
  } else {
    *weekday = uint16_t(uwProjDay - 1);
    // uwProjDay is the weekday plus one, hence the + 1. On weekday 1 with uwProjDay 3, back is -1
    // and becomes 6; if today's slot is 4, s is -2 and wraps to 26, giving weeks 26, 19, 12 and 5.
    int back = now.weekday - uwProjDay + 1;
    if (back < 0) back += 7;
    s = today - back;
    if (s < 0) s += kSlots;
  }
  *week1 = *week2 = *week3 = *week4 = 0;
  if (s > kSlots) return 0;
  auto back = [s](int weeks) { return uint16_t((s - 7 * weeks + kSlots) % kSlots); };
  *week1 = uint16_t(s);
  *week2 = back(1);
  *week3 = back(2);
  *week4 = back(3);
  return 0;
}

// Reads four records per item, one for each week slot, and works out all rows before printing,
// because whether the item appears at all depends on its totals.
int XzRptProdProj(int report) {
  const alloc_para* a = MemAllocRec();
  if (!a || !(a->ubFlags1 & kAllocProjection)) return kErrMemoryNotAllocated;
  const rep_half* h = CurHalf(report);
  if (!h) return kErrWrongSequence;
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;

  uint16_t slot[4] = {}, weekday = 0;
  GetProjInx(&slot[0], &slot[1], &slot[2], &slot[3], &weekday);
  std::string day;
  // The records read here are indexed by weekday 0 to 6; outside that range the heading has no day
  // name.
  if (weekday <= 6) {
    uint8_t rec[28] = {};
    if (int rc = GetFileRec(F_DISP_MSG, weekday, 1, rec, sizeof rec); rc < 0) return rc;
    day = rpt::Field(rec, 3);
  }

  xOptXz.ubJobFlagB |= kJobBNoTitles;
  int line = 0;
  const int head = RepProLogo(report, &line, "");
  // Cleared before the result is looked at, so that a failed heading cannot leave the flag set for
  // the next report.
  xOptXz.ubJobFlagB &= uint8_t(~kJobBNoTitles);
  if (head != 0) return head;

  const int n = RptCountBytes();
  const int items = PmixItems(), periods = PmixPeriods();
  for (int k = 0; k < items; ++k) {
    pmix_item_view item;
    if (int rc = ReadItem(k, &item); rc < 0) return rc;
    // counts[w][j]: week w, period j, in hundredths.
    std::vector<int64_t> counts[4];
    std::vector<char> zero_row(size_t(periods), 0);
    for (int w = 0; w < 4; ++w) {
      // These records hold counts only, n bytes per period, with no amounts between them.
      std::vector<uint8_t> rec(size_t(periods) * size_t(n) + 200, 0);
      // Each slot owns a block of `items` consecutive records: with 20 items, slot 5 and k = 3
      // give record 103.
      const int record = slot[w] * items + k;
      if (int rc = GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()); rc < 0) return rc;
      counts[w].resize(size_t(periods));
      for (int j = 0; j < periods; ++j)
        if (int rc = BcdToI64(rec.data() + size_t(j) * size_t(n), n, &counts[w][size_t(j)]); rc < 0) return rc;
    }
    // Integers per week (T) and exact values as numerators over `den` (D).
    const int64_t den = item.pieces != 0 ? item.pieces : 1;
    int64_t T[4] = {}, D[4] = {};
    std::vector<int64_t> ints[4], exact[4];
    for (int w = 0; w < 4; ++w) {
      ints[w].assign(size_t(periods), 0);
      exact[w].assign(size_t(periods), 0);
    }
    for (int j = 0; j < periods; ++j) {
      bool all_zero = true;
      for (int w = 0; w < 4; ++w) all_zero = all_zero && counts[w][size_t(j)] == 0;
      zero_row[size_t(j)] = all_zero && SkipZero(file);
      if (zero_row[size_t(j)]) continue;
      for (int w = 0; w < 4; ++w) {
        const int64_t v = counts[w][size_t(j)];
        // Only positive counts are divided by the pack size. The others stay as they are, and
        // their exact value is multiplied by den so that all numerators share one denominator.
        const bool divide = item.pieces != 0 && v > 0;
        ints[w][size_t(j)] = divide ? v / item.pieces : v;
        exact[w][size_t(j)] = divide ? v : v * den;
        T[w] += ints[w][size_t(j)];
        D[w] += exact[w][size_t(j)];
      }
    }
    // Tests the truncated sums, so an item is left out when all four come to 0, whether or not the
    // file skips zeros. A single count of 5 with 12 pieces per unit already truncates to 0.
    if (T[0] == 0 && T[1] == 0 && T[2] == 0 && T[3] == 0) continue;

    InitPrnBuffer();
    PutAtCol(1, item.desc.c_str());
    PutAtCol(18, ("(" + item.unit + ")").c_str());
    rpt::PutEnd(aubPrtMsg, 39, day.c_str());
    if (int rc = EmitLine(report); rc < 0) return rc;
    if (int rc = EmitText(report, std::string(kRptWidth, '_').c_str()); rc < 0) return rc;
    if (int rc = EmitText(report, kProjTitle); rc < 0) return rc;
    for (int j = 0; j < periods; ++j) {
      period_view p;
      if (int rc = ReadPeriod(j, &p); rc < 0) return rc;
      if (!p.shown || zero_row[size_t(j)]) continue;
      if (int rc = EmitText(report, PeriodText(p).c_str()); rc < 0) return rc;
      const int64_t week[4] = {ints[0][size_t(j)], ints[1][size_t(j)], ints[2][size_t(j)], ints[3][size_t(j)]};
      const int64_t sum = exact[0][size_t(j)] + exact[1][size_t(j)] + exact[2][size_t(j)] + exact[3][size_t(j)];
      if (int rc = PrintWeekLine(report, week, sum, den); rc < 0) return rc;
    }
    if (int rc = EmitText(report, ""); rc < 0) return rc;
    InitPrnBuffer();
    PutAtCol(3, "TOTAL");
    if (int rc = EmitLine(report); rc < 0) return rc;
    // T adds up the truncated row values rather than truncating the sum, so the week columns agree
    // with the printed rows when no period is hidden. The average again uses the exact values.
    if (int rc = PrintWeekLine(report, T, D[0] + D[1] + D[2] + D[3], den); rc < 0) return rc;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
    if (int rc = EmitText(report, ""); rc < 0) return rc;
  }
  return 0;
}
