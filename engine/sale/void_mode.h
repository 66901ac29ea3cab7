// VOID MODE key: the following transactions are rung as voids.
#pragma once

struct remote_global;
struct key_event;

// Key handlers of the state tables.
int RegFuncVoidMode(remote_global* ctx, key_event* ev);
