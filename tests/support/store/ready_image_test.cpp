// A data root taken up from the ready memory holds what a first start lays
// out, byte for byte: the memory images and every file.
#include "support/store/ready_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/default_pgm.h"
#include "store/record_files.h"
#include "support/platform/files.h"

namespace {

namespace fs = std::filesystem;

struct Laid {
  std::vector<uint8_t> sram, nor;
  std::map<std::string, std::vector<uint8_t>> files;  // but the memory images and the lock
};

Laid Take(const std::string& root) {
  Laid l{std::vector<uint8_t>(pubSram, pubSram + kSramSize), std::vector<uint8_t>(pubNor, pubNor + kNorSize), {}};
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_regular_file() && name != "sram.img" && name != "nor.img" && name != "sram.lock")
      l.files[name] = ReadBytes(e.path().string());
  }
  SramUnmap();
  pxData = nullptr;
  paxFileTab = nullptr;
  return l;
}

// The first differing byte of two images, for the failure message.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

TEST(ReadyImageTest, ACopyTakenUpEqualsAFirstStartByteForByte) {
  TempRoot fresh, copied;
  ASSERT_EQ(LayOutFirstStart(fresh.path()), 0);
  const Laid want = Take(fresh.path());
  ASSERT_EQ(StartFromReadyImage(copied.path()), "");
  const Laid got = Take(copied.path());
  EXPECT_TRUE(got.sram == want.sram) << "SRAM differs at byte " << FirstDifference(got.sram, want.sram);
  EXPECT_TRUE(got.nor == want.nor) << "NOR differs at byte " << FirstDifference(got.nor, want.nor);
  EXPECT_EQ(got.files.size(), want.files.size());
  for (const auto& [name, bytes] : want.files) {
    const auto it = got.files.find(name);
    ASSERT_NE(it, got.files.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name;
  }
  // A second copy comes from the same ready memory.
  TempRoot again;
  ASSERT_EQ(StartFromReadyImage(again.path()), "");
  EXPECT_TRUE(Take(again.path()).sram == want.sram);
}

// What a first start gives beyond the bytes: folders that are the owner's
// alone under the loosest umask, and no time-activation failure an earlier
// test of the same process left counted.
TEST(ReadyImageTest, ACopyIsTheOwnersAloneAndCarriesNoFailureCount) {
  umask(0);
  ubTimeActFail = 3;
  TempRoot root;
  ASSERT_EQ(StartFromReadyImage(root.path()), "");
  EXPECT_EQ(ubTimeActFail, 0);
  for (const auto& e : fs::recursive_directory_iterator(root.path())) {
    struct stat st {};
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << e.path();
  }
  Take(root.path());
}

}  // namespace
