// The sum of two signed packed-BCD fields on its own, for loops that add
// many stored fields (the report totals).
#pragma once
#include <cstdint>

// BcdCal(AFFF, ...) when both operands read as numbers (BcdSignedValue):
// true with the same result bytes. False, with nothing written and nothing
// noted, when an operand needs BcdCal's general way (an error, or a field
// too long).
bool BcdSignedSum(const void* a, uint16_t a_len, const void* b, uint16_t b_len, void* result, uint16_t result_len);

// The same sum kept as integers, for a running sum added to many times: x
// and y as BcdSignedValue reads them; *value gets what BcdSignedSum would
// store in a field of result_len bytes (as BcdSignedValue reads it back).
// False when that field would be a zero with a sign nibble (every digit
// dropped), which only the packed bytes can hold.
bool BcdSignedFieldSum(int64_t x, int64_t y, uint16_t result_len, int64_t* value);
// Stores such a value (at most 15 digits) in the bytes BcdSignedSum gives.
void BcdSignedPut(int64_t value, void* result, uint16_t result_len);
