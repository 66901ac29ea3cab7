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
// Writes text so that its last character stands at position width - 1; 0.
int MsgToEdge(char* line, int width, const char* text);
// Ends the text after its last character that is neither blank nor NUL
// among the first n (0: all); that index, -1 when there is none.
int RemoveSpace(char* text, int n);

// Totals counter values (count then amount, signed packed BCD).
int CalBcdDigit(int kind, int* bytes);
int MkBcdToStr(int kind, const uint8_t* counter, char* text);
int MkBcdTotal(int kind, const uint8_t* counter, uint8_t* acc, int acc_bytes);

// 1 when the first `bytes` bytes (at most 200) of the record are zero and
// the zero skip of the file's kind (or force) says to leave the line out.
int ZeroSkip(int file, const uint8_t* record, int bytes, int force);

// The header every body prints first; the next line number in *line_count.
// 0, 1, -69 for a report without a totals file, or an output error.
int RepProLogo(int report, int* line_count, const char* column_title);
// Paging of a screen report before the record at `position`: 0, or -301
// when the page is full.
int CheckRptRange(int report, int key, int32_t position, int32_t last);
