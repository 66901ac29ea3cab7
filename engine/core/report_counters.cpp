/*
 * Adds counts and amounts into the four counter arrays of the register context. The adding
 * functions all end in AdCntl1, which checks the promotion pass, the negate flag, the kind and the
 * index; the paired and drawer forms only decide what reaches it. CntlArray and CntlArraySize must
 * stay in step, because the bounds check relies on the size belonging to the array.
 */
#include "engine/core/report_counters.h"

#include <cstring>

#include "store/context.h"

cntl_pair* CntlArray(remote_global* ctx, int kind) {
  switch (kind) {
    case kCntlGrp: return ctx->axGrpCntl;
    case kCntlEmp: return ctx->axEmpCntl;
    case kCntlFin: return ctx->axFinCntl;
    case kCntlDaily: return ctx->axDailyCntl;
    default: return nullptr;
  }
}

int CntlArraySize(int kind) {
  switch (kind) {
    case kCntlGrp: return kGrpCntls;
    case kCntlEmp: return kEmpCntls;
    case kCntlFin: return kFinCntls;
    case kCntlDaily: return kDailyCntls;
    default: return 0;
  }
}

void AdCntl1(remote_global* ctx, int32_t count, int32_t amount, uint16_t index, int kind, uint8_t negate) {
  if (ctx->ubPromoPass || negate > 1) return;
  cntl_pair* arr = CntlArray(ctx, kind);
  // A bad index from a caller must not write past the context.
  if (arr == nullptr || index >= CntlArraySize(kind)) return;
  if (negate == 1) {
    count = -count;
    amount = -amount;
  }
  arr[index].count += count;
  arr[index].amount += amount;
}

void AdCntl2(remote_global* ctx, int32_t count, int32_t amount, uint16_t index1, int kind1, uint16_t index2, int kind2,
             uint8_t negate) {
  // The two adds are independent: a kind or index refused for one counter does not stop the other.
  AdCntl1(ctx, count, amount, index1, kind1, negate);
  AdCntl1(ctx, count, amount, index2, kind2, negate);
}

void AdCntl1Drw(remote_global* ctx, int32_t count, int32_t amount, uint16_t index, int kind, uint8_t negate) {
  if ((kind == kCntlFin && index >= 136 && index <= 138) || (kind == kCntlEmp && index >= 95 && index <= 97))
    AdCntl1(ctx, count, amount, index, kind, negate);
}

void AdCntl2Drw(remote_global* ctx, int32_t count, int32_t amount, uint16_t index1, int kind1, uint16_t index2,
                int kind2, uint8_t negate) {
  // Each employee drawer counter lies 41 below its financial one: 136 pairs with 95, 138 with 97.
  // A pair that does not match is dropped whole, so neither side is added alone.
  if (index1 >= 136 && index1 <= 138 && index2 == index1 - 41)
    AdCntl2(ctx, count, amount, index1, kind1, index2, kind2, negate);
}

void ClearReportCntls(remote_global* ctx) {
  std::memset(ctx->axFinCntl, 0, sizeof ctx->axFinCntl);
  std::memset(ctx->axEmpCntl, 0, sizeof ctx->axEmpCntl);
  std::memset(ctx->axGrpCntl, 0, sizeof ctx->axGrpCntl);
  std::memset(ctx->axDailyCntl, 0, sizeof ctx->axDailyCntl);
}
