// Food cost (58) and inventory (53) reports: the ingredient cost of a
// recipe and the clearing of the actual-inventory entries.
#pragma once
#include <cstdint>

// Adds the ingredient cost of one unit of `recipe` (three implied decimals)
// into `total`, a 10-byte unsigned packed-BCD number; recipe 0 adds
// nothing. Sub-recipes add their whole cost. 0; -51 for a recipe or
// ingredient beyond its file or a recipe that contains itself (directly or
// through its sub-recipes); or a read or BCD error.
int GetItemCost(int recipe, uint8_t total[10]);
// Clears the actual inventory of every ingredient record of `file` (unless
// the entries are kept in X1, a poll is running or no ingredient is
// allocated). 0, or the first read or write error.
int InvShelfReset(int file);
