// This terminal's register number (1 to 32) and consecutive (receipt)
// number, kept in the programmed data.
#pragma once
#include <cstdint>

struct remote_global;

int GetRegNum();
int SetRegNum(int n);

// The consecutive number of the last finished sale (0 without a memory
// image); the register advances it (engine/tender/receipt.h).
uint32_t GetConsNo(const remote_global* ctx);
