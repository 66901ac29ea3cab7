/*
 * Builds a new record's defaults in place, taking the descriptor from its code and the level count
 * from the memory allocation.
 */
#include "store/plu_default.h"

#include <algorithm>
#include <cstring>

#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/plu.h"

void NewPluDftSet(price_plu_main* record) {
  record->ubFlags = uint8_t(record->ubFlags | kPluPreset | kPluOverride);
  record->ubGroup = 0x01;
  record->aubStatus[1] = 0x01;
  char digits[19] = {};
  // If the conversion fails, the descriptor is plain "PLU".
  if (BcdChg(UA, record->aubPluCode, kPluCodeLen, digits, sizeof digits - 1) < 0) digits[0] = 0;
  const size_t n = std::strlen(digits);
  const char* tail = digits + (n > 17 ? n - 17 : 0);
  char desc[21] = "PLU";
  std::strncat(desc, tail, 17);
  std::memset(record->acDesc, 0, sizeof record->acDesc);
  // With 17 digits the text fills all 20 bytes, leaving no terminating zero.
  std::memcpy(record->acDesc, desc, std::strlen(desc));
  const alloc_para* a = MemAllocRec();
  // Clamping keeps the loop inside axLevel: 0 gives 1, 7 gives 5.
  const int levels = a != nullptr ? std::clamp<int>(a->uwPriceLevels, 1, 5) : 1;
  for (int k = 1; k <= levels; ++k) record->axLevel[k - 1].ubLevel = uint8_t(k);
}
