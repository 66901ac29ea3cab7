#include "engine/checks/check_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/checkfile/open_check.h"
#include "engine/checks/check_details.h"
#include "engine/checks/check_service.h"
#include "engine/checkfile/check_store.h"
#include "engine/checks/delivery.h"
#include "engine/sale/levels.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt_items.h"
#include "engine/totals/report_post.h"
#include "engine/core/key_codes.h"
#include "engine/tender/tender.h"
#include "engine/sale/line_order.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/tender_data.h"

namespace {

constexpr int kFcEmployee1 = 40, kFcEmployee10 = 50;
constexpr int kFcRecallChk1 = 197;
constexpr int kFcPriceLvl0 = 169;        // PRICE LVL n is 169 + n
constexpr int kRecallItemzCode = 58;     // key code the rebuild of recalled lines runs under
constexpr uint16_t kPluNotFound = 65001;
constexpr int kTableRecSize = 52, kTablesPerFloor = 30, kFloors = 5;
constexpr int kTableGuests = 12, kTableAmount = 16;
constexpr uint8_t kKpCountWord = 0x40;   // kitchen entry byte 4: the first word counts lines
constexpr int kKpLineAt = 6;             // kitchen entry: its line index

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }
bool IsStore(int k) { return k >= kFcStoreChk1 && k <= kFcStoreChk4; }
bool IsTenderKey(int k) {
  return k == kFcCash || k == kFcCheque || (k >= kFcEmployee1 && k <= kFcEmployee10) ||
         (k >= kFcMiscTend1 && k < kFcMiscTend1 + 16);
}
bool PaySeat(const remote_global* ctx) { return ctx->ulTendFlags & kTfPaySeat; }
bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }

check_head* Head(uint8_t* buf) { return reinterpret_cast<check_head*>(buf); }
itemz_rec* CheckLine(uint8_t* buf, int i) {
  return reinterpret_cast<itemz_rec*>(buf + kCheckHeadSize + size_t(i) * kItemRecSize);
}
itm_pcnt* Pcnt(itemz_rec* r) { return reinterpret_cast<itm_pcnt*>(r); }

uint16_t LoadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void StoreU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Moves lines [from, count) of the main table by `by` (up when positive),
// with their auxiliary records and registration copies.
void MoveLines(remote_global* ctx, int from, int by) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const int n = t->count - from;
  if (n <= 0 || by == 0) return;
  std::memmove(ItemRec(t, from + by), ItemRec(t, from), size_t(n) * kItemzRecSize);
  std::memmove(ItemAux(t, from + by), ItemAux(t, from), size_t(n) * kItemzAuxSize);
  reg_pend* regs = LineRegCopy(ctx, 0);
  std::memmove(regs + from + by, regs + from, size_t(n) * sizeof(reg_pend));
}

// Takes back the room PushItemize made for one line at `position`.
void DropRoom(remote_global* ctx, int position) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const int count = t->count;
  MoveLines(ctx, position + 1, -1);
  t->count = uint16_t(count - 1);
  AdjustPercent(ctx, position, t->count, -1, 0, 0);
}

// Posts the six amounts negated to the counters from fin / emp on.
void PostNegated(remote_global* ctx, const int32_t* amounts, int count, uint16_t fin, uint16_t emp) {
  for (int k = 0; k < count; ++k)
    if (amounts[k] != 0) AdCntl2(ctx, 0, amounts[k], uint16_t(fin + k), kCntlFin, uint16_t(emp + k), kCntlEmp, 1);
}

// For a recall with soft checks: the PLU lines of the check find their
// records again, and lines marked paid in part (state 1) become state 2.
void PrepareCheckPlus(uint8_t* check, int lines) {
  for (int i = 0; i < lines; ++i) {
    itemz_rec* r = CheckLine(check, i);
    if (r->ubType != ITM_PLU) continue;
    if ((r->ubFlag7 & kItm7PaidMask) == 1) r->ubFlag7 = uint8_t((r->ubFlag7 & ~kItm7PaidMask) | 2);
    int position = 0, record = 0;
    r->uwPluRec = BinSrh(r->aubCode, &position, &record) >= 0 ? uint16_t(record) : kPluNotFound;
  }
}

// A loaded line made ready to be itemized again.
void PrepareForRebuild(remote_global* ctx, int i) {
  itemz_tbl* t = ctx->pxItemzTbl;
  itemz_rec* r = ItemRec(t, i);
  if (IsPlu(r)) {
    uint8_t group[stgrp::kSize] = {};
    const bool scale = LineStatusGroup(r, group) && (group[14] & stgrp::kScaleable);
    if (!scale) r->slQty = 0;  // the itemizer counts it again
    r->ubFlag30 &= uint8_t(~(kItm30SubCon | kItm30Discounted));
    r->aubReg[kItmRegByte52] &= uint8_t(~kItm52SaleDisc);
  } else {
    r->slQty = 0;
  }
  if (r->ubType == ITM_PCNT) Pcnt(r)->slItemDisc = 0;
  itemz_aux* a = ItemAux(t, i);
  std::memset(a, 0, kItemzAuxSize);
  a->slNetAmt = -1;
  *LineRegCopy(ctx, i) = reg_pend{};
}

}  // namespace

int32_t GetTotal(remote_global* ctx, const tax_blk* taxes, int tax_only) {
  tax_able sale{};
  CheckDonutCnt(ctx, taxes->axAble, &sale, TAX_REC_SALE);
  int32_t amounts[kTaxCount + 1] = {};
  if (int rc = GetTaxAmt(ctx, &sale, amounts, 0); rc < 0) return rc;
  if (tax_only) return amounts[kTaxCount];
  return sale.slTotal + amounts[kTaxCount];
}

void AdjustPercentRange(remote_global* ctx, int from, int end, int first, int delta) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t != nullptr && t->items != nullptr) {
    const int stop = std::min<int>(end, kMaxTransLines);
    for (int i = std::max(from, 0); i < stop; ++i) {
      i = PassLines(t, i, stop, 1, [](const itemz_rec* r) { return r->ubType != ITM_PCNT && r->ubType != ITM_CORR; });
      if (i >= stop) break;
      itemz_rec* r = ItemRec(t, i);
      itm_pcnt* p = Pcnt(r);
      int start = p->uwStart, last = p->uwEnd;
      if (r->ubType == ITM_PCNT) {
        // A sale key's range that begins at or before the moved lines keeps its start.
        const bool sale_key = FkOn(ReadFuncKey(p->uwCode), fk::pcnt::kSale);
        if (!sale_key || start > first) start += delta;
        last += delta;
      } else {
        if (start < first && ctx->ubState != ST_ADDCHK) continue;
        start += delta;
        last += delta;
      }
      if (start < 0 || last <= start) continue;
      p->uwStart = uint16_t(start);
      p->uwEnd = uint16_t(last);
    }
  }
}

int AdjustPercent(remote_global* ctx, int first, int end, int delta, uint8_t kitchen_delta, int kitchen_offset) {
  AdjustPercentRange(ctx, first, end, first, delta);
  if (kitchen_delta == 0 || ctx->pubKpItem == nullptr) return -1;
  int found = -1;
  const int entries = std::clamp<int>(ctx->swKpItemCnt, 0, kMaxTransLines);
  for (int j = 0; j < entries; ++j) {
    uint8_t* e = ctx->pubKpItem + size_t(j) * kKpItemSize;
    const int line = LoadU16(e + kKpLineAt);
    if (line < first + kitchen_offset || line >= end + kitchen_offset) continue;
    if (line == first + kitchen_offset && found < 0) found = j;
    StoreU16(e + kKpLineAt, uint16_t(line + kitchen_delta));
    if (e[4] & kKpCountWord) {
      uint32_t n;
      std::memcpy(&n, e, 4);
      n += kitchen_delta;
      std::memcpy(e, &n, 4);
    }
  }
  return found;
}

int PushItemize(remote_global* ctx, int count, int position, int check_limit, uint8_t kitchen_delta,
                int kitchen_offset) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || count < 0 || position < 0 || position > t->count) return kErrBufferFull;
  if (SoftChecks() && check_limit && count + t->count >= LinesPerCheck()) return kErrBufferFull;
  if (t->count + count > std::min<int>(t->capacity, kMaxTransLines)) return kErrBufferFull;
  // The lines move with their references, also without tracking files.
  AdjustPercent(ctx, position, t->count, count, kitchen_delta, kitchen_offset);
  MoveLines(ctx, position, count);
  std::memset(ItemRec(t, position), 0, size_t(count) * kItemzRecSize);
  std::memset(ItemAux(t, position), 0, size_t(count) * kItemzAuxSize);
  t->count = uint16_t(t->count + count);
  return 0;
}

void PopItemize(remote_global* ctx, int count) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || count <= 0) return;
  count = std::min<int>(count, t->count);
  AdjustPercent(ctx, 0, t->count, -count, 0, 0);
  MoveLines(ctx, count, -count);
  t->count = uint16_t(t->count - count);
}

int InsertItem(remote_global* ctx, const itemz_rec* line) {
  if (int rc = PushItemize(ctx, 1, 0, 0, 0, 0); rc < 0) return rc;
  itemz_tbl* t = ctx->pxItemzTbl;
  const uint16_t count = t->count;
  t->count = 0;
  const int rc = Itemz2Buffer(ctx, line, kInsAppend, nullptr);
  t->count = count;
  if (rc < 0) {
    DropRoom(ctx, 0);
    return rc;
  }
  itemz_rec* r = ItemRec(t, 0);
  itemz_aux* a = ItemAux(t, 0);
  MkSaleDispMsg(ctx, 0, a->acLine, r->slQty, a->slAmount, 99, kSaleLineBytes,
                Opt(print::kJournalRealTime) ? kSdJournal : 0, 0);
  return 0;
}

int ReplaceItem(remote_global* ctx, int position, const itemz_rec* line) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || position < 0 || position > t->count) return kErrBufferFull;
  const bool hard = !SoftChecks();
  if (hard)
    if (int rc = PushItemize(ctx, 1, position, 0, 0, 0); rc < 0) return rc;
  const uint16_t before = t->count;
  t->count = uint16_t(position);
  const int rc = Itemz2Buffer(ctx, line, kInsAppend, nullptr);
  if (rc < 0) {
    t->count = before;
    if (hard) DropRoom(ctx, position);
    return rc;
  }
  t->count = std::max<uint16_t>(before, uint16_t(position + 1));
  if (!hard) {
    ctx->uwRedrawFrom = 0;
    return 0;
  }
  itemz_rec* r = ItemRec(t, position);
  itemz_aux* a = ItemAux(t, position);
  MkSaleDispMsg(ctx, position, a->acLine, r->slQty, a->slAmount, 99, kSaleLineBytes,
                Opt(print::kJournalRealTime) ? kSdJournal : 0, 0);
  return 0;
}

void RefreshItemz(remote_global* ctx, int first, int end) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return;
  for (int i = std::max(first, 0); i < std::min<int>(end, t->count); ++i) {
    itemz_rec* r = ItemRec(t, i);
    if (r->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) continue;
    if (r->ubType == ITM_PLU || r->ubType == ITM_PCNT || r->ubType == ITM_LINE || r->ubType == ITM_TEXT)
      r->ubFlag4 |= kItm4Refresh;
  }
}

void SaveTableMng(remote_global* ctx, uint16_t guests, int32_t total) {
  if (!ctx->ubTblMngOpen || ctx->ubTblMngFloor >= kFloors || ctx->uwTblMngIdx >= kTablesPerFloor) return;
  // The floor plan is a file of single bytes: a table's record starts at its
  // byte position.
  const int at = (ctx->ubTblMngFloor * kTablesPerFloor + ctx->uwTblMngIdx) * kTableRecSize;
  if (at + kTableRecSize > paxFileTab[F_G_TABLE].max) return;
  uint8_t g[2], t[4];
  std::memcpy(g, &guests, sizeof g);
  std::memcpy(t, &total, sizeof t);
  PowerFailGuard guard;
  PutFileRec(F_G_TABLE, uint16_t(at + kTableGuests), sizeof g, g);
  PutFileRec(F_G_TABLE, uint16_t(at + kTableAmount), sizeof t, t);
}

namespace {

// The final settlement's mix-and-match counters (units left and sets given
// per table), set aside and cleared while a recalled check's lines are
// counted on their own, so the sale's count is neither lost nor counted twice.
class MnmCountersAside {
 public:
  explicit MnmCountersAside(remote_global* ctx) : ctx_(ctx) {
    std::memcpy(units_, ctx->aswMnmCnt, sizeof units_);
    std::memcpy(sets_, ctx->aswMnmSets, sizeof sets_);
    std::memset(ctx->aswMnmCnt, 0, sizeof ctx->aswMnmCnt);
    std::memset(ctx->aswMnmSets, 0, sizeof ctx->aswMnmSets);
  }
  ~MnmCountersAside() { Restore(); }
  void Restore() {
    if (ctx_ == nullptr) return;
    std::memcpy(ctx_->aswMnmCnt, units_, sizeof units_);
    std::memcpy(ctx_->aswMnmSets, sets_, sizeof sets_);
    ctx_ = nullptr;
  }

 private:
  remote_global* ctx_;
  int16_t units_[sizeof remote_global::aswMnmCnt / sizeof(int16_t)];
  int16_t sets_[sizeof remote_global::aswMnmSets / sizeof(int16_t)];
};
static_assert(sizeof remote_global::aswMnmCnt == 400 && sizeof remote_global::aswMnmSets == 400);

// The context's report counters, set aside while the lines of a recalled
// check are itemized again: every one of them was counted when it was
// registered (the check's when it was stored, the sale's own when keyed),
// so what the rebuild posts (returns, discounts and their shares of
// NON-TAX, ...) would count them a second time.
class ReportCountersAside {
 public:
  explicit ReportCountersAside(remote_global* ctx) : ctx_(ctx) {
    std::memcpy(fin_, ctx->axFinCntl, sizeof fin_);
    std::memcpy(emp_, ctx->axEmpCntl, sizeof emp_);
    std::memcpy(grp_, ctx->axGrpCntl, sizeof grp_);
    std::memcpy(daily_, ctx->axDailyCntl, sizeof daily_);
  }
  ~ReportCountersAside() {
    std::memcpy(ctx_->axFinCntl, fin_, sizeof fin_);
    std::memcpy(ctx_->axEmpCntl, emp_, sizeof emp_);
    std::memcpy(ctx_->axGrpCntl, grp_, sizeof grp_);
    std::memcpy(ctx_->axDailyCntl, daily_, sizeof daily_);
  }
  ReportCountersAside(const ReportCountersAside&) = delete;
  ReportCountersAside& operator=(const ReportCountersAside&) = delete;

 private:
  remote_global* ctx_;
  cntl_pair fin_[kFinCntls];
  cntl_pair emp_[kEmpCntls];
  cntl_pair grp_[kGrpCntls];
  cntl_pair daily_[kDailyCntls];
};

}  // namespace

void SavePrevMnm(remote_global* ctx, int, check_head* head) {
  PutLinesInOrder(ctx);
  itemz_tbl* t = ctx->pxItemzTbl;
  itemz_tbl* promo = ctx->pxVxItemz;
  if (t == nullptr || promo == nullptr || head == nullptr) return;
  MnmCountersAside aside(ctx);
  const uint16_t count = t->count;
  t->count = std::min<uint16_t>(head->uwLines, count);
  const uint8_t settled = ctx->ubMnmSettled;
  ctx->ubMnmSettled = 0;
  MngMnmNew(ctx, 2);
  for (int i = 0; i < promo->count; ++i) {
    const itemz_aux* a = ItemAux(promo, i);
    AdCntl2(ctx, a->slQty, a->slAmount, 169, kCntlFin, 108, kCntlEmp, 1);
  }
  // The close posts the taxes of the whole sale again: the check's taxes
  // come off (from "GROSS SALES" too, where the store added them), and the
  // taxable amounts of its mix and match, still pending.
  // The check's sale record is counted on a copy: added to the pending
  // accumulator itself it would count twice in the balance, and its taxable
  // amounts have come off with the recall already.
  tax_able whole = *PendingTaxable(ctx);
  tax_blk stored;
  std::memcpy(&stored, head->aubTaxBlk, sizeof stored);
  AddOneTaxable(&stored.axAble[TAX_REC_SALE], &whole, 1, 1);
  int32_t taxes[kTaxCount + 1] = {};
  if (GetTaxAmt(ctx, &whole, taxes, 1) == 0) {
    PostNegated(ctx, PendingTaxable(ctx)->aslTaxable, kTaxCount, 42, 2);
    const uint8_t status = uint8_t(head->slExempt);
    uint8_t exempt[kTaxCount] = {};
    MakeTaxArray(ctx, &status, exempt, kTaxCount, 0);
    for (int k = 0; k < kTaxCount; ++k) {
      if (exempt[k]) continue;
      PostNegated(ctx, &taxes[k], 1, uint16_t(48 + k), uint16_t(8 + k));
      if (TaxType(k + 1) != TAX_VAT && whole.aslTaxable[k] != 0) PostNegated(ctx, &taxes[k], 1, 86, 45);
    }
  }
  ctx->ubMnmSettled = settled;
  for (int i = 0; i < promo->count; ++i)
    if (ItemRec(promo, i)->ubType == ITM_MNM)
      IsMnmPole(ctx, reinterpret_cast<const uint8_t*>(ItemRec(promo, i)), ItemAux(promo, i)->slAmount);
  const int lines = t->count;
  if (ctx->uwVxOldCnt + lines <= kMaxTransLines) {
    std::memcpy(ctx->pubVxSaveOld + size_t(ctx->uwVxOldCnt) * kItemzRecSize, t->items, size_t(lines) * kItemzRecSize);
    std::memcpy(ctx->pubVxAuxOld + size_t(ctx->uwVxOldCnt) * kItemzAuxSize, t->aux, size_t(lines) * kItemzAuxSize);
    ctx->uwVxOldCnt = uint16_t(ctx->uwVxOldCnt + lines);
  } else {
    DispRegErr(ctx, kErrMixAndMatch);
  }
  t->count = count;
}

int RecallItemize(remote_global* ctx, uint8_t* check, int mode) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (check == nullptr || t == nullptr || t->items == nullptr) return kErrBufferFull;
  check_head* h = Head(check);
  const bool clerk = ctx->ubClkChkOpen;
  const bool keep = mode == 2 || SoftChecks();
  const int n = h->uwLines;
  const int old = t->count;
  const int room = std::min({LinesPerCheck(), int(t->capacity), kMaxTransLines});

  // Refusals first, so that a refused recall leaves the sale as it was.
  if (!IsOrdContext(ctx)) {
    const remote_global* ord = GetORDpxgp();
    const bool numbered = std::any_of(h->aubNumber, h->aubNumber + 5, [](uint8_t b) { return b != 0; });
    if (numbered && ord->ubChkOpen1 && std::memcmp(ord->aubCheckNo, h->aubNumber, 5) == 0) return kErrUsing;
  }
  if (keep && (n > kMaxTransLines || old + n > room)) return kErrBufferFull;

  // A marked recall takes the check's destination, price level and kitchen period.
  if (ctx->ubRecallMark) {
    ctx->xTransOpt.ubDestination = h->ubDestination;
    if (h->ubPriceLevel) ctx->ubPriceLevel = h->ubPriceLevel;
    if (h->ubKpPeriod) ctx->ubKpPeriod = h->ubKpPeriod;
  }
  // With soft checks the check's PLU lines are prepared for the rebuild.
  if (keep && SoftChecks()) PrepareCheckPlus(check, n);
  // The check's header joins the sale: number, table, prepayment, guests,
  // meal order and the no-void mark.
  ClrTendPrn(ctx);
  std::memcpy(ctx->aubCheckNo, h->aubNumber, 5);
  if (ctx->aubTableNo[0] == 0 && ctx->aubTableNo[1] == 0) std::memcpy(ctx->aubTableNo, h->aubTable, 2);
  ctx->slPrepaid += h->slPrepaid;
  ctx->uwGuests = uint16_t(ctx->uwGuests + h->uwGuests);
  h->uwGuests = ctx->uwGuests;
  ctx->ubMealOrder = h->ubMealOrder;
  if (h->ubFlags & kChkFlagNoVoid) ctx->xTransOpt.ubFlags |= kTransOptNoVoid;

  // The sale's mix-and-match counters wait aside while the check's lines count.
  MnmCountersAside mnm_aside(ctx);

  // The check's taxes join the sale's; the taxable amounts it posted
  // when it was stored come off, as the close posts the whole sale.
  tax_blk check_taxes;
  std::memcpy(&check_taxes, h->aubTaxBlk, sizeof check_taxes);
  tax_blk* trans = TransTaxBlk(ctx);
  for (int r = 0; r < TAX_REC_COUNT; ++r)
    if (r != TAX_REC_HASH) AddOneTaxable(&check_taxes.axAble[r], &trans->axAble[r], 1, 1);
  for (int s = 0; s < 2; ++s) AddOneTaxAmt(check_taxes.aslTax[s], trans->aslTax[s], 1, 1);
  PostNegated(ctx, check_taxes.axAble[TAX_REC_SALE].aslTaxable, kTaxCount, 42, 2);
  tax_blk saved;
  std::memcpy(&saved, trans, sizeof saved);

  // The check's lines go into the item table (after the sale's, or in front
  // of them with a separator line) and every line is itemized again.
  if (keep) {
    if (old == 0 && !clerk) ctx->uwVxOldCnt = 0;  // a sale without lines has no earlier part
    // ADD CHECK lists one summary line per check instead of the lines.
    if (mode != 1)
      for (int i = GetItemCount(ctx) - 1; i >= ctx->ubListFirstLine; --i) RemoveRegItem(ctx, uint16_t(i));
    int total = old + n;
    // The parked sale joins the check's count after the check's own mix and match.
    int parked_raise = 0;
    int32_t parked_total = 0;
    if (mode == 1) {
      for (int i = 0; i < n; ++i) {
        std::memcpy(ItemRec(t, old + i), CheckLine(check, i), kItemzRecSize);
        *LineRegCopy(ctx, old + i) = reg_pend{};
      }
      t->count = uint16_t(total);
      AdjustPercent(ctx, old, total, old, 0, 0);
    } else {
      const itemz_rec* parked_last = nullptr;
      int parked_lines = 0;
      if (clerk && ctx->pubClk != nullptr) {
        parked_lines = std::min<int>(Head(ctx->pubClk)->uwLines, kMaxTransLines);
        if (parked_lines > 0) parked_last = CheckLine(ctx->pubClk, parked_lines - 1);
      }
      const bool separator = n > 0 && total + 1 <= room && !(mode == 0 && clerk && parked_lines > 0);
      const int shift = n + (separator ? 1 : 0);
      AdjustPercent(ctx, 0, old, shift, 0, 0);
      MoveLines(ctx, 0, shift);
      for (int i = 0; i < n; ++i) {
        std::memcpy(ItemRec(t, i), CheckLine(check, i), kItemzRecSize);
        *LineRegCopy(ctx, i) = reg_pend{};
      }
      if (separator) {
        itemz_rec line{};
        line.ubType = ITM_LINE;
        line.ubFlag4 = 5;
        line.ubTax = 1;  // bytes 28..29: the 16-bit value 1
        std::memcpy(ItemRec(t, n), &line, kItemzRecSize);
        *LineRegCopy(ctx, n) = reg_pend{};
      }
      // Kitchen entries of the registered lines follow them.
      const int entries = std::clamp<int>(ctx->swKpItemCnt, 0, kMaxTransLines);
      for (int j = 0; ctx->pubKpItem != nullptr && j < entries; ++j) {
        uint8_t* e = ctx->pubKpItem + size_t(j) * kKpItemSize;
        if (e[4] & kKpCountWord) {
          uint32_t c;
          std::memcpy(&c, e, 4);
          c += uint32_t(n);
          std::memcpy(e, &c, 4);
        } else {
          StoreU16(e + kKpLineAt, uint16_t(LoadU16(e + kKpLineAt) + n));
        }
      }
      ctx->uwRegStart = uint16_t(old);
      total = old + shift;
      if (mode == 0 && clerk && parked_lines > 0) {
        parked_raise = parked_lines + (parked_last->ubType == ITM_LINE ? 1 : 0);
        parked_total = Head(ctx->pubClk)->slTotal;
      }
    }
    // Every line is itemized again, in order, into an empty accumulator.
    std::memset(trans, 0, sizeof(tax_blk));
    std::memset(PendingTaxable(ctx), 0, sizeof(tax_able));
    const bool held_select = Opt(track::kSelectHeldItemsOnRecall);
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = kRecallItemzCode;
    ev.swSubCode = kSubCodeEngine;
    t->insert = kInsertAppended;
    t->resume = 0;
    {
      const ReportCountersAside counted(ctx);
      for (int i = 0; i < total; ++i) {
        itemz_rec* r = ItemRec(t, i);
        // A line stored with condiments under it stood alone in its sale; it
        // keeps its mark while it is itemized, so that it does not join an
        // equal line above and leave its condiments under another item.
        const bool with_condiments = IsPlu(r) && (r->ubFlag30 & kItm30SubCon);
        PrepareForRebuild(ctx, i);
        if (with_condiments) r->ubFlag30 |= kItm30SubCon;
        t->count = uint16_t(i + 1);
        t->computed = uint16_t(i);
        uint16_t failed = 0;
        MngItemz(ctx, &ev, &failed, kItemzRecall);
        if (with_condiments) r->ubFlag30 &= uint8_t(~kItm30SubCon);
        MarkCondimentMain(ctx, i);
        if (IsPlu(r) && (r->ubFlag30 & kItm30Held) && held_select) ItemAux(t, i)->ubMarks |= kAux80Selected;
      }
    }
    t->count = uint16_t(total);
    t->computed = uint16_t(total);
    std::memcpy(trans, &saved, sizeof saved);
    SavePrevMnm(ctx, mode, h);
    h->uwLines = uint16_t(h->uwLines + parked_raise);
    h->slTotal += parked_total;
  }

  // Then the counters come back, with the state, the non-add mark, the
  // kitchen recall and the check's tax exemption.
  mnm_aside.Restore();
  if (mode != 1) ctx->ubState = ST_START;
  if (h->ubFlags & kChkFlagNonAdd) ctx->xTransOpt.ubFlags |= kTransOptNonAdd;
  ChkKPRecall(ctx);
  const check_head* exempt_head = mode == 2 && ctx->pubClk != nullptr ? Head(ctx->pubClk) : h;
  const uint8_t status = uint8_t(exempt_head->slExempt);
  uint8_t exempt[kTaxCount] = {};
  MakeTaxArray(ctx, &status, exempt, kTaxCount, 0);
  // Tax 6 is reversed like taxes 1 to 5: its exempt sale was posted at the store as theirs were.
  for (int k = 0; k < kTaxCount; ++k)
    if (exempt[k]) PostNegated(ctx, &check_taxes.axAble[TAX_REC_SALE].aslTaxable[k], 1, uint16_t(54 + k), uint16_t(14 + k));
  return 0;
}

void CheckHdUpdate(remote_global* ctx, check_head* head, int keep) {
  if (head == nullptr) return;
  if (!keep) {
    std::memcpy(head->aubNumber, ctx->aubCheckNo, 5);
    std::memcpy(head->aubTable, ctx->aubTableNo, 2);
  }
  const uint16_t employee = uint16_t(ctx->swEmpNo);
  if (head->uwEmployee == 0) {
    head->uwEmployee = employee;
  } else if (head->uwEmployee != employee && employee != 0 && Opt(track::kAutoTransferCheck) &&
             (ctx->aubAuth[kAuthPermBase + 1] & 0x04)) {
    head->uwEmployee = employee;
  }
  head->uwGuests = ctx->uwGuests;
  const itemz_tbl* t = ctx->pxItemzTbl;
  head->uwPrevLines = head->uwLines;
  head->uwLines = t != nullptr ? t->count : 0;
  head->uwHeldItems = uint16_t(CntHoldItem(ctx));
  // The mark as the reprint variables saved it with the sale.
  const bool no_void = TendPrnBlk(ctx)->aubTransOpt[0] & kTransOptNoVoid;
  head->ubFlags = uint8_t((head->ubFlags & ~kChkFlagNoVoid) | (no_void ? kChkFlagNoVoid : 0));
  head->ubDestination = ctx->xTransOpt.ubDestination;
  head->ubPriceLevel = ctx->ubPriceLevel;
  head->ubKpPeriod = ctx->ubKpPeriod;
  tax_blk taxes;
  std::memcpy(&taxes, head->aubTaxBlk, sizeof taxes);
  const int32_t total = GetTotal(ctx, &taxes, 0);
  head->slTotal = total;
  head->ulKpOrder = ctx->ulKpOrderNo;
  head->slPrepaid = ctx->slPrepaid;
  SaveTableMng(ctx, head->uwGuests, total);
}

int CheckLineUpdate(remote_global* ctx, check_head* head, int limit) {
  PutLinesInOrder(ctx);
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (head == nullptr || t == nullptr || t->items == nullptr) return kErrBufferFull;
  const int count = t->count;
  int separator = -1;
  for (int i = count - 1; i >= 0; --i)
    if (reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize)->ubType == ITM_LINE) {
      separator = i;
      break;
    }
  const int lines = count - (separator >= 0 ? 1 : 0);
  // A check is stored whole or not at all: lines beyond the limit are never
  // dropped, the caller refuses the store.
  if (lines > std::min(limit, kMaxTransLines)) return kErrBufferFull;
  uint8_t* out = reinterpret_cast<uint8_t*>(head);
  int copied = 0;
  for (int i = 0; i < count; ++i) {
    if (i == separator) continue;
    itemz_rec* r = CheckLine(out, copied++);
    std::memcpy(r, t->items + size_t(i) * kItemzRecSize, kItemzRecSize);
    r->ubFlag3 |= kItm3InCheck;
    r->ubFlag4 &= uint8_t(~kItm4Served);
    if (IsOrdContext(ctx) && (r->ubFlag2 & kItm2PvVoid) && (r->ubFlag4 & 0x05) == 0x05) r->ubFlag4 &= uint8_t(~0x01);
    if (separator >= 0 && (r->ubType == ITM_PCNT || r->ubType == ITM_CORR)) {
      itm_pcnt* p = Pcnt(r);
      if (p->uwStart > separator) {
        --p->uwStart;
        --p->uwEnd;
      } else if (p->uwEnd > separator) {
        --p->uwEnd;
      }
    }
  }
  head->uwLines = uint16_t(copied);
  return 0;
}

int MakeChkTax(remote_global* ctx, check_head* head, int second, key_event* ev) {
  if (head == nullptr) return 0;
  if (second ? !ctx->ubClkChkOpen : !CheckOpen(ctx)) return 0;
  const int code = ev != nullptr ? ev->swCode : 0;
  if (!IsStore(code)) {
    if (PaySeat(ctx) && ctx->ubSplitCnt > 1) return 0;
    if (!PaySeat(ctx) && ctx->ubSplitCnt != 0 && ctx->ubSplitIdx + 1 < ctx->ubSplitCnt) return 0;
  }
  const tax_blk* trans = TransTaxBlk(ctx);
  tax_blk taxes;
  std::memcpy(&taxes, head->aubTaxBlk, sizeof taxes);
  for (int r = 0; r < TAX_REC_COUNT; ++r) {
    if (r == TAX_REC_HASH) AddOneTaxable(&trans->axAble[r], &taxes.axAble[r], 1, 1);
    else taxes.axAble[r] = trans->axAble[r];
  }
  std::memcpy(taxes.aslTax, trans->aslTax, sizeof taxes.aslTax);
  // ubTendStep doubles as the last-entry kind: 1 after a part payment.
  if (ctx->ubTendStep == 1)
    for (int r = 1; r <= 2; ++r)
      if (TaxType(r) != TAX_VAT) taxes.axAble[TAX_REC_SALE].slTotal -= taxes.aslTax[r - 1][kTaxCount];
  std::memcpy(head->aubTaxBlk, &taxes, sizeof taxes);
  if (ctx->ubState != ST_SPLTEND || (IsStore(code) && PaySeat(ctx))) {
    tax_blk copy;
    std::memcpy(&copy, trans, sizeof copy);
    if (!ctx->ubMnmSettled) AddOneTaxable(PendingTaxable(ctx), &copy.axAble[TAX_REC_SALE], 1, 1);
    std::memcpy(TendPrnBlk(ctx)->aubTaxBlk, &copy, sizeof copy);
  }
  return second || SoftChecks() ? head->uwLines : 0;
}

int CheckPrep(remote_global* ctx, key_event* ev) {
  const int code = ev != nullptr ? ev->swCode : 0;
  check_head* current = ctx->pubPbal ? Head(ctx->pubPbal) : nullptr;
  if (IsTenderKey(code)) {
    if (ctx->ubClkChkOpen && !CheckOpen(ctx)) return ctx->pubClk ? MakeChkTax(ctx, Head(ctx->pubClk), 1, ev) : 0;
    return MakeChkTax(ctx, current, 0, ev);
  }
  if (IsStore(code)) return CheckOpen(ctx) ? MakeChkTax(ctx, current, 0, ev) : 0;
  if (ctx->aubAuth[kAuthPermBase + 0] & 0x20) return kErrTenderingNotAllowed;
  if (ctx->ubClkChkOpen && !CheckOpen(ctx)) return ctx->pubClk ? MakeChkTax(ctx, Head(ctx->pubClk), 1, ev) : 0;
  if (!CheckOpen(ctx) || current == nullptr) return 0;
  const bool any = ctx->aubAuth[kAuthPermBase + 1] & 0x02;
  const bool own = ctx->aubAuth[kAuthPermBase + 0] & 0x80;
  if (!any && own && current->uwEmployee != 0 && current->uwEmployee != uint16_t(ctx->swEmpNo)) return kErrWrongEmployee;
  return MakeChkTax(ctx, current, 0, ev);
}

void RestoreDlvPriceLevel(remote_global* ctx) {
  if (ctx->ubDlvPriceLevel == 0) return;
  key_event level{};
  level.ulSource = 1;
  level.swCode = int16_t(kFcPriceLvl0 + ctx->ubDlvPriceLevel);
  level.swSubCode = kSubCodeEngine;
  RegFuncPriLevel(ctx, &level);
  ctx->ubDlvPriceLevel = 0;
}

int CheckEnd(remote_global* ctx, key_event* ev) {
  const int code = ev != nullptr ? ev->swCode : 0;
  int rc = 0;
  bool last_share = true;
  if (ctx->ubSplitCnt != 0)
    last_share = PaySeat(ctx) ? ctx->ubSplitCnt == 1 : ctx->ubSplitIdx + 1 == ctx->ubSplitCnt;
  if (ctx->ubTendStep == 0 && !IsStore(code) && CheckOpen(ctx) && last_share && ctx->pubPbal != nullptr) {
    if (ctx->ubDeliveryOpen) {
      key_event serve{};
      serve.ulSource = 1;
      serve.swCode = int16_t(code);
      serve.swSubCode = kSubCodeEngine;
      RegFuncServeOrder(ctx, &serve);
      UpdateDelivery(ctx);
    }
    const int track = std::min<int>(ctx->ubCheckTrack, 3);
    const int key = kFcRecallChk1 + track;
    check_head* head = Head(ctx->pubPbal);
    check_head before;
    std::memcpy(&before, head, sizeof before);
    rc = MngCheck(ctx, F_CHK_TBL1 + track, key, kChkOpDelete, ctx->pubPbal);
    const bool ring = (track == 0 && Opt(track::kTrack2HoldsClosedOfTrack1)) ||
                      (track == 2 && Opt(track::kTrack4HoldsClosedOfTrack3));
    if (rc >= 0 && ring) {
      std::memcpy(head, &before, sizeof before);
      CheckHdUpdate(ctx, head, 1);
      head->ubFlags |= kChkFlagClosed;
      // The copy holds the lines of the sale that was paid, also for a
      // recalled check: the buffer's lines are only those read at the recall.
      // The check is gone from the master already: a copy that cannot be
      // written is shown, and the sale still closes (a refused tender could
      // never delete the check again).
      int copy = CheckLineUpdate(ctx, head, LinesPerCheck());
      if (copy == 0) copy = MngCheck(ctx, F_CHK_TBL1 + track + 1, key + 1, kChkOpPaidRing, ctx->pubPbal);
      if (copy < 0) DispRegErr(ctx, copy);
    }
    std::memcpy(head, &before, sizeof before);
  }
  RestoreDlvPriceLevel(ctx);
  return rc;
}
