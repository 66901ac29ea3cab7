// Ending a finished sale before the next key: the sale's variables set back,
// the tender print block cleared and the item counter moved on.
#pragma once
#include <cstdint>

struct remote_global;

// Ends the sale for the key `code` (0: no key).
void InitTendEnd(remote_global* ctx, int code);
// Ends a finished sale (or a completion the main window left pending)
// before any key but the receipt keys (codes 206, 191, 240 and 23); the
// table payment mark is kept.
void CheckTendEnd(remote_global* ctx, int code);

extern uint8_t ubCompVarInit;  // a sale completion is pending (main window)
