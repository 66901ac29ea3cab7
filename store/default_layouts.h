// Default touch-key screens, physical keyboard maps and printer command sets,
// as the stored bytes that the default programming copies into the record files.
#pragma once
#include <cstdint>

// KEYLNK record `list`: 0 is the main screen, 1..200 the function lists.
// All keys plain (flags 0x08), descriptors empty, trailer 0; the default
// programming sets the DONE option of lists 1..200 after copying them.
// 0, or -51 for a list outside 0..200 (out untouched).
int BuildDefaultFuncList(int list, uint8_t out[964]);

// RKBDLNK (5 levels) and RKBDNLU (800 PLU codes) for keyboard kind 1 (90 keys);
// any other kind gets the 160-key map. All five levels are identical.
void BuildDefaultKeyboardMap(int keyboard_kind, uint8_t loc[5][320], uint8_t nlu[800][9]);

// PRT_DRIVER: per printer type 0..20, 11 commands of START (bytes 0-3),
// CANCEL (4-7), START length (8) and CANCEL length (9).
inline constexpr int kPrtDrvTypes = 21;
inline constexpr int kPrtDrvCmds = 11;
inline constexpr int kPrtDrvCmdSize = 10;
void BuildDefaultPrtDrv(uint8_t out[21][110]);
