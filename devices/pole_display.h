// Customer displays: the rear display built into the terminal (two lines of
// 16 columns behind the controller's /dev/spi2) and the pole displays on
// serial ports 1 to 4 (device kind POLE DISPLAY; two lines of 20 columns,
// or 10 for the narrow types). The engine describes what to show as a
// message kind and one or two texts; DispPole lays them out for the rear
// display and for each pole type, remembers the last texts in the register
// context and writes them. While the terminal is idle the displays scroll
// the programmed user message or show the date and time.
#pragma once
#include <cstdint>
#include <string>

struct remote_global;

// Pole display types (device type of a POLE DISPLAY port).
inline constexpr int kPoleEpson = 0, kPoleIcd = 1, kPoleBronfel = 2, kPoleBuiltin = 3, kPoleWpole120 = 4;
inline constexpr int kPoleLineSize = 31;  // 30 characters and a terminator

// Pole line 1 and line 2 texts, cut to the pole width.
extern char aubPoleMsg[2 * kPoleLineSize];
// Rear line 1 and line 2 texts.
extern char aubRearMsg[2 * kPoleLineSize];
// 1 right after pole line 1 was written, 0 after line 2.
extern uint8_t ubPoleSeq;
// Idle scroller: step counter and direction (0 left, 1 right).
extern uint8_t g_ubPoleDispCnt;
extern uint8_t g_ubPoleDirection;

// User characters 1 to 7 of the rear display: 8 rows of 5 dots, bit 4 the
// left dot.
extern const uint8_t aubCGFont[7][8];
// Rear display code of each byte 0x80..0xFF.
extern const uint8_t aubRearVfdConvTbl[128];

// Shows `text` (and, where the layout uses one, the right-hand `text2`) by
// message kind; kind + 128 behaves as kind:
//   0 rear and pole line 1, remembered;   1 rear and pole line 2, remembered;
//   3 pole line 1, remembered;            4 pole line 2, remembered;
//   22 rear line 2, remembered;           23 rear line 1, remembered;
//   24 rear and pole line 2;              25 rear and pole line 1;
//   any other kind: pole line 2.
// Both texts are read up to 40 characters; an empty text shows nothing, and
// nothing is shown while the context's ubPoleDispOff is set.
void DispPole(remote_global* ctx, int kind, const char* text, const char* text2);

// What a display shows now, line 1 and line 2 laid out in its columns as
// they were last written, in engine text (before the display's own codes).
struct DisplayLines {
  std::string line1, line2;
  int width = 0;  // columns; 0: no such display
};
// The rear display (16 columns).
DisplayLines RearDisplayShown();
// Both rear display lines written blank (the display going dark for OFF).
void RearDisplayBlanked();
// The first pole display (20 or 10 columns; width 0 when no port is a POLE
// DISPLAY).
DisplayLines PoleDisplayShown();

// Writes to the rear display `text` (at most 49 characters) alone (mode 0),
// after LF (mode 1) or after ESC 0x40 (mode 2). Another mode, or a context
// in OFF mode, writes nothing.
void rearDspStr(remote_global* ctx, int mode, const char* text);

// Start-up: loads the seven user characters, then blanks line 1 and line 2
// of the rear and pole displays.
void SetCGRAM();
// Loads user character `code` from the 8 rows of `rows` (GS r code rows).
void SendCGRAMFont(int code, const uint8_t rows[8]);

// 1 when the first POLE DISPLAY port is of type 3 or 4 (the sale texts are
// then laid out for 10 columns), else 0.
int CheckPole();

// A blank line of `kind`: 10 spaces when CheckPole() is 1, else 16, as both
// texts.
void FillPole(remote_global* ctx, int kind);

// Restarts the idle scroller and shows the remembered texts again: the rear
// lines, and unless `rear_only`, while "58. DISPLAY MESSAGE ON POLE" is not
// NONE, the pole lines.
void ClearRearDsp(remote_global* ctx, int rear_only);

// One step of the idle display by "58. DISPLAY MESSAGE ON POLE": the date
// and time, or the user message (display text 289) scrolled by "59. POLE
// DISPLAY MESSAGE DIRECTION".
void ViewUsrMsgOnRearDsp(remote_global* ctx);
// The idle clock is drawn by ViewUsrMsgOnRearDsp; its other callers need
// nothing more.
void ViewTimeOnRearDsp();

// Copies `text` to `dst` in the rear display's codes: bytes 0x80..0xFF by
// aubRearVfdConvTbl, a backslash as 0xDA. Returns the length.
int ConvRearVFD(const char* text, char* dst);
// The ICD and BRONFEL conversion, in place: 0x14 a space, 0xA3 0x9C, 0xAC
// 0xD5. Returns the length.
int NormalizePole(char* text);
// The plain pole conversion, in place: 0x14 and 0xAC a space, 0xA3 0x9C,
// other bytes 0x80..0xFF by the printers' code page table. Returns the length.
int ConvPolePlain(char* text);
