// The mode lock's positions by name, for what the screen and the key-script
// record say of a mode.
#pragma once

// "VOID", "OFF", "REG", "X", "Z", "P" or "S" for a mode code of
// store/bridge_shell.h; null for any other number.
const char* ModeLockName(int mode);
