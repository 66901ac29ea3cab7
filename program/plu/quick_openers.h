// What the quick registration opens of the screens built elsewhere: the PLU
// stock dialog and the quick set-up of the touch-key screens.
#pragma once
#include <cstdint>

class QWidget;

namespace quick {

// The stock dialog on PLU `code` (9 packed-BCD bytes) with menu code 35,
// command 2 (OVERRIDE) and record file 97: 0 when it ran, else the error of
// its opening (the caller shows it).
int RunStockDialog(QWidget* parent, const uint8_t code[9]);
// The quick set-up of the touch-key screens from the groups: the installed
// set-up, or the "NOT AVAILABLE" box while none is installed.
void RunMakeMenu(QWidget* parent);
using MakeMenuHook = void (*)(QWidget* parent);
void SetMakeMenuHook(MakeMenuHook hook);

}  // namespace quick
