/*
 * Turns packed handheld codes into text or list positions, reading a fresh copy of the
 * configuration for each lookup, and holds the number ranges that RunOrderman fills when a table
 * key opens an order.
 */
#include "engine/handheld/ord_config.h"

#include <cstring>

#include "engine/handheld/handheld.h"
#include "store/bcd.h"

// Each end is exclusive and locations follow categories directly: start 100 with 5 categories and
// 3 locations gives 100 to 104, then 105 to 107.
uint16_t uwCatStart = 0, uwCatEnd = 0, uwLocStart = 0, uwLocEnd = 0;
uint16_t auwLocs[50] = {};

bool ReadOrdConfig(ord_cfg_view* v) { return GetOrdConfig(&v->c) >= 0; }

void OrdCodeText(const uint8_t* code, char* out) {
  char digits[19];
  Bcd2Str(digits, code, 18);
  // Stops at the last digit, so 18 zeros give "0" and a code ending in 0120 gives "120".
  const char* p = digits;
  while (*p == '0' && p[1] != 0) ++p;
  std::strcpy(out, p);
}

int CheckCatLoc(const uint8_t* code, int kind) {
  static const uint8_t kZero[9] = {};
  if (std::memcmp(code, kZero, 9) == 0) return -1;
  ord_cfg_view cfg;
  ReadOrdConfig(&cfg);
  // Locations are searched first for either kind: a code in both lists gives its location index
  // for kind 0, but -1 for kind 1.
  for (int i = 0; i < cfg.Locations(); ++i)
    if (std::memcmp(cfg.Code(1, i), code, 9) == 0) return kind == 0 ? i : -1;
  if (kind == 1)
    for (int i = 0; i < cfg.Categories(); ++i)
      if (std::memcmp(cfg.Code(0, i), code, 9) == 0) return i;
  return -1;
}
