// What the stock, product mix, food cost and custom report bodies share:
// PLUs read by index position, the stock PLU test, placing texts by column,
// packed-BCD values as numbers and one line out.
#pragma once
#include <cstdint>
#include <string>

#include "store/plu.h"

namespace rpt {

// Writes text into the line from column `col` (1..40).
void PutAt(char* line, int col, const char* text);
// Writes text with its last character in column `col`; `symbol` as Str2PrtMsg.
void PutEnd(char* line, int col, const char* text, int symbol = 0);
// Characters of a fixed-width field up to its first NUL.
std::string Field(const void* bytes, int size);
// The 18 digits of a 9-byte PLU code.
std::string PluCodeText(const uint8_t code[9]);
// A number of packed-BCD bytes (2 digits each, most significant first).
int BcdNumber(const uint8_t* bytes, int count);

// The PLU at index position `position`: its record and record number.
int ReadPluAt(int position, price_plu_main* plu, int* record);
// Status group number of a PLU (0 none).
int PluStatusGroup(const price_plu_main& plu);
// A stock PLU: a status group with the STOCK PLU option, and not INACTIVE.
// 1 or 0, or the read error of the status group.
int IsStockPlu(const price_plu_main& plu);

// The PLU at `position` and whether it is a stock PLU: 1 or 0, or the
// first read error.
int ReadStockPluAt(int position, price_plu_main* plu, int* record);

// A signed packed-BCD field as a number; 0 or the conversion's error.
int BcdValue(const uint8_t* field, int bytes, int64_t* value);

// A number into a signed packed-BCD field of `bytes` bytes; 0 or the
// conversion's error (-51 when it does not fit).
int ToBcd(int64_t value, uint8_t* field, int bytes);

// Prints the shared line (aubPrtMsg) and blanks it again; the result of
// PrintMsg.
int PrintBuffer(int report);
// Prints `text` as a line of its own.
int PrintText(int report, const char* text);

}  // namespace rpt
