// Report totals by kind: what one item line, or the context's counter
// arrays, add to each kind of totals when a transaction is posted (line
// counters and VAT, stock, recipes, product mix, time periods and groups by
// time, shifts, station and custom report totals, mix and match).
#pragma once
#include <cstdint>

struct remote_global;
struct itemz_tbl;
struct itemz_rec;
struct tax_blk;
struct date_time;

// Counters of main-table line i for lines of types 0, 1 and 10 (others are
// ignored): 0, or the error of reading its PLU record or gallon count.
int Up2Report(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate);
int UpPluDept(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate);
// "ADJST TTL", the PLU level total and the group counters of line i with
// count e, amount f and gross amount g: 0, or a PLU read error. With "2.  VAT
// SUBTRACTED FROM INDIV PLU TTLS" the amount loses its VAT, whose shares by
// tax go to values[0..5] (taxes 1..6; values holds 7).
int UpdatePluDeptSub(remote_global* ctx, itemz_tbl* table, int i, int32_t e, int32_t f, int32_t g, tax_blk* taxes,
                     int32_t* values, uint8_t negate);
// A line stored with a check whose net amount moved by `delta` since it was
// stored (a netting discount taken back after the recall): "ADJST TTL", its
// PLU level total and its group counters move with it (count 0), as the
// store counted the line at its net amount. 0, or a PLU read error.
int UpStoredNetMove(remote_global* ctx, const itemz_rec* rec, int32_t delta);
// The VAT shares (values[0..5]) of the VAT taxes the sale is exempt from and
// line i's status group charges go back into its amount, its PLU level total
// and "ADJST TTL"; the line's backup amount becomes its amount.
void UpPluDeptVAT(remote_global* ctx, const int32_t* values, int i, uint8_t negate);

// MDSE RETURN has "SKIP ADJUSTMENT OF PLU TOTAL?": returns leave the PLU
// totals and "ADJST TTL" alone.
bool ReturnSkipsPluTotal();

// The VAT contained in `amount` at `rate` (thousandths of a percent: 19000
// is 19 %), rounded by "1.  TAX ROUNDING FACTOR".
int32_t GetEachVATAmt(int32_t amount, int32_t rate);
// `amount` less the VAT of the line's VAT taxes (tax status spread by
// MakeTaxArray `kind`); the shares go to values[0..5], the others 0.
int32_t TtlWithoutVAT(remote_global* ctx, const itemz_rec* line, int kind, int32_t amount, int32_t* values);
// `amount` less the VAT of the VAT taxes common to percent key `key` and
// tax status `status` (spread by MakeTaxArray `kind`).
int32_t PcntTtlWithoutVAT(remote_global* ctx, int32_t amount, int key, const uint8_t* status, int kind);

// Subtracts count (hundredths) from the stock of PLU record `record` in the
// context's stock copy: 0, or the BCD error.
int UpStockCnt(remote_global* ctx, int32_t count, int record);
// The stock step of a sold PLU line with count c: its own stock, or that of
// its stock link PLU. 0, or an error with *name the journal name of the step.
int PostLineStock(remote_global* ctx, const itemz_rec* line, int32_t c, const char** name);

// Flag bytes of the time periods (one per period).
inline constexpr int kMaxTimePeriods = 96;

// Flags (periods[p] = 1) the programmed time periods that contain hhmm `t`;
// a period may run over midnight. The caller clears the flags first.
void MkTimePeriodInx(int t, uint8_t* periods);
// The time of the posting: stores hhmm in the context, gives the day
// (0..30) and hour (0..23) indexes and flags the time periods.
void MakeTimelyIndex(remote_global* ctx, uint8_t* periods, int* dayIndex, int* hourIndex);

// The clock of the posting: RTCRead, with the hour and minute replaced by
// the void time the context holds when "37. ENTER TIME FOR TRANSACTION
// VOID" is set and a void time was entered. The result of RTCRead.
int GetRTC(remote_global* ctx, date_time* dt);

// Shifts 1..4: shifts[k - 1] = 1 for each shift containing hhmm `t` (or the
// current shift under "19. USE MANUAL SHIFT CHANGE"). The caller clears the
// four flags first.
void MkDayShiftInx(int t, uint8_t* shifts);
// The financial counters into the totals of every flagged shift. 1, or a
// BCD error.
int UpShiftRpt(remote_global* ctx, const uint8_t* shifts);
// The current shift (1..4, 0 none yet), set by SHIFT CHANGE. A system
// variable of the programmed data, so it survives a restart.
uint8_t GetCurrentShift();
void SetCurrentShift(uint8_t shift);

// Product-mix periods containing hhmm `t` (no wrap over midnight); flags
// up to kMaxTimePeriods. The caller clears the flags first.
void CheckPmixTime(int t, uint8_t* periods);
// Count and amount into the product-mix totals of groups g1 and g2 (0: none)
// for every flagged period, and the count into today's projection block.
// 0, -51 for a group beyond the product-mix groups, or a BCD error.
int UpProdMix(remote_global* ctx, int g1, int g2, int32_t count, int32_t amount, const uint8_t* periods);

// Ingredients used by `count` (hundredths) of recipe R, following its
// sub-recipes to a bounded depth. 0; -51 for a recipe or ingredient number
// beyond its file or a chain deeper than kMaxRecipeDepth (a recipe that
// contains itself); or a read or BCD error. A recipe refused so posts
// nothing.
inline constexpr int kMaxRecipeDepth = 8;
int UpRecipe(remote_global* ctx, int32_t count, int R);

// Group by time period: count and amount into the PLU group, the two groups
// of status group record `st` and the period total (counter 99) of every
// flagged period at every kept level. 1, or a BCD error.
int AdGrpTimely(remote_global* ctx, int32_t count, int32_t amount, int group, const uint8_t* st,
                const uint8_t* periods);

// Coupon slot of the SRAM station totals: count 1 and the sale total when
// the main table holds a coupon. 1; 0 without a coupon or the file; or a
// BCD error.
int UpCpnTransInStationRpt(remote_global* ctx);

// numbers[i] := the total number (1..997) of custom report line i when the
// line's kind is `kind` (1 financial, 2 time), else 0; other kinds leave the
// 50 numbers untouched.
inline constexpr int kCustomLines = 50;
void MkCustomInx(uint16_t* numbers, int kind);

// Mix-and-match totals of line `line`'s promotion table at every kept level
// (mode 0). 0, or a BCD error; a table beyond the file posts nothing.
int UpMNM(remote_global* ctx, const itemz_rec* line, int32_t count, int32_t amount, int mode);
// Select discount of percent line `line`: the count limited by its
// promotion table's quantity limit. 0, or a BCD error.
int UpSelectDcnt(remote_global* ctx, const itemz_rec* line, int32_t count, int32_t amount, int mode);
