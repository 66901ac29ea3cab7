/*
 * Turns a key event into a PLU record and then a unit price. MkGoodCode builds the code, strips
 * what an in-store barcode carries, and searches; when the PLU is missing it may call RegistPLU
 * and search again. MkPrice then works on that record and on the price MkGoodCode handed back, so
 * it has to run second. Weights and quantities found in a code travel through the context's
 * xPendReg rather than through return values, and the handheld order's open price waits in
 * slOrderOpenPrice until GetOpenPrice uses it up.
 */
#include "engine/sale/plu_codes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/nlu.h"
#include "store/non_plu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

int32_t slOrderOpenPrice = 0;

namespace {

constexpr int kFuncPlu = 167;
constexpr int kFuncTouchPlu = 1001;
constexpr int kFuncKbdPlu = 1002;
constexpr int kFuncModifier1 = 136;
constexpr int kFuncPriceLvl1 = 170;
constexpr int kFuncNotFoundPlu = 255;
constexpr int kMaxPriceLevel = 20;
constexpr int32_t kMaxOpenAmount = 99999999;
constexpr int32_t kMaxGallonage = 999999;

// Display texts of the prompts.
constexpr int kMsgAmountRequired = 28;
constexpr int kMsgPriceHalo = 184;
constexpr int kMsgDescriptor = 185;
constexpr int kMsgLinkGroup = 186;
constexpr int kMsgLinkStatus = 187;
constexpr int kPromptLen = 25;

// Item list kinds of the not-found PLU questions.
constexpr uint16_t kListGroups = 30;
constexpr uint16_t kListStatusGroups = 33;

// Flags byte of a PLU created at the register: preset price, and bit 6,
// which marks the PLUs made here for the back office.
constexpr uint8_t kNewPluFlags = kPluPreset | 0x40;

// Price levels each PLU record holds (the allocation's 1 to 5).
int PriceLevels() {
  const int size = PluRecSize();
  // The entries take 7 bytes each after 57 other bytes: a 92-byte record gives (92 - 57) / 7 = 5
  // levels, a 71-byte one 2. A size of 57 or less still counts as one level.
  return std::clamp(size > 57 ? (size - 57) / 7 : 1, 1, 5);
}

int32_t EntryPrice(const price_plu_main* plu, int entry) {
  uint32_t v = 0;
  // A price that does not convert reads as 0, so callers treat it like a price that was never
  // programmed.
  if (BcdChg(UL, plu->axLevel[entry].aubPrice, 4, &v, 4) != 0) return 0;
  return int32_t(v);
}

bool StatusGroupOf(const price_plu_main* plu, uint8_t group[36]) {
  uint16_t n = 0;
  // Status numbers count from 1 and file records from 0, hence n - 1; 0 means no group, and
  // `group` is then left as the caller set it.
  if (BcdChg(UI, plu->aubStatus, 2, &n, 2) != 0 || n == 0) return false;
  return GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, group) == 1;
}

bool IsPluKey(int code) { return code == kFuncTouchPlu || code == kFuncKbdPlu; }

// Digits with at most one point into the smallest unit: "12.5" with two
// decimals is 1250, "1250" is 1250. -4 for anything else or too many decimals.
int ParseAmount(const char* text, int decimals, int32_t* out) {
  int64_t v = 0;
  int after = -1;
  for (const char* p = text; *p; ++p) {
    if (*p == '.') {
      if (after >= 0) return kErrBadValue;
      after = 0;
      continue;
    }
    if (*p < '0' || *p > '9') return kErrBadValue;
    if (after >= 0 && ++after > decimals) return kErrBadValue;
    v = v * 10 + (*p - '0');
    // Testing after each digit keeps v small enough that the next multiplication cannot overflow,
    // however long the text is.
    if (v > kMaxOpenAmount) return kErrRangeOver;
  }
  // Pads only when a point was seen. With two decimals "12.5" is 125 with one digit after the
  // point, so one more factor of 10 gives 1250; "12." gives 1200.
  for (int i = std::max(after, 0); after >= 0 && i < decimals; ++i) v *= 10;
  // The padding can pass the limit after the loop accepted the digits: "9999999.5" is 99999995
  // there and 999999950 here.
  if (v > kMaxOpenAmount) return kErrRangeOver;
  *out = int32_t(v);
  return 0;
}

// Display text n as a prompt of at most 25 characters.
void Prompt(int n, char* out) {
  // `out` must have room for kPromptLen + 1 bytes, since the terminator goes in after the 25
  // characters.
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  std::memcpy(out, text, kPromptLen);
  out[kPromptLen] = '\0';
}

int AskAmount(int message, int decimals, int32_t* amount) {
  char title[kPromptLen + 1];
  Prompt(message, title);
  char result[16] = {};
  char initial[1] = "";
  if (int rc = GetNumInput(title, result, sizeof result, initial, 0, kMaxOpenAmount, 8, 0, decimals > 0, 0, 0);
      rc < 0)
    return rc;
  // An entry left empty parses as 0, so callers have to decide themselves whether a zero amount is
  // acceptable.
  return ParseAmount(result, decimals, amount);
}

// The override rules of a preset or HALO: the PLU must allow it, the
// system option allow it, and the employee be authorised.
int ChkOverride(remote_global* ctx, const price_plu_main* plu) {
  if (!(plu->ubFlags & kPluOverride) || !Opt(gen::kAllowPluPresetOverride)) return kErrOverrideNotAllowed;
  if (!(ctx->aubAuth[14] & 0x80)) return kErrInvalidAuthority;  // "17. CAN PLU PRC/HALO OVERRIDE"
  return 0;
}

}  // namespace

bool IsPressCodeText(const char* text) {
  // The length test comes before the third digit is read, and it also guarantees MkPrice at least
  // one price digit at offset 8.
  return std::strncmp(text, "43", 2) == 0 && std::strlen(text) >= 9 && (text[2] == '9' || text[2] == '4');
}

// Bit i of ulModiFlags stands for function key 136 + i. Each active key overwrites one decimal
// digit of the code, so when two keys name the same position the higher-numbered one wins.
void MkSizeModi(remote_global* ctx, uint8_t code[9]) {
  for (int i = 0; i < 10; ++i) {
    if (!(ctx->ulModiFlags & (1u << i))) continue;
    const func_key key = ReadFuncKey(kFuncModifier1 + i);
    if (FkOn(key, fk::modifier::kDescriptorOnly)) continue;
    int p = FkBcd(key, fk::modifier::kDigit);
    if (p == 0) p = 1;
    const int d = FkOpt(key, fk::modifier::kDigitValue);
    // Position 19 would already index in front of the 9-byte code. A digit value of 0 means the
    // key changes nothing.
    if (p > 18 || d == 0 || d > 9) continue;
    // Positions count from the right, two to a byte, odd ones in the low half. Position 3 with
    // value 5 turns a code ending 1234 into 1534: byte 8 - 2/2 = 7 goes from 0x12 to 0x15.
    uint8_t& b = code[8 - (p - 1) / 2];
    b = (p % 2) ? uint8_t((b & 0xF0) | d) : uint8_t((b & 0x0F) | (d << 4));
  }
}

int IsNonPLUReg(remote_global* ctx, char* text, int32_t* value, int mode) {
  non_plu_code code;
  if (int rc = ParseNonPlu(text, &code); rc != 0) return rc;
  const int decimals = code.decimals;
  const int32_t v = code.field;
  // A price code gives its price back with the code (TakeNonPlu); a weight or
  // quantity code registers what it holds.
  if (mode == 1 && code.content == kNonPluWeight) {
    // Other decimal counts are answered with 1, so MkGoodCode goes on with the text as an ordinary
    // PLU code.
    if (decimals != 2 && decimals != 3) return 1;
    // The pending weight is held in thousandths: 1234 with two decimals becomes 12340. The 64-bit
    // product lets the range test below see an overflow.
    const int64_t weight = int64_t(v) * (decimals == 2 ? 10 : 1);
    if (weight > INT32_MAX) return kErrRangeOver;
    reg_pend& p = ctx->xPendReg;
    p.slWeight = int32_t(weight);
    p.ubFlags |= kPendWeight;
    p.ubWeightDec = uint8_t(decimals & 0x03);
    SavePreStatus(ctx);
    ctx->ubState = ST_SCALE;
  } else if (mode == 1 && code.content != 0) {
    itemz_tbl* t = ctx->pxItemzTbl;
    // The lines of both item tables count against the one capacity.
    if (t->count + ctx->pxVxItemz->count >= t->capacity) return kErrBufferFull;
    const long limit = OptBcdValue(gen::kQtyLimitForXTime);
    // The limit is compared in thousandths: 25 with one decimal is 2.5 and counts as 2500. A limit
    // of 0 turns the test off.
    if (limit > 0 && int64_t(v) * Pow10(3 - decimals) > limit) return kErrHaloOver;
    // A multiplication already waiting as the last open line must be used by an item before
    // another can start.
    if (t->count > ctx->uwFirstOpen && ItemRec(t, t->count - 1)->ubType == ITM_MULT) return kErrWrongSequence;
    uint8_t raw[kItemzRecSize] = {};
    raw[0] = ITM_MULT;
    raw[2] = kItm2NoDisp;
    raw[3] = kItm3NoJournal | kItm3NoReceipt;
    std::memcpy(raw + 28, &v, 4);
    raw[36] = uint8_t(decimals);
    raw[37] = ctx->ubLastMainGroup;
    itemz_rec rec;
    std::memcpy(&rec, raw, sizeof rec);
    // The line goes in before the pending multiplication is set, so a failed insert leaves
    // xPendReg alone. If the registration is refused later, PLU2Buff cuts this line off again and
    // restores xPendReg.
    if (int rc = Itemz2Buffer(ctx, &rec, kInsAppend, nullptr); rc < 0) return rc;
    ctx->xPendReg.slMult = v;
    ctx->xPendReg.ubMultDec = uint8_t(decimals);
    ctx->xPendReg.ubFlags |= kPendMult;
  }

  return TakeNonPlu(code, text, value);
}

int MkGoodCode(remote_global* ctx, key_event* key, price_plu_main* plu, uint16_t* recno, int32_t* value) {
  *value = 0;
  uint8_t code[kPluCodeLen] = {};
  uint8_t scanned[kPluCodeLen] = {};
  bool press = false;
  if (key->swCode == kFuncPlu) {
    char* text = key->acDigits;
    if (BcdChg(AU, text, 0, code, kPluCodeLen) != 0) return kErrBadValue;
    if (Opt(level::kApplyModifierToCodeEntry)) MkSizeModi(ctx, code);
    // The code is written back after the modifiers, so the press-code and in-store tests below,
    // and later MkPrice, see the modified digits.
    if (int rc = BcdChg(UA, code, kPluCodeLen, text, 2 * kPluCodeLen + 1); rc < 0) return rc;
    if (Opt(gen::kAllowPressCodePlu) && IsPressCodeText(text)) {
      press = true;
      std::memcpy(scanned, code, sizeof code);
      // The search runs under the shared press PLU; the scanned code is kept aside and put into
      // the found record at the end, so the line carries the code that was scanned.
      BcdChg(AU, kPressCodePlu, 0, code, kPluCodeLen);
    } else {
      int32_t v = 0;
      const int rc = IsNonPLUReg(ctx, text, &v, 1);
      if (rc < 0) return rc;
      if (rc == 0) {
        *value = v;
        // The text now holds the item's own PLU code, so the search code is taken from it again.
        if (BcdChg(AU, text, 0, code, kPluCodeLen) != 0) return kErrBadValue;
      }
    }
  } else if (IsPluKey(key->swCode)) {
    Nlu2Plu(ctx, code, key->swSubCode, key->swCode, ctx->ubKbdLevel - 1);
    MkSizeModi(ctx, code);
  }
  static constexpr uint8_t kNoCode[kPluCodeLen] = {};
  // An all-zero code means that no PLU is set on the key; any key code handled by neither branch
  // above ends here too.
  if (std::memcmp(code, kNoCode, sizeof code) == 0) return kErrInactivePlu;

  *plu = price_plu_main{};
  int position = 0;
  int rc = SrhPLU(plu, code, &position);
  if (rc == kErrNoData && key->ulSource != kKeySourceNameLookup && Opt(gen::kAllowNotFoundPlu)) {
    // The handheld order has nobody to answer the questions.
    const int made = IsOrdContext(ctx) ? kErrCancelled : RegistPLU(code);
    if (made < 0) return made;
    *plu = price_plu_main{};
    // The second search supplies the stored record and its number, which RegistPLU does not
    // return.
    rc = SrhPLU(plu, code, &position);
  }
  if (rc < 0) return rc;
  if (press) std::memcpy(plu->aubPluCode, scanned, sizeof scanned);
  *recno = uint16_t(rc);
  return 0;
}

// All questions are asked before anything is stored, so declining or cancelling at any of them
// leaves both files unchanged.
int RegistPLU(const uint8_t code[9]) {
  // A PLU made here is listed for the back office; with the list full it is
  // not made at all, so none escapes the list.
  if (FileAddr(F_NFOUND_PLU) == nullptr) return kErrWrongFile;
  const uint16_t listed = paxFileTab[F_NFOUND_PLU].used;
  if (listed >= paxFileTab[F_NFOUND_PLU].max) return kErrMemoryFull;

  doBuzzerSound(12, 1910, Opt(gen::kErrorBuzzerIsSpot) ? 1000 : 0);
  char digits[2 * kPluCodeLen + 1];
  Bcd2Str(digits, code, 2 * kPluCodeLen);
  const func_key key = ReadFuncKey(kFuncNotFoundPlu);
  char name[kFuncNameLen + 1] = {};
  std::memcpy(name, key.acName, kFuncNameLen);
  if (name[0] == '\0') std::snprintf(name, sizeof name, "%s", apubFuncName(kFuncNotFoundPlu));
  char question[64];
  std::snprintf(question, sizeof question, "PLU#%s\n%s", digits, name);
  uint8_t yes = 0;
  // A failed dialog and any answer other than 1 both count as declined.
  if (AreUSureWithMsg(question, 0, &yes, 0) < 0 || yes != 1) return kErrCancelled;

  price_plu_main rec{};
  std::memcpy(rec.aubPluCode, code, kPluCodeLen);
  rec.ubFlags = kNewPluFlags;
  // All five levels are entered, but only the first gets a price below; the others stay at 0 and
  // meet MkPrice's zero-price rule.
  for (int l = 0; l < 5; ++l) rec.axLevel[l].ubLevel = ToBcdByte(l + 1);

  int32_t price = 0;
  if (AskAmount(kMsgPriceHalo, 2, &price) < 0) return kErrCancelled;
  BcdChg(LU, &price, 4, rec.axLevel[0].aubPrice, 4);

  remote_global* own = GetECRpxgp();
  char prompt[kPromptLen + 1];
  Prompt(kMsgLinkStatus, prompt);
  DspNotification(own, prompt);
  const alloc_para* alloc = MemAllocRec();
  const int status = GetItemList(kListStatusGroups, 0, alloc ? alloc->uwPluStatus : 0, 0);
  if (status < 0) return kErrCancelled;
  BcdChg(LU, &status, 4, rec.aubStatus, 2);

  if (!Opt(gen::kSkipNotFoundGroupLink)) {
    Prompt(kMsgLinkGroup, prompt);
    DspNotification(own, prompt);
    const int group = GetItemList(kListGroups, 0, 0, 0);
    if (group < 0) return kErrCancelled;
    rec.ubGroup = ToBcdByte(group);
  }
  if (!Opt(gen::kSkipNotFoundDescriptor)) {
    Prompt(kMsgDescriptor, prompt);
    char desc[sizeof rec.acDesc + 1] = {};
    // The buffer is one byte longer than the field, which is copied at full width: a descriptor
    // that fills it is stored without a terminator.
    if (GetStrInput(prompt, nullptr, desc, sizeof desc, int(sizeof rec.acDesc), 0, 1, 0) < 0) return kErrCancelled;
    std::memcpy(rec.acDesc, desc, sizeof rec.acDesc);
  }

  if (int rc = MngPLU(kPluOpAdd, &rec); rc < 0) return rc;
  // `listed` is the used count read at the start, so it addresses the first unused entry. The PLU
  // is added first, so a failed add lists nothing.
  return PutFileRec(F_NFOUND_PLU, listed, 1, code);
}

int GetPluPrice(remote_global* ctx, const price_plu_main* plu, int level) {
  if (level == 0) level = ctx->ubPriceLevel;
  if (level <= 0 || level > kMaxPriceLevel) return -1;
  // Levels are stored as packed BCD, so level 12 is looked for as 0x12.
  const uint8_t want = ToBcdByte(level);
  const int n = PriceLevels();
  for (int i = 0; i < n; ++i)
    if (plu->axLevel[i].ubLevel == want) return i;
  // With the fallback mode on, a level the record lacks, say 7 in a record holding 1 to 5, sells
  // at the first entry instead of being refused.
  return (ctx->ubSaleMode & kSaleModeLevelFallback) ? 0 : -1;
}

int32_t GetOpenPrice(remote_global* ctx, int message, int decimals) {
  if (IsOrdContext(ctx)) {
    const int32_t amount = slOrderOpenPrice == kOrderZeroPrice ? 0 : slOrderOpenPrice;
    // The price serves one PLU only; left standing, it would also price the next open-price item
    // of the order.
    slOrderOpenPrice = 0;
    return amount;
  }
  int32_t amount = 0;
  if (int rc = AskAmount(message, decimals, &amount); rc < 0) return rc;
  return amount;
}

int MkPrice(remote_global* ctx, key_event* key, price_plu_main* plu, int32_t* value, itemz_rec* rec, int mode) {
  const int code = key->swCode;
  int32_t entered = 0;
  // With code 167 the digits are the PLU code, so `entered` stays 0 and cannot be mistaken for an
  // amount.
  if (code != kFuncPlu) {
    uint8_t sizes[2];
    if (int rc = ChkInput(key, sizes, &entered, 0); rc < 0) return rc;
  }
  int entry = GetPluPrice(ctx, plu, 0);
  if (entry < 0) return kErrPriceLevelMismatch;
  const bool press = code == kFuncPlu && Opt(gen::kAllowPressCodePlu) && IsPressCodeText(key->acDigits);
  int32_t price = 0;

  // Prices that are taken as they are.
  bool given = true;
  // uwFreeItemIdx counts from 1, with 0 for no free item. This test comes first, so the pair's
  // amount wins over a repeated or embedded price.
  if (ctx->uwFreeItemIdx > 0 && ctx->uwFreeItemIdx <= kMaxPizzaPairs) {
    price = ctx->xTransOpt.aslPizzaAmt[ctx->uwFreeItemIdx - 1];
  } else if (mode == 1 || mode == 2) {
    if (press) rec->ubFlag30 |= kItm30Press;
    price = mode == 1 ? *value : ctx->slPriceChgPrice;
  } else if (press) {
    rec->ubFlag30 |= kItm30Press;
    char digits[5] = {};
    // A press code carries its price in up to four digits from the ninth on: "439123450250" gives
    // "0250", a price of 250.
    std::strncpy(digits, key->acDigits + 8, 4);
    for (const char* p = digits; *p; ++p) price = price * 10 + (*p - '0');
  } else {
    given = false;
  }

  if (!given) {
    uint8_t group[36] = {};
    // The result is not needed: without a group the zeroed bytes make the item neither gallonage
    // nor scaleable.
    StatusGroupOf(plu, group);
    const bool gallonage = group[14] & 0x02;
    const bool scaleable = group[14] & 0x08;
    const reg_pend& pend = ctx->xPendReg;
    const bool coupon = pend.ubFlags2 & kPend2Coupon;
    const bool handheld_open = IsOrdContext(ctx) && slOrderOpenPrice != 0;
    int32_t preset = EntryPrice(plu, entry);
    int32_t in = *value;
    if (gallonage) {
      // A keyed code brings no amount with it, so clearing `in` makes the gallonage amount come
      // from a coupon or from GetOpenPrice.
      if (code == kFuncPlu) in = entered = 0;
      if (preset < 1 || preset > kMaxGallonage) return kErrGallonageRequired;
      if (IsPluKey(code) && (entered < 1 || entered > kMaxGallonage)) return kErrGallonageRequired;
    }
    bool zero_test = true;
    // An open price sent by a handheld order takes even a preset PLU to the open-price branch,
    // where the preset becomes the upper limit. With preset 500 and code 167, an order price of
    // 450 passes, while 650 needs the override.
    if ((plu->ubFlags & kPluPreset) && !gallonage && !handheld_open) {
      if (code == kFuncPlu || entered == 0) {
        price = coupon ? pend.slCouponAmt : preset;
      } else {
        if (!scaleable && coupon) return kErrWrongSequence;
        if (int rc = ChkOverride(ctx, plu); rc < 0) return rc;
        price = entered;
      }
    } else {
      const int32_t halo = preset;
      int32_t amount = 0;
      if (code == kFuncPlu || gallonage) {
        if (coupon) {
          amount = pend.slCouponAmt;
        } else if (gallonage && in != 0) {
          amount = in;
        } else {
          amount = GetOpenPrice(ctx, kMsgAmountRequired, 2);
          if (amount < 0) return amount;
        }
      } else {
        amount = coupon ? pend.slCouponAmt : entered;
        // Only PLU keys are refused outright at 0; a keyed code with an open price of 0 goes on to
        // the zero-price rule below.
        if (amount == 0) return kErrZeroAmount;
      }
      if (gallonage) {
        if (amount == 0) return kErrZeroAmount;
        zero_test = false;
      } else if (halo != 0 && amount > halo) {
        if (int rc = ChkOverride(ctx, plu); rc < 0) return rc;
      }
      price = amount;
    }
    // "PREVENT ZERO PRICE SALE" of the current price level's key.
    const int level = ctx->ubPriceLevel;
    // Only prices worked out in this block are tested; free items, press codes and modes 1 and 2
    // may be 0. Level 3 reads key 170 + 3 - 1 = 172.
    if (zero_test && price == 0 && level >= 1 && level <= kMaxPriceLevel) {
      const func_key lvl = ReadFuncKey(kFuncPriceLvl1 + level - 1);
      if (FkOn(lvl, fk::prilevel::kPreventZero)) {
        const int alternative = FkBcd(lvl, fk::prilevel::kAlternative);
        if (alternative == 0) return kErrZeroAmount;
        // `entry` moves along with the price, so the line records the level that was actually
        // charged.
        entry = GetPluPrice(ctx, plu, alternative);
        if (entry < 0) return kErrPriceLevelMismatch;
        price = EntryPrice(plu, entry);
      }
    }
  }

  // Only the entry bits are replaced; the other flags in this byte belong to the caller. `value`
  // is written just below, so a refused price leaves it as it came in.
  rec->ubFlag29 = uint8_t((rec->ubFlag29 & ~kItm29EntryMask) | entry);
  *value = price;
  return 0;
}
