// A start on an image whose memory marker is damaged lays out a new memory,
// but never before the old one is kept whole beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/startup.h"
#include "store/store_fixture.h"
#include "support/platform/files.h"

namespace {

namespace fs = std::filesystem;

// The fixture's ready image flag stays false here, so SetUp lays the memory out from scratch and a
// test can then damage a valid image before it starts again.
class StartupTest : public StoreTest {
 protected:
  std::vector<char> Read(const std::string& path) {
    const std::string bytes = ReadText(path);
    return {bytes.begin(), bytes.end()};
  }
  // The pattern needs a dot behind the extension, so sram.img and bin/plu.pgm in use do not match
  // while sram.img.20261214-120000 does. A leftover ending in .new would match as well and upset
  // the comparison with an exact list.
  std::vector<std::string> KeptFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_.path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".img.") != std::string::npos || name.find(".pgm.") != std::string::npos)
        names.push_back(fs::relative(e.path(), root_.path()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Seconds are added without a carry into the minutes, so dt.second plus plus_seconds must stay
  // below 60. Noon on 14 December 2026 and 5 give 20261214-120005.
  std::string StampAt(const date_time& dt, int plus_seconds) {
    char s[32];
    std::snprintf(s, sizeof s, "%04d%02d%02d-%02d%02d%02d", dt.year, dt.month, dt.day, dt.hour, dt.minute,
                  dt.second + plus_seconds);
    return s;
  }
};

TEST_F(StartupTest, AFirstStartAndANormalStartKeepNothing) {
  EXPECT_EQ(KeptMemoryStamp(), "");
  EXPECT_FALSE(Restart());
  EXPECT_EQ(KeptMemoryStamp(), "");
  EXPECT_EQ(KeptFiles(), std::vector<std::string>{});
}

TEST_F(StartupTest, ADamagedMarkerKeepsTheOldMemoryBeforeLayingOutANewOne) {
  pubSram[0] ^= 0x01;  // one changed byte of the marker
  // Copied after the damage, because the kept file has to match the image as the start found it,
  // changed byte included.
  std::vector<char> old_image(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  const std::vector<char> old_plu = Read(root_.file("bin/plu.pgm"));
  {
    ConsoleCapture console;
    EXPECT_TRUE(Restart());
    EXPECT_NE(console.text().find("the old one is kept as sram.img." + KeptMemoryStamp()), std::string::npos)
        << console.text();
  }
  const std::string stamp = KeptMemoryStamp();
  // Eight digits of date, a dash and six of time make 15; a longer stamp would carry a suffix for
  // a name already taken.
  ASSERT_EQ(stamp.size(), 15u);
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"bin/extend.pgm." + stamp, "bin/plu.pgm." + stamp,
                                                    "nor.img." + stamp, "sram.img." + stamp}));
  EXPECT_TRUE(Read(root_.file("sram.img." + stamp)) == old_image);
  EXPECT_TRUE(Read(root_.file("bin/plu.pgm." + stamp)) == old_plu);
  struct stat st {};
  ASSERT_EQ(stat(root_.file("sram.img." + stamp).c_str(), &st), 0);
  // The mask covers the group and other bits: mode 0600 passes, 0640 leaves 040 and fails.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(StartupTest, ACopyKeptEarlierInTheSameSecondIsNotWrittenOver) {
  date_time at{0, 0, 12, 0, 14, 12, 2026};
  // With the clock set, the names the start may pick are known beforehand. It can be a few seconds
  // later by then, so twenty names are taken and not just one.
  ASSERT_EQ(ClockSet(at), 0);
  // Copies kept before the clock was set back to this time.
  for (int s = 0; s < 20; ++s) std::ofstream(root_.file("sram.img." + StampAt(at, s))) << "older";
  pubSram[0] ^= 0x01;
  EXPECT_TRUE(Restart());
  const std::string stamp = KeptMemoryStamp();
  ASSERT_GT(stamp.size(), 2u);
  EXPECT_EQ(stamp.substr(stamp.size() - 2), "-1");
  EXPECT_EQ(Read(root_.file("sram.img." + stamp)).size(), kSramSize);
  for (int s = 0; s < 20; ++s) {
    const std::vector<char> older = Read(root_.file("sram.img." + StampAt(at, s)));
    EXPECT_EQ(std::string(older.begin(), older.end()), "older") << s;
  }
}

TEST_F(StartupTest, AnOldMemoryThatCannotBeKeptIsNotLaidOutOver) {
  date_time at{0, 0, 12, 0, 14, 12, 2026};
  // A directory standing under the .new name cannot be opened as a file for writing, so keeping
  // the copy fails even for a user with full rights.
  ASSERT_EQ(ClockSet(at), 0);
  // Whichever second the copy is stamped with, its file cannot be made.
  for (int s = 0; s < 20; ++s) fs::create_directories(root_.file("sram.img." + StampAt(at, s) + ".new"));
  pubSram[1] ^= 0x01;
  const std::vector<char> before(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  // StartMemory() is called directly, since Restart() expects it to return 0. The copy above has
  // to come first: pubSram points into the mapping that goes away here.
  SramUnmap();
  bool first = false;
  ConsoleCapture console;
  EXPECT_LT(StartMemory(root_.path(), &first), 0);
  EXPECT_NE(console.text().find("nothing is laid out over it"), std::string::npos) << console.text();
  SramUnmap();
  EXPECT_TRUE(Read(root_.file("sram.img")) == before);
}

// ---- The stored layout checked at every start ----

class StoredLayoutTest : public StartupTest {
 protected:
  std::vector<char> Image() {
    return std::vector<char>(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  }
  // Entries are 12 bytes each and are found by file number. Writing through this pointer changes
  // single raw bytes of the mapped table without passing the record functions.
  uint8_t* Entry(int file) { return pubSram + kSramFileTab + 12u * uint32_t(file); }
};

// Damaged bytes of the table and of the values kept with the layout: the
// next start sets each back from the allocation, keeps the old image first
// and says which entry it was; the records stay where they were.
TEST_F(StoredLayoutTest, DamagedTableEntriesAreSetBackFromTheAllocationAtTheNextStart) {
  uint8_t shift[16];
  ASSERT_EQ(GetFileRec(F_SHIFT_TIME, 1, 1, shift), 1);
  // A recognisable record, read back at the end to show that mending the table does not move or
  // clear the data behind it.
  shift[0] = 'S';
  ASSERT_EQ(PutFileRec(F_SHIFT_TIME, 1, 1, shift), 0);
  const std::vector<file_entry> table(paxFileTab, paxFileTab + kFileCount);
  const uint32_t temp_blk = GetPgmU32(sysvar::kTempBlkSize), mnm = GetPgmU32(sysvar::kMnmItemWords);
  // Each damage sets one byte, and the message shows the field that results. Byte 3 is the high
  // half of the record size: 0x01 over a low byte of 20 reads as 256 + 20 = 276. Byte 5 belongs to
  // the count in use, where 0x10 gives 0x1000 = 4096.
  const struct {
    std::function<void()> damage;
    const char* said;
  } cases[] = {
      {[&] { Entry(F_SHIFT_TIME)[2] = 0xFF; }, "record file 45: 5 records of 255 bytes"},
      {[&] { Entry(F_CLKRPT_MSG)[3] = 0x01; }, "record file 24: 123 records of 276 bytes"},
      {[&] { Entry(110)[1] = 0x40; }, "record file 110:"},
      {[&] { Entry(F_ERRMSG)[11] = 0x7F; }, "record file 22:"},
      {[&] { Entry(F_NFOUND_PLU)[5] = 0x10; }, "record file 56: 99 records of 9 bytes, 4096 in use"},
      {[&] { Entry(F_MEM_ALLOC)[2] = 0xFF; }, "record file 55:"},
      {[&] { pxData[sysvar::kTempBlkSize + 3] = 0x7F; }, "temporary report block size"},
      {[&] { pxData[sysvar::kMnmItemWords + 3] = 0x7F; }, "promotion item words"},
  };
  // All damages are in place before the one start, so a single kept image covers them and
  // MendedLayout() must name as many entries as there are cases.
  for (const auto& c : cases) c.damage();
  const std::vector<char> damaged = Image();
  ConsoleCapture console;
  ASSERT_FALSE(Restart());
  for (const auto& c : cases) EXPECT_NE(console.text().find(c.said), std::string::npos) << c.said;
  EXPECT_NE(console.text().find("the old one is kept as sram.img." + KeptMemoryStamp()), std::string::npos)
      << console.text();
  EXPECT_EQ(MendedLayout().size(), std::size(cases));
  EXPECT_TRUE(Read(root_.file("sram.img." + KeptMemoryStamp())) == damaged);
  for (int f = 1; f < kFileCount; ++f) {
    EXPECT_EQ(paxFileTab[f].max, table[f].max) << f;
    EXPECT_EQ(paxFileTab[f].size, table[f].size) << f;
    EXPECT_EQ(paxFileTab[f].addr, table[f].addr) << f;
    // More in use than the file holds: all of it, nothing dropped.
    EXPECT_EQ(paxFileTab[f].used, f == F_NFOUND_PLU ? table[f].max : table[f].used) << f;
  }
  EXPECT_EQ(GetPgmU32(sysvar::kTempBlkSize), temp_blk);
  EXPECT_EQ(GetPgmU32(sysvar::kMnmItemWords), mnm);
  uint8_t back[16] = {};
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 1, 1, back), 1);
  EXPECT_EQ(back[0], 'S');
  // Set back, the next start finds nothing.
  ASSERT_FALSE(Restart());
  EXPECT_TRUE(MendedLayout().empty());
}

// An allocation record that fails its checks stops the start with what is
// wrong, and changes nothing in the image; the default allocation laid out
// after the operator's yes keeps the old memory aside and starts cleanly.
TEST_F(StoredLayoutTest, AnAllocationRecordThatFailsItsChecksStopsTheStartAndSaysWhy) {
  const alloc_para good = *MemAllocRec();
  const struct {
    std::function<void(alloc_para&)> damage;
    int rc;
    const char* said;
  } cases[] = {
      {[](alloc_para& a) { a.uwAmtDigits = 0xFF00; }, -51, "DIGITS OF A TOTALS AMOUNT IS 65280, NOT 1-15 (BYTE 0)"},
      {[](alloc_para& a) { a.ulPlus = 0; }, -51, "# OF PLU IS 0, NOT 1-65000 (BYTE 4)"},
      {[](alloc_para& a) { a.uwTimePeriods = 25; }, -51, "# OF TIME PERIOD IS 25, NOT 24/48/96 (BYTE 36)"},
      {[](alloc_para& a) { a.ubPluLvl = 0xFF; }, -51, "PLU LEVELS ARE 0xFF, BITS OUTSIDE 0x6E (BYTE 74)"},
      {[](alloc_para& a) { a.uwTransLines = 1162; }, -109, "# OF LINES PER TRANSACTION IS 1162, ABOVE 1161"},
      {[](alloc_para& a) {
         // These values pass the field checks, 65000 being the top of the PLU range and 0x6E
         // setting just the level bits allowed there. Together they ask for more than the memory
         // holds, hence -34 instead of -51.
         a.ulPlus = 65000;
         a.uwPriceLevels = 5;
         a.ubFlags1 |= kAllocPluByLevel;
         a.ubPluLvl = 0x6E;
         a.uwEmployees = 999;
         a.ubEmpLvl = 0x6E;
       },
       -34, "THE FILES DO NOT FIT THE MEMORY"},
  };
  std::vector<char> before;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    alloc_para a = good;
    c.damage(a);
    std::string why;
    EXPECT_EQ(AllocFault(a, &why), c.rc);
    std::memcpy(pxData + kMemAllocOffset, &a, sizeof a);
    before = Image();
    SramUnmap();
    // Set to true so that the check below passes only if StartMemory() clears it.
    bool first = true;
    ConsoleCapture console;
    ASSERT_EQ(StartMemory(root_.path(), &first), kStartAllocationNotValid);
    EXPECT_FALSE(first);
    EXPECT_NE(console.text().find("memory allocation record is not valid: " + std::string(c.said)), std::string::npos)
        << console.text();
    EXPECT_NE(AllocationFault().find(c.said), std::string::npos) << AllocationFault();
    // The refused start leaves the image mapped, which this comparison and the write through
    // pxData after it rely on.
    EXPECT_TRUE(Image() == before) << "nothing changed";
    std::memcpy(pxData + kMemAllocOffset, &good, sizeof good);
  }
  // The last one put right as a yes to the default allocation does.
  std::memcpy(pxData + kMemAllocOffset, before.data() + kSramPgmData + kMemAllocOffset, sizeof good);
  ASSERT_EQ(StartWithAllocation(root_.path(), DefaultMemAlloc()), 0);
  LoadProgrammedData(2);
  EXPECT_TRUE(Read(root_.file("sram.img." + KeptMemoryStamp())) == before);
  const alloc_para def = DefaultMemAlloc();
  EXPECT_EQ(std::memcmp(MemAllocRec(), &def, sizeof def), 0);
  ASSERT_FALSE(Restart());
  EXPECT_EQ(AllocationFault(), "");
  EXPECT_TRUE(MendedLayout().empty());
}

// The allocation given after the refusal goes through the same checks.
TEST_F(StoredLayoutTest, AnAllocationGivenAtStartThatFailsItsChecksIsNotLaidOut) {
  alloc_para bad = DefaultMemAlloc();
  // One above the 5 levels that passed the field checks in the test before.
  bad.uwPriceLevels = 6;
  std::memcpy(pxData + kMemAllocOffset, &bad, sizeof bad);
  SramUnmap();
  bool first = false;
  ASSERT_EQ(StartMemory(root_.path(), &first), kStartAllocationNotValid);
  const std::vector<char> before = Image();
  // The refusal comes before a copy is kept or a byte changed, so the image stays equal and the
  // stamp empty.
  EXPECT_EQ(StartWithAllocation(root_.path(), bad), -51);
  EXPECT_TRUE(Image() == before);
  EXPECT_EQ(KeptMemoryStamp(), "");
}

}  // namespace
