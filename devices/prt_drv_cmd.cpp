/*
 * Converts stored printer commands to hexadecimal text and back. Both directions load the whole
 * record of one printer type through ReadType and pick one entry from it. Saving changes that
 * entry in the local copy and writes the whole record back, so the type's other commands pass
 * through unchanged.
 */
#include "devices/prt_drv_cmd.h"

#include <cstdio>
#include <cstring>

#include "store/default_layouts.h"
#include "store/record_files.h"

namespace {

using DriverRec = prt_drv_cmd[kPrtDrvCmds];
static_assert(sizeof(DriverRec) == kPrtDrvCmds * kPrtDrvCmdSize);

bool ReadType(uint16_t type, DriverRec& rec) {
  return type < kPrtDrvTypes && GetFileRec(F_PRT_DRIVER, type, 1, rec) == 1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

char* getPrtCmdDesc(char* text, uint16_t type, uint16_t part, uint16_t command) {
  text[0] = '\0';
  DriverRec rec;
  if (part > 1 || command >= kPrtDrvCmds || !ReadType(type, rec)) return text;
  const prt_drv_cmd& c = rec[command];
  const uint8_t* bytes = part == 0 ? c.aubStart : c.aubCancel;
  const int length = part == 0 ? c.ubStartLen : c.ubCancelLen;
  // The length comes from the stored record; above 4 the loop would read past the four-byte array.
  if (length > 4) return text;
  for (int i = 0; i < length; ++i) std::snprintf(text + 2 * i, 3, "%02X", bytes[i]);
  return text;
}

void PrtDrvCmd_Save(uint8_t part, uint8_t type, uint8_t command, const char* text, uint8_t length) {
  if (length > kPrtCmdTextLen || command >= kPrtDrvCmds) return;
  int digits[kPrtCmdTextLen];
  // Every digit is converted before the record is read, so a bad character leaves the store
  // untouched.
  for (int i = 0; i < length; ++i)
    if ((digits[i] = HexValue(text[i])) < 0) return;
  DriverRec rec;
  if (!ReadType(type, rec)) return;
  prt_drv_cmd& c = rec[command];
  uint8_t* bytes = part == 0 ? c.aubStart : c.aubCancel;
  uint8_t& count = part == 0 ? c.ubStartLen : c.ubCancelLen;
  if (length == 0) std::memset(bytes, 0, 4);
  for (int i = 0; i + 1 < length; i += 2) bytes[i / 2] = uint8_t(digits[i] << 4 | digits[i + 1]);
  // "1B4" gives 0x1B from the pair, then 0x04 from the single digit, and a count of 2.
  if (length % 2) bytes[length / 2] = uint8_t(digits[length - 1]);
  count = uint8_t((length + 1) / 2);
  PutFileRec(F_PRT_DRIVER, type, 1, rec);
}
