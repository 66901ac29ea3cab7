/*
 * Shares out the taxes of a split payment so that the parts add up to the whole. Division
 * truncates, so the last payer takes what is left: 1000 split three ways gives 333, 333 and 1000 -
 * 2 x 333 = 334. The last payer's block overwrites the divided one, so that step must run once,
 * after the other payers have used their shares.
 */
#include "engine/sale/split_pay.h"

#include <cstdint>
#include <cstring>

#include "engine/sale/amount_due.h"
#include "engine/sale/tax.h"
#include "store/context.h"
#include "store/tender_data.h"

void MulSplitTaxes(void* block, int n, int multiply) {
  if (n == 0 && !multiply) return;
  auto* b = static_cast<uint8_t*>(block);
  for (int i = 0; i < kTaxBlkSize / 4; ++i) {
    int32_t v;
    std::memcpy(&v, b + 4 * i, 4);
    // The product is formed in 64 bits and cut back to the low 32.
    v = int32_t(multiply ? int64_t(v) * n : int64_t(v) / n);
    std::memcpy(b + 4 * i, &v, 4);
  }
}

void SplitLastPayerTaxes(remote_global* ctx) {
  if (ctx->ubSplitCnt < 2) return;
  // The whole sale, as it was divided, less the shares of the others.
  tax_blk last;
  std::memcpy(&last, TransTaxBlk(ctx), sizeof last);
  CheckMnmDonutCnt(ctx, &last.axAble[TAX_REC_SALE], &last.axAble[TAX_REC_SALE], 0);
  tax_blk others;
  std::memcpy(&others, ctx->aubSplitTaxBlk, sizeof others);
  MulSplitTaxes(&others, ctx->ubSplitCnt - 1, 1);
  auto* l = reinterpret_cast<uint8_t*>(&last);
  const auto* o = reinterpret_cast<const uint8_t*>(&others);
  for (int i = 0; i < kTaxBlkSize / 4; ++i) {
    int32_t a, b;
    std::memcpy(&a, l + 4 * i, 4);
    std::memcpy(&b, o + 4 * i, 4);
    a = int32_t(int64_t(a) - b);
    std::memcpy(l + 4 * i, &a, 4);
  }
  std::memcpy(ctx->aubSplitTaxBlk, &last, sizeof last);
  std::memcpy(ctx->aslSplitTaxAmt, last.aslTax[1], sizeof ctx->aslSplitTaxAmt);
}

int SplitPayerNo(const remote_global* ctx) {
  // A stored payer number wins; 0 falls back to the zero-based index plus one.
  return ctx->ubSplitPayerNo != 0 ? ctx->ubSplitPayerNo : ctx->ubSplitIdx + 1;
}
