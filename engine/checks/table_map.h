// The table map, opened from the register (a table key, or the check keys
// that ask for a table). While it is open (kept in memory only, so that a
// crash leaves nothing behind) it is not opened again: -302 at once.
#pragma once

struct key_event;

int OpenTableInfo(key_event* ev, int flag);
bool TableMapOpen();
