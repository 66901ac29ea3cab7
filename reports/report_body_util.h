// Small pieces the report bodies share: where a body reads its totals, the
// widths of a totals counter, placing texts in the shared line and printing
// it, the employee names.
#pragma once
#include <cstdint>
#include <string>

// The totals file a body reads: the consolidation file for a network run
// (the run options of the report's current half name one register or a
// consolidation) or one printed from a back-office pre-poll, otherwise the
// report's own file at its level. A local run never reads a consolidation
// file that an earlier network run left behind.
bool NetworkRun(int report);
int BodyTotalsFile(int report);

// Widths of one totals counter: the count and the amount part.
struct CounterWidths {
  int count = 0, amount = 0;
  int size() const { return count + amount; }
};
CounterWidths TotalsWidths();

// Places text into the line from column `col` (1-based), within 40 columns.
void PutAt(char* line, int col, const char* text);
// Prints the shared line aubPrtMsg (blank again after it): 0 or the error.
int PrintShared(int report);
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
