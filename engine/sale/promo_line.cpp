/*
 * Handles the key that opens a promotion: after the sequence and manager checks it appends an
 * ITM_PROMO line to the sale and sets kPendPromo, which bars a second one while it stands.
 */
#include "engine/sale/promo_line.h"

#include "engine/core/authority.h"
#include "engine/sale/itemizer.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"

namespace {

constexpr int kFcBogo = 193;
constexpr int kItmCodeAt = 28, kItmGroupAt = 37;  // promotion line: function code, item group

}  // namespace

int RegFuncPromo(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->count == 0) return kErrWrongSequence;
  if (FkOn(ReadFuncKey(kFcBogo), fk::bogo::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  if (ctx->xPendReg.ubFlags & kPendPromo) return kErrWrongSequence;
  itemz_rec rec{};
  rec.ubType = ITM_PROMO;
  if (ctx->ubVoidMode) rec.ubFlag3 = kItm3VoidMode;
  rec.ubFlag4 = kItm4Master;
  auto* bytes = reinterpret_cast<uint8_t*>(&rec);
  // Stored low byte first: code 193 (0x00C1) puts 0xC1 at byte 28 and 0 at byte 29.
  const uint16_t code = uint16_t(ev->swCode);
  bytes[kItmCodeAt] = uint8_t(code & 0xFF);
  bytes[kItmCodeAt + 1] = uint8_t(code >> 8);
  bytes[kItmGroupAt] = ctx->ubLastMainGroup;
  const int rc = Itemz2Buffer(ctx, &rec, kInsAppend, nullptr);
  if (rc < 0) return rc;
  // Set only once the line is in the table, so that a refused line leaves nothing pending.
  ctx->xPendReg.ubFlags |= kPendPromo;
  DspNotification(ctx, ReadFuncKeyName(ev->swCode).c_str());
  return rc;
}
