// PLU codes behind PLU keys: touch keys (NLU) and keyboard positions (RKBDNLU).
#pragma once
#include <cstdint>

struct remote_global;

// 1001: NLU record subcode - 1; otherwise, with a keyboard level and
// 1 <= subcode <= 160, RKBDNLU record 160 x level + subcode - 1 (the caller
// passes the level minus one). Else `code` is left as it was.
void Nlu2Plu(remote_global* ctx, uint8_t code[9], int subcode, int fcode, int level);
