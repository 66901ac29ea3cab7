/*
 * Drives the device functions against a simulated controller that logs each command and keeps the
 * resulting state. FreshController gives each test an open controller, an empty log and known
 * globals, and replaces real pauses with a recorder. Tests then compare the command codes, the
 * state and the pauses. Those that depend on programmed options or printer routes use a fixture
 * with a laid-out store, where the terminal is register 1.
 */
#include "devices/device_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/drawer.h"
#include "devices/micom_ctl.h"
#include "platform/micom.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/store_fixture.h"
#include "store/sys_cfg.h"

namespace {

// Kept outside the fixtures because the hooks that fill them are plain functions without access to
// a test object.
std::vector<int> g_slept;
std::vector<int> g_actions;

void RecordSleep(int ms) { g_slept.push_back(ms); }

// Codes of one device in the order they were sent. The log holds several devices together, so the
// print-screen tests ask for theirs by name.
std::vector<int> Codes(MicomDev dev = MicomDev::Spi) {
  std::vector<int> out;
  for (const micom_cmd& c : MicomCommands())
    if (c.dev == dev) out.push_back(c.code);
  return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

// The controller attached, nothing sent yet, pauses recorded.
void FreshController() {
  // The reset leaves the controller closed, so device_open has to follow it. The log is not
  // cleared again afterwards, and tests that expect an exact list of codes rely on opening to send
  // none.
  MicomReset();
  MicomClear();
  device_open();
  SetDeviceSleep(RecordSleep);
  SetPrtScreenAction(nullptr);
  g_slept.clear();
  g_actions.clear();
  slBuzzerCount = 0;
  ubMacroStop = 1;
  ubPrtScreenFlag = 0;
  // Starting value of both printer states. Later tests recognise a printer that was not asked by
  // finding 0x80 still here.
  ubReceiptSts = 0x80;
  ubJournalSts = 0x80;
  xSysCfg.ubContrast = 0;
}

class DeviceLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { FreshController(); }
  // Removes the notification hook so that it does not carry over into the next test.
  void TearDown() override { MicomSetNotify(nullptr); }
};

// A laid-out terminal (register 1), for what reads the programming.
class DeviceLayerMemTest : public StoreTest {
 protected:
  DeviceLayerMemTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    FreshController();
    // Clears all 40 printer routes, so the only printers found are those a test sets itself.
    uint8_t empty[16] = {};
    for (int n = 0; n < 40; ++n) ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n), 1, empty), 0);
  }
  void TearDown() override {
    MicomSetNotify(nullptr);
    Shell().SetBootState(0);
    StoreTest::TearDown();
  }
  // Printers count from 1 and records from 0. Bytes 10 and 12 hold the main register and port,
  // bytes 11 and 13 the backup pair.
  static void SetPrinter(int n, uint8_t reg, uint8_t port, uint8_t back_reg = 0, uint8_t back_port = 0) {
    uint8_t rec[16] = {};
    rec[10] = reg;
    rec[11] = back_reg;
    rec[12] = port;
    rec[13] = back_port;
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec), 0);
  }
};

// Code 48 switches the buzzer on and 49 switches it off. Kind 11 waits out the time itself, while
// kind 12 returns at once and leaves a count of ms / 10: 1000 gives 100, 120 gives 12, and 5
// rounds down to 0. Kind 12 also clears ubMacroStop.
TEST_F(DeviceLayerTest, BuzzerSoundKinds) {
  struct Case {
    int kind, ms;
    std::vector<int> codes;
    bool sounding;
    int count;
    std::vector<int> slept;
    int macro_stop;
  };
  const Case cases[] = {
      {13, 0, {49}, false, 0, {}, 1},
      {11, 120, {48, 49}, false, 0, {120}, 1},
      {11, 0, {48}, true, 0, {}, 1},           // left on
      {12, 1000, {48}, true, 100, {}, 0},      // timed: the timer task ends it
      {12, 120, {48}, true, 12, {}, 0},
      {12, 5, {48}, true, 0, {}, 0},           // count 0: stays on until switched off
  };
  for (const Case& c : cases) {
    // Repeated for each case, because a buzzer left on or a remaining count would distort the next
    // one.
    FreshController();
    doBuzzerSound(c.kind, 1950, c.ms);
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " ms " << c.ms);
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ(MicomState().buzzer, c.sounding);
    EXPECT_EQ(slBuzzerCount.load(), c.count);
    EXPECT_EQ(g_slept, c.slept);
    EXPECT_EQ(ubMacroStop.load(), c.macro_stop);
  }
}

TEST_F(DeviceLayerTest, BuzzerOffPathsAndClick) {
  doBuzzerSound(12, 0, 1000);
  BuzzerOff();  // the timer task's end of the beep
  EXPECT_FALSE(MicomState().buzzer);
  // The timed beep above has cleared the flag, so it is set again to show that the plain on and
  // off calls clear it too.
  ubMacroStop = 1;
  DoBuzzerOn();
  EXPECT_TRUE(MicomState().buzzer);
  DoBuzzerOff();
  EXPECT_FALSE(MicomState().buzzer);
  EXPECT_EQ(ubMacroStop.load(), 0);

  MicomClearLog();
  DoBuzzerOn();
  doTouchBuzzer();  // a click silences a sounding buzzer first
  // 49 between the on code and the click, 50, is the silencing step.
  EXPECT_EQ(Codes(), (std::vector<int>{48, 49, 50}));
  EXPECT_FALSE(MicomState().buzzer);
  EXPECT_EQ(MicomState().clicks, 1u);
}

TEST_F(DeviceLayerTest, ClosedControllerIgnoresEverything) {
  // Closes the controller that SetUp opened. The calls must then leave no command and no change of
  // state, and getMode reports -1.
  MicomReset();
  doBuzzerSound(11, 0, 0);
  doTouchBuzzer();
  LED_Process(96);
  setAsb(1);
  rLcdOn(1);
  EXPECT_EQ(getMode(), -1);
  const micom_state st = MicomState();
  EXPECT_FALSE(st.buzzer);
  EXPECT_EQ(st.clicks, 0u);
  EXPECT_EQ(st.led, 0);
  EXPECT_FALSE(st.auto_status);
  EXPECT_EQ(st.display, -1);
  EXPECT_TRUE(MicomCommands().empty());
}

TEST_F(DeviceLayerTest, LedCommands) {
  // Only 96 is passed on as it is; the other values tried here are sent as 97.
  const std::pair<int, int> cases[] = {{96, 96}, {97, 97}, {113, 97}, {0x72, 97}, {0, 97}};
  for (auto [arg, sent] : cases) {
    MicomClearLog();
    EXPECT_EQ(LED_Process(arg), 0);
    EXPECT_EQ(Codes(), std::vector<int>{sent}) << arg;
    EXPECT_EQ(MicomState().led, sent) << arg;
  }
}

// Levels 1 to 11 are accepted and sent as two codes, 176 + level and then 160 + level, with a
// pause of 100 ms. Level 5 gives 181 and 165. A refused level returns 1 and changes neither the
// controller nor the stored value.
TEST_F(DeviceLayerTest, ContrastChangeAndStoredValue) {
  for (int bad : {0, 12, -1, 176}) {
    EXPECT_EQ(Contrast_Change(bad), 1) << bad;
    EXPECT_TRUE(MicomCommands().empty()) << bad;
    EXPECT_EQ(xSysCfg.ubContrast, 0) << bad;
  }
  // 160 + 1 is also the journal status request: after 177 it ends the change.
  struct Case {
    int v;
    std::vector<int> codes;
  };
  for (const Case& c : {Case{1, {177, 161}}, Case{5, {181, 165}}, Case{11, {187, 171}}}) {
    MicomClearLog();
    g_slept.clear();
    EXPECT_EQ(Contrast_Change(c.v), 0);
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ(MicomState().contrast, c.v);
    // The stored value is the level plus 2, so level 1 is kept as 3 and level 11 as 13.
    EXPECT_EQ(xSysCfg.ubContrast, c.v + 2);
    EXPECT_EQ(getContrastValue(), c.v);
    EXPECT_EQ(g_slept, std::vector<int>{100});
  }
  // Reading back subtracts 2 from stored values 2 to 13, so 13 gives 11. Values outside that range
  // fall back to level 7.
  const std::pair<int, int> stored[] = {{0, 7}, {1, 7}, {2, 0}, {3, 1}, {13, 11}, {14, 7}, {255, 7}};
  for (auto [s, v] : stored) {
    xSysCfg.ubContrast = uint8_t(s);
    EXPECT_EQ(getContrastValue(), v) << s;
  }
  // A stored 2 reads back as level 0, which Contrast_Change refuses because its levels start at 1.
  xSysCfg.ubContrast = 2;
  EXPECT_EQ(Contrast_Change(getContrastValue()), 1);
}

TEST_F(DeviceLayerTest, OffModeDarkensAndRestores) {
  remote_global* ctx = GetECRpxgp();
  ctx->ubOffMode = 0;
  // Stored 8 means level 6, which is why codes 182 and 166 appear when the display comes back.
  xSysCfg.ubContrast = 8;
  mode_on(0);
  // The rear display is reset with ESC @ and overwritten with two lines of 16 blanks, between a
  // leading and a closing three-byte sequence.
  std::vector<uint8_t> rear = Bytes({0x10, 0x05, 0x80, 0x1B, 0x40});
  rear.insert(rear.end(), 16, ' ');
  rear.push_back('\n');
  rear.insert(rear.end(), 16, ' ');
  for (int b : {0x10, 0x05, 0x00}) rear.push_back(uint8_t(b));
  EXPECT_EQ(MicomWritten(MicomDev::Spi2), rear);
  // GS a 0 turns the automatic printer status off, in line with the auto_status flag checked
  // below.
  EXPECT_EQ(MicomWritten(MicomDev::Spi), Bytes({0x1D, 0x61, 0}));
  EXPECT_EQ(LcdIsOff(), 1);
  EXPECT_EQ(MicomState().display, 0);
  EXPECT_FALSE(MicomState().auto_status);
  EXPECT_EQ(g_slept, std::vector<int>{80});

  MicomClearLog();
  mode_on(1);
  EXPECT_EQ(Codes(), (std::vector<int>{182, 166}));  // contrast 6 restored
  EXPECT_EQ(LcdIsOff(), 0);
  EXPECT_EQ(MicomState().display, 1);
  EXPECT_TRUE(MicomState().auto_status);

  // In OFF mode the contrast is left alone; values other than 0 and 1 do nothing.
  MicomClearLog();
  ctx->ubOffMode = 1;
  LCD_off(ctx, 1);
  LCD_off(ctx, 2);
  ctx->ubOffMode = 0;
  EXPECT_TRUE(MicomCommands().empty());
  EXPECT_TRUE(MicomWritten(MicomDev::Spi2).empty());
}

TEST_F(DeviceLayerTest, StatusRequestsAndDrawers) {
  MicomSetModeLock(0xC3);
  EXPECT_EQ(getMode(), 0);
  uint8_t scan = 0, data[kMicomDataLen];
  // getMode returns only whether the request worked; the lock position itself arrives through the
  // scan queue.
  ASSERT_TRUE(MicomReadScan(&scan, data));
  EXPECT_EQ(scan, 0xC3);

  MicomClearLog();
  // Requests 0 to 5 are sent as 128 + n, and -1 and 6 on either side are ignored.
  for (int n : {-1, 0, 1, 2, 3, 4, 5, 6}) GetMicomSts(n);
  EXPECT_EQ(Codes(), (std::vector<int>{128, 129, 130, 131, 132, 133}));

  MicomSetStatusValue(0x5A);
  MicomClearLog();
  EXPECT_EQ(internal_status(), 0x5A);
  EXPECT_EQ(Codes(), (std::vector<int>{132, 133}));

  // Drawer 2 fired: open until the window closes it; 12 reads the sensors
  // as of the last request 129.
  DrawerResetCounts();
  // The reading of 12 changes only after a new request 129, so it stays at 0x07 right after the
  // drawer fires. Then it becomes 0x05, with the bit worth 2 cleared for the open drawer 2.
  // Closing the drawer shows up in the same delayed way.
  EXPECT_EQ(MicomIoctl(16, 200), 0);
  EXPECT_EQ(DrawerOpenCount(2), 1);
  EXPECT_EQ(MicomIoctl(12), 0x07);
  MicomIoctl(129);
  EXPECT_EQ(MicomIoctl(12), 0x05);
  MicomSetDrawerClosed(2, true);
  EXPECT_EQ(MicomIoctl(12), 0x05);
  MicomIoctl(129);
  EXPECT_EQ(MicomIoctl(12), 0x07);
  EXPECT_EQ(MicomIoctl(65), -1);  // keys come through the scan queue
}

TEST_F(DeviceLayerTest, PrinterCommandBytes) {
  uint8_t buf[8] = {};
  PrintLogo(3, buf);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), Bytes({0x1C, 0x70, 3, 0, 0}));
  // RcpCut returns the number of bytes it wrote, so the caller knows how much of the buffer to
  // send.
  EXPECT_EQ(RcpCut(buf), 3);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 3), Bytes({0x1D, 0x56, 0x31}));
  EXPECT_EQ(com_open(7), 7);
}

TEST_F(DeviceLayerMemTest, SilentKeyDepressionDropsTheClick) {
  ASSERT_EQ(SetOpt(gen::kSilentKeyDepression, 1), 0);
  EXPECT_EQ(SilentFlag(), 1);
  doTouchBuzzer();
  // The code that silences the buzzer is still sent; only the click, 50, is left out.
  EXPECT_EQ(Codes(), std::vector<int>{49});
  ASSERT_EQ(SetOpt(gen::kSilentKeyDepression, 0), 0);
  EXPECT_EQ(SilentFlag(), 0);
}

// RJPrtChk returns 0 when a route gives this terminal the printer: 1 asks for the receipt at port
// 13, 2 for the journal at port 14. The port may be BCD or binary. Register and port have to come
// from the same pair, so the last case, with this register only in the backup pair and port 14
// only in the main pair, finds nothing.
TEST_F(DeviceLayerMemTest, InternalPrinterOfThisTerminal) {
  struct Case {
    const char* name;
    uint8_t reg, port, back_reg, back_port;
    int receipt, journal;
  };
  const Case cases[] = {
      {"none", 0, 0, 0, 0, 1, 1},
      {"main BCD 13", 0x01, 0x13, 0, 0, 0, 1},
      {"main binary 13", 0x01, 13, 0, 0, 0, 1},
      {"main 14", 0x01, 0x14, 0, 0, 1, 0},
      {"other terminal", 0x02, 0x13, 0, 0, 1, 1},
      {"backup 14", 0x02, 0x13, 0x01, 0x14, 1, 0},
      {"backup register, main port", 0x02, 0x14, 0x01, 0x01, 1, 1},
  };
  for (const Case& c : cases) {
    // Printer 40 is the last route that SetUp clears, so it is found only if the search runs to
    // the end of them.
    SetPrinter(40, c.reg, c.port, c.back_reg, c.back_port);
    EXPECT_EQ(RJPrtChk(1), c.receipt) << c.name;
    EXPECT_EQ(RJPrtChk(2), c.journal) << c.name;
  }
  EXPECT_EQ(RJPrtChk(3), 1);
}

TEST_F(DeviceLayerMemTest, CommandStatusReadsOnlyUsedPrinters) {
  SetPrinter(1, 0x01, 0x13);
  MicomSetPrinterStatus(0x82, 0x81);
  EXPECT_EQ(GetCmdRcpSts(), 0x82);
  EXPECT_EQ(GetRcpSts(), 0x82);
  EXPECT_EQ(GetCmdJnlSts(), 0x80);  // no journal printer here: not asked
  // Only the receipt request, 160, was sent; without a journal route its request, 161, never goes
  // out.
  EXPECT_EQ(Codes(), std::vector<int>{160});
  EXPECT_EQ(g_slept, (std::vector<int>{10, 10}));
  // A controller that is not there leaves the last status.
  MicomReset();
  EXPECT_EQ(GetCmdRcpSts(), 0x82);
}

TEST_F(DeviceLayerMemTest, StatusBlockUpdatesPrinterStatus) {
  SetPrinter(1, 0x01, 0x13);
  SetPrinter(2, 0x01, 0x14);
  Signal_init();
  setAsb(1);
  // With the boot state at 1 a status block is ignored, so the receipt status keeps its 0x80 and
  // the 0x81 set next is lost.
  Shell().SetBootState(1);  // before the first key scan nothing is read
  MicomSetPrinterStatus(0x81, 0x82);
  EXPECT_EQ(GetRcpSts(), 0x80);
  // The list is empty although setAsb was called, because automatic status is switched by written
  // bytes and not by a command code.
  EXPECT_EQ(Codes(), std::vector<int>{});

  Shell().SetBootState(2);
  MicomSetPrinterStatus(0x84, 0x82);
  EXPECT_EQ(GetRcpSts(), 0x84);
  EXPECT_EQ(GetJnlSts(), 0x82);

  SetPrinter(1, 0x02, 0x13);  // the receipt printer is no longer this terminal's
  MicomSetPrinterStatus(0x81, 0x80);
  // The status is cleared to 0 and does not keep its earlier 0x84, while the journal printer,
  // still routed here, takes its new value.
  EXPECT_EQ(GetRcpSts(), 0);
  EXPECT_EQ(GetJnlSts(), 0x80);

  // Without automatic status no block is sent, and a stale one is not read.
  setAsb(0);
  MicomSetPrinterStatus(0x88, 0x88);
  // Calling the handler directly shows that a notification alone is not enough: the journal status
  // keeps its last 0x80 and does not take 0x88.
  signal_Handler(29);
  EXPECT_EQ(GetJnlSts(), 0x80);
}

// Code 11 acknowledges the key, and 12 and 13 enclose the work of a capture. Keys 1, 2, 3 and 5
// send all three, key 4 runs its action with 11 alone, and key 9 is acknowledged without an
// action. The flag has to be back at 0 after each press.
TEST_F(DeviceLayerMemTest, PrintScreenKey) {
  Signal_init();
  Shell().SetBootState(2);
  SetPrtScreenAction([](int code) { g_actions.push_back(code); });
  struct Case {
    int key;
    std::vector<int> actions, prtscreen;
  };
  const Case cases[] = {
      {1, {1}, {11, 12, 13}}, {2, {2}, {11, 12, 13}}, {3, {3}, {11, 12, 13}},
      {5, {5}, {11, 12, 13}}, {4, {4}, {11}},         {9, {}, {11}},
  };
  for (const Case& c : cases) {
    MicomClearLog();
    g_actions.clear();
    PrtScreenPress(c.key);
    EXPECT_EQ(g_actions, c.actions) << c.key;
    EXPECT_EQ(Codes(MicomDev::PrtScreen), c.prtscreen) << c.key;
    EXPECT_EQ(ubPrtScreenFlag.load(), 0) << c.key;
  }

  // A key pressed while a capture runs is acknowledged, never finished.
  MicomClearLog();
  g_actions.clear();
  SetPrtScreenAction([](int code) {
    g_actions.push_back(code);
    // The size test lets only the first action press a key, so the nesting cannot go deeper than
    // one level if the second action does run.
    if (g_actions.size() == 1) PrtScreenPress(2);
  });
  PrtScreenPress(1);
  EXPECT_EQ(g_actions, std::vector<int>{1});
  // The inner press adds the second 11 and 12, and the single 13 belongs to the outer capture.
  EXPECT_EQ(Codes(MicomDev::PrtScreen), (std::vector<int>{11, 12, 11, 12, 13}));
}

TEST_F(DeviceLayerMemTest, StartUp) {
  // A stored 6 is level 4, sent as 180 and 164 at the end of start-up.
  pubSram[kHdrContrast] = 6;
  SetSysConf(pubSram);
  // Closes the controller that SetUp opened, so the open flags below can only come from
  // HwTest_Init.
  MicomReset();
  SetSetting("net.test_threads", "0");  // the line-test services would bind the host's ports
  HwTest_Init();
  // The packet repeats the byte values 0 to 255, so entry 256 is 0 again and entry 1023 is 255.
  for (int i : {0, 255, 256, 1023}) EXPECT_EQ(Test_Packet[i], uint8_t(i)) << i;
  const micom_state st = MicomState();
  EXPECT_TRUE(st.open_spi && st.open_spi2 && st.open_prtscreen);
  EXPECT_TRUE(st.auto_status);
  EXPECT_EQ(st.contrast, 4);
  EXPECT_EQ(Codes(), (std::vector<int>{133, 132, 180, 164}));

  // The contrast survives a restart.
  Contrast_Change(9);
  Restart();
  // Reloads the configuration from the stored memory, so level 9 comes back only if
  // Contrast_Change also saved it there.
  SetSysConf(pubSram);
  EXPECT_EQ(getContrastValue(), 9);
  EXPECT_EQ(getSramSize(), xSysCfg.ulSramSize);
}

}  // namespace
