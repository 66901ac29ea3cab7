// The system-mode memory clear: one level clears chosen totals, record files
// and counters of this terminal in place. It lays out no memory and loads no
// default programming. Each file and each counter is cleared inside a
// power-fail bracket of its own, so a power cut leaves it cleared or as it
// was. GUI thread.
#pragma once

// Levels 1 to 17 of the memory clear menu (16 runs 1 and 4 to 11). 0 when
// done (also when level 16 passed over files another register holds);
// -125, -126 or -180 when this register does not hold the check, time
// keeping or clerk interrupt files; -63 while a clerk is signed on under
// clerk interrupt here. A level outside 1 to 17 does nothing. For level 16,
// *passed_over (when given) gets bit l set for each level l it passed over
// because another register holds its files.
int SmodeMemClear(int level, unsigned* passed_over = nullptr);
