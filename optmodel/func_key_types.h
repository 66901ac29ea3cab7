// Option descriptors of the function key types.
#pragma once
#include <cstdint>

#include "optmodel/option_desc.h"

inline constexpr int kFuncKeyTypes = kFuncPgmCount;

// Item kinds of the function key descriptors.
namespace item_kind {
inline constexpr uint8_t kHeading = kPgmHeading, kDefDesc = kPgmDefaultDesc, kTitle = kPgmTitle, kYesNo = kPgmYesNo,
                         kBits1 = kPgmBits1, kBits3 = kPgmBits3, kBits4 = kPgmBits4, kBits5 = kPgmBits5,
                         kChoice = kPgmChoice, kNumber = kPgmNumber, kAmount = kPgmAmount, kText = kPgmText,
                         kSubEditor = kPgmSubEditor;
}
// Sub-editor code of the tare weight table.
inline constexpr uint8_t kSubEditorTare = kSubEditTare;

// Entry t - 1 describes key type t.
extern const PgmDesc axFuncPgm[kFuncKeyTypes];

// Key type of a function code (0 for none) and its page mode: 0 not
// programmable, 1 single page, 2 tabbed, 3 macro key.
int FuncKeyTypeOf(int code);
int FuncKeyPageMode(int code);
