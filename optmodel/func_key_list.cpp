/*
 * Builds the function key code table at compile time by expanding seven ascending, inclusive
 * ranges into consecutive slots.
 */
#include "optmodel/func_key_list.h"

#include <cstddef>
#include <utility>

namespace {

constexpr std::array<uint16_t, kFuncNumInfoLen> MakeFuncNumInfo() {
  std::array<uint16_t, kFuncNumInfoLen> t{};
  constexpr std::pair<int, int> kRanges[] = {{1, 11}, {13, 13}, {16, 16}, {18, 67}, {69, 75}, {77, 257}, {267, 469}};
  int i = 0;
  for (auto [from, to] : kRanges)
    for (int c = from; c <= to; ++c) t[size_t(i++)] = uint16_t(c);
  return t;
}
}  // namespace

constexpr std::array<uint16_t, kFuncNumInfoLen> FuncNumInfo = MakeFuncNumInfo();
// The ranges hold 454 codes, so slots 454 to 459 stay zero.
static_assert(FuncNumInfo[453] == 469 && FuncNumInfo[454] == 0);
