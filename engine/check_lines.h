// Guest-check content in the register context, as far as tendering needs it
// before the check store is built: the balance, held items, the check's
// preparation for the totals and its close at the tender.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct tax_blk;

// The balance of a tax block's sale record with the pending taxable amounts
// added: its total plus the taxes it leaves (tax_only: the taxes alone).
// An error of the tax computation is returned.
int32_t GetTotal(remote_global* ctx, const tax_blk* taxes, int tax_only);
// Held kitchen items of the sale, in whole units.
int CntHoldItem(remote_global* ctx);
// Prepares the open check for the tender: the first item line the totals
// still have to receive (0 without a check), or -106 / -62.
int CheckPrep(remote_global* ctx, key_event* ev);
// Closes the open check when the sale is paid: 0, or the check store's
// error (no check open: 0).
int CheckEnd(remote_global* ctx, key_event* ev);
// The employee of the open check, 0 when unknown.
int OpenCheckEmployee(remote_global* ctx);
// How often the open check was printed.
int OpenCheckPrints(remote_global* ctx);
