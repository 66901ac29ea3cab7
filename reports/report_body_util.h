// Small helpers the report bodies share: the totals file a run reads, the
// widths of a totals counter, packed-BCD sums and texts, placing texts in
// the shared report line and printing it, the employee names.
#pragma once
#include <cstdint>
#include <string>

// The run options of the report's current half name one register or a
// consolidation.
bool NetworkScope(int report);
// A network run: a network scope, or a back-office pre-poll prints it.
bool NetworkRun(int report);
// The totals file of the report's run: the consolidation file for a network
// run, else the file of the run's level (a local run never reads a
// consolidation file that an earlier network run left behind).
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
// BcdText of a field that reads as the number v, v not zero; the length
// of the text.
int NumberText(int64_t v, int decimals, char* text);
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

// Widths of one totals counter (as a pair): the count and the amount part.
struct CounterWidths {
  int count = 0, amount = 0;
  int size() const { return count + amount; }
};
CounterWidths TotalsWidths();

// Places text into the line from column `col` (1-based), within 40 columns.
void PutAt(char* line, int col, const char* text);
// Prints a text as a line: 0 or the error. An empty text is an empty line,
// which the printers leave out; a blank line is 40 blanks.
int PrintText(int report, const char* text);
int PrintBlank(int report);
// Prints `left` from column 1 and `right` ending in column 40: 0 or the error.
int PrintLeftRight(int report, const char* left, const std::string& right);

// Str2PrtMsg positions of the count column (ending in column 27) and the
// amount column (ending in column 40).
inline constexpr int kCountEnd = 14, kAmountEnd = 1;

// The first 12 characters of employee `employee`'s name ("" for none or an
// unreadable record).
std::string EmployeeName(int employee);
// Employees programmed: the used record count of the employee file.
int EmployeeCount();

// A signed amount in the smallest currency unit as text with the system
// decimals ("-1.50").
std::string AmountText(int64_t amount);
