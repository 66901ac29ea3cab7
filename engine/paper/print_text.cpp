/*
 * Lays out text for fixed-width print lines in buffers the caller provides. The functions share no
 * state and differ in how they end: MkRLMsg fills exactly its columns without a terminator, while
 * FillStar and MakeDblMsg write one.
 */
#include "engine/paper/print_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "devices/print.h"

namespace {

// The length of `text` cut to n characters (0 for none).
int LeftLen(const char* text, int n) { return n <= 0 ? 0 : int(strnlen(text, size_t(n))); }

}  // namespace

void MkRLMsg(const char* left, const char* right, char* line, int width) {
  const int w = std::min(width, kRLMsgMaxWidth);
  if (w <= 0 || line == nullptr) return;
  char work[kRLMsgMaxWidth];
  std::memset(work, ' ', size_t(w));
  int l = left ? int(strnlen(left, size_t(w))) : 0;
  const int r = right ? int(strnlen(right, size_t(w))) : 0;
  // With width 40, a left text of 35 and a right text of 11, left is cut to 40 - 11 - 1 = 28. A
  // right text of full width leaves no left text.
  if (l > 0 && r > 0 && l + r + 1 > w) l = LeftLen(left, w - r - 1);
  if (l > 0) std::memcpy(work, left, size_t(l));
  if (r > 0) std::memcpy(work + (w - r), right, size_t(r));
  std::memcpy(line, work, size_t(w));
}

void FillStar(const char* text, int length, char* line, int width) {
  if (width < 0) width = 0;
  const int len = int(strnlen(text, size_t(std::max(length, 0))));
  if (len + 2 > width) {
    const int n = std::min(len, width);
    std::memcpy(line, text, size_t(n));
    line[n] = '\0';
    return;
  }
  // An odd remainder goes to the right: 5 characters in 20 columns get 6 stars before and 7 after.
  const int left = (width - len - 2) / 2;
  int pos = 0;
  for (int i = 0; i < left; ++i) line[pos++] = '*';
  line[pos++] = ' ';
  std::memcpy(line + pos, text, size_t(len));
  pos += len;
  line[pos++] = ' ';
  while (pos < width) line[pos++] = '*';
  line[pos] = '\0';
}

void MakeDblMsg(char* dst, const char* src) {
  size_t o = 0;
  for (size_t i = 0; src[i] != '\0'; ++i) {
    const char c = src[i];
    // An existing marker is copied together with its character, so text that is already double
    // gets no second marker.
    if (uint8_t(c) == kPcDouble && src[i + 1] != '\0') {
      dst[o++] = c;
      dst[o++] = src[++i];
    } else if (c == ' ' || uint8_t(c) == kPcDouble) {
      dst[o++] = c;
    } else {
      dst[o++] = char(kPcDouble);
      dst[o++] = c;
    }
  }
  dst[o] = '\0';
}
