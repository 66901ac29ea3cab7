// VOID MODE key: the following transactions are rung as voids.
#include "engine/sale/void_mode.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/key_event.h"
#include "store/options.h"

namespace {

constexpr uint8_t kPermVoidMode = 0x40;  // authority permission byte 0

// One entry of the void time. The box is asked once: a cancelled box
// leaves the key (the handheld context cannot answer a box at all).
int AskVoidTime(remote_global* ctx, const char* title, uint32_t max, uint8_t* out) {
  if (IsOrdContext(ctx)) return kErrCancelled;
  char result[8] = "";
  char text[8] = "0";
  const int rc = GetNumInput(title, result, sizeof result, text, 0, max, 2, 0, 0, 0, 0);
  if (rc < 0) return rc;
  const long v = std::strtol(result, nullptr, 10);
  if (v < 0 || v > static_cast<long>(max)) return kErrRangeOver;
  *out = static_cast<uint8_t>(v);
  return 0;
}

// The mode lock of this terminal waits for REG; a handheld order has none.
int Refuse(remote_global* ctx, int rc) {
  if (!IsOrdContext(ctx)) SetVoidModeTurnoff();
  return rc;
}

}  // namespace

int RegFuncVoidMode(remote_global* ctx, key_event* ev) {
  if (ctx->ubState > ST_READY) return kErrWrongSequence;
  // Asked again for the next transaction: it no longer ends with the last one.
  if (ctx->ubVoidMode) {
    ctx->ubVoidSaleEnded = 0;
    return 0;
  }
  if (Opt(gen::kDeactivateVoidMode)) return Refuse(ctx, kErrVoidModeDeactivated);
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &halo, 2); rc < 0) return Refuse(ctx, rc);
  GetNowAuth(ctx);
  if (!(ctx->aubAuth[kAuthPermBase] & kPermVoidMode) && !IsManager(ctx, 2)) return Refuse(ctx, kErrInvalidAuthority);
  ctx->ubVoidTimeSet = 0;
  if (Opt(gen::kEnterTimeForTransVoid)) {
    uint8_t hour = 0, minute = 0;
    if (int rc = AskVoidTime(ctx, "ENTER HOUR FOR VOID", 23, &hour); rc < 0) return Refuse(ctx, rc);
    if (int rc = AskVoidTime(ctx, "ENTER MINUTE FOR VOID", 59, &minute); rc < 0) return Refuse(ctx, rc);
    ctx->aubVoidTime[0] = hour;
    ctx->aubVoidTime[1] = minute;
    ctx->ubVoidTimeSet = 1;
  }
  ctx->ubVoidMode = 1;
  ctx->ubVoidSaleEnded = 0;
  return 0;
}
