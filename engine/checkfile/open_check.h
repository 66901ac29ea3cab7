// The guest check a register context has open: its variables in the
// context, and what the sale, the tender and the totals read of its stored
// header (ctx->pubPbal, or the interrupted employee's check ctx->pubClk).
#pragma once
#include <cstdint>

struct remote_global;
struct tax_blk;

// Forgets the open check: number, table, guests, prepayments, deposits.
void ChkClear(remote_global* ctx);
// ChkClear at the end of a sale, with the check title line, the table of
// the map, the delivery order and the previous mix-and-match lines.
void InitCheckVars(remote_global* ctx);
// Held kitchen items of the sale, in whole units.
int CntHoldItem(remote_global* ctx);
// The employee of the open check, 0 when unknown.
int OpenCheckEmployee(remote_global* ctx);
// How often the open check was printed.
int OpenCheckPrints(remote_global* ctx);
// The stored total and tax block of the open check (or clerk-interrupt
// check) that the sale posting reads: 0 / nullptr without one.
int32_t CheckHeadTotal(remote_global* ctx);
tax_blk* CheckHeadTaxBlk(remote_global* ctx);
