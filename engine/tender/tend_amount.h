// Tender limits and sale variables: the helpers that tendering and the
// other sale-ending keys use around a tender (the paid-order ring, the
// combined checks, a split payment's receipt, the undo steps of a refused
// card payment).
#pragma once
#include <cstdint>

#include "engine/paper/paid_tail.h"

struct remote_global;
struct key_event;

// Tender limits of CASH, CHEQUE and MISC TEND n; other keys answer 0.
// mode 0: -3 when no amount is keyed and the key requires one; mode 1 (an
// under-tender): -71 when the key forbids it, -32 without the manager
// authority it asks for; mode 2: -26 when the amount is above the key's
// HALO. CHEQUE checks its HALO only when "HALO : CHANGE / TENDER" equals
// halo_kind (1 set: the HALO limits the change). The tax block is not read.
int CheckTendAmt(remote_global* ctx, int key, int32_t amount, int mode, const uint8_t* tax_block, int halo_kind);

// Saves the sale variables into the last tender print block: the
// transaction-option, display and tax blocks, the split tax block, the key,
// change, tendered, foreign change and due-before amounts and the seat.
void SaveRegPrnVars(remote_global* ctx, key_event* ev, int32_t change, int32_t tendered, int32_t foreign_change,
                    int32_t due_before);

// Clears what a finished sale leaves in a context: the report counter
// arrays (so no sale is posted twice), the display block (its reset bit
// kept), the transaction-option block (the destination kept) with the
// combined-check list, the exempt and credit-tax sets, the taxable records,
// the pending taxable addition, the split tax data, the seat data and the
// kitchen block. Unless `quiet`, the notification line shows the signed-on
// employee or "EMPLOYEE SIGN ON".
void ClrRegVariables(remote_global* ctx, int quiet, key_event* ev);

// Keeps item lines first..count-1 of the main table and the receipt's tender
// block as the newest record of the paid-order ring (file 96), dropping the
// oldest when full; the kitchen order number and the employee complete it.
// 0 (also when the ring is not laid out or there is nothing to keep), -5
// when the lines do not fit, -51 for lines beyond the sale or a record of
// the wrong size; the ring is then unchanged.
int SavePaidOrder(remote_global* ctx, int first, int count);

// Combined checks (ADD CHECK): mode 0 releases every listed check, 1 and 2
// delete them as paid (2 keeps the last one for the store key). A check its
// master refuses is marked failed.
void CloseCombineChks(remote_global* ctx, int mode);
// "CHECK#" and the check number of entry n, in 40 columns (line holds 41).
void MakeCloseAdcMsg(remote_global* ctx, int n, char* line);
// Prints the failed checks (mode 0, only when one failed) or the whole list
// (other modes) on this terminal's receipt and detail printers.
void PrnFailedChecks(remote_global* ctx, int mode);

// Receipt (or detail print) of one split payment: print kind 98 or 99, the
// four amounts as SaveRegPrnVars takes them.
void PrnSeatPay(remote_global* ctx, key_event* ev, int print_kind, int32_t change, int32_t tendered,
                int32_t foreign_change, int32_t due_before);

// Renews the employee's clerk-interrupt check after a sale (not for the
// EMPLOYEE keys). 0 (also when no clerk interrupt runs), or the error of
// the check store.
int ClkIntRenew(remote_global* ctx, int key);

// Undo steps after a refused card payment: the EFT extra amount back out of
// the drawer totals; a booked part payment back out of the prepaid sum
// *prepaid and both prepaid totals (not in pay by seat).
void RecoverEftRpt(remote_global* ctx);
void ReturnPrepaidAmount(remote_global* ctx, int32_t* prepaid, int32_t amount);
