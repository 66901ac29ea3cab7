// The named places of the function key options read the bits they name
// and nothing beside them.
#include "store/func_key_opts.h"

#include <gtest/gtest.h>

namespace {

// Flags are tried both ways: with only their own bit set, and with that bit clear while others are
// set.
TEST(FuncKeyOptsTest, AFieldReadsItsOwnBitsOfItsOwnByte) {
  struct Case {
    FkBit place;
    uint8_t status[4];  // bytes 20..23
    int value;
  } cases[] = {
      {fk::nosale::kAllowNoSale, {0x02, 0, 0, 0}, 1},
      {fk::nosale::kAllowNoSale, {0xFD, 0xFF, 0xFF, 0xFF}, 0},
      {fk::tender::kAmountCompulsory, {0, 0x08, 0, 0}, 1},
      {fk::tender::kAmountCompulsory, {0x08, 0xF7, 0x08, 0x08}, 0},
      {fk::cheque::kHaloOnChange, {0, 0, 0x02, 0}, 1},
      {fk::pcnt::kSelective, {0, 0, 0, 0x10}, 1},
      {fk::pcnt::kSelective, {0x10, 0x10, 0x10, 0xEF}, 0},
      {FkBit{22, 0x20, 3}, {0, 0, 0xBF, 0}, 5},
  };
  for (const Case& c : cases) {
    func_key k{};
    k.ubStatus1 = c.status[0];
    k.ubStatus2 = c.status[1];
    k.ubStatus3 = c.status[2];
    k.ubStatus4 = c.status[3];
    // The last case reads three bits from 0x20 up: 0xBF has bits 5 and 7 set and bit 6 clear,
    // which gives 5.
    EXPECT_EQ(FkOpt(k, c.place), c.value) << "byte " << int(c.place.byte) << " mask " << int(c.place.mask);
  }
}

TEST(FuncKeyOptsTest, SixFlagsSkipBits0x01And0x10) {
  EXPECT_EQ(FkSixFlags(0x11), 0);
  EXPECT_EQ(FkSixFlags(0x02), 0x01);
  // Bit 7 has both skipped bits below it, so it moves down two places to 0x20; 0x02 passes only
  // one and becomes 0x01.
  EXPECT_EQ(FkSixFlags(0x80), 0x20);
  EXPECT_EQ(FkSixFlags(0xEE), 0x3F);
}

}  // namespace
