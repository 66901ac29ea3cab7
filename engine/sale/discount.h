// Item and sale discounts: the computation of a percent line (rate or
// amount, on one item or on the sale) into the covered lines, the taxable
// amounts and the percent-key counters, and its take-back when the line is
// voided.
#pragma once
#include <cstdint>
#include <vector>

struct remote_global;
struct itemz_tbl;
struct itemz_rec;
struct itemz_work;
struct tax_blk;
struct func_key;

// Sum of the shares already given out for the percent line being computed.
extern int32_t slBackDcntAmt;

// Computes percent line `index` of `items` (the table being itemized):
// `source` is the transaction accumulator, `taxes` the line's tax work
// accumulator, `work` the work record (its amount is the line's discount or
// surcharge). 0, -70 for a line that is not a percent line, or a packed-BCD
// error.
int PcntItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* source, tax_blk* taxes, itemz_work* work,
              int pass);

// The share of line `index` in `discount` spread over lines start..end-1 in
// proportion to `amount` / `base`; the last eligible line takes what is left
// so that the shares add up to `discount`. With `commit` the share counts
// into slBackDcntAmt.
int32_t slCalDcntedAmt(remote_global* ctx, int32_t amount, int32_t base, int32_t discount, int start, int end,
                       int index, int seat, int commit);

// The item discount of `line` for percent line `pcnt_line` of key `key`:
// by rate (`by_amount` 0) from the line's shown amount, by amount from the
// work record's amount. The signed discount is left in `work` and added to
// the percent line's item-discount sum. 0 or a packed-BCD error.
int CalEachItemDisc(remote_global* ctx, int32_t rate, itemz_work* work, tax_blk* taxes, int line, int key,
                    int pcnt_line, int pass, int by_amount);

// A sale rate into record `r` of `taxes` (base record 6 with `tray`, else r,
// 4 for r 0); `mode` 0 posts into r and the base record, 1 only the total
// of a non-empty source record, 2 only the taxes of the base record, 4 into
// r. `discount` gets the rate applied to the base record's total. 0 or a
// packed-BCD error.
int CalSalePerDisc(remote_global* ctx, const tax_blk* source, tax_blk* taxes, int r, int key, int pcnt_line,
                   int32_t rate, int mode, int tray, int pass, int32_t* discount);

// Line `line` of `items`, a PLU line just voided: the share it held of a
// sale discount that nets the item totals and stays standing moves to the
// last netted main line the discount still covers, so that the item totals
// carry the whole discount the sale keeps (a line stored with a check, whose
// totals were counted at the store, moves them by the share).
void KeepNettedShare(remote_global* ctx, itemz_tbl* items, int line);

// Lines from..to-1 of `items` were just taken back (voided or corrected):
// an item rate discount standing after them that covered one of those items
// and covers others that stay becomes the rate of what stays. Its line, the
// covered lines' net amounts, `taxes` and the key's counters move by the
// difference; the percent lines changed are added to `changed`. 0 or a
// packed-BCD error.
int ItemRateLeft(remote_global* ctx, itemz_tbl* items, int from, int to, tax_blk* taxes, std::vector<int>* changed);

// Clears the discount marks of lines from..to-1 that no percent line covers
// any more.
void CheckPcnt(remote_global* ctx, int from, int to);

// 0 for a line of type 0, 1, 2 or 10 that is neither error-corrected nor
// voided, else -4.
int IsPcntable(const itemz_rec* record);

// 1 when line `r` takes a share of a sale amount (or DO IT) line of key
// `key` and seat `seat`: an unvoided PLU line of type 0 of that seat, not
// netted when it was registered, whose group the key may discount; else 0.
int TakesSaleAmount(const func_key& key, const itemz_rec* r, int seat);
// 0 when PLU status group `group` (36 bytes) allows percent key `key`:
// "ALLOW SURCHARGE?" for a surcharge key, "ALLOW DISCOUNT?" otherwise; else -1.
int IsPcntPLU(const func_key& key, const uint8_t* group);
