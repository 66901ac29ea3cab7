/*
 * Converts check numbers between text and packed BCD, and copies and compares them. The most
 * significant digit comes first, so CheckComp gets numeric order from a plain byte comparison.
 */
#include "engine/checkfile/check_number.h"

#include <cstddef>
#include <cstring>

#include "store/context.h"
#include "store/errors.h"

void MakeCheckNo(const uint8_t number[5], char* text) {
  // Needs room for 11 characters: ten digits and the terminator.
  int n = 0;
  for (int i = 0; i < 10; ++i) {
    const int d = (number[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
    if (n == 0 && d == 0) continue;
    text[n++] = char('0' + (d > 9 ? 9 : d));
  }
  if (n == 0) text[n++] = '0';
  text[n] = '\0';
}

int MakeCheckAU(const char* text, uint8_t number[5]) {
  const size_t len = strnlen(text, kEntryLen);
  for (size_t i = 0; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return kErrBadValue;
  uint8_t out[5] = {};
  // The last ten digits, right-aligned; callers refuse longer entries by
  // their digit count.
  for (size_t i = 0; i < len && i < 10; ++i) {
    const int d = text[len - 1 - i] - '0';
    const int pos = 9 - int(i);
    // Even positions are high nibbles: "123" puts 3 and 2 into byte 4 and 1 into byte 3, giving 00
    // 00 00 01 23.
    out[pos / 2] |= uint8_t(pos % 2 ? d : d << 4);
  }
  std::memcpy(number, out, 5);
  return 0;
}

void MakeCheck2UBCD(uint8_t* dst, const uint8_t* src) { std::memmove(dst, src, 5); }

int CheckComp(const uint8_t* a, const uint8_t* b) {
  const int c = std::memcmp(a, b, 5);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
