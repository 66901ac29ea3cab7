// Report lines, the header and the screen paging.
#include "reports/report_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "devices/short_copy.h"
#include "reports/report_collect.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/bcd_sum.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

// Shared by every line builder here. PrintMsg blanks it after each print, so text placed in it
// must be printed before anything else is.
char aubPrtMsg[kRptLineSize];
char acPluTitle2[kRptWidth + 1] = "                   COUNT           TOTAL";

namespace {

constexpr int kEjReport = 60;
constexpr int kPageLines = 25;  // a screen page holds 24 lines before the next record is refused

// Places text into the line from column `col` (1-based), within 40 columns.
void PutAt(char* line, int col, const char* text) {
  // Writes no terminator and leaves the other columns alone, so several calls can fill one line.
  // `col` must be at least 1, as only the right edge is checked.
  for (int i = 0; text[i] && col - 1 + i < kRptWidth; ++i) line[col - 1 + i] = text[i];
}

int Emit(int report, const char* text) { return PrintMsgBuf(0, "", report, 0, text, 0); }

// Prints the shared line (then blank again).
int EmitBuffer(int report) {
  char copy[kRptLineSize];
  std::memcpy(copy, aubPrtMsg, sizeof copy);
  return Emit(report, copy);
}

// Prints either the registers that took part in a consolidation or a pre-poll, five to a line, or
// the single register's number. It always ends by printing a line, which is blank when there is
// nothing to name.
int PrintRegisterLine(int report) {
  ReportCollector& coll = RptCollector();
  const bool prepoll = coll.PrePollRunning();
  if (((xOptXz.ubCollect & kCollectKind) >> 1) == 2 || prepoll) {
    int first = 0, last = 0;
    if (prepoll) {
      coll.PrePollRange(&first, &last);
    } else {
      first = int(OptBcdValue(smode::kIrcFromRegister));
      last = int(OptBcdValue(smode::kIrcToRegister));
    }
    InitPrnBuffer();
    bool named = false;
    int on_line = 0;
    // The bounds are clamped to registers 0..32, which also keeps the index into auwActiveReg
    // within that range.
    for (int r = std::max(first, 0); r <= std::min(last, 32); ++r) {
      const bool took_part = prepoll ? coll.PrePollTookPart(r) : auwActiveReg[r] != 0;
      if (!took_part) continue;
      // A full line goes out only when a sixth register turns up. Printing blanks the shared line,
      // so the next register starts again at column 16, without the CONSOLIDATED heading.
      if (on_line == 5) {
        if (int rc = EmitBuffer(report); rc < 0) return rc;
        on_line = 0;
      }
      if (!named) {
        PutAt(aubPrtMsg, 1, "CONSOLIDATED");
        named = true;
      }
      char reg[16];
      std::snprintf(reg, sizeof reg, "(%02d)", r);
      // The five slots start at columns 16, 21, 26, 31 and 36. Each "(nn)" takes four columns, so
      // the last one ends at column 39.
      PutAt(aubPrtMsg, 16 + 5 * on_line, reg);
      ++on_line;
      // If the range's last register took part, its line goes out here and the return after the
      // loop prints a blank one. Otherwise that return prints whatever registers are still
      // pending.
      if (r == last) {
        if (int rc = EmitBuffer(report); rc < 0) return rc;
        on_line = 0;
      }
    }
    return EmitBuffer(report);
  }
  InitPrnBuffer();
  // The number is shown for collection kind 1 whatever the flag says, and for other kinds unless
  // kCollectNoRegLine is set.
  const bool one_reg = ((xOptXz.ubCollect & kCollectKind) >> 1) == 1 || !(xOptXz.ubCollect & kCollectNoRegLine);
  const bool skip = report == 49 || (report >= 40 && report <= 46);
  if (one_reg && !skip && xOptXz.uwRegNo != 0) {
    char text[24];
    std::snprintf(text, sizeof text, "IRC REG#%02d", xOptXz.uwRegNo % 100);
    Str2PrtMsg(1, aubPrtMsg, text, 0);
  }
  return EmitBuffer(report);
}

int PrintRangeLines(int report) {
  if (report == 4 || report == 55) {
    char text[kRptLineSize];
    std::snprintf(text, sizeof text, "%s - %s", "FROM PLU#", "TO PLU#");
    if (int rc = Emit(report, text); rc < 0) return rc;
    if (int rc = Emit(report, ""); rc < 0) return rc;
    // PLUs are addressed by their codes: the index-position form of the
    // range needs the NLU flag, which the programmed data does not hold yet.
    std::snprintf(text, sizeof text, "#%.18s-#%.18s", xOptXz.acFromCode, xOptXz.acToCode);
    if (int rc = Emit(report, text); rc < 0) return rc;
    return Emit(report, "");
  }
  if (report == 52) {
    uint8_t rec[64] = {};
    const int shift = xOptXz.uwShiftNo;
    // Shifts are numbered 1..4 and their records 0..3, so the check must come before the
    // subtraction.
    if (shift < 1 || shift > 4) return kErrWrongFile;
    if (int rc = GetFileRec(F_SHIFT_TIME, uint16_t(shift - 1), 1, rec, sizeof rec); rc < 0) return rc;
    InitPrnBuffer();
    char name[13] = {};
    std::memcpy(name, rec, 12);
    // Control characters become blanks, but zeros stay, because PutAt ends the name at the first
    // zero.
    for (char& c : name)
      if (c && uint8_t(c) < 0x20) c = ' ';
    PutAt(aubPrtMsg, 1, name);
    char times[16];
    // Hex formatting shows each byte's two digits as they are stored: bytes 09 30 17 00 (hex)
    // print as 09:30-17:00. These eleven characters fill columns 30 to 40 exactly.
    std::snprintf(times, sizeof times, "%02x:%02x-%02x:%02x", rec[12], rec[13], rec[14], rec[15]);
    PutAt(aubPrtMsg, 30, times);
    return EmitBuffer(report);
  }
  // Report 7 prints one of its two programmed headings after the blank
  // line once the programmed data holds them.
  return Emit(report, "");
}

}  // namespace

// Blanks the printing columns and zeroes the tail, so the buffer is at all times a terminated
// string of full width that column writers can fill in any order.
void InitPrnBuffer() {
  std::memset(aubPrtMsg, ' ', kRptWidth);
  std::memset(aubPrtMsg + kRptWidth, 0, sizeof aubPrtMsg - kRptWidth);
}

// Pads a line to full width in place and terminates it; an empty line stays empty. The buffer
// needs at least kRptWidth + 2 bytes, since a line of report 60 with a red mark is one character
// longer.
int MkGoodPrtMsg(int report, char* line) {
  if (line[0] == 0) return 0;
  // Every byte stored, so that the loop goes a vector at a time.
  for (int i = 0; i < kRptWidth; ++i) line[i] = line[i] == 0 ? ' ' : line[i];
  if (report == kEjReport) {
    const rep_half* h = CurHalf(kEjReport);
    // With mode bit 0x80 set the mark is dropped by shifting the text left one place. Without it
    // the mark stays in front and the text keeps its full width behind it.
    if (h && (h->ubMode & 0x80) && uint8_t(line[0]) == kRedMark) {
      std::memmove(line, line + 1, kRptWidth);
      if (line[kRptWidth - 1] == 0) line[kRptWidth - 1] = ' ';
      line[kRptWidth] = 0;
      return 0;
    }
    if (uint8_t(line[0]) == kRedMark) {
      if (line[kRptWidth] == 0) line[kRptWidth] = ' ';
      line[kRptWidth + 1] = 0;
      return 0;
    }
  }
  line[kRptWidth] = 0;
  return 0;
}

namespace {

// XzRptPrintLine of a line of `length` bytes, as MakePrtText takes it.
int PrintLineOf(const char* line, int length) {
  // Journal output does not go through here: PrintMsg sends it to PrnFilter itself, so for that
  // destination this is a successful no-op.
  if (xOptXz.ubDest == kDestEj) return 0;
  if (xOptXz.ubJobMode & kJobModeDisplay) {
    AddReportLine(line);
    return 0;
  }
  const int rc =
      PrnFilterText(RptContext(), uint8_t(xOptXz.uwPrinter), line, length, &xOptXz.uwPrtState, kLineNormal, 0);
  // Positive results are folded to 0, so callers only see success or a negative error.
  return rc < 0 ? rc : 0;
}

}  // namespace

int XzRptPrintLine(const char* line) { return PrintLineOf(line, -1); }

// Normalizes the text to a full line, puts the red mark in front if asked, and sends it to the
// journal, the display list or the printer. The second and fourth parameters are ignored.
// Afterwards the shared line is blank and the red flag is off, even when printing failed.
int PrintMsg(int report, int, const char* text, int) {
  const int width = report == kEjReport ? kRptWidth + 1 : kRptWidth;
  char line[kRptLineSize];
  const char* made = line;
  // The shared line (most lines are made there) has room for the
  // eight-byte look; another text may end before the width.
  const size_t given = !text ? 0 : text == aubPrtMsg ? FindShort(text, size_t(width), 0) : strnlen(text, size_t(width));
  int length = 0;
  if (report != kEjReport) {
    // MkGoodPrtMsg's line, made in place: empty, or the text on 40 columns,
    // blank after its end. The shared line when it fills the 40 columns and
    // ends there (a line made in it) is that line as it stands.
    line[0] = 0;
    // The shared line is used without copying only if it has no zero within its width and ends
    // right there. This is sound because it is not blanked until after the output calls.
    if (text == aubPrtMsg && given == size_t(kRptWidth) && aubPrtMsg[kRptWidth] == 0) {
      made = text;
      length = kRptWidth;
    } else if (given > 0) {
      CopyShort(line, text, given);
      // A five-character text gets 35 blanks behind it, so the length handed on is either 0 or the
      // full width.
      std::memset(line + given, ' ', kRptWidth - given);
      line[kRptWidth] = 0;
      length = kRptWidth;
    }
  } else {
    // The zeroed buffer lets MkGoodPrtMsg tell the unfilled columns from text, and guarantees a
    // terminator for the length count below.
    std::memset(line, 0, sizeof line);
    if (given) std::memcpy(line, text, given);
    if (int rc = MkGoodPrtMsg(report, line); rc < 0) return rc;
    length = int(strnlen(line, kRptLineSize));
  }

  // The line as it prints: behind the red mark, or as it is (its bytes past
  // its end are zero).
  char red[kRptLineSize];
  const char* out = made;
  // The flag colours one line only, as it is cleared at the end of this call. The mark takes an
  // extra byte, so 40 characters become a length of 41.
  if (xOptXz.ubJobFlagC & kJobCRed) {
    const int n = std::min(length, kRptWidth);
    red[0] = char(kRedMark);
    std::memcpy(red + 1, made, size_t(n));
    red[n + 1] = 0;
    length = n + 1;
    out = red;
  }

  int rc = 0;
  if (xOptXz.ubDest == kDestEj) {
    rc = PrnFilter(RptContext(), uint8_t(xOptXz.uwPrinter), out, &xOptXz.uwPrtState, kLineNormal, -1, 5);
    // A full journal is announced once: showing the error clears kJobStateEjWarn, so later lines
    // stay quiet. The error code is still returned each time.
    if (rc == kErrEjFull) {
      if (Opt(journal::kEjFullWarning) && (xOptXz.ubJobState & kJobStateEjWarn)) {
        xOptXz.ubJobState &= uint8_t(~kJobStateEjWarn);
        DispErr(RptContext(), rc);
      }
    }
  } else {
    rc = PrintLineOf(out, length);
  }
  // Only screen output counts lines; CheckRptRange uses this count to end a page.
  if (xOptXz.ubDest == kDestScreen) ++xOptXz.uwLines;
  InitPrnBuffer();
  xOptXz.ubJobFlagC &= uint8_t(~kJobCRed);
  return rc;
}

int PrintMsgBuf(int, const char*, int report, int line_no, const char* line, int dest) {
  return PrintMsg(report, line_no, line, dest);
}

// Counts the text, at most one line's width, and passes it to the overload that places it.
void Str2PrtMsg(int m, char* line, const char* text, int symbol) {
  // A column's text is a few characters: counted in place.
  int len = 0;
  while (len < kRptWidth && text[len]) ++len;
  Str2PrtMsg(m, line, text, len, symbol);
}

// Right-aligns text so that its last character is `m` columns from the right edge, counting the
// last column as 1. With m = 9, "12.34" ends at index 31 and starts at index 27, which are columns
// 32 and 28. Parts falling outside the line are cut off, not wrapped.
void Str2PrtMsg(int m, char* line, const char* text, int length, int symbol) {
  const int len = std::clamp(length, 0, int(kRptWidth));
  const int end = kRptWidth - m;  // index of the last character
  int start = end - len + 1;
  // The characters that fall on the line's columns.
  const int from = std::max(0, -start), to = std::min(len, kRptWidth - start);
  if (from < to) std::memcpy(line + start + from, text + from, size_t(to - from));
  // Symbol 1 is the home currency and 2..6 pick conversion entries 0..4. A text starting with a
  // minus sign gets no symbol.
  if (symbol < 1 || symbol > 6 || text[0] == '-') return;
  char sym[4] = {};
  OptBytes(symbol == 1 ? print::kHomeCurrencySymbol : print::kConvCurrencySymbol[symbol - 2], sym);
  // Up to three symbol characters go directly left of the text, over anything already there.
  const int n = int(strnlen(sym, 3));
  for (int i = 0; i < n; ++i)
    if (start - n + i >= 0) line[start - n + i] = sym[i];
}

// The text ends one column before `width`: with width 40, "ABC" takes columns 37 to 39. Characters
// outside the line are dropped.
int MsgToEdge(char* line, int width, const char* text) {
  const int len = int(std::strlen(text));
  const int start = width - len;  // 1-based column of the first character
  for (int i = 0; i < len; ++i)
    if (start + i >= 1 && start + i <= kRptWidth) line[start + i - 1] = text[i];
  return 0;
}

// Cuts trailing blanks and returns the index of the last character kept, not the length; an
// all-blank text gives -1 and becomes empty. With a positive `n`, zeros inside the first `n` bytes
// are passed over like blanks, and the buffer needs room for a terminator at index n.
int RemoveSpace(char* text, int n) {
  if (n <= 0) n = int(std::strlen(text));
  int last = -1;
  for (int i = 0; i < n; ++i)
    if (text[i] != ' ' && text[i] != 0) last = i;
  text[last + 1] = 0;
  return last;
}

bool BcdDamaged(const uint8_t* value, int bytes) {
  // A field that reads as a number is the common case, told without the text
  // conversion; any other goes through it, which notes the damaged field.
  int64_t number;
  if (bytes > 0 && BcdSignedValue(value, uint16_t(bytes), &number)) return false;
  char digits[48] = {};
  // Widths outside 1..23 are reported as not damaged, which keeps the digits within the local
  // buffer.
  return bytes > 0 && bytes < 24 && BcdChg(FA, value, uint16_t(bytes), digits, sizeof digits - 1) == kBcdNoNumber;
}

// Returns the offset of a field inside a counter and stores its width in `bytes`. The count lies
// first and the amount right behind it. Digits are packed two to a byte plus one byte: 8 count
// digits give 5 bytes, so the amount of kind 1 starts at offset 5. Without an allocation record
// the programmed widths are 0.
int CalBcdDigit(int kind, int* bytes) {
  const alloc_para* a = MemAllocRec();
  const int count = a ? a->uwCntDigits / 2 + 1 : 0;
  const int amount = a ? a->uwAmtDigits / 2 + 1 : 0;
  switch (kind) {
    case 1: *bytes = amount; return count;
    case 8: *bytes = 5; return 0;
    case 9: *bytes = 6; return 5;
    default: *bytes = count; return 0;
  }
}

// Formats one field of a counter; `text` must hold 16 bytes. Kinds 0 and 8 give the plain digits,
// the others go through PutDecimal.
int MkBcdToStr(int kind, const uint8_t* counter, char* text) {
  int bytes = 0;
  const int offset = CalBcdDigit(kind, &bytes);
  char digits[24] = {};
  if (int rc = BcdChg(FA, counter + offset, uint16_t(bytes), digits, sizeof digits - 1); rc < 0) {
    if (rc != kBcdNoNumber) return rc;
    // A damaged field prints as kDamagedText and counts as success, so one bad record does not
    // stop the report.
    std::snprintf(text, 16, "%s", kDamagedText);
    return 0;
  }
  if (kind == 0 || kind == 8) {
    std::snprintf(text, 16, "%.15s", digits);
    return 0;
  }
  const int code = kind == 2 ? kDecDropZeros : (kind == 1 || kind == 9) ? kDecSystem : 0;
  char out[40] = {};
  PutDecimal(digits, out, sizeof out, code);
  std::snprintf(text, 16, "%.15s", out);
  return 0;
}

// Adds one field of a counter to `acc`, trying the quick sum first and BcdCal when that declines.
int MkBcdTotal(int kind, const uint8_t* counter, uint8_t* acc, int acc_bytes) {
  int bytes = 0;
  const int offset = CalBcdDigit(kind, &bytes);
  if (bytes > 0 && BcdSignedSum(counter + offset, uint16_t(bytes), acc, uint16_t(acc_bytes), acc, uint16_t(acc_bytes)))
    return 0;
  // A damaged counter is left out and the total stays unchanged; the check must come before BcdCal
  // gets the field.
  if (BcdDamaged(counter + offset, bytes)) return 0;
  return BcdCal(AFFF, counter + offset, uint16_t(bytes), acc, uint16_t(acc_bytes), acc, uint16_t(acc_bytes));
}

// Writes num / den, scaled by `unit`, as text; `text` needs 24 bytes. Returns 1 with `text`
// untouched when either operand is zero or negative, which also rules out a division by zero.
int CalRate(const uint8_t* num, int num_bytes, const uint8_t* den, int den_bytes, char* text, int unit) {
  static constexpr uint8_t kZero[20] = {};
  if (num_bytes < 1 || num_bytes > 20 || den_bytes < 1 || den_bytes > 20) return kErrRangeOver;
  if (BcdComp(num, uint16_t(num_bytes), kZero, uint16_t(num_bytes)) <= 0 ||
      BcdComp(den, uint16_t(den_bytes), kZero, uint16_t(den_bytes)) <= 0)
    return 1;
  static constexpr char kDivide[] = "DFFR", kScale[] = "MRIR";
  uint8_t ratio[16] = {};
  if (int rc = BcdCal(kDivide, num, uint16_t(num_bytes), den, uint16_t(den_bytes), ratio, sizeof ratio); rc < 0)
    return rc;
  // Units 0, 1 and 2 scale by 1, 10 and 100, any other by 1000: a quotient of 0.25 with unit 2
  // gives 25.00.
  const int16_t factor = unit == 0 ? 1 : unit == 1 ? 10 : unit == 2 ? 100 : 1000;
  if (int rc = BcdCal(kScale, ratio, sizeof ratio, &factor, sizeof factor, ratio, sizeof ratio); rc < 0) return rc;
  int32_t whole = 0;
  if (int rc = BcdChg(FL, ratio, 8, &whole, sizeof whole); rc < 0) return rc;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", long(whole));
  if (unit == 4) return AdjDecimal(digits, text, 24, 2) < 0 ? kErrRangeOver : 0;
  char out[40];
  // The first eight bytes hold the whole part and byte 8 the next two decimals, cut off and not
  // rounded. Hex formatting shows its two digits directly.
  std::snprintf(out, sizeof out, "%s.%02x", digits, ratio[8]);
  std::snprintf(text, 24, "%.23s", out);
  return 0;
}

// Builds a total line in `line` without printing it. Count kind 1 leaves the count out, and only
// style 0 adds an average of amount per count.
int TotToPrtMsg(char* line, int count_kind, const uint8_t* count, int count_bytes, const uint8_t* amount,
                int amount_bytes, int style) {
  struct Layout {
    const char* label;
    int count_at, amount_at;
  };
  // Positions are Str2PrtMsg distances from the right edge. In style 0 the count ends at column
  // 19, the amount at 32 and the average at 40.
  static constexpr Layout kStyles[4] = {{"TOTAL", 22, 9}, {"TOTAL", 14, 1}, {"GROUP TOTAL", 20, 8}, {"TOTAL", 12, 1}};
  if (style < 0 || style > 3) return 0;
  int result = 0;
  char average[24] = {};
  if (style == 0) {
    result = CalRate(amount, amount_bytes, count, count_bytes, average, 0);
    // No average is possible here, for instance with a count of zero, so its column stays blank
    // and the line is still made.
    if (result == 1) {
      result = 0;
      average[0] = 0;
    } else if (result == kErrRangeOver || result == kBcdNoNumber) {
      // A damaged field is forgiven because the line shows it as kDamagedText. A range error is
      // kept and returned, but only after the line has been filled in.
      result = result == kBcdNoNumber ? 0 : result;
      average[0] = 0;
    } else if (result < 0) {
      return result;
    }
  }
  char count_text[40] = {}, amount_text[40] = {}, digits[40] = {};
  if (count_kind != 1) {
    if (int rc = BcdChg(FA, count, uint16_t(count_bytes), digits, sizeof digits - 1); rc == kBcdNoNumber)
      std::snprintf(count_text, sizeof count_text, "%s", kDamagedText);
    else if (rc < 0) return rc;
    else if (count_kind == 2) PutDecimal(digits, count_text, sizeof count_text, kDecDropZeros);
    else std::snprintf(count_text, sizeof count_text, "%s", digits);
  }
  if (int rc = BcdChg(FA, amount, uint16_t(amount_bytes), digits, sizeof digits - 1); rc == kBcdNoNumber)
    std::snprintf(amount_text, sizeof amount_text, "%s", kDamagedText);
  else if (rc < 0) return rc;
  else PutDecimal(digits, amount_text, sizeof amount_text, kDecSystem);

  const Layout& l = kStyles[style];
  PutAt(line, 1, l.label);
  if (count_text[0]) Str2PrtMsg(l.count_at, line, count_text, 0);
  Str2PrtMsg(l.amount_at, line, amount_text, 1);
  if (style == 0 && average[0]) Str2PrtMsg(1, line, average, 0);
  return result;
}

int GetFuncDescIndex(int report, int line) {
  struct Span {
    int first, last, code;
  };
  // Financial lines (reports 1, 20 and 52) and employee lines (13, 14, 15, 50).
  static constexpr Span kFinancial[] = {{63, 72, 156}, {81, 81, 117},   {82, 82, 51},    {85, 85, 15},
                                        {87, 87, 17},  {88, 88, 20},    {89, 93, 200},   {94, 98, 150},
                                        {105, 120, 118}, {121, 125, 25}, {139, 139, 192}, {140, 140, 241},
                                        {144, 144, 147}, {186, 195, 100}};
  // Holds the same codes and span lengths as kFinancial, in the same order but at other line
  // numbers.
  static constexpr Span kEmployee[] = {{23, 32, 156}, {40, 40, 117},  {41, 41, 51},   {44, 44, 15},
                                       {46, 46, 17},  {47, 47, 20},   {48, 52, 200},  {53, 57, 150},
                                       {64, 79, 118}, {80, 84, 25},   {98, 98, 192},  {99, 99, 241},
                                       {103, 103, 147}, {113, 122, 100}};
  static constexpr Span kPriceLevels[] = {{1, 20, 169}};
  auto find = [line](const auto& spans) {
    for (const Span& s : spans)
      if (line >= s.first && line <= s.last) return s.code + line - s.first;
    return 0;
  };
  switch (report) {
    case 1: case 20: case 52: return find(kFinancial);
    case 13: case 14: case 15: case 50: return find(kEmployee);
    case 10: return find(kPriceLevels);
    default: return 0;
  }
}

// Returns 1 when a record is to be left out of the report. Anything nonzero in the first 200 bytes
// keeps it; bytes beyond that are not looked at. For an all-zero record `force` decides at once,
// otherwise the option for the file's group does.
int ZeroSkip(int file, const uint8_t* record, int bytes, int force) {
  if (bytes > 200) bytes = 200;
  for (int i = 0; i < bytes; ++i)
    if (record[i] != 0) return 0;
  if (force) return 1;
  auto in = [file](std::initializer_list<int> files) {
    for (int f : files)
      if (f == file) return true;
    return false;
  };
  // Files in none of the groups below fall under this general option. File 109, for example, is in
  // the group list and uses kZeroSkipGroup.
  const OptBit* kind = &rptprt::kZeroSkipAllOther;
  if (in({84, 97, 114, 157, 193, 226, 259, 292, 316})) kind = &rptprt::kZeroSkipPlu;
  else if (in({109, 152, 188, 221, 254, 287})) kind = &rptprt::kZeroSkipGroup;
  else if (in({110, 153, 189, 222, 255, 288}) || (file >= 133 && file <= 136) || (file >= 312 && file <= 315))
    kind = &rptprt::kZeroSkipFinancial;
  else if (in({111, 154, 190, 223, 256, 289, 115, 159, 194, 227, 260, 294}) || (file >= 126 && file <= 129) ||
           (file >= 170 && file <= 173) || (file >= 205 && file <= 208) || (file >= 238 && file <= 241) ||
           (file >= 271 && file <= 274) || (file >= 305 && file <= 308))
    kind = &rptprt::kZeroSkipTimePeriod;
  else if (in({112, 155, 191, 224, 257, 290})) kind = &rptprt::kZeroSkipEmployee;
  return Opt(*kind) ? 1 : 0;
}

// Prints the report's heading from title to underline, stopping at the first error. A current half
// for the report must exist, since its mode byte supplies the network and level shown.
int RepProLogo(int report, int* line_count, const char* column_title) {
  const rep_half* half = CurHalf(report);
  if (!half) return kErrWrongSequence;
  char title[40], text[kRptLineSize];
  ReportTitle(report, title, sizeof title);
  if (report == 52) std::snprintf(text, sizeof text, "%s#%d REPORT", title, xOptXz.uwShiftNo);
  else std::snprintf(text, sizeof text, "%s REPORT", title);
  // Any nonzero result stops the heading here, while the later steps stop on negative ones only.
  if (int rc = Emit(report, text); rc != 0) return rc;

  if (ModeNetwork(half->ubMode) != 0 && report != 65) {
    if (int rc = PrintRegisterLine(report); rc < 0) return rc;
  }

  const int level = ModeLevel(half->ubMode);
  InitPrnBuffer();
  std::snprintf(text, sizeof text, "%c%d REPORT", xOptXz.ubXZ ? 'Z' : 'X', level + 1);
  PutAt(aubPrtMsg, 1, text);
  const int file = Rnum2Fnum(report);
  if (file == 0) {
    // The level text is already in the shared line, so it is wiped before leaving or it would show
    // up in the next line built there.
    InitPrnBuffer();
    return kErrWrongFile;
  }
  const int slot = GetZcntInx(file, report);
  // Slot 99 means the report has no Z counter to show. Otherwise the stored value plus one is
  // printed, so 41 appears as 0042 in columns 37 to 40.
  if (slot != 99) {
    std::snprintf(text, sizeof text, "%04d", ZcntValue(GetZinx(file), slot) + 1);
    PutAt(aubPrtMsg, 37, text);
  }
  if (int rc = EmitBuffer(report); rc < 0) return rc;

  if (int rc = PrintRangeLines(report); rc < 0) return rc;

  if (!(xOptXz.ubJobFlagB & kJobBNoTitles)) {
    if (int rc = Emit(report, column_title ? column_title : ""); rc < 0) return rc;
    if ((xOptXz.ubJobFlagA & kJobAPluColumns) && report != 8 && report != 9) {
      if (int rc = Emit(report, acPluTitle2); rc < 0) return rc;
      if (Opt(rptprt::kPrintPluProfit)) {
        if (int rc = Emit(report, "  TOTAL COST      PROFIT    PROFIT RATIO"); rc < 0) return rc;
      }
    }
    if (int rc = Emit(report, std::string(kRptWidth, '_').c_str()); rc < 0) return rc;
  }
  // Set only once the whole heading has printed; on an error the caller's count is unchanged.
  if (line_count) *line_count = 1;
  return 0;
}

// Asked before a record is printed, and only screen output is paged. At 24 counted lines the
// record is still accepted, at 25 it is refused.
int CheckRptRange(int report, int key, int32_t position, int32_t last) {
  if (report == 7 || (xOptXz.ubJobFlagA & kJobAStringReport) || xOptXz.ubDest != kDestScreen) return 0;
  if (xOptXz.uwLines >= kPageLines) {
    xOptXz.uwPageKey = uint16_t(key);
    // The start must take the old next position before that is overwritten. If pages break at 18
    // and then at 40, the start becomes 18 and the next position 40, so the refused record opens
    // the following page.
    xOptXz.slPageStart = xOptXz.slPageNext;
    xOptXz.slPageNext = position;
    return kRptPageFull;
  }
  // Reached only when the last record still fits, so a full page is not marked as the last one.
  if (position == last) xOptXz.ubJobState |= kJobStateLastPage;
  return 0;
}
