// PAID RECALL: a paid transaction back on the screen, from the paid-order
// ring (record file 96) or, with "USE EJ RECALL", from the electronic
// journal view of the main window.
#pragma once

struct remote_global;
struct key_event;

// Recomputes line `line` of the recalled transaction, redraws it and adds
// its taxable amounts to the transaction: 0 or the line's error.
int MngPaidItemz(remote_global* ctx, int line);
// Opens the main window's journal view.
void RegFuncPaidDisplay(remote_global* ctx);
// Leaves the recall: the tables empty, the depth and the display flag cleared.
void EndPaidRecall(remote_global* ctx);

// Key handlers of the state tables.
int RegFuncPaidRecall(remote_global* ctx, key_event* ev);
