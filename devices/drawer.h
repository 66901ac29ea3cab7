// Cash drawers: the controller's three drawer solenoids and the drawer kicks
// of the printers, and whether a drawer is closed. The board's controller is not here: the stand-in keeps
// how often each drawer was opened and writes a console line.
#pragma once
#include <cstdint>

inline constexpr int kDrawerCount = 7;

// Controller command 15, 16 or 17 (drawer 1, 2 or 3) with the pulse width
// in milliseconds: the drawer opens (see HoldDrawersOpen). 0, or -57 for any
// other command.
int DrawerPulse(int command, uint16_t width);
// Records that the printer drawer `drawer` (4..7) was kicked.
void DrawerKicked(int drawer);
// Counts an opening of drawer 1..7 and writes its console line (the
// controller's own drawer commands; DrawerPulse and DrawerKicked count
// through it).
void DrawerOpened(int drawer);
// Whether an opened controller drawer stays open until it is pushed shut
// (CloseDrawer). Off, the default, it springs shut at once: nothing would
// ever close it, and the sale refuses keys while a drawer stands open. A
// window that shows the drawers and can push them shut turns it on.
void HoldDrawersOpen(bool hold);
// Stops the board's drawer watcher (see GetDrawerSts) and forgets what it
// kept; the next status asked for on the board starts it again.
void StopDrawerWatch();
// Times drawer 1..7 was opened since the start or the last reset; 0 for
// any other number.
int DrawerOpenCount(int drawer);
void DrawerResetCounts();

// The controller's drawers 1..3 as their sensors read now: true while the
// drawer stands open; false for a closed drawer or any other number.
bool DrawerIsOpen(int drawer);
// Pushes controller drawer 1..3 shut, as the cashier does: its sensor reads
// closed from now on. An open drawer writes a console line; any other
// number, or a drawer already closed, changes nothing.
void CloseDrawer(int drawer);

// Opens the drawer of the printer on port index+1 (0..13) with the
// printer's kick, under the port's lock: the kick result; -7 while a job
// holds the port, -57 for a bad port or a lock error.
int KickDrawer(int index);
// Drawer requests to the terminal that owns the printer: open the drawer on
// its printer port, or ask for that drawer's status (devices/remote_device.h).
int SendDrawerOpen(int reg, int port);
int PrtDrawerCheck(int reg, int port);

struct remote_global;

// Status of drawer 0..7. 0 (no drawer) gives 1. 1..3: the controller's
// drawer byte, whichever of the three was asked (bits 0x01, 0x02, 0x04 set =
// drawer 1, 2, 3 closed), or -47 when the controller does not answer. The
// stand-in's answer is there at once. The board's controller ("platform.board")
// latches it 50 ms after it is asked for: there a watcher thread asks, waits
// for the latch (a pause through SetDeviceSleep, on its own thread) and keeps
// the byte, and the call returns the last byte kept at once and asks for a
// fresh one; a drawer opened through the controller since that byte was asked
// for reads open, and all read closed until a first byte is kept.
// Other numbers: GetPrtDrawerCheck.
int GetDrawerSts(int drawer);
// The drawer of the printer on serial port drawer - 3 (drawer 4..7), asked
// with GS r 2: 0 for a status byte of 0 (open), 1 for any other byte; also
// 1 when the request cannot be written, nothing answers within 5 ticks, or
// the number names no printer drawer.
int GetPrtDrawerCheck(int drawer);
// Status of drawer `drawer` of terminal `reg`, asked over the terminal
// network: that terminal's GetDrawerSts, or a negative error.
int GetIrcDrawerSts(int reg, int drawer);
// The drawer status for the employee signed on in ctx, in the controller
// byte's terms that the sale and the drawer-open alarm read (the three low
// bits all set = closed): the controller's byte with nobody signed on or no
// drawer (0x07 when the controller does not answer), else the employee's
// drawer on this terminal or, with "8.  OPEN REMOTE DRAWER", on the
// terminal that owns it. A printer drawer or a remote drawer reads 0x07
// when closed and 0x00 when open; a printer drawer whose printer does not
// answer reads 0x00. A drawer number above 7 counts as no drawer.
int Drawer_status(remote_global* ctx);
