#include "devices/liquor.h"
#include "engine/checks/check_lines.h"
#include "engine/core/handheld_marks.h"
#include "engine/sale/discount.h"
#include "engine/sale/itemizer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/reg_checks.h"
#include "engine/sale/item_names.h"
#include "engine/sale/line_order.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/core/report_counters.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kFuncErrCorr = 52;
constexpr int kFuncReturn = 118;
constexpr int kFuncPaidRecall = 156;
constexpr int kFuncBogo = 193;
constexpr int kFuncSubtotal = 218;
constexpr int kFuncVoidItem = 241;
constexpr int kValKindPlu = 0, kValKindErrCorr = 2, kValKindVoid = 3, kValKindReturn = 4;
constexpr int kFin = 4, kEmp = 3;
constexpr uint16_t kFinReturn = 81, kEmpReturn = 40;
constexpr uint16_t kFinErrCorr = 82, kEmpErrCorr = 41;
constexpr uint16_t kFinPrevVoid = 83, kEmpPrevVoid = 42;
constexpr uint16_t kFinPrevVoid2 = 185, kEmpPrevVoid2 = 112;
constexpr uint32_t kKindReturn = 0x20, kKindCorrected = 0x40;  // transaction kind bits

reg_pend axLineRegECR[kMaxTransLines];
reg_pend axLineRegORD[kMaxTransLines];

reg_pend* LineRegs(remote_global* ctx) { return IsOrdContext(ctx) ? axLineRegORD : axLineRegECR; }

// Lines waiting at the end of each context's main table.
uint16_t uwWaitingECR, uwWaitingORD;
uint16_t& Waiting(const remote_global* ctx) { return IsOrdContext(ctx) ? uwWaitingORD : uwWaitingECR; }

// Where the waiting lines are printed, kept beside the table so that a line
// appended after the others finds its place without a walk: for each slot
// the earliest line appended after it (the last of what is printed under
// it), and per line in place the number of waiting lines printed under it,
// as a Fenwick tree (the waiting lines printed before a line in place are a
// prefix sum). `built` is the table's count it describes; -1 when any other
// change to the table makes it stale.
struct WaitIndex {
  int built = -1;
  int first = 0;  // the lines in place
  std::vector<int> earliest, root, under;
  void Add(int slot) {
    for (int k = slot + 1; k <= first; k += k & -k) ++under[size_t(k)];
  }
  int Before(int slot) const {  // waiting lines under lines in place before `slot`
    int n = 0;
    for (int k = slot; k > 0; k -= k & -k) n += under[size_t(k)];
    return n;
  }
};
WaitIndex xWaitECR, xWaitORD;
// Lines an insertion in place may move before a like item waits instead.
constexpr int kShortMove = 32;
WaitIndex& Index(const remote_global* ctx) { return IsOrdContext(ctx) ? xWaitORD : xWaitECR; }

bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
bool InPromotionPass(const remote_global* ctx) { return ctx->ubPromoPass || ctx->ubBogoPass; }
tax_blk* Blk(uint8_t* bytes) { return reinterpret_cast<tax_blk*>(bytes); }
itm_pcnt* Pcnt(itemz_rec* r) { return reinterpret_cast<itm_pcnt*>(r); }
const itm_pcnt* Pcnt(const itemz_rec* r) { return reinterpret_cast<const itm_pcnt*>(r); }

bool IsCondimentLine(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return IsPlu(r) && LineStatusGroup(r, group) && (group[13] & stgrp::kCondiment);
}

// Lines that are equal for consolidation: bytes 0-11 and 28-55, without the
// bits that only mark display, merging or the percent key before the PLU.
bool SameLine(const itemz_rec* a, const itemz_rec* b, bool serve) {
  uint8_t x[kItemzRecSize], y[kItemzRecSize];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  for (uint8_t* p : {x, y}) {
    p[2] &= 0x0F;
    p[4] &= uint8_t(kItm4NegPlu | kItm4Free);
    p[5] &= 0xF0;
    p[6] &= 0xF0;
    if (p[0] == ITM_PLU || p[0] == ITM_PLU2) {
      p[49 + kItmRegByte52] &= uint8_t(~kItm52SelDisc);
      if (serve) p[30] &= uint8_t(~kItm30SubCon);
    }
  }
  return std::memcmp(x, y, 12) == 0 && std::memcmp(x + 28, y + 28, kItemzRecSize - 28) == 0;
}

void ClearPendReg(remote_global* ctx) {
  const uint8_t clear_key = ctx->xPendReg.ubClearKey;
  const uint8_t subtotal = ctx->xPendReg.ubSubtotal;
  ctx->xPendReg = reg_pend{};
  ctx->xPendReg.ubClearKey = clear_key;
  ctx->xPendReg.ubSubtotal = subtotal;
}

// Removes lines [from, to) of the main table.
void RemoveLines(remote_global* ctx, itemz_tbl* t, int from, int to) {
  from = std::max(from, 0);
  to = std::min<int>(to, t->count);
  const int n = to - from;
  if (n <= 0) return;
  const int tail = t->count - to;
  std::memmove(ItemRec(t, from), ItemRec(t, to), size_t(tail) * kItemzRecSize);
  std::memmove(ItemAux(t, from), ItemAux(t, to), size_t(tail) * kItemzAuxSize);
  if (t == ctx->pxItemzTbl) {
    reg_pend* regs = LineRegs(ctx);
    std::memmove(regs + from, regs + to, size_t(tail) * sizeof(reg_pend));
  }
  t->count = uint16_t(t->count - n);
  if (t == ctx->pxItemzTbl) Index(ctx).built = -1;
  AdjustPercent(ctx, from, t->count, -n, 0, 0);
}

void PrepValidation(int kind) {
  xValBuf.ubKind = uint8_t(kind);
  xValBuf.ulConsNo = pxData ? GetPgmU32(sysvar::kConsNo) : 0;
}

// The voided line as a validation text: its descriptor and amount.
void VoidValidText(const itemz_aux* aux, int32_t amount) {
  char desc[sizeof aux->acDesc + 1] = {};
  std::memcpy(desc, aux->acDesc, sizeof aux->acDesc);
  char amt[24];
  MakeAmtSym(amount, amt, sizeof amt, 0, 99);
  MkRLMsg(desc, amt, xValBuf.acText, 34);
  xValBuf.acText[34] = '\0';
  xValBuf.slAmount = amount;
  xValBuf.ubFlags |= kValTextReady;
}

// An amount recomputed from the quantity carries the line's sign: a
// negative PLU stays negative, a positive price outside VOID mode positive.
int32_t SignedLineAmount(const itemz_rec* r, int32_t amount) {
  if (r->ubFlag4 & kItm4NegPlu) return -amount;
  if (r->slPrice > 0 && amount < 0 && !(r->ubFlag3 & kItm3VoidMode)) return -amount;
  return amount;
}

// The last line that can belong to main item `index`: the line that ends
// the search for the next main item (a percent line ends it too), or the
// table's last line.
int SubLinesEnd(remote_global* ctx, int index, int kind) {
  const int last = ctx->pxItemzTbl->count - 1;
  const int end = GetNextMainItem(ctx, index + 1, last, 0, 0, 0, kind);
  return end < 0 ? last : std::min(end, last);
}

// No line more fits the sale: both tables together hold the lines of a
// transaction, and a sale that may be stored as a guest check no more than
// one.
bool TableFull(remote_global* ctx) {
  const itemz_tbl* main = ctx->pxItemzTbl;
  const int used = main->count + ctx->pxVxItemz->count;
  if (const alloc_para* a = MemAllocRec(); a != nullptr && a->uwTrackFiles > 0) {
    const bool recalled = ctx->ubChkOpen1 && ctx->ubChkOpen2;
    if ((ctx->swEmpNo != 0 || recalled) && used >= a->uwCheckLines) return true;
  }
  return used >= std::min<int>(main->capacity, kMaxTransLines);
}

}  // namespace

itemz_tbl* ActiveItemzTbl(remote_global* ctx) { return InPromotionPass(ctx) ? ctx->pxVxItemz : ctx->pxItemzTbl; }

tax_blk* ActiveTaxBlk(remote_global* ctx) {
  return InPromotionPass(ctx) ? PromoTaxBlk(ctx) : TransTaxBlk(ctx);
}

reg_pend* LineRegCopy(remote_global* ctx, int index) {
  if (index < 0 || index >= kMaxTransLines) return nullptr;
  return LineRegs(ctx) + index;
}

int LineStatusGroup(const itemz_rec* rec, uint8_t group[36]) {
  if (rec->uwStatus == 0) return 0;
  return GetFileRec(F_PLU_ST, uint16_t(rec->uwStatus - 1), 1, group) == 1 ? 1 : 0;
}

int IsUpable(const itemz_rec* record) {
  if (record->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) return kErrBadValue;
  if ((record->ubFlag7 & kItm7PaidMask) && !GetECRpxgp()->ubSeatPayView) return kErrBadValue;
  return 0;
}

int IsConsAble(const itemz_rec* record, int pass) {
  if (record->ubType > ITM_TAXBYTE) return kErrWrongSequence;
  if (record->ubFlag2 & uint8_t(~kItm2NoDisp)) return kErrWrongSequence;
  if (record->ubTax & kItm28Netted) return kErrWrongSequence;
  if (record->ubType == ITM_TAXBYTE) return 0;
  if (record->aubReg[kItmRegByte52] & kItm52Memo) return kErrWrongSequence;
  if (record->ubFlag30 & (kItm30Promo | kItm30InStore)) return kErrWrongSequence;
  uint8_t group[stgrp::kSize] = {};
  const bool have = LineStatusGroup(record, group);
  if (have && !(pass & 1) && (group[13] & stgrp::kCondiment)) return kErrWrongSequence;
  if (have && (group[14] & stgrp::kScaleable)) return kErrScaleFail;
  if (have && (group[14] & stgrp::kGallonage)) return kErrWrongSequence;
  if (!HasWholeUnits(record)) return kErrWrongSequence;
  return 0;
}

int HasWholeUnits(const itemz_rec* record) {
  if (record->ubType != ITM_PLU && record->ubType != ITM_PLU2) return 1;
  if (record->slMult == 0 && record->slDiv == 0) return 1;
  // (M / 10^dm) / (D / 10^dd) is whole when M x 10^dd is a multiple of D x 10^dm.
  const int64_t mult = record->slMult != 0 ? record->slMult : 1;
  const int mult_dec = record->slMult != 0 ? record->ubDecimals & 0x0F : 0;
  const int64_t div = record->slDiv != 0 ? record->slDiv : 1;
  const int div_dec = record->slDiv != 0 ? record->ubDecimals >> 4 : 0;
  const __int128 num = __int128(mult) * Pow10(div_dec), den = __int128(div) * Pow10(mult_dec);
  return den != 0 && num % den == 0 ? 1 : 0;
}

int FindSameItemz(remote_global* ctx, const itemz_rec* record, uint16_t* found, const same_search* search) {
  itemz_tbl* t = ActiveItemzTbl(ctx);
  const bool ord = IsOrdContext(ctx);
  if (ord && IsPlu(record) && (record->ubFlag30 & kItm30SubCon)) return kErrNoData;
  const int step = search->ubBackward ? -1 : 1;
  // The lines examined: from the start towards the stop (not examined),
  // inside the table.
  const int start = search->uwStart, count = t->count;
  const int stop = search->ubBackward ? std::max(int(search->uwStop), -1) : std::min(int(search->uwStop), count);
  if (start < 0 || start >= count) return kErrNoData;
  const uint16_t plu_rec = record->uwPluRec;
  for (int i = start; search->ubBackward ? i > stop : i < stop; i += step) {
    // The cheap tests first: a registration merged into a line above has no
    // quantity, and the PLU record and code are compared whole by SameLine.
    i = PassLines(t, i, stop, step, [plu_rec](const itemz_rec* c) { return c->slQty == 0 || c->uwPluRec != plu_rec; });
    if (i == stop) break;
    const itemz_rec* c = ItemRec(t, i);
    if (i == search->swSkip && !search->ubSkipMatches) continue;
    if (std::memcmp(c->aubCode, record->aubCode, sizeof c->aubCode) != 0) continue;
    if (!SameLine(c, record, ctx->ubServe)) continue;
    if (ord && ItemAux(t, i)->uwCatLink != uwCatLink4Prn) continue;
    if ((c->ubFlag4 & kItm4Master) && (c->ubFlag30 & kItm30SubCon)) continue;
    if (t == ctx->pxItemzTbl && CheckSubPcnt(ctx, i)) continue;
    *found = uint16_t(i);
    return 0;
  }
  return kErrNoData;
}

int FindHolderItemz(remote_global* ctx, const itemz_rec* record, int index, int first_open) {
  itemz_tbl* t = ActiveItemzTbl(ctx);
  const bool ord = IsOrdContext(ctx);
  // What later keys mark on the line that holds the quantity and not on the
  // registrations merged into it: discounts, a return against it, condiment
  // prices, its storing with a check.
  const auto unmarked = [](const itemz_rec* r) {
    itemz_rec u = *r;
    u.ubFlag3 &= uint8_t(~kItm3InCheck);
    u.ubFlag6 &= uint8_t(~(kItm6NetSale | kItm6Returned));
    u.ubFlag29 &= uint8_t(~kItm29Netted);
    u.ubFlag30 &= uint8_t(~(kItm30Discounted | kItm30SubCon));
    u.aubReg[kItmRegByte52] &= uint8_t(~kItm52SaleDisc);
    return u;
  };
  const itemz_rec reg = unmarked(record);
  for (int j = std::min(index, int(t->count)) - 1; j >= std::max(first_open, 0); --j) {
    const itemz_rec* c = ItemRec(t, j);
    if (c->slQty == 0 || c->uwPluRec != record->uwPluRec) continue;
    if (std::memcmp(c->aubCode, record->aubCode, sizeof c->aubCode) != 0) continue;
    const itemz_rec line = unmarked(c);
    if (!SameLine(&line, &reg, ctx->ubServe)) continue;
    if (ord && ItemAux(t, j)->uwCatLink != uwCatLink4Prn) continue;
    return j;
  }
  return -1;
}

int LastRegisteredLine(remote_global* ctx, int skip_from, int skip_to, bool* merged) {
  *merged = false;
  if (!Opt(gen::kConsolidateLikeItems)) return -1;
  itemz_tbl* t = ctx->pxItemzTbl;
  const int first = ctx->uwFirstOpen, count = t->count;
  int newest = -1;
  uint16_t newest_at = 0;
  for (int i = first; i < count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if ((i >= skip_from && i < skip_to) || Voided(r)) continue;
    const bool registration = IsPlu(r) && r->slQty == 0;
    const bool row = (r->ubFlag4 & kItm4Master) && !(r->ubFlag2 & kItm2NoDisp) && !(r->ubFlag7 & kItm7PaidMask);
    if (!registration && !row) continue;
    const uint16_t at = ItemAux(t, i)->uwInsCount;
    if (newest < 0 || at > newest_at) {
      newest = i;
      newest_at = at;
    }
  }
  if (newest < 0) return -1;
  const auto merged_registration = [&](int i) {
    const itemz_rec* r = ItemRec(t, i);
    return IsPlu(r) && r->slQty == 0 && !Voided(r) && FindHolderItemz(ctx, r, i, first) >= 0;
  };
  const itemz_rec* r = ItemRec(t, newest);
  if (IsPlu(r) && r->slQty == 0) {
    *merged = true;
    return FindHolderItemz(ctx, r, newest, first);
  }
  // A condiment keyed for a registration merged into a line above has its
  // row under that line, not the last row it would have had: its own row
  // stands for it.
  if (IsCondimentLine(r)) {
    int main_line = newest - 1;
    while (main_line >= first &&
           (IsCondimentLine(ItemRec(t, main_line)) || ItemRec(t, main_line)->ubType == ITM_CORR))
      --main_line;
    *merged = main_line >= first && merged_registration(main_line);
  }
  return newest;
}

int IsVoidAble(remote_global* ctx, const itemz_rec* record) {
  const reg_pend& p = ctx->xPendReg;
  const bool mult = p.ubFlags & kPendMult;
  switch (record->ubType) {
    case ITM_PCNT:
    case ITM_TIP:
      if (Voided(record) || (p.ubFlags & (kPendReturn | kPendErrCorr)) || mult) return kErrWrongSequence;
      return 0;
    case ITM_PLU:
    case ITM_PLU2:
    case ITM_TAXBYTE:
    case ITM_TEXT:
      if (Voided(record) || (record->ubFlag7 & kItm7PaidMask)) return kErrWrongSequence;
      if (IsPlu(record)) {
        if (record->ubFlag29 & kItm29Link) return kErrWrongSequence;
        if (IsCondimentLine(record) && ((p.ubFlags & kPendReturn) || mult)) return kErrWrongSequence;
      }
      return 0;
    default:
      return kErrWrongSequence;
  }
}

int CheckSubPcnt(remote_global* ctx, int index) {
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = index + 1, end = SubLinesEnd(ctx, index, 1); i <= end; ++i) {
    i = PassLines(t, i, end + 1, 1, [](const itemz_rec* r) { return r->ubType != ITM_PCNT; });
    if (i > end) break;
    const itemz_rec* r = ItemRec(t, i);
    if (Voided(r)) continue;
    const func_key opt = ReadFuncKey(Pcnt(r)->uwCode);
    const bool open_amount = FkOn(opt, fk::pcnt::kOpen) && FkOn(opt, fk::pcnt::kAmount);
    if (!open_amount) return 1;
  }
  return 0;
}

int CheckSubThings(remote_global* ctx, int index, const itemz_rec* record, int unvoided_only) {
  if (!IsPlu(record)) return 0;
  if (record->ubFlag30 & kItm30SubCon) return 1;
  uint8_t group[stgrp::kSize];
  if (!LineStatusGroup(record, group) || (group[13] & stgrp::kCondiment)) return 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = index + 1, end = SubLinesEnd(ctx, index, 3); i <= end; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType != ITM_PCNT && r->ubType != ITM_TEXT) continue;
    if (unvoided_only && Voided(r)) continue;
    return 1;
  }
  return 0;
}

int GetItmLine(remote_global*, itemz_tbl* table, int index) {
  for (int i = std::max(index + 1, 0); i < table->count; ++i)
    if (ItemRec(table, i)->ubType == ITM_LINE) return i;
  return -1;
}

void AdjSubtotal(remote_global* ctx, int from, int32_t amount, int flags) {
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = std::max(from, 0); i < t->count; ++i) {
    itm_func* f = reinterpret_cast<itm_func*>(ItemRec(t, i));
    if (f->aubHead[0] != ITM_FUNC || f->uwCode != kFuncSubtotal) continue;
    f->slAmount -= amount;
    MkSaleDispMsg(ctx, i, ItemAux(t, i)->acLine, 0, f->slAmount, 99, kSaleLineBytes, flags, 0);
  }
}

int GetEtcItem(remote_global* ctx, itemz_tbl* items, int from, int kinds) {
  if (kinds == 0 || items->count == 0) return -1;
  const int stop = items == ctx->pxItemzTbl ? ctx->uwFirstOpen : 0;
  int seen = 0;
  for (int i = std::min<int>(from, items->count - 1); i >= stop; --i) {
    const itemz_rec* r = ItemRec(items, i);
    if (r->ubType == ITM_MULT) seen |= kEtcMult;
    if (r->ubType == ITM_PROMO) seen |= kEtcPromo;
    if (r->ubType == ITM_PCNT && (Pcnt(r)->ubFlags & kPcnt44Coupon)) seen |= kEtcCoupon;
    if ((seen & kinds) == kinds) return i;
  }
  return -1;
}

int GetEtcIndex(remote_global* ctx, int* index, itemz_tbl* items) {
  if (*index < 0 || *index >= items->count) return kErrNoData;
  const itemz_rec* r = ItemRec(items, *index);
  if (!IsPlu(r)) return 0;
  int kinds = 0;
  if (r->ubFlag30 & kItm30Promo) kinds |= kEtcPromo;
  if (r->ubTax & kItm28Netted) kinds |= kEtcCoupon;
  if (kinds == 0) return 0;
  const int at = GetEtcItem(ctx, items, *index, kinds);
  if (at < 0) return kErrNoData;
  *index = at;
  return 0;
}

void RecoverItemz(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return;
  PutLinesInOrder(ctx);
  // The lines a failed pass could not compute go; those computed before
  // them stay, posted once.
  const bool failed = ctx->uwItemzFail != 0;
  if (failed) {
    RemoveLines(ctx, t, ctx->uwItemzFail - 1, ctx->uwItemzFailEnd);
    ctx->uwItemzFail = ctx->uwItemzFailEnd = 0;
    t->computed = t->count;
    t->resume = 0;
    t->insert = kInsertAppended;
  }
  if (t->count > 0) {
    const reg_pend& p = ctx->xPendReg;
    int kinds = 0;
    if (p.ubFlags & kPendMult) kinds |= kEtcMult;
    if (p.ubFlags & kPendPromo) kinds |= kEtcPromo;
    if (p.ubPcntKey != 0) kinds |= kEtcCoupon;
    const int at = GetEtcItem(ctx, t, t->count - 1, kinds);
    if (at >= 0) {
      for (int i = at; i < t->count; ++i) {
        const itemz_rec* r = ItemRec(t, i);
        if (r->ubType != ITM_PCNT || !(Pcnt(r)->ubFlags & kPcnt44Coupon)) continue;
        const int covered = Pcnt(r)->uwStart;
        if (covered < at) ItemRec(t, covered)->ubFlag2 &= uint8_t(~kItm2PcntKeyMask);
      }
      t->count = t->computed = uint16_t(at);
      if (t->resume > t->count) t->resume = 0;
      t->insert = kInsertAppended;
      // The promotion line went: the next item is no free item of it.
      if (kinds & kEtcPromo) ctx->xPendReg.ubFlags &= uint8_t(~kPendPromo);
    }
  }
  // A void by re-entry abandoned before its PLU key: its placeholder goes
  // (unless the lines dropped above took it) and nothing waits for it.
  if (reg_pend& p = ctx->xPendReg; p.ubFlags & kPendReentry) {
    const itemz_rec* r = t->count > 0 ? ItemRec(t, t->count - 1) : nullptr;
    if (r && r->ubType == ITM_CORR && Pcnt(r)->uwCode == kFuncVoidItem && Pcnt(r)->uwEnd <= Pcnt(r)->uwStart) {
      --t->count;
      t->computed = std::min(t->computed, t->count);
      if (t->resume > t->count) t->resume = 0;
      t->insert = kInsertAppended;
    }
    p.ubFlags &= uint8_t(~kPendReentry);
    p.ubDispMarks &= uint8_t(~kPendReentry);
    p.slHalo = 0;
  }
  if (failed) ClearPendReg(ctx);
}

uint16_t LineFollows(const itemz_aux* aux) {
  uint16_t follows;
  std::memcpy(&follows, aux->aubRest2, sizeof follows);
  return follows;
}

void SetLineFollows(itemz_aux* aux, uint16_t follows) { std::memcpy(aux->aubRest2, &follows, sizeof follows); }

int WaitingLines(const remote_global* ctx) { return Waiting(ctx); }
void SetWaitingLines(remote_global* ctx, int n) {
  Waiting(ctx) = uint16_t(n);
  Index(ctx).built = -1;
}

int AppendLineAfter(remote_global* ctx, const itemz_rec* record, int after) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (TableFull(ctx)) return kErrBufferFull;
  const int count = t->count;
  if (after < 0 || after >= count) return kErrNoData;
  // A count left over from a table emptied or loaded since starts anew.
  if (Waiting(ctx) != 0 && LineFollows(ItemAux(t, count - 1)) == 0) Waiting(ctx) = 0;
  std::memcpy(ItemRec(t, count), record, kItemzRecSize);
  itemz_aux* aux = ItemAux(t, count);
  std::memset(aux, 0, kItemzAuxSize);
  aux->uwInsCount = uint16_t(count);
  aux->slNetAmt = -1;
  SetLineFollows(aux, uint16_t(after + 1));
  LineRegs(ctx)[count] = reg_pend{};
  ++t->count;
  ++Waiting(ctx);
  return count;
}

void PutLinesInOrder(remote_global* ctx, int* slot) {
  itemz_tbl* t = ctx->pxItemzTbl;
  uint16_t& waiting = Waiting(ctx);
  if (t == nullptr || waiting == 0) return;
  Index(ctx).built = -1;
  const int n = t->count;
  // The waiting lines: the run at the end whose links name an earlier slot
  // (a count left over from a table emptied since finds no run).
  int first = n;
  while (first > 0 && n - first < waiting) {
    const uint16_t follows = LineFollows(ItemAux(t, first - 1));
    if (follows == 0 || follows > first - 1) break;
    --first;
  }
  waiting = 0;
  if (first == n) return;
  const int w = n - first;

  // Each waiting line is printed under a line in place (its root): right
  // after the line it follows, before the lines appended after that line
  // earlier. Children of a waiting line are kept as lists, the latest first;
  // the waiting lines under a root are found by sorting.
  std::vector<int> latest(size_t(w), -1), earlier(size_t(w), -1);
  std::vector<std::pair<int, int>> under_root;  // (root, slot), latest first
  for (int s = first; s < n; ++s) {
    const int after = LineFollows(ItemAux(t, s)) - 1;
    if (after < first) {
      under_root.emplace_back(after, -s);
    } else {
      earlier[size_t(s - first)] = latest[size_t(after - first)];
      latest[size_t(after - first)] = s;
    }
  }
  std::sort(under_root.begin(), under_root.end());

  // The waiting lines in printed order, and per root the number of them.
  std::vector<int> seq;
  seq.reserve(size_t(w));
  std::vector<std::pair<int, int>> groups;  // (root, lines under it)
  std::vector<int> stack;
  for (size_t k = 0; k < under_root.size();) {
    const int root = under_root[k].first;
    const size_t mark = seq.size();
    for (; k < under_root.size() && under_root[k].first == root; ++k) {
      stack.push_back(-under_root[k].second);
      while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        seq.push_back(s);
        const size_t top = stack.size();
        for (int c = latest[size_t(s - first)]; c >= 0; c = earlier[size_t(c - first)]) stack.push_back(c);
        std::reverse(stack.begin() + std::ptrdiff_t(top), stack.end());
      }
    }
    groups.emplace_back(root, int(seq.size() - mark));
  }

  // The waiting lines aside, then from the last root down: the lines in
  // place after it move up by the waiting lines printed before them, and
  // its waiting lines go in right under it. Lines before the first root
  // keep their slots.
  reg_pend* regs = LineRegs(ctx);
  // (Left uninitialised: every byte is copied in.)
  const std::unique_ptr<uint8_t[]> items(new uint8_t[size_t(w) * kItemzRecSize]);
  const std::unique_ptr<uint8_t[]> aux(new uint8_t[size_t(w) * kItemzAuxSize]);
  const std::unique_ptr<reg_pend[]> line_regs(new reg_pend[size_t(w)]);
  std::memcpy(items.get(), ItemRec(t, first), size_t(w) * kItemzRecSize);
  std::memcpy(aux.get(), ItemAux(t, first), size_t(w) * kItemzAuxSize);
  std::copy(regs + first, regs + n, line_regs.get());
  std::vector<int> place_of_waiting(static_cast<size_t>(w));
  int shift = w, hi = first;
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
    const int root = g->first, lines = g->second;
    const int block = hi - (root + 1);
    if (block > 0) {
      std::memmove(ItemRec(t, root + 1 + shift), ItemRec(t, root + 1), size_t(block) * kItemzRecSize);
      std::memmove(ItemAux(t, root + 1 + shift), ItemAux(t, root + 1), size_t(block) * kItemzAuxSize);
      std::memmove(regs + root + 1 + shift, regs + root + 1, size_t(block) * sizeof(reg_pend));
    }
    shift -= lines;
    for (int j = 0; j < lines; ++j) {
      const int s = seq[size_t(shift + j)] - first, to = root + 1 + shift + j;
      std::memcpy(ItemRec(t, to), &items[size_t(s) * kItemzRecSize], kItemzRecSize);
      std::memcpy(ItemAux(t, to), &aux[size_t(s) * kItemzAuxSize], kItemzAuxSize);
      SetLineFollows(ItemAux(t, to), 0);
      regs[to] = line_regs[size_t(s)];
      place_of_waiting[size_t(s)] = to;
    }
    hi = root + 1;
  }

  // The slot a like item was appended at, which the link check of the same
  // key reads, and the caller's slot, now name the line's printed place.
  const auto place = [&](int old) {
    if (old >= first) return place_of_waiting[size_t(old - first)];
    int before = 0;  // waiting lines under roots before the line
    for (const auto& [root, lines] : groups) {
      if (root >= old) break;
      before += lines;
    }
    return old + before;
  };
  if (t->insert < n) t->insert = uint16_t(place(t->insert));
  if (slot != nullptr && *slot >= 0 && *slot < n) *slot = place(*slot);
}

namespace {

// Builds the index of the waiting lines from their links; false when the
// lines at the end do not carry the waiting count (PutLinesInOrder sorts
// that out).
bool BuildIndex(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  WaitIndex& w = Index(ctx);
  const int n = t->count, first = n - Waiting(ctx);
  if (first < 0) return false;
  for (int s = first; s < n; ++s) {
    const int follows = LineFollows(ItemAux(t, s));
    if (follows == 0 || follows > s) return false;
  }
  w.first = first;
  w.earliest.assign(size_t(n), -1);
  w.root.assign(size_t(n), -1);
  w.under.assign(size_t(first) + 1, 0);
  for (int s = first; s < n; ++s) {
    const int after = LineFollows(ItemAux(t, s)) - 1;
    if (w.earliest[size_t(after)] < 0) w.earliest[size_t(after)] = s;
    w.root[size_t(s)] = after < first ? after : w.root[size_t(after)];
    w.Add(w.root[size_t(s)]);
  }
  w.built = n;
  return true;
}

}  // namespace

int LastLineSlot(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->count == 0) return -1;
  if (Waiting(ctx) == 0) return t->count - 1;
  WaitIndex& w = Index(ctx);
  if (w.built != t->count && !BuildIndex(ctx)) return t->count - 1;
  if (w.first == 0) return t->count - 1;
  int leaf = w.first - 1;
  while (w.earliest[size_t(leaf)] >= 0) leaf = w.earliest[size_t(leaf)];
  return leaf;
}

int AppendLikeItem(remote_global* ctx, const itemz_rec* record, int found, like_item_place* place) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (IsOrdContext(ctx) || InPromotionPass(ctx) || t == nullptr || found < 0) return 1;
  const int count = t->count, first = count - Waiting(ctx);
  if (found >= first || first <= 0) return 1;
  // What the insertion in place does differently for these lines.
  if (ItemAux(t, found)->ubLinkFlags & kAuxLinkMask) return 1;
  if (!IsPlu(ItemRec(t, first - 1))) return 1;
  // Where the line would go in place: before the next main line after the
  // found one (the waiting lines, merged registrations, neither qualify nor
  // end that search).
  int p = found + 1 < first ? GetNextMainItem(ctx, found + 1, first - 1, 0, 0, 0, 1) : -1;
  if (p < 0 || p > first) p = first;
  if (ItemRec(t, p - 1)->ubType == ITM_LINE) return 1;
  // A short move costs less than the lines waiting: the first line waits
  // only when it would move many.
  if (first == count && count - p <= kShortMove) return 1;
  WaitIndex& w = Index(ctx);
  if (w.built != count && !BuildIndex(ctx)) return 1;
  if (w.first != first) return 1;
  // It follows the last line printed under the line in place before it.
  int leaf = p - 1;
  while (w.earliest[size_t(leaf)] >= 0) leaf = w.earliest[size_t(leaf)];
  const int printed = p + w.Before(p);
  const int slot = AppendLineAfter(ctx, record, leaf);
  if (slot < 0) return slot;

  place->slot = slot;
  place->printed = printed;
  place->found = found + w.Before(found);
  ctx->ubTableChanged = 1;
  AdjustPercentRange(ctx, p, first, printed, 1);
  t->insert = uint16_t(slot);
  // The new line and the rows printed after it are redrawn; the waiting
  // lines have no rows.
  ItemRec(t, slot)->ubFlag4 |= kItm4Refresh;
  const auto no_row = [](const itemz_rec* r) {
    return !(r->ubFlag4 & kItm4Master) || (r->ubFlag2 & kItm2NoDisp) || r->ubType == ITM_CORR || Voided(r);
  };
  for (int i = p; i < first; ++i) {
    i = PassLines(t, i, first, 1, no_row);
    if (i >= first) break;
    ItemRec(t, i)->ubFlag4 |= kItm4Refresh;
  }
  w.earliest[size_t(leaf)] = slot;
  w.earliest.push_back(-1);
  w.root.push_back(w.root[size_t(leaf)] >= 0 && leaf >= first ? w.root[size_t(leaf)] : leaf);
  w.Add(w.root.back());
  w.built = count + 1;
  return 0;
}

int Itemz2Buffer(remote_global* ctx, const itemz_rec* record, int mode, uint16_t* index) {
  if (index) *index = 0;
  itemz_tbl* main = ctx->pxItemzTbl;
  itemz_tbl* promo = ctx->pxVxItemz;
  if (TableFull(ctx)) return kErrBufferFull;
  if (record->ubType > ITM_LAST) return 0;

  if (InPromotionPass(ctx)) {
    std::memcpy(ItemRec(promo, promo->count), record, kItemzRecSize);
    std::memset(ItemAux(promo, promo->count), 0, kItemzAuxSize);
    ++promo->count;
    return 0;
  }

  // A line goes in at its printed place, among lines in printed order.
  PutLinesInOrder(ctx);
  itemz_tbl* t = main;
  const int count = t->count;
  const int focus = (ctx->swFocusItem >= 0 && ctx->swFocusItem < count) ? ctx->swFocusItem : count - 1;
  itemz_rec copy = *record;
  // A text line carries the status group of the line before it.
  auto group_before = [&](int p) -> int32_t { return p > 0 ? ItemRec(t, p - 1)->uwStatus : 0; };

  if (mode == kInsAppend) {
    if (focus >= 0) ItemAux(t, focus)->ubLinkFlags &= uint8_t(~kAuxLinkMask);
    t->insert = kInsertAppended;
    if (copy.ubType == ITM_TEXT) {
      if (IsOrdContext(ctx) && index) *index = uint16_t(count);
      copy.slDiv = group_before(count);
    }
    std::memcpy(ItemRec(t, count), &copy, kItemzRecSize);
    itemz_aux* aux = ItemAux(t, count);
    std::memset(aux, 0, kItemzAuxSize);
    aux->uwInsCount = uint16_t(count);
    aux->slNetAmt = -1;
    LineRegs(ctx)[count] = reg_pend{};
    ++t->count;
    return 0;
  }

  // Where the line goes: after the focused line and what belongs to it.
  int p = count;
  const bool correction = copy.ubType == ITM_CORR;
  const uint8_t links = focus >= 0 ? uint8_t(ItemAux(t, focus)->ubLinkFlags & kAuxLinkMask) : 0;
  if (correction) {
    p = GetNextMainItem(ctx, Pcnt(&copy)->uwEnd, count - 1, 0, 0, 0, 1);
  } else if (links != 0) {
    ItemAux(t, focus)->ubLinkFlags &= uint8_t(~kAuxLinkMask);
    p = GetNextMainItem(ctx, focus + 1, count - 1, 0, 0, 0, links == kAuxLinkAfterCond ? 3 : 7);
  } else {
    p = GetNextMainItem(ctx, focus + 1, count - 1, 0, 0, 0, 1);
  }
  if (p < 0 || p > count) p = count;
  if (correction || links == 0) {
    bool moved = false;
    if (correction && p > 0) {
      const itemz_rec* target = Pcnt(&copy)->uwStart < count ? ItemRec(t, Pcnt(&copy)->uwStart) : nullptr;
      bool item_amount = false;
      if (target && target->ubType == ITM_PCNT) {
        const func_key opt = ReadFuncKey(Pcnt(target)->uwCode);
        item_amount = !FkOn(opt, fk::pcnt::kSale) && FkOn(opt, fk::pcnt::kAmount);
      }
      const itemz_rec* before = ItemRec(t, p - 1);
      if (!item_amount && IsPlu(before) && (before->ubTax & kItm28Netted)) {
        for (int q = p - 1; q >= ctx->uwFirstOpen; --q) {
          const itemz_rec* r = ItemRec(t, q);
          if (IsPlu(r) && !Voided(r) && !(r->ubTax & kItm28Netted)) {
            p = q + 1;
            break;
          }
        }
        moved = true;
      }
    }
    if (p > 0 && ItemRec(t, p - 1)->ubType == ITM_LINE) {
      --p;
      moved = true;
    }
    if (ctx->ubChkOpen1 && ctx->ubChkOpen2 && copy.ubType == ITM_PCNT) {
      const func_key opt = ReadFuncKey(Pcnt(&copy)->uwCode);
      if (!FkOn(opt, fk::pcnt::kSale) && !FkOn(opt, fk::pcnt::kAmount)) {
        const int line = [&] {
          for (int q = p - 1; q > focus; --q)
            if (ItemRec(t, q)->ubType == ITM_LINE) return q;
          return -1;
        }();
        if (line >= 0) {
          p = line;
          moved = true;
        }
      }
    }
    if (moved) {
      t->computed = uint16_t(p);
      t->resume = uint16_t(p + 1);
    }
  }
  // A line put among computed lines is the only one left to compute, unless
  // the caller has set the range itself.
  if (!correction && p < count && t->resume == 0 && t->computed == count) {
    t->computed = uint16_t(p);
    t->resume = uint16_t(p + 1);
  }

  if (index) *index = uint16_t(p);
  ctx->ubTableChanged = 1;
  // The percent lines of an item keyed before the new line stay on that
  // item: a line put in between (a condiment, another discount) widens
  // their range and does not take it over.
  std::vector<std::pair<int, uint16_t>> kept;
  for (int q = p; q < count; ++q) {
    const itemz_rec* r = ItemRec(t, q);
    if (r->ubType == ITM_PCNT && Pcnt(r)->uwStart < p && !FkOn(ReadFuncKey(Pcnt(r)->uwCode), fk::pcnt::kSale))
      kept.emplace_back(q + 1, Pcnt(r)->uwStart);
  }
  AdjustPercent(ctx, p, count, 1, 1, 0);
  std::memmove(ItemRec(t, p + 1), ItemRec(t, p), size_t(count - p) * kItemzRecSize);
  std::memmove(ItemAux(t, p + 1), ItemAux(t, p), size_t(count - p) * kItemzAuxSize);
  reg_pend* regs = LineRegs(ctx);
  std::memmove(regs + p + 1, regs + p, size_t(count - p) * sizeof(reg_pend));
  for (const auto& [line, start] : kept) Pcnt(ItemRec(t, line))->uwStart = start;
  t->insert = uint16_t(p);

  if (copy.ubType == ITM_TEXT) copy.slDiv = group_before(p);
  // A condiment takes the group of the main item it follows.
  if (p > 0 && IsCondimentLine(&copy)) {
    const itemz_rec* m = ItemRec(t, p - 1);
    if (m->ubType == ITM_PLU && !Voided(m) && (m->ubFlag4 & kItm4Master) && !IsCondimentLine(m)) {
      copy.ubGroup = m->ubGroup;
      ctx->ubLastMainGroup = m->ubGroup;
    }
  }
  std::memcpy(ItemRec(t, p), &copy, kItemzRecSize);
  itemz_aux* aux = ItemAux(t, p);
  std::memset(aux, 0, kItemzAuxSize);
  aux->uwInsCount = uint16_t(count);
  aux->slNetAmt = -1;
  regs[p] = reg_pend{};
  if (mode != kInsNoRefresh) {
    // The new line and the rows below it are redrawn. A line without a row
    // (not a master, or not displayed) needs no mark: what gives it a row
    // marks it.
    if (copy.ubType != ITM_CORR && !Voided(&copy)) ItemRec(t, p)->ubFlag4 |= kItm4Refresh;
    const auto no_row = [](const itemz_rec* r) {
      return !(r->ubFlag4 & kItm4Master) || (r->ubFlag2 & kItm2NoDisp) || r->ubType == ITM_CORR || Voided(r);
    };
    for (int i = p + 1; i <= count; ++i) {
      i = PassLines(t, i, count + 1, 1, no_row);
      if (i > count) break;
      ItemRec(t, i)->ubFlag4 |= kItm4Refresh;
    }
  }
  ++t->count;
  return 0;
}

int CalcItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* taxes, itemz_work* work, int pass) {
  itemz_rec* r = ItemRec(items, index);
  const auto shown = [r] { r->ubFlag4 |= kItm4Master | kItm4Refresh; };
  switch (r->ubType) {
    case ITM_PLU:
    case ITM_PLU2:
      return PluItemz(ctx, items, index, taxes, work, pass);
    case ITM_PCNT: {
      const int rc = PcntItemz(ctx, items, index, TransTaxBlk(ctx), taxes, work, pass);
      if (rc >= 0) shown();
      return rc;
    }
    case ITM_NONADD:
    case ITM_FUNC:
    case ITM_TEXT:
      shown();
      return 0;
    case ITM_PROMO: {
      itemz_aux* aux = ItemAux(items, index);
      std::memset(aux->acDesc, 0, sizeof aux->acDesc);
      std::memcpy(aux->acDesc, ReadFuncKey(kFuncBogo).acName, kFuncNameLen);
      shown();
      return 0;
    }
    case ITM_MNM: {
      const int rc = MnmItemz(ctx, r, work, pass);
      if (rc < 0) return rc;
      itemz_aux* aux = ItemAux(items, index);
      aux->slAmount = aux->slBackupAmt = work->slAmount;
      aux->slQty = work->slQty;
      shown();
      UpdateMnmNet(ctx, reinterpret_cast<itm_mnm*>(r)->uwTable, work->slAmount, work->slQty, taxes, pass);
      return rc;
    }
    case ITM_TIP: {
      const int rc = TipItemz(ctx, items, index, work, pass);
      if (rc >= 0) shown();
      return rc;
    }
    case 8:
    case ITM_TRAY:
    case ITM_LINE:
    case 15:
    case ITM_LAST:
      return 0;
    default:
      return kItemzNothing;
  }
}

namespace {

// One itemization pass over the lines of a table.
struct ItemzPass {
  remote_global* ctx;
  key_event* key;
  itemz_tbl* t;
  tax_blk* acc;
  const itemz_rec* last;  // the line the pass was started for
  int mode;
  int pass;
  bool corr;
  bool promo;
  bool journal;
  int flags;
  int first_open;
  int result = 0;
  int plain_plu = -1;  // correction pass: the lowest plain PLU line corrected
  int deferred = -1;   // mix-and-match line to compute after the range
  bool first_print = true;

  int Line(int i);
  bool Consolidate(int i, const itemz_work& work, bool scale);
  void Counters(int i, const itemz_work& work, const uint8_t* group);
  void Display(int i, const itemz_work& work, bool merged, bool scale, const uint8_t* group);
  void PostTaxes(const tax_blk& work_acc);
};

int ItemzPass::Line(int i) {
  itemz_rec* r = ItemRec(t, i);
  itemz_aux* a = ItemAux(t, i);
  uint8_t group[stgrp::kSize] = {};
  if (IsPlu(r)) LineStatusGroup(r, group);
  if (IsUpable(r) != 0) return 0;
  tax_blk work_acc{};
  itemz_work work{};
  const int rc = CalcItemz(ctx, t, i, &work_acc, &work, pass);
  if (rc < 0) return rc;
  result = rc;
  if (mode == kItemzServe) {
    PostTaxes(work_acc);
    return 0;
  }
  // A SALE percent line keeps its discount for a recalled check.
  if (r->ubType == ITM_PCNT) {
    itm_pcnt* p = Pcnt(r);
    const bool sale_key = FkOn(ReadFuncKey(p->uwCode), fk::pcnt::kSale);
    if (!sale_key || (mode != kItemzRecall && pass == 0)) p->slDiscount = work.slAmount;
    else if (mode == kItemzRecall && pass == 2) work.slAmount = p->slDiscount;
  }
  if (rc == kItemzNothing) return 0;
  if (rc >= kItemzRedoMnm) {
    deferred = rc - kItemzRedoMnm;
    if (corr && IsPlu(r) && deferred < t->count) ItemRec(t, deferred)->uwPluRec = r->uwPluRec;
  }

  const bool scale = group[14] & stgrp::kScaleable;
  bool merged = false;
  if (IsPlu(r)) {
    // An item the cashier rings after SUBTOTAL ends the subtotal; the link
    // chains SUBTOTAL itself runs do not.
    if (!corr && !promo && mode == kItemzKey && !(r->ubFlag29 & kItm29Link)) ctx->xPendReg.ubSubtotal = 0;
    const bool plain = !(r->ubFlag30 & (kItm30Promo | kItm30Waste));
    if (corr && plain && (plain_plu < 0 || i < plain_plu)) plain_plu = i;
    if (r->ubType == ITM_PLU) a->uwCatLink = uwCatLink4Prn;
    merged = Consolidate(i, work, scale);
  }
  Counters(i, work, group);
  Display(i, work, merged, scale, group);
  PostTaxes(work_acc);
  if (IsPlu(r) && !corr) AnsLiquor(6);
  return 0;
}

bool ItemzPass::Consolidate(int i, const itemz_work& work, bool scale) {
  itemz_rec* r = ItemRec(t, i);
  itemz_aux* a = ItemAux(t, i);
  const int count = t->count;
  uint16_t f = 0;
  bool merged = false;
  if (Opt(gen::kConsolidateLikeItems) && IsConsAble(r, pass) == 0) {
    same_search s{uint16_t(first_open), uint16_t(count - 1), int16_t(i), 0, uint8_t(corr ? 1 : 0)};
    if (corr && r->slQty != 0) {
      // A line that holds a quantity of its own (split off, or rung where it
      // could not merge) gives it back itself, not an equal line before it.
      f = uint16_t(i);
      merged = true;
    } else if (const int holder = FindHolderItemz(ctx, r, i, first_open); holder >= 0) {
      // A registration joins the like line it stands behind, and a merged
      // one gives back to it, whatever was keyed on that line since. A new
      // one that may not join it (a percent line over it, a fraction of a
      // unit) stands alone rather than join a line further up.
      f = uint16_t(holder);
      const same_search one{f, uint16_t(f + 1), -1, 0, 0};
      merged = corr || (FindSameItemz(ctx, r, &f, &one) == 0 && HasWholeUnits(ItemRec(t, f)));
    } else {
      // Put in before its like line: the search goes on past it. A like
      // line with a fraction of a unit stands alone.
      while ((merged = FindSameItemz(ctx, r, &f, &s) == 0) && !HasWholeUnits(ItemRec(t, f)))
        s.uwStart = uint16_t(f + 1);
    }
  }
  // A correction of the line that holds the quantity itself: the sale list
  // still has to give up its row.
  if (merged && f == i) {
    if (!(r->ubFlag2 & kItm2NoDisp) && (r->ubFlag4 & kItm4Master)) r->ubFlag4 |= kItm4Refresh;
    return false;
  }
  if (merged) {
    itemz_rec* fr = ItemRec(t, f);
    itemz_aux* fa = ItemAux(t, f);
    if (!corr) {
      fr->slQty += work.slQty;
      fa->slBackupAmt += a->slBackupAmt;
      // The found line now carries this registration's amount; kept here
      // too, the totals and seat and discount sums would count it twice.
      a->slAmount = 0;
      fr->ubFlag4 |= kItm4Refresh | kItm4Master;
      if (ctx->ubServe) {
        r->ubFlag4 &= uint8_t(~kItm4Master);
        r->ubFlag4 |= kItm4Served;
      }
      // A recalled line that stood alone when it was stored has no row of
      // its own once it joins a like line.
      if (mode == kItemzRecall) r->ubFlag4 &= uint8_t(~kItm4Master);
    } else {
      fr->slQty -= work.slQty;
      r->slQty += work.slQty;
      fa->slBackupAmt -= a->slBackupAmt;
      fr->ubFlag4 |= kItm4Refresh;
      AdjSubtotal(ctx, f + 1, work.slAmount, flags & ~kSdJournal);
    }
    // The line holding the registrations carries their amount, in both passes.
    int32_t amount = 0;
    if (t != ctx->pxItemzTbl) fa->slAmount += corr ? -work.slAmount : work.slAmount;
    else if (CalItemTtlAmt(ctx, f, &amount) == 0) fa->slAmount = SignedLineAmount(fr, amount);
    MkSaleDispMsg(ctx, f, fa->acLine, fr->slQty, fa->slAmount, 99, kSaleLineBytes, flags & ~kSdJournal, 0);
    return true;
  }
  if (!scale) {
    if (corr) r->slQty -= work.slQty;
    else if (!(ctx->xPendReg.ubFlags & kPendWeight)) r->slQty += work.slQty;
  }
  if (last->ubType != ITM_CORR || (!(r->ubFlag2 & kItm2NoDisp) && (r->ubFlag4 & kItm4Master)))
    r->ubFlag4 |= kItm4Refresh;
  r->ubFlag4 |= kItm4Master;
  // The sale line a return is registered against.
  if (r->ubFlag2 & kItm2Return) {
    itemz_rec sale = *r;
    sale.ubFlag2 &= uint8_t(~kItm2Return);
    const same_search s{uint16_t(first_open), uint16_t(count), int16_t(i), 0, 0};
    uint16_t like = 0;
    if (FindSameItemz(ctx, &sale, &like, &s) == 0) {
      if (corr) ItemRec(t, like)->ubFlag6 &= uint8_t(~kItm6Returned);
      else ItemRec(t, like)->ubFlag6 |= kItm6Returned;
    }
  }
  return false;
}

void ItemzPass::Counters(int i, const itemz_work& work, const uint8_t* group) {
  itemz_rec* r = ItemRec(t, i);
  itemz_aux* a = ItemAux(t, i);
  const reg_pend& pend = ctx->xPendReg;
  const bool condiment = group[13] & stgrp::kCondiment;
  if (IsPlu(r) && (r->ubFlag2 & kItm2Return) && (!condiment || !corr)) {
    ChkValidStatus(kFuncReturn, 0, 1);
    AdCntl2(ctx, -(work.slQty / 100), work.slAmount, kFinReturn, kFin, kEmpReturn, kEmp, corr ? 1 : 0);
    if (!promo) ctx->ulTransKind |= kKindReturn;
  }
  if (corr) {
    if (pend.ubFlags & kPendErrCorr) {
      r->ubFlag2 |= kItm2Corrected;
      ctx->ulTransKind |= kKindCorrected;
      PrepValidation(kValKindErrCorr);
      if (r->ubType != ITM_MNM) AdCntl2(ctx, 1, work.slAmount, kFinErrCorr, kFin, kEmpErrCorr, kEmp, 0);
      ChkValidStatus(kFuncErrCorr, 0, 1);
    } else if (pend.ubFlags & kPendVoid) {
      r->ubFlag2 |= kItm2PvVoid;
      // The line no longer stands in the check; the posting still has to
      // take back what the store posted for it.
      if (r->ubFlag3 & kItm3InCheck) a->ubMarks |= kAux80StoredVoid;
      r->ubFlag3 &= uint8_t(~kItm3InCheck);
      a->slMnmAmt = 0;
      if (IsPlu(r) && !promo) KeepNettedShare(ctx, t, i);
      ctx->ulTransKind |= kKindCorrected;
      if (pend.ubFlags & kPendPrevVoid) ctx->ubPrevVoid = 1;
      PrepValidation(kValKindVoid);
      VoidValidText(a, work.slAmount);
      if (r->ubType != ITM_MNM) {
        AdCntl2(ctx, 1, work.slAmount, kFinPrevVoid, kFin, kEmpPrevVoid, kEmp, 0);
        if (GetItmLine(ctx, t, i) >= 0) AdCntl2(ctx, 1, work.slAmount, kFinPrevVoid2, kFin, kEmpPrevVoid2, kEmp, 0);
      }
      ChkValidStatus(kFuncVoidItem, 0, 1);
    } else {
      CheckCompFlags(ctx, i);
    }
  }
  if (IsPlu(r) && !promo && !corr && (pend.ubFlags2 & kPend2Valid)) {
    PrepValidation(kValKindPlu);
    const int key_no = pend.ubPcntKey;
    if ((group[15] & stgrp::kCompValidation) || (key_no >= 1 && key_no <= 10 && ChkValidStatus(156 + key_no, 2, 0)))
      xValBuf.ubFlags |= kValPending;
  }
  // Items chosen from a function list that asks for a number of choices; a
  // link PLU the chain rang is no choice of the operator's.
  const int level = ctx->uwFuncListLevel;
  if (r->ubType == ITM_PLU && !(r->ubFlag30 & (kItm30Promo | kItm30Waste)) && !(r->ubFlag29 & kItm29Link) &&
      (pass == 0 || pass == 1) &&
      level > 0 && level < kFuncListLevels && ctx->aubFuncListNum[level] != 0) {
    const int units = (group[14] & stgrp::kScaleable) ? 1 : std::abs(work.slQty) / 100;
    const int n = ctx->aubFuncListItems[level];
    ctx->aubFuncListItems[level] = uint8_t(pass == 0 ? (n + units >= 256 ? 0 : n + units) : std::max(0, n - units));
  }
}

void ItemzPass::Display(int i, const itemz_work& work, bool merged, bool scale, const uint8_t* group) {
  itemz_rec* r = ItemRec(t, i);
  itemz_aux* a = ItemAux(t, i);
  int f = flags;
  int print_mode = kSdModeNormal;
  if (corr && journal) {
    print_mode = kSdModePrintVoid;
    if (first_print) f |= kSdVoidMark;
  }
  if (merged) {
    // Only the journal sees a merged registration, with its own quantity.
    if (journal) {
      MkSaleDispMsg(ctx, i, a->acLine, corr ? -work.slQty : work.slQty, corr ? -work.slAmount : work.slAmount, 99,
                    kSaleLineBytes, f, print_mode);
      first_print = false;
    }
  } else {
    const int32_t qty = corr ? -work.slQty : (scale ? work.slQty : r->slQty);
    const int32_t amount = corr ? -work.slAmount : (IsPlu(r) ? a->slAmount : work.slAmount);
    MkSaleDispMsg(ctx, i, a->acLine, qty, amount, 99, kSaleLineBytes, f, print_mode);
    if (journal) first_print = false;
  }
  // A condiment priced into its main item.
  if (IsPlu(r) && IsPlu(last) && (group[13] & stgrp::kCondiment) && (group[19] & stgrp::kAddCondPrice)) {
    const int m = GetNextMainItem(ctx, i - 1, first_open, 1, 0, 0, 0);
    if (m >= 0 && m < t->count && m != i) {
      itemz_rec* mr = ItemRec(t, m);
      itemz_aux* ma = ItemAux(t, m);
      ma->slBackupAmt += corr ? -work.slAmount : work.slAmount;
      mr->ubFlag30 |= kItm30SubCon;
      mr->ubFlag4 |= kItm4Refresh;
      MkSaleDispMsg(ctx, m, ma->acLine, mr->slQty, ma->slBackupAmt, 99, kSaleLineBytes, flags & ~kSdJournal, 0);
    }
  }
}

void ItemzPass::PostTaxes(const tax_blk& work_acc) {
  if (!corr) {
    const uint8_t seat = ctx->xTransOpt.ubSeatMark;
    if (!(seat & 0x03)) {
      std::memcpy(ctx->aubTaxPreLine, TransTaxBlk(ctx), kTaxBlkSize);
    } else if (key != nullptr && key->swCode >= 157 && key->swCode <= 166) {
      std::memcpy(ctx->aubTaxPreLine, TransTaxBlk(ctx), kTaxBlkSize);
      AddTaxes(PromoTaxCopy(ctx), Blk(ctx->aubTaxPreLine), 1);
    }
  }
  // A correction pass computes its lines as registered and takes them back.
  AddTaxes(&work_acc, acc, int16_t(corr ? -1 : 1));
  TaxBackup(ctx, Blk(ctx->aubTaxPostLine));
}

}  // namespace

int MngItemz(remote_global* ctx, key_event* key, uint16_t* line, int mode) {
  uint16_t unused;
  if (line == nullptr) line = &unused;
  *line = 0xFFFF;
  ctx->ubPrevVoid = 0;
  const bool promo = InPromotionPass(ctx);
  itemz_tbl* t = ActiveItemzTbl(ctx);
  if (key != nullptr && key->swCode == kFuncPaidRecall) return 0;
  if (t == nullptr || t->items == nullptr) return 0;
  if (!promo) ctx->uwItemzFail = ctx->uwItemzFailEnd = 0;

  const int count = t->count;
  const int first_open = promo ? 0 : ctx->uwFirstOpen;
  int last = t->insert == kInsertAppended ? count - 1 : t->insert;
  if (t->resume) last = t->resume - 1;
  if (count <= first_open || count == t->computed) return 0;
  if (last < 0 || last >= count) last = count - 1;
  if (mode != kItemzRecall && mode != kItemzServe) mode = kItemzKey;
  const bool recall = mode != kItemzKey;
  const bool journal = !recall && Opt(print::kJournalRealTime);

  // The range: a correction line takes its lines back from the last one
  // down; a pending multiplication computes nothing; otherwise the lines not
  // yet computed, up to the resume index when one is set.
  const itemz_rec* lrec = ItemRec(t, last);
  const int resume = t->resume;
  t->resume = 0;
  int pass = 0, from = 0, to = -1, step = 1, corr_end = 0;
  bool keep_state = true;
  if (lrec->ubType == ITM_CORR) {
    pass = 1;
    corr_end = std::min<int>(Pcnt(lrec)->uwEnd, count);
    from = corr_end - 1;
    to = Pcnt(lrec)->uwStart;
    step = -1;
    if (to > from) keep_state = false;
  } else if (lrec->ubType != ITM_MULT) {
    from = t->computed;
    to = resume ? std::min(resume - 1, count - 1) : count - 1;
  }
  if (recall) pass += 2;
  switch (lrec->ubType) {
    case ITM_MULT: case ITM_PROMO: case ITM_FUNC: case ITM_TIP: case ITM_TRAY: case 15:
      keep_state = false;
      break;
    default:
      break;
  }
  if (const itemz_rec* tail = ItemRec(t, promo ? count - 1 : LastLineSlot(ctx));
      tail->ubType == ITM_PCNT && (Pcnt(tail)->ubFlags & kPcnt44Coupon))
    keep_state = false;

  ItemzPass ps{ctx, key, t, ActiveTaxBlk(ctx), lrec, mode, pass, bool(pass & 1), promo, journal,
               recall ? kSdNoPole : (journal ? kSdJournal : 0), first_open};
  for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
    if (i < 0 || i >= count) continue;
    if (int rc = ps.Line(i); rc < 0) {
      // The lines before stay computed and are not posted again. RegClear
      // drops the failing line and the rest of its range (for a correction,
      // the correction line). A waiting line fails at its printed place.
      if (!promo && Waiting(ctx) != 0 && from == to) {
        PutLinesInOrder(ctx, &i);
        to = i;
      }
      *line = uint16_t(i);
      if (!ps.corr) {
        t->computed = uint16_t(i);
        if (to < count - 1) t->resume = uint16_t(to + 1);
      }
      if (!promo) {
        ctx->uwItemzFail = uint16_t((ps.corr ? last : i) + 1);
        ctx->uwItemzFailEnd = uint16_t(ps.corr ? last + 1 : to + 1);
      }
      return rc;
    }
  }
  if (ps.deferred >= 0 && ps.deferred < count) {
    if (int rc = ps.Line(ps.deferred); rc < 0) {
      *line = uint16_t(ps.deferred);
      t->computed = uint16_t(count);
      return rc;
    }
  }

  // An item discount that covered an item taken back and covers others that
  // stay is the rate of what stays.
  if (ps.corr && !promo) {
    tax_blk moved{};
    std::vector<int> changed;
    if (int rc = ItemRateLeft(ctx, t, to, corr_end, &moved, &changed); rc < 0) {
      *line = uint16_t(last);
      return rc;
    }
    AddTaxes(&moved, ps.acc, 1);
    TaxBackup(ctx, Blk(ctx->aubTaxPostLine));
    for (int k : changed) {
      itemz_rec* r = ItemRec(t, k);
      r->ubFlag4 |= kItm4Refresh;
      MkSaleDispMsg(ctx, k, ItemAux(t, k)->acLine, r->slQty, ItemAux(t, k)->slAmount, 99, kSaleLineBytes,
                    ps.flags & ~kSdJournal, kSdModeNormal);
    }
  }

  // The kitchen side of a correction.
  int kitchen = 0;
  if (ps.corr && ps.plain_plu >= 0 && !promo) {
    const int kfrom = (ctx->xPendReg.ubFlags & kPendErrCorr) ? corr_end : ps.plain_plu;
    kitchen = MngKpCorr(ctx, kfrom, t->count);
    if (kitchen >= 0)
      for (int j = kfrom; j < t->count; ++j) ItemAux(t, j)->ubDecimals |= kAuxKpCorr;
  }

  t->computed = t->count;
  // A waiting line that did not merge has a row of its own: it goes to its
  // place before the list is drawn.
  if (!promo && Waiting(ctx) != 0) {
    const itemz_rec* tail = ItemRec(t, t->count - 1);
    if ((tail->ubFlag4 & kItm4Master) || tail->slQty != 0) {
      int at = last;
      PutLinesInOrder(ctx, &at);
      last = at;
    }
  }
  if (ctx->xPendReg.ubFlags2 & kPend2Valid) xValBuf.ubFlags |= kValPending;
  if (keep_state && !promo) {
    *LineRegCopy(ctx, last) = ctx->xPendReg;
    ctx->ubCouponKept = ctx->xPendReg.ubFlags2 & kPend2Coupon;
    ClearPendReg(ctx);
  }
  return kitchen < 0 ? kitchen : ps.result;
}

int IsSameItemz(const itemz_rec* a, const itemz_rec* b) { return SameLine(a, b, false) ? 1 : 0; }
