// The printer command store: for each printer type (record of PRT_DRIVER)
// 11 commands of a START and a CANCEL byte string of up to 4 bytes, and
// their hexadecimal text as the printer driver dialog shows and takes it.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct prt_drv_cmd {
  uint8_t aubStart[4];
  uint8_t aubCancel[4];
  uint8_t ubStartLen;   // 0-4
  uint8_t ubCancelLen;  // 0-4
};
#pragma pack(pop)
static_assert(sizeof(prt_drv_cmd) == 10);

inline constexpr int kPrtCmdTextLen = 8;  // hexadecimal digits of a 4-byte string

// Names of the commands, by command number (kCmdInitialize ...).
inline constexpr const char* xPrtCmdMenu[11] = {"INITIALIZE", "COMPRESSED", "RED/REV",   "EXPANDED",
                                                "BOLD",       "UNDERLINE",  "LONG FEED", "FULL CUT",
                                                "PART. CUT",  "STANDARD",   "LOGO"};

// Writes the START (part 0) or CANCEL (part 1) string of a command as two
// upper-case hexadecimal digits a byte into text (at least 9 bytes); empty
// when its length is 0 or above 4, or the entry does not exist. Returns text.
char* getPrtCmdDesc(char* text, uint16_t type, uint16_t part, uint16_t command);

// Stores `length` hexadecimal digits of text as the START (part 0) or
// CANCEL (part not 0) string of a command: digits in pairs from the left,
// a last single digit a byte of its own value, length = bytes used; bytes
// beyond it keep their contents. Length 0 clears the four bytes; more than 8
// digits or a character that is no hexadecimal digit store nothing.
void PrtDrvCmd_Save(uint8_t part, uint8_t type, uint8_t command, const char* text, uint8_t length);
