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

// Options of a percent key record (func_key status bytes 21..23).
namespace pcntopt {
// ubStatus2 (byte 21)
inline constexpr uint8_t kInactive = 0x02;
inline constexpr uint8_t kManager = 0x04;
inline constexpr uint8_t kSale = 0x08;       // clear: an item key
inline constexpr uint8_t kAmount = 0x20;     // clear: a rate
inline constexpr uint8_t kSurcharge = 0x40;  // clear: a discount
inline constexpr uint8_t kOpen = 0x80;       // clear: preset
// ubStatus3 (byte 22)
inline constexpr uint8_t kCompValid = 0x02;
inline constexpr uint8_t kOverride = 0x04;         // "ALLOW PRESET OVERRIDE?"
inline constexpr uint8_t kOverrideManager = 0x08;  // "MANAGER REQ. FOR PRESET OVERRIDE"
inline constexpr uint8_t kAutoSeat = 0x10;         // "AUTO CHECK SEAT#"
inline constexpr uint8_t kNetsItem = 0x20;         // "FUNCTION NETS ITEM TOTAL?"
inline constexpr uint8_t kCouponsNoSbtl = 0x80;    // "ALLOW MULTIPLE SALE COUPONS W/O SBTL?"
// ubStatus4 (byte 23)
inline constexpr uint8_t kOnlyOne = 0x02;    // "ALLOW ONLY ONE DISCOUNT PER TRANS?"
inline constexpr uint8_t kDoIt = 0x04;       // the "DO IT" discount
inline constexpr uint8_t kSelective = 0x10;  // "SELECTIVE DISCOUNT?"
}  // namespace pcntopt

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
