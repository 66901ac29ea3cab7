// A transaction's receipt in its frame (engine/paper/receipt_frame.h): the
// consecutive number set anew, the blocks that read the sale's items and
// order, issuing a sale's receipt and the per-employee buffered receipt.
#pragma once
#include <cstdint>

#include "engine/paper/receipt_frame.h"

struct remote_global;
struct key_event;

// Stores n (0 after a reset) and starts the kitchen consecutive number at n + 1.
void SetConsNo(remote_global* ctx, uint32_t n);

// Blocks around the item lines, one line each through the print filter.
int PrnOrderNo(remote_global* ctx, uint8_t dest, uint16_t* counter, int code, int kind);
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
