#include "engine/totals/report_post.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/checkfile/delivery_accounts.h"
#include "engine/core/report_counters.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "engine/totals/damaged_total.h"
#include "engine/paper/journal_lines.h"
#include "engine/totals/report_kinds.h"
#include "engine/totals/sale_post.h"
#include "engine/sale/line_order.h"
#include "platform/kernel.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"

namespace {

constexpr int kFinTraining = 141;
constexpr uint16_t kFinMnm = 169, kEmpMnm = 108;
constexpr int kGrpByEmpSlots = 30;
constexpr int kCustomLineSize = 24;
constexpr uint8_t kCustomFinancial = 1;
constexpr uint8_t kItm6Reversed = 0x40;  // the reversal of a voided stored line is posted
constexpr uint8_t kItm28Coupon = 0x80;
constexpr int kPluNone = 65000;

// Whether the reversal of a stored line was posted. Checks stored by earlier
// versions carry the mark as 0x80 of byte 3, the bit a weighed line keeps its
// pound unit in: there it counts only on a line that is not weighed.
bool Reversed(const itemz_rec* rec) {
  if (rec->ubFlag6 & kItm6Reversed) return true;
  if (!(rec->ubFlag3 & kItm3Pound)) return false;
  uint8_t st[stgrp::kSize] = {};
  return rec->ubType == ITM_MNM || (LineStatusGroup(rec, st) && !(st[14] & stgrp::kScaleable));
}

// Ticks "RPUP" is waited for by a tender.
constexpr ULONG kLockWaitOwn = 1000, kLockWaitOrd = 3000;

struct cntl_row {
  int kind;
  int count;
  uint8_t alloc_para::*levels;  // null: fixed at level 2
  int files[5];
};
constexpr cntl_row kRows[] = {
    {kCntlGrp, kGrpCntls, &alloc_para::ubGrpLvl, {109, 152, 188, 221, 254}},
    {kCntlEmp, kEmpCntls, &alloc_para::ubEmpLvl, {112, 155, 191, 224, 257}},
    {kCntlFin, kFinCntls, &alloc_para::ubFinLvl, {110, 153, 189, 222, 255}},
    {kCntlDaily, kDailyCntls, nullptr, {0, 158, 0, 0, 0}},
};

int AddField(int32_t v, uint8_t* field, int len) {
  return v == 0 ? 0 : BcdCal(ALFF, &v, 4, field, uint16_t(len), field, uint16_t(len));
}

// Adds a counter into a packed counter of the totals files.
int AddCounter(const cntl_pair& v, uint8_t* at, int n, int c) {
  if (int rc = AddField(v.count, at, n); rc < 0) return rc;
  return AddField(v.amount, at + n, c - n);
}

// "BAD VALUE": a packed field that holds no number.
constexpr int kBadValue = -4;

// What went wrong in one posting: its first error, and whether a value it
// had to read or add into was damaged.
struct post_errors {
  int first = 0;
  bool damaged = false;
};

void Failed(remote_global* ctx, const char* name, int rc, post_errors* e) {
  DispErr(ctx, rc);
  PrintJournalDebug(name, rc);
  if (e->first == 0) e->first = rc;
  if (rc == kBadValue) {
    e->damaged = true;
    // Which stored field holds no number, and how it is cleared.
    ExplainDamagedField(ctx);
  }
}

// The time periods and product-mix periods of one posting.
struct post_time {
  uint8_t periods[kMaxTimePeriods];
  uint8_t pmix[kMaxTimePeriods];
};

constexpr uint16_t kWasteKey = 242;
constexpr uint8_t kStRecipeNegated = 0x02;          // status group byte 15

int Bcd4(const uint8_t* b) { return BcdByte(b[0]) * 100 + BcdByte(b[1]); }

// A line the sale's totals take: not voided, and not paid by seat in an
// earlier session. A seat paid in this one is posted with the sale even
// when the rest is paid outside the seat screen.
int Postable(const itemz_rec* rec) {
  if (rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) return kErrBadValue;
  if ((rec->ubFlag7 & kItm7PaidMask) == 0x02) return kErrBadValue;
  return 0;
}

// A mix-and-match line (type 10): its promotion totals. The triggering PLU
// (bytes 34-35) gives the status group and the promotion table.
void PostMnmLine(remote_global* ctx, int i, bool old, bool training, post_errors* errors) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const itemz_rec* rec = ItemRec(t, i);
  const itemz_aux* aux = ItemAux(t, i);
  if (rec->uwPluRec > kPluNone || rec->uwStatus == 0 || Postable(rec) != 0) return;
  // A line stored with a check had its totals when the check was stored.
  if (training || old) return;
  price_plu_main plu{};
  if (int rc = GetFileRec(F_PLU, rec->uwPluRec, 1, &plu); rc < 0) return Failed(ctx, "UPERR004", rc, errors);
  const int status = Bcd4(plu.aubStatus), table = Bcd4(plu.aubMnmTable);
  if (status == 0) return;
  const alloc_para* a = MemAllocRec();
  if (table < 1 || a == nullptr || table > a->uwMnmTables) return Failed(ctx, "UPERR002", kErrRangeOver, errors);
  std::vector<uint8_t> mnm(paxFileTab[F_MNM_TBL].size);
  if (mnm.size() < 27) return Failed(ctx, "UPERR002", kErrRangeOver, errors);
  if (int rc = GetFileRec(F_MNM_TBL, uint16_t(table - 1), 1, mnm.data()); rc < 0)
    return Failed(ctx, "UPERR002", rc, errors);
  int32_t amount = 0;
  if (int rc = BcdChg(UL, &mnm[22], 4, &amount, 4); rc < 0) return Failed(ctx, "UPERR002", rc, errors);
  int32_t n, w;
  if (mnm[26] == 2) {
    int32_t discount;
    std::memcpy(&discount, reinterpret_cast<const uint8_t*>(rec) + 40, 4);
    n = 1;
    w = -discount;
  } else {
    n = aux->slQty;  // the sets of the line
    const int64_t total = int64_t(amount) * n;
    if (total < INT32_MIN || total > INT32_MAX) return Failed(ctx, "UPERR002", kErrRangeOver, errors);
    w = int32_t(total);
  }
  if (int rc = UpMNM(ctx, rec, n, w, 0); rc < 0) Failed(ctx, "UPERR017", rc, errors);
}

// PLU totals of one PLU line (type 0). *count gets the line's count for a
// percent line that follows.
void PostPluLine(remote_global* ctx, int i, bool old, uint8_t negate, bool training, const post_time& tm,
                 int32_t* count, post_errors* errors) {
  itemz_tbl* t = ctx->pxItemzTbl;
  auto* rec = reinterpret_cast<itemz_rec*>(t->items + size_t(i) * kItemzRecSize);
  const auto* aux = reinterpret_cast<const itemz_aux*>(t->aux + size_t(i) * kItemzAuxSize);
  if (rec->ubType != ITM_PLU || rec->uwStatus == 0) return;
  int32_t m = 1;
  if (Postable(rec) != 0) {
    // Only a stored line voided since is reversed, and only once.
    if (!old || !(rec->ubFlag2 & kItm2PvVoid) || Reversed(rec)) return;
    m = -1;
    negate = 1;
    rec->ubFlag6 |= kItm6Reversed;
  } else if (old) {
    return;
  }
  uint8_t st[stgrp::kSize] = {};
  if (!LineStatusGroup(rec, st)) return;
  const bool coupon = rec->ubTax & kItm28Coupon;
  const bool waste = rec->ubFlag30 & kItm30Waste, promo = rec->ubFlag30 & kItm30Promo;
  int32_t c = aux->slQty * m, a = aux->slAmount * m, k = 1, pc = 0, wc = 0;
  if (promo) {
    pc = c * m;
    c = -c;
  }
  if (waste) {
    wc = c * m;
    k = 0;
    a = 0;
  }
  if (coupon) k = 0;
  if ((rec->ubFlag29 & kItm29Netted) && !coupon) a = aux->slNetAmt;
  // The PLU totals are kept without VAT; a corrected or voided line stored
  // with a check keeps its amount.
  if (Opt(tax::kVatSubtractedFromPluTotals) &&
      !((rec->ubFlag3 & kItm3InCheck) && (rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)))) {
    int32_t values[kTaxCount + 1];
    a = TtlWithoutVAT(ctx, rec, 2, a, values);
  }
  *count = c;
  const bool hash = st[13] & stgrp::kHash;
  if ((rec->ubFlag30 & kItm30Press) && !coupon) {
    if (!training && (!hash || Opt(gen::hash::kUpdatesGroupReport))) {
      const int group = (rec->aubCode[3] & 0x0F) == 4 ? 98 : 99;
      AdCntl1(ctx, c, a, uint16_t(group - 1), kCntlGrp, negate);
    }
    return;
  }
  if (st[14] & stgrp::kMemo) return;
  if (training) {
    // Stock may be deducted in training; nothing else of the line is posted.
    if (Opt(train::kStockIsDeducted) && !promo && !coupon) {
      const char* name = nullptr;
      if (int rc = PostLineStock(ctx, rec, c, &name); rc < 0) Failed(ctx, name, rc, errors);
    }
    return;
  }
  const bool plu_kept = !hash || Opt(gen::hash::kUpdatesIndivPluTotals) || Opt(gen::hash::kAddsToOverallPluTotals);
  const bool return_skipped = (rec->ubFlag2 & kItm2Return) && ReturnSkipsPluTotal();
  if (rec->uwPluRec <= kPluNone && plu_kept && !(coupon && (rec->ubFlag29 & kItm29Netted) == 0) &&
      !return_skipped) {
    const int rc = UpPLU(ctx, c * k, a, pc, wc, rec->ubFlag29 & kItm29EntryMask, rec->uwPluRec, promo);
    if (rc < 0) return Failed(ctx, "UPERR005", rc, errors);
  }
  if (!promo && !coupon) {
    const char* name = nullptr;
    if (int rc = PostLineStock(ctx, rec, c, &name); rc < 0) return Failed(ctx, name, rc, errors);
  }
  price_plu_main plu{};
  const bool have = rec->uwPluRec <= kPluNone;
  if (have)
    if (int rc = GetFileRec(F_PLU, rec->uwPluRec, 1, &plu); rc < 0) return Failed(ctx, "UPERR004", rc, errors);
  // Recipe.
  const int recipe = have ? Bcd4(plu.aubRecipe) : 0;
  if (recipe != 0 && (!hash || Opt(gen::hash::kAdjustsInventory)) && !promo && !coupon) {
    const bool negated = st[15] & kStRecipeNegated;
    if (int rc = UpRecipe(ctx, negated ? -c : c, recipe); rc < 0)
      return Failed(ctx, negated ? "UPERR014" : "UPERR015", rc, errors);
  }
  // Product mix and group by time period.
  const int pmix = have && !coupon ? Bcd4(plu.aubPmix) : 0;
  const int64_t pmix_count = have && !coupon ? int64_t(c) * Bcd4(plu.aubPieces) : 0;
  if (pmix_count < INT32_MIN || pmix_count > INT32_MAX) return Failed(ctx, "UPERR018", kErrRangeOver, errors);
  func_key waste_key{};
  const bool projections = !waste || (GetFileRec(F_FUNCKEY, kWasteKey - 1, 1, &waste_key) >= 0 &&
                                      FkOn(waste_key, fk::waste::kAffectsProjections));
  if (projections)
    if (int rc = UpProdMix(ctx, pmix, 0, int32_t(pmix_count), a, tm.pmix); rc < 0)
      return Failed(ctx, "UPERR019", rc, errors);
  if (have && (!hash || Opt(gen::hash::kUpdatesTimePeriodReport)))
    if (int rc = AdGrpTimely(ctx, c, a, BcdByte(plu.ubGroup), st, tm.periods); rc < 0)
      Failed(ctx, "UPERR003", rc, errors);
  if (int rc = Up2Report(ctx, i, TransTaxBlk(ctx), negate); rc < 0) Failed(ctx, "UPERR017", rc, errors);
}

// A percent line: its select discount, counted by the line before it.
void PostPcntLine(remote_global* ctx, int i, int32_t count, post_errors* errors) {
  const itemz_rec* rec = ItemRec(ctx->pxItemzTbl, i);
  int32_t discount;
  std::memcpy(&discount, reinterpret_cast<const uint8_t*>(rec) + 40, 4);
  if (int rc = UpSelectDcnt(ctx, rec, count / 100, -discount, 0); rc < 0) Failed(ctx, "UPERR017", rc, errors);
}

// A line of a recalled check's earlier part (the previous mix-and-match
// buffers) that was stored with the check and is voided now: its PLU totals
// are taken back once, at the net value it was posted with, its share of the
// mix-and-match net discount included.
void ReverseEarlierLine(remote_global* ctx, int i, post_errors* errors) {
  auto* rec = reinterpret_cast<itemz_rec*>(ctx->pubVxSaveOld + size_t(i) * kItemzRecSize);
  const auto* aux = reinterpret_cast<const itemz_aux*>(ctx->pubVxAuxOld + size_t(i) * kItemzAuxSize);
  if (rec->ubType != ITM_PLU && rec->ubType != ITM_PLU2 && rec->ubType != ITM_MNM) return;
  if (!(rec->ubFlag3 & kItm3InCheck) || !(rec->ubFlag2 & kItm2PvVoid) || Reversed(rec)) return;
  if (rec->uwStatus == 0) return;
  rec->ubFlag6 |= kItm6Reversed;
  if (rec->ubType == ITM_MNM) return;
  uint8_t st[stgrp::kSize] = {};
  if (!LineStatusGroup(rec, st)) return Failed(ctx, "UPERR001", kErrRangeOver, errors);
  const bool coupon = rec->ubTax & kItm28Coupon;
  const bool waste = rec->ubFlag30 & kItm30Waste, promo = rec->ubFlag30 & kItm30Promo;
  int32_t q = -aux->slQty, a = -aux->slAmount, k = 1, pc = 0, wc = 0, d = 0;
  if (promo) {
    pc = -q;
    q = -q;
  }
  if (waste) {
    wc = -q;
    a = 0;
  }
  if (coupon) k = 0;
  // The discount netted into the line, with the net discount its
  // mix-and-match share carried.
  if (rec->ubFlag29 & kItm29Netted) d = aux->slBackupAmt - aux->slAmount + aux->slMnmNet;
  if (Opt(tax::kVatSubtractedFromPluTotals)) {
    int32_t values[kTaxCount + 1];
    a = TtlWithoutVAT(ctx, rec, 2, a, values);
  }
  const bool training = ctx->ubTrainMode;
  const bool hash = st[13] & stgrp::kHash;
  if ((rec->ubFlag30 & kItm30Press) && !coupon) {
    if (!training && (!hash || Opt(gen::hash::kUpdatesGroupReport))) {
      const int group = (rec->aubCode[3] & 0x0F) == 4 ? 98 : 99;
      AdCntl1(ctx, q, a - d, uint16_t(group - 1), kCntlGrp, 1);
    }
    return;
  }
  if ((st[14] & stgrp::kMemo) || training || rec->ubType != ITM_PLU) return;
  const bool plu_kept = !hash || Opt(gen::hash::kUpdatesIndivPluTotals) || Opt(gen::hash::kAddsToOverallPluTotals);
  const bool return_skipped = (rec->ubFlag2 & kItm2Return) && ReturnSkipsPluTotal();
  if (rec->uwPluRec <= kPluNone && plu_kept && !(coupon && (rec->ubFlag29 & kItm29Netted) == 0) && !return_skipped)
    if (int rc = UpPLU(ctx, k * q, a - d, pc, wc, rec->ubFlag29 & kItm29EntryMask, rec->uwPluRec, promo); rc < 0)
      Failed(ctx, "UPERR005", rc, errors);
}

// The mix-and-match part of a posting: the promotion lines' "M&M TTL", and
// the reversal of a recalled check's earlier lines voided since.
void PostMnmReport(remote_global* ctx, post_errors* errors) {
  const itemz_tbl* t = ctx->pxVxItemz;
  for (int i = 0; t != nullptr && i < t->count; ++i) {
    const uint8_t* rec = t->items + size_t(i) * kItemzRecSize;
    int32_t qty, amount;
    std::memcpy(&qty, rec + 12, 4);
    std::memcpy(&amount, rec + 40, 4);
    AdCntl2(ctx, qty, amount, kFinMnm, kCntlFin, kEmpMnm, kCntlEmp, 0);
  }
  if (ctx->pubVxSaveOld != nullptr && ctx->pubVxAuxOld != nullptr)
    for (int i = 0; i < ctx->uwVxOldCnt; ++i) ReverseEarlierLine(ctx, i, errors);
}

}  // namespace

int UpGrpByEmp(remote_global* ctx) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || RamFileTab(ctx) == nullptr) return kErrWrongFile;
  const int emp = ctx->swEmpNo;
  if (emp < 1) return 0;
  uint8_t slots[kGrpByEmpSlots];
  if (int rc = GetFileRec(F_GRP_BY_E, uint16_t(emp - 1), 1, slots); rc < 0) return rc;
  const int n = CountSize(*a), c = CounterSize(*a);
  for (int level = 0; level < 5; ++level) {
    if (!(a->ubEmpLvl & kLevelBit[level])) continue;
    const ram_file_entry& r = RamFileTab(ctx)[RepFileNum(RK_GRPEMP, level)];
    if (r.addr == nullptr || emp > r.max || r.size < kGrpByEmpSlots * c) continue;
    uint8_t* rec = r.addr + size_t(emp - 1) * r.size;
    for (int j = 0; j < kGrpByEmpSlots; ++j) {
      const int g = (slots[j] >> 4) * 10 + (slots[j] & 0x0F);
      if (g < 1 || g > kGrpCntls) continue;
      if (int rc = AddCounter(ctx->axGrpCntl[g - 1], rec + j * c, n, c); rc < 0) return rc;
    }
  }
  return 0;
}

int UpGenRpt(remote_global* ctx, int kind, uint16_t employee) {
  const cntl_row* row = nullptr;
  for (const cntl_row& r : kRows)
    if (r.kind == kind) row = &r;
  if (row == nullptr) return kErrWrongFile;
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || RamFileTab(ctx) == nullptr) return kErrWrongFile;
  if (kind == kCntlGrp && (a->ubFlags1 & kAllocGrpByEmp))
    if (int rc = UpGrpByEmp(ctx); rc < 0) return rc;
  const int n = CountSize(*a), c = CounterSize(*a);
  const bool training = ctx->ubTrainMode;
  int emp = 0;
  if (kind == kCntlEmp) {
    if (training) {
      emp = int(OptEmployeeNo(train::kEmployeeFile));
      if (emp < 1) return kErrTrainingFileRequired;
    } else {
      emp = employee != 0 ? employee : ctx->swEmpNo;
    }
  }
  const cntl_pair* arr = CntlArray(ctx, kind);
  for (int level = 0; level < 5; ++level) {
    const int file = row->files[level];
    if (file == 0) continue;
    if (row->levels != nullptr && !(a->*(row->levels) & kLevelBit[level])) continue;
    const ram_file_entry& r = RamFileTab(ctx)[file];
    if (r.addr == nullptr) continue;
    uint8_t* base = r.addr;
    uint32_t room = uint32_t(r.max) * r.size;
    if (kind == kCntlEmp) {
      // The employee number is checked against the file, so a bad number
      // posts nothing instead of writing beyond it.
      if (emp < 1 || emp > r.max) continue;
      base += size_t(emp - 1) * r.size;
      room = r.size;
    }
    for (int i = 0; i < row->count; ++i) {
      if (training && kind == kCntlFin && i != kFinTraining) continue;
      const uint32_t at = kind == kCntlEmp ? uint32_t(i) * c : uint32_t(i) * r.size;
      if (at + c > room) break;
      if (int rc = AddCounter(arr[i], base + at, n, c); rc < 0) return rc;
    }
  }
  return 1;
}

int UpStationRpt(remote_global* ctx) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || RamFileTab(ctx) == nullptr) return 0;
  const ram_file_entry& r = RamFileTab(ctx)[RepFileNum(RK_STATION, 0)];
  const int n = CountSize(*a), c = CounterSize(*a);
  if (r.addr == nullptr || r.size < c) return 0;
  // Slot 2 takes coupon transactions from the tender.
  constexpr int kSlots[][2] = {{0, 73}, {1, 86}, {3, 136}, {4, 137}, {5, 138}};
  for (const auto& [slot, fin] : kSlots) {
    if (slot >= r.max) break;
    if (int rc = AddCounter(ctx->axFinCntl[fin], r.addr + size_t(slot) * r.size, n, c); rc < 0) return rc;
  }
  // The coupon transaction the tender found in the sale.
  if (ctx->ubCouponTrans && r.max > 2)
    if (int rc = AddCounter({1, ctx->slCouponTotal}, r.addr + 2 * size_t(r.size), n, c); rc < 0) return rc;
  return 1;
}

int UpCustomFinRpt(remote_global* ctx, uint8_t negate, int trainingOnly) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || RamFileTab(ctx) == nullptr) return 0;
  const ram_file_entry& r = RamFileTab(ctx)[RepFileNum(RK_CUSTOM, 0)];
  const int n = CountSize(*a), c = CounterSize(*a);
  if (r.addr == nullptr || r.size < c) return 0;
  for (int i = 0; i < kCustomLines && i < r.max; ++i) {
    uint8_t line[kCustomLineSize];
    if (GetFileRec(F_CUSTOM_RPT, uint16_t(i), 1, line) < 0) break;
    if (line[17] != kCustomFinancial) continue;
    const int number = ((line[18] >> 4) * 10 + (line[18] & 0x0F)) * 100 + (line[19] >> 4) * 10 + (line[19] & 0x0F);
    if (number < 1 || number > kFinCntls || (trainingOnly && number != kFinTraining + 1)) continue;
    cntl_pair v = ctx->axFinCntl[number - 1];
    if (negate) v = {-v.count, -v.amount};
    if (int rc = AddCounter(v, r.addr + size_t(i) * r.size, n, c); rc < 0) return rc;
  }
  return 0;
}

int LockReportUpdate(remote_global* ctx, ULONG ticks) {
  const ULONG id = EngineSemId(SEM_RPUP);
  if (ticks == 0) ticks = IsOrdContext(ctx) ? kLockWaitOrd : kLockWaitOwn;
  if (sm_p(id, SM_WAIT, ticks) != ERR_OK) return kErrBusy;
  Mysm_p(id);
  return 0;
}

int ReportUpdate(remote_global* ctx, uint16_t first, uint16_t end, uint8_t negate, uint8_t takeLock,
                 uint16_t employee) {
  PutLinesInOrder(ctx);
  const ULONG id = EngineSemId(SEM_RPUP);
  if (takeLock) {
    sm_p(id, SM_WAIT, 0);
    Mysm_p(id);
  }
  post_errors errors;
  BcdForgetBadField();
  // Stale timely copies written back would wipe the other context's
  // postings, so they are kept only when loaded for this posting.
  RestoreRptBlks(ctx, ctx->ubTimelyLoaded ? 1 : 0);
  PostMnmReport(ctx, &errors);
  post_time tm{};
  int day = 0, hour = 0;
  MakeTimelyIndex(ctx, tm.periods, &day, &hour);
  CheckPmixTime(ctx->uwSaleTime, tm.pmix);
  if (int rc = PostTimelyPend(ctx, tm.periods); rc < 0) Failed(ctx, "UPERR003", rc, &errors);
  const bool training = ctx->ubTrainMode;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t != nullptr && end > t->count) end = t->count;
  // A line was posted before when it came with a stored check (the store
  // marks every line it writes) or is such a line voided since. Its place
  // tells nothing: lines rung after a recall go in among the stored ones (a
  // condiment after its main item, a correction line), and voids and splits
  // move the stored ones.
  int32_t count = 0;
  for (uint16_t i = first; t != nullptr && i < end; ++i) {
    const auto* rec = reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize);
    const auto* aux = reinterpret_cast<const itemz_aux*>(t->aux + size_t(i) * kItemzAuxSize);
    const bool old = (rec->ubFlag3 & kItm3InCheck) || (aux->ubMarks & kAux80StoredVoid);
    switch (rec->ubType) {
      case ITM_PLU: PostPluLine(ctx, i, old, negate, training, tm, &count, &errors); break;
      case ITM_MNM: PostMnmLine(ctx, i, old, training, &errors); break;
      case ITM_PCNT: PostPcntLine(ctx, i, count, &errors); break;
      default: break;
    }
  }
  if (!training)
    if (int rc = UpGenRpt(ctx, kCntlGrp, employee); rc < 0) Failed(ctx, "UPERR020", rc, &errors);
  if (int rc = UpGenRpt(ctx, kCntlEmp, employee); rc < 0 && rc != kErrTrainingFileRequired) Failed(ctx, "UPERR021", rc, &errors);
  if (training) {
    if (int rc = UpGenRpt(ctx, kCntlFin, employee); rc < 0) Failed(ctx, "UPERR022", rc, &errors);
    // The counters carry the sign of the posting already; negating them
    // again would turn the custom totals against the financial ones.
    if (int rc = UpCustomFinRpt(ctx, 0, 1); rc < 0) Failed(ctx, "UPERR023", rc, &errors);
  } else {
    uint8_t shifts[4] = {};
    MkDayShiftInx(ctx->uwSaleTime, shifts);
    if (int rc = UpShiftRpt(ctx, shifts); rc < 0) Failed(ctx, "UPERR024", rc, &errors);
    if (int rc = UpGenRpt(ctx, kCntlFin, employee); rc < 0) Failed(ctx, "UPERR025", rc, &errors);
    if (int rc = UpStationRpt(ctx); rc < 0) Failed(ctx, "UPERR026", rc, &errors);
    if (int rc = UpCustomFinRpt(ctx, 0, 0); rc < 0) Failed(ctx, "UPERR027", rc, &errors);
    if (int rc = UpGenRpt(ctx, kCntlDaily, employee); rc < 0) Failed(ctx, "UPERR028", rc, &errors);
  }
  if (errors.damaged) {
    // A total it had to add into holds no number: the transaction goes into
    // none of the totals rather than into some of them. The copies are taken
    // back from the SRAM, which was not written.
    RestoreRptBlks(ctx, 0);
  } else {
    if (!training)
      if (int rc = UpDeliverySale(ctx); rc < 0) Failed(ctx, "UPERR029", rc, &errors);
    SaveRptBlks(ctx);
  }
  ctx->ubTimelyLoaded = 0;
  ctx->ubCouponTrans = 0;
  Mysm_v(id);
  return errors.first;
}
