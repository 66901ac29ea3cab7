// The totals reader on counters written by hand into a fresh memory image.
#include "support/store/totals.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/store_fixture.h"

namespace {

class TotalsReaderTest : public StoreTest {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the choice is made before any
  // set-up step can depend on it.
  TotalsReaderTest() { readyImage_ = true; }
  // Writes (count, amount) as the counter at `offset` of `record` of `file`.
  static void Put(int file, int record, int offset, int32_t count, int32_t amount) {
    const alloc_para a = *MemAllocRec();
    const int n = CountSize(a), c = CounterSize(a);
    // The address is worked out here rather than through TotalAt, so that writer and reader meet
    // only if both place the counter alike.
    uint8_t* at = FileAddr(file) + size_t(record) * paxFileTab[file].size + offset;
    ASSERT_EQ(BcdChg(LF, &count, 4, at, uint16_t(n)), 0);
    ASSERT_EQ(BcdChg(LF, &amount, 4, at + n, uint16_t(c - n)), 0);
  }
};

TEST_F(TotalsReaderTest, ReadsTheCounterWhereTheFileHoldsIt) {
  const int n = CountSize(*MemAllocRec()), c = CounterSize(*MemAllocRec());
  Put(F_FIN1, 7, 0, 3, -1250);
  Put(F_PLU1, 2, 2 * n, 4, 996);
  Put(F_GRP1, 5, 0, 6, 1998);
  // The second counter starts c bytes in, right behind the first, and holds other numbers, so a
  // reader that dropped the offset would return (6, 1998) here.
  Put(F_GRP1, 5, c, 9, 99);
  EXPECT_EQ(Fin(7), CountAmount(3, -1250));
  EXPECT_EQ(TotalAt(F_FIN1, 7), Fin(7));
  EXPECT_EQ(Fin(6), CountAmount(0, 0)) << "the line before";
  EXPECT_EQ(Fin(8), CountAmount(0, 0)) << "the line after";
  EXPECT_EQ(PluSale(2), CountAmount(4, 996));
  EXPECT_EQ(TotalAt(F_PLU1, 2), CountAmount(0, 0)) << "the PLU's own counts come first";
  EXPECT_EQ(GroupTotal(5), CountAmount(6, 1998));
  EXPECT_EQ(TotalAt(F_GRP1, 5, c), CountAmount(9, 99)) << "the next counter of the record";
}

TEST_F(TotalsReaderTest, ACounterWhoseDigitsDoNotReadFailsTheTest) {
  // 0xF is no decimal digit, so the count cannot be converted. Only the head of the counter is
  // spoiled, because EXPECT_NONFATAL_FAILURE wants exactly one failure and the amount has to read.
  std::memset(FileAddr(F_FIN1) + size_t(4) * paxFileTab[F_FIN1].size, 0xFF, 2);
  EXPECT_NONFATAL_FAILURE(Fin(4), "a counter's digits do not read");
}

}  // namespace
