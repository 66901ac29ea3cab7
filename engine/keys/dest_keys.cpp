// DESTINATION1..10, SPLIT PAY and RCPT ON/OFF.
#include "engine/keys/dest_keys.h"

#include <cstring>

#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/tax.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr uint8_t kPermDestination = 0x04;  // authority permission byte 2
constexpr int kTxtNotification = 208;
constexpr int kMinPayers = 2, kMaxPayers = 20;
constexpr int kSubtotalModeRecalled = 4;  // ubTendStep of a recalled guest check

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

}  // namespace

// The checks run in order: no digits keyed, permission, tray subtotal, then the key's amount
// limit. The message box, kitchen period and price level follow only when all of them pass, so
// RegFuncDest can return on an error without undoing anything.
int DestFunc(remote_global* ctx, key_event* ev) {
  if (ev->acDigits[0] != '\0') return kErrBadValue;
  if (!(ctx->aubAuth[kAuthPermBase + 2] & kPermDestination)) return kErrInvalidAuthority;
  if ((ctx->ulTendFlags & kTfTraySubtotal) && ctx->ubTendStep == kSubtotalModeRecalled) return kErrTraySubtotalRequired;

  const func_key key = ReadFuncKey(ev->swCode);
  int32_t limit = 0;
  if (int rc = BcdChg(UL, key.aubAmount, 4, &limit, 4); rc != 0) return rc;
  int32_t level = 0;
  // The price level is stored as BCD like the limit, so it is converted before use; 0 means the
  // key sets no level.
  const uint8_t level_byte = FkRaw(key, fk::dest::kPriceLevel);
  if (int rc = BcdChg(UL, &level_byte, 1, &level, 4); rc != 0) return rc;

  // The amount the limit bounds: net amount and taxes with the key's
  // exemptions, worked on copies so that a refused key changes nothing.
  if (limit != 0) {
    tax_blk taxes;
    std::memcpy(&taxes, TransTaxBlk(ctx), sizeof taxes);
    const uint8_t exempt = ctx->aubTaxExempt[0];
    tax_able taxable{};
    const int rc = GetTendAmount(ctx, &taxes, &taxable, ev->swCode);
    // GetTendAmount works with the live exemption byte, so the saved value is put back before its
    // result is looked at, on failure too.
    ctx->aubTaxExempt[0] = exempt;
    if (rc < 0) return rc;
    // Added in 64 bits so that a large total cannot wrap below the limit.
    if (int64_t(taxable.slTotal) + taxes.aslTax[1][kTaxCount] > limit) return kErrHaloOver;
  }

  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtNotification, title);
  char name[kFuncNameLen + 1] = {};
  std::memcpy(name, key.acName, kFuncNameLen);
  DspMessageBox(ctx, title, name, 1);

  // A key without a programmed period keeps the one already in force.
  if (FkRaw(key, fk::dest::kKpPeriod) != 0) ctx->ubKpPeriod = FkRaw(key, fk::dest::kKpPeriod);
  if (level != 0) {
    ctx->ubPriceLevel = uint8_t(level);
    // STAY DOWN: the level stays for the sales that follow.
    if (Opt(level::kPriceLevel) == 0) SetOptBcd(level::kDefaultPriceLevel, level);
  }
  ShowBottomLine(ctx);
  return 0;
}

int RegFuncDest(remote_global* ctx, key_event* ev) {
  // Maps codes 101 to 110 onto destinations 1 to 10.
  const int dest = ev->swCode - (kFcDestination1 - 1);
  if (dest < 1 || dest > 10) return kErrWrongSequence;
  if (int rc = DestFunc(ctx, ev); rc < 0) return rc;
  ctx->xTransOpt.ubDestination = uint8_t(dest);
  // An open guest check carries the destination in its own header too, so both copies must change
  // together.
  if (CheckOpen(ctx) && ctx->pubPbal) reinterpret_cast<check_head*>(ctx->pubPbal)->ubDestination = uint8_t(dest);
  return 0;
}

// Works out the shares and the divided taxes once and leaves them in the context. A split already
// running is refused through ubSplitCnt, so the amounts of the first one cannot be overwritten.
int RegFuncSplitPay(remote_global* ctx, key_event* ev) {
  if (ctx->ulTendFlags & kTfTraySubtotal) return kErrWrongSequence;
  uint8_t sizes[2] = {};
  int32_t payers = 0;
  if (int rc = ChkInput(ev, sizes, &payers, 0); rc < 0) return rc;
  if (ev->ubFlags & kKeyEvDecimalPoint) return kErrDecimalNotAllowed;
  if (ctx->ubSplitCnt != 0) return kErrWrongSequence;
  if (payers < kMinPayers || payers > kMaxPayers) return kErrRangeOver;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &limit, 1); rc < 0) return rc;

  tax_blk* trans = TransTaxBlk(ctx);
  tax_able taxable{};
  if (int rc = GetTendAmount(ctx, trans, &taxable, ev->swCode); rc < 0) return rc;
  const int32_t total = taxable.slTotal + trans->aslTax[1][kTaxCount];
  const int32_t share = total / payers;
  // The key's limit applies to one payer's share, not to the whole amount.
  if (FuncKeyHaloChk(int32_t(limit), share) < 0) return kErrHaloOver;

  ctx->ubSplitCnt = uint8_t(payers);
  ctx->ubSplitIdx = 0;
  ctx->ubSplitPayerNo = 0;
  ctx->aslSplitAmt[0] = ctx->aslSplitAmt[1] = share;
  // The last share takes the rounding remainder: 1000 among 3 payers gives 333, 333 and 334, which
  // add up to the total again.
  ctx->aslSplitAmt[2] = total - (payers - 1) * share;
  // The divided tax block: each payer's share of the taxables and taxes.
  tax_blk divided;
  // The division is done on a copy, so the transaction's own tax block keeps the undivided
  // amounts.
  std::memcpy(&divided, trans, sizeof divided);
  CheckMnmDonutCnt(ctx, &divided.axAble[TAX_REC_SALE], &divided.axAble[TAX_REC_SALE], 0);
  MulSplitTaxes(&divided, payers, 0);
  std::memcpy(ctx->aubSplitTaxBlk, &divided, sizeof divided);
  std::memcpy(ctx->aslSplitTaxAmt, divided.aslTax[1], sizeof ctx->aslSplitTaxAmt);
  TendPrnBlk(ctx)->ubTendPrinted = 0;
  // A subtotal is required again.
  ctx->xPendReg = reg_pend{};
  return 0;
}

// The flag is flipped in the programmed data first and then copied to the contexts, so what is
// stored and what the registers use agree.
int RcptOnOff(remote_global*, key_event*) {
  if (pxData == nullptr) return 0;
  pxData[sysvar::kSysFlags] ^= kSysRcptOff;
  SyncRcptOff();
  return 0;
}

// Without programmed data the flag reads as 0, which leaves receipts on in both contexts.
void SyncRcptOff() {
  const uint8_t off = pxData != nullptr && (pxData[sysvar::kSysFlags] & kSysRcptOff) ? 1 : 0;
  GetECRpxgp()->ubReceiptOff = off;
  GetORDpxgp()->ubReceiptOff = off;
}
