// The item tables of a register context and the itemizer: insertion of
// lines, the itemization pass after every key (amounts, consolidation of
// like items, corrections, taxes, counters, display), and the recovery of
// the lines of an interrupted key.
#pragma once
#include <cstdint>

#include "store/context.h"
#include "store/itemz.h"
#include "store/plu_status.h"

struct remote_global;
struct key_event;
struct tax_blk;

// Results of CalcItemz besides 0 and errors.
inline constexpr int kItemzNothing = 12345678;  // a type with nothing to post
inline constexpr int kItemzRedoMnm = 19888;     // + n: mix-and-match line n is recomputed after the pass

// MngItemz modes.
inline constexpr int kItemzRecall = 0;  // a recalled check is itemized again
inline constexpr int kItemzKey = 1;     // after a key
inline constexpr int kItemzServe = 99;  // held lines are served one by one

// Itemz2Buffer modes.
inline constexpr int kInsAppend = 0;
inline constexpr int kInsAfterFocus = 1;   // after the focused line and what belongs to it
inline constexpr int kInsNoRefresh = 99;   // the same, later lines keep their display

// Lines of a table (inline: the searches of a long sale call them for every
// line).
inline itemz_rec* ItemRec(itemz_tbl* t, int index) {
  return reinterpret_cast<itemz_rec*>(t->items + size_t(index) * kItemzRecSize);
}
inline itemz_aux* ItemAux(itemz_tbl* t, int index) {
  return reinterpret_cast<itemz_aux*>(t->aux + size_t(index) * kItemzAuxSize);
}
// The first line from `from` towards `stop` (not examined; `step` 1 or -1)
// that `pass` does not pass over, or `stop`. The searches that run over a
// long sale on every key pass their lines four at a time.
template <class Pass>
inline int PassLines(const itemz_tbl* t, int from, int stop, int step, Pass pass) {
  const auto at = [t](int i) { return reinterpret_cast<const itemz_rec*>(t->items + size_t(i) * kItemzRecSize); };
  int i = from;
  if (step > 0) {
    for (; i + 8 <= stop; i += 8)
      if (!(pass(at(i)) & pass(at(i + 1)) & pass(at(i + 2)) & pass(at(i + 3)) & pass(at(i + 4)) & pass(at(i + 5)) &
            pass(at(i + 6)) & pass(at(i + 7))))
        break;
    while (i < stop && pass(at(i))) ++i;
  } else {
    for (; i - 8 >= stop; i -= 8)
      if (!(pass(at(i)) & pass(at(i - 1)) & pass(at(i - 2)) & pass(at(i - 3)) & pass(at(i - 4)) & pass(at(i - 5)) &
            pass(at(i - 6)) & pass(at(i - 7))))
        break;
    while (i > stop && pass(at(i))) --i;
  }
  return i;
}

// The table and accumulator the context writes: the promotion table during
// a promotion or buy-one-get-one pass, else the main table.
itemz_tbl* ActiveItemzTbl(remote_global* ctx);
tax_blk* ActiveTaxBlk(remote_global* ctx);
// The pending registration record stored with main-table line `index`.
reg_pend* LineRegCopy(remote_global* ctx, int index);

// The PLU status group of a line (36 bytes): 1 when read, 0 when the line
// has none or it cannot be read.
int LineStatusGroup(const itemz_rec* rec, uint8_t group[36]);

// Inserts a copy of `record`: mode kInsAppend appends, any other mode goes
// after the focused line and what belongs to it (kInsNoRefresh leaves the
// later lines' display alone). `index` (may be null) gets the position of an
// insertion, 0 for an append. 0, or -5 when the table (or the guest check)
// is full; a record of a type above 17 is ignored (0).
int Itemz2Buffer(remote_global* ctx, const itemz_rec* record, int mode, uint16_t* index);

// The itemization pass over the lines not yet computed. `key` is the key
// just handled; `mode` kItemzRecall, kItemzKey (any other value acts as it)
// or kItemzServe. The last line routine's result (0 with nothing to do), or
// the first negative error with `line` set to the failing line (0xFFFF
// otherwise). After an error the lines before the failing one stay computed
// and are not posted again; RegClear (RecoverItemz) drops the rest.
int MngItemz(remote_global* ctx, key_event* key, uint16_t* line, int mode);

// Computes line `index` of `items` by its type into the tax work
// accumulator and the work record: 0, kItemzNothing, kItemzRedoMnm + n, or
// a negative error.
int CalcItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* taxes, itemz_work* work, int pass);

// 0 when the line may be itemized; -4 when it is corrected or voided, or
// paid by seat while the terminal's own context is not paying by seat.
int IsUpable(const itemz_rec* record);
// 0 when the line may be consolidated, -53 for a scaleable PLU, -67 otherwise.
int IsConsAble(const itemz_rec* record, int pass);
// 1 when the line's own multiplier and split divisor make a whole number of
// units (a line without them is one unit), else 0. A line with a fraction of
// a unit charges its own rounded amount, which a sum of quantities would not
// give again: it neither merges into a like line nor takes one.
int HasWholeUnits(const itemz_rec* record);

// Search of FindSameItemz.
struct same_search {
  uint16_t uwStart;
  uint16_t uwStop;      // not examined
  int16_t swSkip;       // -1 none
  uint8_t ubBackward;
  uint8_t ubSkipMatches;  // the skipped line may match too
};
// 0 and `found` the index of a line equal to `record`, or -37.
int FindSameItemz(remote_global* ctx, const itemz_rec* record, uint16_t* found, const same_search* search);
// The index of the nearest line before `index` (down to `first_open`) equal
// to `record`, apart from what later keys mark on a line (discounts, a
// return against it, condiment prices, storing with a check), that holds a
// quantity of its own, or -1: the line a
// registration at `index` merges into, or gives back to. The registrations
// merged into a line stand between it and the next such line.
int FindHolderItemz(remote_global* ctx, const itemz_rec* record, int index, int first_open);
// With like items consolidated, the line whose row stands for the line rung
// last of those still standing (lines [skip_from, skip_to) not counted):
// that line, or, for a registration merged into a line above (`merged` set),
// the line that holds it. A condiment of such a registration is its own line
// (`merged` set too: its row is not the last one either). Without
// consolidation the line rung last has the last row. -1 without
// consolidation or lines.
int LastRegisteredLine(remote_global* ctx, int skip_from, int skip_to, bool* merged);
// 1 when two lines are equal for consolidation (whatever their quantities), else 0.
int IsSameItemz(const itemz_rec* a, const itemz_rec* b);

// 0 when the line may be voided, -67 otherwise.
int IsVoidAble(remote_global* ctx, const itemz_rec* record);
// 1 when an unvoided percent line of a key that is not OPEN and AMOUNT
// together follows main item `index` before the next main item.
int CheckSubPcnt(remote_global* ctx, int index);
// 1 when a percent or text line (only unvoided ones with unvoided_only)
// lies among the condiments of PLU main item `index`, or the PLU carries
// condiment prices; else 0.
int CheckSubThings(remote_global* ctx, int index, const itemz_rec* record, int unvoided_only);
// Index of the first ITM_LINE after `index`, or -1.
int GetItmLine(remote_global* ctx, itemz_tbl* table, int index);
// Lowers the amount of the SUBTOTAL function lines from `from` on and
// rewrites their display lines with `flags`.
void AdjSubtotal(remote_global* ctx, int from, int32_t amount, int flags);

// Recovery of an interrupted key. GetEtcItem kinds.
inline constexpr int kEtcMult = 0x01;    // a pending multiplication line
inline constexpr int kEtcPromo = 0x02;   // a promotion line
inline constexpr int kEtcCoupon = 0x04;  // a percent line made through a pending percent key
// Looks back from `from` to the first open line for the lines of `kinds`:
// the index where every kind has been seen, or -1.
int GetEtcItem(remote_global* ctx, itemz_tbl* items, int from, int kinds);
// Moves `index` back to the promotion or percent line in front of a PLU
// registered in promo mode or netted by a percent key: 0, or -37.
int GetEtcIndex(remote_global* ctx, int* index, itemz_tbl* items);
// Drops the lines of an interrupted key (RegClear).
void RecoverItemz(remote_global* ctx);
