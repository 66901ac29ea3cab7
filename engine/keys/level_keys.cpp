#include "engine/keys/level_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/keys/employee.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/sale.h"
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

constexpr int kFcKbdLevel1 = 59, kFcShiftChange = 80, kFcReturn = 118, kFcModifier1 = 136, kFcPcnt1 = 157,
              kFcPcnt10 = 166, kFcPriLevel1 = 170, kFcBogo = 193, kFcWaste = 242, kFcKpRouting = 248;
constexpr int kPriceLevels = 20, kKbdLevels = 5, kModifiers = 10, kShifts = 4;

// Authority permission byte 3: price level keys allowed.
constexpr int kAuthPriceLevelByte = kAuthPermBase + 3;
constexpr uint8_t kAuthPriceLevel = 0x20;

// Level option values.
constexpr int kStayDown = 0, kTransPopup = 1, kItemPopup = 2;

// Time-activation state: the kind in force (1 screen and keyboard level,
// with 3 also written after a keyboard change; 2 price level) and the
// time-activated levels. The screen level sits in the free byte between
// the marker and the price level.
constexpr uint32_t kTimeActScrLvl = sysvar::kTimeActLvlMark + 1;
constexpr uint8_t kTimeActScreenKbd = 1, kTimeActPrice = 2, kTimeActKbd = 3;

constexpr uint8_t kValKindWaste = 13;
constexpr int kItmCodeAt = 28, kItmGroupAt = 37;  // promotion line: function code, item group

uint8_t Sysvar(uint32_t at) { return pxData != nullptr ? pxData[at] : 0; }
int TimeActKind() { return Sysvar(sysvar::kTimeActLvlMark); }

uint8_t DefaultKbdLevel() { return uint8_t(std::max(0L, OptBcdValue(level::kDefaultKeyboardLevel))); }
uint8_t DefaultPriceLevel() { return uint8_t(std::max(0L, OptBcdValue(level::kDefaultPriceLevel))); }
uint8_t DefaultScreenLevel() { return uint8_t(Opt(level::kDefaultScreenLevel)); }

// Whether a level part with option value `value` pops back now; -1 for a
// value no option editor offers.
int PopsBack(int value, int end) {
  switch (value) {
    case kItemPopup: return 1;
    case kTransPopup: return end ? 1 : 0;
    case kStayDown: return 0;
    default: return -1;
  }
}

void ScreenKbdToDefaults(remote_global* ctx) {
  ctx->ubScreenLevel = DefaultScreenLevel();
  ctx->ubKbdLevel = DefaultKbdLevel();
}

void ScreenKbdToTimeAct(remote_global* ctx) {
  ctx->ubScreenLevel = Sysvar(kTimeActScrLvl);
  ctx->ubKbdLevel = Sysvar(sysvar::kTimeActKbdLvl);
}

void PopScreenKbd(remote_global* ctx) {
  if (!Opt(level::kUseClerkPriceShiftLevel)) return ScreenKbdToDefaults(ctx);
  const int kind = TimeActKind();
  if (kind == kTimeActScreenKbd || kind == kTimeActKbd) return ScreenKbdToTimeAct(ctx);
  const int screen = ctx->swEmpNo != 0 ? GetClerkScreen(ctx->aubEmpRec) : 0;
  if (screen != 0) {
    ctx->ubScreenLevel = uint8_t(std::min(screen, 255));
    ctx->ubKbdLevel = DefaultKbdLevel();
    return;
  }
  ScreenKbdToDefaults(ctx);
}

void PopPrice(remote_global* ctx) {
  if (Opt(level::kUseClerkPriceShiftLevel)) {
    if (TimeActKind() == kTimeActPrice) {
      ctx->ubPriceLevel = Sysvar(sysvar::kTimeActPrcLvl);
      return;
    }
    const int own = ctx->swEmpNo != 0 ? BcdByte(reinterpret_cast<const cashier_rec*>(ctx->aubEmpRec)->ubPriceLevel) : 0;
    if (own != 0) {
      ctx->ubPriceLevel = uint8_t(own);
      return;
    }
  }
  ctx->ubPriceLevel = DefaultPriceLevel();
}

// The sale-list waste line: appended, and counted above the first item.
void ShowWasteLine(remote_global* ctx) {
  const int row = GetItemCount(ctx);
  ShowWasteLogo(ctx);
  if (GetItemCount(ctx) <= row) return;
  ctx->uwWasteRow = uint16_t(row + 1);
  ++ctx->ubListFirstLine;
}

void RemoveWasteLine(remote_global* ctx) {
  if (ctx->uwWasteRow == 0) return;
  if (ctx->uwWasteRow <= GetItemCount(ctx)) RemoveRegItem(ctx, uint16_t(ctx->uwWasteRow - 1));
  ctx->uwWasteRow = 0;
  if (ctx->ubListFirstLine > 0) --ctx->ubListFirstLine;
}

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
    ReportUpdate(ctx, 0, 0, count, 0, 0, 0);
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

int RegFuncPriLevel(remote_global* ctx, key_event* ev) {
  const int n = ev->swCode - (kFcPriLevel1 - 1);
  if (n < 1 || n > kPriceLevels) return kErrRangeOver;
  if (!(ctx->aubAuth[kAuthPriceLevelByte] & kAuthPriceLevel)) return kErrInvalidAuthority;
  if (FkOn(ReadFuncKey(ev->swCode), fk::prilevel::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  ctx->ubPriceLevel = uint8_t(n);
  DspNotification(ctx, ReadFuncKeyName(ev->swCode).c_str());
  if (Opt(level::kPriceLevel) == kStayDown) SetOptBcd(level::kDefaultPriceLevel, n);
  ShowBottomLine(ctx);
  return 0;
}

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

int RegFuncPromo(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->count == 0) return kErrWrongSequence;
  if (FkOn(ReadFuncKey(kFcBogo), fk::bogo::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  if (ctx->xPendReg.ubFlags & kPendPromo) return kErrWrongSequence;
  itemz_rec rec{};
  rec.ubType = ITM_PROMO;
  if (ctx->ubVoidMode) rec.ubFlag3 = kItm3VoidMode;
  rec.ubFlag4 = kItm4Master;
  auto* bytes = reinterpret_cast<uint8_t*>(&rec);
  const uint16_t code = uint16_t(ev->swCode);
  bytes[kItmCodeAt] = uint8_t(code & 0xFF);
  bytes[kItmCodeAt + 1] = uint8_t(code >> 8);
  bytes[kItmGroupAt] = ctx->ubLastMainGroup;
  const int rc = Itemz2Buffer(ctx, &rec, kInsAppend, nullptr);
  if (rc < 0) return rc;
  ctx->xPendReg.ubFlags |= kPendPromo;
  DspNotification(ctx, ReadFuncKeyName(ev->swCode).c_str());
  return rc;
}

void EndWasteMode(remote_global* ctx) {
  if (!(ctx->ubSaleMode & kSaleModeWaste) && ctx->uwWasteRow == 0) return;
  RemoveWasteLine(ctx);
  ctx->ubSaleMode &= uint8_t(~kSaleModeWaste);
}

int IsValidLevel(int code, int kind) {
  if (TimeActKind() != 0) return 1;
  if (code == kFcReturn || code == kFcBogo) return 0;
  if (code >= kFcModifier1 && code < kFcModifier1 + kModifiers) return kind == kLevelModifier ? 1 : 0;
  if (code >= kFcPcnt1 && code <= kFcPcnt10) {
    const func_key k = ReadFuncKey(code);
    const bool item_amount_discount =
        !FkOn(k, fk::pcnt::kSale) && FkOn(k, fk::pcnt::kAmount) && !FkOn(k, fk::pcnt::kPlus);
    if (item_amount_discount) return 0;
  }
  return 1;
}

int CheckLevels(remote_global* ctx, int end, int full, int code) {
  const uint8_t price = ctx->ubPriceLevel, screen = ctx->ubScreenLevel, kbd = ctx->ubKbdLevel,
                kp = ctx->ubKpPeriod;
  const uint32_t modi = ctx->ulModiFlags;
  if (full) ctx->ubLevelsChanged = 0;

  if (IsValidLevel(code, kLevelScreenKbd)) {
    const int pop = PopsBack(Opt(level::kKeyboardLevel), end);
    if (pop < 0) return -1;
    if (pop) PopScreenKbd(ctx);
  }
  if (full && IsValidLevel(code, kLevelPrice)) {
    const int pop = PopsBack(Opt(level::kPriceLevel), end);
    if (pop < 0) return -1;
    if (pop) PopPrice(ctx);
  }
  if (IsValidLevel(code, kLevelModifier)) {
    const int pop = PopsBack(Opt(level::kPluModKeys), end);
    if (pop < 0) return -1;
    if (pop) ctx->ulModiFlags = 0;
  }
  if (end && IsValidLevel(code, kLevelKpPeriod) && FkOn(ReadFuncKey(kFcKpRouting), fk::kprouting::kTransPopUp)) {
    ctx->ubKpPeriod = 0;
    SetETDKpPeriod(ctx);
  }

  if (ctx->swEmpNo == 0 && Opt(level::kUseClerkPriceShiftLevel)) {
    if (Sysvar(kTimeActScrLvl) != 0) ScreenKbdToTimeAct(ctx);
    else ScreenKbdToDefaults(ctx);
    const uint8_t timed = Sysvar(sysvar::kTimeActPrcLvl);
    ctx->ubPriceLevel = timed != 0 ? timed : DefaultPriceLevel();
  }

  if (full && (price != ctx->ubPriceLevel || screen != ctx->ubScreenLevel || kbd != ctx->ubKbdLevel ||
               modi != ctx->ulModiFlags || kp != ctx->ubKpPeriod))
    ctx->ubLevelsChanged = 1;
  return 0;
}
