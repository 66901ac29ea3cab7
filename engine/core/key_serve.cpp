#include "engine/core/key_serve.h"

#include "store/errors.h"

namespace {
KeyServeFn g_keyServe = nullptr;
}  // namespace

void SetKeyServe(KeyServeFn fn) { g_keyServe = fn; }

int ServeKey(remote_global* ctx, key_event* ev, int mode) {
  return g_keyServe ? g_keyServe(ctx, ev, mode) : kErrCancelled;
}
