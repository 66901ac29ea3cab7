/*
 * Tests a store name's length and characters; null fails, an empty name passes.
 */
#include "store/smode_opt.h"

#include <cstring>

bool SmodeStoreNameValid(const char* name) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name);
  // A full 12 characters pass, because the field needs no terminator.
  if (n > sizeof(smode_opt::acStoreName)) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}
