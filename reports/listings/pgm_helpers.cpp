/*
 * Turns digit texts, PLU codes, captions and titles into the bounded pieces that editors and
 * listings show. NumberField builds the number fields for both display calls, and PLU codes are
 * packed to nine BCD bytes before the index is searched. Text that grows piece by piece goes
 * through Append, which keeps room for the terminator. The display calls and the two title
 * functions return static buffers, so a result needed beyond the next such call has to be copied.
 */
#include "reports/listings/pgm_helpers.h"

#include <cstdio>
#include <cstring>

#include "store/errors.h"
#include "store/plu.h"

char passPopupTitle[kPopupTitleSize];

namespace {

constexpr int kMaxField = kNumFieldSize - 1;  // 43 characters and the terminator
constexpr int kCodeDigits = 18;

// Writes the field into out (kNumFieldSize bytes); false when it cannot be made.
bool NumberField(char* text, int n, int d, bool point, char* out) {
  out[0] = '\0';
  size_t len = std::strlen(text);
  // The last n characters are kept and the terminator moves with them: 0012345 with n 5 becomes
  // 12345, and with d 2 the field reads 123.45.
  if (len > size_t(n)) {
    std::memmove(text, text + len - size_t(n), size_t(n) + 1);
    len = size_t(n);
  }
  const bool dotted = d != 0 || point;
  const int w = n + (dotted ? 1 : 0);
  // out is already an empty string here, so a refused field prints as nothing. n has to exceed d
  // to leave a place for the digit before the point.
  if (w > kMaxField || (d != 0 && n <= d)) return false;
  std::memset(out, ' ', size_t(w));
  out[w] = '\0';
  const int l = int(len);
  if (!dotted) {
    std::memcpy(out + w - l, text, len);
  } else if (d == 0) {
    out[w - 1] = '.';
    std::memcpy(out + w - 1 - l, text, len);
  } else if (l > d) {
    std::memcpy(out + w - 1 - l, text, size_t(l - d));
    out[w - d - 1] = '.';
    std::memcpy(out + w - d, text + l - d, size_t(d));
  } else {
    // Too few digits for the decimals: zeros are laid down first and the text goes over their
    // right end, so 5 with n 4 and d 2 gives a blank and 0.05.
    out[w - d - 2] = '0';
    out[w - d - 1] = '.';
    std::memset(out + w - d, '0', size_t(d));
    std::memcpy(out + w - l, text, len);
  }
  return true;
}

// A digit text as a 9-byte packed-BCD PLU code, right-aligned; a character
// that is no digit becomes a nibble the index search refuses.
void PluCode(const char* text, uint8_t code[9]) {
  char digits[kCodeDigits + 1];
  std::memset(digits, '0', kCodeDigits);
  digits[kCodeDigits] = '\0';
  size_t len = strnlen(text, kCodeDigits + 1);
  const char* src = text;
  if (len > kCodeDigits) {
    src += len - kCodeDigits;
    len = kCodeDigits;
  }
  std::memcpy(digits + kCodeDigits - len, src, len);
  for (int i = 0; i < 9; ++i) {
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0x0F; };
    // Each byte takes two digits, so 1234 ends in 0x12 0x34 after seven zero bytes.
    code[i] = uint8_t(nibble(digits[2 * i]) << 4 | nibble(digits[2 * i + 1]));
  }
}

bool IsZero(const uint8_t code[9]) {
  for (int i = 0; i < 9; ++i)
    if (code[i] != 0) return false;
  return true;
}

// Appends piece to out (length *len, capacity cap bytes) only when it fits whole.
void Append(char* out, size_t* len, size_t cap, const char* piece, size_t n) {
  if (*len + n + 1 > cap) return;
  std::memcpy(out + *len, piece, n);
  *len += n;
  out[*len] = '\0';
}

}  // namespace

const char* DisplayNumber(char* text, uint8_t n, uint8_t d, uint8_t point) {
  static char field[kNumFieldSize];
  NumberField(text, n, d, point != 0, field);
  return field;
}

const char* DisplayInputNum(char* text, uint8_t n, uint8_t d, uint8_t point) {
  static char input[kNumFieldSize];
  char field[kNumFieldSize];
  NumberField(text, n, d, point != 0, field);
  size_t len = 0;
  for (const char* p = field; *p; ++p)
    if (*p != ' ') input[len++] = *p;
  input[len] = '\0';
  // At most d - 1 zeros go, so one decimal stays: with d 2, 12.50 becomes 12.5 and 12.00 becomes
  // 12.0.
  for (int dropped = 0; dropped + 1 < d && len > 0 && input[len - 1] == '0'; ++dropped) input[--len] = '\0';
  return input;
}

int Set_Range_PLU(const char* from, const char* to, uint16_t* fromPosition, uint16_t* toPosition) {
  uint8_t first[9], last[9];
  PluCode(from, first);
  if (IsZero(first)) return kErrWrongValue;
  int position = 0, record = 0;
  // A first code missing from the index is accepted, as a range may start between two PLUs. Other
  // search errors end the call before a position is written.
  if (const int rc = BinSrh(first, &position, &record); rc < 0 && rc != kErrNoData) return rc;
  *fromPosition = uint16_t(position);
  PluCode(to, last);
  if (IsZero(last)) return kErrWrongValue;
  int from_pos = 0, to_pos = 0;
  if (const int rc = PluRangePositions(first, last, &from_pos, &to_pos); rc < 0) return rc;
  *fromPosition = uint16_t(from_pos);
  *toPosition = uint16_t(to_pos);
  // Both codes are nine bytes with the highest digits first, so memcmp orders them as numbers.
  return std::memcmp(first, last, 9) > 0 ? kErrRangeOver : 0;
}

int Chgto10(uint8_t value) {
  const int high = value >> 4, low = value & 0x0F;
  if (high > 9) return 0;
  if (low > 9) return high;
  return high * 10 + low;
}

uint32_t Chgto16(uint32_t value) { return value; }

int ChgToDoubleFormat(char* text, size_t size, uint8_t flag) {
  if (text == nullptr || size == 0) return 0;
  const bool rich = flag == 0;
  // Mark-up is longer than what it replaces, so the text is built apart and copied back at the
  // end, cut to size - 1 characters.
  char work[kDoubleFormatSize] = {};
  size_t len = 0;
  // Rich text keeps room for its closing "</p>".
  const size_t cap = rich ? sizeof work - 4 : sizeof work;
  if (rich) Append(work, &len, sizeof work, "<p>", 3);
  const size_t n = strnlen(text, size) % 256;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    // A 0x14 in the last place has no character to widen and is copied like any other.
    if (c == 0x14 && i + 1 < n) {
      const char ch = text[++i];
      char piece[12];
      const int k = rich ? std::snprintf(piece, sizeof piece, "<b>%c </b>", ch)
                         : std::snprintf(piece, sizeof piece, "%c ", ch);
      Append(work, &len, cap, piece, size_t(k));
    } else if (rich && c == ' ') {
      Append(work, &len, cap, "&nbsp;", 6);
    } else if (rich && c == '<') {
      Append(work, &len, cap, "&lt;", 4);
    } else if (rich && c == '>') {
      Append(work, &len, cap, "&gt;", 4);
    } else {
      Append(work, &len, cap, &c, 1);
    }
  }
  if (rich) Append(work, &len, sizeof work, "</p>", 4);
  std::snprintf(text, size, "%s", work);
  return 0;
}

// text must not point into passPopupTitle, which is cleared before text is read.
char* checkStr(const char* text, uint16_t limit) {
  std::memset(passPopupTitle, 0, sizeof passPopupTitle);
  size_t len = 0;
  for (size_t i = 0; i < limit && text[i] != '\0'; ++i) {
    if (text[i] == '&') Append(passPopupTitle, &len, sizeof passPopupTitle, "&&", 2);
    else Append(passPopupTitle, &len, sizeof passPopupTitle, text + i, 1);
  }
  return passPopupTitle;
}

char* checkFStr(const char* text, uint16_t limit) {
  std::memset(passPopupTitle, 0, sizeof passPopupTitle);
  size_t len = 0;
  for (size_t i = 0; i < limit && text[i] != '\0'; ++i) {
    Append(passPopupTitle, &len, sizeof passPopupTitle, text + i, 1);
    // The second "&" of a pair is skipped once the first is copied, so "&&&" gives "&&". A pair
    // that limit cuts in two counts as a single "&".
    if (text[i] == '&' && i + 1 < limit && text[i + 1] == '&') ++i;
  }
  return passPopupTitle;
}

void SearchColon(const char* caption, char* out, size_t size) {
  if (size == 0) return;
  const char* colon = std::strchr(caption, ':');
  const size_t n = colon ? size_t(colon - caption) + 1 : std::strlen(caption);
  std::snprintf(out, size, "%.*s", int(n), caption);
}

int MakeStrMsg(char* out, const char* left, const char* right, uint16_t w) {
  // The two widths add up to 39 and the blank makes 40. The precisions cut both texts to their
  // columns, so neither can shift the other.
  const int right_width = w > 39 ? 39 : w;
  const int left_width = 39 - right_width;
  std::snprintf(out, 41, "%-*.*s %*.*s", left_width, left_width, left, right_width, right_width, right);
  return 40;
}

int ChkNullStr(const char* caption, char* first, char* second, size_t size) {
  if (size == 0) return 0;
  // The search starts at the second character, so an empty caption is sorted out first: caption +
  // 1 would lie behind its terminator.
  const char* brk = caption[0] != '\0' ? std::strchr(caption + 1, '\n') : nullptr;
  if (brk == nullptr) {
    std::snprintf(first, size, "%s", caption);
    return 0;
  }
  std::snprintf(first, size, "%.*s", int(brk - caption), caption);
  size_t len = 0;
  second[0] = '\0';
  // Later breaks go without a blank in their place: A, B and C on three lines give A in first and
  // BC in second.
  for (const char* p = brk + 1; *p; ++p)
    if (*p != '\n') Append(second, &len, size, p, 1);
  return 1;
}
