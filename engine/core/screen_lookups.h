// Small look-ups for screens outside the sale: a PLU's status group, a
// check number cut out of a card track, another terminal's port record.
#pragma once
#include <cstdint>

struct price_plu_main;

inline constexpr int kCheckCodeSize = 100;  // room of GetCheckCode's `out`

// The PLU status group number of a PLU record (0 none); `group` gets its
// 36-byte record, all zero when there is none.
int GetPluStatus(const price_plu_main* plu, uint8_t* group);

// The check number of a card track: "18. MCR DATA LENGTH" characters from
// "17. MCR STARTING OFFSET" (1-based, 0 taken as 1), cut where the track
// text ends. `out` (kCheckCodeSize bytes) is always terminated. 0, or -90
// when no length is programmed.
int GetCheckCode(const char* track, char* out);

// Record `record` of the port table of terminal `terminal` into `out`
// (24 bytes): the read's result (1 read, or a negative error).
int GetIrcRegPort(int record, int terminal, uint8_t* out);
