// What the stock, product mix, food cost and custom report bodies share
// beside report_body_util.h: PLUs read by index position, the stock PLU
// test, texts of fixed-width fields and PLU codes, right-aligned texts.
#pragma once
#include <cstdint>
#include <string>

#include "store/plu.h"

namespace rpt {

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


}  // namespace rpt
