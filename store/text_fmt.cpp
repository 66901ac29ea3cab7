/*
 * Builds the fixed-width texts of display, print and report lines: justified text, numbers with a
 * decimal point, dates and times, descriptors and combo rows. Stored texts are read through
 * ReadRec, which checks the record size first, and are then measured with Bounded, because a full
 * field need not end in a NUL. PutText and PutRow cut a text to the room given and terminate it.
 * Some functions take a buffer size and others a character count, so the room a caller must
 * provide differs.
 */
#include "store/text_fmt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/default_texts.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kMaxLine = 40;  // widest display, print and report line

constexpr int kDispMsgCount = 300, kErrMsgCount = 300, kDescCount = 300, kFinMsgCount = 250;
constexpr int kGroupCount = 99;
constexpr int kGroupNameLen = 12;
constexpr int kGroupRecSize = 16;
constexpr int kFirstDestination = 101, kDestinations = 10;
constexpr int kDispToday = 35, kDispDate = 13, kDispTime = 14;

// Looks at no more than max bytes, so a field filled to its last byte is read correctly without a
// terminator.
std::string Bounded(const char* s, size_t max) { return std::string(s, strnlen(s, max)); }

// Reads record r into a buffer of exactly one record of the size the file
// should have; a file table that says otherwise is not trusted.
int ReadRec(int file, int r, void* buf, size_t size) {
  if (paxFileTab == nullptr || paxFileTab[file].size != size) return kErrWrongFile;
  return GetFileRec(file, uint16_t(r), 1, buf);
}

// Writes text into dst (dstSize bytes) and terminates it, cut to fit.
int PutText(const std::string& text, char* dst, int dstSize) {
  if (dstSize <= 0) return 0;
  const int n = std::min<int>(int(text.size()), dstSize - 1);
  std::memmove(dst, text.data(), size_t(n));
  dst[n] = '\0';
  return n;
}

// Display text n (DISP_MSG), at most `max` characters; "" when unreadable.
std::string DispMsg(int n, int max) {
  char rec[kRegDisMsgLen];
  if (ReadRec(F_DISP_MSG, n, rec, sizeof rec) < 0) return {};
  return Bounded(rec, size_t(std::min(max, kRegDisMsgLen)));
}

// "DATE PRINT": 0 MMDDYY, 1 DDMMYY, 2 (and 3) YYMMDD.
int DatePrint() { return Opt(print::kDatePrint); }

// Appends one combo row: `text` cut to row - 1 characters, NUL-padded.
bool PutRow(std::span<char> dst, int row, int index, const std::string& text) {
  const size_t at = size_t(index) * size_t(row);
  // A row that does not fit whole is not begun, so the rows before it stay intact.
  if (at + size_t(row) > dst.size()) return false;
  std::memset(dst.data() + at, 0, size_t(row));
  // At most row - 1 characters are copied over the zeroed row, so its last byte is always NUL.
  std::memcpy(dst.data() + at, text.data(), std::min(text.size(), size_t(row - 1)));
  return true;
}

}  // namespace

void StringJustify(const char* src, int maxLen, char* dst, int dstSize, int align) {
  if (dstSize <= 0) return;
  // Copied first, so dst may overlap src.
  const std::string text = Bounded(src, size_t(std::max(maxLen, 0)));
  const int n = int(text.size());
  const int field = dstSize - 1;
  // An empty text gives an empty string, not a field of spaces.
  if (n == 0) {
    dst[0] = '\0';
    return;
  }
  if (dstSize <= kMaxLine + 1 && n <= kMaxLine && n < field) {
    // "ABC" with dstSize 11 has a field of 10: it starts at column 0 on the left, 3 when centred
    // and 7 on the right.
    const int col = align == kJustLeft ? 0 : align == kJustCentre ? (field - n) / 2 : field - n;
    std::memset(dst, ' ', size_t(field));
    std::memcpy(dst + col, text.data(), size_t(n));
  } else {
    // Cut to the field; a shorter text ends early and the rest stays NUL.
    const int copy = std::min(n, field);
    std::memcpy(dst, text.data(), size_t(copy));
    std::memset(dst + copy, 0, size_t(field - copy));
  }
  dst[field] = '\0';
}

int MakeStringNull(const char* src, int maxLen, char* dst, int dstSize, int terminate) {
  // The terminator takes one byte of dstSize, never one beyond it.
  const int room = terminate ? dstSize - 1 : dstSize;
  // The smallest limit wins: maxLen 60 and dstSize 21 with a terminator leave 20 characters.
  // Without a terminator the caller has to use the returned length, as nothing marks the end.
  const int limit = std::min({maxLen, kMaxLine, room});
  if (limit < 0) return 0;
  const int n = int(strnlen(src, size_t(limit)));
  std::memmove(dst, src, size_t(n));
  if (terminate) dst[n] = '\0';
  return n;
}

// Fills exactly width bytes and writes no terminator; a caller that needs a string adds it.
void MkMiddleMsg(const char* src, char* dst, int width) {
  if (width <= 0) return;
  const std::string text = src;
  const int n = int(text.size());
  if (n < width) {
    std::memset(dst, ' ', size_t(width));
    // An odd space goes to the right: "AB" in width 5 gets one space before and two after.
    std::memcpy(dst + (width - n) / 2, text.data(), size_t(n));
  } else {
    // A text that is too long loses its beginning: "ABCDE" in width 3 becomes "CDE".
    std::memcpy(dst, text.data() + (n - width), size_t(width));
  }
}

// Puts value into the first %d of a text. Only the flags 0 and -, a width of up to two digits and
// the letter d are accepted; any other conversion is copied as plain text, so snprintf is never
// asked for an argument that was not passed. "No. %04d" with 7 gives "No. 0007".
std::string FillNumber(std::string_view text, int value) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    if (text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && (text[j] == '0' || text[j] == '-')) ++j;
    size_t digits = j;
    while (j < text.size() && j - digits < 2 && text[j] >= '0' && text[j] <= '9') ++j;
    // Only one value is given, so later conversions stay as text: "%d/%d" with 5 gives "5/%d".
    if (!filled && j < text.size() && text[j] == 'd') {
      const std::string conversion(text.substr(i, j - i));
      // A width may be as large as 99, but snprintf cuts the result to 31 characters.
      char buf[32];
      std::snprintf(buf, sizeof buf, (conversion + "d").c_str(), value);
      out += buf;
      filled = true;
      // j stands on the d; the loop's own step then moves past it.
      i = j;
    } else {
      out += '%';
    }
  }
  return out;
}

// The buffer must hold width + 1 bytes. A text already that wide or wider is left alone, not cut.
void FillSpace4Dsp(int width, char* text) {
  const int n = int(std::strlen(text));
  if (n >= width) return;
  std::memset(text + n, ' ', size_t(width - n));
  text[width] = '\0';
}

// "6.  PRINT/DISPLAY DECIMAL POSITION": 0..3 decimals.
int SystemDecimals() {
  const uint8_t* smode = FileAddr(F_SMODE_OPT);
  // Bits 1 and 2 hold the count, so 0x04 gives 2; 2 is also the answer when the option file has no
  // address.
  return smode ? (smode[0] & 0x06) >> 1 : 2;
}

int PutDecimal(const char* src, char* dst, int dstSize, int code) {
  if (dstSize <= 0) return 0;
  if (code == kDecSystem) code = SystemDecimals();
  const bool dropZeros = code == kDecDropZeros;
  const int decimals = code == 0 ? 0 : (code >= 1 && code <= 3) ? code : 2;

  const size_t len = std::strlen(src);
  // A field of blanks stays blank and gets no point. An empty text is not caught here: with two
  // decimals it goes on to become "0.00".
  if (len != 0 && std::strspn(src, " ") == len) {
    std::memset(dst, ' ', size_t(dstSize - 1));
    dst[dstSize - 1] = '\0';
    return 0;
  }

  // The text as it is, or with the point put in when it has none: at most
  // a sign, "0.", the zeros up to the decimals and the digits.
  std::string long_result;
  char short_result[96];
  // A text that already has a point is copied unchanged, so zeros are not dropped from it either.
  const bool point = decimals != 0 && std::memchr(src, '.', len) == nullptr;
  const bool short_text = len + size_t(decimals) + 4 <= sizeof short_result;
  if (!short_text) long_result.resize(len + size_t(decimals) + 4);
  char* out = short_text ? short_result : long_result.data();
  size_t n = 0;
  if (!point) {
    std::memcpy(out, src, len);
    n = len;
  } else {
    const bool minus = src[0] == '-';
    const char* digits = src + (minus ? 1 : 0);
    const size_t count = len - (minus ? 1 : 0);
    const size_t dec = size_t(decimals);
    if (minus) out[n++] = '-';
    // Too few digits for a whole part: "-5" with two decimals becomes "-0.05", and "50" becomes
    // "0.50".
    if (count < dec + 1) {
      out[n++] = '0';
      out[n++] = '.';
      std::memset(out + n, '0', dec - count);
      n += dec - count;
      std::memcpy(out + n, digits, count);
      n += count;
    } else {
      // The last dec digits go behind the point: "12345" with two decimals becomes "123.45".
      std::memcpy(out + n, digits, count - dec);
      n += count - dec;
      out[n++] = '.';
      std::memcpy(out + n, digits + count - dec, dec);
      n += dec;
    }
    // Takes the point away with the two zeros: "5.00" becomes "5", while "5.50" stays.
    if (dropZeros && n >= 2 && out[n - 1] == '0' && out[n - 2] == '0') n -= 3;
  }

  // An amount that does not fit is left empty, since a cut one would read as a different number.
  if (int(n) + 1 > dstSize) {
    dst[0] = '\0';
  } else {
    std::memcpy(dst, out, n);
    dst[n] = '\0';
  }
  return 0;
}

int AdjDecimal(const char* src, char* dst, int dstSize, int decimals) {
  const int len = int(strnlen(src, size_t(kMaxLine)));
  // A text of 40 characters or more, or one that dst cannot hold with its terminator, is refused
  // and dst is left untouched.
  if (len > kMaxLine - 1 || len + 1 > dstSize) return kErrRangeOver;
  decimals = std::max(decimals, 0);

  const std::string text(src, size_t(len));
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = text.substr(minus ? 1 : 0);
  const int n = int(digits.size());
  std::string result = minus ? "-" : "";
  if (n > decimals) {
    result += digits.substr(0, size_t(n - decimals)) + "." + digits.substr(size_t(n - decimals));
  } else {
    // Zeros beyond the field would be cut anyway.
    const int zeros = std::min(decimals - n, dstSize);
    // "5" with two decimals needs one zero and becomes "0.05".
    result += "0." + std::string(size_t(zeros), '0') + digits;
  }
  PutText(result, dst, dstSize);
  return 0;
}

int MakeDateMessage(const date_time* dt, char* dst, int len) {
  const std::string caption = DispMsg(kDispDate, 6);
  // Display texts 0 to 6 are the weekday names; a weekday outside that range leaves the name
  // empty.
  const std::string day = dt->weekday <= 6 ? DispMsg(dt->weekday, 6) : std::string();
  char text[64];
  switch (DatePrint()) {
    case 0:
      std::snprintf(text, sizeof text, "%s: %s  %02d/%02d/%04d", caption.c_str(), day.c_str(), dt->month, dt->day,
                    dt->year);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%s: %s  %02d/%02d/%04d", caption.c_str(), day.c_str(), dt->day, dt->month,
                    dt->year);
      break;
    default:
      std::snprintf(text, sizeof text, "%s: %s  %04d/%02d/%02d", caption.c_str(), day.c_str(), dt->year, dt->month,
                    dt->day);
      break;
  }
  // len counts characters, so dst needs one byte more for the terminator; lengths above 40 are
  // treated as 40.
  return PutText(text, dst, std::clamp(len, 0, kMaxLine) + 1);
}

int MakeTimeMessage(const date_time* dt, char* dst, int len, int form) {
  const std::string caption = DispMsg(kDispTime, 6);
  char text[64];
  if (form == 0) {
    std::snprintf(text, sizeof text, "%s %02d:%02d", caption.c_str(), dt->hour, dt->minute);
  } else if (form == 1 || form == 3) {
    // With AM/PM the hour is on the 12-hour clock: 00:30 is 12:30 AM, 14:05 is 02:05 PM.
    const int hour12 = dt->hour < 24 ? (dt->hour + 11) % 12 + 1 : dt->hour;
    std::snprintf(text, sizeof text, "%s: %02d:%02d:%02d %s", caption.c_str(), hour12, dt->minute, dt->second,
                  dt->hour < 12 ? "AM" : "PM");
  } else {
    std::snprintf(text, sizeof text, "%s: %02d:%02d:%02d", caption.c_str(), dt->hour, dt->minute, dt->second);
  }
  // Form 3 ignores len, so dst must then hold kTimeMsgSize bytes.
  if (form == 3) return PutText(text, dst, kTimeMsgSize);
  return PutText(text, dst, std::clamp(len, 0, kMaxLine) + 1);
}

// There is no size parameter: dst must hold the copy length of the chosen table plus a terminator,
// up to 42 bytes for the descriptor table. Failures after the first line leave it empty.
int GetDescriptors(int table, int n, char* dst) {
  dst[0] = '\0';
  char rec[kDisMsgLen];
  int width = 0, copy = 0;
  const char* text = rec;
  switch (table) {
    case kTblErrMsg: {
      // Error codes are negative and count down: -1 is record 0 and -300 is record 299.
      const int r = -n - 1;
      if (r < 0 || r >= kErrMsgCount) return kErrRangeOver;
      if (int rc = ReadRec(F_ERRMSG, r, rec, kErrMsgLen); rc < 0) return rc;
      width = kErrMsgLen;
      copy = 30;
      break;
    }
    case kTblDispMsg:
      if (n < 0 || n >= kDispMsgCount) return kErrRangeOver;
      if (int rc = ReadRec(F_DISP_MSG, n, rec, kRegDisMsgLen); rc < 0) return rc;
      width = kRegDisMsgLen;
      // The length depends on the text's number: 3 characters up to 6, then 6 up to 27, 25 up to
      // 132 and 13 for the rest.
      copy = n <= 6 ? 3 : n <= 27 ? 6 : n <= 132 ? 25 : 13;
      break;
    case kTblDesc:
      if (n < 0 || n >= kDescCount || pxData == nullptr) return kErrRangeOver;
      // These texts lie in the programmed-data block itself and are read in place, not through the
      // file table.
      text = reinterpret_cast<const char*>(pxData + sysvar::kDescTexts + uint32_t(n) * kDisMsgLen);
      width = kDisMsgLen;
      copy = 41;
      break;
    case kTblFinMsg:
      if (n < 0 || n >= kFinMsgCount) return kErrRangeOver;
      if (int rc = ReadRec(F_FINRPT_MSG, n, rec, kRptMsgLen); rc < 0) return rc;
      width = kRptMsgLen;
      copy = 17;
      break;
    default:
      return kErrRangeOver;
  }
  return PutText(Bounded(text, size_t(std::min(width, copy))), dst, copy + 1);
}

// Returns the number of rows written, or a negative error; rows written before an error stay in
// dst.
int FillComboList(std::span<char> dst, int kind, std::span<uint16_t> indexes) {
  int rows = 0;
  auto add = [&](int row, const std::string& text) {
    if (!PutRow(dst, row, rows, text)) return false;
    ++rows;
    return true;
  };
  const int employees = paxFileTab ? paxFileTab[F_CASHIER].used : 0;

  switch (kind) {
    case kComboEmployees:
    case kComboNonTraining:
    case kComboAllEmployees: {
      const int row = kind == kComboAllEmployees ? kComboWideRow : kComboRow;
      // This heading takes row 0, so employee record r stands on row r + 1.
      if (kind == kComboAllEmployees && !add(row, "ALL EMPLOYEE")) return kErrRangeOver;
      int listed = 0;
      for (int r = 0; r < employees; ++r) {
        cashier_rec rec;
        if (int rc = ReadRec(F_CASHIER, r, &rec, sizeof rec); rc < 0) return rc;
        if (kind == kComboNonTraining) {
          if (rec.ubFlags & kEmpTraining) continue;
          if (size_t(listed) >= indexes.size()) return kErrRangeOver;
          // Skipped trainees make row and record numbers differ: if record 1 is in training, rows
          // 0 and 1 map to records 0 and 2.
          indexes[size_t(listed)] = uint16_t(r);
        }
        if (!add(row, Bounded(rec.acName, sizeof rec.acName))) return kErrRangeOver;
        ++listed;
      }
      return rows;
    }
    case kComboDays:
      // The text for today comes first, then the seven weekdays, eight rows in all.
      if (!add(kComboRow, DispMsg(kDispToday, kComboRow - 1))) return kErrRangeOver;
      for (int d = 0; d <= 6; ++d)
        if (!add(kComboRow, DispMsg(d, kComboRow - 1))) return kErrRangeOver;
      return rows;
    case kComboDestinations:
      for (int c = kFirstDestination; c < kFirstDestination + kDestinations; ++c) {
        func_key key;
        // Codes count from 1 and records from 0, so codes 101 to 110 are read from records 100 to
        // 109.
        if (int rc = ReadRec(F_FUNCKEY, c - 1, &key, sizeof key); rc < 0) return rc;
        if (!add(kComboRow, Bounded(key.acName, kFuncNameLen))) return kErrRangeOver;
      }
      return rows;
    // Any kind not handled above lists the 99 groups.
    default:
      for (int g = 0; g < kGroupCount; ++g) {
        uint8_t rec[kGroupRecSize];
        if (int rc = ReadRec(F_GROUP, g, rec, sizeof rec); rc < 0) return rc;
        if (!add(kComboRow, Bounded(reinterpret_cast<const char*>(rec), kGroupNameLen))) return kErrRangeOver;
      }
      return rows;
  }
}
