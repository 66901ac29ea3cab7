/*
 * Works out the balance of a tax block and counts held kitchen items from the register context.
 * The check functions first test both open flags of the context and answer 0 when either is clear.
 */
#include "engine/check_lines.h"

#include "engine/context.h"
#include "engine/employee.h"
#include "engine/itemz.h"
#include "engine/pending.h"
#include "engine/plu_reg.h"
#include "engine/tax.h"

namespace {

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

}  // namespace

int32_t GetTotal(remote_global* ctx, const tax_blk* taxes, int tax_only) {
  tax_able sale{};
  CheckDonutCnt(ctx, taxes->axAble, &sale, TAX_REC_SALE);
  int32_t amounts[kTaxCount + 1] = {};
  // The slot after the single taxes, at kTaxCount, holds the amount added as tax: a sale total of
  // 1000 with 80 there gives 1080, or 80 with tax_only.
  if (int rc = GetTaxAmt(ctx, &sale, amounts, 0); rc < 0) return rc;
  if (tax_only) return amounts[kTaxCount];
  return sale.slTotal + amounts[kTaxCount];
}

int CntHoldItem(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;
  int units = 0;
  for (uint16_t i = 0; i < t->count; ++i) {
    const auto* rec = reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize);
    if (rec->ubType != ITM_PLU && rec->ubType != ITM_PLU2) continue;
    if (!(rec->ubFlag30 & kItm30Held) || rec->slQty == 0) continue;
    if (rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) continue;
    if (rec->ubFlag7 & kItm7PaidMask) continue;
    const int32_t q = rec->slQty < 0 ? -rec->slQty : rec->slQty;
    // Quantities are in hundredths and each line rounds up by itself: 150 gives 249 / 100 = 2, and
    // two lines of 50 count as 2, not 1.
    units += (q + 99) / 100;
  }
  return units;
}

int CheckPrep(remote_global* ctx, key_event*) {
  // Without an open check every line of the sale is new to the totals.
  if (!CheckOpen(ctx)) return 0;
  return -57;  // a check cannot be open before the check store exists
}

int CheckEnd(remote_global* ctx, key_event*) {
  if (!CheckOpen(ctx)) return 0;
  return -57;
}

int OpenCheckEmployee(remote_global*) { return 0; }

int OpenCheckPrints(remote_global*) { return 0; }
