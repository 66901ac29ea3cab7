// The percent keys "% 1" to "% 10": item and sale discounts and surcharges
// by rate or amount, coupons for the next PLU, the "DO IT" discount and the
// selective discount over a promotion table. The keys only build percent
// lines; the itemizer computes them.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct func_key;

inline constexpr int kFuncPcnt1 = 157, kFuncPcnt10 = 166;

// Its options are the places fk::pcnt of store/func_key_opts.h.

// Handler of codes 157..166: 0 or a negative error; a refusal inserts nothing.
int RegFuncPcnt(remote_global* ctx, key_event* ev);
// The lines a percent key covers: [start, end). 0 or the error of the focus.
int SetPcntRange(remote_global* ctx, const func_key* key, int* start, int* end);
// 1 when the sale holds a percent line that is neither corrected nor voided.
int CheckOneSbtl(remote_global* ctx);
// Applies selective discount table `table` (1-based) with key `code` to the
// sale's qualifying PLU lines. 0 or a negative error; the lines discounted
// before an error stay discounted.
int FuncSelective(remote_global* ctx, int table, int code);
// Discounts the complete sets of PLU line `line` (quantity `qty` in
// hundredths, set quantity `setqty`): splits off the rest, inserts the
// selective line and itemizes. `amount` gets the discount. 0 or an error.
int AddSelectiveDisc(remote_global* ctx, int line, int32_t price, int code, int table, int32_t qty, int setqty,
                     int32_t* amount);
