// Guest-check content in the register context: loading a check's lines into
// the sale, writing the sale back into the check header and lines, the
// check's preparation for the totals and its close at the tender, and the
// item-table moves the check keys make (with the line references they shift).
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct tax_blk;
struct check_head;
struct itemz_rec;

// The balance of a tax block's sale record with the pending taxable amounts
// added: its total plus the taxes it leaves (tax_only: the taxes alone).
// An error of the tax computation is returned.
int32_t GetTotal(remote_global* ctx, const tax_blk* taxes, int tax_only);
// Prepares the open check for the tender: the first item line the totals
// still have to receive (0 without a check), or -106 / -62.
int CheckPrep(remote_global* ctx, key_event* ev);
// Copies the sale's tax block into the check header (second: the
// clerk-interrupt check buffer).
int MakeChkTax(remote_global* ctx, check_head* head, int second, key_event* ev);
// Closes the open check when the sale is paid: 0, or the check store's
// error (no check open: 0).
int CheckEnd(remote_global* ctx, key_event* ev);
// Runs the PRICE LVL key of the level a delivery account had switched from,
// and forgets it.
void RestoreDlvPriceLevel(remote_global* ctx);

// Loads a check buffer (header and lines) into the sale. mode 0: recalled or
// opened check, lines in front; 1: ADD CHECK, lines appended; 2: an
// interrupted employee's sale. 0, -74 or -5.
int RecallItemize(remote_global* ctx, uint8_t* check, int mode);
// Fills the header from the sale (keep: number and table stay).
void CheckHdUpdate(remote_global* ctx, check_head* head, int keep);
// Copies the sale's lines behind the header (the last separator left out,
// the ranges after it lowered): 0, or -5 when they exceed limit, and then
// nothing is written: the caller refuses the store and shows the error.
int CheckLineUpdate(remote_global* ctx, check_head* head, int limit);
// Mix and match of a recalled check's lines; the lines are kept in the
// previous mix-and-match buffers (-177 shown when they are full).
void SavePrevMnm(remote_global* ctx, int mode, check_head* head);
// Item-table moves with their reference shifts.
int PushItemize(remote_global* ctx, int count, int position, int check_limit, uint8_t kitchen_delta,
                int kitchen_offset);
void PopItemize(remote_global* ctx, int count);
int InsertItem(remote_global* ctx, const itemz_rec* line);
int ReplaceItem(remote_global* ctx, int position, const itemz_rec* line);
void RefreshItemz(remote_global* ctx, int first, int end);
// Shifts percent, correction and kitchen-entry references of the lines in
// [first, end): the first kitchen entry at first + kitchen_offset, or -1.
// The percent and correction ranges alone, of the lines at slots [from,
// end), for lines moved at line `first`.
void AdjustPercentRange(remote_global* ctx, int from, int end, int first, int delta);
int AdjustPercent(remote_global* ctx, int first, int end, int delta, uint8_t kitchen_delta, int kitchen_offset);
// Guests and total of the open table in the floor plan.
void SaveTableMng(remote_global* ctx, uint16_t guests, int32_t total);
