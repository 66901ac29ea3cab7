/*
 * Supplies the popup, authority checks, error boxes and scoped menu path that the menu handlers
 * build on. Both permission checks call GetNowAuth before testing one bit of the shared context,
 * unless a system password sign-on settles the answer first: it grants in HasPerm and lifts the
 * ban in Forbidden.
 */
#include "gui/menus.h"

#include "engine/core/authority.h"
#include "gui/gui_bridge.h"
#include "store/bridge.h"

namespace menus {

int Popup(const char* title, const char* const* entries, int count) {
  return DspPopupMenu(uint16_t(count), title, entries, 0, 0, 2, 280, kPopupCentre, kPopupCentre);
}

bool HasPerm(remote_global* ctx, Perm perm, bool systemPasses) {
  if (systemPasses && ctx->ubSysPass) return true;
  GetNowAuth(ctx);
  return (ctx->aubAuth[perm.byte] & perm.mask) != 0;
}

bool Forbidden(remote_global* ctx, Perm perm, bool systemPasses) {
  if (systemPasses && ctx->ubSysPass) return false;
  GetNowAuth(ctx);
  return (ctx->aubAuth[perm.byte] & perm.mask) != 0;
}

void ShowErr(remote_global* ctx, int code) { DispErr(ctx, code); }

void ShowErrWithTitle(remote_global* ctx, const char* title, int code) {
  if (GuiBridge* bridge = TheGuiBridge()) bridge->DispErrWithTitle(ctx, title, code);
  else DispErr(ctx, code);
}

PathPush::PathPush(remote_global* ctx, uint16_t code) : ctx_(ctx), pushed_(ctx->uwPgmDepth + 1 < kPgmPathLen) {
  // A full path keeps its top: the editor then sees the code of the level above.
  if (!pushed_) return;
  ++ctx_->uwPgmDepth;
  ctx_->auwPgmPath[ctx_->uwPgmDepth] = code;
}

PathPush::~PathPush() {
  // A push skipped for a full path must not be popped, or the level above would be lost.
  if (pushed_) --ctx_->uwPgmDepth;
}

}  // namespace menus
