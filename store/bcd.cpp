// Packed-BCD arithmetic. Every operation runs on one fixed-point form with 16
// integer and 16 fraction digits; the formats are converted into it and back.
#include "store/bcd.h"
#include "store/bcd_sum.h"
#include "store/errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr uint8_t kPlus = 0xC;
constexpr uint8_t kMinus = 0xD;

__extension__ typedef unsigned __int128 Fixed;

constexpr std::array<uint64_t, 17> kPow10 = [] {
  std::array<uint64_t, 17> t{};
  t[0] = 1;
  for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();
constexpr uint64_t kWord = kPow10[8];
// 10^16: one more than the largest integer part and one unit in fraction digits.
constexpr uint64_t kOne = kPow10[16];
constexpr Fixed kLimit = Fixed(kOne) * kOne;

// The calculation form. Zero always carries the plus sign, so that no result
// reads "-0" and a division by a negative zero still gives the dividend.
struct CalcForm {
  uint64_t ip = 0;  // integer digits, below 10^16
  uint64_t fp = 0;  // the sixteen fraction digits, below 10^16
  uint8_t sign = kPlus;

  bool IsZero() const { return ip == 0 && fp == 0; }
  Fixed Units() const { return Fixed(ip) * kOne + fp; }  // in units of 10^-16
  void SetUnits(Fixed v) {
    ip = uint64_t(v / kOne);
    fp = uint64_t(v % kOne);
  }
  void Normalise() {
    if (IsZero()) sign = kPlus;
  }
};

bool IsFormat(char c) { return std::string_view("AFUILR").find(c) != std::string_view::npos; }
bool IsOperation(char c) { return std::string_view("ASMD").find(c) != std::string_view::npos; }

// Nibble i of a packed field, the high nibble of its first byte being 0.
int StGetNibble(const uint8_t* p, size_t i) { return i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4; }

// Writes the low `count` digits of v into the nibbles of p counted from its
// end (nibble 0 is the low nibble of the last byte), starting at nibble `from`.
void StPutDigitsBack(uint8_t* p, size_t len, size_t from, size_t count, uint64_t v) {
  for (size_t k = from; k < from + count && k < 2 * len; ++k, v /= 10) {
    uint8_t& b = p[len - 1 - k / 2];
    const auto d = uint8_t(v % 10);
    b = k % 2 ? uint8_t((b & 0x0F) | (d << 4)) : uint8_t((b & 0xF0) | d);
  }
}

// Nibbles [from, to) as a number; -4 when one is not a decimal digit.
int StDigits(const uint8_t* p, size_t from, size_t to, uint64_t& v) {
  v = 0;
  for (size_t i = from; i < to; ++i) {
    const int d = StGetNibble(p, i);
    if (d > 9) return kErrBadValue;
    v = v * 10 + uint64_t(d);
  }
  return 0;
}

size_t StLeadingZeroBytes(const uint8_t* p, size_t len) {
  size_t n = 0;
  while (n < len && p[n] == 0) ++n;
  return n;
}

int StFbcd2CalcForm(const uint8_t* p, uint16_t len, CalcForm& c) {
  if (len > 20) return kErrRangeOver;
  const size_t first = StLeadingZeroBytes(p, len);
  if (first == len) return 0;
  const uint8_t sign = p[len - 1] & 0x0F;
  if (sign != kPlus && sign != kMinus) return kErrBadValue;
  if (len - first > 8) return kErrRangeOver;
  if (int rc = StDigits(p, 2 * first, 2 * size_t(len) - 1, c.ip); rc < 0) return rc;
  c.sign = sign;
  return 0;
}

int StUbcd2CalcForm(const uint8_t* p, uint16_t len, CalcForm& c) {
  if (BcdCheck(p, len) < 0) return kErrBadValue;
  const size_t first = StLeadingZeroBytes(p, len);
  if (len - first > 8) return kErrRangeOver;
  return StDigits(p, 2 * first, 2 * size_t(len), c.ip);
}

int StReal2CalcForm(const uint8_t* p, CalcForm& c) {
  if (int rc = StFbcd2CalcForm(p, 8, c); rc < 0) return rc;
  return StDigits(p + 8, 0, 16, c.fp);
}

// len is the most characters allowed after the sign; the text is read only
// that far (plus one character to see that it ends).
int StAscii2CalcForm(const char* s, uint16_t len, CalcForm& c) {
  if (s[0] == '\0') return 0;
  if (s[0] == '-') {
    c.sign = kMinus;
    ++s;
  }
  size_t intDigits = 0, fracDigits = 0;
  bool point = false;
  for (size_t n = 0; s[n] != '\0'; ++n) {
    if (n >= len) return kErrBadValue;
    const char ch = s[n];
    if (ch == '.') {
      if (point) return kErrBadValue;
      point = true;
    } else if (ch < '0' || ch > '9') {
      return kErrBadValue;
    } else if (!point) {
      if (++intDigits <= 16) c.ip = c.ip * 10 + uint64_t(ch - '0');
    } else {
      if (++fracDigits <= 16) c.fp += uint64_t(ch - '0') * kPow10[16 - fracDigits];
    }
  }
  if (intDigits == 0 || intDigits > 16) return kErrRangeOver;
  if (point && (fracDigits == 0 || fracDigits > 16)) return kErrRangeOver;
  return 0;
}

void StSetSigned(CalcForm& c, int64_t v) {
  c.sign = v < 0 ? kMinus : kPlus;
  c.ip = uint64_t(v < 0 ? -v : v);
}

int StConv2CalcForm(char format, const void* data, uint16_t len, CalcForm& c) {
  c = CalcForm{};
  const auto* p = static_cast<const uint8_t*>(data);
  int rc = 0;
  switch (format) {
    case 'A': rc = StAscii2CalcForm(static_cast<const char*>(data), len, c); break;
    case 'F': rc = StFbcd2CalcForm(p, len, c); break;
    case 'U': rc = StUbcd2CalcForm(p, len, c); break;
    case 'R': rc = StReal2CalcForm(p, c); break;
    case 'I': {
      int16_t v;
      std::memcpy(&v, data, sizeof v);
      StSetSigned(c, v);
      break;
    }
    case 'L': {
      int32_t v;
      std::memcpy(&v, data, sizeof v);
      StSetSigned(c, v);
      break;
    }
    default: return kErrBadCommand;
  }
  c.Normalise();
  return rc;
}

// Appends v in decimal: without leading zeros, or padded to `width` digits.
size_t StPutDecimal(char* out, uint64_t v, int width = 0) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = char('0' + v % 10);
    v /= 10;
  } while (v != 0 || n < width);
  std::reverse_copy(tmp, tmp + n, out);
  return size_t(n);
}

int StCalcForm2Ascii(const CalcForm& c, char* out, uint16_t len) {
  char text[40];
  size_t n = 0;
  if (c.sign == kMinus) text[n++] = '-';
  n += StPutDecimal(text + n, c.ip);
  if (c.fp != 0) {
    text[n++] = '.';
    n += StPutDecimal(text + n, c.fp, 16);
    while (text[n - 1] == '0') --n;
  }
  if (n + 1 > len) return kErrRangeOver;
  std::memset(out, 0, len);
  std::memcpy(out, text, n);
  return 0;
}

// The integer part; digits beyond the field (or beyond 15) are dropped, and a
// zero integer part leaves the whole field zero.
void StCalcForm2Fbcd(const CalcForm& c, uint8_t* out, uint16_t len) {
  std::memset(out, 0, len);
  if (c.ip == 0 || len == 0) return;
  out[len - 1] = c.sign;
  StPutDigitsBack(out, len, 1, std::min<size_t>(15, 2 * size_t(len) - 1), c.ip);
}

void StCalcForm2Ubcd(const CalcForm& c, uint8_t* out, uint16_t len) {
  std::memset(out, 0, len);
  StPutDigitsBack(out, len, 0, 16, c.ip);
}

int StCalcForm2S16(const CalcForm& c, void* out) {
  if (c.ip > 32767) return kErrRangeOver;
  const auto v = int16_t(c.sign == kMinus ? -int(c.ip) : int(c.ip));
  std::memcpy(out, &v, sizeof v);
  return 0;
}

int StCalcForm2S32(const CalcForm& c, void* out) {
  if (c.ip / kWord > 20) return kErrRangeOver;
  const auto v = int32_t(c.sign == kMinus ? -int64_t(c.ip) : int64_t(c.ip));
  std::memcpy(out, &v, sizeof v);
  return 0;
}

void StCalcForm2Real(const CalcForm& c, uint8_t* out) {
  std::memset(out, 0, 16);
  if (c.IsZero()) return;
  out[7] = c.sign;
  StPutDigitsBack(out, 8, 1, 15, c.ip);
  StPutDigitsBack(out + 8, 8, 0, 16, c.fp);
}

// Every check comes before the result is touched, so a failed conversion
// leaves it as it was.
int StConv2Normal(char format, const CalcForm& c, void* out, uint16_t len) {
  auto* p = static_cast<uint8_t*>(out);
  switch (format) {
    case 'A': return StCalcForm2Ascii(c, static_cast<char*>(out), len);
    case 'F': StCalcForm2Fbcd(c, p, len); return 0;
    case 'U': StCalcForm2Ubcd(c, p, len); return 0;
    case 'I': return StCalcForm2S16(c, out);
    case 'L': return StCalcForm2S32(c, out);
    case 'R': StCalcForm2Real(c, p); return 0;
    default: return kErrBadCommand;
  }
}

int StCompMagnitude(const CalcForm& a, const CalcForm& b) {
  if (a.ip != b.ip) return a.ip > b.ip ? 1 : -1;
  if (a.fp != b.fp) return a.fp > b.fp ? 1 : -1;
  return 0;
}

// Magnitudes only. A carry out of the sixteenth integer digit is lost.
CalcForm StBcdAdd(const CalcForm& a, const CalcForm& b) {
  CalcForm r;
  r.fp = a.fp + b.fp;
  const uint64_t carry = r.fp >= kOne;
  if (carry) r.fp -= kOne;
  r.ip = (a.ip + b.ip + carry) % kOne;
  return r;
}

// a - b for |a| >= |b|.
CalcForm StBcdSub(const CalcForm& a, const CalcForm& b) {
  CalcForm r;
  r.SetUnits(a.Units() - b.Units());
  return r;
}

// Fraction digits beyond the sixteenth are dropped without rounding.
int StBcdMul(const CalcForm& a, const CalcForm& b, CalcForm& r) {
  const Fixed high = Fixed(a.ip) * b.ip;
  if (high >= kOne) return kErrRangeOver;
  const Fixed units = high * kOne + Fixed(a.ip) * b.fp + Fixed(a.fp) * b.ip + Fixed(a.fp) * b.fp / kOne;
  if (units >= kLimit) return kErrRangeOver;
  r.SetUnits(units);
  return 0;
}

// The quotient is truncated after its sixteenth fraction digit. A zero divisor
// counts as 1, so a division by zero gives the dividend.
int StBcdDiv(const CalcForm& a, const CalcForm& b, CalcForm& r) {
  const Fixed dividend = a.Units();
  const Fixed divisor = b.IsZero() ? Fixed(kOne) : b.Units();
  const Fixed whole = dividend / divisor;
  if (whole >= kOne) return kErrRangeOver;
  Fixed rest = dividend % divisor;
  uint64_t fraction = 0;
  // The remainder stays below the divisor (< 10^32), so six digits at a time
  // keep rest * 10^6 within 128 bits.
  for (int digits : {6, 6, 4}) {
    rest *= kPow10[digits];
    fraction = fraction * kPow10[digits] + uint64_t(rest / divisor);
    rest %= divisor;
  }
  r.ip = uint64_t(whole);
  r.fp = fraction;
  return 0;
}

// A counter that overflows its field starts again from its remainder: once
// 10^fieldDigits is taken off a sum with more integer digits than the field.
void StTurnAroundChk(CalcForm& c, int fieldDigits) {
  if (fieldDigits > 0 && fieldDigits < 16 && c.ip >= kPow10[fieldDigits]) c.ip -= kPow10[fieldDigits];
}

// fieldDigits: the digits of a U or F result field, 0 for other formats.
int StCalcMng(char op, const CalcForm& a, const CalcForm& b, int fieldDigits, CalcForm& r) {
  const int cmp = StCompMagnitude(a, b);
  const CalcForm& larger = cmp >= 0 ? a : b;
  const CalcForm& smaller = cmp >= 0 ? b : a;
  const bool like = a.sign == b.sign;
  const uint8_t flipped = a.sign == kPlus ? kMinus : kPlus;
  switch (op) {
    case 'A':
    case 'S': {
      const bool add = (op == 'A') == like;
      if (add) {
        r = StBcdAdd(larger, smaller);
        r.sign = a.sign;
        StTurnAroundChk(r, fieldDigits);
      } else {
        r = StBcdSub(larger, smaller);
        if (op == 'A') r.sign = cmp >= 0 ? a.sign : b.sign;
        else r.sign = cmp >= 0 ? a.sign : flipped;
      }
      break;
    }
    case 'M':
      if (int rc = StBcdMul(larger, smaller, r); rc < 0) return rc;
      r.sign = like ? kPlus : kMinus;
      break;
    case 'D':
      if (int rc = StBcdDiv(a, b, r); rc < 0) return rc;
      r.sign = like ? kPlus : kMinus;
      break;
    default: return kErrBadCommand;
  }
  r.Normalise();
  return 0;
}

// Unsigned addition byte by byte. The sum wraps at the width of the longer
// operand; a result field shorter than that keeps the sum's last bytes.
int CalAUUU(const uint8_t* a, uint16_t aLen, const uint8_t* b, uint16_t bLen, uint8_t* out, uint16_t outLen) {
  if (BcdCheck(a, aLen) < 0 || BcdCheck(b, bLen) < 0) return kErrBadValue;
  if (aLen < bLen) {
    std::swap(a, b);
    std::swap(aLen, bLen);
  }
  uint8_t work[20] = {};
  if (aLen > sizeof work) return kErrRangeOver;
  int carry = 0;
  for (size_t k = 0; k < aLen; ++k) {
    const uint8_t x = a[aLen - 1 - k];
    const uint8_t y = k < bLen ? b[bLen - 1 - k] : 0;
    int lo = (x & 0x0F) + (y & 0x0F) + carry;
    carry = lo > 9;
    if (carry) lo -= 10;
    int hi = (x >> 4) + (y >> 4) + carry;
    carry = hi > 9;
    if (carry) hi -= 10;
    work[sizeof work - 1 - k] = uint8_t(hi << 4 | lo);
  }
  const size_t n = std::min<size_t>(aLen, outLen);
  std::memset(out, 0, outLen);
  std::memcpy(out + outLen - n, work + sizeof work - n, n);
  return 0;
}

// Digits without leading zeros; the terminator only when there is room for it.
int StChgUA(const uint8_t* src, uint16_t srcLen, char* dst, uint16_t dstLen) {
  if (BcdCheck(src, srcLen) < 0) return kErrBadValue;
  size_t first = 0;
  while (first < 2 * size_t(srcLen) && StGetNibble(src, first) == 0) ++first;
  const size_t digits = first < 2 * size_t(srcLen) ? 2 * size_t(srcLen) - first : 0;
  if (std::max<size_t>(digits, 1) > dstLen) return kErrRangeOver;
  size_t n = 0;
  if (digits == 0) dst[n++] = '0';
  for (size_t i = first; i < 2 * size_t(srcLen); ++i) dst[n++] = char('0' + StGetNibble(src, i));
  if (n < dstLen) dst[n] = '\0';
  return 0;
}

// Digits only, packed right-aligned; leading digits that do not fit are dropped.
int StAscii2Ubcd(const char* src, uint8_t* dst, uint16_t dstLen) {
  uint8_t work[20] = {};
  size_t n = 0;
  for (; src[n] != '\0'; ++n) {
    if (n == 2 * sizeof work) return kErrRangeOver;
    if (src[n] < '0' || src[n] > '9') return kErrBadValue;
  }
  for (size_t k = 0; k < n; ++k) {
    uint8_t& b = work[sizeof work - 1 - k / 2];
    const auto d = uint8_t(src[n - 1 - k] - '0');
    b |= k % 2 ? uint8_t(d << 4) : d;
  }
  const size_t keep = std::min<size_t>(sizeof work, dstLen);
  std::memset(dst, 0, dstLen);
  std::memcpy(dst + dstLen - keep, work + sizeof work - keep, keep);
  return 0;
}

}  // namespace

namespace {

thread_local const void* t_bad_field = nullptr;
thread_local uint16_t t_bad_len = 0;

// The conversion's result, noting an operand that holds no number.
int Noted(int rc, const void* operand, uint16_t len) {
  if (rc == kErrBadValue) {
    t_bad_field = operand;
    t_bad_len = len;
  }
  return rc;
}

}  // namespace

const void* BcdBadField(uint16_t* len) {
  if (len != nullptr) *len = t_bad_len;
  return t_bad_field;
}

void BcdForgetBadField() {
  t_bad_field = nullptr;
  t_bad_len = 0;
}

namespace {

// The packed byte of each value 0..99.
constexpr std::array<uint8_t, 100> kPairByte = [] {
  std::array<uint8_t, 100> t{};
  for (int v = 0; v < 100; ++v) t[size_t(v)] = uint8_t((v / 10) << 4 | v % 10);
  return t;
}();

// A signed packed field read straight into an integer, as StFbcd2CalcForm
// reads it. False for anything that one would answer with an error (a bad
// sign or digit, a field too long): those go the general way, which gives the
// error and notes the field.
//
// The field's last 8 bytes are taken as one word (the bytes before them must
// be zero), all its nibbles checked at once and turned into binary a level
// at a time: digit pairs, then fours, eights and the whole.
bool FastFbcd(const uint8_t* p, uint16_t len, int64_t& v) {
  if (len > 20) return false;
  v = 0;
  uint64_t w = 0;
  if (len > 8) {
    for (size_t i = 0; i + 8 < len; ++i)
      if (p[i] != 0) return false;  // more than 15 digits, or a damaged field
    std::memcpy(&w, p + len - 8, sizeof w);
    w = __builtin_bswap64(w);
  } else {
    for (size_t i = 0; i < len; ++i) w = w << 8 | p[i];
  }
  if (w == 0) return true;  // an all-zero field is zero, whatever its sign nibble
  const auto sign = uint8_t(w & 0x0F);
  if (sign != kPlus && sign != kMinus) return false;
  w >>= 4;  // the digits without the sign nibble
  // A nibble above 9 has its top bit and one of the two below it set.
  if (w & (w << 1 | w << 2) & 0x8888888888888888ull) return false;
  w = (w >> 4 & 0x0F0F0F0F0F0F0F0Full) * 10 + (w & 0x0F0F0F0F0F0F0F0Full);
  w = (w >> 8 & 0x00FF00FF00FF00FFull) * 100 + (w & 0x00FF00FF00FF00FFull);
  w = (w >> 16 & 0x0000FFFF0000FFFFull) * 10000 + (w & 0x0000FFFF0000FFFFull);
  w = (w >> 32) * 100000000 + (w & 0xFFFFFFFFull);
  v = sign == kMinus ? -int64_t(w) : int64_t(w);
  return true;
}

// x + y as a signed packed field of outLen bytes holds it: a sum of like
// signs turns around once at the field's digits, and digits beyond the
// fifteenth are dropped. False when that field is a zero with a sign (a
// sum whose digits were all dropped), which no integer stands for.
bool SignedFieldSum(int64_t x, int64_t y, int outLen, int64_t* value) {
  const int64_t sum = x + y;  // at most 2 * (10^15 - 1) either way
  uint64_t m = uint64_t(sum < 0 ? -sum : sum);
  const int fieldDigits = 2 * outLen - 1;
  *value = 0;
  if ((x < 0) == (y < 0) && fieldDigits > 0 && fieldDigits < 16 && m >= kPow10[size_t(fieldDigits)])
    m -= kPow10[size_t(fieldDigits)];
  if (m == 0 || outLen <= 0) return true;
  // A sum within the digits (nearly always) needs no division.
  if (const uint64_t limit = kPow10[size_t(std::min(15, fieldDigits))]; m >= limit) m %= limit;
  if (m == 0) return false;
  *value = sum < 0 ? -int64_t(m) : int64_t(m);
  return true;
}

// v (at most 15 digits) as a signed packed field: zero is all zero bytes.
void PutSignedField(int64_t v, uint8_t* out, uint16_t outLen) {
  std::memset(out, 0, outLen);
  if (v == 0 || outLen == 0) return;
  uint64_t m = uint64_t(v < 0 ? -v : v);
  out[outLen - 1] = uint8_t((m % 10) << 4 | (v < 0 ? kMinus : kPlus));
  m /= 10;
  for (size_t k = size_t(outLen) - 1; m != 0 && k > 0; --k, m /= 100) out[k - 1] = kPairByte[m % 100];
}

// A + B into a signed packed field, both operands signed packed fields. The
// same result as the calculation form gives: a sum of like signs turns around
// once at the field's digits, zero is all zero bytes, and digits beyond the
// field are dropped. False when an operand needs the general way.
bool FastAddFFF(const uint8_t* a, uint16_t aLen, const uint8_t* b, uint16_t bLen, uint8_t* out,
                uint16_t outLen) {
  int64_t x, y;
  if (!FastFbcd(a, aLen, x) || !FastFbcd(b, bLen, y)) return false;
  const int64_t sum = x + y;  // at most 2 * (10^15 - 1) either way
  uint64_t m = uint64_t(sum < 0 ? -sum : sum);
  const int fieldDigits = 2 * int(outLen) - 1;
  if ((x < 0) == (y < 0) && fieldDigits > 0 && fieldDigits < 16 && m >= kPow10[size_t(fieldDigits)])
    m -= kPow10[size_t(fieldDigits)];
  std::memset(out, 0, outLen);
  if (m == 0 || outLen == 0) return true;
  // Digits beyond the fifteenth are dropped; a sum within them (nearly
  // always) needs no division.
  if (const uint64_t limit = kPow10[size_t(std::min(15, fieldDigits))]; m >= limit) m %= limit;
  out[outLen - 1] = uint8_t((m % 10) << 4 | (sum < 0 ? kMinus : kPlus));
  m /= 10;
  for (size_t k = size_t(outLen) - 1; m != 0 && k > 0; --k, m /= 100) out[k - 1] = kPairByte[m % 100];
  return true;
}

}  // namespace

bool BcdSignedValue(const void* data, uint16_t len, int64_t* value) {
  return FastFbcd(static_cast<const uint8_t*>(data), len, *value);
}

bool BcdSignedFieldSum(int64_t x, int64_t y, uint16_t result_len, int64_t* value) {
  return SignedFieldSum(x, y, result_len, value);
}

void BcdSignedPut(int64_t value, void* result, uint16_t result_len) {
  PutSignedField(value, static_cast<uint8_t*>(result), result_len);
}

bool BcdSignedSum(const void* a, uint16_t a_len, const void* b, uint16_t b_len, void* result, uint16_t result_len) {
  return FastAddFFF(static_cast<const uint8_t*>(a), a_len, static_cast<const uint8_t*>(b), b_len,
                    static_cast<uint8_t*>(result), result_len);
}

int BcdCal(const char* code, const void* op1, uint16_t len1, const void* op2, uint16_t len2,
           void* result, uint16_t result_len) {
  if (code != nullptr && code[0] == 'A' && code[1] == 'F' && code[2] == 'F' && code[3] == 'F' && code[4] == '\0' &&
      FastAddFFF(static_cast<const uint8_t*>(op1), len1, static_cast<const uint8_t*>(op2), len2,
                 static_cast<uint8_t*>(result), result_len))
    return 0;
  return BcdCalGeneral(code, op1, len1, op2, len2, result, result_len);
}

int BcdCalGeneral(const char* code, const void* op1, uint16_t len1, const void* op2, uint16_t len2,
                  void* result, uint16_t result_len) {
  if (code == nullptr) return kErrBadCommand;
  const std::string_view c(code, strnlen(code, 5));
  if (c == "AUUU") {
    return CalAUUU(static_cast<const uint8_t*>(op1), len1, static_cast<const uint8_t*>(op2), len2,
                   static_cast<uint8_t*>(result), result_len);
  }
  if (c.size() != 4 || !IsOperation(c[0]) || !IsFormat(c[1]) || !IsFormat(c[2]) || !IsFormat(c[3]))
    return kErrBadCommand;
  CalcForm a, b, r;
  if (int rc = StConv2CalcForm(c[1], op1, len1, a); rc < 0) return Noted(rc, op1, len1);
  if (int rc = StConv2CalcForm(c[2], op2, len2, b); rc < 0) return Noted(rc, op2, len2);
  const int fieldDigits = c[3] == 'U' ? 2 * result_len : c[3] == 'F' ? 2 * result_len - 1 : 0;
  if (int rc = StCalcMng(c[0], a, b, fieldDigits, r); rc < 0) return rc;
  return StConv2Normal(c[3], r, result, result_len);
}

int BcdChg(const char* code, const void* src, uint16_t src_len, void* dst, uint16_t dst_len) {
  if (code == nullptr) return kErrBadCommand;
  const std::string_view c(code, strnlen(code, 3));
  if (c == "UA") return StChgUA(static_cast<const uint8_t*>(src), src_len, static_cast<char*>(dst), dst_len);
  if (c == "AU") return StAscii2Ubcd(static_cast<const char*>(src), static_cast<uint8_t*>(dst), dst_len);
  if (c.size() != 2 || !IsFormat(c[0]) || !IsFormat(c[1])) return kErrBadCommand;
  CalcForm v;
  if (int rc = StConv2CalcForm(c[0], src, src_len, v); rc < 0) return Noted(rc, src, src_len);
  return StConv2Normal(c[1], v, dst, dst_len);
}

int BcdComp(const void* a, uint16_t a_len, const void* b, uint16_t b_len) {
  const auto* pa = static_cast<const uint8_t*>(a);
  const auto* pb = static_cast<const uint8_t*>(b);
  const bool negA = a_len > 0 && (pa[a_len - 1] & 0x0F) == kMinus;
  const bool negB = b_len > 0 && (pb[b_len - 1] & 0x0F) == kMinus;
  if (negA != negB) return negA ? -1 : 1;
  size_t ia = 0, ib = 0;
  const size_t endA = 2 * size_t(a_len), endB = 2 * size_t(b_len);
  while (ia < endA && StGetNibble(pa, ia) == 0) ++ia;
  while (ib < endB && StGetNibble(pb, ib) == 0) ++ib;
  int r = 0;
  if (endA - ia != endB - ib) {
    r = endA - ia > endB - ib ? 1 : -1;
  } else {
    for (; ia < endA && r == 0; ++ia, ++ib) {
      const int x = StGetNibble(pa, ia), y = StGetNibble(pb, ib);
      if (x != y) r = x > y ? 1 : -1;
    }
  }
  return negA ? -r : r;
}

int BcdCheck(const void* data, uint16_t len) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < len; ++i)
    if ((p[i] >> 4) > 9 || (p[i] & 0x0F) > 9) return kErrBadValue;
  return 0;
}

int PluComp(const void* a, const void* b) {
  const int r = std::memcmp(a, b, 9);
  return r > 0 ? 1 : r < 0 ? -1 : 0;
}

// Exactly n characters: with n odd the first byte's high nibble is not one of
// the n digits and is left out.
void Bcd2Str(char* text, const void* data, int n) {
  if (n <= 0) {
    std::strcpy(text, "0");
    return;
  }
  // A byte at a time: its two nibbles, the high one first.
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* p = static_cast<const uint8_t*>(data);
  size_t t = 0;
  if (n % 2) text[t++] = kHex[*p++ & 0x0F];
  for (; t < size_t(n); ++p) {
    text[t++] = kHex[*p >> 4];
    text[t++] = kHex[*p & 0x0F];
  }
  text[t] = '\0';
}

int StNibbleLengthBack(const void* data, uint16_t len) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 2 * size_t(len); i > 0; --i)
    if (StGetNibble(p, i - 1) != 0) return int(i);
  return 0;
}
