/*
 * Holds the working copy of the options and checks or repairs field values; a refused address or
 * name leaves its field as it was.
 */
#include "system/options/smode_opt_edit.h"

#include <cstdio>
#include <cstring>

smode_opt g_SmodeOpt{};
uint8_t g_ubSysOptFirstFlag = 0;

bool ParseIpAddress(const char* text, uint8_t out[4]) {
  if (text == nullptr) return false;
  if (text[0] == '\0' || std::strcmp(text, "0") == 0) {
    std::memset(out, 0, 4);
    return true;
  }
  uint8_t bytes[4];
  const char* p = text;
  for (int group = 0; group < 4; ++group) {
    int value = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (++digits > 3) return false;
      value = value * 10 + (*p - '0');
    }
    if (digits == 0 || value > 255) return false;
    bytes[group] = uint8_t(value);
    // The text 1.2.3 fails here, because its third group is followed by the end and not by a dot.
    if (group < 3 && *p++ != '.') return false;
  }
  if (*p != '\0') return false;
  std::memcpy(out, bytes, 4);
  return true;
}

void FormatIpAddress(const uint8_t address[4], char* out, size_t size) {
  std::snprintf(out, size, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

bool SetStoreName(smode_opt& opt, const char* name) {
  if (!SmodeStoreNameValid(name)) return false;
  // Clearing first removes the tail of a longer old name.
  std::memset(opt.acStoreName, 0, sizeof opt.acStoreName);
  std::memcpy(opt.acStoreName, name, std::strlen(name));
  return true;
}

bool RepairDrawerTiming(smode_opt& opt) {
  bool repaired = false;
  const int count = (opt.ubOption59 >> 2) & 0x07;
  if (count == 0 || count > 5) {
    // The count sits in bits 2 to 4 and the other bits are kept: 0xFB holds count 6 and becomes
    // 0xE7, count 1.
    opt.ubOption59 = uint8_t((opt.ubOption59 & ~0x1C) | 0x04);
    repaired = true;
  }
  if (opt.uwDrawerOpenTime < 100 || opt.uwDrawerOpenTime > 500) {
    opt.uwDrawerOpenTime = 200;
    repaired = true;
  }
  if (opt.uwDrawerOpenDelay < 100 || opt.uwDrawerOpenDelay > 1000) {
    opt.uwDrawerOpenDelay = 100;
    repaired = true;
  }
  return repaired;
}
