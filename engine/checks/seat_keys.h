// Seat numbers of the sale's lines, payment by seat and the table map key.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

inline constexpr int kSeatLineSize = 36;     // one line of the seat list
inline constexpr int kSeatListMax = 20;      // seats a payment-by-seat list may hold
inline constexpr int kSeatIndexes = 100;     // seat s at index s - 1, the lines without a seat at 99

// Seat-assign request of SEAT # without digits: a bit of the pending
// registration record's weight display byte, so that CLEAR drops it.
inline constexpr uint8_t kPendSeatAssign = 0x10;
// Seat-entry flag: a bit of the transaction options' seat mark byte.
inline constexpr uint8_t kSeatMarkEntry = 0x04;

// Payment by seat, SEAT # without digits after SUBTOTAL: runs the seat
// screen to its end. 0 (-10 when the closing tender warns of the cash in
// drawer), -302 when the screen was closed, or an error.
int RegFuncSeatPayment(remote_global* ctx, key_event* ev);

// Builds one seat list line per seat index whose flag is set, in index
// order, from index `first` on: the seat label, the seat's tax right-aligned
// to column 20, its amount to column 33, a NUL at byte 33 and the seat
// index + 1 in byte 34. `lines` holds kSeatListMax lines; indexes past
// that are not listed. Answers the number of lines built.
int MkSeatTtlMsg(const int32_t* amounts, const int32_t* taxes, const uint8_t* flags, char (*lines)[kSeatLineSize],
                 int first);

// Marks every line of the main table that belongs to `seat` as paid by
// seat, except non-add numbers, texts, separators and lines a second mark
// protects.
void SetPayedBySeatFlag(remote_global* ctx, int seat);

// Key handlers of the state tables.
int RegFuncSeatNo(remote_global* ctx, key_event* ev);
int RegFuncTableDsp(remote_global* ctx, key_event* ev);
