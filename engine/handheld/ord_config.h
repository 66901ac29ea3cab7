// What the handheld protocol reads of the handheld configuration (record
// file ORDERMAN): a copy of its first block taken at once, so that an order
// never sees a configuration half written.
#pragma once
#include <cstdint>

inline constexpr int kOrdCfgLen = 5271;
inline constexpr int kOrdCats = 20, kOrdLocs = 50, kOrdCooks = 256;

struct ord_cfg_view {
  uint8_t raw[kOrdCfgLen];
  uint16_t U16(int at) const { return uint16_t(raw[at] | raw[at + 1] << 8); }
  int Categories() const { int n = U16(5051); return n == 0 || n > kOrdCats ? kOrdCats : n; }
  int Locations() const { int n = U16(5053); return n == 0 || n > kOrdLocs ? kOrdLocs : n; }
  int CookTexts() const { int n = U16(5055); return n == 0 || n > kOrdCooks ? kOrdCooks : n; }
  int CookGroupStatus() const { return U16(11); }
  int SideGroupStatus() const { return U16(13); }
  int CookGroups() const { int n = U16(15); return n > 50 ? 50 : n; }
  int SideGroups() const { int n = U16(5057); return n > 15 ? 15 : n; }
  uint8_t Options1() const { return raw[5259]; }
  uint8_t Options2() const { return raw[5260]; }
  // The 9-byte packed code of list 0 categories, 1 locations, 2 cooking
  // texts, entry n from 0.
  const uint8_t* Code(int list, int n) const { return raw + (list == 0 ? 2117 : list == 1 ? 2297 : 2747) + 9 * n; }
  const uint8_t* StartPlu() const { return raw; }
};

// Reads the configuration block; false when it cannot be read (zeroed).
bool ReadOrdConfig(ord_cfg_view* v);
// The decimal digits of a 9-byte packed code without leading zeros ("0"
// for zero) into out (19 bytes).
void OrdCodeText(const uint8_t* code, char* out);
