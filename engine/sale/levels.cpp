/*
 * Sets the price level for the following items and puts price, screen and keyboard levels,
 * modifiers and the kitchen period back after a key. RegFuncPriLevel writes the chosen level to
 * the context; CheckLevels later asks IsValidLevel whether the key just handled lets a level go,
 * and PopsBack whether the option for that part wants it now. With the clerk option on, the level
 * returned to comes from time activation, then the employee record, then the option defaults; with
 * it off, from the defaults alone.
 */
#include "engine/sale/levels.h"

#include <algorithm>

#include "engine/core/authority.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/bottom_line.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/sysvars.h"

namespace {

constexpr int kFcReturn = 118, kFcModifier1 = 136, kFcPcnt1 = 157, kFcPcnt10 = 166, kFcPriLevel1 = 170,
              kFcBogo = 193, kFcKpRouting = 248;
constexpr int kPriceLevels = 20, kModifiers = 10;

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

// Reads as 0 while pxData is null, so time activation then counts as not in force.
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
  // A screen of 0 in the record means the employee has none of their own, the same as no employee
  // signed on.
  const int screen = ctx->swEmpNo != 0 ? GetClerkScreen(ctx->aubEmpRec) : 0;
  if (screen != 0) {
    // The record can give up to 999 but the context holds a byte, so 300 becomes 255 instead of
    // wrapping to 44.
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

}  // namespace

int GetClerkScreen(const uint8_t* rec) {
  const cashier_rec& e = *reinterpret_cast<const cashier_rec*>(rec);
  // Three packed digits: bytes 0x01 0x23 give 123. The high nibble of the first byte is ignored.
  return (e.aubScreen[0] & 0x0F) * 100 + (e.aubScreen[1] >> 4) * 10 + (e.aubScreen[1] & 0x0F);
}

int RegFuncPriLevel(remote_global* ctx, key_event* ev) {
  // Code 170 gives level 1 and 189 gives 20. The checks all come before the level is written, so a
  // refused key leaves it unchanged.
  const int n = ev->swCode - (kFcPriLevel1 - 1);
  if (n < 1 || n > kPriceLevels) return kErrRangeOver;
  if (!(ctx->aubAuth[kAuthPriceLevelByte] & kAuthPriceLevel)) return kErrInvalidAuthority;
  if (FkOn(ReadFuncKey(ev->swCode), fk::prilevel::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  ctx->ubPriceLevel = uint8_t(n);
  DspNotification(ctx, ReadFuncKeyName(ev->swCode).c_str());
  // A stay-down level also becomes the default option, so the branch of CheckLevels for no
  // employee, which falls back to DefaultPriceLevel, returns to this level and not to an older
  // one.
  if (Opt(level::kPriceLevel) == kStayDown) SetOptBcd(level::kDefaultPriceLevel, n);
  ShowBottomLine(ctx);
  return 0;
}

int IsValidLevel(int code, int kind) {
  // A time activation in force lets every kind go whatever the key, so this test must come before
  // the key cases.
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
  // Cleared before the options are read, so a -1 return reports no change, though parts handled
  // earlier may already have popped.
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

  // With no employee signed on and the clerk option set, this overrides the steps above, even a
  // stay-down level, and sets the price level also when `full` is 0.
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
