/*
 * Checks which defaults NewPluDftSet gives a PLU that has only its code. WithCode packs a string
 * of digits into an otherwise zero record, so a field that is not zero afterwards was set by the
 * call.
 */
#include "store/plu_default.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/bcd.h"
#include "store/plu.h"
#include "store/store_fixture.h"

namespace {

class PluDefaultTest : public StoreTest {};

price_plu_main WithCode(const char* digits) {
  price_plu_main plu{};
  EXPECT_EQ(BcdChg(AU, digits, uint16_t(std::strlen(digits)), plu.aubPluCode, kPluCodeLen), 0);
  return plu;
}

TEST_F(PluDefaultTest, DescriptorCarriesTheCodesLast17Digits) {
  struct Case {
    const char* code;
    const char* desc;
  } cases[] = {
      {"123456", "PLU123456"},
      {"12345678901234567", "PLU12345678901234567"},
      {"123456789012345678", "PLU23456789012345678"},
  };
  for (const Case& c : cases) {
    price_plu_main plu = WithCode(c.code);
    NewPluDftSet(&plu);
    // The prefix and 17 digits can fill the descriptor without a final zero, so the length is
    // bounded by the field.
    EXPECT_EQ(std::string(plu.acDesc, strnlen(plu.acDesc, sizeof plu.acDesc)), c.desc);
    EXPECT_EQ(plu.ubGroup, 1);
    EXPECT_EQ(plu.aubStatus[0], 0);
    EXPECT_EQ(plu.aubStatus[1], 1);
    EXPECT_EQ(plu.ubFlags, kPluPreset | kPluOverride);
  }
}

TEST_F(PluDefaultTest, EachAllocatedPriceLevelGetsItsNumber) {
  // The number of levels comes from the allocation in force, so it is applied before the call.
  // Level four then keeps its zero.
  alloc_para a = *MemAllocRec();
  a.uwPriceLevels = 3;
  ASSERT_GE(Apply(a), 0);
  price_plu_main plu = WithCode("42");
  NewPluDftSet(&plu);
  EXPECT_EQ(plu.axLevel[0].ubLevel, 1);
  EXPECT_EQ(plu.axLevel[1].ubLevel, 2);
  EXPECT_EQ(plu.axLevel[2].ubLevel, 3);
  EXPECT_EQ(plu.axLevel[3].ubLevel, 0);
}

}  // namespace
