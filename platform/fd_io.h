// Small helpers for files the terminal writes itself.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes all n bytes to fd, going on after interrupted or short writes;
// false when a write fails.
bool WriteAll(int fd, const void* data, size_t n);

// FNV-1a hash of n bytes, going on from h (2166136261 to start).
inline constexpr uint32_t kFnv1aStart = 2166136261u;
uint32_t Fnv1a(uint32_t h, const void* data, size_t n);

// A check of bytes given in pieces, taken eight bytes at a time: the same
// value however the bytes are cut into pieces, and several times faster than
// Fnv1a on tens of megabytes. It tells a damaged or cut file from the one
// it was taken of; it is no secure hash.
class WordCheck {
 public:
  void Add(const void* data, size_t n);
  uint32_t Value() const;

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
  uint64_t total_ = 0;
  uint8_t tail_[8] = {};
  size_t tail_n_ = 0;
};
