// Amounts of item lines: the PLU line (price, multiplier and split divisor,
// weight, signs, rounding, taxes), the tip line, the amount of a line at its
// accumulated quantity, and the seat, gross/net and gallon helpers.
#pragma once
#include <cstdint>
#include <string>

struct remote_global;
struct itemz_tbl;
struct itemz_rec;
struct itemz_work;
struct tax_blk;

// A sale's running total must stay within this many smallest units.
inline constexpr int32_t kSaleAmountLimit = 500000000;

// Computes PLU line `index` (types 0 and 1) of `items` into the work record
// and the line's tax work accumulator. `pass`: 0 new lines, 1 correction,
// 2 and 3 the same while a recalled check is itemized. 0, 19888 + n when
// mix-and-match line n must be recomputed, or a negative error (-37 a
// not-found PLU, -4 no status group, -51 the extended amount takes the sale
// total out of range, record and arithmetic errors).
int PluItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* taxes, itemz_work* work, int pass);
// Computes tip line `index` (type 11) and posts it straight into the
// counters and the transaction accumulator. 0.
int TipItemz(remote_global* ctx, itemz_tbl* items, int index, itemz_work* work, int pass);

// Applies the record's multiplier and split divisor to qty_amount
// (quantity, amount), each rounded by "5.  ROUNDING ON SPLIT PRICE/DECIMAL
// MULT". 0, or -51 when a result leaves the 32-bit range.
int CalMulDiv(remote_global* ctx, const itemz_rec* rec, int32_t qty_amount[2]);
// Amount of main-table line `index` at its accumulated quantity: 0, 2 for
// a gallonage group (the amount is the stored one), or an error.
int CalItemTtlAmt(remote_global* ctx, int index, int32_t* amount);
// Quantity `qty` (hundredths, negative for a return or a void) of PLU line
// `rec` as the line charges it, when the hundredths would not tell it: the
// quantity of one registration whose own multiplier (and split divisor)
// has a third decimal ("0.333", "-1.125"). Empty otherwise: a quantity in
// whole hundredths, a merged line, a weight, a factor of more decimals.
std::string ChargedQtyText(remote_global* ctx, const itemz_rec* rec, int32_t qty);
// Applies the record's sign flags to `amount`; 1 when it changed, else 0.
int MakePluSign(const itemz_rec* rec, int32_t* amount);
// Posts the lines from..to-1 (main table first, promotion table after it)
// of one seat into `taxes`; 1 when a line was posted, else 0.
int GetSeatTtl(remote_global* ctx, tax_blk* taxes, int seat, int from, int to, int discountable_only, int paid);
// Gross (kind 0) or net (kind 1) sales counters; a correction pass takes
// them back.
void UpGrossFinClk(remote_global* ctx, int is_hash, int32_t count, int32_t amount, int pass, int kind);
// Gallon count of gallonage line `index` at `price`: 0, or -51 for a price
// that is not positive.
int MkGasCnt(remote_global* ctx, int32_t price, int32_t* count, int index);

// The running sale total: the total of the transaction accumulator's sale record.
int32_t SaleRunningTotal(remote_global* ctx);
// num / den rounded the way a computed packed-BCD value is (the RoundFunc
// kind); -51 when the result leaves 32 bits.
int RoundRatio(__int128 num, __int128 den, int kind, int32_t* out);
