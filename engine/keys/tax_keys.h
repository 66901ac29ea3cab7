// Keys that change how a sale is taxed or add money lines that are not
// items: TAX SHIFT1..6, TAX EXEMPT, TIP1..3 and CHEQUE CASH. Each answers 0
// or a negative error code; an error leaves the sale as it was.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kFcTaxShift1 = 225, kFcTaxShift6 = 230, kFcTaxExempt = 224, kFcTip1 = 232, kFcTip3 = 234,
                     kFcChequeCash = 22;

// TAX SHIFTn flips tax n for what follows (the next item, or the whole
// transaction with "42. TAX SHIFT:" TRANS. POP UP).
int RegFuncTax(remote_global* ctx, key_event* ev);
// TAX EXEMPT flips the exemption of the whole transaction after a subtotal;
// the change of the amount due is held to the key's HALO.
int RegFuncExmpt(remote_global* ctx, key_event* ev);
// TIPn adds a tip line (an amount or a percentage of the net sale) to an
// open guest check.
int RegFuncTip(remote_global* ctx, key_event* ev);
// CHEQUE CASH cashes a cheque outside a sale: its own transaction, receipt
// and drawer opening.
int RegFuncChkCash(remote_global* ctx, key_event* ev);

// The tip of `percent` percent on `base`, half up on the first dropped
// digit (away from zero for a negative base).
int32_t TipPercent(int32_t base, int32_t percent);
