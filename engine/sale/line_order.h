// Lines of the main item table out of printed order. A line may be appended
// at the end of the table instead of being put in its printed place:
// appending moves no line, so a long sale pays nothing for it. Such a line
// waits at the end with a link in its auxiliary bytes 202-203 (1 + the slot
// of the line it is printed after; 0 for a line in its place), and the
// context counts the lines waiting. Only the key path reads a table in that
// state; PutLinesInOrder moves the waiting lines to their places before
// anything else reads it. Line numbers kept elsewhere (percent and
// correction ranges, kitchen entries, the table's counters, the focused and
// the first open line) count lines in printed order throughout.
#pragma once
#include <cstdint>

struct remote_global;
struct itemz_aux;
struct itemz_rec;

// The link of an auxiliary record (bytes 202-203).
uint16_t LineFollows(const itemz_aux* aux);
void SetLineFollows(itemz_aux* aux, uint16_t follows);

// Lines waiting at the end of the context's main table.
int WaitingLines(const remote_global* ctx);
void SetWaitingLines(remote_global* ctx, int n);

// Appends `record` as the line printed right after slot `after` (a line
// appended later after the same slot comes before it): its slot, or -5 when
// the table is full, -37 when `after` is no line of the table.
int AppendLineAfter(remote_global* ctx, const itemz_rec* record, int after);

// Moves the lines waiting at the end of the main table to their printed
// places, with their auxiliary records and line registrations, and clears
// their links. The table's insert index and `*slot` (when given), slots of
// the table before, become the printed places of their lines.
void PutLinesInOrder(remote_global* ctx, int* slot = nullptr);

// The slot of the line printed last in the main table; -1 when it is empty.
int LastLineSlot(remote_global* ctx);

// A like item appended to wait: its slot, its printed line and the printed
// line of the line it is merged into.
struct like_item_place {
  int slot, printed, found;
};

// Appends `record`, a registration of the line at slot `found` that merges
// into it, to wait at the end where inserting it at its printed place would
// do no more than move the later lines. 0 done (the range changes and redraw
// marks of the insertion made); 1 when the line must go in its place; -5
// when the table is full.
int AppendLikeItem(remote_global* ctx, const itemz_rec* record, int found, like_item_place* place);
