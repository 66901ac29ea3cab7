/*
 * Gives screen actions their effect in the register by passing each one to an engine function. The
 * class code here keeps no state: changes land in the context passed in, or in the one from
 * GetECRpxgp() for a table choice. Alpha lines and void mode go in as key events with source 1.
 */
#include "engine/register/bridge_script.h"

#include "engine/checks/check_details.h"
#include "engine/checks/check_open.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/screen_keys.h"
#include "engine/core/trace.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/void_mode.h"
#include "store/key_event.h"

namespace {

constexpr int kFcAlphaText = 250;
constexpr int kFcVoidMode = 31;

}  // namespace

// As the alpha keypad: a line of a multi-line entry becomes a sale line at once.
int ScriptBridge::RegisterAlphaLine(remote_global* ctx, const char* text, bool multi) {
  const int result = RegFuncAlphaSub(ctx, text, multi ? 1 : 0, 0);
  if (result < 0 || !multi) return result;
  // The text must be registered before MngItemz computes the line, and DspItemz then shows the
  // result.
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kFcAlphaText;
  uint16_t line = 0;
  MngItemz(ctx, &ev, &line, kItemzKey);
  DspItemz(ctx, 0);
  return result;
}

void ScriptBridge::EnterVoidMode(remote_global* ctx) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kFcVoidMode;
  RegFuncVoidMode(ctx, &ev);
}

// The typed zero cannot convert to a pointer, so the overload taking a key event is not chosen.
void ScriptBridge::TracePageChange(int page) { SaveSuperMacro(int32_t(0), TK_MODE_REG + page); }

void ScriptBridge::EnterRegPage(remote_global* ctx, bool idle) {
  ::SetFunclistLevel(ctx, CurrentFuncList(ctx), 0);
  // A page entered while not idle keeps its running transaction.
  if (idle) InitSaleTrans(ctx, 10);
}

void ScriptBridge::LeaveRegPageIdle(remote_global* ctx) { RegClear(ctx, 1); }

void ScriptBridge::RunDone(remote_global* ctx) { RegDoneProcess(ctx); }

bool ScriptBridge::ChooseTable(int floor, int slot, key_event* key) {
  return PrepareTableKey(GetECRpxgp(), floor, slot, key) == 0;
}
