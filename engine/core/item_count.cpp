/*
 * Counts the pieces of a sale by walking its item table once from the oldest entry, adding in
 * hundredths, so three pieces give 300. The order matters because a recall mark can discard what
 * was counted before it.
 */
#include "engine/core/item_count.h"

#include <cstring>

#include "store/context.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/plu_status.h"
#include "store/record_files.h"

int32_t GetItemCnt(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (!t || !t->items) return 0;
  const bool reset_on_recall = Opt(print::kResetPrevItemCounter);
  int32_t count = 0;
  for (int i = 0; i < t->count; ++i) {
    itemz_rec r;
    std::memcpy(&r, t->items + size_t(i) * kItemzRecSize, sizeof r);
    if (r.ubType == ITM_LINE) {
      uint16_t value;
      // The mark's value is read from the raw record at byte 28; memcpy avoids an unaligned or
      // wrongly typed access.
      std::memcpy(&value, reinterpret_cast<const uint8_t*>(&r) + 28, sizeof value);
      if (reset_on_recall && value == 1) count = 0;
      continue;
    }
    if (r.ubType != ITM_PLU && r.ubType != ITM_PLU2) continue;
    if ((r.ubFlag2 & (kItm2Corrected | kItm2PvVoid)) || r.uwStatus == 0 || r.slQty == 0) continue;
    uint8_t status[stgrp::kSize];
    // uwStatus counts from 1 and the file's records from 0, hence the zero test above. A line
    // whose status record cannot be read is left out.
    if (GetFileRec(F_PLU_ST, uint16_t(r.uwStatus - 1), 1, status) != 1) continue;
    if (status[13] & stgrp::kCondiment) continue;
    int32_t qty = (status[14] & stgrp::kScaleable) ? 100 : r.slQty;  // a weighed item counts as one piece
    if (r.ubFlag30 & kItm30Promo) qty = -qty;
    count += qty;
  }
  return count;
}
