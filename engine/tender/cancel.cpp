#include "engine/tender/cancel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/pole_display.h"
#include "devices/print_hold.h"
#include "engine/checkfile/check_store.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_lines.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/core/report_counters.h"
#include "engine/core/validation.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/correction.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_amount.h"
#include "engine/totals/report_post.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcRecallChk1 = 197;
constexpr uint16_t kFinCancel = 85, kEmpCancel = 44;
constexpr uint32_t kKindCancel = 0x0100, kKindCheck = 0x1000;
// Authority permission byte 1 (authority record byte 13).
constexpr int kAuthCorr = kAuthPermBase + 1;
constexpr uint8_t kAuthCancelRecall = 0x20;  // "9.  ALLOW CANCEL AFTER RECALL"

itemz_tbl* Table(remote_global* ctx) { return ctx->pxItemzTbl; }

// A failure after the cancelled sale is posted: shown and journalled; the
// sale still ends closed.
void LateFailure(remote_global* ctx, int rc) {
  if (rc >= 0) return;
  DispRegErr(ctx, rc);
  PrintJournalDebug("CANCEL", rc);
}

// Gives a check this terminal holds back to its master, as it was stored.
int ReleaseCheck(remote_global* ctx, int file, int code, const uint8_t number[5]) {
  check_head req{};
  std::memcpy(req.aubNumber, number, sizeof req.aubNumber);
  req.aubTable[0] = kChkRelease;
  const int rc = MngCheck(ctx, file, code, kChkOpStore, reinterpret_cast<uint8_t*>(&req));
  return rc < 0 ? rc : 0;
}

void EmptyTables(remote_global* ctx) {
  for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
    if (t == nullptr) continue;
    t->count = t->computed = t->printed = t->resume = 0;
    t->insert = kInsertAppended;
  }
}

// After a cancel: the interrupted employee's check is opened again and its lines
// recalled. The cancelled sale is already posted: errors are only shown.
void ReopenClerkCheck(remote_global* ctx) {
  uint8_t* head = ctx->pubClk;
  if (head == nullptr) return;
  std::memset(head, 0, kCheckHeadSize);
  MakeEmpChkNo(reinterpret_cast<check_head*>(head)->aubNumber, ctx->swEmpNo, GetRegNum());
  if (int rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpOpen, head); rc < 0) {
    ctx->ubClkChkOpen = 0;
    LateFailure(ctx, rc);
    return;
  }
  const uint16_t lines = reinterpret_cast<const check_head*>(head)->uwLines;
  EmptyTables(ctx);
  if (lines == 0) return;
  ctx->ubState = ST_START;
  if (RecallItemize(ctx, head, 2) != 0) {
    ReleaseCheck(ctx, F_CLK_INT, kClkIntCode, reinterpret_cast<const check_head*>(head)->aubNumber);
    EmptyTables(ctx);
    ctx->ubClkChkOpen = 0;
    ctx->ubState = ctx->ubPreState = ST_READY;
    LateFailure(ctx, kErrBufferFull);
    return;
  }
  ctx->ubState = ctx->ubPreState = ST_START;
  ctx->ubSaleEnd = 0;
  ctx->ubMnmSettled = 0;
}

// The cancelled sale as its receipt and journal show it: a CANCEL line
// with the amount after the items. A full table prints without it.
void AddCancelLine(remote_global* ctx, int32_t amount) {
  itemz_rec line{};
  line.ubType = ITM_FUNC;
  auto* f = reinterpret_cast<itm_func*>(&line);
  f->uwCode = kFcCancel;
  f->slAmount = amount;
  itemz_tbl* t = Table(ctx);
  const uint16_t computed = t->computed;
  if (Itemz2Buffer(ctx, &line, kInsAppend, nullptr) < 0) return;
  const int at = t->count - 1;
  itemz_aux* aux = ItemAux(t, at);
  aux->slAmount = aux->slBackupAmt = amount;
  MkSaleDispMsg(ctx, at, aux->acLine, 0, amount, 99, kSaleLineBytes, kSdNoPole, kSdModeNormal);
  // The line is never itemized (nothing of it is posted) nor shown on the
  // cleared sale list.
  t->computed = uint16_t(computed == at ? t->count : computed);
}

}  // namespace

int RegFuncCancel(remote_global* ctx, key_event* key) {
  // Not during a split payment; the key's status; a table's check only for
  // an employee who may cancel a recalled check.
  if (ctx->ubSplitCnt != 0) return kErrWrongSequence;
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, kFcCancel, &halo, 2); rc < 0) return rc;
  const bool table_check = ctx->ubChkOpen1 && ctx->ubChkOpen2;
  if (table_check && !(ctx->aubAuth[kAuthCorr] & kAuthCancelRecall)) return kErrInvalidAuthority;

  // The amount cancelled: a check's stored part is not this sale's.
  // A refusal gives the tax block back as it was.
  uint8_t taxes_before[kTaxBlkSize];
  std::memcpy(taxes_before, ctx->aubTaxBlk, kTaxBlkSize);
  const uint8_t exempt_before = ctx->aubTaxExempt[0];
  const bool check = table_check || ctx->ubClkChkOpen;
  if (check)
    if (tax_blk* stored = CheckHeadTaxBlk(ctx)) AddTaxes(stored, TransTaxBlk(ctx), -1);
  tax_able taxable{};
  int rc = GetTendAmount(ctx, TransTaxBlk(ctx), &taxable, kFcCancel);
  const int32_t amount = taxable.slTotal + TransTaxBlk(ctx)->aslTax[1][kTaxCount];
  if (rc >= 0) rc = FuncKeyHaloChk(int32_t(std::min<uint32_t>(halo, INT32_MAX)), amount);
  if (rc < 0) {
    std::memcpy(ctx->aubTaxBlk, taxes_before, kTaxBlkSize);
    ctx->aubTaxExempt[0] = exempt_before;
    return rc;
  }
  ClrTendPrn(ctx);

  // Checks go back to their masters; a check that cannot be given back
  // is shown, and the cancel goes on.
  if (ctx->xTransOpt.ubFlags & kTransOptCombined) {
    CloseCombineChks(ctx, 0);
    PrnFailedChecks(ctx, 0);
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
  } else {
    const int track = std::min<int>(ctx->ubCheckTrack, 3);
    if (table_check) {
      LateFailure(ctx, ReleaseCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, ctx->aubCheckNo));
    } else if (ctx->ubChkOpen1) {
      check_head req{};
      std::memcpy(req.aubNumber, ctx->aubCheckNo, sizeof req.aubNumber);
      if (std::any_of(req.aubNumber, req.aubNumber + 5, [](uint8_t b) { return b != 0; }))
        LateFailure(ctx, MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpDelete,
                                  reinterpret_cast<uint8_t*>(&req)));
    }
    if (ctx->ubClkChkOpen && ctx->pubClk)
      LateFailure(ctx, ReleaseCheck(ctx, F_CLK_INT, kClkIntCode, reinterpret_cast<const check_head*>(ctx->pubClk)->aubNumber));
  }

  // Posted, numbered and journalled together. Its paper is held until
  // then and kept as due with it, as a sale's is.
  const std::string name = ReadFuncKeyName(kFcCancel);
  const bool receipt = FkOn(ReadFuncKey(kFcCancel), fk::cancel::kPrintReceipt);
  PrintHold held(ctx);
  {
    PowerFailGuard whole;
    ClrRegVariables(ctx, 0, key);
    AdCntl2(ctx, 1, amount, kFinCancel, kCntlFin, kEmpCancel, kCntlEmp, 0);
    // A cancelled sale has no promotions: nothing of them is posted, and no
    // promotion pass runs over its lines again.
    if (ctx->pxVxItemz) ctx->pxVxItemz->count = ctx->pxVxItemz->computed = 0;
    ctx->ubMnmSettled = 1;
    LateFailure(ctx, ReportUpdate(ctx, 0, 0, 0, 1, 0));
    MakeValidMsg(name.c_str(), int(name.size()), amount);
    IncConsNo(ctx);
    ChkValidStatus(kFcCancel, 2, 1);
    ctx->ulTransKind |= kKindCancel | (check ? kKindCheck : 0);
    SaveRegPrnVars(ctx, key, 0, 0, 0, 0);
    ClrRegVariables(ctx, 1, key);
    ctx->ubSaleEnd = 1;
    AddCancelLine(ctx, amount);
    Table(ctx)->printed = Table(ctx)->count;
    // The receipt where the key prints one, then the journal.
    if (receipt) {
      ctx->ulTendFlags |= kTfReceiptDue;
      key->swSubCode = kSubCodeHeader;
      static uint8_t scratch[64];
      IssueRcpt(ctx, scratch, key, 0);
    }
    key->swSubCode = kSubCodeEj;
    PrintJournalItems(ctx, key, 0);
    held.Due();
  }
  if (const int rc = held.Release(); rc < 0) DispRegErr(ctx, rc);

  // The register is ready again: screen, pole display, kitchen and the
  // box that names the cancel.
  ctx->ubState = ctx->ubPreState = ST_READY;
  InitRegLCD(ctx);
  ShowBottomLine(ctx);
  DispPole(ctx, 0, name.c_str(), "");
  CanKitchen(ctx);
  char title[kDescriptorSize] = {};
  QuestionTitle(title, sizeof title);
  DspMessageBox(ctx, title, name.c_str(), 1);
  // An interrupted employee's check comes back, if there is one.
  if (!ctx->ubClkChkOpen)
    IsManager(ctx, 0);
  else
    ReopenClerkCheck(ctx);
  // No check stays open.
  ctx->ubChkOpen1 = 0;
  return 0;
}
