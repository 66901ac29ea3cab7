#include "engine/sale/xtime.h"

#include <cstdio>
#include <cstring>

#include "engine/core/func_list_stack.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/tax.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/shell_state.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/input_rings.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"

namespace {

constexpr int kFuncXTime = 244;
constexpr int kMaxDigits = 5, kMaxDecimals = 3;
constexpr int kRealLen = 16;

void Notify(remote_global* ctx, const char* left) {
  char name[kCaptionLen + 1] = {};
  GetFuncDesc(name, kFuncXTime, 0, 0, 0);
  char text[2 * kCaptionLen];
  std::snprintf(text, sizeof text, "%.*s %s", kCaptionLen - 2, left, name);
  DspNotification(ctx, text);
}

// The running product times v / 10^d, and the multiplier it gives: the
// product with at most 3 fraction digits, rounded as split prices are.
int MultiplyAgain(const uint8_t product[kRealLen], int32_t v, int d, uint8_t next[kRealLen], int32_t* mult,
                  int* decimals) {
  const int32_t scale = PowerN(10, d);
  uint8_t factor[kRealLen];
  if (int rc = BcdCal(DLLR, &v, 4, &scale, 4, factor, kRealLen); rc < 0) return rc;
  if (int rc = BcdCal(MRRR, product, kRealLen, factor, kRealLen, next, kRealLen); rc < 0) return rc;
  int n = StNibbleLengthBack(next + 8, 8);
  if (n > kMaxDecimals) n = kMaxDecimals;
  const int32_t shift = PowerN(10, n);
  uint8_t scaled[kRealLen];
  if (int rc = BcdCal(MLRR, &shift, 4, next, kRealLen, scaled, kRealLen); rc < 0) return rc;
  int32_t whole = 0;
  if (int rc = BcdChg(FL, scaled, 8, &whole, 4); rc < 0) return rc;
  *mult = RoundFunc(whole, scaled[7], scaled[8], ROUND_SPLIT);
  *decimals = n;
  return 0;
}

}  // namespace

int RegFuncXTime(remote_global* ctx, key_event* key) {
  // The key replaces direct multiplication.
  if (Opt(gen::kDirectMultEnable)) ctx->acMultText[0] = '\0';
  // Without digits the key opens the X/TIME information screen.
  if (key->acDigits[0] == '\0') {
    XTimeDisplayMain();
    return 0;
  }

  // The keyed quantity: its digits and decimals within bounds, never zero.
  uint8_t sizes[2];
  int32_t v = 0;
  if (int rc = ChkInput(key, sizes, &v, 0); rc < 0) return rc;
  const bool point = std::strchr(key->acDigits, '.') != nullptr || (key->ubFlags & kKeyEvDecimalPoint);
  const int d = sizes[1];
  int digits = 0;
  for (const char* p = key->acDigits; *p; ++p) digits += *p >= '0' && *p <= '9';
  if (d > kMaxDecimals || digits > kMaxDigits) return kErrRangeOver;
  // A zero quantity or divisor would read as "none pending" and sell one item.
  if (v == 0) return kErrRangeOver;
  // The limit counts in thousandths.
  if (const long limit = OptBcdValue(gen::kQtyLimitForXTime); limit != 0) {
    const long thousandths = long(v) * PowerN(10, point ? kMaxDecimals - d : kMaxDecimals);
    if (thousandths > limit) return kErrHaloOver;
  }
  // Digits without a point count whole units with 2 decimals.
  const int32_t keyed = point ? v : v * 100;
  const uint8_t keyed_dec = uint8_t(point ? d : 2);
  const bool split_allowed = FkOn(ReadFuncKey(kFuncXTime), fk::xtime::kSplitPricing);
  const bool multiple = Opt(gen::kAllowMultipleMultiplication);
  reg_pend& pend = ctx->xPendReg;

  if (pend.slMult == 0) {
    // First X/TIME.
    uint8_t product[kRealLen] = {};
    if (multiple) {
      const int32_t scale = PowerN(10, keyed_dec);
      if (int rc = BcdCal(DLLR, &keyed, 4, &scale, 4, product, kRealLen); rc < 0) return rc;
      std::memcpy(ctx->aubXTimeProduct, product, kRealLen);
    }
    pend.slMult = keyed;
    pend.ubMultDec = keyed_dec;
    if (split_allowed) ctx->aslXTimeSplit[0] = v;
    Notify(ctx, key->acDigits);
  } else if (pend.slDiv != 0) {
    // A split price is pending already.
    return kErrWrongSequence;
  } else if (multiple) {
    // Multiplied again.
    uint8_t next[kRealLen];
    int32_t mult = 0;
    int decimals = 0;
    if (int rc = MultiplyAgain(ctx->aubXTimeProduct, v, d, next, &mult, &decimals); rc < 0) return rc;
    if (mult == 0) return kErrRangeOver;
    std::memcpy(ctx->aubXTimeProduct, next, kRealLen);
    pend.slMult = mult;
    pend.ubMultDec = uint8_t(decimals);
    Notify(ctx, key->acDigits);
  } else {
    // Split price: the second figure divides.
    if (!split_allowed) return kErrSplitPricingNotAllowed;
    pend.slDiv = keyed;
    pend.ubDivDec = keyed_dec;
    ctx->aslXTimeSplit[1] = v;
    char operands[32];
    std::snprintf(operands, sizeof operands, "%d/%d", ctx->aslXTimeSplit[0], ctx->aslXTimeSplit[1]);
    Notify(ctx, operands);
  }
  // A multiplication is pending.
  ctx->ubState = ST_MULTI;
  pend.ubFlags |= kPendMult;
  return 0;
}

int XTimeDisplayMain() {
  Shell().SetModeWait(2);
  int rc;
  {
    BridgeDialog open;
    rc = ScreenQuestions().XTimeDisplayMain();
  }
  Shell().SetModeWait(0);
  // Keys that waited behind the screen are dropped.
  xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
  return rc;
}
