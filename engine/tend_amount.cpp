/*
 * Helpers around a tender: they build the validation text, round cash amounts, check a tender
 * key's limits and clear sale data from a context. Rounding and limits are read from the
 * programmed options and function-key records at each call, so nothing is cached between calls.
 * The validation text goes into the single xValBuf, where a new text replaces the previous one.
 */
#include "engine/tend_amount.h"

#include <cstring>

#include "engine/bcd.h"
#include "engine/context.h"
#include "engine/employee.h"
#include "engine/func_key.h"
#include "engine/item_names.h"
#include "engine/options.h"
#include "engine/record_files.h"
#include "engine/reg_checks.h"
#include "engine/report_post.h"
#include "engine/sysvars.h"
#include "engine/tax.h"
#include "engine/text_fmt.h"

val_buf xValBuf = {};

void MakeValidMsg(const char* text, int length, int32_t amount) {
  char left[35] = {};
  // left starts zeroed and takes at most 34 characters, so it stays terminated even when text is
  // longer or has no terminator within length.
  if (text && length > 0) {
    const int n = length < 34 ? length : 34;
    for (int i = 0; i < n && text[i]; ++i) left[i] = text[i];
  }
  char amt[24];
  MakeAmtSym(amount, amt, sizeof amt, 0, kDecSystem);
  MkRLMsg(left, amt, xValBuf.acText, 34);
  xValBuf.acText[34] = '\0';
  xValBuf.slAmount = amount;
  // Other flag bits survive: 0x05 becomes 0x06.
  xValBuf.ubFlags = uint8_t((xValBuf.ubFlags & ~kValTextReq) | kValTextReady);
  // Both contexts share one numbering: the own context's number stands.
  xValBuf.ulConsNo = pxData ? GetPgmU32(sysvar::kConsNo) : 0;
}

int32_t TendRoundAmt(int32_t amount) {
  // The magnitude is rounded and the sign put back, so -123 mirrors 123. 64 bits are needed
  // because the lowest int32_t has no positive counterpart.
  const int64_t sign = amount < 0 ? -1 : 1;
  const int64_t a = amount < 0 ? -int64_t(amount) : int64_t(amount);
  // The highest entry that ends in 09 or 99 is the last one in use and sets
  // how many digits the table rounds.
  int last = -1;
  // An end of 9 rounds the last digit (modulus 10), an end of 99 the last two (modulus 100).
  int64_t modulus = 0;
  for (int i = 4; i >= 0; --i) {
    const long high = OptBcdValue(gen::kRoundingEnd[i]);
    if (high == 9 || high == 99) {
      last = i;
      modulus = high + 1;
      break;
    }
  }
  if (last < 0) return amount;
  const int64_t r = a % modulus;
  for (int i = 0; i <= last; ++i) {
    const long low = OptBcdValue(gen::kRoundingStart[i]);
    const long high = OptBcdValue(gen::kRoundingEnd[i]);
    // The first range holding the remainder wins. With 3 to 7 giving 5, 123 has remainder 3 and
    // becomes 120 + 5 = 125; with 8 to 9 giving 10, 128 becomes 130.
    if (low < 0 || high < 0 || r < low || r > high) continue;
    const long value = OptBcdValue(gen::kRoundingValue[i]);
    if (value < 0) return amount;
    const int64_t rounded = sign * (a - r + value);
    // A result beyond the 32-bit range leaves the amount as it was.
    if (rounded > INT32_MAX || rounded < INT32_MIN) return amount;
    return int32_t(rounded);
  }
  return amount;
}

namespace {

// Function-key option bits read around a tender.
constexpr uint8_t kSt2AmountCompulsory = 0x08, kSt2NoUnderTender = 0x20, kSt2MgrUnderTender = 0x40;
constexpr uint8_t kSt3ChequeHaloOnChange = 0x02;

bool IsTenderKey(int key) {
  return key == kFcCash || key == kFcCheque || (key >= kFcMiscTend1 && key <= kFcMiscTendNum);
}

}  // namespace

int CheckTendAmt(remote_global* ctx, int key, int32_t amount, int mode, const uint8_t*, int halo_kind) {
  if (!IsTenderKey(key)) return 0;
  func_key rec{};
  // Records count from 0, so key 18 reads record 17.
  if (int rc = GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, &rec); rc < 0) return rc;
  switch (mode) {
    case 0:
      return (amount == 0 && (rec.ubStatus2 & kSt2AmountCompulsory)) ? -3 : 0;
    case 1:
      // The outright ban is tested first, so manager authority cannot lift it.
      if (rec.ubStatus2 & kSt2NoUnderTender) return -71;
      if ((rec.ubStatus2 & kSt2MgrUnderTender) && !IsManager(ctx, 1)) return -32;
      return 0;
    case 2: {
      if (key == kFcCheque && ((rec.ubStatus3 & kSt3ChequeHaloOnChange) ? 1 : 0) != halo_kind) return 0;
      // Seven digits: the first nibble of the field is not part of the HALO.
      uint8_t bcd[4];
      std::memcpy(bcd, rec.aubAmount, sizeof bcd);
      // Clearing the high nibble keeps the limit at 9999999 or less, which fits the int32_t cast
      // below.
      bcd[0] &= 0x0F;
      uint32_t halo = 0;
      if (int rc = BcdChg(UL, bcd, 4, &halo, 4); rc != 0) return rc;
      return FuncKeyHaloChk(int32_t(halo), amount);
    }
    default:
      return 0;
  }
}

int GetDrwNo(int n) { return n >= 1 && n <= 7 ? n : 1; }

int CheckPxgpMatch(const remote_global* ctx, int which) {
  return ctx == (which == 0 ? &xEcrGP : &xOrdGP) ? 1 : 0;
}

void ClrRegVariables(remote_global* ctx, int, key_event*) {
  ClearReportCntls(ctx);
  // Only the first TAX_REC_COUNT records are cleared; this call leaves whatever follows them in
  // aubTaxBlk.
  std::memset(ctx->aubTaxBlk, 0, sizeof(tax_able) * TAX_REC_COUNT);
  std::memset(ctx->aubTaxPending, 0, sizeof ctx->aubTaxPending);
  std::memset(ctx->aubKitchen, 0, sizeof ctx->aubKitchen);
}
