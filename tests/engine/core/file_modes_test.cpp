// Every file the terminal makes under its data root is its owner's alone,
// whatever umask it was started with: the memory image holds passwords.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "engine/core/engine_state.h"
#include "engine/engine_fixture.h"
#include "store/context.h"

namespace {

namespace fs = std::filesystem;

class FileModesTest : public EngineTest {
 protected:
  void SetUp() override {
    umask(0);  // the loosest umask a start script could leave
    EngineTest::SetUp();
  }

  // Paths under the root that others may read, write or enter.
  std::vector<std::string> OpenToOthers() {
    std::vector<std::string> loose;
    for (const auto& e : fs::recursive_directory_iterator(root_.path())) {
      struct stat st {};
      if (lstat(e.path().c_str(), &st) == 0 && (st.st_mode & 077) != 0)
        loose.push_back(e.path().string() + " " + std::to_string(st.st_mode & 0777));
    }
    return loose;
  }
};

TEST_F(FileModesTest, FilesAndFoldersOfTheDataRootAreTheOwnersAlone) {
  uint8_t none[1];
  FlashFileProc(GetECRpxgp(), 0, 0, 0, none, 99);  // clk_prt.dat
  const uint8_t line[] = "NO.000001\n";
  ASSERT_EQ(PaperWrite(13, 0, line, int(sizeof line - 1)), 0);
  for (const char* name : {"sram.img", "nor.img", "bin/plu.pgm", "bin/extend.pgm", "bin/clk_prt.dat", "paper/receipt.txt"})
    EXPECT_TRUE(fs::exists(root_.file(name))) << name;
  EXPECT_EQ(OpenToOthers(), std::vector<std::string>{});
}

TEST_F(FileModesTest, AnImageLeftReadableByAnOlderVersionIsClosedAtStart) {
  ASSERT_EQ(chmod(root_.file("sram.img").c_str(), 0644), 0);
  Restart();
  struct stat st {};
  ASSERT_EQ(stat(root_.file("sram.img").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
