// Corrections and voids: ERR.CORR. (52) takes back the line entered last,
// VOID ITEM (241) an earlier line (the focused one with what belongs to it,
// or after CLEAR the one the next PLU key names) and MDSE RETURN (118) makes
// the next PLU a return; CANCEL (16), which closes the whole transaction,
// ends the sale with the tender keys (engine/tender/cancel.h). The handlers
// only insert the correction line; the itemizer's correction pass marks and
// posts the lines it covers.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Function codes of the keys.
inline constexpr int kFcCancel = 16, kFcErrCorr = 52, kFcMdseReturn = 118, kFcVoidItem = 241;

// Handler of 52, 118 and 241, and of the PLU keys 167, 1001 and 1002 in the
// Void state (void by re-entry). 0, a positive amount (the voided line's,
// when the handheld-order context serves the payment), or a negative error;
// a refusal changes no line, except that a refused re-entry has already
// dropped its placeholder.
int RegFuncCorr(remote_global* ctx, key_event* key);

// The index of the line inserted last among the lines that may be voided
// or are already error-corrected or voided; -1 when none (or only the first
// insertion) qualifies.
int FindLatestItem(remote_global* ctx);
// The nearest voidable PLU line at or before `from` (down to the first open
// line) of the PLU the key names, at the keyed unit price when a price was
// keyed (PLU keys); -1 when none, or for another key.
int GetPrevItem(remote_global* ctx, key_event* key, int from);
// 0, or -175 "VOID PROMO FIRST" when voiding one unit of PLU line `line`
// would leave fewer paid units of that PLU and price than free ones.
int CheckUnvoidedPromo(remote_global* ctx, int line);
