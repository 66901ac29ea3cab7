// Stock counts summed over the terminals of the register range, and the
// terminal range itself.
#pragma once
#include <cstdint>

// The stock block of a touch-key page: 8 rows of 5 cells, cell k = 5 x row + column.
inline constexpr int kStockCells = 40;
inline constexpr int kStockCodeOfs = 0;     // 9-byte PLU code of each cell
inline constexpr int kStockCountOfs = 360;  // out: 9-byte signed packed-BCD stock of each cell
inline constexpr int kStockMarkOfs = 720;   // 16-bit mark: non-zero asks for the cell's stock
inline constexpr int kStockBlockSize = 800;
inline constexpr int kStockCellLen = 9;

// The register range of the inter-terminal options ("IRC : FROM/TO
// REGISTER #"); the terminal's own number alone when either is 0 or the
// second is below the first.
void IrcRegRange(int* first, int* last);

// Bytes of one stock count (the count size of the memory allocation, 1..9).
int StockCountLen();

// One PLU's stock (count-size bytes of signed packed BCD) summed over the
// register range: 0, or the first error (-112 no status group, -110 not a
// stock PLU, a terminal's error) with `count` untouched.
int GetIrcStockCnt(const uint8_t code[9], uint8_t* count);

// The stock of the marked cells of a stock block. Cells that are not stock
// PLUs (nor linked to one) lose their mark. 0, or the first error of a
// terminal, the stock bytes then undefined.
int GetIrcStockMultiple(uint8_t* block);
