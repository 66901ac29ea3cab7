// Option descriptors of the function key types.
#pragma once
#include <cstdint>

#include "program/options/option_desc.h"

inline constexpr int kFuncKeyTypes = 47;

// Item kinds of the function key descriptors.
namespace item_kind {
inline constexpr uint8_t kHeading = 0, kDefDesc = 1, kTitle = 2, kYesNo = 3, kBits1 = 4, kBits3 = 6, kBits4 = 7,
                         kBits5 = 8, kChoice = 10, kNumber = 12, kAmount = 13, kText = 15, kSubEditor = 22;
}
// Sub-editor code of the tare weight table.
inline constexpr uint8_t kSubEditorTare = 92;
// A bit field with this maximum holds a port number chosen from the port list.
inline constexpr uint32_t kPortFieldMax = 12;

// Entry t - 1 describes key type t. The data block pointer is set by the
// editor that opens the entry; everything else is constant.
extern PgmDesc axFuncPgm[kFuncKeyTypes];

// Key type of a function code (0 for none) and its page mode: 0 not
// programmable, 1 single page, 2 tabbed, 3 macro key.
int FuncKeyTypeOf(int code);
int FuncKeyPageMode(int code);
