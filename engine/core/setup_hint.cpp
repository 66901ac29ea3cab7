/*
 * Formats a hint about missing programming, prints it on the console under the key's name, and
 * hands the optional short note to the shell state. HintNoCheckMaster builds both texts for one
 * case and goes through SetupHint.
 */
#include "engine/core/setup_hint.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/reg_num.h"
#include "store/shell_state.h"

std::string SetupKeyName(int code) {
  // A key without a name is shown by its number, as in "KEY 36".
  const std::string name = ReadFuncKeyName(code, NameFallback::kBlank, NameForm::kTrimmed);
  return name.empty() ? "KEY " + std::to_string(code) : name;
}

void SetupHint(int code, const char* note, const char* fmt, ...) {
  char text[320];
  va_list args;
  va_start(args, fmt);
  // A longer hint is cut at 319 characters.
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  ConsolePrintf("%s: %s\n", SetupKeyName(code).c_str(), text);
  if (note != nullptr) Shell().SetSetupNote(note);
}

void HintNoCheckMaster(const remote_global* ctx, int code, int track) {
  char note[64];
  // Tracks count from 0 but the option's entries from 1: track 0 is CHECK#1.
  std::snprintf(note, sizeof note, "S MODE, SYSTEM OPTIONS,\nOPTION#2, 10. CHECK#%d = %d", track + 1, GetRegNum());
  SetupHint(code, IsOrdContext(ctx) ? nullptr : note,
            "no register holds the guest checks of track %d: in S mode, SYSTEM OPTIONS, OPTION#2, set "
            "\"10. REG# HOLDS CHECK TRACKING DATA\" CHECK#%d (this register is %d)",
            track + 1, track + 1, GetRegNum());
}
