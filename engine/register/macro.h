// Keyboard macros: programmed key sequences (and the keys sent by the
// back-office PC, and the item list of a delivery order) played through the
// dispatcher as if keyed. The GUI task plays them (hand-off code 1); the
// timer task watches whether anything is left to play.
#pragma once
#include <cstdint>

#include "engine/core/macro_state.h"
#include "platform/kernel.h"

struct remote_global;
struct key_event;

inline constexpr int kMacroSteps = 50;     // steps of a programmed macro
inline constexpr int kMacroCount = 99;     // programmed macros 1..99
inline constexpr int kMacroPc = 100;       // keys sent by the back-office PC
inline constexpr int kMacroReplay = 99;    // the macro that replays the trace

#pragma pack(push, 1)
// Macro record (MACRO, record file 29): 50 steps of 4 packed-BCD digits
// (0 ends the macro), the name, the options.
struct func_macro {
  uint8_t aubStep[kMacroSteps][2];
  char acName[16];
  uint8_t ubFlags;  // kMacroManager
  uint8_t aubRsv[3];
};
#pragma pack(pop)
static_assert(sizeof(func_macro) == 120);

inline constexpr uint8_t kMacroManager = 0x02;  // manager approval required

// MACRO1-99 and MACRO #: opens the macro on the next level and names the
// key in the notification line; RunMacro plays it. 0 or a negative error.
int RegFuncMacro(remote_global* ctx, key_event* ev);
// Opens macro macno (1..99, or 100 for the PC's keys) as the key `code`
// does: manager approval, nesting limit, notification.
int StartMacro(remote_global* ctx, int macno, int code);
// Plays the open macros and the waiting delivery items (GUI task).
void RunMacro(remote_global* ctx);
// Stops all playback.
void InitMacro();
