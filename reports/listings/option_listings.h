// The option listings of the program-mode scan print: the function keys and
// the system option groups with the captions and choice texts of their
// editors, in the same order, read through the option descriptors and page
// layouts.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kAllOptionGroups = 13;

// One pass: function codes first + 1 to end (end at most 800); the codes
// 281 to 600 and the keys that are not programmable or are macro keys
// print nothing. 0.
int PScanPrt_AllFuncKey(remote_global* ctx, const uint8_t* route, int pass, uint16_t first, uint16_t end);
// The listing in every pass. 0.
int P_SCAN_Prt_AllFuncKey(uint16_t first, uint16_t end);

// One pass: option group `group` (0..12 in the order of the system option
// menu) or all thirteen (13). A secret (the card terminal's login password)
// prints as asterisks. 0.
int PScanPrt_PgmSysOpt(remote_global* ctx, const uint8_t* route, int pass, uint16_t group);
// The listing in every pass. 0.
int P_SCAN_Prt_PgmSysOpt(uint16_t group);
