// The fingerprint box with a stand-in fingerprint library: enrolment,
// overriding, identification at sign-on and deletion on the template file,
// the failure boxes, and leaving it.
#include "entry/fingerenroldlg.h"

#include <sys/stat.h>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <utility>

#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/options.h"
#include "support/entry/answers.h"
#include "zoq_test_paths.h"

namespace {

namespace fs = std::filesystem;

class FingerEnrolDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    lib_ = LibDir() + "/fingerapi-stub.so";
    fs::copy_file(ZOQ_TEST_FINGERAPI, lib_, fs::copy_options::overwrite_existing);
    SetSetting("fingerprint.library", lib_);
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetSetting("fingerprint.library", "");
    SetBridge(&bridge_);
    DialogTest::TearDown();
  }

  // What the next read of a finger gives ("finger N" or "none").
  void Script(const char* line) { std::ofstream(lib_ + ".script") << line << "\n"; }

  // Loads and unloads of the library so far.
  std::pair<int, int> Loads() const {
    std::ifstream log(lib_ + ".log");
    std::pair<int, int> n{};
    for (std::string line; std::getline(log, line);) {
      n.first += line == "load";
      n.second += line == "unload";
    }
    return n;
  }

  // Each record of the template file: the code and the template's first byte.
  static std::vector<std::pair<int, int>> Records() {
    std::ifstream in(FingerDataPath(), std::ios::binary);
    std::vector<std::pair<int, int>> out;
    template_struct r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r))
      out.emplace_back(r.code[0] | r.code[1] << 8 | r.code[2] << 16 | r.code[3] << 24, r.finger[0]);
    return out;
  }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static QString StatusOf(FingerEnrolDlg& d) { return d.findChild<QLabel*>("Finger_label")->text(); }
  // The grey of the image's top left pixel (-1: none shown).
  static int Pixel(FingerEnrolDlg& d) {
    const QPixmap p = d.findChild<QLabel*>("Finger_image")->pixmap();
    return p.isNull() ? -1 : qGray(p.toImage().pixel(0, 0));
  }
  static std::function<void(QDialog&)> Click(const char* name) {
    return [name](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(name), Qt::LeftButton); };
  }
  // The boxes seen, without the wait box of an identification.
  static std::vector<std::string> Shown(const Answers& answers) {
    std::vector<std::string> out;
    for (const std::string& b : answers.boxTexts())
      if (b.find("PLEASE WAIT") == std::string::npos) out.push_back(b);
    return out;
  }
  using Boxes = std::vector<std::string>;

  // Enrols `code` with the finger the script gives, answering an override
  // question, if one comes, with `yes`; gives the boxes shown.
  Boxes Enrol(int code, const char* finger, bool yes = true) {
    Script(finger);
    FingerEnrolDlg d;
    d.setCode(code, FingerEnrolDlg::kModeEnrol);
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass();
    driver.Always("Confirm_yn_Dlg", Click(yes ? "Confirm_yn_button_Yes" : "Confirm_yn_button_No"));
    d.Finger_Enrol_button_clicked();
    EXPECT_FALSE(driver.hung());
    return Shown(driver);
  }

  // The bridge's identification, if its box comes up: MATCH, then CLOSE
  // unless it matched.
  std::pair<int, Boxes> Identify(const char* finger) {
    Script(finger);
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass();
    driver.Always("FingerEnrolDlg", [](QDialog& d) {
      Click("Finger_Enrol_button")(d);
      if (d.isVisible()) Click("Finger_button_Close")(d);
    });
    const int code = ReadFingerprint(0);
    EXPECT_FALSE(driver.hung());
    return {code, Shown(driver)};
  }

  GuiBridge gui_;
  std::string lib_;
};

using RecList = std::vector<std::pair<int, int>>;

TEST_F(FingerEnrolDlgTest, EnrolOverrideIdentifyAtSignOnAndDelete) {
  const mode_t was = ::umask(022);  // the templates stay private whatever the umask
  {
    FingerEnrolDlg d;
    d.setCode(3, FingerEnrolDlg::kModeEnrol);
    EXPECT_EQ(StatusOf(d), "FINGERPRINTS NOT FOUND");
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_TRUE(d.findChild<QPushButton*>("Finger_Del_button")->isVisibleTo(&d));
    Script("finger 7");
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass();
    d.Finger_Enrol_button_clicked();
    EXPECT_TRUE(driver.boxTexts().empty());
    EXPECT_EQ(StatusOf(d), "FINGERPRINTS FOUND");
    EXPECT_EQ(Pixel(d), 0) << "the finger just read is shown";
  }
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_EQ(Mode(FingerDataPath()), 0600u);
  ASSERT_EQ(::chmod(FingerDataPath().c_str(), 0644), 0);  // an older file others could read
  EXPECT_TRUE(Enrol(5, "finger 9").empty());
  // Over an existing template: asked first, then overwritten in place.
  EXPECT_TRUE(Enrol(3, "finger 8", false).empty());
  EXPECT_EQ(Records(), (RecList{{3, 7}, {5, 9}}));
  EXPECT_TRUE(Enrol(3, "finger 8").empty());
  EXPECT_EQ(Records(), (RecList{{3, 8}, {5, 9}}));
  EXPECT_EQ(Mode(FingerDataPath()), 0600u);

  // At sign-on the finger names the employee.
  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 3), 0);
  Script("finger 9");
  {
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass().Then("FingerEnrolDlg", Click("Finger_Enrol_button"));
    ASSERT_EQ(RegisterTest::Key(43), 0);
    EXPECT_FALSE(driver.hung());
    EXPECT_TRUE(Shown(driver).empty());
  }
  EXPECT_EQ(ctx_->swEmpNo, 5);
  EXPECT_EQ(ubMacroStop.load(), 0);

  // Deleting keeps the other templates, written to a new file that takes the
  // old one's place; the image goes with the template.
  const ino_t before = Inode(FingerDataPath());
  {
    FingerEnrolDlg d;
    d.setCode(3, FingerEnrolDlg::kModeEnrol);
    Script("finger 8");
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass().Yes().Yes();
    d.Finger_Enrol_button_clicked();
    EXPECT_EQ(Pixel(d), 0);
    d.Finger_Del_button_clicked();
    EXPECT_EQ(StatusOf(d), "FINGERPRINTS NOT FOUND");
    EXPECT_EQ(Pixel(d), 255);
    d.Finger_Del_button_clicked();  // nothing left to delete: no question
    EXPECT_TRUE(driver.Pending().empty());
  }
  EXPECT_EQ(Records(), (RecList{{5, 9}}));
  EXPECT_NE(Inode(FingerDataPath()), before);
  EXPECT_EQ(Mode(FingerDataPath()), 0600u);
  EXPECT_FALSE(fs::exists(FingerTempPath()));
  {
    FingerEnrolDlg d;
    d.setCode(5, FingerEnrolDlg::kModeEnrol);
    Answers driver;
    driver.CloseEveryBox().LetTimedBoxesPass().No().Yes();
    d.Finger_Del_button_clicked();
    EXPECT_EQ(Records(), (RecList{{5, 9}})) << "answered no";
    d.Finger_Del_button_clicked();
  }
  EXPECT_TRUE(fs::exists(FingerDataPath()));
  EXPECT_EQ(fs::file_size(FingerDataPath()), 0u) << "the last template deleted";
  EXPECT_EQ(Identify("finger 9"), (std::pair<int, Boxes>{0, {"NOT MATCH"}}));
  // Every read opened the library and closed it again.
  const auto [loads, unloads] = Loads();
  EXPECT_EQ(loads, 6);
  EXPECT_EQ(unloads, loads);
  ::umask(was);
}

TEST_F(FingerEnrolDlgTest, FailedReadsAndMissingFilesSayWhyAndChangeNothing) {
  EXPECT_EQ(Identify("finger 1"), (std::pair<int, Boxes>{0, {"FILE ERROR"}})) << "no template file yet";
  EXPECT_EQ(Enrol(2, "none"), Boxes{"LIBRARY ERROR"});
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(Enrol(2, "finger 4").empty());
  EXPECT_EQ(Enrol(2, "none"), Boxes{"LIBRARY ERROR"});
  EXPECT_EQ(Identify("none"), (std::pair<int, Boxes>{0, {"LIBRARY ERROR"}}));
  EXPECT_EQ(Identify("finger 6"), (std::pair<int, Boxes>{0, {"NOT MATCH"}}));
  EXPECT_EQ(Records(), (RecList{{2, 4}}));
  // A torn record at the end (a write cut short) is passed over and the
  // next template goes in its place.
  std::ofstream(FingerDataPath(), std::ios::app | std::ios::binary) << "torn";
  EXPECT_TRUE(Enrol(6, "finger 5").empty());
  EXPECT_EQ(fs::file_size(FingerDataPath()), 2u * kFingerRecLen);
  EXPECT_EQ(Identify("finger 5").first, 6);
  const auto [loads, unloads] = Loads();
  EXPECT_EQ(loads, 8);
  EXPECT_EQ(unloads, loads);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(FingerEnrolDlgTest, WithoutTheLibraryTheBoxSaysSoAndSignOnByNumberWorks) {
  SetSetting("fingerprint.library", LibDir() + "/none.so");
  EXPECT_EQ(Enrol(4, "finger 1"), Boxes{"LIBRARY ERROR"});
  EXPECT_EQ(Identify("finger 1"), (std::pair<int, Boxes>{0, {"LIBRARY ERROR"}}));
  ASSERT_EQ(SetOpt(gen::kEmployeeSignOn, 2), 0);
  ASSERT_EQ(RegisterTest::Key(40, "2"), 0);
  EXPECT_EQ(ctx_->swEmpNo, 2);
}

TEST_F(FingerEnrolDlgTest, CloseDoneAndEscapeLeaveAndReleaseTheMacroHold) {
  const std::function<void(FingerEnrolDlg&)> leaves[] = {
      [](FingerEnrolDlg& d) { QTest::mouseClick(d.findChild<QPushButton*>("Finger_button_Close"), Qt::LeftButton); },
      [](FingerEnrolDlg& d) { Key(&d, 1037); },
      [](FingerEnrolDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
  };
  for (const auto& leave : leaves) {
    FingerEnrolDlg d;
    d.setCode(0, FingerEnrolDlg::kModeIdentify);
    EXPECT_EQ(d.findChild<QPushButton*>("Finger_Enrol_button")->text(), "MATCH");
    EXPECT_FALSE(d.findChild<QPushButton*>("Finger_Del_button")->isVisibleTo(&d));
    EXPECT_EQ(ubMacroStop.load(), 1);
    EXPECT_EQ(Run(d, [&] { leave(d); }), QDialog::Rejected);
    EXPECT_EQ(ubMacroStop.load(), 0);
    EXPECT_EQ(d.getCode(), 0);
  }
}

}  // namespace
