// Openers of the screens of other subsystems that the menus of the main
// window call directly (the engine reaches its openers through
// store/bridge.h). GUI thread only.
#pragma once
#include <cstdint>

// The terminal number: a number entry of 1 to 32 preset with the present
// number, applied at once when accepted. 0 applied (or SetRegister's
// error), -302 closed.
int DspIrcRegSetting();
// The memory allocation dialog in `mode` (0 the stored allocation, 1 the
// proposal of ResetMemAlloc), closed by an allocation from the network; an
// allocation received while it stood is laid out after it has closed. The
// dialog's result.
int DspMemAllocDlg(uint8_t mode);
// The touch panel test.
void DspTouchTest();
// The network line test.
void DspIrcSysTest();
