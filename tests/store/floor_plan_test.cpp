/*
 * Checks floor plan elements and floors through their read and write calls, and the stored layout
 * through the raw bytes of F_G_TABLE. The first test writes one element and one floor, restarts,
 * and compares bytes before reading the element back; the others cover refused numbers and the
 * clearing of a reservation in a local record.
 */
#include "store/floor_plan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/store_fixture.h"

namespace {

using FloorPlanTest = StoreTest;

// A new memory holds an empty plan; an element and a floor land on the bytes
// the check engine and the other terminals address, and survive a restart.
TEST_F(FloorPlanTest, EmptyPlanThenFieldsOnTheirBytesOverRestart) {
  ASSERT_EQ(paxFileTab[F_G_TABLE].max, kFloorPlanSize);
  for (int f = 0; f < kFloors; ++f) {
    table_floor fl{};
    ASSERT_EQ(ReadTableFloor(f, &fl), 0);
    EXPECT_EQ(fl.named, 0);
    EXPECT_EQ(fl.background, 0);
    for (int s = 0; s < kFloorSlots; ++s) {
      table_mng t{};
      ASSERT_EQ(ReadTableMng(f, s, &t), 0);
      EXPECT_FALSE(InUse(t));
    }
  }
  table_mng t{};
  t.table_no[4] = 0x12;
  t.track = 2;
  t.x = 300;
  t.y = 7;
  t.guests = 4;
  t.amount = -1234;
  t.in_use = 12;
  SetShapeCode(t, 4);
  t.status |= 2;
  SetFieldText(t.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_EQ(WriteTableMng(4, 29, t), 0);
  table_floor fl{1, {}, 6, {}};
  SetFieldText(fl.name, "TERRACE");
  ASSERT_EQ(WriteTableFloor(4, fl), 0);

  Restart();
  const uint8_t* raw = FileAddr(F_G_TABLE);
  // An element takes 52 bytes and a floor has 30, so floor 4, slot 29 is element 149 at byte 7748.
  // It ends at 7800, where the floor records of 28 bytes begin.
  const uint8_t* e = raw + 52 * (30 * 4 + 29);
  EXPECT_EQ(e[4], 0x12);
  EXPECT_EQ(e[6] | e[7] << 8, 2);
  EXPECT_EQ(e[8] | e[9] << 8, 300);
  EXPECT_EQ(e[16] | e[17] << 8 | e[18] << 16 | e[19] << 24, uint32_t(-1234) & 0xFFFFFFFFu);
  // The shape starts at bit 2, so shape 4 gives 0x10, and check state 2 sits in the low bits.
  EXPECT_EQ(e[22], 0x10 | 2);
  EXPECT_EQ(std::memcmp(e + 32, "ABCDEFGHIJKLMNOPQRST", 20), 0) << "20 characters fill the field";
  EXPECT_EQ(raw[7800 + 28 * 4], 1);
  EXPECT_EQ(raw[7800 + 28 * 4 + 21], 6);

  table_mng back{};
  ASSERT_EQ(ReadTableMng(4, 29, &back), 0);
  EXPECT_EQ(FieldText(back.name), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(ShapeCode(back), 4);
  EXPECT_EQ(CheckState(back), 2);
  EXPECT_EQ(TableShapeSize(ShapeCode(back)).width, 120);
  EXPECT_EQ(TableShapeSize(ShapeCode(back)).height, 120);
}

TEST_F(FloorPlanTest, OutOfRangeIsRefusedAndLeavesAZeroRecord) {
  table_mng t{};
  t.in_use = 1;
  // Floors run from 0 to 4 and slots from 0 to 29, so 5, 30 and -1 are the nearest numbers
  // outside.
  EXPECT_EQ(ReadTableMng(5, 0, &t), -51);
  EXPECT_EQ(ReadTableMng(0, 30, &t), -51);
  EXPECT_EQ(WriteTableMng(-1, 0, t), -51);
  table_floor fl{};
  EXPECT_EQ(ReadTableFloor(5, &fl), -51);
  for (int s = 0; s < kFloorSlots; ++s) {
    ASSERT_EQ(ReadTableMng(0, s, &t), 0);
    EXPECT_FALSE(InUse(t));
  }
}

TEST_F(FloorPlanTest, CancellingAReservationKeepsTheCheckAndShape) {
  table_mng t{};
  // 0x0C is shape 3 in bits 2 and 3, and 1 is the check state; both must outlast the reserved
  // flag.
  t.status = kTblReserved | 0x0C | 1;
  t.time = date_time{6, 30, 19, 0, 24, 12, 2026};
  SetFieldText(t.name, "SMITH");
  ClearReservation(t);
  EXPECT_FALSE(IsReserved(t));
  EXPECT_EQ(ShapeCode(t), 3);
  EXPECT_EQ(CheckState(t), 1);
  EXPECT_EQ(FieldText(t.name), "");
  EXPECT_EQ(t.time.year, 0);
  EXPECT_EQ(t.time.second, 0);
}

}  // namespace
