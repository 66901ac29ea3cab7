// The touch-key screens as the designer changes them: reading and writing
// KEYLNK records and NLU entries, the rules by which a change of the
// designer's working copy reaches the stored record, the key shapes, and the
// copies of a key or a whole screen onto a range of screens.
#pragma once
#include <cstdint>

#include "store/func_list.h"

namespace keylayout {

inline constexpr int kLastScreen = kFuncListScreens - 1;  // 200
inline constexpr int kLastDrawnKey = 28;                  // row 5, column 3

// Key shapes of the BUTTON TYPE buttons.
enum Shape { kShapeNormal = 0, kShapeTall = 1, kShapeWide = 2, kShapeBig = 3, kShapeBlank = 4 };

// Stored record of screen 0..200; false (and `list` zeroed) when it cannot be read.
bool ReadScreen(int screen, func_list* list);
bool WriteScreen(int screen, const func_list& list);
// NLU entry (9-byte PLU code) of key `key` of screen `screen`.
void ReadNlu(int screen, int key, uint8_t code[9]);
void WriteNlu(int screen, int key, const uint8_t code[9]);

// Keys of rows 0..5, columns 0..3.
bool IsDrawnKey(int key);
// The key lies under a big neighbour that is itself shown.
bool UnderBigKey(const func_list& list, int key);
// The selection after `key`: the next drawn key not covered in `list`
// (flag bit 2, or under a big key when `by_neighbour`); `key` itself
// when it is the last drawn key or nothing follows.
int NextKey(const func_list& list, int key, bool by_neighbour);

// Writes the designer's pending change to the stored record of `screen`:
// the whole working copy in MULTI CHECK mode; otherwise the code,
// descriptor, colour and flag bits 5 and 6 of `key` and, for screens
// 1..200, the list trailer.
bool CommitChange(const func_list& work, int screen, int key, bool multi);

// Changes the shape of key `key` of `list`; false, with nothing changed,
// when the shape does not fit there.
bool ChangeShape(func_list* list, int key, int shape);
// Normal or blank for every marked key (the neighbours a big marked key
// covered are marked and changed too); false for the big shapes.
bool ChangeMarkedShape(func_list* list, bool marked[kFuncListKeys], int shape);

// KEY LINK (0..200) and NUMBER OF CHOICE (0..99) of a trailer.
int KeyLink(const func_list& list);
void SetKeyLink(func_list* list, int value);
int NumChoice(const func_list& list);
void SetNumChoice(func_list* list, int value);

// Copies key `key` of screen `source` (with its NLU entry for a PLU key)
// to the same key of screens from..to other than `source`, skipping those
// where the key is big or lies under a big key; with `shape` the key's
// shape goes along where it fits. Screens past 200 are never written. The
// number of screens written.
int ApplyKeyToScreens(int source, int key, int from, int to, bool shape);
// Copies the whole record and the 40 NLU entries of `source` onto screens
// from..to (never past 200). The number of screens written.
int CopyScreenToScreens(int source, int from, int to);

}  // namespace keylayout
