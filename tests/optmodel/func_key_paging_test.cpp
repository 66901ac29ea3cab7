// Paging through the function keys in the order of the key list.
#include <gtest/gtest.h>

#include "optmodel/func_key_paging.h"

namespace {

// Page modes of the shipped layouts: not programmable, macro keys, the rest.
int ShippedMode(int code) {
  // Mode 0 keeps a code out of paging and keyed entry.
  if (code == 12 || code == 68 || code == 76 || (code >= 258 && code <= 266) || code == 14 || code == 15 ||
      code == 17 || (code >= 500 && code <= 600))
    return 0;
  if (code >= 401 && code <= 499) return 3;
  return 1;
}

int Next(int code) {
  MenuPos p;
  // EXPECT rather than ASSERT, since ASSERT returns without a value and needs a void function.
  EXPECT_TRUE(FindMenuPos(code, &p)) << code;
  return CodeAt(NextFuncKey(p, ShippedMode));
}

int Prev(int code) {
  MenuPos p;
  EXPECT_TRUE(FindMenuPos(code, &p)) << code;
  return CodeAt(PrevFuncKey(p, ShippedMode));
}

TEST(FuncKeyPaging, StepsThroughListedProgrammableCodesAndWraps) {
  struct Case {
    // Most rows straddle mode 0 codes: from 257 the step forward skips 258 to 266 and lands on
    // 267. Backward from 1 wraps to 280, though the key list runs on to 469.
    int from, next, prev;
  } cases[] = {{280, 1, 279}, {1, 2, 280}, {11, 13, 10}, {13, 16, 11}, {67, 69, 66}, {75, 77, 74}, {257, 267, 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(Next(c.from), c.next) << c.from;
    EXPECT_EQ(Prev(c.from), c.prev) << c.from;
  }
  MenuPos p;
  // 280 is the 265th listed code, index 264, so ten slots a page give page 26, slot 4, both from
  // zero.
  ASSERT_TRUE(FindMenuPos(280, &p));
  EXPECT_EQ(p.page, 26);
  EXPECT_EQ(p.slot, 4);
}

TEST(FuncKeyPaging, EveryPagedCodeIsReachedOnceInARound) {
  MenuPos p;
  int seen = 0, code = 1;
  do {
    ASSERT_TRUE(FindMenuPos(code, &p));
    code = CodeAt(NextFuncKey(p, ShippedMode));
    ASSERT_NE(ShippedMode(code), 0);
    ASSERT_LE(code, 280);
    // The cap ends a cycle that never returns to 1.
    ++seen;
  } while (code != 1 && seen < 1000);
  // 280 less the nine codes 258 to 266 and 12, 14, 15, 17, 68 and 76.
  EXPECT_EQ(seen, 265) << "the listed codes up to 280";
}

TEST(FuncKeyPaging, KeyedNumbersMustBeListedAndProgrammable) {
  EXPECT_FALSE(KeyedCodeAccepted(12, ShippedMode));
  EXPECT_FALSE(KeyedCodeAccepted(14, ShippedMode));
  EXPECT_FALSE(KeyedCodeAccepted(68, ShippedMode));
  EXPECT_TRUE(KeyedCodeAccepted(13, ShippedMode));
  EXPECT_TRUE(KeyedCodeAccepted(280, ShippedMode));
  EXPECT_TRUE(KeyedCodeAccepted(601, ShippedMode)) << "key links lie past the list";
}

TEST(FuncKeyPaging, KeyLinksWrap) {
  // Links form their own ring, 601 to 800.
  EXPECT_EQ(NextKeyLink(800), 601);
  EXPECT_EQ(PrevKeyLink(601), 800);
  EXPECT_EQ(NextKeyLink(650), 651);
}

}  // namespace
