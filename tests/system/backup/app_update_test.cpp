// APPLICATION UPDATE as a technician meets it: the program copied onto the
// SD card with its sum beside it (whole or not at all), and an update that
// runs the updater only for a program whose sum matches, keeps the running
// program at hand and shows the updater's result.
#include "system/backup/app_update.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"
#include "system/hwtest/hw_tests.h"

namespace {

namespace fs = std::filesystem;

class AppUpdateTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fs::create_directories(ProgramDir());
    fs::create_directories(SdDir());
    SetSetting("media.sd_path", SdDir());
  }
  void TearDown() override {
    SetSetting("update.program", "/usr/X11R6/lib/update_900");
    DialogTest::TearDown();
  }
  static std::string Program(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char('A' + i * 7 % 26);
    std::ofstream(appupdate::ProgramFile(), std::ios::binary) << bytes;
    return bytes;
  }
  static std::string OnMedium(const char* name) { return ReadText(appupdate::MediumFolder() + "/" + name); }
  // An updater that notes its arguments and ends with `status`.
  std::string Updater(int status) {
    const std::string path = std::string(root_.path()) + "/update_900";
    std::ofstream(path) << "#!/bin/sh\necho \"$@\" > " << root_.path() << "/updater.args\nexit " << status << "\n";
    ::chmod(path.c_str(), 0700);
    SetSetting("update.program", path);
    return path;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("err", 0) == 0 || l.rfind("box ", 0) == 0 || l.rfind("note", 0) == 0) out.push_back(l);
    return out;
  }
  void Choose(const char* operation, const char* medium) {
    bridge_.QueueAnswer(operation);
    bridge_.QueueAnswer(medium);
    bridge_.QueueAnswer("yes");
  }
};

TEST_F(AppUpdateTest, TheCopyOnTheMediumEqualsTheProgramWhateverItsSize) {
  for (size_t size : {size_t(0), size_t(8192 * 2), size_t(8192 * 2 + 5)}) {
    SCOPED_TRACE(size);
    const std::string bytes = Program(size);
    std::vector<int64_t> steps;
    ASSERT_EQ(appupdate::CopyProgramToMedium([&](int64_t done, int64_t) { steps.push_back(done); }), 0);
    EXPECT_EQ(OnMedium("zoq900"), bytes);
    EXPECT_EQ(appupdate::VerifyProgramOnMedium(), 0) << "the sum beside it matches";
    EXPECT_FALSE(steps.empty());
    EXPECT_FALSE(fs::exists(appupdate::MediumFolder() + "/zoq900.new"));
    const auto perms = fs::status(appupdate::MediumFolder() + "/zoq900").permissions();
    EXPECT_EQ(perms & fs::perms::others_write, fs::perms::none);
  }
  // A program that cannot be read leaves the earlier copy as it was.
  const std::string kept = OnMedium("zoq900");
  fs::remove(appupdate::ProgramFile());
  EXPECT_EQ(appupdate::CopyProgramToMedium(nullptr), -1);
  EXPECT_EQ(OnMedium("zoq900"), kept);
  EXPECT_EQ(appupdate::VerifyProgramOnMedium(), 0);
}

TEST_F(AppUpdateTest, TheBackupDialogCopiesAndClosesOnlyWhenDone) {
  const std::string bytes = Program(20000);
  Choose("APPLICATION BACKUP", "SD");
  std::string title, status;
  bool closeWasOff = false;
  Answers answers;
  answers.Then("QDialog", [&](QDialog& d) {
    title = d.findChild<QLabel*>("S_AppUpgrade_MainLabel")->text().toStdString();
    auto* close = d.findChild<QPushButton*>("S_AppUpgrade_button_Close");
    closeWasOff = !close->isEnabled();
    QTest::keyClick(&d, Qt::Key_Escape);  // not yet
    QTRY_VERIFY_WITH_TIMEOUT(close->isEnabled(), 10000);
    status = d.findChild<QLabel*>("S_AppUpgrade_Label")->text().toStdString();
    QTest::mouseClick(close, Qt::LeftButton);
  });
  hwtest::RunAppUpdate(nullptr);
  EXPECT_FALSE(answers.hung());
  EXPECT_EQ(title, "APPLICATION UPDATE");
  EXPECT_TRUE(closeWasOff);
  EXPECT_EQ(status, "BACKUP COMPLETE.");
  EXPECT_EQ(OnMedium("zoq900"), bytes);
  EXPECT_EQ(ubMacroStop.load(), 0);

  // No program to copy: the failure is said and the earlier copy stays.
  fs::remove(appupdate::ProgramFile());
  Choose("APPLICATION BACKUP", "SD");
  Answers again;
  again.Then("QDialog", [&](QDialog& d) {
    auto* close = d.findChild<QPushButton*>("S_AppUpgrade_button_Close");
    QTRY_VERIFY_WITH_TIMEOUT(close->isEnabled(), 10000);
    status = d.findChild<QLabel*>("S_AppUpgrade_Label")->text().toStdString();
    QTest::mouseClick(close, Qt::LeftButton);
  });
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(status, "BACKUP FAIL. PLEASE CHECK SD CARD");
  EXPECT_EQ(OnMedium("zoq900"), bytes);
}

TEST_F(AppUpdateTest, TheUpdaterRunsOnlyForAProgramWhoseSumMatches) {
  const std::string running = Program(300);
  Updater(0);
  Lines();

  // Nothing on the medium yet, then a program without its sum, then a
  // program that is not the one its sum names.
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"errbox -200 PLEASE CHECK SD CARD"}));
  fs::create_directories(appupdate::MediumFolder());
  std::ofstream(appupdate::MediumFolder() + "/zoq900.new") << "not it";
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"errbox -200 PLEASE CHECK SD CARD"})) << "a name that only begins so";
  std::ofstream(appupdate::MediumFolder() + "/zoq900") << "new program";
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"errbox -196 INVALID SD CARD"}));
  std::ofstream(appupdate::MediumFolder() + "/zoq900.sha256") << std::string(64, '0') << "  zoq900\n";
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"errbox -196 INVALID SD CARD"}));
  EXPECT_FALSE(fs::exists(std::string(root_.path()) + "/updater.args")) << "the updater never ran";

  // A program with its own sum: the updater runs with the medium's number.
  Program(300);
  ASSERT_EQ(appupdate::CopyProgramToMedium(nullptr), 0);
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(ReadText(std::string(root_.path()) + "/updater.args"), "0 -qws\n");
  EXPECT_EQ(ReadText(appupdate::ProgramFile() + ".prev"), running);
  const std::vector<std::string> done = Shown();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NE(done[0].find("COMPLETE!"), std::string::npos) << done[0];

  // Its failure is said; a missing updater is named.
  Updater(3);
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  const std::vector<std::string> failed = Shown();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("UPDATE FAILED (3)"), std::string::npos) << failed[0];
  SetSetting("update.program", std::string(root_.path()) + "/no_such_updater");
  Choose("APPLICATION UPDATE", "SD");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"errbox -202 FILE NOT FOUND"}));

  // NO to the question, or a closed menu: nothing happens.
  bridge_.QueueAnswer("APPLICATION UPDATE");
  bridge_.QueueAnswer("SD");
  bridge_.QueueAnswer("no");
  hwtest::RunAppUpdate(nullptr);
  bridge_.QueueAnswer("cancel");
  hwtest::RunAppUpdate(nullptr);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
