// The cash drawers: the drawer of a number and of an employee, and opening
// one (the controller's solenoids, a printer's drawer kick, another
// terminal's drawer). The tender keys, the money keys, a peer's request and
// the cash declaration open them.
#pragma once

struct remote_global;

// The drawer number: n when 1 <= n <= 7, else 1.
int GetDrwNo(int n);
// The drawer of the signed-on employee's record; drawer 1 when none.
int EmployeeDrawer(const remote_global* ctx);

// Opens drawer n: 1..3 the controller's solenoids (the S-mode repeat count,
// pulse width and gap), 4..7 the drawer kick of the printer on port n - 3.
// n above 7 does nothing. 0, or for a printer drawer -7 (port busy) or -57.
int IoDrawer(int n);
// Opens the drawer a key calls for (key 0 always opens): `drawer` through
// GetDrwNo, a remote drawer with "8.  OPEN REMOTE DRAWER", the second
// currency drawer with "7.  OPEN EURO & LOCAL CURRENCY DRAWER".
void OpenDrawer(remote_global* ctx, int key, int drawer);
