// Seats, split check and check transfer.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct remote_global;
struct key_event;

// Seat totals of the sale for payment by seat. Per seat index (seat s at
// s - 1, seat 0 at 99): amount without tax, tax and a used flag (the caller
// clears the arrays). The grand total, the seat count and the seven values
// of `totals` (the seventh the tax) are set here. The rounding of the seat
// taxes against the sale's tax goes to one seat (ubLastSeat). With
// `accumulate` while ubSeatTaxMark is set, the seats' taxables are only
// gathered in aubSeatTaxBlk. 0, or the error of the tax computation.
int MakeSeatTtl(remote_global* ctx, int32_t* amounts, int32_t* taxes, uint8_t* used, int32_t* grand_total,
                int* seat_count, int32_t* totals, int accumulate);
// Highest seat among the sale's lines.
int GetMaxSeatinSale(remote_global* ctx);
// seat 1..99: the lines of that seat; 0: the runs of equal seats in line order.
int GetNumOfSeatinSale(remote_global* ctx, int seat);
// 1 when a line in [from, to) is marked for split, else 0.
int IsSplChkItem(remote_global* ctx, int from, int to);
// Clears the split marks of every line of the sale: the check is then
// serviced whole.
void ReleaseSplit(remote_global* ctx);
// The first main PLU line after the previous candidate with that code, or -37.
int GetItemzFromBuffer(remote_global* ctx, const uint8_t code[9]);

// The numbers (5-byte packed BCD) of the open checks of employee `employee`
// (0: everyone's) in check file `file`, asked with key `code`: at most one
// answer's worth; none when the check master cannot be asked.
using CheckNo = std::array<uint8_t, 5>;
std::vector<CheckNo> CheckNumbersOf(remote_global* ctx, int file, int code, int employee);

// Key handlers of the state tables.
int ChkFuncTrsChk(remote_global* ctx, key_event* ev);
int SelectItem4SplChk(remote_global* ctx, key_event* ev);
