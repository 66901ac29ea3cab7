/*
 * Adds the waste line to the sale list and later removes it, using the row number kept in the
 * context.
 */
#include "engine/sale/waste_line.h"

#include "engine/sale/plu_reg.h"
#include "engine/sale/print_marks.h"
#include "store/bridge.h"
#include "store/context.h"

namespace {

void RemoveWasteLine(remote_global* ctx) {
  if (ctx->uwWasteRow == 0) return;
  // Row counts from 1, index from 0: after three items the line is row 4, index 3.
  if (ctx->uwWasteRow <= GetItemCount(ctx)) RemoveRegItem(ctx, uint16_t(ctx->uwWasteRow - 1));
  ctx->uwWasteRow = 0;
  if (ctx->ubListFirstLine > 0) --ctx->ubListFirstLine;
}

}  // namespace

void ShowWasteLine(remote_global* ctx) {
  const int row = GetItemCount(ctx);
  ShowWasteLogo(ctx);
  // If the list did not grow, there is no row to remember.
  if (GetItemCount(ctx) <= row) return;
  ctx->uwWasteRow = uint16_t(row + 1);
  ++ctx->ubListFirstLine;
}

void EndWasteMode(remote_global* ctx) {
  if (!(ctx->ubSaleMode & kSaleModeWaste) && ctx->uwWasteRow == 0) return;
  RemoveWasteLine(ctx);
  ctx->ubSaleMode &= uint8_t(~kSaleModeWaste);
}
