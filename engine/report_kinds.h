// Report totals by kind: the financial, employee and group counters that
// one item line adds when a transaction is posted.
#pragma once
#include <cstdint>

struct remote_global;
struct itemz_tbl;
struct itemz_rec;
struct tax_blk;

// Counters of main-table line i for lines of types 0, 1 and 10 (others are
// ignored): 0, or the error of reading its PLU record or gallon count.
int Up2Report(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate);
int UpPluDept(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate);
// "ADJST TTL", the PLU level total and the group counters of line i with
// count e, amount f and gross amount g: 0, or a PLU read error.
int UpdatePluDeptSub(remote_global* ctx, itemz_tbl* table, int i, int32_t e, int32_t f, int32_t g, tax_blk* taxes,
                     uint8_t negate);

// Subtracts count (hundredths) from the stock of PLU record `record` in the
// context's stock copy: 0, or the BCD error.
int UpStockCnt(remote_global* ctx, int32_t count, int record);
// The stock step of a sold PLU line with count c: its own stock, or that of
// its stock link PLU. 0, or an error with *name the journal name of the step.
int PostLineStock(remote_global* ctx, const itemz_rec* line, int32_t c, const char** name);
