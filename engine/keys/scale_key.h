// The SCALE key: weighs the next item (engine/sale/item_weight.h).
#pragma once

struct remote_global;
struct key_event;

// The state-table handler of SCALE (code 208).
int RegFuncScale(remote_global* ctx, key_event* ev);
