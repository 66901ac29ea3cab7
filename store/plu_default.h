// The default fields of a new PLU record.
#pragma once

struct price_plu_main;

// Fills the default fields of a PLU record whose 9-byte code is in place:
// preset and override flags, group 1, status group 1, the descriptor "PLU"
// with the code's digits (at most the last 17), and the level number of each
// price level the memory allocation gives.
void NewPluDftSet(price_plu_main* record);
