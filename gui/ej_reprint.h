// A receipt printed again out of the electronic journal, record by record,
// on the receipt printers routed for this terminal.
#pragma once
#include <cstdint>

struct remote_global;

// Prints the journal records `first` to `last` (trailer included) on every
// printer of the routing record `route` (5 slots, 0 empty) for `pass` (1 the
// detail printers, else the receipt printers); a `first` after `last` runs
// to the end of the ring and on from record 0. The lines do not go into the
// context's reprint buffer. Leaves the receipt-print count at 0. 0.
int EJRcptPrnSub(remote_global* ctx, const uint8_t route[5], int pass, uint32_t first, uint32_t last);
// The same on the receipt printers of this terminal, on its own context. 0.
int EJRcptPrn(uint32_t first, uint32_t last);
