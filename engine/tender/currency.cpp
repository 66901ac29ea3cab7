// Foreign currency: rates, conversions and the CURR.CONV keys.
#include "engine/tender/currency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "engine/core/key_codes.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/tax.h"
#include "engine/tender/tender.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/text_fmt.h"

namespace {

constexpr int kMaxRateDecimals = 6;

bool EuroBase() { return Opt(gen::kBaseCurrency) != 0; }

// Integer part of an R value, rounded half up on the first dropped digit.
int RoundReal(const uint8_t r[kRealSize], int32_t* out) {
  // The first 8 bytes hold the integer part; bytes 7 and 8 lie on either side of the cut and
  // decide the rounding, so 12.5 gives 13. On an error *out is not written.
  int32_t v = 0;
  if (int rc = BcdChg(FL, r, 8, &v, 4); rc != 0) return rc;
  *out = RoundFunc(v, r[7], r[8], ROUND_HALF_UP);
  return 0;
}

// Home amount in currency n at that currency's rate, unrounded (see
// Total2Foreign).
int HomeToForeign(int32_t amount, int n, const uint8_t rate[kRealSize], uint8_t out[kRealSize]) {
  // n picks the formula and rate must belong to that currency. With a euro base the amount is
  // multiplied by the rate; with a local base currency 1 divides by it. The others go through
  // currency 1: with rate 1 = 2 and a rate of 6, 1000 home units give 1000 * 6 / 2 = 3000.
  if (EuroBase()) return BcdCal(MLRR, &amount, 4, rate, kRealSize, out, kRealSize);
  if (n == 1) return BcdCal(DLRR, &amount, 4, rate, kRealSize, out, kRealSize);
  uint8_t rate1[kRealSize], product[kRealSize];
  if (int rc = MkConvRate(kFcCurrConv1, rate1); rc < 0) return rc;
  if (int rc = BcdCal(MLRR, &amount, 4, rate, kRealSize, product, kRealSize); rc != 0) return rc;
  return BcdCal("DRRR", product, kRealSize, rate1, kRealSize, out, kRealSize);
}

// Converts and rounds a home amount into currency n (1..5).
int ConvertHome(int32_t amount, int n, int32_t* out) {
  // The value stays unrounded until the last step, so rounding happens once.
  uint8_t rate[kRealSize], r[kRealSize];
  if (int rc = MkConvRate(kFcCurrConv1 + n - 1, rate); rc < 0) return rc;
  if (int rc = HomeToForeign(amount, n, rate, r); rc != 0) return rc;
  return RoundReal(r, out);
}

// Print mask of a foreign line kind: the bits of "25. PRINT AS FOREIGN
// CURRENCY 1" and "29. PRINT ALL CURRENCY IN CONV2-5 OP." that name it.
bool KindPrints(int kind) {
  // Kinds 0 to 2 print if either option group allows them; kinds 3 to 5 depend on the all-currency
  // options alone.
  switch (kind) {
    case 0: return Opt(print::kForeign1Total) || Opt(print::kAllCurrencyTotal);
    case 1: return Opt(print::kForeign1Tender) || Opt(print::kAllCurrencyTender);
    case 2: return Opt(print::kForeign1Change) || Opt(print::kAllCurrencyChange);
    case 3: return Opt(print::kAllCurrencyTotal);
    case 4: return Opt(print::kAllCurrencyTender);
    case 5: return Opt(print::kAllCurrencyChange);
    default: return true;
  }
}

}  // namespace

// A RATE of 195583 with 5 decimals becomes 1.95583.
int MkConvRate(int code, uint8_t rate[kRealSize]) {
  const func_key k = ReadFuncKey(code);
  int32_t value = 0;
  if (int rc = BcdChg(UL, k.aubAmount, 4, &value, 4); rc != 0) return rc;
  // A zero rate is refused here because the conversions also divide by rates.
  if (value == 0) return kErrNotProgrammed;
  const int decimals = FkRaw(k, fk::conv::kRateDecimals);
  // The limit keeps scale at 1000000 or less, well within int32_t.
  if (decimals > kMaxRateDecimals) return kErrRangeOver;
  int32_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  return BcdCal(DLLR, &value, 4, &scale, 4, rate, kRealSize);
}

int Total2Foreign(remote_global* ctx, int32_t amount, const uint8_t rate[kRealSize], uint8_t out[kRealSize]) {
  // The currency comes from ubConvNo, which RegFuncConv sets, and the caller must pass that same
  // currency's rate.
  return HomeToForeign(amount, ctx->ubConvNo, rate, out);
}

int Base2Foreign(int32_t amount, int32_t* out) {
  *out = 0;
  return ConvertHome(amount, 1, out);
}

int Total2Forn25(remote_global*, int32_t amount, int n, int32_t* out) {
  *out = 0;
  if (n < 1 || n > 5) return kErrRangeOver;
  return ConvertHome(amount, n, out);
}

int Foreign2Home(int32_t amount, int n, int32_t* out) {
  *out = 0;
  // A currency out of range is refused before any rate is read; *out is already 0 by then.
  if (n < 1 || n > 5) return kErrRangeOver;
  uint8_t rate[kRealSize], r[kRealSize];
  if (int rc = MkConvRate(kFcCurrConv1 + n - 1, rate); rc < 0) return rc;
  int rc = 0;
  // Each branch reverses the matching one in HomeToForeign: with rate 1 = 2 and a rate of 6, 3000
  // units give 3000 * 2 / 6 = 1000. Rounded amounts need not survive a round trip: at a euro-base
  // rate of 0.1, 104 becomes 10 and comes back as 100.
  if (EuroBase()) {
    rc = BcdCal(DLRR, &amount, 4, rate, kRealSize, r, kRealSize);
  } else if (n == 1) {
    rc = BcdCal(MLRR, &amount, 4, rate, kRealSize, r, kRealSize);
  } else {
    uint8_t rate1[kRealSize], product[kRealSize];
    if ((rc = MkConvRate(kFcCurrConv1, rate1)) < 0) return rc;
    if ((rc = BcdCal(MLRR, &amount, 4, rate1, kRealSize, product, kRealSize)) != 0) return rc;
    rc = BcdCal("DRRR", product, kRealSize, rate, kRealSize, r, kRealSize);
  }
  if (rc != 0) return rc;
  return RoundReal(r, out);
}

int PrtForeign1(remote_global* ctx, int kind, int32_t amount, uint8_t dest, uint16_t* counter, int lineKind,
                int flag, int currency) {
  // A kind the options switch off is no error: nothing is printed and the answer is 0.
  if (!KindPrints(kind)) return 0;
  const std::string symbol = currency >= 1 && currency <= 5 ? OptString(print::kConvCurrencySymbol[currency - 1])
                                                            : OptString(print::kHomeCurrencySymbol);
  char digits[24], text[40];
  std::snprintf(digits, sizeof digits, "%ld", long(amount));
  // The system decimals place the point whatever the currency.
  PutDecimal(digits, text, sizeof text - 1, kDecSystem);
  char line[64];
  // Six blanks and a symbol padded or cut to 10 characters put the amount at column 17; the line
  // is then cut to 40 columns.
  std::snprintf(line, sizeof line, "      %-10.10s%s", symbol.c_str(), text);
  line[40] = '\0';
  return PrnFilter(ctx, dest, line, counter, lineKind, -1, flag);
}

int RegFuncConv(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  const int n = code - kFcCurrConv1 + 1;
  // The difference from the first key's code is the currency number; codes outside the five keys
  // are refused before the context is touched.
  if (n < 1 || n > 5) return kErrWrongSequence;
  ctx->uwLastCode = uint16_t(code);
  uint8_t sizes[2] = {};
  int32_t keyed = 0;
  if (int rc = ChkInput(ev, sizes, &keyed, 0); rc < 0) return rc;
  // The key converts the running total, so an amount keyed before it is refused.
  if (ev->acDigits[0] != '\0') return kErrWrongSequence;
  int32_t total = 0;
  if (int rc = MakeSubTtlAmt(ctx, 0, &total, nullptr, 1); rc < 0) return rc;
  // After a part payment the balance is what is left to pay in the currency.
  if (ctx->ubTendStep == 1 && ctx->ubSplitCnt == 0) total = ctx->slAmountDue;
  // The key converts as the receipt does: one routine for both.
  int32_t foreign = 0;
  if (int rc = ConvertHome(total, n, &foreign); rc < 0) return rc;
  // The currency and its amounts change only after the conversion has succeeded, so a rate error
  // leaves the previous currency active. The tendered foreign amount starts again at 0.
  ctx->ubConvNo = uint8_t(n);
  ctx->slForeignDue = foreign;
  ctx->slForeignTend = 0;
  ShowBottomLine(ctx);
  return 0;
}
