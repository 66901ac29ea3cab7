// The screen's shell role: the main window around the register screen. Its
// focus, page and modes, the numeric pad, the window-system keys, the
// scanner's and Dallas key's data and the timers go to the window
// pxMainDialog (bridge_display.cpp); while it is null each falls back to the
// immediate shell. The functions other tasks call (the questions about the
// window, the mode requests and the timers) read the window's atomics or
// queue into the GUI thread. The boxes that wait for the mode lock or the
// Dallas key are in bridge_boxes.cpp, the screen saver in screen_saver.cpp
// and the services other tasks call in bridge_services.cpp.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "store/bridge_shell.h"

class QObject;

class GuiShell : public virtual ShellRole {
 public:
  // Constructed in the GUI thread, which then runs the timers it starts.
  GuiShell();
  ~GuiShell() override;

  // Main window (bridge_display.cpp).
  int MainDlgHasFocus() override;
  int IsRegMode() override;
  int GetXZReportMode() override;
  void ChangeMode(int mode) override;
  void ChangeModePending() override;
  bool ModeChangeWaiting() override;
  // Callable from any task: the wait and the question run in the GUI thread.
  void SetModeCompTimer(int mode) override;
  void RunDallasComp() override;
  void DspMainMode(remote_global* ctx) override;
  void SetRegModeOnly(remote_global* ctx, uint8_t which) override;
  void SetVoidModeTurnoff() override;
  void RegNumKeyProc(remote_global* ctx, int button) override;
  void SendKeyEvent(int key) override;
  // Announces a scanned line or a Dallas key to the screen that takes it.
  void SetObrData(remote_global* ctx, char* data) override;
  void SetMainTimer() override;
  void DisconnectRegMainTimer() override;
  int DoSetMainTimer() override;
  void SetManPrtChkTimer() override;

  // Screen saver (screen_saver.cpp): the idle delay, closing the shown
  // saver and the question whether one is shown; any task.
  void DoScreenSaverInterval(uint32_t ms) override;
  void CloseScreenSaver() override;
  int ScreenSaverShown() override;

  // Services (bridge_services.cpp), any task: the memory allocation result
  // for the allocation dialog, the main window's sales area.
  void SendMemAllocClose(long code) override;
  void DoChangeSaleArea(uint8_t area) override;

  // Boxes (bridge_boxes.cpp).
  // The "MODE CHANGE ERROR" box that stands until the mode lock reports `mode`.
  void CheckModeStatus(remote_global* ctx, uint16_t mode);
  // The Dallas-key restore question: stands until the sale's key is back.
  void DallasComp();
  // Takes the next code of the hardware key queue: 1 when it was empty or
  // not REG; 0 for REG. A mode-lock code other than REG waits for REG.
  int ChkMode4DispPop(remote_global* ctx);

 private:
  // The mode-lock wait and the Dallas-key question without the main
  // window: started from the GUI thread's event loop.
  void QueueModeWait(int mode);
  void QueueDallasComp();

  // Owner of the queued calls and timers: they die with the shell.
  std::unique_ptr<QObject> anchor_;
  std::atomic<bool> dallasArmed_{false};
};
