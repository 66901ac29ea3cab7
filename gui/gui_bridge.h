// The screen's implementation of the bridge. The engine-facing free
// functions of store/bridge.h have already applied the handheld-order rule,
// looked up and cut the texts and dropped the codes that show nothing; what
// reaches these methods is to be shown. Install it with SetBridge in the GUI
// thread; every box opens and closes inside the call that shows it.
//
// Message, error and question boxes: DispRegErr, DispErr, DspMessageBox,
// the AreUSure questions, ReadTrackData, and the mode-lock and Dallas-key
// waits the main window's timers run.
//
// Main screen (bridge_display.cpp): the notification line, the register
// display lines and the sale list, modes, touch keys, the DONE key and the
// main window's timers go to the window pxMainDialog; while it is null each
// falls back to the immediate Bridge. The functions other tasks call (the
// questions about the window, the mode requests and the timers) read the
// window's atomics or queue into the GUI thread there.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "store/bridge.h"

class QObject;
class QWidget;

class GuiBridge : public Bridge {
 public:
  // Constructed in the GUI thread, which then runs the timers it starts.
  // The screen's hooks are the wiring's (InstallScreenHooks).
  GuiBridge();
  ~GuiBridge() override;

  void DispRegErr(remote_global* ctx, int code, const char* text) override;
  void DispErr(remote_global* ctx, int code, const char* title, const char* text) override;
  void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds) override;
  int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) override;
  int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) override;
  int AreUSureWithMsg(const char* text, uint16_t mode, uint8_t* answer) override;
  int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) override;
  // Callable from any task: the wait and the question run in the GUI thread.
  void SetModeCompTimer(int mode) override;
  void RunDallasComp() override;
  // Announces a scanned line or a Dallas key to the screen that takes it.
  void SetObrData(remote_global* ctx, char* data) override;

  // Main screen (bridge_display.cpp).
  void DspNotification(remote_global* ctx, const char* text) override;
  int MainDlgHasFocus() override;
  int IsRegMode() override;
  int GetXZReportMode() override;
  void ChangeMode(int mode) override;
  void ChangeModePending() override;
  bool ModeChangeWaiting() override;
  void DspMainMode(remote_global* ctx) override;
  void SetRegModeOnly(remote_global* ctx, uint8_t which) override;
  void SetVoidModeTurnoff() override;
  void RegMainClear(remote_global* ctx) override;
  void DisplayRegLines(remote_global* ctx, int line, const char* text) override;
  void ShowRegNumericIn(remote_global* ctx, const char* line) override;
  void MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr) override;
  void RemoveRegItem(remote_global* ctx, int line) override;
  int GetCount() override;
  int GetListMsg(int line, char* buf, size_t size) override;
  int GetFocusedItem() override;
  void SetFocusedItem(int line) override;
  void SetSelectedItem(int line, int scroll) override;
  void EnablePaidDisplay(remote_global* ctx) override;
  void DoDoneProcess(remote_global* ctx) override;
  void ProcessDoneKey(remote_global* ctx) override;
  void RegLeftRightHandProc() override;
  void RefreshEvents(remote_global* ctx) override;
  void SetMainKeyDesc(remote_global* ctx, int list) override;
  void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) override;
  void RegNumKeyProc(remote_global* ctx, int button) override;
  void SendKeyEvent(int key) override;
  void SetMainTimer() override;
  void DisconnectRegMainTimer() override;
  int DoSetMainTimer() override;
  void SetManPrtChkTimer() override;

  // Entry and list functions (bridge_entry.cpp): the entry dialogs, built
  // without parent and run modally inside the call.
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override;
  int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                  uint8_t caps, uint8_t double_size) override;
  int GetAlphaText(remote_global* ctx, char* text, size_t size, int length) override;
  int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) override;
  void ShowDspInfo(const int* results, int count) override;
  int CreateProgress(unsigned long kind, uint8_t* file) override;
  int GetDeposit(int32_t amounts[3]) override;
  int GetChkTransRange() override;
  int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) override;
  int GetRegSelect(uint8_t ticked[32]) override;
  int GetEJSelect() override;

  // The report display (gui/reports/report_display.cpp): lines, page
  // buttons and the modal run of the registered display.
  void AddReportLine(const char* text) override;
  void XzRptSetEnable(int flag) override;
  void ShowRpt() override;
  // The X/Z of the open report selection (gui/reports/report_select.cpp).
  int GetRptXz() override;

  // Openers of other subsystems' screens (bridge_openers.cpp), run modally
  // inside the call.
  int ShowListCheck(const char* heading, const char* const lines[7]) override;
  int ShowDeliveryList() override;
  int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) override;
  int ShowDelivery(remote_global* ctx) override;
  int ReadFingerprint(int code) override;
  int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                     int last) override;
  int OpenTableInfo(key_event* ev, int flag) override;
  void GraphicSplit(remote_global* ctx, int count) override;
  int XTimeDisplayMain() override;
  // The clock in/out dialog (timeio.cpp).
  void TimeInOut(remote_global* ctx) override;
  void SetTmIOTitle(int line, const char* text) override;
  void SetTmIOButton(int index, const char* text, uint8_t state) override;
  void SetTmIOList(int line, const char* in, const char* out) override;
  int ShowLastOrder() override;
  int Search_Plu_Desc(uint8_t plu[9]) override;
  int GetSideGrpPluCode(uint8_t plu[9]) override;
  int ResetMemAlloc() override;

  // Screen saver (screen_saver.cpp): the idle delay, closing the shown
  // saver and the question whether one is shown; any task.
  void DoScreenSaverInterval(uint32_t ms) override;
  void CloseScreenSaver() override;
  int ScreenSaverShown() override;

  // System services (bridge_services.cpp): the memory allocation result
  // for the allocation dialog; any task.
  void SendMemAllocClose(long code) override;
  // The main window's sales area; any task.
  void DoChangeSaleArea(uint8_t area) override;

  // Popup menu (entry/popup_menu.cpp).
  int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                   uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override;

  // The error box of `code` under the caller's title, also while a printer
  // status box stands; the handheld-order context gets DispRegErr.
  void DispErrWithTitle(remote_global* ctx, const char* title, int code);
  // A box that only flashes (closes 1 ms after it is shown); nothing unless
  // called in the GUI thread.
  void DspWorkingBox(remote_global* ctx, const char* title, const char* text);
  // Question with the caller's title and text; only mode 999 is passed on,
  // and gives 2 for NO. *answer 1 yes, 0 no or time-out; returns 0.
  int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) override;
  // The "MODE CHANGE ERROR" box that stands until the mode lock reports `mode`.
  void CheckModeStatus(remote_global* ctx, uint16_t mode);
  // The Dallas-key restore question: stands until the sale's key is back.
  void DallasComp();
  // Takes the next code of the hardware key queue: 1 when it was empty or
  // not REG; 0 for REG. A mode-lock code other than REG waits for REG.
  int ChkMode4DispPop(remote_global* ctx);

 protected:
  // Parent of the boxes: the main window, none until it exists.
  virtual QWidget* BoxParent();

 private:
  // The mode-lock wait and the Dallas-key question without the main
  // window: started from the GUI thread's event loop.
  void QueueModeWait(int mode);
  void QueueDallasComp();

  // Owner of the queued calls and timers: they die with the bridge.
  std::unique_ptr<QObject> anchor_;
  std::atomic<bool> dallasArmed_{false};
};

// The screen's bridge now constructed (the last one made), or null: the main
// window's slots reach the boxes through it.
GuiBridge* TheGuiBridge();

// Wires the numeric entry to the scanner: a prompt asked with the scan
// argument takes the code the scanner's receive task hands to the screen
// (xObrManager's ObrActive) and releases the scanner hand-off once it took
// it. The dialog's own key scan (mode 255) stays unwired: the main window's
// key scan already sends the terminal's keys to the dialog in focus.
void InstallNumEntryLinks();
