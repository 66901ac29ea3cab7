// The data root of a test that sets none: a folder of the test program's own
// under the tests' temporary folder, and a write there fails the test.
#include "support/platform/test_isolation.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/data_root.h"

namespace {

TEST(TestIsolation, ATestThatSetsNoRootWorksInAFolderOfItsProgram) {
  const char* base = std::getenv("ZOQ_TEST_TMP");
  const std::string tmp = base && *base ? base : "/tmp";
  EXPECT_EQ(DataRoot(), IsolatedRoot()) << "every test starts on it, whatever an earlier one set";
  EXPECT_EQ(DataRoot().rfind(tmp + "/default-root-", 0), 0u) << DataRoot();

  std::filesystem::create_directories(EtcDir());
  std::ofstream(EtcDir() + "/guard_probe") << "x";
  std::filesystem::create_directories(CaptureDir());
  EXPECT_EQ(TakeStrayWrites(), (std::vector<std::string>{"capture/", "etc/guard_probe"}));
  EXPECT_TRUE(TakeStrayWrites().empty()) << "taken away with the first look";
}

TEST(TestIsolation, AWriteThereFailsTheTestNamingWhatWasWritten) {
  std::filesystem::create_directories(EtcDir());
  std::ofstream(EtcDir() + "/clock_offset") << "0\n";
  EXPECT_NONFATAL_FAILURE(CheckNoStrayWrites(), "etc/clock_offset");
  EXPECT_TRUE(TakeStrayWrites().empty());
  CheckNoStrayWrites();  // nothing there: no failure
}

}  // namespace
