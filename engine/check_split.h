// Seats, split check and check transfer.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct tax_blk;

int MakeSeatTtl(remote_global* ctx, int32_t* amounts, tax_blk* taxes, uint8_t* used, int32_t* grand_total,
                int* seat_count, uint8_t* totals_rec, int accumulate);
int GetMaxSeatinSale(remote_global* ctx);
int GetNumOfSeatinSale(remote_global* ctx, int seat);
// 1 when a line in [from, to) is marked for split, else 0.
int IsSplChkItem(remote_global* ctx, int from, int to);
// The first main PLU line after the previous candidate with that code, or -37.
int GetItemzFromBuffer(remote_global* ctx, const uint8_t code[9]);
