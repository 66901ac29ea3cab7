/*
 * Turns a weight, keyed by hand or read from the scale, into the pending weight of the next
 * registration, with an optional tare taken off. RegFuncScaleSub drives it: it sorts the keyed
 * digits into tare or weight, has RegScale obtain the weight, and stores the result in the context
 * in thousandths. RegScale leaves the exact weight in the global xSclWeight through MakeWgtInfo,
 * so that buffer must be read before the next weighing overwrites it. Weights there are 16 packed
 * bytes, 8 for the signed integer part and 8 for the fraction.
 */
#include "engine/sale/item_weight.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/scale.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/sale.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

uint8_t xSclWeight[16];

namespace {

constexpr int kDigitRoom = sizeof(key_event::acDigits);

constexpr int kFuncScale = 208;
// An event with this sub-code makes RegScale take its first reading without asking the operator.
constexpr int16_t kSubCodeAutoScale = -7778;
constexpr int kRealLen = 16, kIntLen = 8;
constexpr int kHandTare = 20;

// Weight display byte of the pending record: the decimals, and keyed by hand.
constexpr uint8_t kWeightDecMask = 0x03, kWeightKeyed = 0x80;

// Tare n (1..20) of the tare table in thousandths; 0 when unreadable.
int32_t TareOf(int n) {
  uint8_t rec[4] = {};
  // Tare n is record n-1. Its first 3 bytes are six packed digits: 00 12 50 gives 1250, a tare of
  // 1.250.
  if (GetFileRec(F_TARE, uint16_t(n - 1), 1, rec) != 1) return 0;
  uint32_t v = 0;
  if (BcdChg(UL, rec, 3, &v, 4) != 0) return 0;
  return int32_t(v);
}

// The low nibble of the last integer byte holds the sign, and D is the packed-decimal minus.
bool Negative(const uint8_t r[kRealLen]) { return (r[kIntLen - 1] & 0x0F) == 0x0D; }

// Integer part x 1000 + the first three fraction digits of an `R` weight.
int Thousandths(const uint8_t r[kRealLen], int32_t* out) {
  int32_t whole = 0;
  if (int rc = BcdChg(FL, r, kIntLen, &whole, 4); rc != 0) return rc;
  // Further digits are dropped, not rounded: 1.2345 has fraction bytes 23 45, which give 200 + 30
  // + 4, so the result is 1234.
  const int frac = (r[8] >> 4) * 100 + (r[8] & 0x0F) * 10 + (r[9] >> 4);
  const int64_t v = int64_t(whole) * 1000 + frac;
  if (v > INT32_MAX) return kErrRangeOver;
  *out = int32_t(v);
  return 0;
}

void EnterScaleState(remote_global* ctx) {
  // The previous state has to be saved before ubState is overwritten.
  SavePreStatus(ctx);
  ctx->ubState = ST_SCALE;
}

}  // namespace

void MngScaleInput(key_event* ev) {
  char out[sizeof ev->acDigits] = {};
  const size_t len = strnlen(ev->acDigits, sizeof ev->acDigits);
  int n = 0, point = -1;
  for (size_t i = 0; i < len; ++i) {
    if (ev->acDigits[i] == '.')
      point = n;
    else
      out[n++] = ev->acDigits[i];
  }
  std::memcpy(ev->acDigits, out, sizeof out);
  if (point >= 0) {
    // The digits after the point become the decimals: "1.25" turns into "125" with 2 decimals.
    // Text without a point leaves the decimals and the flag as they were.
    ev->uwDecimals = uint16_t(n - point);
    ev->ubFlags |= kKeyEvDecimalPoint;
  }
}

int MakeWgtInfo(key_event* ev) {
  MngScaleInput(ev);
  // ChkInput finds no point any more and would zero the decimals just set.
  const uint16_t decimals = ev->uwDecimals;
  uint8_t sizes[2];
  int32_t v = 0;
  if (int rc = ChkInput(ev, sizes, &v, 0); rc < 0) return rc;
  ev->uwDecimals = decimals;
  if (v == 0) return kErrZeroWeight;
  // Ten to the ninth is the largest power of ten that fits the 32-bit divisor.
  if (decimals > 9) return kErrRangeOver;
  const int32_t div = int32_t(Pow10(decimals));
  // "125" with 2 decimals is divided as 125 / 100, leaving 1.25 in xSclWeight. Every earlier
  // return leaves the previous weight there.
  if (int rc = BcdCal(DLLR, &v, 4, &div, 4, xSclWeight, kRealLen); rc < 0) return rc;
  return 0;
}

int Float2Str(const uint8_t weight[16], key_event* ev) {
  char text[sizeof ev->acDigits] = {};
  if (int rc = BcdChg(FA, weight, kIntLen, text, 20); rc < 0) return rc;
  // Trailing zeros do not count as decimals: a fraction of 25 00 gives 2 digits, one of 20 50
  // gives 3.
  int digits = 0;  // fraction digits up to the last non-zero one
  for (int i = 0; i < 16; ++i) {
    const uint8_t b = weight[kIntLen + i / 2];
    if ((i % 2 == 0 ? b >> 4 : b & 0x0F) != 0) digits = i + 1;
  }
  size_t len = strnlen(text, sizeof text);
  for (int i = 0; i < digits; i += 2) {
    const uint8_t b = weight[kIntLen + i / 2];
    // A packed byte printed in hex shows its two decimal digits. With an odd count the last byte
    // gives only its high digit: 20 50 adds "20" and then "5". No point is written; uwDecimals
    // carries its place.
    if (i + 1 < digits)
      std::snprintf(text + len, sizeof text - len, "%02x", b);
    else
      text[len] = char('0' + (b >> 4));
    len = strnlen(text, sizeof text);
  }
  std::memcpy(ev->acDigits, text, sizeof text);
  ev->uwDecimals = uint16_t(digits);
  if (digits > 0) ev->ubFlags |= kKeyEvDecimalPoint;
  return 0;
}

int RegFuncScaleSub(remote_global* ctx, key_event* ev) {
  reg_pend& pend = ctx->xPendReg;
  // A weight cannot be combined with a pending multiplier or divisor, so it is refused before
  // anything changes.
  if (pend.slMult != 0 || pend.slDiv != 0) return kErrIllegalKeySequence;
  const bool made_up = ev->swSubCode == kSubCodeAutoScale;
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, kFuncScale, &amount, 2); rc < 0) return rc;
  const func_key scale = ReadFuncKey(kFuncScale);
  const bool key_kg = FkOn(scale, fk::scale::kKg);

  // Work is done on a copy, so the caller's event changes only when a scale weight has been
  // accepted.
  key_event copy = *ev;
  uint8_t sizes[2] = {};
  int32_t v = 0;
  if (int rc = ChkInput(&copy, sizes, &v, 0); rc < 0) return rc;
  const int d = sizes[1];
  bool keyed = sizes[0] + sizes[1] > 0;

  // Tare: a number 1..20 keyed without decimals, or the weight of tare 20.
  bool tared = false;
  uint8_t tare[kRealLen] = {};
  const bool hand = pend.ubFlags2 & kPend2TareByHand;
  // Tare 20 takes two entries: keying 20 only sets the by-hand flag and returns, and the next
  // entry is then read as the tare weight itself, which must have decimals.
  if (hand || (keyed && d == 0 && v >= 1 && v <= kHandTare)) {
    if (FkOn(scale, fk::scale::kInhibitTare)) return kErrTareEntryNotAllowed;
    if (FkOn(scale, fk::scale::kManagerForTare) && !IsManager(ctx, 1)) return kErrManagerRequired;
    if (hand && d == 0) return kErrNoManualEntry;
    if (!hand && v == kHandTare) {
      pend.ubFlags2 |= kPend2TareByHand;
      return 0;
    }
    int32_t t = 0;
    if (hand) {
      if (d > (key_kg ? 3 : 2)) return kErrIncorrectTareWeight;
      // Tares are held in thousandths: 0.25 arrives as v 25 with d 2 and becomes 25 x 10 = 250.
      const int64_t keyed_tare = v * Pow10(3 - d);
      if (keyed_tare > INT32_MAX) return kErrIncorrectTareWeight;
      t = int32_t(keyed_tare);
      // The table's entry 20 serves as the upper limit for a tare keyed by hand; 0, which also
      // stands for an unreadable record, means no limit.
      const int32_t limit = TareOf(kHandTare);
      if (limit != 0 && t > limit) return kErrHaloOver;
    } else {
      t = TareOf(v);
    }
    // The digits were spent on the tare. Without this reset they would be taken for a keyed weight
    // below instead of going on to the scale.
    keyed = false;
    copy.acDigits[0] = '\0';
    copy.uwDecimals = 0;
    const int32_t thousand = 1000;
    if (int rc = BcdCal(DLLR, &t, 4, &thousand, 4, tare, kRealLen); rc < 0) return rc;
    tared = true;
  }
  // With a compulsory tare this also shuts out keyed weights, because a tare entry clears `keyed`
  // and so leads to the scale.
  if (FkOn(scale, fk::scale::kTareCompulsory) && !tared) return kErrTareNumberRequired;

  if (keyed) {
    if (d > (key_kg ? 3 : 2)) return kErrRangeOver;
    if (d == 0) return kErrDecimalRequired;
    if (!FkOn(scale, fk::scale::kManualWeight)) return kErrNoManualEntry;
    // RegScale ends a keyed weight with -157 whatever it held: a zero
    // weight must be refused here.
    if (v == 0) return kErrZeroWeight;
    const int64_t held = v * Pow10(3 - d);
    if (held > INT32_MAX) return kErrRangeOver;
    // The unit must be set before the call, since RegScale reads this flag to show "lb" or "kg".
    pend.ubFlags2 = uint8_t(key_kg ? pend.ubFlags2 & ~kPend2WeightLb : pend.ubFlags2 | kPend2WeightLb);
    if (int rc = RegScale(ctx, &copy, made_up, kRegScaleKeyed); rc < 0 && rc != kErrInactive && rc != kErrZeroWeight) return rc;
    // The weight is held only after RegScale has accepted the text; 1.5 is stored as 1500.
    pend.slWeight = int32_t(held);
    pend.ubFlags |= kPendWeight;
    pend.ubWeightDec = uint8_t(d | kWeightKeyed);
    EnterScaleState(ctx);
    return 0;
  }

  const int unit = RegScale(ctx, &copy, pend.slWeight, made_up ? 1 : 0);
  if (unit < 0) return unit;
  uint8_t net[kRealLen];
  std::memcpy(net, xSclWeight, sizeof net);
  if (tared) {
    if (int rc = BcdCal(SRRR, xSclWeight, kRealLen, tare, kRealLen, net, kRealLen); rc < 0) return rc;
    // A tare above the gross weight: nothing is held.
    if (Negative(net)) return kErrUnderWeight;
    // The decimals must follow the net weight: a gross 1.5 less a tare of 0.125 is 1.375, so they
    // go from 1 to 3.
    if (int rc = Float2Str(net, &copy); rc < 0) return rc;
  }
  int32_t held = 0;
  if (int rc = Thousandths(net, &held); rc < 0) return rc;
  // Until here xSclWeight held the gross weight; the net replaces it once no conversion can fail
  // any more.
  std::memcpy(xSclWeight, net, sizeof net);
  if (unit == 2) pend.ubFlags2 &= uint8_t(~kPend2WeightLb);
  if (unit == 1) pend.ubFlags2 |= kPend2WeightLb;
  pend.slWeight = held;
  pend.ubFlags |= kPendWeight;
  // Capped at 3 to match the thousandths held and to fit the two decimal bits; the keyed bit stays
  // clear for a scale weight.
  pend.ubWeightDec = uint8_t(copy.uwDecimals > 3 ? 3 : copy.uwDecimals);
  *ev = copy;
  EnterScaleState(ctx);
  return 0;
}

// Returns the unit of the reading, 1 for pounds or 2 for kilograms, or a negative error. In keyed
// mode even success ends in kErrZeroWeight, which the caller has to accept.
int RegScale(remote_global* ctx, key_event* item, int32_t price, int mode) {
  const bool pound = ctx->xPendReg.ubFlags2 & kPend2WeightLb;
  if (mode == kRegScaleKeyed) {
    // The text is saved first because MakeWgtInfo strips the decimal point from the event.
    const std::string shown(item->acDigits, strnlen(item->acDigits, kDigitRoom));
    if (int rc = MakeWgtInfo(item); rc < 0) return rc;
    DspNotification(ctx, (shown + (pound ? " lb" : " kg")).c_str());
    // The keyed text is spent: what follows finds no weight.
    return kErrZeroWeight;
  }
  if (SclType() < 0) return kErrInactive;
  int unit = 0;
  int last = 0;  // result of the last reading: a unit, or its error
  std::string message;
  for (bool first = true;; first = false) {
    const int rc = ScaleFunc(item, price, 0);
    // A result of 0 ends the weighing with whatever the last reading gave: its unit, its error, or
    // a scale failure if there was none.
    if (rc == 0) return last > 0 ? unit : (last < 0 ? last : kErrScaleFail);
    // On the first reading only motion, overweight and underweight are worth another try; other
    // errors go straight back.
    if (first && rc < 0 && rc != kErrScaleMotion && rc != kErrOverWeight && rc != kErrUnderWeight) return rc;
    last = rc;
    if (rc > 0) {
      const std::string text(item->acDigits, strnlen(item->acDigits, kDigitRoom));
      message = text + (rc == 2 ? " kg" : " lb");
      if (int w = MakeWgtInfo(item); w < 0) return w;
      // The weight is already in xSclWeight, so the digits are cleared and do not linger in the
      // event for the next reading.
      std::memset(item->acDigits, 0, kDigitRoom);
      unit = rc;
    } else if (first || rc == kErrScaleMotion || rc == kErrUnderWeight) {
      char text[kDescriptorSize];
      GetDescriptors(500, rc, text);
      message = text;
    }
    // The handheld context answers every box at once without a dialog: it
    // takes the reading as it stands rather than weighing for ever.
    if (mode != 0 || IsOrdContext(ctx)) {
      DspNotification(ctx, message.c_str());
      return last > 0 ? unit : last;
    }
    // Answer 1 accepts the last reading, even if it was an error, which is then returned. Answer 2
    // cancels, and any other answer weighs again.
    uint8_t answer = 0;
    AreUSureWithMsg(message.c_str(), 0, &answer, 999);
    if (answer == 1) {
      DspNotification(ctx, message.c_str());
      return last > 0 ? unit : last;
    }
    if (answer == 2) return kErrCancelled;
  }
}
