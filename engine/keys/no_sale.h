// #/NOSALE key: a non-add number with digits, else a no-sale that opens the
// drawer.
#pragma once

struct remote_global;
struct key_event;

// Key handlers of the state tables.
int RegFuncNoSale(remote_global* ctx, key_event* ev);
