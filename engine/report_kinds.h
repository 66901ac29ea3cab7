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

// Time-period totals kinds: 8 time periods, 9..18 destinations 1..10 by
// time, 19..22 check tracks 1..4 by time.
inline constexpr int kTimelyTime = 8, kTimelyDest1 = 9, kTimelyTrack1 = 19, kTimelyLast = 22;
inline constexpr int kMaxTimePeriods = 96;
// Adds amount and count into record `record` of the context's copies of a
// timely kind at every enabled level: 1, -69 for an unknown kind, -51 for a
// record beyond the file, or a BCD error.
int UpTimely(remote_global* ctx, int32_t amount, int32_t count, int record, int kind);
// UpTimely for every flagged period (flags: kMaxTimePeriods bytes); nothing
// in training; negate 1 negates count and amount.
void AdTimely(remote_global* ctx, int32_t count, int32_t amount, const uint8_t* flags, int kind, uint8_t negate);
// dir 0: the SRAM timely totals into the context's copies (marking them
// current for the next posting); otherwise the copies back into the SRAM.
void CopyTimely(remote_global* ctx, int dir);

// Flags (periods[p] = 1) the programmed time periods that contain hhmm `t`;
// a period may run over midnight. The caller clears the flags first.
void MkTimePeriodInx(int t, uint8_t* periods);
// The time of the posting: stores hhmm in the context, gives the day
// (0..30) and hour (0..23) indexes and flags the time periods.
void MakeTimelyIndex(remote_global* ctx, uint8_t* periods, int* dayIndex, int* hourIndex);
