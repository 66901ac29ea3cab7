// NETWORK PING TEST: the own address at opening, ping's lines listed as
// they come from a loopback address until STOP, a target ping cannot use
// says so at once, a missing ping program is "BAD COMMAND", and the DHCP
// renewal only when the options ask for DHCP.
#include "system/hwtest/ip_test_dlg.h"

#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/register/bridge_script.h"
#include "entry/dialog_fixture.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

// The scripted screen, with the address entry of the numeric entry: the
// queued text is taken as it stands (the entry dialog's own checks are
// tested with it).
class PingDlgBridge : public ScriptBridge {
 public:
  std::string address;
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override {
    if (dot != 255 || mode != 255)
      return ScriptBridge::GetNumInput(title, result, size, text, min, max, length, echo, dot, scan, mode);
    std::snprintf(result, size, "%s", address.c_str());
    return 0;
  }
};

class PingTestDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&ping_);
    SetSetting("net.interface", "lo");
  }
  std::vector<std::string> Lines() { return ping_.TakeLines(); }
  PingDlgBridge ping_;
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static std::string Caption(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->text().toStdString(); }
  static bool Enabled(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->isEnabled(); }
  static std::string Listed(QWidget* d) {
    std::string all;
    auto* list = Child<QListWidget>(d, "IPTest_DspBox");
    for (int i = 0; i < list->count(); ++i) all += list->item(i)->text().toStdString() + "\n";
    return all;
  }
  void Target(QWidget* d, const std::string& address) {
    ping_.address = address;
    Click(d, "IPTest_PingIP_Btn");
  }
  std::vector<std::string> ErrBoxes() {
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(PingTestDlgTest, LoopbackAnswersUntilStop) {
  S_IPTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Caption(&dlg, "IPTest_IPNo_Btn"), "127.0.0.1");
  EXPECT_EQ(Caption(&dlg, "IPTest_PingIP_Btn"), "0.0.0.0");
  EXPECT_EQ(Caption(&dlg, "IPTest_Close"), "CANCEL");
  EXPECT_FALSE(Enabled(&dlg, "IPTest_PingStop_Btn"));
  Target(&dlg, "127.0.0.1");
  EXPECT_EQ(Caption(&dlg, "IPTest_PingIP_Btn"), "127.0.0.1");
  Click(&dlg, "IPTest_PingTest_Btn");
  EXPECT_FALSE(Enabled(&dlg, "IPTest_PingTest_Btn"));
  EXPECT_TRUE(Enabled(&dlg, "IPTest_PingStop_Btn"));
  EXPECT_FALSE(Enabled(&dlg, "IPTest_TestClear_Btn"));
  ASSERT_TRUE(WaitFor([&] { return Listed(&dlg).find("bytes from 127.0.0.1") != std::string::npos; }, 10000))
      << Listed(&dlg);
  Click(&dlg, "IPTest_PingStop_Btn");
  EXPECT_TRUE(Enabled(&dlg, "IPTest_PingTest_Btn"));
  EXPECT_FALSE(Enabled(&dlg, "IPTest_PingStop_Btn"));
  const std::string stopped = Listed(&dlg);
  AdvanceTimers(&dlg, 1500);
  EXPECT_TRUE(dlg.findChildren<QProcess*>().empty()) << "ping still runs after STOP";
  EXPECT_EQ(Listed(&dlg), stopped) << "no line after STOP";
  Click(&dlg, "IPTest_TestClear_Btn");
  EXPECT_EQ(Listed(&dlg), "");
  Click(&dlg, "IPTest_Close");
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_TRUE(ErrBoxes().empty());
}

// An empty target is accepted by the entry and handed to ping as it is:
// ping refuses it at once, and its word is listed.
TEST_F(PingTestDlgTest, TargetPingCannotUseFailsAtOnce) {
  S_IPTestDlg dlg;
  dlg.show();
  Target(&dlg, "");
  Click(&dlg, "IPTest_PingTest_Btn");
  ASSERT_TRUE(WaitFor([&] { return Listed(&dlg).find("ping") != std::string::npos; }, 5000)) << Listed(&dlg);
  EXPECT_EQ(Listed(&dlg).find("bytes from"), std::string::npos);
  Click(&dlg, "IPTest_Close");
}

TEST_F(PingTestDlgTest, MissingPingProgramIsABadCommand) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  TempRoot empty;
  setenv("PATH", empty.path().c_str(), 1);
  S_IPTestDlg dlg;
  dlg.show();
  Target(&dlg, "127.0.0.1");
  Click(&dlg, "IPTest_PingTest_Btn");
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -8 BAD COMMAND"}));
  EXPECT_TRUE(Enabled(&dlg, "IPTest_PingTest_Btn"));
  EXPECT_TRUE(Enabled(&dlg, "IPTest_TestClear_Btn"));
  Click(&dlg, "IPTest_Close");
}

TEST_F(PingTestDlgTest, WithoutAnAddressOnlyRenewalAndCancelReact) {
  SetSetting("net.interface", "zoqnone0");
  S_IPTestDlg dlg;
  dlg.show();
  EXPECT_EQ(Caption(&dlg, "IPTest_IPNo_Btn"), "");
  EXPECT_TRUE(Enabled(&dlg, "IPTest_IPNo_Btn"));
  for (const char* off : {"IPTest_PingIP_Btn", "IPTest_PingTest_Btn", "IPTest_PingStop_Btn", "IPTest_TestClear_Btn"})
    EXPECT_FALSE(Enabled(&dlg, off)) << off;
  Click(&dlg, "IPTest_Close");
}

// The renewal asks only under DHCP; the client is released by its own
// command (logged off the board), never ended by a process name.
TEST_F(PingTestDlgTest, RenewalOnlyUnderDhcp) {
  S_IPTestDlg dlg;
  dlg.show();
  ASSERT_EQ(SetOpt(smode::kDhcp, 0), 0);
  Click(&dlg, "IPTest_IPNo_Btn");
  EXPECT_EQ(ErrBoxes(), (std::vector<std::string>{"errbox -90 ERROR SYSTEM OPTION"}));
  ASSERT_EQ(SetOpt(smode::kNetworkSetting, 1), 0);
  ASSERT_EQ(SetOpt(smode::kDhcp, 1), 0);
  ping_.QueueAnswer("no");
  Click(&dlg, "IPTest_IPNo_Btn");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ask GET IP ADDRESS BY DHCP? -> no"}));
  ConsoleCapture console;
  ping_.QueueAnswer("yes");
  Click(&dlg, "IPTest_IPNo_Btn");
  EXPECT_TRUE(ErrBoxes().empty());
  EXPECT_EQ(Caption(&dlg, "IPTest_IPNo_Btn"), "127.0.0.1");
  EXPECT_NE(console.text().find("dhclient -r lo"), std::string::npos) << console.text();
  EXPECT_EQ(console.text().find("pkill"), std::string::npos);
  Click(&dlg, "IPTest_Close");
}

TEST_F(PingTestDlgTest, OpenerRunsTheDialogUntilCancel) {
  Answers answers;
  answers.Click("S_IPTestDlg", {"IPTest_Close"});
  hwtest::RunPingTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
