#include "engine/sale/amount_due.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/core/key_codes.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kFcTaxExempt = 224, kFcDestination1 = 101, kFcDestination10 = 110, kFcTraySubtl = 239,
              kFcStoreChk1 = 214, kFcStoreChk4 = 217;

bool IsStoreKey(int key) { return key >= kFcStoreChk1 && key <= kFcStoreChk4; }

bool ReadKey(int key, func_key* rec) { return key >= 1 && GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, rec) >= 0; }

uint8_t ExemptBits(int key) {
  func_key rec{};
  if (!ReadKey(key, &rec)) return 0;
  return FkMembers(rec, fk::tender::kExemptTax);  // at the same place on every key that has it
}

}  // namespace

int32_t TendRoundAmt(int32_t amount) {
  const int64_t sign = amount < 0 ? -1 : 1;
  const int64_t a = amount < 0 ? -int64_t(amount) : int64_t(amount);
  // The highest entry that ends in 09 or 99 is the last one in use and sets
  // how many digits the table rounds.
  int last = -1;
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

int GetTendAmount(remote_global* ctx, tax_blk* tax_block, tax_able* taxable, int key) {
  CheckDonutCnt(ctx, tax_block->axAble, taxable, TAX_REC_SALE);
  if (ctx->xTransOpt.ubDestination) ExemptTax(ctx, 0, 100 + ctx->xTransOpt.ubDestination);
  ExemptTax(ctx, 0, key);
  return GetTaxAmt(ctx, taxable, tax_block->aslTax[1], 0);
}

int MkKeyTaxExmtSts(remote_global* ctx, uint8_t* mask, int key, int tender, int) {
  int source = 0;
  if (key == kFcCash || key == kFcCheque || key == kFcTraySubtl) {
    if (tender) source = key;
  } else if ((key >= kFcMiscTend1 && key < kFcMiscTendNum) || IsStoreKey(key) ||
             (key >= kFcDestination1 && key <= kFcDestination10)) {
    source = key;
  }
  if (source == 0 && !tender && ctx->xTransOpt.ubDestination) source = 100 + ctx->xTransOpt.ubDestination;
  uint8_t m = source ? ExemptBits(source) : 0;
  if (ctx->ubTaxExemptOn) m = ExemptBits(kFcTaxExempt);
  if (mask) *mask = m;
  return m;
}

void ExemptTax(remote_global* ctx, int flag, int key) {
  uint8_t mask = 0;
  MkKeyTaxExmtSts(ctx, &mask, key, 1, flag);
  ctx->aubTaxExempt[0] |= mask;
}

int32_t GetExemptedTax(remote_global* ctx, const int32_t* taxes, int key) {
  uint8_t mask = 0;
  MkKeyTaxExmtSts(ctx, &mask, key, 0, 0);
  uint8_t second[kTaxCount];
  MakeTaxArray(ctx, &ctx->aubTaxExempt[1], second, kTaxCount, 0);
  int64_t sum = 0;
  for (int t = 0; t < kTaxCount; ++t) {
    if ((mask & (1u << t)) || second[t] || TaxType(t + 1) == TAX_VAT) continue;
    sum += taxes[t];
  }
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return int32_t(sum);
}

void MkCreditTax(remote_global* ctx, const tax_blk* tax_block) {
  for (int r = 0; r < 2; ++r) {
    int32_t values[12];
    std::memcpy(values, &tax_block->axAble[r], sizeof values);
    for (int i = 0; i < 12; ++i) ctx->aslCreditTaxable[r][i] = std::min(values[i], 0);
    for (int k = 0; k <= kTaxCount; ++k) ctx->aslCreditTaxAmt[r][k] = std::min(tax_block->aslTax[r][k], 0);
  }
}

void ExemptTaxables(remote_global*, tax_blk* tax_block, int tax, int first, int second) {
  if (tax < 1 || tax > kTaxCount) return;
  for (int r = 0; r < 4; ++r) {
    tax_able& rec = tax_block->axAble[r];
    if (first) rec.aslTaxable[tax - 1] = 0;
    if (second) {
      // Tax 6's own entries are the parts of the other taxes it is levied on.
      if (tax < kTaxCount) rec.aslInTax6[tax - 1] = 0;
      else std::fill(std::begin(rec.aslInTax6), std::end(rec.aslInTax6), 0);
    }
  }
}

// The subtotal with taxes: the split amount during a split payment,
// otherwise the taxable accumulator with the pending amounts and its taxes.
int MakeSubTtlAmt(remote_global* ctx, int code, int32_t* amount, int32_t* exempt, int with_exempt) {
  if (ctx->ubSplitCnt != 0 && ctx->ubSplitIdx < ctx->ubSplitCnt) {
    *amount = ctx->aslSplitAmt[0];
  } else {
    tax_able copy;
    CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &copy, TAX_REC_SALE);
    int32_t taxes[kTaxCount + 1];
    if (int rc = GetTaxAmt(ctx, &copy, taxes, 0); rc < 0) return rc;
    *amount = copy.slTotal + taxes[kTaxCount];  // taxes included in the price are in the total already
    // The key's exemption: only the tax it leaves counts; the rest is told apart.
    if (with_exempt) {
      const int32_t left = GetExemptedTax(ctx, taxes, code);
      *amount = copy.slTotal + left;
      if (exempt) *exempt = taxes[kTaxCount] - left;
      return 0;
    }
  }
  if (exempt) *exempt = 0;
  return 0;
}

void CheckMnmDonutCnt(remote_global* ctx, const tax_able* src, tax_able* dst, int which) {
  std::memcpy(dst, src, sizeof *dst);
  const tax_able* pending = which ? &PromoTaxBlk(ctx)->axAble[TAX_REC_SALE] : PendingTaxable(ctx);
  AddOneTaxable(pending, dst, 1, 1);
}

int32_t MakeCurrentSbtl(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only) {
  tax_able copy;
  if (copy_only) std::memcpy(&copy, taxable, sizeof copy);
  else CheckMnmDonutCnt(ctx, taxable, &copy, 0);
  // The exemptions count for this amount only: the sale's exempt set is put back.
  const uint8_t saved = ctx->aubTaxExempt[0];
  if (ctx->xTransOpt.ubDestination) ExemptTax(ctx, 0, ctx->xTransOpt.ubDestination + 100);
  if (exempt_code) ExemptTax(ctx, 0, exempt_code);
  uint8_t exempt[kTaxCount];
  MakeTaxArray(ctx, &ctx->aubTaxExempt[0], exempt, kTaxCount, 0);
  ctx->aubTaxExempt[0] = saved;
  int32_t total = 0;
  for (int k = 1; k <= kTaxCount; ++k) {
    if (exempt[k - 1] || TaxType(k) == TAX_VAT) continue;
    const int32_t inside = k < kTaxCount ? copy.aslInTax6[k - 1] : 0;
    int32_t tax = 0;
    // A tax that cannot be computed (a damaged tax record) adds nothing here;
    // the subtotal key reports the error through MakeSubTtlAmt.
    if (EachTaxCal(k, copy.aslTaxable[k - 1], inside, &tax) == 0) total += tax;
  }
  return total;
}

int32_t GetSbtlAmt(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only) {
  tax_able copy;
  if (copy_only) std::memcpy(&copy, taxable, sizeof copy);
  else CheckMnmDonutCnt(ctx, taxable, &copy, 0);
  int32_t amount = copy.slTotal + MakeCurrentSbtl(ctx, &copy, exempt_code, 1);
  if (Opt(gen::kActivateRoundingOnSubtotal)) amount = TendRoundAmt(amount);
  return amount;
}
