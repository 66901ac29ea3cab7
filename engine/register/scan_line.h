// A scanned line in the register: hand-off code 5 runs the code waiting in
// the context's entry as a PLU key; keyed digits before a scan become the
// scanned item's quantity.
#pragma once

struct remote_global;

// Runs the scanned line waiting in the context's entry as a PLU key, then
// gives back the key lock the receive dispatch took for it.
void RunScanLine(remote_global* ctx);

// Keyed digits before a scan become the quantity of the scanned item (as an
// X/TIME key). The scanner's receive dispatch calls it: its scan entry hook.
void DirectMultiplication(remote_global* ctx);
