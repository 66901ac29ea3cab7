// The top-20 lists of the TOP 20 PLUS report.
#pragma once
#include <cstdint>

// Enters one PLU (its record number, its count sum of 8 bytes and amount
// sum of 10 bytes, signed packed BCD) into both lists, each kept in
// descending order: a value enters below the last place whose value is not
// below it (so equal values keep their earlier entries first), and the last
// place falls out; a value not above the twentieth place changes nothing.
void PLURptSort(uint8_t counts[20][8], const uint8_t* count, int16_t count_recs[20], uint8_t amounts[20][10],
                const uint8_t* amount, int16_t amount_recs[20], int record);
