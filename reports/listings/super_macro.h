// The super macro listing: the operation trace of the terminal (its last
// keys, functions, modes, PLUs, errors and memory clears), oldest first,
// then on request the trace emptied.
#pragma once
#include <cstdint>

struct remote_global;

// One pass: title, legend and one numbered line per event; debug trace
// points only when `debug` is not 0.
int SScanPrtSuperMacro(remote_global* ctx, const uint8_t* route, int pass, uint8_t debug);
// The listing in every pass; with `ask`, then "INITIAL SUPER MACRO?": yes
// empties the trace. 0.
int Sub_SCAN_Prt_SuperMacro(uint8_t ask, uint8_t debug);
// "SUPER MACRO" (0) and "SUPER MACRO(DEBUG)" (1) of the system menu.
int S_SCAN_Prt_SuperMacro(uint8_t debug);
