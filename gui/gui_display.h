// The screen's display role: what the register shows on the main window
// without asking. The notification line, the register display lines and the
// sale list, the paid display, the DONE key's screen work and the touch keys
// go to the window pxMainDialog (bridge_display.cpp); while it is null each
// falls back to the immediate display. The error beep and the error and
// message boxes are in bridge_boxes.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "store/bridge_display.h"

class GuiDisplay : public virtual DisplayRole {
 public:
  // Boxes (bridge_boxes.cpp).
  void DispRegErr(remote_global* ctx, int code, const char* text) override;
  void DispErr(remote_global* ctx, int code, const char* title, const char* text) override;
  void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds) override;

  // Main window (bridge_display.cpp).
  void DspNotification(remote_global* ctx, const char* text) override;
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

  // The error box of `code` under the caller's title, also while a printer
  // status box stands; the handheld-order context gets DispRegErr.
  void DispErrWithTitle(remote_global* ctx, const char* title, int code);
  // A box that only flashes (closes 1 ms after it is shown); nothing unless
  // called in the GUI thread.
  void DspWorkingBox(remote_global* ctx, const char* title, const char* text);
};
