// A receipt printed again out of the electronic journal, record by record,
// on the receipt printers (and by option the detail printers) routed for
// this terminal: from the system menu by its consecutive number, or from the
// journal viewer of the main window for the receipt selected there.
#pragma once
#include <cstdint>

struct remote_global;

// Prints the journal records `first` to `last` (trailer included) on every
// printer of the routing record `route` (5 slots, 0 empty) for `pass` (1 the
// detail printers, else the receipt printers); a `first` after `last` runs
// to the end of the ring and on from record 0. No header and no trailer of
// its own: the records hold the receipt's. The lines do not go into the
// context's reprint buffer. Leaves the receipt-print count at 0. 0.
int EJRcptPrnSub(remote_global* ctx, const uint8_t route[5], int pass, uint32_t first, uint32_t last);
// The same on the receipt printers of this terminal, on its own context. 0.
int EJRcptPrn(uint32_t first, uint32_t last);

// The receipt whose trailer carries `number` on the printers of `route`.
// 0; kErrNoData when the journal holds no such receipt (nothing
// printed).
int SScanPrtEjCons(remote_global* ctx, const uint8_t route[5], int pass, uint32_t number);
// "RECEIPT REPRINT" of the system menu: asks for the consecutive number and
// prints that receipt on the receipt printers and, when program scans go to
// detail, on the detail printers. A number the journal does not hold is
// said so ("NO DATA"). 1 when the entry was cancelled, else 0.
int S_SCAN_Prt_EjCons();
