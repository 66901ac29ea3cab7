/*
 * Builds key captions and plain texts for the guest-check screens, reading names and system texts
 * from the store and wrapping captions through one shared path.
 */
#include "gui/tableservice/check_screen_parts.h"

#include <cstdint>
#include <cstring>

#include "entry/text_conv.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/text_fmt.h"

QString WrappedText(const char* text) {
  char caption[kCaptionLen] = {};
  // A longer text is cut to kCaptionLen - 1 characters, so AdjustDescriptor gets a terminated
  // string.
  std::snprintf(caption, sizeof caption, "%s", text);
  AdjustDescriptor(caption, 0, 0);  // at most 7 characters a line, 3 lines
  return toUniString(caption, 0);
}

QString WrappedFuncName(int code) { return WrappedText(ReadFuncKeyName(code).c_str()); }

std::string SystemText(int table, int n) {
  char text[kDescriptorSize] = {};
  GetDescriptors(table, n, text);
  return text;
}

std::string NumberText(const uint8_t number[5]) {
  std::string digits;
  for (int i = 0; i < 5; ++i) {
    digits += char('0' + ((number[i] >> 4) & 0x0F));
    digits += char('0' + (number[i] & 0x0F));
  }
  // Bytes 00 00 00 12 34 give 0000001234 and so 1234.
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}
