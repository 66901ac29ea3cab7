// REPEAT key: the lines added to a recalled guest check at its last store
// registered again.
#pragma once

struct remote_global;
struct key_event;

// Key handlers of the state tables.
int RegFuncRepeat(remote_global* ctx, key_event* ev);
