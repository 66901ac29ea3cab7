#include "engine/sale/price_change.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reg_checks.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/plu_reg.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/plu.h"

namespace {

constexpr int kFuncPriceChg = 256;
constexpr int kDescPermanentChange = 21;  // "PERMANENT CHANGE ON THIS PLU?"
constexpr int32_t kMaxPluPrice = 99999999;  // 8 packed-BCD digits

enum class Permanent { Never = 0, Always = 1, Prompt = 2 };

Permanent PermanentOption() {
  switch (FkOpt(ReadFuncKey(kFuncPriceChg), fk::pricechange::kPermanent)) {
    case 1: return Permanent::Always;
    case 2: return Permanent::Prompt;
    default: return Permanent::Never;
  }
}

bool AllDigits(const char* text, size_t len) {
  return std::all_of(text, text + len, [](char c) { return c >= '0' && c <= '9'; });
}

// Writes the new price into the PLU's entry for the current price level,
// here and on the other terminals; the key's result, `registered` when
// nothing is written. The sale line is registered already: when the write
// fails the cashier is told and the line stands.
int ChangePluPrice(remote_global* ctx, const uint8_t code[kPluCodeLen], int32_t price, int registered) {
  bool change = false;
  switch (PermanentOption()) {
    case Permanent::Always: change = true; break;
    case Permanent::Prompt: {
      uint8_t yes = 0;
      change = AreUSure(ctx, kDescPermanentChange, 0, &yes, 0) >= 0 && yes == 1;
      break;
    }
    case Permanent::Never: break;
  }
  if (!change) return registered;
  price_plu_main plu{};
  int position = 0;
  if (SrhPLU(&plu, code, &position) < 0) return registered;
  const int entry = GetPluPrice(ctx, &plu, 0);
  if (entry < 0) return registered;
  int rc = BcdChg(LU, &price, 4, plu.axLevel[entry].aubPrice, 4);
  if (rc >= 0) rc = MngPLU(kPluOpChange, &plu);
  if (rc < 0) {
    DispRegErr(ctx, rc);
    return registered;
  }
  return rc;
}

}  // namespace

int RegFuncPriChg(remote_global* ctx, key_event* key) {
  // The key's status.
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, kFuncPriceChg, &amount, 2); rc < 0) return rc;
  reg_pend& pend = ctx->xPendReg;

  // First press: the change begins; the next PLU names the PLU to change.
  if (!(pend.ubFlags2 & kPend2PriceChg)) {
    if (key->acDigits[0] != '\0') return kErrBadValue;
    // A PLU named for an earlier change that never finished is not this one's.
    std::memset(ctx->aubPriceChgCode, 0, sizeof ctx->aubPriceChgCode);
    ctx->slPriceChgPrice = 0;
    pend.ubFlags2 |= kPend2PriceChg;
    char name[kCaptionLen + 1] = {};
    GetFuncDesc(name, kFuncPriceChg, 0, 0, 0);
    DspNotification(ctx, name);
    return 0;
  }

  // Second press: a price keyed for a PLU named.
  const bool named = std::any_of(std::begin(ctx->aubPriceChgCode), std::end(ctx->aubPriceChgCode),
                                 [](uint8_t b) { return b != 0; });
  if (key->acDigits[0] == '\0' || !named) return kErrAmountRequired;

  // The price is whole digits in the smallest unit and must fit a PLU price.
  const size_t len = strnlen(key->acDigits, sizeof key->acDigits - 1);
  if ((key->ubFlags & kKeyEvDecimalPoint) || !AllDigits(key->acDigits, len)) return kErrBadValue;
  char digits[sizeof key->acDigits] = {};
  std::memcpy(digits, key->acDigits, len);
  int32_t price = 0;
  if (int rc = BcdChg(AL, digits, uint16_t(len), &price, 4); rc < 0) return rc;
  if (price > kMaxPluPrice) return kErrRangeOver;
  uint8_t code[kPluCodeLen];
  std::memcpy(code, ctx->aubPriceChgCode, kPluCodeLen);
  key_event ev = *key;
  std::memset(ev.acDigits, 0, sizeof ev.acDigits);
  if (int rc = BcdChg(UA, code, kPluCodeLen, ev.acDigits, 2 * kPluCodeLen + 1); rc < 0) return rc;
  ctx->slPriceChgPrice = price;

  // A refused registration changes no programmed price.
  int rc = RegFuncPlu(ctx, &ev);
  if (rc >= 0) rc = ChangePluPrice(ctx, code, price, rc);

  // The change is over, taken or refused.
  std::memset(ctx->aubPriceChgCode, 0, sizeof ctx->aubPriceChgCode);
  ctx->slPriceChgPrice = 0;
  pend.ubFlags2 &= uint8_t(~kPend2PriceChg);
  return rc;
}
