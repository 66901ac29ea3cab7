/*
 * Writes whole buffers to a descriptor and computes two checksums that can be carried on over
 * several pieces of data.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A write that accepts nothing counts as a failure, as retrying it could loop for ever. Bytes
    // written before a failure stay in the file.
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

uint32_t Fnv1a(uint32_t h, const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

namespace {

// One word into the state: every bit of it reaches every bit of the state
// within two steps (the shift brings the product's high bits down).
uint64_t Mix(uint64_t h, uint64_t w) {
  h ^= w;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

// Between calls tail_ holds the 0 to 7 bytes that do not yet fill a word. Adding 5 bytes and then
// 6 completes one word with the first 3 and keeps the other 3.
void WordCheck::Add(const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  total_ += n;
  if (tail_n_ != 0) {
    const size_t take = n < 8 - tail_n_ ? n : 8 - tail_n_;
    std::memcpy(tail_ + tail_n_, p, take);
    tail_n_ += take;
    p += take;
    n -= take;
    if (tail_n_ < 8) return;
    uint64_t w;
    std::memcpy(&w, tail_, 8);
    h_ = Mix(h_, w);
    tail_n_ = 0;
  }
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h_ = Mix(h_, w);
  }
  std::memcpy(tail_, p, n);
  tail_n_ = n;
}

// The zero padding alone would make a short tail equal to one ending in real zeros; mixing in
// total_ separates them. The state is left as it was, so Add may go on.
uint32_t WordCheck::Value() const {
  uint64_t w = 0;
  std::memcpy(&w, tail_, tail_n_);
  uint64_t h = Mix(Mix(h_, w), total_);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return uint32_t(h ^ (h >> 32));
}
