#include "engine/keys/tax_keys.h"

#include <cstdlib>
#include <cstring>

#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/core/drawer.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/totals/report_post.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int32_t kMaxTip = 99999, kMaxTipPercent = 99;
constexpr int kMsgWidth = 30;
constexpr int kValKindChequeCash = 8;
// Report counters of a cheque cashing: financial / employee.
constexpr uint16_t kFinCashInDrawer = 102, kEmpCashInDrawer = 61, kFinChequeInDrawer = 103,
                   kEmpChequeInDrawer = 62;
constexpr int kTraceChequeCash = 11;

// The key's name: 16 characters and a terminator.
int32_t BcdAmount(const uint8_t bcd[4]) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v * 100 + (bcd[i] >> 4) * 10 + (bcd[i] & 0x0F);
  return v;
}

// The transaction's net amount with its taxes under the context's current
// exemption; the exempt set is left as it was found.
int NetWithTax(remote_global* ctx, int32_t* result) {
  tax_able taxable{};
  CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &taxable, TAX_REC_SALE);
  const uint8_t kept = ctx->aubTaxExempt[0];
  ExemptTax(ctx, 0, kFcTaxExempt);
  int32_t taxes[kTaxCount + 1] = {};
  const int rc = GetTaxAmt(ctx, &taxable, taxes, 0);
  ctx->aubTaxExempt[0] = kept;
  if (rc < 0) return rc;
  *result = taxable.slTotal + taxes[kTaxCount];
  return 0;
}

void SetExempt(remote_global* ctx, bool on) { ctx->ubTaxExemptOn = on ? 1 : 0; }

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

}  // namespace

int32_t TipPercent(int32_t base, int32_t percent) {
  const int64_t p = int64_t(base) * percent;
  const int64_t a = p < 0 ? -p : p;
  int64_t q = a / 100;
  if ((a % 100) / 10 >= 5) ++q;
  return int32_t(p < 0 ? -q : q);
}

int RegFuncTax(remote_global* ctx, key_event* ev) {
  const int n = ev->swCode - (kFcTaxShift1 - 1);
  if (n < 1 || n > 6) return kErrWrongSequence;
  reg_pend& pend = ctx->xPendReg;
  const bool trans = Opt(gen::kTaxShift);
  // With TRANS. POP UP the set lasts the transaction, while the pending
  // record is emptied with every item: flip the transaction's set.
  if (trans) pend.ubTaxShift = uint8_t((pend.ubTaxShift & 0xC0) | (ctx->aubTaxShiftTrans[0] & 0x3F));
  pend.ubTaxShift ^= uint8_t(1u << (n - 1));
  const uint8_t bit = uint8_t(1u << n);
  ctx->ubTaxShiftMirror = uint8_t((ctx->ubTaxShiftMirror & ~bit) | ((pend.ubTaxShift << 1) & bit));
  if (trans) {
    ctx->aubTaxShiftTrans[0] = pend.ubTaxShift;
    ctx->aubTaxShiftTrans[1] = ctx->ubTaxShiftMirror;
    ctx->aubTaxShiftTrans[2] = ctx->aubTaxShiftTrans[3] = 0;
  }
  char caption[kCaptionLen + 1] = {};
  GetFuncDesc(caption, ev->swCode, 0, 0, 0);
  DspNotification(ctx, caption);
  SavePreStatus(ctx);
  return 0;
}

int RegFuncExmpt(remote_global* ctx, key_event*) {
  if (ctx->ulTendFlags & kTfPaySeat) return kErrWrongSequence;
  if (!ctx->xPendReg.ubSubtotal) return kErrSubtotalRequired;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, kFcTaxExempt, &limit, 2); rc < 0) return rc;
  int32_t before = 0, after = 0;
  if (int rc = NetWithTax(ctx, &before); rc < 0) return rc;
  const bool was = ctx->ubTaxExemptOn;
  SetExempt(ctx, !was);
  int rc = NetWithTax(ctx, &after);
  if (rc == 0 && limit != 0 && std::llabs(int64_t(before) - after) > int64_t(limit)) rc = kErrHaloOver;
  // A refused key changes nothing: the switch goes back.
  if (rc < 0) SetExempt(ctx, was);
  return rc;
}

int RegFuncTip(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  uint8_t sizes[2] = {};
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, 0); rc < 0) return rc;
  itemz_tbl* t = ctx->pxItemzTbl;
  const bool after_mult = t && t->count > 0 && ItemRec(t, t->count - 1)->ubType == ITM_MULT;
  if (ctx->ubSplitCnt != 0 || sizes[1] != 0 || (ev->ubFlags & kKeyEvDecimalPoint) || !CheckOpen(ctx) || after_mult)
    return kErrWrongSequence;

  const func_key key = ReadFuncKey(code);
  const bool keyed = ev->acDigits[0] != '\0';
  const bool open = FkOn(key, fk::tip::kOpen);
  const bool percent = FkOn(key, fk::tip::kPercentage);
  const int32_t preset = BcdAmount(key.aubAmount);
  if (open) {
    if (!keyed) return kErrBadValue;
  } else {
    if (keyed) return kErrBadValue;
    value = preset;
  }
  if (percent && value > kMaxTipPercent) return kErrRangeOver;
  if (open && preset != 0 && preset < value) return kErrHaloOver;
  if (value > kMaxTip) return kErrRangeOver;
  if (!ctx->xPendReg.ubSubtotal) return kErrSubtotalRequired;

  uint8_t status = 0, taxes[kTaxCount] = {};
  FuncKey2Tax(code, &status);
  MakeTaxArray(ctx, &status, taxes, kTaxCount, 0);

  int32_t tip = value;
  if (percent) {
    tax_able taxable{};
    CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &taxable, TAX_REC_SALE);
    tip = TipPercent(taxable.slTotal, value);
  } else if (ctx->ubVoidMode) {
    tip = -tip;
  }

  // The bottom line shows the sale with the tip before the itemizer posts it.
  tax_able& sale = TransTaxBlk(ctx)->axAble[TAX_REC_SALE];
  sale.slTotal += tip;
  for (int k = 0; k < kTaxCount; ++k)
    if (taxes[k]) sale.aslTaxable[k] += tip;
  ShowBottomLine(ctx);
  sale.slTotal -= tip;
  for (int k = 0; k < kTaxCount; ++k)
    if (taxes[k]) sale.aslTaxable[k] -= tip;
  // The line holds the amount as keyed; its void-mode flag negates it.
  if (ctx->ubVoidMode) tip = -tip;

  if (!(ctx->ubSeatState & kSeatEntered) && Opt(gen::kSetDefaultSeatTo1) && ctx->ubCurrentSeat == 0)
    ctx->ubCurrentSeat = 1;

  itemz_rec rec{};
  rec.ubType = ITM_TIP;
  if (ctx->ubCurrentSeat != 0) SaveGetSeatNum(&rec.ubSeat, ctx->ubCurrentSeat, 0);
  rec.ubFlag3 = uint8_t(0x08 | (ctx->ubVoidMode ? kItm3VoidMode : 0));
  itm_tip* line = reinterpret_cast<itm_tip*>(&rec);
  // The key's option bytes 20 and 21 as they stand (fk::tip); the line's
  // readers take them through the same places.
  line->ubTax = FkByte(key, fk::tip::kPercentage.byte);
  line->ubOpt = FkByte(key, fk::tip::kOpen.byte);
  line->uwCode = uint16_t(code);
  line->slAmount = tip;
  line->ubDrawer = uint8_t(EmployeeDrawer(ctx));
  if (int rc = Itemz2Buffer(ctx, &rec, kInsAppend, nullptr); rc < 0) return rc;

  if (FkOn(key, fk::tip::kMiscTendAfter)) ctx->ubMiscTendReq = 1;

  char name[kFuncNameLen + 1], amount[24], text[kMsgWidth + 1] = {};
  ReadFuncKeyName16(code, name);
  MakeAmtSym(ctx->ubVoidMode ? -tip : tip, amount, sizeof amount, 0, kDecSystem);
  MkRLMsg(name, amount, text, kMsgWidth);
  DspNotification(ctx, text);

  if (ctx->ubState == ST_ADDCHK && (ctx->ubAddcFlags & kAddcAdded)) {
    ctx->ubAddcFlags |= kAddcTip;
    DispChkTitle(ctx, ctx->ubChkOpen2 ? reinterpret_cast<const check_head*>(ctx->pubPbal) : nullptr, code);
  }
  return 0;
}

int RegFuncChkCash(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  if (ctx->ubState != ST_READY) return kErrWrongSequence;
  uint8_t sizes[2] = {};
  int32_t amount = 0;
  if (int rc = ChkInput(ev, sizes, &amount, 0); rc < 0) return rc;
  if (int rc = ChkClerkDrw(ctx); rc < 0) return rc;
  if (ev->acDigits[0] == '\0') return kErrAmountRequired;
  if (sizes[1] != 0 || (ev->ubFlags & kKeyEvDecimalPoint)) return kErrDecimalNotAllowed;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, code, &limit, 2); rc < 0) return rc;
  if (limit != 0 && uint32_t(amount) > limit) {
    if (!FkOn(ReadFuncKey(code), fk::chqcash::kManagerForOverride)) return kErrHaloOver;
    if (!IsManager(ctx, 1)) return kErrManagerRequired;
  }
  // The totals lock comes first: a busy lock refuses the key before anything
  // is counted or printed.
  if (int rc = LockReportUpdate(ctx); rc < 0) return rc;

  ClrTendPrn(ctx);
  char name[kFuncNameLen + 1];
  ReadFuncKeyName16(code, name);
  DspNotification(ctx, name);

  const int32_t signed_amount = ctx->ubVoidMode ? -amount : amount;
  AdCntl2(ctx, 1, signed_amount, kFinChequeInDrawer, kCntlFin, kEmpChequeInDrawer, kCntlEmp, 0);
  AdCntl2(ctx, 0, -signed_amount, kFinCashInDrawer, kCntlFin, kEmpCashInDrawer, kCntlEmp, 0);
  ReportUpdate(ctx, 0, 0, 0, 0, 0);

  MakeValidMsg(name, kFuncNameLen, amount);
  xValBuf.ubKind = kValKindChequeCash;
  IncConsNo(ctx);

  std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
  tend_prn_blk* blk = TendPrnBlk(ctx);
  blk->aslHead2[kTp2WordKind] = int32_t(kTransKindEtc | (kEtcChequeCash << 8));
  blk->aslHead2[kTp2WordAmount] = amount;
  SaveRegPrnVars(ctx, ev, 0, 0, 0, 0);
  ClrRegVariables(ctx, 0, ev);
  ctx->ubSaleEnd = 1;
  ctx->ulTendFlags |= kTfReceiptDue;
  std::memcpy(ctx->aubTendPrnPrev, ctx->aubTendPrn, kTendPrnSize);

  ev->swSubCode = -8888;
  PutDbgSuperMacro4Ghost(kTraceChequeCash);
  IssueRcpt(ctx, nullptr, ev, kRcptEtcFunc);

  ChkValidStatus(code, 2, 1);
  if (!(xValBuf.ubFlags & kValPending)) {
    OpenDrawer(ctx, code, EmployeeDrawer(ctx));
  } else {
    xValBuf.uwDrawerKey = uint16_t(code);
    xValBuf.ubFlags |= kValDrawerWait;
  }
  return 0;
}
