// Default printer command sets (axPrtDrvTblConst): the ESC/POS commands that
// the print path already assumes for drawer kick, logo and cut.
#include <array>
#include <cstring>
#include <initializer_list>

#include "store/default_layouts.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;

// A command string of at most 4 bytes; a longer one does not compile.
struct Bytes {
  uint8_t len = 0;
  uint8_t b[4] = {};
  constexpr Bytes() = default;
  constexpr Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t c : bytes) b[len++] = c;
  }
};

struct Command {
  Bytes start;
  Bytes cancel;
};

enum Cmd { INITIALIZE, COMPRESSED, RED_REV, EXPANDED, BOLD, UNDERLINE, LONG_FEED, FULL_CUT,
           PART_CUT, STANDARD, LOGO, kCmdCount };
static_assert(kCmdCount == kPrtDrvCmds);

using CommandSet = std::array<Command, kCmdCount>;

constexpr CommandSet kEscPos = {{
    {{ESC, '@'}, {}},                   // INITIALIZE
    {{ESC, 'M', 1}, {ESC, 'M', 0}},     // COMPRESSED: font B
    {{GS, 'B', 1}, {GS, 'B', 0}},       // RED/REV: reverse (white on black)
    {{ESC, '!', 0x20}, {ESC, '!', 0}},  // EXPANDED: double width
    {{ESC, 'E', 1}, {ESC, 'E', 0}},     // BOLD
    {{ESC, '-', 1}, {ESC, '-', 0}},     // UNDERLINE
    {{ESC, 'd'}, {}},                   // LONG FEED: the line count follows
    {{GS, 'V', '0'}, {}},               // FULL CUT
    {{GS, 'V', '1'}, {}},               // PART. CUT
    {{ESC, '!', 0}, {}},                // STANDARD: normal character size and font
    {{FS, 'p', 1}, {}},                 // LOGO: stored image 1, the logo size follows
}};

// Impact printers print red with a two-colour ribbon instead of reverse.
constexpr bool IsImpact(int type) {
  return type == 2 || type == 4 || type == 8 || type == 9 || type == 13 || type == 14 || type == 15;
}

// Type 17 prints stored images with ESC g n.
constexpr int kEscGLogoType = 17;

CommandSet CommandsOf(int type) {
  CommandSet set = kEscPos;
  if (IsImpact(type)) set[RED_REV] = {{ESC, 'r', 1}, {ESC, 'r', 0}};
  if (type == kEscGLogoType) set[LOGO] = {{ESC, 'g', 1}, {}};
  return set;
}

}  // namespace

void BuildDefaultPrtDrv(uint8_t out[21][110]) {
  for (int type = 0; type < kPrtDrvTypes; ++type) {
    const CommandSet set = CommandsOf(type);
    for (int c = 0; c < kPrtDrvCmds; ++c) {
      uint8_t* rec = out[type] + kPrtDrvCmdSize * c;
      std::memcpy(rec, set[c].start.b, 4);
      std::memcpy(rec + 4, set[c].cancel.b, 4);
      rec[8] = set[c].start.len;
      rec[9] = set[c].cancel.len;
    }
  }
}
