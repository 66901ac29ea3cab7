// Which report may run at which level and network scope: the rules of the
// report selection, the report key and the report file maker.
#pragma once

inline constexpr int kRptAnyNetwork = 99;

// 1 when `report` may run under network mode `network` (0 local, 1 or 2
// over the network, kRptAnyNetwork either), else 0.
int CheckRptIrc(int report, int network);
// 1 when `report` may run at level index `level` (0..4 for levels 1..5)
// under network mode `network`, by the reports' fixed levels and the
// levels the memory allocation keeps; else 0.
int CheckRptLevel(int report, int level, int network);

// The mode password `value` keyed for a report in X (xz 0) or Z (1) at
// level index `level`: the number + 1 of the first password it equals,
// counting 0 the X password and 1..5 the Z passwords of levels 1..5, the
// search starting at 0 in X and at the chosen level in Z; 0 when none. So in
// X any mode password opens every level, and in Z that of the chosen level
// or of a higher one.
int IsXzPassOk(int xz, int level, long value);
