// Small helpers the PLU, group, mix-and-match, time-period and journal
// bodies share: the totals file a run reads, packed-BCD sums and texts, and
// placing texts in the shared report line.
#pragma once
#include <cstdint>

// The totals file of the report's run: the consolidation file when the
// run's network mode is not local or a back-office pre-poll prints it, else
// the file of the run's level. 0 when the report has none.
int RptTotalsFile(int report);

// Width of the count and of the amount of a totals counter.
int RptCountBytes();
int RptAmountBytes();

// Adds a signed packed-BCD value to an accumulator of acc_bytes: 0 or the
// calculation's error.
int BcdAddTo(const uint8_t* value, int bytes, uint8_t* acc, int acc_bytes);
// A signed packed-BCD value as text: decimal code -1 the plain digits,
// otherwise PutDecimal's code (98 a quantity, 99 the system decimals).
// text holds 40 bytes. 0 or the conversion's error.
int BcdText(const uint8_t* value, int bytes, int decimals, char* text);
// Signed packed BCD to and from a 64-bit integer.
int BcdToI64(const uint8_t* value, int bytes, int64_t* out);
int I64ToBcd(int64_t v, uint8_t* value, int bytes);
// 1 when every byte is zero.
bool AllZero(const uint8_t* value, int bytes);

// Writes text into the shared line from column col (1-based), within 40
// columns.
void PutAtCol(int col, const char* text);
// Prints the shared line (then blank again): the output's result.
int EmitLine(int report);
// Prints a line of its own text ("" a line of 40 blanks); the shared line
// is blanked.
int EmitText(int report, const char* text);
