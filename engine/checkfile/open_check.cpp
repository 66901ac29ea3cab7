#include "engine/checkfile/open_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/checkfile/check_store.h"
#include "store/context.h"
#include "store/itemz.h"

namespace {

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }
check_head* Head(uint8_t* buf) { return reinterpret_cast<check_head*>(buf); }

// The header of the check the sale runs on: the open check, else the
// interrupted employee's check.
check_head* CurrentHead(remote_global* ctx) {
  if (CheckOpen(ctx) && ctx->pubPbal != nullptr) return Head(ctx->pubPbal);
  if (ctx->ubClkChkOpen && ctx->pubClk != nullptr) return Head(ctx->pubClk);
  return nullptr;
}

}  // namespace

void ChkClear(remote_global* ctx) {
  ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
  ctx->ubRecallMark = 0;
  std::memset(ctx->aubCheckNo, 0, sizeof ctx->aubCheckNo);
  ctx->aubTableNo[0] = ctx->aubTableNo[1] = 0;
  ctx->uwGuests = 0;
  ctx->aslPrepaidTtl[0] = ctx->aslPrepaidTtl[1] = 0;
  ctx->ubChkPending = 0;
  ctx->slPrevBal = 0;
  std::memset(ctx->aslDeposit, 0, sizeof ctx->aslDeposit);
}

void InitCheckVars(remote_global* ctx) {
  if (ctx->ubChkTitleShown) {
    ctx->ubChkTitleShown = 0;
    if (ctx->ubListFirstLine > 0) --ctx->ubListFirstLine;
  }
  const bool had_check = ctx->ubChkOpen1 != 0;
  ChkClear(ctx);
  // The table of the map follows its check only and ends with it: a check
  // recalled later by key leaves the floor plan alone. A sale that starts
  // with no check yet keeps it for the check the map's key opens.
  if (had_check) ctx->ubTblMngOpen = 0;
  // The delivery order ends with its check: a later sale is not one.
  ctx->ubDeliveryOpen = 0;
  ctx->uwVxOldCnt = 0;  // the previous mix-and-match lines belonged to that check
}

int CntHoldItem(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || !SoftChecks()) return 0;
  // 64-bit: a stored quantity can be any 32-bit value, the lowest included.
  int64_t units = 0;
  for (uint16_t i = 0; i < t->count; ++i) {
    const auto* rec = reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize);
    if (rec->ubType != ITM_PLU && rec->ubType != ITM_PLU2) continue;
    if (!(rec->ubFlag30 & kItm30Held) || rec->slQty == 0) continue;
    if (rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) continue;
    if (rec->ubFlag7 & kItm7PaidMask) continue;
    const int64_t q = rec->slQty < 0 ? -int64_t(rec->slQty) : rec->slQty;
    units += (q + 99) / 100;
  }
  return int(std::min<int64_t>(units, INT32_MAX));
}

int OpenCheckEmployee(remote_global* ctx) {
  const check_head* h = CheckOpen(ctx) && ctx->pubPbal ? Head(ctx->pubPbal) : nullptr;
  return h ? h->uwEmployee : 0;
}

int OpenCheckPrints(remote_global* ctx) {
  const check_head* h = CheckOpen(ctx) && ctx->pubPbal ? Head(ctx->pubPbal) : nullptr;
  return h ? h->uwPrintCount : 0;
}

int32_t CheckHeadTotal(remote_global* ctx) {
  const check_head* h = CurrentHead(ctx);
  return h ? h->slTotal : 0;
}

tax_blk* CheckHeadTaxBlk(remote_global* ctx) {
  check_head* h = CurrentHead(ctx);
  return h ? reinterpret_cast<tax_blk*>(h->aubTaxBlk) : nullptr;
}
