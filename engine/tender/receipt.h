// The frame of every receipt, journal part and printout: header and trailer
// lines, the consecutive (receipt) number and its printed form, the small
// blocks around the item lines, issuing a sale's receipt and the
// per-employee buffered receipt.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;
struct date_time;

inline constexpr uint32_t kConsNoMax = 999999;
// Print kind of PrnPostamble that returns the trailer line unprinted.
inline constexpr int kPrnReturnLine = 99;
// A line counter above this marks a report printout (PrnPreamble).
inline constexpr uint16_t kReportCounterBase = 30000;
// Room GetEmpDesc needs: "EMPLOYEE#65535" and its terminator.
inline constexpr int kEmpDescSize = 16;

// The consecutive number: 1..999999, advanced once per finished sale (not
// while the sale's receipt count is non-zero), wrapping to 1.
void IncConsNo(remote_global* ctx);
// Stores n (0 after a reset) and starts the kitchen consecutive number at n + 1.
void SetConsNo(remote_global* ctx, uint32_t n);

// The number as printed: n itself, or scrambled with "11. TRANSACTION # IS
// RANDOM NUMBER". The scrambler is one-to-one on 0..999999, so distinct
// receipts print distinct numbers.
uint32_t Shuff(uint32_t n);
// Its steps: a fixed permutation of the low 19 bits, and a fixed permutation
// of the six decimal digits after adding a constant (modulo 1000000).
uint32_t Shuff1(uint32_t n);
uint32_t Shuff2(uint32_t n);

// The 40-column date line of the header (line holds 41 bytes); with withTime
// the time follows the date. `when` is the time to print, nullptr the clock.
void MakeReceiptDateMsg(remote_global* ctx, char* line, int withTime, const date_time* when = nullptr);
// The time text of the trailer ("TIME   14:05" with "TIME", else empty);
// text holds 41 bytes.
void MakeReceiptTimeMsg(remote_global* ctx, char* text, const date_time* when = nullptr);

// Header and trailer. `dest` is the packed-BCD system printer, `counter`
// the job's line counter, `kind` the print kind (0 receipt, 1 detail, 5
// electronic journal). 0, or the negative result of the print path or of
// GetEmpDesc (trailer).
int PrnPreamble(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind);
int PrnPostamble(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind);
// Return mode: the trailer line (41 bytes) is written into `line`, nothing
// is printed and the receipt count is unchanged; `kind` is ignored (99).
int PrnPostamble(remote_global* ctx, uint8_t dest, char* line, int kind);

// n feed lines: one blank line, or one feed control line for n > 1.
int PrnLfeed(remote_global* ctx, int n, uint8_t dest, uint16_t* counter);
// NUL bytes among the first n of text become blanks; a NUL at n.
void NullCheck(char* text, int n);
// The employee's printed name into text (kEmpDescSize bytes): the
// 12-character name, or "EMPLOYEE#007" for an unnamed employee 7; empty for
// employee 0.
// Returns the length, or the negative error of the record read.
int GetEmpDesc(int employee, char* text);

// Small blocks around the item lines, one line each through the print filter.
int PrnVoidLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind);
int PrnTableNo(remote_global* ctx, uint32_t table, int key, uint8_t dest, uint16_t* counter, int kind);
// The sale's table number (0 none): the context keeps it as 4 packed-BCD
// digits, thousands and hundreds in the first byte, tens and units in the
// second.
uint32_t SaleTableNo(const remote_global* ctx);
// The sale's table line, labelled with the name of the TABLE key of the
// sale's check track.
int PrnSaleTableNo(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind);
int PrnGuestNo(remote_global* ctx, uint32_t guests, uint8_t dest, uint16_t* counter, int kind);
int PrnOrderNo(remote_global* ctx, uint8_t dest, uint16_t* counter, int code, int kind);
int PrnBitmaps(remote_global* ctx, uint8_t dest, uint16_t* counter);
int PrnBottleReturn(remote_global* ctx, uint8_t dest, uint16_t* counter);

// The receipt of the finished transaction, when its receipt is due, with
// the journal copy of its first receipt and the employee's buffered copy.
// printKind is the saved transaction kind (97 combined checks, 98 split
// payment, 99 pay by seat). Answers 0.
int IssueRcpt(remote_global* ctx, uint8_t* scratch, key_event* ev, int printKind);

// The head words of a receipt of its own (sign-on and sign-off, clock in and
// out): the transaction kind word, the employee word and the time word.
struct own_receipt_head {
  int32_t kind;
  int32_t emp;
  int32_t time;
};
// Issues a receipt outside any sale: clears the tender print block, writes
// `head` into it, counts a consecutive number and issues the receipt of
// `printKind` for `ev`, due for this one issue whatever the last sale left
// in the flags. The flags and the printed-line count are restored and the
// block is cleared again afterwards.
void IssueOwnReceipt(remote_global* ctx, const own_receipt_head& head, const key_event& ev, int printKind);

// Prints the buffered receipt of the signed-on employee (in the Null state
// the previous one); kind 0 or 5 as a whole job of its own.
int PrnReprint(remote_global* ctx, key_event* ev, uint8_t dest, int kind);
// Keeps the reprint buffer as the signed-on employee's buffered receipt.
void SaveClkBuf(remote_global* ctx);
