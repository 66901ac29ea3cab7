// The name of a function key read from its FUNCKEY record, with the
// fallback a caller needs when the record cannot be read.
#pragma once
#include <string>

#include "store/func_key.h"

// What a key name falls back to when the code's record cannot be read:
// blank, or the default name of the code (printed text that must name the key).
enum class NameFallback { kBlank, kDefaultKey };
// Whether trailing blanks of the name are kept or cut.
enum class NameForm { kAsStored, kTrimmed };

// The programmed name of function code `code` (1..800), up to its first NUL.
// Blank for a code out of range whatever the fallback.
std::string ReadFuncKeyName(int code, NameFallback fallback = NameFallback::kBlank,
                            NameForm form = NameForm::kAsStored);
// The record's 16 name bytes as stored, with a terminator after them, for
// fixed-width print lines.
void ReadFuncKeyName16(int code, char out[kFuncNameLen + 1], NameFallback fallback = NameFallback::kBlank);
