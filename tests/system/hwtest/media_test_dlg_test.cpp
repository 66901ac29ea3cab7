// SD CARD TEST / USB TEST: a medium that is there and takes the test
// folder passes, a missing medium fails with the beep, a medium that does
// not take the folder fails although it mounted, and nothing of the test
// stays on the medium.
#include "system/hwtest/sd_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/media.h"
#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"
#include "system/hwtest/hw_tests.h"

namespace {

namespace fs = std::filesystem;

class MediaTestDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fs::create_directories(ImageDir());
    std::ofstream(ImageDir() + "/a.jpg") << "picture a";
    std::ofstream(ImageDir() + "/b.jpg") << "picture b";
    std::ofstream(ImageDir() + "/c.png") << "not copied";
  }
  static std::string Result(S_SDTestDlg& d) {
    QTest::mouseClick(Child<QPushButton>(&d, "S_SDTest_Button"), Qt::LeftButton);
    return Child<QLabel>(&d, "S_SDTestValue_Label")->text().toStdString();
  }
};

TEST_F(MediaTestDlgTest, SdCardPassesWhenThereAndFailsWithoutIt) {
  const std::string sd = SdMediaDir();
  fs::create_directories(sd + "/cardtst");  // left over from an earlier test
  std::ofstream(sd + "/keep.txt") << "the shop's file";
  S_SDTestDlg dlg;
  dlg.S_SDTestValue(S_SDTestDlg::kSd);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Child<QLabel>(&dlg, "S_SDTestMainLabel")->text().toStdString(), "SD CARD TEST");
  EXPECT_EQ(Child<QLabel>(&dlg, "S_SDTestInfo_Label")->text().toStdString(), "SD CARD TEST");
  EXPECT_EQ(Result(dlg), "TEST RESULT : SUCCESS ");
  EXPECT_FALSE(fs::exists(sd + "/cardtst")) << "the test folder is removed";
  EXPECT_TRUE(fs::exists(sd + "/keep.txt")) << "nothing else is touched";
  fs::remove_all(sd);
  EXPECT_EQ(Result(dlg), "TEST RESULT : FAIL ");
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_SDTest_button_Close"), Qt::LeftButton);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// A medium where the test folder cannot be made (a file of its name stands
// there) did not take the writes: that is no pass.
TEST_F(MediaTestDlgTest, UsbStickThatDoesNotTakeTheFolderFails) {
  const std::string usb = UsbMediaDir();
  fs::create_directories(usb);
  S_SDTestDlg dlg;
  dlg.S_SDTestValue(S_SDTestDlg::kUsb);
  dlg.show();
  EXPECT_EQ(Child<QLabel>(&dlg, "S_SDTestMainLabel")->text().toStdString(), "USB TEST");
  std::ofstream(usb + "/cardtst") << "in the way";
  EXPECT_EQ(Result(dlg), "TEST RESULT : FAIL ");
  EXPECT_EQ(Result(dlg), "TEST RESULT : SUCCESS ") << "the first pass removed what stood in the way";
}

TEST_F(MediaTestDlgTest, OpenerSetsTheMediumByItsCode) {
  for (int code : {0x63, 0x62}) {
    std::string title;
    Answers answers;
    answers.Then("S_SDTestDlg", [&](QDialog& d) {
      title = d.findChild<QLabel*>("S_SDTestMainLabel")->text().toStdString();
      ClickButtons(d, {"S_SDTest_button_Close"});
    });
    hwtest::RunMediaTest(nullptr, code);
    EXPECT_EQ(title, code == 0x63 ? "SD CARD TEST" : "USB TEST");
  }
}

}  // namespace
