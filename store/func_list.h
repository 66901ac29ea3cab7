// Touch-key screen records (KEYLNK), their PLU codes (NLU), the physical
// keyboard map (RKBDLNK, RKBDNLU) and the 16-bit key code they all share.
#pragma once
#include <bit>
#include <cstdint>

// The records keep their 16-bit fields as native words.
static_assert(std::endian::native == std::endian::little);

// Key codes of touch keys, keyboard keys, macros and key events.
namespace keycode {
inline constexpr uint16_t kNone = 0;
inline constexpr uint16_t kFuncFirst = 1;      // function code c: func_key record c - 1
inline constexpr uint16_t kFuncLast = 800;
inline constexpr uint16_t kProgFuncLast = 280;  // programmable functions 1..280
inline constexpr uint16_t kMacroFirst = 401;   // MACRO1
inline constexpr uint16_t kMacroLast = 499;    // MACRO99
inline constexpr uint16_t kScreenFirst = 601;  // SCREEN 1: opens function list 1
inline constexpr uint16_t kScreenLast = 800;   // SCREEN 200
inline constexpr uint16_t kDallas = 801;       // Dallas key event
inline constexpr uint16_t kKbdPluDesc = 1000;  // never stored: caption of a keyboard PLU
inline constexpr uint16_t kPlu = 1001;         // PLU key; code in NLU or RKBDNLU
inline constexpr uint16_t kKbdPlu = 1002;      // never stored: keyboard PLU key event

constexpr uint16_t Macro(int n) { return static_cast<uint16_t>(kMacroFirst - 1 + n); }
constexpr uint16_t Screen(int n) { return static_cast<uint16_t>(kScreenFirst - 1 + n); }
constexpr bool IsFunc(unsigned code) { return code >= kFuncFirst && code <= kFuncLast; }
constexpr bool IsMacro(unsigned code) { return code >= kMacroFirst && code <= kMacroLast; }
constexpr bool IsScreen(unsigned code) { return code >= kScreenFirst && code <= kScreenLast; }
}  // namespace keycode

inline constexpr int kFuncListKeys = 40;      // 8 rows of 5
inline constexpr int kFuncListCols = 5;
inline constexpr int kFuncListRows = 8;
inline constexpr int kFuncListDrawnCols = 4;  // columns 0..3 and rows 0..5 are drawn
inline constexpr int kFuncListDrawnRows = 6;
inline constexpr int kFuncListScreens = 201;  // screen 0 (MAIN) and lists 1..200
inline constexpr int kFuncListDescLen = 20;

// Flag byte of a key.
inline constexpr uint8_t kKeyDoubleWidth = 0x01;   // also covers key k + 1
inline constexpr uint8_t kKeyDoubleHeight = 0x02;  // also covers key k + 5
inline constexpr uint8_t kKeyCovered = 0x04;       // not shown
inline constexpr uint8_t kKeyFontMask = 0x18;      // font size 0..3: 10, 12, 14, 18 point
inline constexpr int kKeyFontShift = 3;
inline constexpr uint8_t kKeyWhiteText = 0x20;
inline constexpr uint8_t kKeyOwnCaption = 0x40;    // the descriptor is the caption text
inline constexpr uint8_t kKeyPlain = 0x08;         // 12 point, nothing else
inline constexpr uint8_t kKeyCoveredPlain = 0x0C;  // plain key under a big neighbour

// Touch-key colours by the colour byte of a key (red, green, blue).
inline constexpr int kButtonColors = 18;
inline constexpr int buttonColor[kButtonColors][3] = {
    {255, 255, 255}, {185, 185, 185}, {130, 130, 130}, {0, 170, 255},   {0, 85, 255},   {170, 170, 0},
    {255, 255, 0},   {255, 209, 187}, {255, 170, 255}, {225, 132, 168}, {170, 0, 127},  {170, 60, 255},
    {170, 255, 0},   {0, 255, 0},     {255, 170, 0},   {255, 85, 0},    {255, 0, 255},  {255, 0, 0}};
// Text colour by flag bit 5: black, white.
inline constexpr int fontColor[2][3] = {{0, 0, 0}, {255, 255, 255}};

// List options (byte 963).
inline constexpr uint8_t kListItemMult = 0x01;
inline constexpr uint8_t kListDoneExit = 0x02;  // DONE may leave the list
inline constexpr uint8_t kListBgImage = 0x04;

#pragma pack(push, 1)
// One touch-key screen: KEYLNK record n is screen n. Key k = 5 * row + column.
struct func_list {
  uint16_t uwKeyCode[kFuncListKeys];
  char acDesc[kFuncListKeys][kFuncListDescLen];  // caption or image name, NUL-padded
  uint8_t ubColor[kFuncListKeys];                 // index into buttonColor (0..17)
  uint8_t ubFlag[kFuncListKeys];
  uint8_t aubKeyLink[2];  // KEY LINK: 4 packed-BCD digits, 0..200
  uint8_t ubNumChoice;    // NUMBER OF CHOICE: 2 packed-BCD digits, 0 no limit
  uint8_t ubListOpt;
};

// NLU record 40 * screen + key: the PLU code of a touch PLU key.
struct nlu_rec {
  uint8_t aubPluCode[9];  // 18 packed-BCD digits; all zero: no PLU
  uint8_t aubSpare[3];
};

// RKBDLNK record (one per keyboard level): the key code of position p at slot p - 1.
struct rkbd_lnk {
  uint16_t uwKeyCode[160];
};

// RKBDNLU record 160 * level index + p - 1: the PLU code of keyboard position p.
struct rkbd_nlu {
  uint8_t aubPluCode[9];
};
#pragma pack(pop)
static_assert(sizeof(func_list) == 964);
static_assert(sizeof(nlu_rec) == 12);
static_assert(sizeof(rkbd_lnk) == 320);
static_assert(sizeof(rkbd_nlu) == 9);

inline constexpr int kNluRecords = kFuncListScreens * kFuncListKeys;  // 8040

// Physical keyboard.
inline constexpr int kKbdLevels = 5;
inline constexpr int kKbdSlots = 160;
inline constexpr int kKbdNluRecords = kKbdLevels * kKbdSlots;  // 800
inline constexpr int kKbdKind160 = 0;  // keyboard kind of xSysCfg: 10 keys x 16 columns
inline constexpr int kKbdKind90 = 1;   // 6 keys x 15 columns
