// Copies and searches of the few bytes of a print line, made in place: a
// call to the library costs more than the work itself at these lengths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// memcpy(to, from, n) for the short texts of print lines; reads and writes
// no byte outside the n.
inline void CopyShort(void* to, const void* from, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (n >= 16) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(d + i, s + i, 16);
    if (i < n) std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// The index of the first byte b among the n bytes at s, else n; looked
// through eight bytes at a time, reading no byte outside the n.
inline size_t FindShort(const void* s, size_t n, uint8_t b) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const auto* p = static_cast<const unsigned char*>(s);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    w ^= kOnes * b;
    if (const uint64_t m = (w - kOnes) & ~w & kHighs) return i + size_t(__builtin_ctzll(m) / 8);
  }
  for (; i < n; ++i)
    if (p[i] == b) return i;
  return n;
}
