/*
 * Walks the code table as a ring: a menu position becomes a flat index, moves one slot, wraps and
 * becomes a position again. Paging repeats that step while the supplied page mode rejects the key,
 * then brings results above kLastPagedCode back into range. Keyed numbers are checked against the
 * ascending codes instead.
 */
#include "optmodel/func_key_paging.h"

#include "optmodel/func_key_list.h"

namespace {

constexpr int kSlots = 10;
constexpr int kPages = kFuncNumInfoLen / kSlots;

int Index(MenuPos p) { return p.page * kSlots + p.slot; }
MenuPos PosOf(int index) { return {index / kSlots, index % kSlots}; }

MenuPos Step(MenuPos p) {
  int i = (Index(p) + 1) % kFuncNumInfoLen;
  // Index 454 holds zero, so the step from 453 lands on 0.
  if (FuncNumInfo[size_t(i)] == 0) i = 0;
  return PosOf(i);
}

int LastListed() {
  int i = kFuncNumInfoLen - 1;
  while (i > 0 && FuncNumInfo[size_t(i)] == 0) --i;
  return i;
}

MenuPos StepBack(MenuPos p) {
  const int i = Index(p);
  return PosOf(i == 0 ? LastListed() : i - 1);
}

bool Skipped(int code, const PageModeOf& mode) {
  const int m = mode(code);
  return m == 0 || m == 3;
}

}  // namespace

bool FindMenuPos(int code, MenuPos* pos) {
  for (int i = 0; i < kFuncNumInfoLen; ++i)
    if (FuncNumInfo[size_t(i)] == code) {
      *pos = PosOf(i);
      return true;
    }
  return false;
}

int CodeAt(MenuPos pos) {
  const int i = Index(pos);
  return i >= 0 && i < kFuncNumInfoLen ? FuncNumInfo[size_t(i)] : 0;
}

MenuPos NextFuncKey(MenuPos pos, const PageModeOf& mode) {
  MenuPos p = Step(pos);
  // The count ends the search when the mode rejects every code.
  for (int n = 0; n < kFuncNumInfoLen && Skipped(CodeAt(p), mode); ++n) p = Step(p);
  if (CodeAt(p) > kLastPagedCode) return {0, 0};
  return p;
}

MenuPos PrevFuncKey(MenuPos pos, const PageModeOf& mode) {
  MenuPos p = StepBack(pos);
  for (int n = 0; n < kFuncNumInfoLen && Skipped(CodeAt(p), mode); ++n) p = StepBack(p);
  if (CodeAt(p) > kLastPagedCode) FindMenuPos(kLastPagedCode, &p);
  return p;
}

int NextKeyLink(int code) { return code >= kKeyLinkLast ? kKeyLinkFirst : code + 1; }
int PrevKeyLink(int code) { return code <= kKeyLinkFirst ? kKeyLinkLast : code - 1; }

bool KeyedCodeAccepted(int code, const PageModeOf& mode) {
  for (int i = 0; i < kFuncNumInfoLen; ++i) {
    const int c = FuncNumInfo[size_t(i)];
    if (c == 0) continue;
    if (c == code) break;
    // Ascending order settles it: 12 meets 13 and fails, while 500 meets no larger code, so the
    // mode decides.
    if (c > code) return false;
  }
  return mode(code) != 0;
}
