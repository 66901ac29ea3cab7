// H/W TEST as an operator meets it: the popups of TOUCH and IRC come back
// after each choice until closed, the medium popup offers SD and USB only,
// a keyboard of unknown type has no keyboard test, the aging popup's SAVE
// only returns, and CHANGE AGING PROGRAM goes ahead only with the system
// password and a second yes, ending the terminal after "COMPLETE!"; every
// button opens its test screen.
#include "system/hwtest/hw_menu_dlg.h"

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "devices/media.h"
#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/options.h"
#include "store/sys_cfg.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"

namespace {

// What the popups offered: title, entries and the close button's caption.
struct ShownPopup {
  std::string title;
  std::vector<std::string> entries;
  int closeCaption;
};

class HwMenuBridge : public ScriptBridge {
 public:
  std::vector<ShownPopup> popups;
  int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                   uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override {
    ShownPopup p{title, {}, close_caption};
    for (int i = 0; i < count; ++i) p.entries.emplace_back(entries[i]);
    popups.push_back(p);
    return ScriptBridge::DspPopupMenu(count, title, entries, page_style, no_close, close_caption, width, x, y);
  }
};

class HwMenuTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&menuBridge_);
    savedKeyType_ = xSysCfg.ubKeyType;
    SetExitHook([this](int status) { exitStatus_ = status; });
    shell_.touchCalibrate = [this] { ++calibrations_; };
    shell_.regSetting = [this] {
      ++regSettings_;
      return 0;
    };
  }
  void TearDown() override {
    SetExitHook(nullptr);
    xSysCfg.ubKeyType = savedKeyType_;
    SetBridge(&bridge_);
    DialogTest::TearDown();
  }
  void Touch(hwtestDlg& dlg, const char* button) {
    QTest::mouseClick(Child<QPushButton>(&dlg, button), Qt::LeftButton);
  }
  void Answer(std::initializer_list<const char*> answers) {
    for (const char* a : answers) menuBridge_.QueueAnswer(a);
  }
  std::vector<std::string> MenuLines() { return menuBridge_.TakeLines(); }

  HwMenuBridge menuBridge_;
  hwtest::HwMenuShell shell_;
  int calibrations_ = 0, regSettings_ = 0;
  std::optional<int> exitStatus_;
  uint8_t savedKeyType_ = 0;
};

TEST_F(HwMenuTest, PopupsLoopBackAndOfferTheirEntries) {
  hwtestDlg dlg(nullptr, shell_);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_HwTest_Button_Fingerprint")->text(), "KEYBOARD TEST");
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_HwTest_Upgrade_Button")->text(), "APPLICATION UPDATE");

  Answer({"TOUCH CALIBRATION", "1", "cancel"});
  Touch(dlg, "S_HwTest_Button_Touch");
  EXPECT_EQ(calibrations_, 2) << "the popup came back after each calibration";
  Answer({"REGISTER SETTING(1~32)", "cancel"});
  Touch(dlg, "S_HwTest_Button_Irc");
  EXPECT_EQ(regSettings_, 1);
  Answer({"FTP", "cancel"});
  Touch(dlg, "S_HwTest_Button_SDTest");
  Answer({"cancel"});
  Touch(dlg, "S_EndlessButton");
  EXPECT_EQ(menuBridge_.PendingAnswers(), 0u);

  const std::vector<std::string> lines = MenuLines();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "menu TOUCH -> TOUCH CALIBRATION", "menu TOUCH -> 1", "menu TOUCH -> cancel",
                       "menu IRC -> REGISTER SETTING(1~32)", "menu IRC -> cancel", "menu SD/USB TEST -> FTP refused",
                       "menu SD/USB TEST -> cancel", "menu AGING TEST -> cancel"}));
  ASSERT_EQ(menuBridge_.popups.size(), 7u);
  const ShownPopup& medium = menuBridge_.popups[5];
  EXPECT_EQ(medium.entries, (std::vector<std::string>{"SD", "USB"}));
  EXPECT_EQ(medium.closeCaption, 2);
  const ShownPopup& aging = menuBridge_.popups[6];
  EXPECT_EQ(aging.entries, (std::vector<std::string>{"AGING TEST WITHOUT PRINT", "AGING TEST WITH PRINT",
                                                     "CHANGE AGING PROGRAM"}));
  EXPECT_EQ(apubYesNo[aging.closeCaption], std::string("SAVE"));
  EXPECT_EQ(menuBridge_.popups[3].entries, (std::vector<std::string>{"REGISTER SETTING(1~32)", "IRC SYSTEM TEST"}));
  EXPECT_TRUE(dlg.isVisible()) << "every popup returned to the menu";

  // A keyboard that is neither the 160-key nor the 90-key one has no test.
  xSysCfg.ubKeyType = 2;
  {
    Answers none;  // a dialog coming up fails the test
    Touch(dlg, "S_HwTest_Button_Fingerprint");
    AdvanceTimers(&dlg, 20);
    EXPECT_TRUE(none.shown().empty());
  }
  EXPECT_TRUE(MenuLines().empty());

  Touch(dlg, "S_HwTest_button_Close");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// Every button leads to its test screen (through its popup where it has
// one), and the menu stands again when the screen is closed.
TEST_F(HwMenuTest, EveryButtonOpensItsTestScreen) {
  struct Case {
    const char* button;
    std::vector<const char*> answers;
    const char* screen;
  };
  const Case cases[] = {
      {"S_HwTest_Button_LoopBack", {}, "LoopbackDlg"},
      {"S_HwTest_Button_Drawer", {}, "DrawerTestDlg"},
      {"S_HwTest_Button_Lcd", {}, "LcdTestDlg"},
      {"S_HwTest_Button_Touch", {"TOUCH TEST", "cancel"}, "TouchTestDlg"},
      {"S_HwTest_Button_Rtc", {}, "RtcSetDlg"},
      {"S_HwTest_Button_Ram", {}, "RamTestDlg"},
      {"S_HwTest_Button_Irc", {"IRC SYSTEM TEST", "cancel"}, "IrcTestDlg"},
      {"S_HwTest_Button_Printer", {}, "PrinterTestDlg"},
      {"S_HwTest_Button_Contrast", {}, "ContrastDlg"},
      {"S_HwTest_Button_CardRead", {}, "McrTestDlg"},
      {"S_HwTest_Button_Dallas", {}, "DallasDlg"},
      {"S_HwTest_Button_Version", {}, "S_VersionDlg"},
      {"S_HwTest_Button_SDTest", {"SD"}, "S_SDTestDlg"},
      {"S_HwTest_Button_Fingerprint", {}, "S_KeyTest"},
      {"S_IPTestButton", {}, "S_IPTestDlg"},
      {"S_EndlessButton", {"AGING TEST WITHOUT PRINT"}, "S_AgingTestDlg"},
      {"S_HwTest_Upgrade_Button", {"APPLICATION BACKUP", "SD", "yes"}, "S_AppUpgradeDlg"},
  };
  xSysCfg.ubKeyType = 0;  // the 160-key keyboard
  ctx_->ubSysPass = 1;     // the clock may be set
  std::filesystem::create_directories(SdDir());
  hwtestDlg dlg(nullptr, shell_);
  dlg.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    for (const char* a : c.answers) menuBridge_.QueueAnswer(a);
    std::string seen;
    Answers answers;
    answers.Then("QDialog", [&](QDialog& d) {
      seen = d.objectName().toStdString();
      // The backup screen keeps CLOSE off until its copy has ended.
      if (auto* close = d.findChild<QPushButton*>("S_AppUpgrade_button_Close")) {
        EXPECT_TRUE(QTest::qWaitFor([close] { return close->isEnabled(); }, 10000));
      }
      d.reject();
    });
    Touch(dlg, c.button);
    EXPECT_EQ(seen, c.screen);
    EXPECT_FALSE(answers.hung());
    EXPECT_EQ(menuBridge_.PendingAnswers(), 0u);
    EXPECT_TRUE(dlg.isVisible());
  }
  ctx_->ubSysPass = 0;
  Touch(dlg, "S_HwTest_button_Close");
}

TEST_F(HwMenuTest, AgingProgramSwapNeedsTheSystemPasswordAndEndsTheTerminal) {
  namespace fs = std::filesystem;
  ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 4321), 0);
  const std::string bin = ProgramDir();
  fs::create_directories(bin);
  std::ofstream(bin + "/zoq900") << "terminal";
  std::ofstream(bin + "/agingpgm") << "aging";

  hwtestDlg dlg(nullptr, shell_);
  dlg.show();
  Answer({"CHANGE AGING PROGRAM", "yes", "1234"});
  Touch(dlg, "S_EndlessButton");
  std::vector<std::string> lines = MenuLines();
  EXPECT_EQ(lines.back(), "errbox -194 PASSWORD ERROR");
  EXPECT_FALSE(exitStatus_.has_value());
  EXPECT_TRUE(SramInitialised());
  EXPECT_TRUE(fs::exists(bin + "/agingpgm"));
  EXPECT_TRUE(dlg.isVisible());

  // With the password and both yeses: here, off the board, the moves are
  // only logged, but the memory marker goes and the terminal ends.
  Answer({"CHANGE AGING PROGRAM", "yes", "4321", "yes"});
  Touch(dlg, "S_EndlessButton");
  lines = MenuLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[lines.size() - 2].find("ALL TOTALS AND PROGRAMMING"), std::string::npos);
  EXPECT_EQ(lines.back(), "box CHANGE PROGRAM: COMPLETE!");
  EXPECT_EQ(exitStatus_, 0);
  EXPECT_FALSE(SramInitialised());
}

}  // namespace
