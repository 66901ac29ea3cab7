/*
 * Holds the two hooks through which lower layers reach the dispatcher and the macro player without
 * linking to them. While a hook is null its calls return kErrCancelled, and setting null
 * uninstalls it.
 */
#include "engine/core/key_serve.h"

#include "store/errors.h"

namespace {
KeyServeFn g_keyServe = nullptr;
MacroServeFn g_macroServe = nullptr;
}  // namespace

void SetKeyServe(KeyServeFn fn) { g_keyServe = fn; }

int ServeKey(remote_global* ctx, key_event* ev, int mode) {
  return g_keyServe ? g_keyServe(ctx, ev, mode) : kErrCancelled;
}

void SetMacroServe(MacroServeFn fn) { g_macroServe = fn; }

int ServeMacro(remote_global* ctx, key_event* ev) { return g_macroServe ? g_macroServe(ctx, ev) : kErrCancelled; }
