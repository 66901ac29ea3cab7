// The replay buffer: a copy of the operation trace, oldest first, that the
// macro level of source 100 plays as keys.
#pragma once
#include <cstdint>

inline constexpr int kReplayLen = 1000;  // as many codes as the trace holds

// Codes in the form of the trace; 0 after the last.
extern uint16_t auwReplayBuf[kReplayLen];

// Fills the buffer from the trace, oldest entry first. Entries that are no
// operation to play (progress marks, sign-on records, the old memory kept,
// DONE of a function list) are left out, so that the reader neither plays
// them as keys nor takes the key after them for their argument.
void LoadReplayBuf();

// The next key to play from `position`: steps over the entries that are not
// keys (stamps, errors, selections, memory clears, modes, macro keys) and
// answers the first other code, with *length the codes from `position` up to
// and including it. A PLU key (1001 to 9041) gives *plu_index = code - 1001,
// any other 0. 0 when nothing is left (never beyond the buffer's end).
int GetReplayKey(int position, int* plu_index, int* length);
