// The descriptor cursor: pointing at items, and an editor opened over
// another giving the outer cursor back whole however it ends.
#include "optmodel/option_desc.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char* const kCaptions[] = {"OUTER", "A", "B"};
const PgmItem kItems[] = {
    {0, 0, kPgmTitle, nullptr, 0, 0, 0, 0},
    {1, 0x04, kPgmYesNo, nullptr, 0, 0, 0, 1},
    {3, 0x20, kPgmBits3, nullptr, 0, 7, 0, 0},
};
const PgmDesc kOuter{3, 3, 1, kCaptions, kItems};
const PgmDesc kInner{3, 2, 1, kCaptions, kItems};
const PgmDesc kEmpty{2, 0, 1, kCaptions, nullptr};

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override { PgmCursorNow() = PgmCursor{}; }
  uint8_t outer_[4] = {0, 0x14, 0, 0xA5};
  uint8_t inner_[4] = {0, 0, 0, 0};
};

TEST_F(CursorTest, PointsAtAnItemAndReadsItsByte) {
  PgmCursor& c = PgmCursorNow();
  c.Open(kOuter, outer_, sizeof outer_);
  ASSERT_TRUE(c.Point(2));
  EXPECT_EQ(c.pxPitem, &kItems[2]);
  EXPECT_EQ(c.uw_offset, 3);
  EXPECT_EQ(c.ub_mask, 0x20);
  EXPECT_EQ(c.ub_type, kPgmBits3);
  EXPECT_EQ(c.Read(), 0xA5);
  EXPECT_EQ(c.ub_value, 0xA5);
  // Not an item: the cursor stays on item 2.
  EXPECT_FALSE(c.Point(3));
  EXPECT_FALSE(c.Point(-1));
  EXPECT_EQ(c.pxPitem, &kItems[2]);
  // A descriptor without items opens no item.
  c.Open(kEmpty, outer_, sizeof outer_);
  EXPECT_FALSE(c.Point(0));
}

TEST_F(CursorTest, AnOffsetOutsideTheRecordReadsZero) {
  PgmCursor& c = PgmCursorNow();
  c.Open(kOuter, outer_, 3);  // item 2's byte lies past a 3-byte record
  ASSERT_TRUE(c.Point(2));
  EXPECT_EQ(c.Read(), 0);
}

// The inner editor: opens its own descriptor and record, as the hash options
// do over the general options.
void RunInner(const PgmDesc& desc, uint8_t* data, bool fail) {
  PgmCursorKeep keep;
  PgmCursor& c = PgmCursorNow();
  c.Open(desc, data, 4);
  c.Point(1);
  c.Read();
  if (fail) throw std::runtime_error("closed");
}

TEST_F(CursorTest, ANestedEditorGivesTheOuterCursorBackWholeHoweverItEnds) {
  PgmCursor& c = PgmCursorNow();
  c.Open(kOuter, outer_, sizeof outer_);
  c.Point(2);
  c.Read();
  const PgmCursor before = c;
  for (bool fail : {false, true}) {
    try {
      RunInner(kInner, inner_, fail);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(c.pxMainPgm, &kOuter);
    EXPECT_EQ(c.pub_opt_ptr, outer_);
    EXPECT_EQ(c.uw_size, before.uw_size);
    EXPECT_EQ(c.pxPitem, before.pxPitem);
    EXPECT_EQ(c.uw_offset, before.uw_offset);
    EXPECT_EQ(c.ub_mask, before.ub_mask);
    EXPECT_EQ(c.ub_type, before.ub_type);
    EXPECT_EQ(c.ub_value, before.ub_value);
  }
}

}  // namespace
