#include "engine/tender/paid_recall.h"

#include <algorithm>
#include <cstring>

#include "engine/checkfile/open_check.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/tend_amount.h"
#include "engine/sale/line_order.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"

namespace {

constexpr int kFcPaidRecall = 156, kFcReceipt = 206;
// Recalled lines are computed as a recalled check's: no counters, no promotion redo.
constexpr int kRecallPass = 2;
constexpr int kAmountAt = 40;  // stored amount of a discount or mix-and-match line

bool Treated(int type) {
  switch (type) {
    case ITM_PLU: case ITM_PLU2: case ITM_PCNT: case ITM_MULT: case ITM_NONADD: case ITM_PROMO:
    case ITM_MNM: case ITM_TIP: case ITM_TEXT: case ITM_LINE: case 15:
      return true;
    default:
      return false;
  }
}

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

void EmptyTables(remote_global* ctx) {
  for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
    if (t == nullptr) continue;
    t->count = t->computed = t->printed = 0;
  }
}

// Loads ring record `index` into the main table: its line count, or a
// negative error when the record does not fit the table.
int LoadPaidRecord(remote_global* ctx, int index) {
  PutLinesInOrder(ctx);
  const file_entry& entry = paxFileTab[F_PD_RECAL];
  const uint8_t* base = FileAddr(F_PD_RECAL);
  itemz_tbl* t = ctx->pxItemzTbl;
  if (base == nullptr || t == nullptr || t->items == nullptr || entry.size < kPaidTailSize) return kErrRangeOver;
  const int lines = (entry.size - kPaidTailSize) / kItemRecSize;
  if (lines > std::min<int>(t->capacity, kMaxTransLines)) return kErrRangeOver;
  const uint8_t* rec = base + size_t(index) * entry.size;

  // The lines end at the first all-zero one.
  int n = 0;
  while (n < lines && !AllZero(rec + size_t(n) * kItemRecSize, kItemRecSize)) ++n;
  std::memcpy(t->items, rec, size_t(n) * kItemRecSize);
  for (int i = 0; i < n; ++i) {
    itemz_aux* a = ItemAux(t, i);
    std::memset(a, 0, sizeof *a);
    a->slNetAmt = -1;
    *LineRegCopy(ctx, i) = reg_pend{};
  }
  // A copy: the ring moves when the other context pays a sale meanwhile.
  std::memcpy(ctx->aubPaidTail, rec + size_t(lines) * kItemRecSize, kPaidTailSize);
  ctx->pubPaidLines = ctx->aubPaidTail + kPaidTailLines;
  t->count = t->computed = t->printed = uint16_t(n);
  return n;
}

}  // namespace

int MngPaidItemz(remote_global* ctx, int line) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || line < 0 || line >= t->count) return kErrRangeOver;
  itemz_rec* r = ItemRec(t, line);
  itemz_aux* a = ItemAux(t, line);
  if (!Treated(r->ubType)) return 0;

  tax_blk taxes{};
  itemz_work work{};
  int rc = 0;
  if (r->ubType == ITM_MNM) {
    int32_t amount = 0;
    std::memcpy(&amount, reinterpret_cast<const uint8_t*>(r) + kAmountAt, sizeof amount);
    a->slAmount = a->slBackupAmt = amount;
    a->slQty = r->slQty;
    work.slQty = r->slQty;
    work.slAmount = amount;
    Tax2Able(ctx, &work.slQty, r, &taxes, amount, kRecallPass);
    rc = GetTaxAmt(ctx, &taxes.axAble[TAX_REC_SALE], taxes.aslTax[0], 0);
  } else {
    // A discount is computed again, so that it comes off the taxable amounts
    // it came off when it was paid; it shows the amount it was paid with.
    rc = CalcItemz(ctx, t, line, &taxes, &work, kRecallPass);
    if (r->ubType == ITM_PCNT) std::memcpy(&work.slAmount, reinterpret_cast<const uint8_t*>(r) + kAmountAt, 4);
  }
  if (rc < 0) return rc;

  const bool plu = r->ubType == ITM_PLU || r->ubType == ITM_PLU2;
  int32_t qty = work.slQty, amount = work.slAmount;
  bool shown = true;
  if (plu && IsConsAble(r, kRecallPass) == 0) {
    // Consolidated registrations: the line holding them shows their sum.
    qty = r->slQty;
    shown = qty != 0;
    if (shown)
      if (int e = CalItemTtlAmt(ctx, line, &amount); e < 0) return e;
  }
  if (shown) {
    const int mask = r->ubType == ITM_PLU ? (kSdNoSymbol | kSdNoPole) : kSdNoPole;
    if (int e = MkSaleDispMsg(ctx, line, a->acLine, qty, amount, 99, kSaleLineBytes, mask, 0); e < 0) return e;
    r->ubFlag4 |= kItm4Refresh | kItm4Master;
  }
  AddTaxes(&taxes, TransTaxBlk(ctx), 1);
  return rc;
}

void RegFuncPaidDisplay(remote_global* ctx) { EnablePaidDisplay(ctx); }

void EndPaidRecall(remote_global* ctx) {
  ctx->ubState = ctx->ubPreState = ST_READY;
  ctx->ubPaidDepth = 0;
  ctx->ubPaidRecallDsp = 0;
  ctx->pubPaidLines = nullptr;
  EmptyTables(ctx);
  ctx->ulTendFlags &= ~kTfReceiptDue;
  InitCheckVars(ctx);
  ctx->ubCheckTrack = 0;
}

int RegFuncPaidRecall(remote_global* ctx, key_event* ev) {
  InitRegLCD(ctx);
  const int code = ev->swCode;
  uint32_t preset = 0;

  if (FkOn(ReadFuncKey(kFcPaidRecall), fk::paidrecall::kUseEj)) {
    const alloc_para* alloc = MemAllocRec();
    if (alloc == nullptr || alloc->ulEjLines == 0) return kErrMemoryNotAllocated;
    if (!Opt(journal::kActivateEj)) return kErrSystemOption;
    if (int rc = ChkFuncStatus(ctx, kFcPaidRecall, &preset, 0); rc < 0) return rc;
    RegFuncPaidDisplay(ctx);
    // The journal view is left through its own buttons: the sale state
    // stays, so the key row must not move it to PaidRecall.
    return kErrSilent;
  }

  if (code != kFcPaidRecall && code != kFcReceipt) {
    ClrRegVariables(ctx, 1, ev);
    EndPaidRecall(ctx);
    return 0;
  }

  // The key is checked before anything of the recall changes.
  if (int rc = ChkFuncStatus(ctx, kFcPaidRecall, &preset, 0); rc < 0) return rc;
  const int used = FileAddr(F_PD_RECAL) != nullptr ? paxFileTab[F_PD_RECAL].used : 0;
  if (used <= 0) return kErrBufferEmpty;

  ctx->uwRedrawFrom = 0;
  ctx->uwDispLineBase = 0;
  ClrRegVariables(ctx, 1, ev);
  EmptyTables(ctx);
  int index = used - ctx->ubPaidDepth - 1;
  if (index < 1) {
    index = 0;
  } else {
    ++ctx->ubPaidDepth;
  }
  ctx->ubPaidRecallDsp = 1;
  const int n = LoadPaidRecord(ctx, index);
  ctx->ubPreState = ST_PAIDRECALL;

  // A line that cannot be recomputed would leave the receipt short of it:
  // the transaction is not shown, its error is, and the recall stays so
  // that the next press goes on further back (CLEAR leaves it).
  int rc = n;
  for (int i = 0; rc >= 0 && i < n; ++i)
    if (IsUpable(ItemRec(ctx->pxItemzTbl, i)) >= 0) rc = MngPaidItemz(ctx, i);
  tax_able taxable{};
  if (rc >= 0) rc = GetTendAmount(ctx, TransTaxBlk(ctx), &taxable, 0);
  if (rc < 0) {
    ClrRegVariables(ctx, 1, ev);
    EmptyTables(ctx);
    ctx->pubPaidLines = nullptr;
    ctx->ulTendFlags &= ~kTfReceiptDue;
    ctx->ubState = ST_PAIDRECALL;
    InitRegLCD(ctx);
    DispRegErr(ctx, rc);
    return kErrSilent;
  }
  ctx->slRcptTotal = taxable.slTotal + TransTaxBlk(ctx)->aslTax[1][kTaxCount];
  ctx->ulTendFlags |= kTfReceiptDue;
  return 0;
}
