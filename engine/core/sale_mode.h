// Bits of the register context's sale mode (ubSaleMode), which the sale's
// keys set and the paper and the function keys read.
#pragma once
#include <cstdint>

inline constexpr uint8_t kSaleModeWaste = 0x01;          // waste mode
inline constexpr uint8_t kSaleModeLevelFallback = 0x02;  // a PLU without the price level sells at its first entry
