// The totals in the memory image read back by tests: a counter as (count,
// amount), a line of the financial totals, a PLU's sale counter, a group's
// total. A counter is CountSize bytes of packed-BCD count followed by the
// rest of CounterSize bytes of amount, as the memory allocation sizes them.
#pragma once
#include <utility>

using CountAmount = std::pair<long, long>;

// The counter at `offset` bytes into record `record` of totals file `file`
// (a test failure if its digits do not read).
CountAmount TotalAt(int file, int record, int offset = 0);

// Line `line` of the level-1 financial totals ("FIN1").
CountAmount Fin(int line);

// The sale counter of price level 0 of PLU record `record` in "PLU1"
// (after the PLU's two counts of its own).
CountAmount PluSale(int record);

// Group `group`'s total in the level-1 group totals ("GRP1").
CountAmount GroupTotal(int group);
