/*
 * Routes error displays and yes/no questions to the installed bridge, or to the immediate default
 * when none is installed. A handheld-order context bypasses the installed one: its errors go to
 * the console and its questions are answered no.
 */
#include "engine/bridge.h"

#include <atomic>

#include "engine/context.h"
#include "platform/console.h"

namespace {
Bridge g_immediate;
std::atomic<Bridge*> g_bridge{&g_immediate};
}  // namespace

void Bridge::DispErr(remote_global*, int code) {
  if (code < 0 && code != -302) ConsolePrintf("error %d\n\r", code);
}

int Bridge::AreUSure(remote_global*, int, int, uint8_t* answer, int) {
  *answer = 0;
  return 0;
}

// Null is replaced here, so callers can use the loaded pointer unchecked.
void SetBridge(Bridge* bridge) { g_bridge.store(bridge ? bridge : &g_immediate); }

void DispErr(remote_global* ctx, int code) {
  if (code >= 0 || code == -302) return;
  Bridge* b = IsOrdContext(ctx) ? &g_immediate : g_bridge.load();
  b->DispErr(ctx, code);
}

int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) {
  if (IsOrdContext(ctx)) {
    *answer = 0;
    return 0;
  }
  return g_bridge.load()->AreUSure(ctx, desc, value, answer, flag);
}
