// Number and text helpers of the programming screens and the program
// listings: fixed-width number fields from digit texts, bit fields of
// option bytes, PLU index ranges from two codes, double-width mark-up, "&"
// escaping of titles and 40-column caption lines. Every helper writes only
// within the buffers it is given or owns, whatever its caller passes.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kNumFieldSize = 44;      // result buffers of the number helpers
inline constexpr int kPopupTitleSize = 100;   // passPopupTitle
inline constexpr int kDoubleFormatSize = 250; // work buffer of ChgToDoubleFormat

// Shared result of checkStr and checkFStr, valid until the next call.
extern char passPopupTitle[kPopupTitleSize];

// `text` (a digit text, shortened in place to its last n characters) as a
// right-aligned field of n characters, or n + 1 with a point before the last
// d characters (or at the end with `point` and d 0). The result stays valid
// until the next call. A field that cannot hold "0." and the decimals
// (n not above d) or wider than 43 characters comes out empty.
const char* DisplayNumber(char* text, uint8_t n, uint8_t d, uint8_t point);
// The same number without blanks and with up to d - 1 trailing zeros
// dropped: the preset text of a number entry. Valid until the next call.
const char* DisplayInputNum(char* text, uint8_t n, uint8_t d, uint8_t point);

// Index positions (in PLU_INX) of the PLU codes `from` to `to` (digit texts
// of up to 18 digits): 0; kErrWrongValue for a zero code; kErrRangeOver when
// `from` lies above `to` (both positions written); the search's error for a
// code that is not a number. No PLU in the range: positions 1 and 0.
int Set_Range_PLU(const char* from, const char* to, uint16_t* fromPosition, uint16_t* toPosition);

// (The bit field of an option byte: GetBitValue, optmodel/option_value.h.)
// Two packed-BCD digits as their value (0x25 gives 25); a byte whose high
// digit is no decimal digit gives 0, one whose low digit is none its high.
int Chgto10(uint8_t value);
// The value itself (kept for the port and choice fields that call it).
uint32_t Chgto16(uint32_t value);

// Marks up the double-width pairs (0x14 and a character) of engine text in
// place: flag 0 as rich text ("<p>", "<b>c </b>", "&nbsp;", "&lt;", "&gt;",
// "</p>"), flag 1 as plain text (the character and a blank). The result
// holds at most 249 characters and never more than `size` - 1; a mark-up
// that does not fit whole is left out. 0.
int ChgToDoubleFormat(char* text, size_t size, uint8_t flag);
// Copies at most `limit` characters of text into passPopupTitle with every
// "&" doubled (checkStr) or every "&&" made one "&" (checkFStr); a doubled
// "&" that does not fit whole is left out. Returns passPopupTitle.
char* checkStr(const char* text, uint16_t limit);
char* checkFStr(const char* text, uint16_t limit);

// The caption up to and including its first ":" (the whole caption when it
// has none) into out (`size` bytes).
void SearchColon(const char* caption, char* out, size_t size);
// One 40-column line into out (41 bytes): the left text in 39 - w columns,
// a blank, the right text right-aligned in w columns (w at most 39). 40.
int MakeStrMsg(char* out, const char* left, const char* right, uint16_t w);
// Splits a caption at its first line break that is not its first character:
// 1 with the text before it in first and the rest, line breaks dropped, in
// second; 0 with the whole caption in first (second untouched). Each out
// holds `size` bytes.
int ChkNullStr(const char* caption, char* first, char* second, size_t size);
