// How the guest-check screens are run for the engine's bridge functions:
// each builds its screen, runs it modally and hands back what it gives.
#pragma once
#include <cstdint>

struct key_event;
struct remote_global;

// Payment by seat: the chosen seat line (its result event in *ev).
int RunSeatPay(remote_global* ctx, key_event* ev, int count, int last);
// The split check screen with `count` new checks asked for at once; a
// screen that cannot open shows why.
void RunSplitCheck(remote_global* ctx, int count);
// Deposit entry: 0 with the cash, cheque and MISC TEND16 amounts, -302.
int RunDeposit(int32_t amounts[3]);
// The delivery account dialog: 0 with the account number (the account's
// price level applied to the sale), -302 when left without one.
int RunEditDelivery(remote_global* ctx, uint8_t account[5], const char* preset);
// The view of the account in xDelivery: 0 accepted, -187 otherwise.
int RunShowDelivery(remote_global* ctx);
