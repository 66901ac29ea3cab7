/*
 * Splits an in-store code into the item's own code and the value embedded in it, following the
 * format record its prefix selects. ParseNonPlu checks and splits without changing the caller's
 * text, TakeNonPlu then scales the value and writes both results, and IsNonPLU runs the two in
 * turn. Parsing returns 1 for text that does not fit.
 */
#include "store/non_plu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/bcd.h"
#include "store/errors.h"
#include "store/record_files.h"

namespace {

// Prefix record of an in-store code: 0 for "02", 1..10 for "20".."29".
int NonPluRecord(const char* text) {
  if (text[0] == '0' && text[1] == '2') return 0;
  if (text[0] == '2' && text[1] >= '0' && text[1] <= '9') return 1 + (text[1] - '0');
  return -1;
}

}  // namespace

// Weights run 3, 1, 3 from the rightmost digit: "123" sums to 9 + 2 + 3 = 14 and gives 6. The
// outer remainder turns 10 into 0.
int MakeCD(const char* text) {
  const int len = int(std::strlen(text));
  uint16_t sum = 0;
  for (int i = len - 1, weight = 3; i >= 0; --i, weight = 4 - weight) {
    if (text[i] < '0' || text[i] > '9') return -1;
    sum = uint16_t(sum + weight * (text[i] - '0'));
  }
  return (10 - sum % 10) % 10;
}

int ParseNonPlu(const char* text, non_plu_code* out) {
  char work[kNonPluTextMax + 1] = {};
  std::strncpy(work, text, kNonPluTextMax);
  uint8_t fmt[4] = {};
  int len = 0;
  for (int attempt = 0;; ++attempt) {
    const int rec = NonPluRecord(work);
    if (rec < 0) return 1;
    if (int rc = GetFileRec(F_NON_PLU, uint16_t(rec), 1, fmt); rc < 0) return rc;
    if (fmt[0] > 9 || fmt[1] > 9 || fmt[3] > 3) return 1;
    // Prefix, item field, optional price check digit, value field, final check digit: fields of 5
    // and 5 without the optional digit make 13.
    const int expected = 2 + fmt[0] + ((fmt[2] & kNonPluCheckDigit) ? 1 : 0) + fmt[1] + 1;
    len = int(std::strlen(work));
    if (len == expected) break;
    if (attempt == 1) return 1;
    // Packing drops the leading zero of an "02" code; a 12-digit UPC-A code
    // reads the same way.
    std::memmove(work + 1, work, kNonPluTextMax - 1);
    work[0] = '0';
    work[kNonPluTextMax] = '\0';
  }
  const int field1 = fmt[0], field2 = fmt[1], decimals = fmt[3];
  const bool check_digit = fmt[2] & kNonPluCheckDigit;
  const int content = fmt[2] & kNonPluContentMask;
  if (field1 == 0 && field2 == 0 && !check_digit) return 1;
  for (int i = 0; i < len; ++i)
    if (work[i] < '0' || work[i] > '9') return 1;

  const int start = 2 + field1 + (content == 0 && check_digit ? 1 : 0);
  int32_t v = 0;
  // At most nine digits, so the value fits 32 bits.
  for (int i = 0; i < field2; ++i) v = v * 10 + (work[start + i] - '0');

  // The item's code: price field (and its check digit) zeroed, a new check digit.
  for (int i = 2 + field1; i < len - 1; ++i) work[i] = '0';
  // Cut here so that MakeCD leaves out the last place.
  work[len - 1] = '\0';
  const int cd = MakeCD(work);
  work[len - 1] = char('0' + cd);
  std::memcpy(out->text, work, sizeof work);
  out->content = content;
  out->decimals = decimals;
  out->field = v;
  return 0;
}

int TakeNonPlu(const non_plu_code& code, char* text, int32_t* value) {
  // Stays 0 unless content is 0; a field of 1234 with decimals 1 becomes 12340.
  int32_t result = 0;
  if (code.content == 0) {
    const int64_t price = code.field * Pow10(code.decimals);
    if (price > INT32_MAX) return kErrRangeOver;
    result = int32_t(price);
  }
  const int keep = std::min(int(std::strlen(code.text)), kNonPluCopyBack);
  std::memcpy(text, code.text, size_t(keep));
  text[keep] = '\0';
  *value = result;
  return 0;
}

int IsNonPLU(remote_global*, char* text, int32_t* value) {
  non_plu_code code;
  if (int rc = ParseNonPlu(text, &code); rc != 0) return rc;
  return TakeNonPlu(code, text, value);
}
