// A cash sale on a memory whose record file table took a damaged byte: the
// size of the shift file (45), which every cash sale reads into a 16-byte
// record to find the shifts it posts to.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/register_fixture.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/startup.h"

namespace {

constexpr int kFin1 = 110, kCashSales = 87, kCashInDrawer = 102;
// The low byte of file 45's record size in the image.
constexpr uint32_t kShiftSizeByte = kSramFileTab + 12u * F_SHIFT_TIME + 2;

class DamagedTableSale : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
  }

  // Employee 1 (signed on first) rings PLU 1 and PLU 2 (1.00 each) and
  // pays 5.00 CASH.
  void CashSale() {
    ASSERT_EQ(Key(167, "1"), 0);
    ASSERT_EQ(Key(167, "2"), 0);
    ASSERT_EQ(Key(18, "500"), 0);
    EXPECT_EQ(ctx_->ubState, ST_READY);
  }

  std::pair<long, long> Total(int file, int record) const {
    const alloc_para a = *MemAllocRec();
    const int n = CountSize(a), c = CounterSize(a);
    const uint8_t* at = FileAddr(file);
    if (at == nullptr) return {-1, -1};
    at += size_t(record) * paxFileTab[file].size;
    int32_t count = 0, amount = 0;
    EXPECT_EQ(BcdChg(FL, at, uint16_t(n), &count, 4), 0);
    EXPECT_EQ(BcdChg(FL, at + n, uint16_t(c - n), &amount, 4), 0);
    return {count, amount};
  }
};

TEST_F(DamagedTableSale, TheNextStartSetsTheSizeBackAndEverySaleGoesThrough) {
  pubSram[kShiftSizeByte] = 0xFF;
  {
    ConsoleCapture console;
    ASSERT_FALSE(Restart());
    InitSmsMain(0, 1);
    EXPECT_NE(console.text().find("memory: set back: record file 45: 5 records of 255 bytes"), std::string::npos)
        << console.text();
  }
  EXPECT_EQ(paxFileTab[F_SHIFT_TIME].size, 16);
  ASSERT_EQ(Key(40, "1"), 0);
  for (int sale = 1; sale <= 2; ++sale) {
    CashSale();
    EXPECT_EQ(Total(kFin1, kCashSales), std::make_pair(long(sale), 200L * sale));
  }
}

TEST_F(DamagedTableSale, AnEntryDamagedWhileRunningIsRefusedAndTheSaleGoesOn) {
  pubSram[kShiftSizeByte] = 0xFF;
  ConsoleCapture console;
  ASSERT_EQ(Key(40, "1"), 0);
  CashSale();
  EXPECT_NE(console.text().find("record file 45: its table entry"), std::string::npos) << console.text();
  EXPECT_EQ(Total(kFin1, kCashSales), std::make_pair(1L, 200L));
  EXPECT_EQ(Total(kFin1, kCashInDrawer), std::make_pair(1L, 200L));
}

}  // namespace
