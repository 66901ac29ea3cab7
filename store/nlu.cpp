/*
 * Looks up a key's nine-byte PLU code in one of two record files, through a local buffer so that a
 * failed read leaves the caller's code intact.
 */
#include "store/nlu.h"

#include <cstring>

#include "store/context.h"
#include "store/record_files.h"

void Nlu2Plu(remote_global* ctx, uint8_t code[9], int subcode, int fcode, int level) {
  uint8_t rec[12];
  if (fcode == 1001) {
    if (subcode >= 1 && GetFileRec(F_NLU, uint16_t(subcode - 1), 1, rec) == 1) std::memcpy(code, rec, 9);
    return;
  }
  if (ctx->ubKbdLevel == 0 || subcode < 1 || subcode > 160 || level < 0 || level > 4) return;
  if (GetFileRec(F_RKBDNLU, uint16_t(160 * level + subcode - 1), 1, rec) == 1) std::memcpy(code, rec, 9);
}
