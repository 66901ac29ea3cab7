// Sending PLU changes to other terminals. The network layer installs the
// sender; until it does, changes stay on this terminal and nothing is sent.
#pragma once

// operation 1/2 add or change, 3 delete; reg the terminal number; records of
// record_size bytes (codes of 9 bytes for a delete); no_fragment set sends a
// change of one packet without the fragment bits; origin the requesting
// task's origin bits (0x20 the register, asking on a failure; 0x10 the
// PC link). >= 0 success.
using PluSender = int (*)(int operation, int reg, int count, const void* records, int record_size, int no_fragment,
                          int origin);

void SetPluSender(PluSender sender);
int PluPro(int operation, int reg, int count, const void* records, int record_size, int no_fragment, int origin);
