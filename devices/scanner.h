// The barcode scanner on a serial port of device kind SCANNER: its frame (a
// symbology letter, the code, CR) and the receive dispatch that hands the
// code to the register under the key lock "OBRSM" (the register runs it as
// hand-off code 5: engine/register/scan_line.h).
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kObrFrameMax = 18;             // longest frame, its CR included
inline constexpr int kObrCodeRoom = kObrFrameMax + 1;  // room stObrPrs needs in dst

// Parses the first frame of `len` scanner bytes into dst (kObrCodeRoom
// bytes, NUL-terminated; empty unless the result is 1). 1 with the digits;
// -301 when no CR came; -302 when the frame is longer than kObrFrameMax;
// -89 when the code is empty or holds a non-digit. Once a CR is found,
// *next is the count of bytes up to and including it (the next frame
// starts there), whatever the result.
int stObrPrs(remote_global* ctx, char* dst, const uint8_t* data, int len, int* next);

// 1 when the len characters of text are all digits, else -89.
int NumberCheck(remote_global* ctx, const char* text, int len);

// The receive event of a SCANNER port: takes the first barcode of the
// port's bytes under "OBRSM" and hands it to the engine of the terminal's
// own register context; the lock stays taken until the line has run.
// 0, or the key lock's error (-57, -7).
int ObrInData(int port);

// What the register does with the keyed entry under the key lock before a
// good code is queued (keyed digits become the item's quantity); installed
// by the register, unset nothing.
using ScanEntryHook = void (*)(remote_global* ctx);
void SetScanEntryHook(ScanEntryHook hook);
