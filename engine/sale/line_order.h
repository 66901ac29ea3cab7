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
// their links.
void PutLinesInOrder(remote_global* ctx);
