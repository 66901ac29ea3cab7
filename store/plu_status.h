// The PLU status group record (PLU STATUS, record file 81): the option
// bytes that the registration, the kitchen output and the reports read.
#pragma once
#include <cstdint>

namespace stgrp {
inline constexpr int kSize = 36;
inline constexpr uint8_t kCondiment = 0x08;      // byte 13
inline constexpr uint8_t kNegative = 0x40;       // byte 13
inline constexpr uint8_t kHash = 0x80;           // byte 13
inline constexpr uint8_t kGallonage = 0x02;      // byte 14
inline constexpr uint8_t kScaleable = 0x08;      // byte 14
inline constexpr uint8_t kMemo = 0x40;           // byte 14
inline constexpr uint8_t kStockCounted = 0x80;   // byte 14
inline constexpr uint8_t kAllowDiscount = 0x20;  // byte 15
inline constexpr uint8_t kCompValidation = 0x80; // byte 15
inline constexpr uint8_t kAddCondPrice = 0x80;   // byte 19
// Kitchen output.
inline constexpr int kKvByte = 16;
inline constexpr uint8_t kPrintOnKv = 0x04;     // byte 16: "25. PRINT ON KV?"
inline constexpr uint8_t kRedOnKp = 0x80;       // byte 17: "30. PRINT RED ON KITCHEN PRINTERS?"
inline constexpr int kKpByte = 19;
inline constexpr uint8_t kAutoGrill = 0x02;     // byte 19: "38. AUTO GRILL?"
inline constexpr uint8_t kPrintOnKp = 0x20;     // byte 19: "28. PRINT ON KP?"
inline constexpr uint8_t kCookingItem = 0x40;   // byte 19: "40. COOKING ITEM?"
inline constexpr int kKvColourByte = 21;        // "27. COLOR TO DISPLAY ON KV (0-31)", 2 BCD digits
inline constexpr int kGrillGroupByte = 22;      // "39. AUTO GRILL KP GROUP #"
inline constexpr int kKvGroupByte = 34;         // "26. KITCHEN VIDEO GROUP #", 2 BCD digits
inline constexpr int kNvImageByte = 35;          // linked NV image, 2 BCD digits
}  // namespace stgrp
