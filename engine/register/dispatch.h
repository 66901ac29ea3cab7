// Key dispatch through the sale state tables.
#pragma once

struct remote_global;
struct key_event;

// Own context: takes "OBRSM" (at most 2000 ticks) when lock is set.
int ProcessKeys(remote_global* ctx, key_event* ev, int lock);
// Any context; mode 2 returns the handler's own result on success.
int ProcessKeysServ(remote_global* ctx, key_event* ev, int mode);
int IsAllowedKey(int code);
// Code folding of the table lookup.
int FoldCode(int code, unsigned source);

// Default rows.
int RegSignReq(remote_global* ctx, key_event* ev);  // -17
int RegError(remote_global* ctx, key_event* ev);    // -67

