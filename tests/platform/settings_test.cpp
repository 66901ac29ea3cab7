/*
 * Checks how etc/settings.conf is parsed and when a changed file takes effect. Each test writes
 * the file under a temporary data root, loads it and reads keys back with a default that shows
 * whether the key was found. LoadSettings takes in the whole file, while SettingReread refreshes a
 * single key.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_root.h"
#include "test_support.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data root and the loaded settings belong to the whole process, so TearDown puts the root
    // back and loads again to drop this test's values.
    saved_ = DataRoot();
    SetDataRoot(root_.path());
    std::filesystem::create_directories(root_.file("etc"));
  }
  void TearDown() override {
    SetDataRoot(saved_);
    LoadSettings();
  }
  // Replaces the whole file and closes it at once, so the next load sees the complete text.
  void Write(const std::string& text) { std::ofstream(root_.file("etc/settings.conf")) << text; }

  TempRoot root_;
  std::string saved_;
};

TEST_F(SettingsTest, CommentsAndBlankLinesAreNoPartOfAValue) {
  Write("# the back office\n"
        "\n"
        "   # an indented comment\n"
        "pc.allowed_peers = 127.0.0.45, 127.0.0.46   # the office PCs\n"
        "ftp.user = shop#1\n"
        "pc.program_download = # none given\n"
        "pc.port=#8227\n"
        "capture.fbshot = /opt/my tools/fbshot  \t\n"
        "this line has no equals sign\n");
  ConsoleCapture console;
  LoadSettings();
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"pc.allowed_peers", "127.0.0.45, 127.0.0.46"},
      {"ftp.user", "shop#1"},  // a '#' inside a word is the value's
      {"pc.program_download", ""},
      {"pc.port", ""},
      {"capture.fbshot", "/opt/my tools/fbshot"},
      {"# the back office", "unset"},
  };
  for (const auto& c : cases) EXPECT_EQ(Setting(c.key, "unset"), c.value) << c.key;
  // The key is there with an empty value, so Setting gives "" and not its default, but the integer
  // read falls back on 8027.
  EXPECT_EQ(SettingInt("pc.port", 8027), 8027);
  EXPECT_NE(console.text().find("settings.conf line 9: no '=': ignored"), std::string::npos) << console.text();
}

TEST_F(SettingsTest, AReadAgainTakesTheFileAsItIsNowForThatKeyAlone) {
  Write("pc.allowed_peers = 127.0.0.45\npc.port = 8227\n");
  LoadSettings();
  Write("pc.allowed_peers = 127.0.0.47 # moved\npc.port = 9000\n");
  EXPECT_EQ(Setting("pc.allowed_peers", ""), "127.0.0.45");
  EXPECT_EQ(SettingReread("pc.allowed_peers", ""), "127.0.0.47");
  EXPECT_EQ(Setting("pc.allowed_peers", ""), "127.0.0.47");
  EXPECT_EQ(Setting("pc.port", ""), "8227");  // the others as read at start
  // A key taken out of the file falls back on its default.
  Write("pc.port = 9000\n");
  EXPECT_EQ(SettingReread("pc.allowed_peers", "any"), "any");
  // A value this process set comes first, until the file is loaded again.
  SetSetting("pc.allowed_peers", "127.0.0.49");
  Write("pc.allowed_peers = 127.0.0.48\n");
  // SettingReread does not override a value from SetSetting: the file says .48, yet .49 is
  // returned until LoadSettings.
  EXPECT_EQ(SettingReread("pc.allowed_peers", ""), "127.0.0.49");
  LoadSettings();
  EXPECT_EQ(Setting("pc.allowed_peers", ""), "127.0.0.48");
}

}  // namespace
