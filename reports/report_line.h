// Report line output: the shared 40-column line, its destinations (the
// report display list, the report printers or a report file, the electronic
// journal), the helpers that place texts and numbers in it, zero-line
// skipping, the report header and the screen paging.
#pragma once
#include <cstdint>

inline constexpr int kRptWidth = 40;
inline constexpr int kRptLineSize = 100;
inline constexpr uint8_t kRedMark = 0x13;

// The shared working line: 40 blanks and a terminator after InitPrnBuffer.
extern char aubPrtMsg[kRptLineSize];
void InitPrnBuffer();

// Sends one line to the job's destination: 0, or the output's negative error.
int PrintMsg(int report, int line_no, const char* text, int dest);
int PrintMsgBuf(int kind, const char* text, int report, int line_no, const char* line, int dest);
// Normalises a line in place before output; 0.
int MkGoodPrtMsg(int report, char* line);
// The report display module's output of one line.
int XzRptPrintLine(const char* line);

// Writes text right-aligned at m (last character in column 41 - m) with the
// currency symbol `symbol` (1 home, 2..6 converted 1..5) left of it, unless
// the text begins with '-'.
void Str2PrtMsg(int m, char* line, const char* text, int symbol);
// The same for a text of `length` characters, no NUL among them.
void Str2PrtMsg(int m, char* line, const char* text, int length, int symbol);
// Writes text so that its last character stands at position width - 1; 0.
int MsgToEdge(char* line, int width, const char* text);
// Ends the text after its last character that is neither blank nor NUL
// among the first n (0: all); that index, -1 when there is none.
int RemoveSpace(char* text, int n);

// Totals counter values (count then amount, signed packed BCD). A counter
// that holds no packed number prints as kDamagedText and stays out of the
// sums, so that the report still prints and its Z can reset the damaged
// file.
inline constexpr char kDamagedText[] = "DAMAGED";
// Whether a signed packed-BCD field holds no number.
bool BcdDamaged(const uint8_t* value, int bytes);
int CalBcdDigit(int kind, int* bytes);
int MkBcdToStr(int kind, const uint8_t* counter, char* text);
int MkBcdTotal(int kind, const uint8_t* counter, uint8_t* acc, int acc_bytes);
// The ratio numerator / denominator of two signed packed-BCD values as text,
// scaled by unit (0 x1, 1 x10, 2 x100 the percentage, 3 x1000, 4 x1000 shown
// with two decimals): "integer.ff" for units 0 to 3. 1 (text untouched)
// when either value is zero or negative; 0; or the calculation's error
// (-51 when the quotient does not fit). text holds at least 24 bytes.
int CalRate(const uint8_t* num, int num_bytes, const uint8_t* den, int den_bytes, char* text, int unit);
// Builds a total line into `line`: the label, the count (count kind 0
// digits, 2 two decimals, 1 none) and the amount with the home symbol at the
// columns of the style (0 with the average amount / count, 1 and 3 "TOTAL",
// 2 "GROUP TOTAL"). 0, or a CalRate error of the average (-51 still builds
// the line); another style builds nothing.
int TotToPrtMsg(char* line, int count_kind, const uint8_t* count, int count_bytes, const uint8_t* amount,
                int amount_bytes, int style);
// The function code whose programmed key name stands for line `line` of
// `report` when the function key descriptors are used in reports; 0 keeps
// the report's own name.
int GetFuncDescIndex(int report, int line);

// 1 when the first `bytes` bytes (at most 200) of the record are zero and
// the zero skip of the file's kind (or force) says to leave the line out.
int ZeroSkip(int file, const uint8_t* record, int bytes, int force);

// The second PLU column title line of the header (the PLU body completes
// it before each run).
extern char acPluTitle2[kRptWidth + 1];

// The header every body prints first; the next line number in *line_count.
// 0, 1, -69 for a report without a totals file, or an output error.
int RepProLogo(int report, int* line_count, const char* column_title);
// Paging of a screen report before the record at `position`: 0, or -301
// when the page is full.
int CheckRptRange(int report, int key, int32_t position, int32_t last);
