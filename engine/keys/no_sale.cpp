// #/NOSALE: with digits a non-add number (a reference number kept as a line
// of the sale and counted, without amount); without digits a no-sale
// transaction that opens the drawer and sells nothing.
#include "engine/keys/no_sale.h"

#include <cstring>

#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/core/drawer.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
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
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kNoSaleKey = 147;
constexpr int kMaxNonAddDigits = 14;
constexpr uint16_t kFinNoSale = 101, kEmpNoSale = 60;  // "NO SALE/NON-ADD#"
constexpr uint8_t kValKindNoSale = 11;                 // "N/S"
constexpr uint32_t kKindNoSale = 0x80;
constexpr int kDispNotification = 208;                 // display text "NOTIFICATION"
constexpr int kPermNoSale = kAuthPermBase + 5;         // no-sale permission, bit 0x08
constexpr uint8_t kPermNoSaleBit = 0x08;

int NonAdd(remote_global* ctx, const key_event* ev, const func_key& key, int32_t amount) {
  const int digits = int(strnlen(ev->acDigits, sizeof ev->acDigits));
  if (digits > kMaxNonAddDigits) return kErrRangeOver;
  if (!FkOn(key, fk::nosale::kAllowNonAdd)) return kErrThisKeyNotAllowed;
  if (const int halo = FkBcd(key, fk::nosale::kNonAddHaloDigits); halo != 0)
    if (digits > halo || (digits < halo && FkOn(key, fk::nosale::kNonAddMatchesHalo))) return kErrHaloOver;

  itemz_rec line{};
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&line);
  line.ubType = ITM_NONADD;
  if (ctx->ubVoidMode) {
    line.ubFlag3 |= kItm3VoidMode;
    amount = -amount;
  }
  line.ubFlag4 = kItm4Refresh | kItm4Master;
  const uint16_t code = kNoSaleKey;
  std::memcpy(bytes + 28, &code, 2);
  if (int rc = BcdChg(AU, ev->acDigits, 0, bytes + 30, 7); rc < 0) return rc;
  bytes[37] = ctx->ubLastMainGroup;
  if (int rc = Itemz2Buffer(ctx, &line, kInsAppend, nullptr); rc < 0) return rc;

  AdCntl2(ctx, 0, amount, kFinNoSale, kCntlFin, kEmpNoSale, kCntlEmp, 0);
  ctx->xTransOpt.ubFlags |= kTransOptNonAdd;
  ctx->ubCondState |= kCondNonAddNow;
  if (ctx->ubChkOpen1 && ctx->pubPbal != nullptr)
    reinterpret_cast<check_head*>(ctx->pubPbal)->ubFlags |= kChkFlagNonAdd;
  else if (ctx->ubClkChkOpen && ctx->pubClk != nullptr)
    reinterpret_cast<check_head*>(ctx->pubClk)->ubFlags |= kChkFlagNonAdd;
  if (ctx->ubState == ST_READY) ctx->ubState = ctx->ubPreState = ST_START;
  return 0;
}

// Only non-add numbers may stand in the sale before a no-sale.
bool OnlyNonAdd(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = 0; t != nullptr && i < t->count; ++i)
    if (ItemRec(t, i)->ubType != ITM_NONADD) return false;
  return true;
}

int NoSale(remote_global* ctx, key_event* ev, const func_key& key) {
  if (!(ctx->aubAuth[kPermNoSale] & kPermNoSaleBit)) return kErrInvalidAuthority;
  if (ctx->ubSaleMode & kSaleModeWaste) return kErrWrongSequence;
  if (!FkOn(key, fk::nosale::kAllowNoSale)) return kErrThisKeyNotAllowed;
  if (ctx->ubState != ST_READY && ctx->ubState != ST_XREADY) {
    if (!(ctx->xTransOpt.ubFlags & kTransOptNonAdd) || !OnlyNonAdd(ctx)) return kErrWrongSequence;
    if (FkOn(key, fk::nosale::kInactiveAfterNonAdd)) return kErrInvalidAuthority;
  }
  if (FkOn(key, fk::nosale::kManagerForNoSale) && !IsManager(ctx, 1)) return kErrManagerRequired;
  if (int rc = ChkClerkDrw(ctx); rc < 0) return rc;

  char desc[kFuncNameLen + 1] = {};
  MakeStringNull(key.acName, kFuncNameLen, desc, sizeof desc, 1);
  {
    // Counted, posted and numbered together.
    PowerFailGuard whole;
    ClrTendPrn(ctx);
    ctx->ulTransKind |= kKindNoSale;
    InitRegLCD(ctx);
    AdCntl2(ctx, 1, 0, kFinNoSale, kCntlFin, kEmpNoSale, kCntlEmp, 0);
    std::memset(xValBuf.acText, 0, sizeof xValBuf.acText);
    std::memcpy(xValBuf.acText, desc, sizeof desc);
    xValBuf.ubKind = kValKindNoSale;
    xValBuf.ubFlags |= kValTextReady;
    xValBuf.ulConsNo = GetConsNo(ctx);
    xValBuf.slAmount = 0;
    if (int rc = ReportUpdate(ctx, 0, 0, 0, 1, 0); rc < 0) DispRegErr(ctx, rc);
    ClrRegVariables(ctx, 0, ev);
    IncConsNo(ctx);
    ChkValidStatus(kNoSaleKey, 2, 1);
  }
  // A compulsory validation opens the drawer once it is printed.
  if (xValBuf.ubFlags & kValPending) {
    xValBuf.uwDrawerKey = kNoSaleKey;
    xValBuf.ubFlags |= kValDrawerWait;
  } else {
    OpenDrawer(ctx, kNoSaleKey, EmployeeDrawer(ctx));
  }
  if (FkOn(key, fk::nosale::kPrintOnReceipt)) {
    // The receipt, and the journal copy with it.
    ctx->ulTendFlags |= kTfReceiptDue;
    IssueRcpt(ctx, reinterpret_cast<uint8_t*>(desc), ev, kRcptFuncOnly);
    ctx->ulTendFlags &= ~kTfReceiptDue;
  } else {
    // No receipt: the journal still shows the no-sale under the
    // consecutive number it took, so that the numbers on paper run on.
    ev->swSubCode = kSubCodeHeader;
    PrintJournalItems(ctx, ev, kRcptFuncOnly);
  }
  ev->swSubCode = kSubCodeEj;
  PrintJournalItems(ctx, ev, kRcptFuncOnly);
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kDispNotification, title);
  DspMessageBox(ctx, title, desc, 1);
  ctx->ubRcptItemsPrinted = 0;
  ctx->ubDispOffTrans = 1;
  ctx->ubSaleEnd = 1;
  ctx->ubState = ctx->ubPreState = ST_READY;
  return 0;
}

}  // namespace

int RegFuncNoSale(remote_global* ctx, key_event* ev) {
  uint8_t sizes[2] = {};
  int32_t amount = 0;
  // Its other results leave the amount 0: the number still registers.
  if (ChkInput(ev, sizes, &amount, 0) == kErrBadValue || sizes[1] != 0 || (ev->ubFlags & kKeyEvDecimalPoint)) return kErrBadValue;
  const func_key key = ReadFuncKey(kNoSaleKey);
  if (ev->acDigits[0] != '\0') return NonAdd(ctx, ev, key, amount);
  return NoSale(ctx, ev, key);
}
