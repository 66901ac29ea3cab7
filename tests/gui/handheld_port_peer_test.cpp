// The handheld base station's port changed while the terminal runs, by the
// installer in the port dialog and by a programming restore from the SD
// card, each done by touch. The base station is played by
// tests/net/handheld_port_test.py on pseudo-terminals (ZOQ_HH_PTY1 and
// ZOQ_HH_PTY2 name their slave sides for serial ports 1 and 2): at each
// "HH READY <step>" line this program waits until the file <step> appears in
// ZOQ_TEST_TMP, while the script checks that the base station's frames are
// answered. Without ZOQ_HH_PEER the tests skip.
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/port_def.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/handheld/handheld.h"
#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "program/p_pgmscandlg.h"
#include "reports/backup/pgm_backup.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "system/port_dlg.h"

namespace {

constexpr int kDefinePortSection = 18;  // "DEFINE PORT" of the restore chooser

class HandheldPortPeerTest : public DialogTest {
 protected:
  void SetUp() override {
    if (std::getenv("ZOQ_HH_PEER") == nullptr) GTEST_SKIP() << "needs the base station of handheld_port_test.py";
    DialogTest::SetUp();
    for (int port : {1, 2}) {
      const char* pty = std::getenv(port == 1 ? "ZOQ_HH_PTY1" : "ZOQ_HH_PTY2");
      ASSERT_NE(pty, nullptr);
      SetSetting("serial.port" + std::to_string(port) + ".path", pty);
    }
    // The receive task hands the base station's frames on, as in the terminal.
    StartSasr();
  }
  void TearDown() override {
    if (std::getenv("ZOQ_HH_PEER") == nullptr) return;
    CloseSerialPorts();
    DialogTest::TearDown();
  }

  static void SetKind(int port, int kind, int type) {
    port_para r{};
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 1);
    r.ubDevice = uint8_t(kind);
    r.ubDevType = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 0);
  }
  static int Kind(int port) {
    port_para r{};
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 1);
    return r.ubDevice * 100 + r.ubDevType;
  }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }

  // Hands over to the base station and waits, the event loop running, until
  // the script has finished with this step.
  static void HandOver(const std::string& step) {
    std::printf("HH READY %s\n", step.c_str());
    std::fflush(stdout);
    const std::string done = std::string(std::getenv("ZOQ_TEST_TMP")) + "/" + step;
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(done); }, 120000)) << step;
  }

  // The device selection of the port dialog, answered: the page of kind
  // `kind` (kinds 0 to 5, then 6 on), its button, type button `type` (from
  // 1), OK.
  static void ChooseDevice(Answers& answers, S_DefPortDlg& d, int kind, int type) {
    answers.Then("S_DeviceSelDlg", [kind, type](QDialog& s) {
      Click(&s, kind >= 6 ? "S_DeviceSel_Device_PageDn_button" : "S_DeviceSel_Device_PageUp_button");
      Click(&s, ("S_DeviceSel_Device_" + std::to_string(kind % 6 + 1) + "_button").c_str());
      if (type > 0) Click(&s, ("S_DeviceSel_Type_" + std::to_string(type) + "_button").c_str());
      Click(&s, "S_DeviceSel_Yes_button");
    });
    Click(&d, "S_DefPort_Device_button");
  }
};

// The base station served on port 1 is moved to port 2 in the port dialog:
// the installer disables port 1, goes on to port 2 and makes it the base
// station, OK. The next frame, on port 2, is answered there.
TEST_F(HandheldPortPeerTest, ABaseStationMovedInThePortDialogIsServedOnItsNewPort) {
  SetKind(1, kDevEtc, 0);
  SetKind(2, kDevDisable, 0);
  SetPortParm(0);
  StartOrdTask();
  HandOver("on-port-1");

  S_DefPortDlg d;
  d.setCurrentPort(0);
  d.S_DefPort_Port_Display();
  Run(d, [&] {
    // The dialogs it opens are answered as they come up.
    Answers answers;
    ChooseDevice(answers, d, kDevDisable, 0);
    answers.Click("PortSelDlg", {"Port_Sel_Grp1_Btn2"});
    Click(&d, "S_DefPort_Port_button");
    EXPECT_EQ(d.currentPort(), 1);
    ChooseDevice(answers, d, kDevEtc, 1);  // ORDERMAN
    Click(&d, "S_DefPort_Yes_button");
  });
  ASSERT_EQ(Kind(1), kDevDisable * 100);
  ASSERT_EQ(Kind(2), kDevEtc * 100);
  HandOver("on-port-2");
}

// The terminal starts without a base station; the port definitions of a
// backup that has one on port 1 are restored from the SD card in the restore
// chooser ("DEFINE PORT"). The next frame is answered, not refused as if no
// base station were there.
TEST_F(HandheldPortPeerTest, ABaseStationBroughtInByARestoreIsServedAtOnce) {
  std::filesystem::create_directories(SdDir());
  SetSetting("media.sd_path", SdDir());
  SetKind(1, kDevEtc, 0);
  ASSERT_EQ(DoSramBackup(1), 0);
  SetKind(1, kDevDisable, 0);
  SetPortParm(0);
  StartOrdTask();
  ASSERT_EQ(ubOrdInit, 0);

  P_PgmScanDlg chooser(nullptr);
  chooser.setMode(P_PgmScanDlg::kModeRestoreSd);
  Run(chooser, [&] {
    Click(&chooser, "P_PgmScan_PageDn_button");
    const int k = kDefinePortSection - P_PgmScanDlg::kButtons + 1;
    QPushButton* section = Child<QPushButton>(&chooser, ("P_PgmScan_content" + std::to_string(k) + "_button").c_str());
    ASSERT_EQ(section->text().toStdString(), "DEFINE PORT");
    QTest::mouseClick(section, Qt::LeftButton);
    Click(&chooser, "P_PgmScan_Close_button");
  });
  ASSERT_EQ(Kind(1), kDevEtc * 100);
  HandOver("restored");
}

}  // namespace
