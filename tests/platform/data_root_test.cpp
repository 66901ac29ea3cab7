/*
 * Points the global data root at other places and checks the folder paths derived from it and
 * their creation, putting the earlier root back at the end.
 */
#include "platform/data_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace {

TEST(DataRoot, FoldersLieUnderTheRootAndAreMade) {
  const std::string saved = DataRoot();
  TempRoot root;
  // Neither level exists yet, so the parents have to be made too.
  const std::string base = root.path() + "/fresh/root";
  SetDataRoot(base);
  EXPECT_EQ(ProgramDir(), base + "/bin");
  EXPECT_EQ(EtcDir(), base + "/etc");
  ASSERT_TRUE(MakeDataRootDirs());
  for (const std::string& dir :
       {ProgramDir(), ImageDir(), EtcDir(), CaptureDir(), BackupDir(), LibDir(), SdDir(), UsbDir()}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  }
  EXPECT_TRUE(MakeDataRootDirs()) << "existing folders are fine";

  std::filesystem::remove_all(LibDir());
  // The temporary stream closes at the end of this statement, so the file already blocks the
  // folder when the next call runs.
  std::ofstream(LibDir()) << "a file where a folder belongs";
  EXPECT_FALSE(MakeDataRootDirs());
  SetDataRoot(saved);
}

TEST(DataRoot, DefaultRoot) {
  const std::string saved = DataRoot();
  // Only the path text is checked; this test creates no folders there.
  SetDataRoot("/opt/zoq900");
  EXPECT_EQ(SdDir(), "/opt/zoq900/sd");
  SetDataRoot(saved);
}

}  // namespace
