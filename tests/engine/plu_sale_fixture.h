// A signed-on cashier at price and keyboard level 1 with preset PLUs of
// status group 1, for tests of the keys that lead up to a PLU line.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/plu.h"
#include "engine/itemz_fixture.h"

class PluSaleTest : public ItemzTest {
 protected:
  static constexpr int kPluCode = 167, kKbdPlu = 1002;

  void SetUp() override {
    ItemzTest::SetUp();
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
    Lines();
  }

  // A PLU with the price of level 1; its record number.
  static uint16_t Plu(uint64_t code, int32_t price, uint8_t flags = kPluPreset) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "ITEM", 4);
    p.ubFlags = flags;
    p.ubGroup = 0x01;
    PutBcd(kPlain, p.aubStatus, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    p.axLevel[0].ubLevel = 0x01;
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return uint16_t(record);
  }
  // A PLU at 1.00 on price level 1 and 2.50 on level 2.
  static void TwoLevelPlu(uint64_t code) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    p.ubFlags = kPluPreset;
    p.ubGroup = 0x01;
    PutBcd(kPlain, p.aubStatus, 2);
    PutBcd(100, p.axLevel[0].aubPrice, 4);
    p.axLevel[0].ubLevel = 1;
    PutBcd(250, p.axLevel[1].aubPrice, 4);
    p.axLevel[1].ubLevel = 2;
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  // The programmed price of level 1 of PLU `code`; -1 when it is not found.
  static int32_t ProgrammedPrice(uint64_t code) {
    uint8_t bcd[9] = {};
    PutBcd(code, bcd, 9);
    price_plu_main p{};
    int position = 0;
    if (SrhPLU(&p, bcd, &position) < 0) return -1;
    int32_t price = 0;
    for (int i = 0; i < 4; ++i) price = price * 100 + (p.axLevel[0].aubPrice[i] >> 4) * 10 + (p.axLevel[0].aubPrice[i] & 0x0F);
    return price;
  }
  // PLU `code` behind keyboard position `position` of level 1.
  static void KbdKey(int position, uint64_t code) {
    uint8_t rec[9] = {};
    PutBcd(code, rec, 9);
    ASSERT_EQ(PutFileRec(F_RKBDNLU, uint16_t(position - 1), 1, rec), 0);
  }
  int Ring(uint64_t code) { return Key(kPluCode, std::to_string(code).c_str()); }
  int Count() { return T()->count; }
};
