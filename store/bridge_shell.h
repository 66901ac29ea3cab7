// The shell role of the screen bridge: the main window around the register
// screen. Its focus and pages, the mode lock and the mode requests, the
// numeric pad and window-system keys, the data of the order reader and the
// Dallas key, the main window's timers and the screen saver, and the system
// services that reach the screen from other tasks (a memory allocation
// applied, a new sales area).
//
// What the shell keeps for the engine, the reports and the screens to read
// (which page is shown, pop-ups held, the display busy, ...) is its state in
// store/shell_state.h.
#pragma once
#include <cstdint>

struct remote_global;

// Mode codes of the mode lock and the mode requests.
inline constexpr int kModeVoid = 8200, kModeOff = 8201, kModeReg = 8202, kModeX = 8203, kModeZ = 8204,
                     kModeP = 8205, kModeS = 8207;

class ShellRole {
 public:
  virtual ~ShellRole() = default;

  // Main window state and modes.
  virtual int MainDlgHasFocus();
  virtual int IsRegMode();
  virtual int GetXZReportMode();  // the mode last requested
  virtual void ChangeMode(int mode);
  virtual void ChangeModePending();
  // Whether a requested mode is not yet applied (ChangeModePending has work);
  // whatever requests a mode wakes the timer task (TimerWake).
  virtual bool ModeChangeWaiting();
  virtual void SetModeCompTimer(int mode);  // wait for the mode lock to stand at `mode` again
  virtual void DspMainMode(remote_global* ctx);
  virtual void SetRegModeOnly(remote_global* ctx, uint8_t which);
  // Leaves VOID mode after the engine has shown -101: scanner off, wait for
  // the mode lock at REG, request REG, show the mode.
  virtual void SetVoidModeTurnoff();

  // Keys, data and timers.
  // Clicks numeric pad button `button` (0..9, 10 "00", 11 "."); the base
  // feeds the engine as the pad does (RegNumBtnClick).
  virtual void RegNumKeyProc(remote_global* ctx, int button);
  virtual void SendKeyEvent(int key);  // a window-system key (1000 + function code) to the focused dialog
  virtual void SetObrData(remote_global* ctx, char* data);
  virtual void RunDallasComp();
  virtual void SetMainTimer();
  virtual void DisconnectRegMainTimer();
  virtual int DoSetMainTimer();
  virtual void SetManPrtChkTimer();
  virtual void DoScreenSaverInterval(uint32_t ms);
  virtual void CloseScreenSaver();
  virtual int ScreenSaverShown();  // 1 while the screen saver is shown

  // System services: a memory allocation arrived from the network; tells
  // the open allocation dialog with the result code.
  virtual void SendMemAllocClose(long code);
  // New system options: the register screen takes sales area `area` (0 to 3).
  virtual void DoChangeSaleArea(uint8_t area);
};

// The installed shell for a caller the free functions below do not cover:
// the one `ctx` reaches (the handheld-order context always the immediate
// one) and the touch screen's.
ShellRole& ShellFor(const remote_global* ctx);
ShellRole& ScreenShell();

// Main window and modes.
int MainDlgHasFocus();
int IsRegMode();
int GetXZReportMode();
void ChangeMode(int mode);
void ChangeModePending();
bool ModeChangeWaiting();
void SetModeCompTimer(int mode);
void DspMainMode(remote_global* ctx, int ignored);
void SetRegModeOnly(remote_global* ctx, uint8_t which);
void SetVoidModeTurnoff();

// Keys, data and timers.
void SetObrData(remote_global* ctx, char* data);
void RunDallasComp();
void DisconnectRegMainTimer();
int DoSetMainTimer();
void SetManPrtChkTimer();
void DoScreenSaverInterval();
void CloseScreenSaver();
// 1 while the screen saver is shown (any task).
int ScreenSaverShown();

// System services.
// A memory allocation from another terminal or the PC has been applied
// (any task): the allocation dialog learns `code`.
void SendMemAllocClose(long code);
// New system options from the PC (any task): the register screen takes
// sales area `area` (0 to 3).
void DoChangeSaleArea(uint8_t area);
