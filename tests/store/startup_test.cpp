// A start on an image whose memory marker is damaged lays out a new memory,
// but never before the old one is kept whole beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sram.h"
#include "store/startup.h"
#include "store/store_fixture.h"

namespace {

namespace fs = std::filesystem;

class StartupTest : public StoreTest {
 protected:
  std::vector<char> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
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
  std::vector<char> old_image(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  const std::vector<char> old_plu = Read(root_.file("bin/plu.pgm"));
  {
    ConsoleCapture console;
    EXPECT_TRUE(Restart());
    EXPECT_NE(console.text().find("the old one is kept as sram.img." + KeptMemoryStamp()), std::string::npos)
        << console.text();
  }
  const std::string stamp = KeptMemoryStamp();
  ASSERT_EQ(stamp.size(), 15u);
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"bin/extend.pgm." + stamp, "bin/plu.pgm." + stamp,
                                                    "nor.img." + stamp, "sram.img." + stamp}));
  EXPECT_TRUE(Read(root_.file("sram.img." + stamp)) == old_image);
  EXPECT_TRUE(Read(root_.file("bin/plu.pgm." + stamp)) == old_plu);
  struct stat st {};
  ASSERT_EQ(stat(root_.file("sram.img." + stamp).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(StartupTest, AnOldMemoryThatCannotBeKeptIsNotLaidOutOver) {
  date_time at{0, 0, 12, 0, 14, 12, 2026};
  ASSERT_EQ(ClockSet(at), 0);
  // Whichever second the copy is stamped with, its file cannot be made.
  for (int s = 0; s < 20; ++s) fs::create_directories(root_.file("sram.img." + StampAt(at, s) + ".new"));
  pubSram[1] ^= 0x01;
  const std::vector<char> before(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  SramUnmap();
  bool first = false;
  ConsoleCapture console;
  EXPECT_LT(StartMemory(root_.path(), &first), 0);
  EXPECT_NE(console.text().find("nothing is laid out over it"), std::string::npos) << console.text();
  SramUnmap();
  EXPECT_TRUE(Read(root_.file("sram.img")) == before);
}

}  // namespace
