// In-store barcodes (prefix 02 and 20 to 29) in the programmed NON_PLU
// formats: the item's code, and the price, weight or quantity the code holds.
#pragma once
#include <cstdint>

struct remote_global;

// NON_PLU record: field lengths, the content and check-digit bits, decimals.
inline constexpr uint8_t kNonPluContentMask = 0x06;
inline constexpr uint8_t kNonPluWeight = 0x02;
inline constexpr uint8_t kNonPluCheckDigit = 0x20;
inline constexpr int kNonPluTextMax = 20;
inline constexpr int kNonPluCopyBack = 18;

// An in-store code taken apart: the item's PLU code as text (price field
// zeroed, a new check digit), the format's content bits and decimals, and
// the number its value field holds.
struct non_plu_code {
  char text[kNonPluTextMax + 1];
  int content;
  int decimals;
  int32_t field;
};
// 0 when `text` is an in-store code, 1 when it is not one, or the error of
// reading its format.
int ParseNonPlu(const char* text, non_plu_code* out);
// What a parsed code gives: the price of a price code in `value` (0 for
// other contents) and the item's code written back into `text`. 0, or -51
// for a price beyond the amount range (`text` then unchanged).
int TakeNonPlu(const non_plu_code& code, char* text, int32_t* value);

// 0 when `text` is an in-store code: the price (price content) is in `value`
// and the text is rewritten to the item's PLU code; 1 when it is not one; a
// negative error. The register's own form, which also takes a weight or a
// quantity into the sale, is IsNonPLUReg (engine).
int IsNonPLU(remote_global* ctx, char* text, int32_t* value);

// The check digit (0..9) of a digit text, EAN-13/UPC-A style; -1 when a
// character is not a digit.
int MakeCD(const char* text);
