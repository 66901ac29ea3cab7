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

// Opens the drawer of the printer on port index+1 (0..13) with the
// printer's kick, under the port's lock: the kick result; -7 while a job
// holds the port, -57 for a bad port or a lock error.
int KickDrawer(int index);
// Drawer requests to the terminal that owns the printer: open the drawer on
// its printer port, or ask for that drawer's status. The inter-terminal link
// is not part of this program yet: nobody answers (-47, "OFF LINE!").
int SendDrawerOpen(int reg, int port);
int PrtDrawerCheck(int reg, int port);
