// The sum of two signed packed-BCD fields on its own, for loops that add
// many stored fields (the report totals).
#pragma once
#include <cstdint>

// BcdCal(AFFF, ...) when both operands read as numbers (BcdSignedValue):
// true with the same result bytes. False, with nothing written and nothing
// noted, when an operand needs BcdCal's general way (an error, or a field
// too long).
bool BcdSignedSum(const void* a, uint16_t a_len, const void* b, uint16_t b_len, void* result, uint16_t result_len);
