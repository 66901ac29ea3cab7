// Foreign currency: the CURR.CONV1..5 keys and the conversions that the key,
// tendering and the tender print block share. Rates and intermediate values
// are R values (store/bcd.h); amounts are in smallest units of their currency.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kRealSize = 16;

// Rate of conversion key `code` (26..30) as RATE / 10^decimal position.
// 0, -44 when the RATE is 0, -51 for a decimal position above 6, or a BCD error.
int MkConvRate(int code, uint8_t rate[kRealSize]);

// Home amount in the context's active currency, unrounded. With a euro base
// every rate counts foreign units per home unit; with a local base rate 1
// counts home units per unit of currency 1 and the others count their units
// per unit of currency 1. 0 or an arithmetic or rate error.
int Total2Foreign(remote_global* ctx, int32_t amount, const uint8_t rate[kRealSize], uint8_t out[kRealSize]);
// Home amount in currency 1, rounded half up.
int Base2Foreign(int32_t amount, int32_t* out);
// Home amount in currency n (1..5), rounded half up. The active currency of
// the context is left as it is, so a receipt cannot turn the next tender
// into a foreign one.
int Total2Forn25(remote_global* ctx, int32_t amount, int n, int32_t* out);
// The inverse: a keyed amount of currency n in home units, rounded half up.
int Foreign2Home(int32_t amount, int n, int32_t* out);

// Prints one foreign-currency line when the print options allow its kind:
// 0 total, 1 tender, 2 change in currency 1; 3, 4, 5 total, tender, change in
// currencies 2..5; other kinds always. `currency` 0 is the home currency.
// 0 or the print error.
int PrtForeign1(remote_global* ctx, int kind, int32_t amount, uint8_t dest, uint16_t* counter, int lineKind,
                int flag, int currency);

// Key handlers of the state tables.
int RegFuncConv(remote_global* ctx, key_event* ev);
