// Money movements that are not sales: CASH OUT (on its own or as cash back
// inside a sale), deposits taken on a guest check, tip declarations; and
// the KP ROUTING switch.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// The amount keyed before a money key, in the smallest unit: ChkInput's
// result, or -4 when a decimal point was keyed with other decimals than the
// system's (12.5 is not 1.25).
int ChkAmountInput(key_event* ev, int32_t* amount);

// Inserts the cash-out line of a sale (an item record of type 9 with the
// CASH OUT code and `amount`). The result of Itemz2Buffer.
int AddCashout(remote_global* ctx, int32_t amount);

// The text of an amount as the terminal shows it: `label`, two blanks and
// the amount in the system decimals, whole (out holds kCashOutTextSize).
inline constexpr int kCashOutTextSize = 41;
void MakeCashOutText(const char* label, int32_t amount, char out[kCashOutTextSize]);

// The 15-character alpha line of a deposit: `label` on the left, cut where
// the amount needs the room, and the amount text whole on the right.
inline constexpr int kDepositLineLen = 15;
void MakeDepositLine(const char* label, const char* amount, char out[kDepositLineLen + 1]);

// Key handlers of the state tables.
int RegFuncCashOut(remote_global* ctx, key_event* ev);
int RegFuncCashWDraw(remote_global* ctx, key_event* ev);
int RegFuncDeposit(remote_global* ctx, key_event* ev);
int RegFuncKPRoute(remote_global* ctx, key_event* ev);
int RegFuncTipDecPaid(remote_global* ctx, key_event* ev);
