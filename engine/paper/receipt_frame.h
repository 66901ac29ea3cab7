// The frame of every receipt, journal part and printout: header and trailer
// lines, the consecutive (receipt) number and its printed form, and the
// small blocks around the item lines that read only the context (the void
// mark, the table, guests and the bitmaps).
#pragma once
#include <cstdint>

struct remote_global;
struct date_time;
class PowerFailGuard;

inline constexpr uint32_t kConsNoMax = 999999;
// Print kind of PrnPostamble that returns the trailer line unprinted.
inline constexpr int kPrnReturnLine = 99;
// A line counter above this marks a report printout (PrnPreamble).
inline constexpr uint16_t kReportCounterBase = 30000;
// Room GetEmpDesc needs: "EMPLOYEE#65535" and its terminator.
inline constexpr int kEmpDescSize = 16;

// The frame's own lines are never kept in the reprint buffer: while one is
// held the print and reprint states are off, and they come back as found
// when it goes (RECEIPT puts a new frame around the kept lines).
class PrnStateHold {
 public:
  explicit PrnStateHold(remote_global* ctx);
  ~PrnStateHold();
  PrnStateHold(const PrnStateHold&) = delete;
  PrnStateHold& operator=(const PrnStateHold&) = delete;

 private:
  remote_global* ctx_;
  uint8_t prn_, rep_;
};

// The consecutive number: 1..999999, advanced once per finished sale (not
// while the sale's receipt count is non-zero), wrapping to 1.
void IncConsNo(remote_global* ctx);
// Writes n as the consecutive number inside the caller's power-fail bracket
// (both contexts advance the one number: the bracket also serialises the
// read and the write).
void StoreConsNo(PowerFailGuard& guard, uint32_t n);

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
int PrnBitmaps(remote_global* ctx, uint8_t dest, uint16_t* counter);
