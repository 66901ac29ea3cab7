// Waste mode's line in the sale list: shown when the WASTE key opens a
// waste transaction, removed when the mode ends.
#pragma once

struct remote_global;

// Appends the waste line and counts it above the first item.
void ShowWasteLine(remote_global* ctx);

// Leaves waste mode: the mode bit and the waste line of the sale list go.
// Part of clearing the transaction variables.
void EndWasteMode(remote_global* ctx);
