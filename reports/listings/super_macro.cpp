/*
 * Prints the operation trace as a numbered list, then can empty it. The question comes once, after
 * RunListing returns, because emptying the trace inside a pass would leave nothing for the next
 * one.
 */
#include "reports/listings/super_macro.h"

#include <cstring>

#include "engine/core/trace.h"
#include "reports/listings/listing_frame.h"
#include "store/bridge.h"

namespace {

constexpr char kStars[] = "****************************************";
constexpr const char* kLegend[] = {"  [M]  : MODE", "  [K]  : FUNCTION KEY LIST", "  [F]  : FUNCTION KEY",
                                   "  [P]  : PLU",  " [MC]  : S MODE MEMORY CLEAR", " [ERR] : ERROR"};

}  // namespace

int SScanPrtSuperMacro(remote_global* ctx, const uint8_t* route, int pass, uint8_t debug) {
  return ListOnPrinters(ctx, route, pass, [debug](ListingPrinter& out) {
    out.Title("SUPER MACRO");
    out.Text(kStars);
    for (const char* l : kLegend) out.Title(l);
    out.Text(kStars);
    int entry = 1;
    for (int n = 0; n < kTraceLen && out.error() == 0;) {
      char text[kTraceTextSize] = {};
      const int r = GetSuperMacro(n, text);
      if (r < 0) break;
      // A result of 0 moves on one position and 3 moves on four; a negative result has already
      // ended the loop.
      n += r + 1;
      text[kTraceTextSize - 1] = '\0';
      // The number advances only when a line prints, so hidden debug entries leave no gaps.
      if (debug != 0 || std::strncmp(text, "Debug", 5) != 0) out.Line("%5d : %-32.32s", entry++, text);
    }
    return 0;
  });
}

int Sub_SCAN_Prt_SuperMacro(uint8_t ask, uint8_t debug) {
  RunListing([debug](remote_global* ctx, const uint8_t* route, int pass) {
    return SScanPrtSuperMacro(ctx, route, pass, debug);
  });
  if (ask != 0) {
    uint8_t yes = 0;
    if (AreUSureWithMsg("INITIAL SUPER MACRO?", 0, &yes, 0) >= 0 && yes == 1) EmptyTrace();
  }
  return 0;
}

int S_SCAN_Prt_SuperMacro(uint8_t debug) { return Sub_SCAN_Prt_SuperMacro(1, debug); }
