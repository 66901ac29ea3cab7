// Cash drawers: the controller's three drawer solenoids and the drawer kicks
// of the printers. The board's controller is not here: the stand-in keeps
// how often each drawer was opened and writes a console line.
#pragma once
#include <cstdint>

inline constexpr int kDrawerCount = 7;

// Controller command 15, 16 or 17 (drawer 1, 2 or 3) with the pulse width
// in milliseconds. 0, or -57 for any other command.
int DrawerPulse(int command, uint16_t width);
// Records that the printer drawer `drawer` (4..7) was kicked.
void DrawerKicked(int drawer);
// Times drawer 1..7 was opened since the start or the last reset; 0 for
// any other number.
int DrawerOpenCount(int drawer);
void DrawerResetCounts();
