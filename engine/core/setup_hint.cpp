#include "engine/core/setup_hint.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "store/func_key.h"
#include "store/reg_num.h"

std::string SetupKeyName(int code) {
  char name[kFuncNameLen + 1];
  const func_key key = ReadFuncKey(code);
  std::memcpy(name, key.acName, kFuncNameLen);
  name[kFuncNameLen] = '\0';
  for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = '\0';
  if (name[0] == '\0') std::snprintf(name, sizeof name, "KEY %d", code);
  return name;
}

void SetupHint(int code, const char* fmt, ...) {
  char text[320];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  ConsolePrintf("%s: %s\n", SetupKeyName(code).c_str(), text);
}

void HintNoCheckMaster(int code, int track) {
  SetupHint(code,
            "no register holds the guest checks of track %d: in S mode, SYSTEM OPTIONS, OPTION#2, set "
            "\"10. REG# HOLDS CHECK TRACKING DATA\" CHECK#%d (this register is %d)",
            track + 1, track + 1, GetRegNum());
}
