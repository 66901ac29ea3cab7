// The sale list of the register screen, the pole display of the last item
// and the short texts the customer display shows, built from the item table.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kSaleLineBytes = 41;    // a sale-list line and its terminator
inline constexpr int kMaxMnmPole = 500;      // mix-and-match pairs remembered per sale
inline constexpr int kSysDescLen = 25;       // longest display text GetSysDesc copies

// MkSaleDispMsg preMask bits.
inline constexpr int kSdKeepVoided = 0x01;
inline constexpr int kSdNoPole = 0x02;
inline constexpr int kSdDescOnly = 0x04;
inline constexpr int kSdJournal = 0x08;
inline constexpr int kSdVoidMark = 0x10;
inline constexpr int kSdPrintTax = 0x20;
inline constexpr int kSdNoSymbol = 0x40;
inline constexpr int kSdNoSeat = 0x80;
inline constexpr int kSdNoQty = 0x100;
inline constexpr int kSdPoleNeg = 0x200;

// MkSaleDispMsg modes.
inline constexpr int kSdModeNormal = 0;
inline constexpr int kSdModePrintVoid = 1;
inline constexpr int kSdModeMainTable = 100;

// Builds the texts of item `index`: its sale-list line into `out` (outLen
// bytes, the last one always NUL; callers pass the item's auxiliary acLine),
// its short, mix-and-match and long texts into its auxiliary record, and the
// pole display. `qty` in hundredths, `amount` in the smallest unit,
// `decimals` a PutDecimal code (99 = system). 0, or the error of a failed
// record read.
int MkSaleDispMsg(remote_global* ctx, int index, char* out, int32_t qty, int32_t amount, int decimals,
                  int outLen, int preMask, int mode);

// Redraws the changed part of the sale list and the "TOTAL" line; `keep`
// non-zero leaves the end of the list untrimmed.
void DspItemz(remote_global* ctx, int keep);

// Appends the mix-and-match lines from item `first` on, then the "TOTAL" line.
void DspMnmItemz(remote_global* ctx, int fromRecallTable, int first);

// Writes a 40-column line into the sale list: `line` -1 appends, a line
// past the end is reached through empty lines; `column` c > 1 keeps the
// existing line's first c-1 characters.
void DisplayRegString(remote_global* ctx, int column, int line, const char* text, uint8_t attr);

// Item index of the focused sale-list line; -37 when none (0 in the
// handheld-order context).
int GetItemzFromFocus(remote_global* ctx);

// 1 when item `index` of the main table is error-corrected or voided.
int IsRemoveItem(remote_global* ctx, int index);

// Copies display text n (at most 25 characters, up to its first NUL) to
// `dst` (kSysDescLen + 1 bytes), terminated when `terminate` is non-zero.
// Answers the length.
int GetSysDesc(char* dst, int n, int terminate);

// Appends the seat and taxable-status marks to the descriptor `text`
// (width + 1 bytes) within `width` characters; the marks overwrite the
// descriptor's end when both do not fit. `plu` is the item record whose tax
// status is read with MakeTaxArray kind `taxMode`; `printForm` selects the
// print option of the indicators. Answers the new length.
int MkPluDesc(remote_global* ctx, char* text, int width, const uint8_t* plu, int taxMode, int seat, int printForm);

// 1 when the (amount, PLU record) pair of mix-and-match item `item` has not
// reached the pole display in this sale (and remembers it), else 0.
int IsMnmPole(remote_global* ctx, const uint8_t* item, int32_t amount);
