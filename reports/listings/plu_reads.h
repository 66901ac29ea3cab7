// The PLU reads that the PLU listings share with the PLU dialogs: the PLU at
// an index position and whether its status group keeps stock.
#pragma once

struct price_plu_main;

namespace pluprog {

// 0 when the PLU's status group keeps stock; -112 without a status group,
// -110 when the group keeps none, or the error of the read.
int StockGroupOf(const price_plu_main& plu);
// The PLU at index position `position` into `plu`: its record number, or
// the error of the reads.
int PluAtPosition(int position, price_plu_main* plu);

}  // namespace pluprog
