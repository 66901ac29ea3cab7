// The journal: a transaction's copy on the detail printers and in the
// electronic journal (loose lines are in engine/paper/journal_lines.h), and
// finding receipts again in the electronic-journal ring by their printed
// consecutive number.
#pragma once
#include <cstdint>

#include "engine/paper/journal_lines.h"

struct remote_global;
struct key_event;

// Event sub-codes that select the journal copy.
inline constexpr int16_t kSubCodeEj = -9999;      // the electronic-journal copy
inline constexpr int16_t kSubCodeHeader = -8888;  // force the header on the detail printers

// Most receipts one journal view page holds.
inline constexpr int kEjPageRcpts = 20;
inline constexpr int kEjTextLen = 41;

// Writes the journal mask from the "SEND TO ELECTRONIC JOURNAL:" options.
void MakeEJMask(uint16_t* mask);

// The journal copy of the transaction: sub-code kSubCodeEj the electronic
// journal, otherwise the detail printers (kSubCodeHeader forces the header).
// `printKind`: 0 a sale, 1 function-key lines, 2 non-sale lines, 97/98/99
// combined checks, split and pay-by-seat receipts. 0.
int PrintJournalItems(remote_global* ctx, key_event* ev, int printKind);

// Record range of the receipt whose trailer carries the printed consecutive
// number `number`. A receipt that wraps from the end of the ring to its
// start has *first > *last. 1 found; 0 none (*first = *last = 0).
int FindEjCons(uint32_t number, uint32_t* first, uint32_t* last);

// One page of the journal view: up to kEjPageRcpts receipts, newest first,
// from *position (-1: the newest record) backwards; `forward` first moves
// kEjPageRcpts + offset receipts forward (offset: the receipts on screen).
// Per receipt its trailer text, its printed number, its first record and
// its trailer record; the kEjPageRcpts entries of numbers, starts and ends
// are 0 after the last receipt. *position is left for the next page (-2:
// nothing older is left). The number of receipts found less one; -1 none,
// with the arrays untouched.
int GetEJRcpt(char (*trailers)[kEjTextLen], uint32_t* numbers, uint32_t* starts, uint32_t* ends,
              int32_t* position, int forward, int offset);

// The first MISC TEND key (119..134) set to "CONNECT EFT TERMINAL?"; 0 none.
int GetFirstMiscEFT();
