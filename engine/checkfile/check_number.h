// Check numbers: 10 decimal digits in 5 bytes of packed BCD, as the check
// header, the check lists and the kitchen and receipt lines carry them.
#pragma once
#include <cstdint>

// The number as text without leading zeros ("0" for zero).
void MakeCheckNo(const uint8_t number[5], char* text);
// The keyed digits as a number (the last ten, right-aligned): 0, or
// negative when the text is not all digits.
int MakeCheckAU(const char* text, uint8_t number[5]);
void MakeCheck2UBCD(uint8_t* dst, const uint8_t* src);
int CheckComp(const uint8_t* a, const uint8_t* b);  // -1, 0, 1
