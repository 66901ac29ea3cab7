/*
 * Drives the keyboard and display controller and keeps the state that its notifications change.
 * HwTest_Init opens the devices and registers signal_Handler, which from boot state 2 on refreshes
 * the two printer status bytes and serves the print-screen key. Sound, LEDs and contrast go out as
 * ioctl codes, display switching and automatic status as short byte commands. The status bytes,
 * buzzer count and print-screen flag are atomics because several threads share them, and the timer
 * task is woken when it has new work.
 */
#include "devices/device_layer.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "devices/clock_date.h"
#include "devices/micom_ctl.h"
#include "devices/net_setup.h"
#include "devices/net_test.h"
#include "devices/pole_display.h"
#include "platform/console.h"
#include "platform/sram.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/sys_cfg.h"

uint8_t Test_Packet[kTestPacketLen];
std::atomic<uint8_t> ubPrtScreenFlag{0};
std::atomic<uint8_t> g_ubScreenSaverFlag{0};
std::atomic<int32_t> slBuzzerCount{0};
std::atomic<uint8_t> ubReceiptSts{0};
std::atomic<uint8_t> ubJournalSts{0};

namespace {

constexpr int kBuzzerOn = 48, kBuzzerOff = 49, kKeyClick = 50;
constexpr int kLedA = 96, kLedB = 97;
constexpr int kModeRequest = 128;
constexpr int kStatusReq4 = 132, kStatusReq5 = 133;
constexpr int kRcpStatus = 160, kJnlStatus = 161;
constexpr int kContrastSet = 176, kContrastEnd = 160;
// Operators' values run from 1 to 11 and are stored with the bias added, as 3 to 13.
constexpr int kContrastMin = 1, kContrastMax = 11, kContrastDefault = 7, kContrastBias = 2;
constexpr uint8_t kDspDark = 0x80;
constexpr int kStatusBlockLen = 150;
constexpr int kStatusValid = 212;
constexpr uint8_t kRcpValid = 0x10, kJnlValid = 0x20;
constexpr int kPrtKey = 11, kPrtAck = 12, kPrtDone = 13;
constexpr int kPrtScreenSaver = 4;
constexpr int kSysPrinters = 40;
constexpr int kPortReceipt = 13, kPortJournal = 14;
constexpr int kRearCols = 16;

std::atomic<void (*)(int)> g_sleep{nullptr};
std::atomic<void (*)(int)> g_prtAction{nullptr};
std::atomic<uint8_t> g_lcdOff{0};

void Pause(int ms) { DeviceSleep(ms); }

void Write(MicomDev dev, std::initializer_list<uint8_t> bytes) { MicomWrite(dev, bytes.begin(), bytes.size()); }

// Blanks one rear display line of 16 columns. A lead of 0x1B is sent as the pair 0x1B 0x40, making
// 18 bytes; another lead byte goes out alone, making 17.
void RearLine(uint8_t lead) {
  uint8_t line[2 + kRearCols];
  size_t n = 0;
  if (lead == 0x1B) line[n++] = 0x1B, line[n++] = 0x40;
  else line[n++] = lead;
  std::memset(line + n, ' ', kRearCols);
  MicomWrite(MicomDev::Spi2, line, n + kRearCols);
}

// The route records may hold a port in plain binary or packed BCD, so port 13 matches 13 as well
// as 0x13.
bool PortIs(uint8_t stored, int port) { return stored == port || stored == ToBcdByte(port); }

// The printer status byte read with `code`; kept unchanged when the read
// fails, so a controller that is not there never reads as a printer fault.
int CmdStatus(int which, int code, std::atomic<uint8_t>& status) {
  Pause(10);
  // Without a routed printer the controller is not asked and the stored byte is returned; unlike
  // signal_Handler, this does not reset it to 0.
  if (RJPrtChk(which) == 0) {
    const int answer = MicomIoctl(code);
    if (answer >= 0) status = uint8_t(answer);
  }
  return status;
}

void RunPrtScreen(int code) {
  if (code == kPrtScreenSaver && g_ubScreenSaverFlag) return;
  // The pointer is loaded once, so an action removed by another thread between the test and the
  // call cannot turn into a null call.
  if (auto* a = g_prtAction.load()) a(code);
}

}  // namespace

void SetDeviceSleep(void (*sleep_ms)(int)) { g_sleep = sleep_ms; }

void DeviceSleep(int ms) {
  if (auto* s = g_sleep.load()) s(ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
void SetPrtScreenAction(void (*action)(int)) { g_prtAction = action; }

void device_open() {
  MicomDevOpen(MicomDev::Spi);
  MicomDevOpen(MicomDev::Spi2);
  MicomDevOpen(MicomDev::PrtScreen);
  // The fingerprint sensor's nodes are the host's to make, with their
  // owner's permissions; the program makes no device nodes.
}

void Signal_init() { MicomSetNotify(signal_Handler); }

int com_open(int p) { return p; }

// The devices are opened before the first ioctl and write. Passing the stored contrast back
// through Contrast_Change also repairs it: a stored 0 reads as the default 7 and is saved as 9.
void HwTest_Init() {
  for (int i = 0; i < kTestPacketLen; ++i) Test_Packet[i] = uint8_t(i);
  device_open();
  Signal_init();
  SetDate();
  SetRegister(GetRegNum());
  IRCTest_Threadinit();
  MicomIoctl(kStatusReq5);
  MicomIoctl(kStatusReq4);
  setAsb(1);
  Contrast_Change(getContrastValue());
  SetCGRAM();
}

void signal_Handler(int) {
  // Before boot state 2 the whole notification is dropped, so the print-screen key is not read
  // either.
  if (Shell().BootState() != 2) return;
  uint8_t block[kStatusBlockLen] = {};
  if (MicomReadStatusBlock(block, sizeof block) == kStatusValid) {
    // The old values are kept to detect a change. A port without a routed printer is forced to 0;
    // a routed one keeps its last status when its valid bit is missing. A first byte of 0x30
    // updates both, from bytes 1 and 2.
    const uint8_t receipt = ubReceiptSts, journal = ubJournalSts;
    if (RJPrtChk(1) != 0) ubReceiptSts = 0;
    else if (block[0] & kRcpValid) ubReceiptSts = block[1];
    if (RJPrtChk(2) != 0) ubJournalSts = 0;
    else if (block[0] & kJnlValid) ubJournalSts = block[2];
    // The timer task checks the printers' errors on its passes.
    if (ubReceiptSts != receipt || ubJournalSts != journal) TimerWake();
  }
  const int key = PrtScreenIoctl(kPrtKey);
  // The screen saver code takes a short way out: no acknowledge, no done message and no claim on
  // ubPrtScreenFlag.
  if (key == kPrtScreenSaver) {
    if (!ScreenSaverShown()) RunPrtScreen(key);
    return;
  }
  if (key != 1 && key != 2 && key != 3 && key != 5) return;
  Pause(10);
  PrtScreenIoctl(kPrtAck);
  uint8_t idle = 0;
  // Claims the flag only if it is 0. A key that arrives while another action runs has been
  // acknowledged but is then dropped, and the done message is left to the call that owns the flag.
  if (!ubPrtScreenFlag.compare_exchange_strong(idle, uint8_t(key))) return;
  RunPrtScreen(key);
  ubPrtScreenFlag = 0;
  PrtScreenIoctl(kPrtDone);
}

void doBuzzerSound(int kind, int, int ms) {
  if (kind == 13) {
    MicomIoctl(kBuzzerOff);
    return;
  }
  if (kind == 11) {
    MicomIoctl(kBuzzerOn);
    if (ms != 0) {
      // This form blocks the caller for the whole sound, unlike the timed beep below.
      Pause(ms);
      MicomIoctl(kBuzzerOff);
    }
    return;
  }
  // The count is loaded before the timer task is woken, so that pass already sees it: 1000 ms
  // gives 100 passes. The call returns at once and the timer task ends the beep through BuzzerOff.
  slBuzzerCount = ms / 10;
  TimerWake();
  MicomIoctl(kBuzzerOn);
  ubMacroStop = 0;
}

void doTouchBuzzer() {
  MicomIoctl(kBuzzerOff);
  if (SilentFlag() != 1) MicomIoctl(kKeyClick);
  // The screen saver interval is handled even when the click is silenced, since a touch counts
  // either way.
  DoScreenSaverInterval();
}

void SetBuzzerSpot() { doBuzzerSound(12, 1910, 1000); }

void DoBuzzerOn() { MicomIoctl(kBuzzerOn); }

void DoBuzzerOff() {
  ubMacroStop = 0;
  MicomIoctl(kBuzzerOff);
}

void BuzzerOff() { MicomIoctl(kBuzzerOff); }

int SilentFlag() { return Opt(gen::kSilentKeyDepression) ? 1 : 0; }

int LED_Process(int cmd) {
  MicomIoctl(cmd == kLedA ? kLedA : kLedB);
  return 0;
}

// Start-up reads the contrast from header byte 13, so it is kept there.
int Contrast_Change(int value) {
  // A refused value returns before anything is stored or sent. For 7, the header and xSysCfg get 9
  // and the controller gets codes 183 and 167.
  if (value < kContrastMin || value > kContrastMax) return 1;
  xSysCfg.ubContrast = uint8_t(value + kContrastBias);
  if (pubSram != nullptr) pubSram[kHdrContrast] = xSysCfg.ubContrast;
  MicomIoctl(kContrastSet + value);
  MicomIoctl(kContrastEnd + value);
  Pause(100);
  return 0;
}

int getContrastValue() {
  const int s = xSysCfg.ubContrast;
  // A stored 9 gives 7; 0 or 14 lies outside the range and gives the default.
  return s >= kContrastBias && s <= kContrastMax + kContrastBias ? s - kContrastBias : kContrastDefault;
}

// The argument is the wanted display state, not "off": 0 darkens, 1 restores, other values do
// nothing. The restore sends the contrast unless ubOffMode is set, but not the display-on command,
// which mode_on adds itself.
void LCD_off(remote_global* ctx, int on) {
  if (on == 0) {
    g_lcdOff = 1;
    Pause(80);
    rLcdOn(kDspDark);
  } else if (on == 1) {
    if (!ctx->ubOffMode) Contrast_Change(getContrastValue());
    Pause(80);
    g_lcdOff = 0;
  }
}

int LcdIsOff() { return g_lcdOff; }

void rLcdOn(int n) { Write(MicomDev::Spi2, {0x10, 0x05, uint8_t(n)}); }

void setAsb(int on) { Write(MicomDev::Spi, {0x1D, 0x61, uint8_t(on != 0 ? 1 : 0)}); }

void mode_on(int on) {
  remote_global* ctx = GetECRpxgp();
  if (on == 1) {
    LCD_off(ctx, 1);
    rLcdOn(1);
    setAsb(1);
  } else if (on == 0) {
    LCD_off(ctx, 0);
    RearLine(0x1B);
    RearLine('\n');
    RearDisplayBlanked();
    rLcdOn(0);
    setAsb(0);
  }
}

int getMode() { return MicomIoctl(kModeRequest); }

void GetMicomSts(int n) {
  // Reaches codes 128 to 133; the answer is discarded.
  if (n >= 0 && n <= 5) MicomIoctl(kModeRequest + n);
}

int internal_status() {
  MicomIoctl(kStatusReq4);
  // Only the second request's answer is returned.
  return MicomIoctl(kStatusReq5);
}

// Each route record holds two terminal and port pairs, bytes 10 with 12 and 11 with 13, and a
// match in either one answers 0. The result is inverted: 1 means no printer, also for a which
// other than 1 or 2. Unreadable records are skipped, so gaps in the table do not end the search.
int RJPrtChk(int which) {
  const int port = which == 1 ? kPortReceipt : which == 2 ? kPortJournal : 0;
  if (port == 0) return 1;
  const int self = GetRegNum();
  for (int n = 0; n < kSysPrinters; ++n) {
    uint8_t rec[16];
    if (GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n), 1, rec) != 1) continue;
    if (BcdByte(rec[10]) == self && PortIs(rec[12], port)) return 0;
    if (BcdByte(rec[11]) == self && PortIs(rec[13], port)) return 0;
  }
  return 1;
}

int GetRcpSts() { return ubReceiptSts; }
int GetJnlSts() { return ubJournalSts; }
int GetCmdRcpSts() { return CmdStatus(1, kRcpStatus, ubReceiptSts); }
int GetCmdJnlSts() { return CmdStatus(2, kJnlStatus, ubJournalSts); }

void PrintLogo(int n, uint8_t* buf) {
  // Only the low byte of n is sent, so 257 would select image 1.
  const uint8_t cmd[5] = {0x1C, 0x70, uint8_t(n), 0x00, 0x00};
  std::memcpy(buf, cmd, sizeof cmd);
}

int RcpCut(uint8_t* buf) {
  const uint8_t cmd[3] = {0x1D, 0x56, 0x31};
  std::memcpy(buf, cmd, sizeof cmd);
  return 3;
}

uint32_t getSramSize() { return xSysCfg.ulSramSize; }
