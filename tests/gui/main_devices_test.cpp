// Serial devices on the real main window: a scanned barcode runs as the PLU
// key and the keys go on working, also when no screen takes the scan; the
// back-office PC link's modem is set to answer at start-up.
#include <QTest>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/register/key_input.h"
#include "entry/obr_manager.h"
#include "gui/pc_keyboard.h"
#include "main_window_fixture.h"
#include "platform/micom.h"
#include "platform/pty_fixture.h"
#include "store/defaults/func_codes.h"
#include "store/input_rings.h"
#include "store/record_files.h"

namespace {

void SetPortKind(int port, int kind) {
  uint8_t rec[kPortRecSize];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
  rec[kPortKind] = uint8_t(kind);
  rec[kPortType] = 0;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
}

class MainScanTest : public MainWindowTest {
 protected:
  static constexpr int kPort = 2;

  void SetUp() override {
    MainWindowTest::SetUp();
    SetPortKind(kPort, kDevScanner);
  }
  void TearDown() override {
    win_->ObrConnect(0);
    MainWindowTest::TearDown();
  }
  // The receive task's event for a barcode, in a task of its own.
  static void Scan(const std::string& frame) {
    std::thread sasr([frame] {
      PutBytes232(kPort, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()));
      Process232InData(kPort);
    });
    sasr.join();
  }
  static int Count(uint16_t code) {
    const std::vector<uint16_t> t = Traced();
    return int(std::count(t.begin(), t.end(), code));
  }
  static void Press(uint16_t function) {
    const int p = KeyboardPosition(function);
    ASSERT_GT(p, 0);
    MicomPushScan(uint8_t(p));
  }
};

TEST_F(MainScanTest, AScannedBarcodeRunsAsThePluKeyAndTheKeysGoOn) {
  ASSERT_EQ(RegisterTest::Key(fc::kEmployee, "1"), 0);
  win_->ObrConnect(1);
  Scan("A11\r");
  ASSERT_EQ(ubObrSm, 1) << "the scan holds the engine until its line has run";
  GetTempSerialBuff(ctx_);  // the timer task hands the line to the screen
  ASSERT_TRUE(WaitFor([] { return EventWaiting(); })) << "the screen asked for no hand-off";
  GetEventBuff();
  ASSERT_TRUE(WaitFor([] { return Count(fc::kPluFn) == 1 && ubDelayStart == 0; }));
  EXPECT_EQ(ubObrSm, 0);
  Press(fc::kSubtotal);
  EXPECT_TRUE(WaitFor([] { return Count(fc::kSubtotal) == 1; }));

  // No screen takes the next scan: its hold does not stop the keys.
  win_->ObrConnect(0);
  Scan("A12\r");
  ASSERT_EQ(ubObrSm, 1);
  GetTempSerialBuff(ctx_);
  Press(fc::kSubtotal);
  EXPECT_TRUE(WaitFor([] { return Count(fc::kSubtotal) == 2; })) << "the key waited for the scan's hold";
  EXPECT_EQ(ubObrSm, 0);
}

class MainModemTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    ASSERT_TRUE(modem_.ok());
    modem_.UseFor(1);
    SetPortKind(1, kDevPolling);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // The start-up opened the modem's port: its reader stops with it.
    CloseSerialPorts();
  }
  Pty modem_;
};

TEST_F(MainModemTest, StartUpSetsThePcLinkModemToAnswer) {
  EXPECT_EQ(modem_.Read(13, 3000), "ATZ\r\nATS0=1\r\n");
}

}  // namespace
