// The PRICE CHG key: sells a preset PLU at a new price and can make that
// price the PLU's programmed price on every terminal.
#pragma once

struct remote_global;
struct key_event;

// First press (no digits): the change is pending and the next PLU entry
// names the PLU. Second press with the new price: the PLU is registered at
// that price and, by the key's "PERMANENT PRICE CHANGE?" option, the price
// of its current price level is changed. 0, or -32, -4 (digits on the first
// press, a price that is not whole digits), -3 (no price or no PLU named
// yet: the change stays pending), -51 (a price beyond the PLU's 8 digits),
// or the registration's refusal, which leaves the programmed price alone.
int RegFuncPriChg(remote_global* ctx, key_event* key);
