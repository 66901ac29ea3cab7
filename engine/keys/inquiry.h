// PRICE INQ and STOCK INQ keys: a PLU's price or stock shown, nothing
// registered.
#pragma once

struct remote_global;
struct key_event;

// Key handlers of the state tables.
int RegFuncPriInq(remote_global* ctx, key_event* ev);
int RegFuncPriInqDsp(remote_global* ctx, key_event* ev);
