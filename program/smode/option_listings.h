// The option listings of the program-mode scan print: the system option
// groups with the captions and choice texts of their editor, in the same
// order, read through the option descriptors and page layouts.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kAllOptionGroups = 13;

// One pass: option group `group` (0..12 in the order of the system option
// menu) or all thirteen (13). A secret (the card terminal's login password)
// prints as asterisks. 0.
int PScanPrt_PgmSysOpt(remote_global* ctx, const uint8_t* route, int pass, uint16_t group);
// The listing in every pass. 0.
int P_SCAN_Prt_PgmSysOpt(uint16_t group);
