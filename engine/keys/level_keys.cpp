#include "engine/keys/level_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/sale.h"
#include "engine/sale/waste_line.h"
#include "engine/sale/tax.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/totals/report_kinds.h"
#include "engine/totals/report_post.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/sysvars.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcKbdLevel1 = 59, kFcShiftChange = 80, kFcModifier1 = 136, kFcWaste = 242;
constexpr int kKbdLevels = 5, kModifiers = 10, kShifts = 4;

// Level option value: the level stays down.
constexpr int kStayDown = 0;

constexpr uint8_t kValKindWaste = 13;

int WasteOn(remote_global* ctx, key_event* ev) {
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &amount, 2); rc < 0) return rc;
  ClrTendPrn(ctx);
  ctx->ubSaleMode |= kSaleModeWaste;
  ShowWasteLine(ctx);
  ctx->ubState = ctx->ubPreState = ST_WASTE;
  return 0;
}

// Closes the waste transaction: its lines are posted as waste (no sale, no
// media), numbered and printed.
int WasteOff(remote_global* ctx, key_event* ev) {
  if (FkOn(ReadFuncKey(kFcWaste), fk::waste::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  // A refusal gives the tax block and the exemptions back as they were.
  uint8_t taxes_before[kTaxBlkSize];
  std::memcpy(taxes_before, ctx->aubTaxBlk, kTaxBlkSize);
  uint8_t exempt_before[2];
  std::memcpy(exempt_before, ctx->aubTaxExempt, sizeof exempt_before);
  auto refuse = [&](int rc) {
    std::memcpy(ctx->aubTaxBlk, taxes_before, kTaxBlkSize);
    std::memcpy(ctx->aubTaxExempt, exempt_before, sizeof exempt_before);
    return rc;
  };
  tax_able taxable{};
  if (int rc = GetTendAmount(ctx, TransTaxBlk(ctx), &taxable, kFcWaste); rc < 0) return refuse(rc);
  const int32_t total = taxable.slTotal + TransTaxBlk(ctx)->aslTax[1][kTaxCount];
  // The totals lock is taken before anything changes: a lock held elsewhere
  // refuses the key and leaves the waste transaction open.
  if (int rc = LockReportUpdate(ctx); rc < 0) return refuse(rc);

  itemz_tbl* t = ctx->pxItemzTbl;
  const uint16_t count = t ? t->count : 0;
  const std::string name = ReadFuncKeyName(kFcWaste);
  {
    PowerFailGuard whole;
    // Each posting error is shown and journalled by the posting, which goes on.
    ReportUpdate(ctx, 0, count, 0, 0, 0);
    SaveRegPrnVars(ctx, ev, 0, 0, 0, total);
    ClrRegVariables(ctx, 0, ev);
    // Clearing the variables left waste mode; the receipt below still
    // carries the waste mark.
    ctx->ubSaleMode |= kSaleModeWaste;
    MakeValidMsg(name.c_str(), int(name.size()), total);
    xValBuf.ubKind = kValKindWaste;
    IncConsNo(ctx);
    ctx->ubState = ctx->ubPreState = ST_READY;
    ctx->ubSaleEnd = 1;
    TendPrnBlk(ctx)->ubTendPrinted = TendPrnBlk(ctx)->ubTendCnt;
    if (t) t->printed = t->count;
  }
  ChkValidStatus(kFcWaste, 0, 1);
  ctx->ulTendFlags |= kTfReceiptDue;
  ev->swSubCode = kSubCodeHeader;
  static uint8_t scratch[64];
  IssueRcpt(ctx, scratch, ev, 0);
  // The receipt above carried the waste mark; the next sale is a sale again.
  ctx->ubSaleMode &= uint8_t(~kSaleModeWaste);
  return 0;
}

}  // namespace

int RegFuncKbdLevel(remote_global* ctx, key_event* ev) {
  const int n = ev->swCode - (kFcKbdLevel1 - 1);
  if (n < 1 || n > kKbdLevels) return kErrRangeOver;
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &amount, 1); rc < 0) return rc;
  ctx->ubKbdLevel = uint8_t(n);
  if (Opt(level::kKeyboardLevel) == kStayDown) SetOptBcd(level::kDefaultKeyboardLevel, n);
  return 0;
}

int RegFuncShiftChange(remote_global* ctx, key_event* ev) {
  if (!Opt(report::kUseManualShiftChange)) return kErrWrongSequence;
  uint8_t sizes[2] = {};
  int32_t shift = 0;
  if (int rc = ChkInput(ev, sizes, &shift, 0); rc < 0) return rc;
  if (shift < 1 || shift > kShifts) return kErrWrongSequence;
  // Before the first change the posting counts the default shift.
  const int old = GetCurrentShift() != 0 ? GetCurrentShift() : int(OptBcdValue(report::kDefaultShiftLevel));
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, 208, title);
  char text[kFuncNameLen + 32];
  std::snprintf(text, sizeof text, "%s : %d -> %d", ReadFuncKeyName(kFcShiftChange).c_str(), old, int(shift));
  DspMessageBox(ctx, title, text, 1);
  SetCurrentShift(uint8_t(shift));
  return 0;
}

int RegFuncModi(remote_global* ctx, key_event* ev) {
  const int n = ev->swCode - (kFcModifier1 - 1);
  if (n < 1 || n > kModifiers) return kErrRangeOver;
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &amount, 2); rc < 0) return rc;
  if (Opt(level::kModifierOverwritesPrev)) ctx->ulModiFlags = 0;
  ctx->ulModiFlags |= 1u << (n - 1);
  std::string note;
  if (!Opt(level::kUseModifierHistory)) {
    note = ReadFuncKeyName(ev->swCode);
  } else {
    for (int i = 0; i < kModifiers && note.size() < size_t(kNotifyLen); ++i)
      if (ctx->ulModiFlags & (1u << i)) note += ReadFuncKeyName(kFcModifier1 + i) + " ";
  }
  if (note.size() > size_t(kNotifyLen)) note.resize(kNotifyLen);
  DspNotification(ctx, note.c_str());
  // The digits keyed before the modifier stay for the next key (a quantity
  // keyed before MODIFIER then PLU stays the PLU's quantity).
  const size_t len = strnlen(ev->acDigits, std::min(sizeof ev->acDigits, size_t(kEntryLen)));
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
  std::memcpy(ctx->acEntry, ev->acDigits, len);
  ctx->ubEntryCnt = uint8_t(len);
  SavePreStatus(ctx);
  return 0;
}

int RegFuncWaste(remote_global* ctx, key_event* ev) {
  return (ctx->ubSaleMode & kSaleModeWaste) ? WasteOff(ctx, ev) : WasteOn(ctx, ev);
}
