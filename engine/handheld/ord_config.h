// What the handheld protocol reads of the handheld configuration: a copy
// taken under the configuration's lock (GetOrdConfig), so that an order
// never sees a configuration the designer is writing.
#pragma once
#include <cstdint>

#include "store/orderman.h"

struct ord_cfg_view {
  ord_config c;
  int Categories() const { return OrdCategCount(c); }
  int Locations() const { return OrdLocCount(c); }
  int CookTexts() const { return OrdCookTextCount(c); }
  int CookGroupStatus() const { return c.uwCookStatus; }
  int SideGroupStatus() const { return c.uwSideStatus; }
  uint8_t Options1() const { return c.ubOpt1; }
  uint8_t Options2() const { return c.ubOpt2; }
  // The 9-byte packed code of list 0 categories, 1 locations, 2 cooking
  // texts, entry n from 0.
  const uint8_t* Code(int list, int n) const {
    return list == 0 ? c.aubCategCode[n] : list == 1 ? c.aubLocCode[n] : c.aubCookCode[n];
  }
  const uint8_t* StartPlu() const { return c.aubStartPlu; }
};

// Reads the configuration; false when it cannot be read (zeroed then).
bool ReadOrdConfig(ord_cfg_view* v);
// The decimal digits of a 9-byte packed code without leading zeros ("0"
// for zero) into out (19 bytes).
void OrdCodeText(const uint8_t* code, char* out);
