// PLU sales reports (all PLUs, a range, by group, one group, the top 20,
// zero sales, zero sales by group, by price level, buy one get one free)
// and the list of codes keyed or scanned that had no PLU.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/sale/itemizer.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_plu.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/bcd_sum.h"
#include "store/errors.h"
#include "store/file_watch.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kCnt = 8, kAmt = 10;        // widths of the working sums
constexpr int kGroups = 100, kPriceLevelNos = 20;
constexpr int kTotalsRecMax = 200;
constexpr uint8_t kPluLeftOut = 0x02, kPluNotFound = 0x40;
constexpr int kStLinkedGroups = 23;  // PLU status group: linked groups 2 and 3

struct Sums {
  uint8_t promo[kCnt], waste[kCnt], count[kCnt], amount[kAmt];
};

// A running sum of stored fields into a working sum of `Bytes` bytes, kept
// as an integer while it and what is added read as numbers: the same value
// as BcdAddTo into the packed bytes gives, without reading and writing them
// at every PLU. Anything else (a damaged or too long field, a sum that
// leaves a signed zero) goes through BcdAddTo on the packed bytes, which
// then stay the sum until they are a number's own bytes again.
//
// A stored field is read once (Field) for all the sums it goes into.
struct Field {
  Field(const uint8_t* b, int n) : bytes(b), len(n), number(n > 0 && BcdSignedValue(b, uint16_t(n), &value)) {}
  const uint8_t* bytes;
  int len;
  int64_t value = 0;
  bool number;
};

template <int Bytes>
class RunningSum {
  static_assert(Bytes >= 8, "a field of at least 15 digits: a sum below 10^15 is the plain sum");

 public:
  int Add(const uint8_t* value, int bytes) { return Add(Field(value, bytes)); }
  int Add(const Field& f) {
    if (!packed_) {
      // Two numbers of one sign within fifteen digits (nearly always) add
      // as they are; BcdSignedFieldSum gives the same for them.
      if (f.number && v_ >= 0 && f.value >= 0 && v_ + f.value < kFifteenDigits) {
        v_ += f.value;
        return 0;
      }
      if (int64_t sum = 0; f.number && BcdSignedFieldSum(v_, f.value, Bytes, &sum)) {
        v_ = sum;
        return 0;
      }
      BcdSignedPut(v_, field_, Bytes);
      packed_ = true;
    }
    const int rc = BcdAddTo(f.bytes, f.len, field_, Bytes);
    uint8_t again[Bytes];
    if (int64_t w = 0; BcdSignedValue(field_, Bytes, &w)) {
      BcdSignedPut(w, again, Bytes);
      if (std::memcmp(again, field_, Bytes) == 0) {
        v_ = w;
        packed_ = false;
      }
    }
    return rc;
  }
  static constexpr int64_t kFifteenDigits = 1000000000000000;

  void Store(uint8_t out[Bytes]) const {
    if (packed_) std::memcpy(out, field_, Bytes);
    else BcdSignedPut(v_, out, Bytes);
  }

 private:
  int64_t v_ = 0;
  bool packed_ = false;
  uint8_t field_[Bytes] = {};
};

struct RunningSums {
  RunningSum<kCnt> promo, waste, count;
  RunningSum<kAmt> amount;
  void Store(Sums* s) const {
    promo.Store(s->promo);
    waste.Store(s->waste);
    count.Store(s->count);
    amount.Store(s->amount);
  }
};

// What the report needs of one PLU.
struct PluView {
  price_plu_main rec;
  uint8_t groups[3];  // own group, linked groups 2 and 3 (packed BCD, 0 none beyond the first)
  bool hash, gallonage;
  int status;
};

// Everything one run works with.
struct Run {
  int report = 0;      // 3..10 (68 runs as 3)
  bool b1g1 = false;
  int file = 0, rec_bytes = 0;
  int c = 0, a = 0;    // counter widths
  int slots = 1;
  int cost_level = 0;
  bool opt_percent = false, opt_linked = false, opt_promo = false, opt_usage = false, opt_profit = false,
       opt_hash_sym = false;
  bool grp_mark[kGroups] = {};
  Sums grp[kGroups] = {}, all = {};
  uint8_t lvl_count[kPriceLevelNos][kCnt] = {}, lvl_amount[kPriceLevelNos][kAmt] = {};
  uint8_t range_total[kAmt] = {};
  // The sums while the PLUs are passed over, stored in the fields above after.
  RunningSums grp_run[kGroups], all_run;
  RunningSum<kCnt> lvl_count_run[kPriceLevelNos];
  RunningSum<kAmt> lvl_amount_run[kPriceLevelNos], range_run;
  int64_t profit_total = 0;
  uint8_t top_count[20][kCnt] = {}, top_amount[20][kAmt] = {};
  int16_t top_count_rec[20], top_amount_rec[20];
};

// The status group record last read, kept for the PLUs after it that share
// it: PLUs of one status group lie in long runs. It is read again when the
// PLU has another group, or when the group file was written since (its write
// count moved), so a change made while the report runs is seen at the next
// PLU as a fresh read would see it.
struct StatusGroupCopy {
  int status = 0;  // 0: none kept
  uint32_t writes = 0;
  uint8_t rec[stgrp::kSize];

  int Read(int status_no, const uint8_t** out) {
    const uint32_t now = FileWrites(F_PLU_ST);
    if (status != status_no || writes != now) {
      status = 0;
      std::memset(rec, 0, sizeof rec);
      if (int rc = GetFileRec(F_PLU_ST, uint16_t(status_no - 1), 1, rec, sizeof rec); rc < 0) return rc;
      status = status_no;
      writes = now;
    }
    *out = rec;
    return 0;
  }
};

int ViewPlu(PluView* v, StatusGroupCopy* groups);

int ReadPlu(int record, PluView* v, StatusGroupCopy* groups) {
  std::memset(v, 0, sizeof *v);
  const int size = PluRecSize();
  if (size <= 0 || size > int(sizeof v->rec)) return kErrWrongFile;
  if (int rc = GetFileRec(F_PLU, uint16_t(record), 1, &v->rec, sizeof v->rec); rc < 0) return rc;
  return ViewPlu(v, groups);
}

// ReadPlu of the PLU at index position `pos`: its record number in *record.
int ReadPluAt(int pos, int* record, PluView* v, StatusGroupCopy* groups) {
  const int size = PluRecSize();
  if (size <= 0 || size > int(sizeof v->rec)) return kErrWrongFile;
  // The record's bytes past the file's record size read as zero.
  std::memset(reinterpret_cast<uint8_t*>(&v->rec) + size, 0, sizeof v->rec - size_t(size));
  *record = PluAtPosition(pos, &v->rec, sizeof v->rec);
  if (*record < 0) {
    std::memset(v, 0, sizeof *v);
    return *record;
  }
  return ViewPlu(v, groups);
}

// The rest of the view of a PLU whose record is read.
int ViewPlu(PluView* v, StatusGroupCopy* groups) {
  v->groups[0] = v->rec.ubGroup;
  v->groups[1] = v->groups[2] = 0;
  v->hash = v->gallonage = false;
  v->status = BcdByte(v->rec.aubStatus[0]) * 100 + BcdByte(v->rec.aubStatus[1]);
  if (v->status == 0) return 0;
  const uint8_t* st = nullptr;
  if (int rc = groups->Read(v->status, &st); rc < 0) return rc;
  v->hash = st[13] & stgrp::kHash;
  v->gallonage = st[14] & stgrp::kGallonage;
  v->groups[1] = st[kStLinkedGroups];
  v->groups[2] = st[kStLinkedGroups + 1];
  return 0;
}

int ReadTotals(const Run& r, int record, uint8_t* rec) {
  std::memset(rec, 0, kTotalsRecMax);
  return GetFileRec(r.file, uint16_t(record), 1, rec, kTotalsRecMax);
}

const uint8_t* SlotCount(const Run& r, const uint8_t* rec, int s) { return rec + (s + 2) * r.c + s * r.a; }
const uint8_t* SlotAmount(const Run& r, const uint8_t* rec, int s) { return rec + (s + 3) * r.c + s * r.a; }

// The PLU's group g membership in a grouped report.
bool InGroup(const PluView& v, int g) {
  if (BcdByte(v.groups[0]) == g) return true;
  return g != 0 && ((v.groups[1] && BcdByte(v.groups[1]) == g) || (v.groups[2] && BcdByte(v.groups[2]) == g));
}

int AddSums(RunningSums* s, const Field& promo, const Field& waste) {
  if (int rc = s->promo.Add(promo); rc < 0) return rc;
  return s->waste.Add(waste);
}

int AddCounter(RunningSums* s, const Field& count, const Field& amount) {
  if (int rc = s->count.Add(count); rc < 0) return rc;
  return s->amount.Add(amount);
}

// The count and amount sums of one PLU over the slots in use.
int PluSums(const Run& r, const uint8_t* rec, uint8_t count[kCnt], uint8_t amount[kAmt]) {
  std::memset(count, 0, kCnt);
  std::memset(amount, 0, kAmt);
  for (int s = 0; s < r.slots; ++s) {
    if (int rc = BcdAddTo(SlotCount(r, rec, s), r.c, count, kCnt); rc < 0) return rc;
    if (int rc = BcdAddTo(SlotAmount(r, rec, s), r.a, amount, kAmt); rc < 0) return rc;
  }
  return 0;
}

// Text helpers into the shared line: a quantity (two decimals) and an amount
// (system decimals, home symbol) right-aligned at m.
// A field already read as a number other than zero (`number`) is written
// from that number.
int PutQty(int m, const uint8_t* v, int bytes, const int64_t* number = nullptr) {
  char text[40];
  if (number && *number != 0) {
    Str2PrtMsg(m, aubPrtMsg, text, NumberText(*number, kDecDropZeros, text), 0);
    return 0;
  }
  if (int rc = BcdText(v, bytes, kDecDropZeros, text); rc < 0) return rc;
  Str2PrtMsg(m, aubPrtMsg, text, 0);
  return 0;
}
int PutAmount(int m, const uint8_t* v, int bytes, const int64_t* number = nullptr) {
  char text[40];
  if (number && *number != 0) {
    Str2PrtMsg(m, aubPrtMsg, text, NumberText(*number, kDecSystem, text), 1);
    return 0;
  }
  if (int rc = BcdText(v, bytes, kDecSystem, text); rc < 0) return rc;
  Str2PrtMsg(m, aubPrtMsg, text, 1);
  return 0;
}
void PutAmount64(int m, int64_t v) {
  char digits[32], text[40];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
  PutDecimal(digits, text, sizeof text, kDecSystem);
  Str2PrtMsg(m, aubPrtMsg, text, 1);
}

// promotion + waste + count: the usage quantity.
int Usage(const uint8_t* promo, const uint8_t* waste, const uint8_t* count, uint8_t out[kCnt]) {
  std::memset(out, 0, kCnt);
  if (int rc = BcdAddTo(promo, kCnt, out, kCnt); rc < 0) return rc;
  if (int rc = BcdAddTo(waste, kCnt, out, kCnt); rc < 0) return rc;
  return BcdAddTo(count, kCnt, out, kCnt);
}

// The promotion, waste and usage columns of the second line.
int PutPromoUsage(const Run& r, const uint8_t* promo, const uint8_t* waste, const uint8_t* count) {
  if (r.opt_promo) {
    if (int rc = PutQty(24, promo, kCnt); rc < 0) return rc;
    if (int rc = PutQty(17, waste, kCnt); rc < 0) return rc;
  }
  if (r.opt_usage) {
    uint8_t usage[kCnt];
    if (int rc = Usage(promo, waste, count, usage); rc < 0) return rc;
    if (int rc = PutQty(10, usage, kCnt); rc < 0) return rc;
  }
  return 0;
}

// The name of the price-level key of level number `level` from column 4.
// The report line map gives the key's FUNCKEY record, whose code is one more.
void PutLevelName(int level) {
  const int record = GetFuncDescIndex(10, level);
  if (record == 0) return;
  const func_key key = ReadFuncKey(record + 1);
  char name[kFuncNameLen + 1] = {};
  std::memcpy(name, key.acName, kFuncNameLen);
  PutAtCol(4, name);
}

void BuildTitles(const Run& r, char title1[kRptWidth + 1]) {
  std::memset(title1, ' ', kRptWidth);
  title1[kRptWidth] = 0;
  std::memcpy(title1, "ITEM", 4);
  auto put = [title1](int col, const char* text) { std::memcpy(title1 + col - 1, text, std::strlen(text)); };
  const bool plain = r.report == 7 || r.report == 8 || r.report == 9;
  if (!plain) {
    if (r.opt_promo) {
      put(13, "PROMO");
      put(20, "WASTE");
    }
    if (r.opt_usage) put(27, "USAGE");
  }
  put(35, !plain && r.opt_percent ? "PLU#/%" : "  PLU#");
  std::memcpy(acPluTitle2, "                   COUNT           TOTAL", kRptWidth);
  if (r.opt_linked && r.report != 8) std::memcpy(acPluTitle2 + 11, "GROUP#", 6);
}

}  // namespace

void PLURptSort(uint8_t counts[20][8], const uint8_t* count, int16_t count_recs[20], uint8_t amounts[20][10],
                const uint8_t* amount, int16_t amount_recs[20], int record) {
  auto enter = [record](auto& values, int bytes, const uint8_t* value, int16_t* recs) {
    int place = 19;
    while (place >= 0 && BcdComp(values[place], uint16_t(bytes), value, uint16_t(bytes)) < 0) --place;
    if (place == 19) return;
    for (int i = 19; i > place + 1; --i) {
      std::memcpy(values[i], values[i - 1], size_t(bytes));
      recs[i] = recs[i - 1];
    }
    std::memcpy(values[place + 1], value, size_t(bytes));
    recs[place + 1] = int16_t(record);
  };
  enter(counts, 8, count, count_recs);
  enter(amounts, 10, amount, amount_recs);
}

int XzRptAllPlu(int report_no) {
  auto run = std::make_unique<Run>();
  Run& r = *run;
  r.b1g1 = report_no == 68;
  r.report = r.b1g1 ? 3 : report_no;
  const int report = r.report;
  xOptXz.uwLines = 0;
  const alloc_para* alloc = MemAllocRec();
  if (!alloc) return kErrWrongFile;
  const bool by_level = alloc->ubFlags1 & kAllocPluByLevel;
  if (report == 10 && !by_level) return kErrMemoryNotAllocated;

  InitPrnBuffer();
  r.cost_level = int(OptBcdValue(report::kPluCostPriceLevel));
  if (r.b1g1) {
    const rep_half* h = CurHalf(3);
    const bool local = h && ModeNetwork(h->ubMode) == 0 && !RptCollector().PrePollRunning();
    if (!h || !local || ModeLevel(h->ubMode) != 0) return kErrWrongFile;
    r.file = F_PLU1_EXTRA;
  } else {
    r.file = RptTotalsFile(report);
  }
  if (r.file == 0) return kErrWrongFile;
  r.c = RptCountBytes();
  r.a = RptAmountBytes();
  r.slots = by_level && !r.b1g1 ? std::clamp<int>(alloc->uwPriceLevels, 1, 5) : 1;
  r.rec_bytes = r.b1g1 ? 2 * r.c + r.c + r.a : paxFileTab[r.file].size;
  const bool opts = report != 8;
  r.opt_percent = opts && Opt(rptprt::kPrintPercentOfSales);
  r.opt_linked = opts && Opt(rptprt::kPrintLinkedGroups);
  r.opt_promo = opts && Opt(rptprt::kPromoWasteTotals);
  r.opt_usage = opts && Opt(rptprt::kIndivItemUsageQty);
  r.opt_profit = Opt(rptprt::kPrintPluProfit);
  r.opt_hash_sym = Opt(rptprt::kPrintHashSymbol);
  const bool hash_overall = Opt(gen::hash::kAddsToOverallPluTotals);
  const bool hash_indiv = Opt(gen::hash::kUpdatesIndivPluTotals);
  const bool changed_only = xOptXz.ubJobFlagA & kJobAChangedPlus;
  for (int i = 0; i < 20; ++i) r.top_count_rec[i] = r.top_amount_rec[i] = -1;

  const bool grouped = report == 5 || report == 6 || report == 9;
  int range_from = 0, range_to = PluCount() - 1;
  if (report == 4) {
    range_from = xOptXz.uwPluLocFrom;
    range_to = std::min<int>(xOptXz.uwPluLocTo, PluCount() - 1);
  }
  uint8_t rec[kTotalsRecMax];
  PluView v;
  StatusGroupCopy status_groups;

  // First pass of report 4: the amount total of the range.
  if (report == 4) {
    for (int pos = range_from; pos <= range_to; ++pos) {
      int recno = 0;
      if (int rc = ReadPluAt(pos, &recno, &v, &status_groups); rc < 0) return rc;
      if ((v.rec.ubFlags & kPluLeftOut) || v.status == 0 || (v.hash && !hash_overall)) continue;
      if (int rc = ReadTotals(r, recno, rec); rc < 0) return rc;
      if (ZeroSkip(r.file, rec, r.rec_bytes, 0)) continue;
      for (int s = 0; s < r.slots; ++s)
        if (int rc = r.range_run.Add(SlotAmount(r, rec, s), r.a); rc < 0) return rc;
    }
    r.range_run.Store(r.range_total);
  }

  // How pass 2 takes the PLU at `pos`; the totals of a PLU whose groups
  // it marks are in `rec`.
  enum Take {
    kLeftOut,     // left out or without a status group: passed over
    kUnchanged,   // not changed when only changed PLUs are asked for
    kNotSummed,   // a hash PLU outside the overall totals: its groups marked
    kNothingSold, // passed over, its groups marked
    kSummed,
  };
  // How the PLU read into v is taken; its totals are read into rec from
  // kNotSummed on.
  auto classify = [&](int recno, Take* how) -> int {
    *how = kLeftOut;
    if ((v.rec.ubFlags & kPluLeftOut) || v.status == 0) return 0;
    *how = kUnchanged;
    if (changed_only && !(v.rec.ubFlags & kPluChanged)) return 0;
    *how = kNotSummed;
    if (v.hash && !hash_overall) return 0;
    if (int rc = ReadTotals(r, recno, rec); rc < 0) return rc;
    *how = ZeroSkip(r.file, rec, r.rec_bytes, 0) ? kNothingSold : kSummed;
    return 0;
  };
  auto take = [&](int pos, int* recno, Take* how) -> int {
    if (int rc = ReadPluAt(pos, recno, &v, &status_groups); rc < 0) return rc;
    return classify(*recno, how);
  };
  auto is_passed_over = [](Take how) { return how == kLeftOut || how == kNothingSold; };

  // The count and amount of the PLU last summed, over its slots, when every
  // field read as a number and each step of the sum stayed within fifteen
  // digits: then they are exactly what PluSums makes of its totals.
  struct PluSum {
    bool known = false;
    int64_t count = 0, amount = 0;
  } plu_sum;

  // Second pass: the sums, the groups that have PLUs, the top-20 lists.
  int passed_over = 0;
  bool summed = false;
  r.grp_mark[0] = true;
  // The PLU taken (its view in v, its totals in rec) added to the sums.
  auto sum_one = [&](int recno, Take how) -> int {
    plu_sum.known = false;
    if (is_passed_over(how)) ++passed_over;
    if (how == kLeftOut || how == kUnchanged) return 0;
    int plu_groups[3] = {BcdByte(v.groups[0]), v.groups[1] ? BcdByte(v.groups[1]) : -1,
                         v.groups[2] ? BcdByte(v.groups[2]) : -1};
    for (int g : plu_groups)
      if (g >= 0 && g < kGroups) r.grp_mark[g] = true;
    if (how != kSummed) return 0;
    const Field promo(rec, r.c), waste(rec + r.c, r.c);
    for (int g : plu_groups)
      if (g >= 0 && g < kGroups)
        if (int rc = AddSums(&r.grp_run[g], promo, waste); rc < 0) return rc;
    if (int rc = AddSums(&r.all_run, promo, waste); rc < 0) return rc;
    plu_sum = PluSum{true, 0, 0};
    for (int s = 0; s < r.slots; ++s) {
      const Field cnt(SlotCount(r, rec, s), r.c), amt(SlotAmount(r, rec, s), r.a);
      if (cnt.number && amt.number) {
        plu_sum.count += cnt.value;
        plu_sum.amount += amt.value;
        constexpr int64_t kLimit = RunningSum<kCnt>::kFifteenDigits;
        if (plu_sum.count <= -kLimit || plu_sum.count >= kLimit || plu_sum.amount <= -kLimit ||
            plu_sum.amount >= kLimit)
          plu_sum.known = false;
      } else {
        plu_sum.known = false;
      }
      const int level = BcdByte(v.rec.axLevel[s].ubLevel);
      if (level >= 1 && level <= kPriceLevelNos) {
        if (int rc = r.lvl_count_run[level - 1].Add(cnt); rc < 0) return rc;
        if (int rc = r.lvl_amount_run[level - 1].Add(amt); rc < 0) return rc;
      }
      for (int g : plu_groups)
        if (g >= 0 && g < kGroups)
          if (int rc = AddCounter(&r.grp_run[g], cnt, amt); rc < 0) return rc;
      if (int rc = AddCounter(&r.all_run, cnt, amt); rc < 0) return rc;
    }
    if (report == 7) {
      uint8_t count[kCnt], amount[kAmt];
      if (int rc = PluSums(r, rec, count, amount); rc < 0) return rc;
      PLURptSort(r.top_count, count, r.top_count_rec, r.top_amount, amount, r.top_amount_rec, recno);
    }
    return 0;
  };
  auto store_sums = [&] {
    for (int g = 0; g < kGroups; ++g) r.grp_run[g].Store(&r.grp[g]);
    r.all_run.Store(&r.all);
    for (int lv = 0; lv < kPriceLevelNos; ++lv) {
      r.lvl_count_run[lv].Store(r.lvl_count[lv]);
      r.lvl_amount_run[lv].Store(r.lvl_amount[lv]);
    }
    summed = true;
  };
  auto sum_all = [&]() -> int {
    for (int pos = range_from; pos <= range_to; ++pos) {
      int recno = 0;
      Take how = kLeftOut;
      if (int rc = take(pos, &recno, &how); rc < 0) return rc;
      if (int rc = sum_one(recno, how); rc < 0) return rc;
    }
    store_sums();
    return 0;
  };

  // A screen page of a report that lists the PLUs in their order (the
  // REPORT key's first run is one) needs the sums only when it comes to the
  // total lines: a page that ends before them passes over no more PLUs than
  // it shows. Whether any PLU is listed at all is known from the first one
  // that is.
  //
  // A printed report whose lines need no sum (not grouped, no top list, no
  // share) adds each PLU to the sums as it comes to it in the listing, read
  // once for both: a PLU passed over prints nothing, so the listing is the
  // same whether any PLU is listed or none. Report 8 lists the PLUs that
  // sold nothing, and only when some PLU is not passed over: it sums first.
  const bool sum_listed = xOptXz.ubDest != kDestScreen && !grouped && report != 7 && report != 8 && !r.opt_percent;
  const int positions = range_to - range_from + 1;
  bool totals_only = true;
  if (sum_listed) {
    totals_only = positions <= 0;
  } else if (xOptXz.ubDest != kDestScreen || grouped || report == 7 || r.opt_percent) {
    if (int rc = sum_all(); rc < 0) return rc;
    totals_only = passed_over == std::max(positions, 0);
  } else {
    for (int pos = range_from; pos <= range_to && totals_only; ++pos) {
      int recno = 0;
      Take how = kLeftOut;
      if (int rc = take(pos, &recno, &how); rc < 0) return rc;
      totals_only = is_passed_over(how);
    }
  }
  int first = range_from, last = range_to;
  if (!totals_only && report == 7) {
    first = 0;
    last = 19;
  }
  const int total_pos = last + 1;
  if (totals_only) first = total_pos;

  // Titles and header.
  char title1[kRptWidth + 1];
  BuildTitles(r, title1);
  xOptXz.ubJobFlagA |= kJobAPluColumns;
  int line = 0;
  const int head = RepProLogo(r.b1g1 ? 68 : report, &line, title1);
  xOptXz.ubJobFlagA &= uint8_t(~kJobAPluColumns);
  if (head != 0) return head < 0 ? head : 0;

  // The groups of the run and where this page starts.
  int group_list[kGroups], group_count = 0;
  if (report == 6) group_list[group_count++] = xOptXz.uwGroup;
  else if (grouped)
    for (int g = 0; g < kGroups; ++g)
      if (r.grp_mark[g]) group_list[group_count++] = g;
  if (!grouped) group_list[group_count++] = -1;
  int start_group = group_list[0], start_pos = first;
  if (xOptXz.ubDest == kDestScreen) {
    if (xOptXz.ubJobState & 0x10) {
      // A saved group that the run does not list (the one group of report 6
      // whatever was saved) starts the run at its first group.
      const int saved = int(xOptXz.uwPageKey);
      if (grouped && report != 6 && std::find(group_list, group_list + group_count, saved) != group_list + group_count)
        start_group = saved;
      start_pos = int(xOptXz.slPageNext);
    } else {
      xOptXz.uwPageKey = uint16_t(start_group < 0 ? 0 : start_group);
      xOptXz.slPageNext = start_pos;
      xOptXz.ubJobState |= 0x10;
    }
  }
  const bool use_amounts = [&] {
    const rep_half* h = CurHalf(7);
    return report == 7 && h && (h->ubOptions & 0x02);
  }();

  bool started = false;
  for (int gi = 0; gi < group_count; ++gi) {
    const int g = group_list[gi];
    int from = first;
    if (!started) {
      if (g != start_group) continue;
      started = true;
      from = start_pos;
    }
    if (report == 6 && (g < 0 || g >= kGroups)) break;
    const Sums& sums = grouped ? r.grp[g] : r.all;
    bool heading = !grouped || from != first;
    auto print_heading = [&]() -> int {
      if (heading) return 0;
      heading = true;
      InitPrnBuffer();
      if (g == 0) {
        PutAtCol(1, "GROUP0");
      } else {
        char grp[16] = {};
        if (int rc = GetFileRec(F_GROUP, uint16_t(g - 1), 1, grp, sizeof grp); rc < 0) return rc;
        grp[12] = 0;
        for (int i = 0; i < 12; ++i)
          if (grp[i] == 0) grp[i] = ' ';
        PutAtCol(1, grp);
      }
      if (int rc = EmitLine(report); rc < 0) return rc;
      return EmitText(report, "");
    };

    // The last page is the one that reaches the total position of the last
    // group: a page that ends a group's PLUs, or the PLUs before the total
    // lines, is not the last one.
    const int32_t page_last = gi == group_count - 1 ? total_pos : -1;
    for (int pos = from; pos <= total_pos; ++pos) {
      if (CheckRptRange(report, g < 0 ? 0 : g, pos, page_last) == kRptPageFull) return 0;
      if (pos == total_pos) {
        if (sum_listed) store_sums();
        if (!summed)
          if (int rc = sum_all(); rc < 0) return rc;
        if (int rc = print_heading(); rc < 0) return rc;
        if (report == 7) {
          for (int i = 0; i < 3; ++i)
            if (int rc = EmitText(report, ""); rc < 0) return rc;
        } else {
          InitPrnBuffer();
          if (report != 8 && report != 9) PutAtCol(1, "TOTAL");
          if (int rc = EmitLine(report); rc < 0) return rc;
          InitPrnBuffer();
          if (report != 8 && report != 9) {
            const Sums& ps = (report == 5 || report == 6) ? sums : r.all;
            if (int rc = PutPromoUsage(r, ps.promo, ps.waste, ps.count); rc < 0) return rc;
          }
          if (!r.b1g1)
            if (int rc = EmitLine(report); rc < 0) return rc;
          InitPrnBuffer();
          if (int rc = PutQty(17, sums.count, kCnt); rc < 0) return rc;
          if (int rc = PutAmount(1, sums.amount, kAmt); rc < 0) return rc;
          if (int rc = EmitLine(report); rc < 0) return rc;
          if (report == 10) {
            for (int lv = 1; lv <= kPriceLevelNos; ++lv) {
              if (AllZero(r.lvl_count[lv - 1], kCnt) && AllZero(r.lvl_amount[lv - 1], kAmt)) continue;
              InitPrnBuffer();
              PutLevelName(lv);
              if (int rc = PutQty(17, r.lvl_count[lv - 1], kCnt); rc < 0) return rc;
              if (int rc = PutAmount(1, r.lvl_amount[lv - 1], kAmt); rc < 0) return rc;
              if (int rc = EmitLine(report); rc < 0) return rc;
            }
          }
        }
        if (r.opt_profit) {
          InitPrnBuffer();
          PutAtCol(1, "TOTAL PROFIT");
          PutAmount64(17, r.profit_total);
          if (int rc = EmitLine(report); rc < 0) return rc;
        }
        continue;
      }

      int recno;
      if (report == 7) {
        recno = use_amounts ? r.top_amount_rec[pos] : r.top_count_rec[pos];
        if (recno < 0) continue;
        if (int rc = ReadPlu(recno, &v, &status_groups); rc < 0) return rc;
      } else if (int rc = ReadPluAt(pos, &recno, &v, &status_groups); rc < 0) {
        return rc;
      }
      bool have_totals = false;
      plu_sum.known = false;
      if (sum_listed) {
        Take how = kLeftOut;
        if (int rc = classify(recno, &how); rc < 0) return rc;
        if (int rc = sum_one(recno, how); rc < 0) return rc;
        have_totals = how == kNothingSold || how == kSummed;
      }
      if (v.status == 0 || (v.hash && !hash_indiv)) continue;
      if (grouped && !InGroup(v, g)) continue;
      if ((v.rec.ubFlags & kPluLeftOut) || (changed_only && !(v.rec.ubFlags & kPluChanged))) continue;
      if (!have_totals)
        if (int rc = ReadTotals(r, recno, rec); rc < 0) return rc;
      if (report == 8 || report == 9) {
        if (!ZeroSkip(r.file, rec, r.rec_bytes, 1)) continue;
      } else if (ZeroSkip(r.file, rec, r.rec_bytes, 0)) {
        continue;
      }
      if (int rc = print_heading(); rc < 0) return rc;

      // First line: descriptor and code.
      InitPrnBuffer();
      for (int i = 0; i < 20; ++i) aubPrtMsg[i] = v.rec.acDesc[i] ? v.rec.acDesc[i] : ' ';
      char code[19] = {};
      Bcd2Str(code, v.rec.aubPluCode, 18);
      Str2PrtMsg(1, aubPrtMsg, code, 18, 0);
      if (int rc = EmitLine(report); rc < 0) return rc;

      uint8_t count[kCnt], amount[kAmt];
      const int64_t* count_number = plu_sum.known ? &plu_sum.count : nullptr;
      const int64_t* amount_number = plu_sum.known ? &plu_sum.amount : nullptr;
      // The packed sums are made only for the columns that work on them.
      const bool packed_needed = !plu_sum.known || plu_sum.count == 0 || plu_sum.amount == 0 || r.opt_promo ||
                                 r.opt_usage || r.opt_percent || r.opt_profit;
      if (packed_needed && plu_sum.known) {
        BcdSignedPut(plu_sum.count, count, kCnt);
        BcdSignedPut(plu_sum.amount, amount, kAmt);
      } else if (packed_needed) {
        if (int rc = PluSums(r, rec, count, amount); rc < 0) return rc;
      }

      // Second line: markers, promotion/waste, usage, share.
      InitPrnBuffer();
      if (report != 8 && report != 9) {
        int col = 2;
        if (v.hash && r.opt_hash_sym) PutAtCol(2, "[H]");
        if (v.hash) col = 5;
        if (v.gallonage) {
          PutAtCol(col, "[G]");
          col += 3;
        }
        if (v.rec.ubFlags & kPluNotFound) PutAtCol(col, "[NF]");
        if (report != 7 && (r.opt_promo || r.opt_usage)) {
          uint8_t promo[kCnt] = {}, waste[kCnt] = {};
          if (int rc = BcdAddTo(rec, r.c, promo, kCnt); rc < 0) return rc;
          if (int rc = BcdAddTo(rec + r.c, r.c, waste, kCnt); rc < 0) return rc;
          if (int rc = PutPromoUsage(r, promo, waste, count); rc < 0) return rc;
        }
        if (r.opt_percent) {
          char share[24] = {};
          const int rc = CalRate(amount, kAmt, report == 4 ? r.range_total : r.all.amount, kAmt, share, 2);
          if (rc < 0) return rc;
          if (rc == 0) {
            std::strncat(share, "%", sizeof share - std::strlen(share) - 1);
            Str2PrtMsg(1, aubPrtMsg, share, 0);
          }
        }
      }
      if (!r.b1g1)
        if (int rc = EmitLine(report); rc < 0) return rc;

      // Third line (report 10: the price-level lines).
      InitPrnBuffer();
      char groups[24];
      if (r.opt_linked) {
        std::snprintf(groups, sizeof groups, report == 10 ? "%02x/%02x/%02x" : "#%02x/#%02x/#%02x", v.groups[0],
                      v.groups[1], v.groups[2]);
        Str2PrtMsg(24, aubPrtMsg, groups, 0);
      }
      if (int rc = PutQty(17, count, kCnt, count_number); rc < 0) return rc;
      if (int rc = PutAmount(1, amount, kAmt, amount_number); rc < 0) return rc;
      if (int rc = EmitLine(report); rc < 0) return rc;
      if (report == 10) {
        for (int s = 0; s < r.slots; ++s) {
          const uint8_t* cnt = SlotCount(r, rec, s);
          const uint8_t* amt = SlotAmount(r, rec, s);
          if (AllZero(cnt, r.c) && AllZero(amt, r.a)) continue;
          InitPrnBuffer();
          PutLevelName(BcdByte(v.rec.axLevel[s].ubLevel));
          if (int rc = PutQty(17, cnt, r.c); rc < 0) return rc;
          if (int rc = PutAmount(1, amt, r.a); rc < 0) return rc;
          if (int rc = EmitLine(report); rc < 0) return rc;
        }
      }

      // Profit line.
      if (r.opt_profit) {
        const plu_price_lvl* cost_entry = nullptr;
        for (int s = 0; s < std::clamp<int>(alloc->uwPriceLevels, 1, 5) && !cost_entry; ++s) {
          const plu_price_lvl& e = v.rec.axLevel[s];
          if (BcdByte(e.ubLevel) == r.cost_level && !AllZero(e.aubPrice, 4)) cost_entry = &e;
        }
        if (cost_entry) {
          uint32_t price = 0;
          if (int rc = BcdChg(UL, cost_entry->aubPrice, 4, &price, sizeof price); rc < 0) return rc;
          int64_t qty = 0, sold = 0;
          if (int rc = BcdToI64(count, kCnt, &qty); rc < 0) return rc;
          if (int rc = BcdToI64(amount, kAmt, &sold); rc < 0) return rc;
          const int64_t cost = int64_t(price) * qty / 100;
          const int64_t profit = sold - cost;
          r.profit_total += profit;
          InitPrnBuffer();
          PutAmount64(29, cost);
          PutAmount64(17, profit);
          if (profit >= 0) {
            uint8_t p[kAmt], s[kAmt];
            if (int rc = I64ToBcd(profit, p, kAmt); rc < 0) return rc;
            if (int rc = I64ToBcd(sold, s, kAmt); rc < 0) return rc;
            char ratio[24] = {};
            const int rc = CalRate(p, kAmt, s, kAmt, ratio, 2);
            if (rc < 0) return rc;
            if (rc == 0) {
              std::strncat(ratio, "%", sizeof ratio - std::strlen(ratio) - 1);
              Str2PrtMsg(1, aubPrtMsg, ratio, 0);
            }
          }
          if (int rc = EmitLine(report); rc < 0) return rc;
        }
      }
      if (int rc = EmitText(report, ""); rc < 0) return rc;
    }
  }

  if (report == 5) {
    if (int rc = EmitText(report, "ALL PLU TOTAL"); rc < 0) return rc;
    InitPrnBuffer();
    if (int rc = PutPromoUsage(r, r.all.promo, r.all.waste, r.all.count); rc < 0) return rc;
    if (int rc = EmitLine(report); rc < 0) return rc;
    InitPrnBuffer();
    if (int rc = PutQty(17, r.all.count, kCnt); rc < 0) return rc;
    if (int rc = PutAmount(1, r.all.amount, kAmt); rc < 0) return rc;
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return 0;
}

int XzRptNfPlu(int report) {
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  if (int rc = RepProLogo(report, &line, "DESCRIPTOR                NOT FOUND PLU#"); rc != 0) return rc < 0 ? rc : 0;
  const int used = paxFileTab[file].used;
  for (int i = 0; i < used; ++i) {
    uint8_t code[kPluCodeLen] = {};
    if (int rc = GetFileRec(file, uint16_t(i), 1, code, sizeof code); rc < 0) return rc;
    if (AllZero(code, kPluCodeLen)) {
      if (i == used - 1)
        if (int rc = EmitText(report, ""); rc < 0) return rc;
      continue;
    }
    InitPrnBuffer();
    int pos = 0, recno = 0;
    if (BinSrh(code, &pos, &recno) > 0) {
      price_plu_main plu{};
      if (GetFileRec(F_PLU, uint16_t(recno), 1, &plu, sizeof plu) >= 0) {
        char desc[21] = {};
        std::memcpy(desc, plu.acDesc, 20);
        for (int k = 0; k < 20; ++k)
          if (desc[k] == 0) desc[k] = ' ';
        PutAtCol(1, desc);
      }
    }
    char digits[19] = {};
    Bcd2Str(digits, code, 18);
    Str2PrtMsg(1, aubPrtMsg, digits, 0);
    if (int rc = EmitLine(report); rc < 0) return rc;
  }
  return 0;
}
