// The item lines of a receipt, journal copy or guest check: the receipt body
// on every routed receipt printer, the walk over the item table with its
// print filters and the printing by group, the lines of one PLU item, the
// lines of function-only transactions and the slip page control.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// Devices passed down the item walk.
inline constexpr int kDevReceipt = 0, kDevJournal = 1, kDevGuestCheck = 2, kDevEj = 5;
inline constexpr int kDevComputeOnly = 7, kDevComputeOnly2 = 8;  // the amount without printing
inline constexpr int kDevCheckNoSeat = 99;  // IsPrintable: a guest check that ignores the seat step

// PrnOnePLU modes.
inline constexpr int kPluModeFilter = 0, kPluModeJournal = 1, kPluModeCheckFilter = 2, kPluModeCheckJournal = 3;

// PrintRcptItems kinds.
inline constexpr int kRcptFuncOnly = 1, kRcptEtcFunc = 2, kRcptSplitPay = 98, kRcptSale = 99;

// Slip page state of a guest-check print job on a slip printer.
struct slip_desc {
  uint16_t uwPageLines;  // lines per page; 0 no slip paging
  uint16_t uwPrinted;    // lines printed on the current page
  uint16_t uwBefore;     // lines of the pages before
  uint16_t uwPending;    // lines waiting to be added
  uint16_t uwOffset;     // page offset
  uint16_t uwKey;        // key code used to ask for a new slip
  uint8_t ubChanged;     // the slip was just changed
};

// Receipt body of the transaction on every receipt printer of this register.
// Answers 0.
int PrintRcptItems(remote_global* ctx, key_event* ev, int kind);

// Prints items first..last-1 (indexes at or past the main table's count
// continue in the promotion table) on `dest` with the job's line counter.
// seatOnly 1: only the current seat's PLU and percent items. `slip` may be
// null. Answers 0.
int PrnItemz(remote_global* ctx, uint8_t dest, uint16_t* counter, int first, int last, int device, int seatOnly,
             slip_desc* slip);

// Lines of PLU item `index`; answers its line amount (0 when nothing is
// printed or the item is voided). `counter` may be null for the journal modes.
int32_t PrnOnePLU(remote_global* ctx, int index, uint8_t dest, uint16_t* counter, int device, int mode);

// Body of a CASH OUT or #/NOSALE transaction. Answers 0.
int PrnFuncItems(remote_global* ctx, uint8_t dest, uint16_t* counter, key_event* ev, int device);

// Print filters of one 56-byte item record: 1 print, 0 skip.
int IsPrintable(remote_global* ctx, const uint8_t* item, int device);
int IsPrintOnly(remote_global* ctx, const uint8_t* item, int device);

// 1 when the item belongs to group `group` (0..99).
int GroupMatch(int group, const uint8_t* item);
// First index from..to-1 that starts a print block; `to` when none.
int GetSubInx(remote_global* ctx, int from, int to);
// The item's 10 modifiers as flags; 1 when any is set.
int MkModiIdx(const uint8_t* plu, uint8_t flags[10]);

// Quantity text of an item (forms: 0 quantity, 3 quantity and "@", 1 weight,
// 2 weight with unit) cut to its last `width` characters (0 whole); dst holds
// at least 24 bytes. Answers the length.
int MakeNumString(remote_global* ctx, char* dst, int32_t qty, int width, int index, int form);
// "1.234 kg @" of a weighed item, cut to width - 1 characters. Answers the length.
int MakeScaleMsg(char* dst, int width, const uint8_t* item);
// Pads a decimal text with zeros to n decimals (adding the point). Answers the length.
int FillFollowingZero(char* text, int n);
// Marks a printed voided line with " VD" (the amount moves left).
void MakeVoidFormat(char* line);

// Slip paging before a line (`slip` may be null: no paging): when the page
// is full a new slip is asked for, with the slip's key code for a guest
// check (else code 191), and the pending lines start the new page and are
// cleared. ChangeSlip, called before every item line, asks with code 191
// and keeps the pending count. 0, or the slip change's error.
int ChkSlipPaper(remote_global* ctx, int guestCheck, uint8_t dest, slip_desc* slip);
int ChangeSlip(remote_global* ctx, slip_desc* slip, uint8_t dest);

// Moves the last tender print block to the previous-receipt copy and clears it.
void ClrTendPrn(remote_global* ctx);
