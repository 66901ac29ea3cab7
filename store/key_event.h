// The key event that the input layer builds and every sale handler receives.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct key_event {
  uint32_t ulSource;   // 1 = a key; other sources 3, 4, 6
  int16_t swCode;      // function code (801 Dallas, 1001 touch PLU, 1002 PLU by position/code)
  int16_t swSubCode;   // 1001: list x 40 + position from 1; 1002: position; -778 engine-made
  uint16_t uwDecimals; // digits keyed after the decimal point
  uint8_t ubFlags;     // 0x04 a decimal point was keyed
  char acDigits[53];   // the characters keyed before the key, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(key_event) == 64);

inline constexpr int16_t kSubCodeEngine = -778;
inline constexpr uint8_t kKeyEvDecimalPoint = 0x04;
