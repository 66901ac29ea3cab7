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
