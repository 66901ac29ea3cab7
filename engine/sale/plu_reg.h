// PLU registration: the PLU keys' handler and its ordered checks (stock,
// authority, condiments, seats, sign, scale, limits), the item record it
// builds and where the line goes (appended, after its main item, or merged
// into a like line), and the small helpers of the registration path.
#pragma once
#include <cstdint>

#include "engine/core/sale_mode.h"

struct remote_global;
struct key_event;
struct itemz_rec;
struct tax_able;

// Context ubCondState bits.
inline constexpr uint8_t kCondRequired = 0x01;   // the last PLU asks for a condiment
inline constexpr uint8_t kCondNonAddNow = 0x02;  // a non-add number was entered
inline constexpr uint8_t kCondNonAddUsed = 0x04; // ... and taken by the last item
// Context ubSeatState bits.
inline constexpr uint8_t kSeatSingleItem = 0x01;  // the sale closes after its single item
inline constexpr uint8_t kSeatEntered = 0x02;     // a seat number was entered for the next item
inline constexpr uint8_t kSeatItemDone = 0x04;    // an item was registered in the sale
inline constexpr uint8_t kSeatRequired = 0x08;    // the open check's tracking file asks for seats

// Key event flag of an event made by a link chain.
inline constexpr uint8_t kKeyEvChain = 0x02;

// Handler of 167 (PLU code), 1001 (touch PLU key) and 1002 (keyboard PLU
// key or scanner data). 0 or a negative error.
int RegFuncPlu(remote_global* ctx, key_event* key);
// The registration itself; 256 (PRICE CHG) registers at the context's
// price-change price. 0 or a negative error; a refusal changes no line.
int PLU2Buff(remote_global* ctx, key_event* key);

// 0; with the key repeating the last line, mode 1 and that line's price.
int ChkRepeat(remote_global* ctx, key_event* key, int32_t* price, int* mode);
// The group's sale rules for a line being built (scale, promo, waste,
// non-add number). 0 or an error.
int ChkPluSale(remote_global* ctx, itemz_rec* rec, const uint8_t* group, int32_t price, int mode);
// The weight of a scaleable line: the pending one, or read from the scale
// for an auto-scale group. 0 or an error (-54 no weight).
int GetScale(remote_global* ctx, itemz_rec* rec, int32_t price, const uint8_t* group);
// Quantity (hundredths) of the key's PLU already in the sale: kind 1 every
// registered unit; kind 0 lines at `price` (free items counting negative).
// `found` is set when such a line exists. 0.
int GetSameSoldCount(remote_global* ctx, key_event* key, int32_t* sum, int32_t price, int* found, int kind);
// Quantity in hundredths of a line with a multiplication (the record's, or
// the pending one), and 100 / divisor. 0 or -51.
int CalMulDivCount(remote_global* ctx, const itemz_rec* rec, int32_t* count, int32_t* factor);

// Walks the main item table from `from` to `to` (backward when set) for the
// first line of `kind` (mode 0 main items, mode 1 discount targets), or the
// one reached after `nth` of them. The index, or -1.
int GetNextMainItem(remote_global* ctx, int from, int to, int backward, int mode, int nth, int kind);

// A standing condiment at line `i` marks the main line it is printed under
// as having condiments again, as its registration did: like items rung later
// do not join that line. Other lines change nothing.
void MarkCondimentMain(remote_global* ctx, int i);

// Clears the buy-one-get-one state of the link pass.
void InitPizzaVars(remote_global* ctx);
// dst = taxables[n] plus the context's pending taxable amounts.
void CheckDonutCnt(remote_global* ctx, const tax_able* taxables, tax_able* dst, int n);
// Turns every NUL among the first `len` characters (the text's length when
// 0) into a space.
void FillSpace(char* text, int len);
