// The PLU integrity check: every PLU in index order, with one block on this
// register's receipt printers for each PLU that has a broken or out-of-range
// link (its code and descriptor, then one line per fault). Nothing is
// repaired and nothing goes to the journal or the detail printers.
#pragma once
#include <cstdint>

struct remote_global;
struct price_plu_main;

// The faults of one PLU record, as indexes 0 to 8 of the error texts, in
// the order they are tested; the count.
int PluIntegrityFaults(const price_plu_main& plu, int faults[9]);
// The error text of fault `index` (0 to 8).
const char* PluIntegrityError(int index);
// Prints the check on the receipt printers of this register.
void CheckPluIntegrity(remote_global* ctx);
