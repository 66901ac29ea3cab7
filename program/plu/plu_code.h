// The code of the PLU a PLU dialog is to show: 9 packed-BCD bytes, pointed
// at by the opener before it builds the dialog; the record editor, which
// defines it, points it at its own record when it moves to another PLU.
#pragma once
#include <cstdint>

extern uint8_t* PluCode;
