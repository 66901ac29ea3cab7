/*
 * Stores an orderman_rec with PutOrderman and checks it again through GetOrderman, in the bytes of
 * the file and in the memory at pxOrdTempAlloc. The layout test sets fields at the ends of their
 * arrays, so a wrong element size or count shifts a byte that is compared. Other tests cover the
 * ranges worked out from the start PLU, a store that fails, and a reader that copies while a
 * writer stores.
 */
#include "store/orderman.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "store/store_fixture.h"
#include "support/platform/files.h"

namespace {

std::string ExtendPath() { return ProgramDir() + "/extend.pgm"; }

// Low byte first: the bytes 02 01 read as 0x0102.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

using OrdermanTest = StoreTest;

// The fields land on the bytes the handheld protocol and the PC download
// read, in the file as in memory, and come back after a restart.
TEST_F(OrdermanTest, LayoutOnFileAndSurvivalOverRestart) {
  auto rec = std::make_unique<orderman_rec>();
  ASSERT_EQ(GetOrderman(rec.get()), 0);
  OrdNumberToCode(1000, rec->xCfg.aubStartPlu);
  rec->xCfg.uwCommonStatus = 0x0102;
  rec->xCfg.uwCookStatus = 0x0304;
  rec->xCfg.uwSideStatus = 0x0506;
  rec->xCfg.uwCookGrpCnt = 2;
  rec->xCfg.auwCookCnt[1] = 40;
  rec->xCfg.aubCookMember[1][39] = 0xAB;
  OrdNumberToCode(1001, rec->xCfg.aubCategCode[1]);
  OrdNumberToCode(1003, rec->xCfg.aubLocCode[0]);
  OrdNumberToCode(1007, rec->xCfg.aubCookCode[255]);
  rec->xCfg.uwCategCnt = 3;
  rec->xCfg.uwLocCnt = 4;
  rec->xCfg.uwCookTxtCnt = 9;
  rec->xCfg.uwSideGrpCnt = 15;
  rec->xCfg.auwSideCnt[99] = 60;
  rec->xCfg.ubOpt1 = 0x81;
  rec->xCfg.ubOpt2 = 0x02;
  std::memcpy(rec->axSide[1].acName, "SIDES OF THE DAY....", 20);
  OrdNumberToCode(123456789012345678ull, rec->axSide[99].aubPlu[59]);
  ASSERT_EQ(PutOrderman(*rec), 0);

  const std::vector<uint8_t> f = ReadBytes(ExtendPath());
  ASSERT_EQ(f.size(), size_t(kExtendSize));
  // Codes are packed BCD, two digits a byte and right-aligned in nine bytes, so 1000 ends in 0x10
  // 0x00.
  const uint8_t start[9] = {0, 0, 0, 0, 0, 0, 0, 0x10, 0x00};
  EXPECT_EQ(std::memcmp(f.data(), start, 9), 0);
  EXPECT_EQ(U16(f, 9), 0x0102);
  EXPECT_EQ(U16(f, 11), 0x0304);
  EXPECT_EQ(U16(f, 13), 0x0506);
  EXPECT_EQ(U16(f, 15), 2);
  // Offsets are the array's start plus index times element size. The counts start at 17 with two
  // bytes each, so entry 1 is at 19; the member rows start at 117 with 40 bytes each.
  EXPECT_EQ(U16(f, 17 + 2), 40);
  EXPECT_EQ(f[117 + 40 + 39], 0xAB);
  EXPECT_EQ(f[2117 + 9 + 7], 0x10);
  EXPECT_EQ(f[2117 + 9 + 8], 0x01);
  EXPECT_EQ(f[2297 + 8], 0x03);
  // The last of the 256 codes ends at 2747 + 255 * 9 + 8 = 5050, directly before the category
  // count at 5051.
  EXPECT_EQ(f[2747 + 255 * 9 + 8], 0x07);
  EXPECT_EQ(U16(f, 5051), 3);
  EXPECT_EQ(U16(f, 5053), 4);
  EXPECT_EQ(U16(f, 5055), 9);
  EXPECT_EQ(U16(f, 5057), 15);
  EXPECT_EQ(U16(f, 5059 + 99 * 2), 60);
  EXPECT_EQ(f[5259], 0x81);
  EXPECT_EQ(f[5260], 0x02);
  EXPECT_EQ(std::memcmp(f.data() + 5271 + 560, "SIDES OF THE DAY....", 20), 0);
  // A side group takes 560 bytes: a name of 20 and 60 codes of 9. The two checks read the first
  // and last byte of the last code.
  EXPECT_EQ(f[5271 + 99 * 560 + 20 + 59 * 9], 0x12);
  EXPECT_EQ(f[5271 + 99 * 560 + 20 + 59 * 9 + 8], 0x78);

  ASSERT_FALSE(Restart());
  auto back = std::make_unique<orderman_rec>();
  ASSERT_EQ(GetOrderman(back.get()), 0);
  EXPECT_EQ(std::memcmp(back.get(), rec.get(), sizeof *rec), 0);
  // Locations start where the categories end: 1000 + 3 = 1003, then 1003 + 4 = 1007.
  const ord_ranges r = OrdStoredRanges();
  EXPECT_EQ(r.ulCatStart, 1000u);
  EXPECT_EQ(r.ulCatEnd, 1003u);
  EXPECT_EQ(r.ulLocStart, 1003u);
  EXPECT_EQ(r.ulLocEnd, 1007u);
}

TEST_F(OrdermanTest, CountsOfZeroStandForTheLargestAndNoStartPluNoRanges) {
  ord_config c{};
  EXPECT_EQ(OrdRanges(c).ulCatEnd, 0u);
  OrdNumberToCode(500, c.aubStartPlu);
  const ord_ranges r = OrdRanges(c);
  // With both counts zero, 20 categories and 50 locations are taken: 500 + 20 = 520 and 520 + 50 =
  // 570.
  EXPECT_EQ(r.ulCatEnd, 520u);
  EXPECT_EQ(r.ulLocEnd, 570u);
  EXPECT_EQ(OrdCookTextCount(c), 256);
}

// A write the file refuses leaves memory and file as they were.
TEST_F(OrdermanTest, FailedWriteChangesNothing) {
  auto rec = std::make_unique<orderman_rec>();
  ASSERT_EQ(GetOrderman(rec.get()), 0);
  const std::vector<uint8_t> before(pxOrdTempAlloc, pxOrdTempAlloc + sizeof *rec);
  rec->xCfg.ubOpt1 ^= 0xFF;
  // A directory under the file's name cannot be opened for writing, so the store fails whatever
  // rights the test runs with.
  ASSERT_EQ(::unlink(ExtendPath().c_str()), 0);
  ASSERT_EQ(::mkdir(ExtendPath().c_str(), 0755), 0);
  EXPECT_LT(PutOrderman(*rec), 0);
  EXPECT_EQ(std::memcmp(pxOrdTempAlloc, before.data(), before.size()), 0);
  ::rmdir(ExtendPath().c_str());
}

// A reader copying while the writer stores whole records always gets one of
// the records written, never a mix of two.
TEST_F(OrdermanTest, ReaderNeverSeesAHalfWrittenRecord) {
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::thread reader([&] {
    auto copy = std::make_unique<orderman_rec>();
    while (!done) {
      GetOrderman(copy.get());
      const auto* b = reinterpret_cast<const uint8_t*>(copy.get());
      // Each stored record is filled with a single byte value, so unequal first and last bytes
      // mean a copy of two records. The reader may also copy before the first store, so the record
      // found at the start needs equal ends too.
      if (b[0] != b[sizeof *copy - 1]) ++mixed;
    }
  });
  auto rec = std::make_unique<orderman_rec>();
  for (int i = 0; i < 60; ++i) {
    std::memset(rec.get(), i, sizeof *rec);
    ASSERT_EQ(PutOrderman(*rec), 0);
  }
  done = true;
  reader.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
