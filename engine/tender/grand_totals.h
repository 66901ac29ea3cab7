// This terminal's three grand totals (gross, net, negative; 10 bytes of
// signed packed BCD each, kept in the programmed data): what the financial
// totals of level 1 add to them, and their update and reset at the level-1
// financial Z.
#pragma once
#include <cstdint>

class PowerFailGuard;

inline constexpr int kGrandTotalLen = 10;

// The current grand totals: the stored ones with what FIN1 holds added, by
// the options, as the financial report prints them and the totals
// collection sends them; nothing is stored. Always from FIN1 (`file` is not
// read). 0, or the error of a read or a sum (the outputs are then left as
// they were).
int CalStandGrand(int file, uint8_t* gross, uint8_t* net, uint8_t* negative);

// Stores those sums as the new grand totals and resets the totals chosen
// under "12. RESET AFTER FINANCIAL Z REPORT:"; everything is kept in the
// caller's power-fail bracket first. Nothing changes on an error.
int UpResetStandGrand(int file, PowerFailGuard& guard);
