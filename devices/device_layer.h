// Device layer: the program's side of the keyboard and display controller
// (devices/micom_ctl.h), the print-screen key and the start-up of the
// devices. Buzzer and key click, LEDs, LCD contrast and display on/off,
// controller status requests and the internal printers' status bytes.
#pragma once
#include <atomic>
#include <cstdint>

struct remote_global;

inline constexpr int kTestPacketLen = 1024;
// The network line test's packet: byte i = i mod 256 after start-up.
extern uint8_t Test_Packet[kTestPacketLen];
// Print-screen key code whose action runs; 0 none.
extern std::atomic<uint8_t> ubPrtScreenFlag;
// 1 while the aging test runs: the print-screen key's screen saver is not started.
extern std::atomic<uint8_t> g_ubScreenSaverFlag;
// Passes of the timer task until the buzzer is switched off (loaded by the
// buzzer operation with the sound time in ms / 10).
extern std::atomic<int32_t> slBuzzerCount;
// Last status of the receipt and journal printers: 0x80 a report is
// present, 0x01..0x20 the error conditions.
extern std::atomic<uint8_t> ubReceiptSts;
extern std::atomic<uint8_t> ubJournalSts;

// Start-up, once, before the window exists: test packet, devices, event
// notification, clock, network set-up, status requests, automatic status
// and contrast.
void HwTest_Init();
// Attaches the controller's device files.
void device_open();
// Routes the controller's notifications to signal_Handler.
void Signal_init();
int com_open(int p);
// A controller notification: status block, then the print-screen key.
void signal_Handler(int sig);
// Where the print-screen key's actions run (1 capture, 2 delete captures,
// 3 copy to SD, 4 screen saver, 5 copy to USB); the window installs it and
// runs them on its own thread. nullptr: the keys are taken and nothing runs.
void SetPrtScreenAction(void (*action)(int code));

// Sound. kind 13: off; 11: on, and for ms != 0 off again after ms; any
// other: a timed beep of ms / 10 timer passes.
void doBuzzerSound(int kind, int tone, int ms);
void doTouchBuzzer();
// The error buzzer for 1000 ms.
void SetBuzzerSpot();
void DoBuzzerOn();
void DoBuzzerOff();
// End of a timed beep (the timer task): buzzer off only.
void BuzzerOff();
int SilentFlag();  // 1: "14. SILENT KEY DEPRESSION"

// Display and LEDs.
int LED_Process(int cmd);  // 0
int Contrast_Change(int value);  // 0; 1 for a value outside 1..11
int getContrastValue();
void LCD_off(remote_global* ctx, int on);
// The display-off flag LCD_off keeps (1 while the screen is dark).
int LcdIsOff();
void rLcdOn(int n);
void setAsb(int on);
void mode_on(int on);

// Controller status.
int getMode();
void GetMicomSts(int n);
int internal_status();

// Internal printers (port 13 receipt, 14 journal).
int RJPrtChk(int which);  // 0: a system printer of this terminal uses the port
int GetRcpSts();
int GetJnlSts();
int GetCmdRcpSts();
int GetCmdJnlSts();
void PrintLogo(int n, uint8_t* buf);  // 5 bytes
int RcpCut(uint8_t* buf);             // 3

uint32_t getSramSize();

// The pauses of the device drivers (ms); tests and benchmarks install their
// own to count them. nullptr: sleep.
void SetDeviceSleep(void (*sleep_ms)(int ms));
// One pause of a driver: the installed sleep, else a sleep of ms.
void DeviceSleep(int ms);
