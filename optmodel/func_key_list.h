// The programmable function keys in ascending code order: the key order of
// the function key lists and of the function key programming's paging.
#pragma once
#include <array>
#include <cstdint>

// Zero-filled at the end; the function key lists show the entries with codes
// 1 to 280.
inline constexpr int kFuncNumInfoLen = 460;
extern const std::array<uint16_t, kFuncNumInfoLen> FuncNumInfo;
