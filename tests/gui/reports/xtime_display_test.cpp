// The X/TIME screen as the operator meets it: its lines, the clock kept
// current while the mode lock is turned away and back, the power-fail
// count's RESET refused and allowed, and the key queue left empty.
#include "gui/reports/xtime_display.h"

#include <QLabel>
#include <atomic>

#include "devices/print.h"
#include "engine/sale/xtime.h"
#include "platform/settings.h"
#include "store/employee_rec.h"
#include "gui/reports/display_fixture.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {

std::atomic<long long> g_clockNs{1'000'000'000LL};

class XTimeTest : public DisplayDialogTest {
 protected:
  void SetUp() override {
    DisplayDialogTest::SetUp();
    g_clockNs = 1'000'000'000LL;
    SetHostClockSource([] { return g_clockNs.load(); });
    SetSetting("net.interface", "nosuch0");
    SetPgmU32(sysvar::kPowerUpCount, 7);
    ctx_->swEmpNo = 0;
  }
  static std::string Line(QDialog& d, const char* name) {
    auto* l = d.findChild<QLabel*>(name);
    EXPECT_NE(l, nullptr) << name;
    return l ? l->text().toStdString() : std::string();
  }
  static void QueueCode(uint16_t code) {
    xMsgQueue.auwCode[xMsgQueue.uwWrite] = code;
    xMsgQueue.uwWrite = uint16_t((xMsgQueue.uwWrite + 1) % kMsgQueueLen);
  }
  static std::string LastJournalLine() {
    ej_record r{};
    const uint32_t at = EjWriteIndex();
    if (at == 0 || !ReadEjRecord(at - 1, &r)) return {};
    return std::string(r.acText, strnlen(r.acText, sizeof r.acText));
  }
};

TEST_F(XTimeTest, TheLinesShowTheTerminalAndAreCutToTheirField) {
  SetPgmU16(sysvar::kRegNum, 5);
  {
    XTimeDsp dlg;
    EXPECT_EQ(Line(dlg, "XTimeLabel3"), "    OPERATOR:" + std::string(15, ' ') + "REG:05");
    EXPECT_EQ(Line(dlg, "XTimeLabel4"), "    VELTA       ZOQ900");
    EXPECT_EQ(Line(dlg, "XTimeLabel5"), "    v1.00f WXN(8.May.2014)") << "no installation id: no underscores";
    EXPECT_EQ(Line(dlg, "XTimeLabel_IP"), "    IP ADDRESS : 127.0.0.1") << "no interface: the loopback address";
    EXPECT_EQ(Line(dlg, "XTimeLabel8"), "    POWER FAIL COUNT : 7");
    EXPECT_NE(Line(dlg, "XTimeLabel6").find("# PLU : "), std::string::npos);
    EXPECT_TRUE(dlg.findChild<QLabel*>("XTimeLabel_TC")->isHidden());
  }
  SetSetting("net.installation_id", "0A0B0C");
  SetPgmU32(sysvar::kPowerUpCount, uint32_t(-1));  // after a memory clear
  XTimeDsp dlg;
  EXPECT_EQ(Line(dlg, "XTimeLabel5"), "    _v1.00f WXN(8.May.2014)_");
  EXPECT_EQ(Line(dlg, "XTimeLabel8"), "    POWER FAIL COUNT : -1");

  // The one line that can outgrow its field: a programmed 25-character
  // address text with a 15-character address.
  const std::string ip = std::string(25, 'A') + " : " + "127.100.100.200";
  EXPECT_EQ(XTimeField(ip.c_str()), "    " + ip.substr(0, 39));
}

TEST_F(XTimeTest, TheClockRefreshesAndAModeMoveWaitsForRegOutsideTheRefresh) {
  XTimeDsp dlg;
  dlg.show();
  const std::string before = Line(dlg, "XTimeLabel2");
  g_clockNs += 5'000'000'000LL;
  ASSERT_TRUE(WaitFor([&] { return Line(dlg, "XTimeLabel2") != before; })) << before;

  // The lock turned to X: the refresh returns at once, the wait stands in
  // its own box from the event loop, and refreshing goes on after REG.
  // The box ends by itself once the lock is back at REG.
  Answers driver;
  driver.Then("ConfirmDlg", [](QDialog&) { QueueCode(kModeReg); });
  QueueCode(kModeX);
  dlg.XTimeDisplaySub();
  EXPECT_TRUE(driver.boxTexts().empty()) << "the refresh itself never waits";
  ASSERT_TRUE(WaitFor([&] { return !driver.boxTexts().empty() && driver.Pending().empty(); }));
  EXPECT_EQ(driver.boxTexts()[0], "MODE CHANGE ERROR\nTURN THE LOCK TO REG,\nCLOSE THE WINDOW FIRST");
  const std::string after = Line(dlg, "XTimeLabel2");
  g_clockNs += 5'000'000'000LL;
  EXPECT_TRUE(WaitFor([&] { return Line(dlg, "XTimeLabel2") != after; })) << "refreshing went on";
}

TEST_F(XTimeTest, ResettingThePowerFailCountNeedsAManager) {
  alloc_para a = *MemAllocRec();
  a.ulEjLines = 100;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  cashier_rec manager{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &manager), 1);
  manager.ubFlags |= kEmpManager;
  struct Case {
    const char* what;
    long password;        // programmed manager password, 0 none
    const char* keyed;    // the password keyed, nullptr: the entry cancelled
    bool managerSignedOn;
    bool sure;
    bool reset;
    const char* box;      // the error shown, "" none
  } cases[] = {
      {"answered no", 1234, "1234", false, false, false, ""},
      {"wrong password", 1234, "4321", false, true, false, "PASSWORD ERROR"},
      {"entry cancelled", 1234, nullptr, false, true, false, ""},
      {"right password", 1234, "1234", false, true, true, ""},
      {"no password, nobody signed on", 0, nullptr, false, true, false, "INVALID AUTHORITY LEVEL"},
      {"no password, a manager signed on", 0, nullptr, true, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPgmU32(sysvar::kPowerUpCount, 7);
    ASSERT_EQ(SetOptBcd(smode::kManagerPassword, c.password), 0);
    ctx_->swEmpNo = c.managerSignedOn ? 1 : 0;
    std::memset(ctx_->aubEmpRec, 0, sizeof ctx_->aubEmpRec);
    if (c.managerSignedOn) std::memcpy(ctx_->aubEmpRec, &manager, std::min(sizeof manager, sizeof ctx_->aubEmpRec));
    const std::string journal_before = LastJournalLine();

    XTimeDsp dlg;
    // RESET, its question and the password, then CLOSE.
    Answers driver;
    driver.CloseEveryBox().Click("XTimeDsp", {"XTimeDspReset", "XTimeDspClose"});
    if (c.sure)
      driver.Yes();
    else
      driver.No();
    if (c.sure && c.password != 0) {
      if (c.keyed != nullptr)
        driver.Number(c.keyed);
      else
        driver.Then("Input_Num_Dlg", [](QDialog& d) { d.reject(); });
    }
    EXPECT_EQ(dlg.exec(), 0);
    EXPECT_EQ(int32_t(GetPgmU32(sysvar::kPowerUpCount)), c.reset ? 0 : 7);
    if (c.box[0]) {
      ASSERT_EQ(driver.boxTexts().size(), 1u);
      EXPECT_NE(driver.boxTexts()[0].find(c.box), std::string::npos) << driver.boxTexts()[0];
    } else {
      EXPECT_TRUE(driver.boxTexts().empty());
    }
    if (c.reset) EXPECT_EQ(LastJournalLine(), "POWER FAIL COUNT RESET (7)");
    else EXPECT_EQ(LastJournalLine(), journal_before);
  }
  ctx_->swEmpNo = 0;
}

TEST_F(XTimeTest, ClosingLeavesNoKeyBehind) {
  Answers driver;
  driver.CloseEveryBox().Then("XTimeDsp", [](QDialog& d) {
    QueueCode(1037);
    QueueCode(1001);
    ClickButtons(d, {"XTimeDspClose"});
  });
  EXPECT_EQ(XTimeDisplayMain(), 0);
  EXPECT_EQ(xMsgQueue.uwRead, 0);
  EXPECT_EQ(xMsgQueue.uwWrite, 0);
  EXPECT_FALSE(DialogOpenFlag());
  EXPECT_EQ(Shell().ModeWait(), 0);
}

}  // namespace
