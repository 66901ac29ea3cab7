// Received on account and paid out: a small transaction of its own that
// takes money into the drawer (RECD ACCT1..5) or out of it (PAID OUT1..5),
// entered per media and closed with DONE.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Slots of the RA/PO amounts block (remote_global::aslRapoAmt).
inline constexpr int kRapoCash = 0, kRapoCheque = 1, kRapoMisc = 2, kRapoMisc1 = 3, kRapoSlots = 19;

// True for RECD ACCT1..5 and PAID OUT1..5.
inline bool IsRecdAcct(int code) { return code >= 201 && code <= 205; }
inline bool IsPaidOut(int code) { return code >= 151 && code <= 155; }

// Draws the RA/PO block in the own context's sale list: `first` non-zero
// appends the opening block at the display line base, else the three media
// lines and the total are rewritten in place.
void ShowRapo(int code, const int32_t amounts[kRapoSlots], int first);

// Key handlers of the state tables.
int RegFuncRaPo(remote_global* ctx, key_event* ev);
int RegFuncRapoAdd(remote_global* ctx, key_event* ev);
int RegFuncRapoEnd(remote_global* ctx, key_event* ev);
