// Packed-BCD arithmetic and conversions.
//
// Formats, one letter each: A text ("-123.45"), F signed packed BCD (sign in
// the last nibble, C plus / D minus), U unsigned packed BCD, I int16_t,
// L int32_t, R 16-byte real (8-byte F integer part + 16 fraction digits).
// Results: 0 success, -4 bad digit/sign/character, -8 unknown operation or
// format, -51 out of range.
#pragma once
#include <cstdint>

// The result of a field that holds no packed number ("BAD VALUE").
inline constexpr int kBcdNoNumber = -4;

// code: operation (A add, S subtract, M multiply, D divide op1/op2), then the
// formats of op1, op2 and the result.
int BcdCal(const char* code, const void* op1, uint16_t len1, const void* op2, uint16_t len2,
           void* result, uint16_t result_len);
// BcdCal without its shortcuts: every code through the one calculation form.
// BcdCal gives the same bytes and results; tests compare the two.
int BcdCalGeneral(const char* code, const void* op1, uint16_t len1, const void* op2, uint16_t len2,
                  void* result, uint16_t result_len);
// code: source format, destination format.
int BcdChg(const char* code, const void* src, uint16_t src_len, void* dst, uint16_t dst_len);
// 1 a > b, -1 a < b, 0 equal (signed packed fields of any length).
int BcdComp(const void* a, uint16_t a_len, const void* b, uint16_t b_len);
// The operand that the last BcdCal or BcdChg of this thread answering -4
// found to hold no packed number (as the caller passed it), and its length;
// nullptr when none since BcdForgetBadField. Lets a caller say which stored
// field is damaged.
const void* BcdBadField(uint16_t* len = nullptr);
void BcdForgetBadField();
// A signed packed field as an integer (an all-zero field is 0): true when
// the F conversions read it without error, false when they would answer -4 or
// -51. Notes no bad field.
bool BcdSignedValue(const void* data, uint16_t len, int64_t* value);
// 0 when every nibble is a decimal digit, else -4.
int BcdCheck(const void* data, uint16_t len);
// Compares two 9-byte PLU codes: 1, -1 or 0.
int PluComp(const void* a, const void* b);
// Writes n packed digits as text.
void Bcd2Str(char* text, const void* data, int n);
// Digit positions of a left-aligned packed field up to its last non-zero nibble.
int StNibbleLengthBack(const void* data, uint16_t len);

// Value of one packed-BCD byte (two digits), and the byte of a value 0..99.
inline int BcdByte(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
inline uint8_t ToBcdByte(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

// The operation and format codes in use, each named after its text.
#define ZOQ_BCD_CODE(name) inline constexpr char name[] = #name;
ZOQ_BCD_CODE(UA) ZOQ_BCD_CODE(AU) ZOQ_BCD_CODE(AI) ZOQ_BCD_CODE(UL) ZOQ_BCD_CODE(AL)
ZOQ_BCD_CODE(UI) ZOQ_BCD_CODE(FL) ZOQ_BCD_CODE(AF) ZOQ_BCD_CODE(IU) ZOQ_BCD_CODE(LR)
ZOQ_BCD_CODE(AR) ZOQ_BCD_CODE(IA) ZOQ_BCD_CODE(FA) ZOQ_BCD_CODE(FF) ZOQ_BCD_CODE(LU)
ZOQ_BCD_CODE(LF) ZOQ_BCD_CODE(LA) ZOQ_BCD_CODE(FR) ZOQ_BCD_CODE(RA)
ZOQ_BCD_CODE(DLLR) ZOQ_BCD_CODE(ALRR) ZOQ_BCD_CODE(SLRR) ZOQ_BCD_CODE(DLRR) ZOQ_BCD_CODE(MLRR)
ZOQ_BCD_CODE(MLLL) ZOQ_BCD_CODE(AUUU) ZOQ_BCD_CODE(ALFF) ZOQ_BCD_CODE(MLUL) ZOQ_BCD_CODE(DULR)
ZOQ_BCD_CODE(AUAU) ZOQ_BCD_CODE(AFAA) ZOQ_BCD_CODE(AFFF) ZOQ_BCD_CODE(SFFF) ZOQ_BCD_CODE(MRUR)
ZOQ_BCD_CODE(MRRR) ZOQ_BCD_CODE(ARRR) ZOQ_BCD_CODE(SFLF) ZOQ_BCD_CODE(SRRR) ZOQ_BCD_CODE(MLLR)
ZOQ_BCD_CODE(MRRL) ZOQ_BCD_CODE(MLRL) ZOQ_BCD_CODE(DRLR) ZOQ_BCD_CODE(SAAA) ZOQ_BCD_CODE(MULR)
ZOQ_BCD_CODE(ALUU) ZOQ_BCD_CODE(AAAA) ZOQ_BCD_CODE(MALU) ZOQ_BCD_CODE(MLUF) ZOQ_BCD_CODE(DFLF)
ZOQ_BCD_CODE(DFRR) ZOQ_BCD_CODE(SFRR) ZOQ_BCD_CODE(MFRR) ZOQ_BCD_CODE(DALR) ZOQ_BCD_CODE(AIUA)
ZOQ_BCD_CODE(AIUU) ZOQ_BCD_CODE(AIUI) ZOQ_BCD_CODE(MUUL) ZOQ_BCD_CODE(DLUR)
#undef ZOQ_BCD_CODE

// 10 to the power n, for n from 0 to 18: the scale of an amount, weight or
// quantity with n decimal places.
constexpr int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
