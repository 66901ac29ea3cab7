// The display role of the screen bridge: what the register shows and asks no
// answer for. The notification line and the error beep, error and message
// boxes, the register area (display lines 1 and 2, the sale list and its
// selection, the paid display, the done key's screen work) and the touch
// keys drawn from the active function list.
//
// The free functions are what the engine calls; they keep the notification
// copy, the notification lock, the no-box flag and the sale-list line count,
// then route to the display role of the implementation a context reaches.
#pragma once
#include <cstddef>
#include <cstdint>

struct remote_global;

inline constexpr int kNotifyLen = 40;    // notification line
inline constexpr int kRegLine1Len = 50;  // register display line 1
inline constexpr int kRegLine2Len = 40;  // register display line 2 (the entry line)
inline constexpr int kSaleLineLen = 40;  // a sale-list line
inline constexpr int kErrTextLen = 30;   // error texts shown by the boxes and the notification line

// Sale-list attribute that appends or replaces a line without moving the selection.
inline constexpr uint8_t kSaleAttrKeepSelection = 64;

class DisplayRole {
 public:
  virtual ~DisplayRole() = default;

  // Notification line: text is at most 40 characters without line feeds;
  // called only when the line is to be written.
  virtual void DspNotification(remote_global* ctx, const char* text);
  // Error during registration: sounds the error beep; `text` (the error
  // text) goes into the notification line, or is null when the line is
  // locked. The base writes it through DspNotification.
  virtual void DispRegErr(remote_global* ctx, int code, const char* text);
  // Modal error box with its title and text until confirmed.
  virtual void DispErr(remote_global* ctx, int code, const char* title, const char* text);
  // Modal message box; seconds not 0: no button, closes itself.
  virtual void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds);

  // Register area. `text` of DisplayRegLines is the whole resulting line.
  virtual void RegMainClear(remote_global* ctx);
  virtual void DisplayRegLines(remote_global* ctx, int line, const char* text);
  // The entry line (display line 2), 40 columns; the base writes it through DisplayRegLines.
  virtual void ShowRegNumericIn(remote_global* ctx, const char* line);
  // Appends (line -1) or replaces a sale-list line; a null text only selects it.
  virtual void MngDisplayRegString(remote_global* ctx, int line, const char* text, uint8_t attr);
  virtual void RemoveRegItem(remote_global* ctx, int line);
  virtual int GetCount();  // lines in the sale list
  // Text of a sale-list line; 0, or -1 when there is no such line (buf empty).
  virtual int GetListMsg(int line, char* buf, size_t size);
  virtual int GetFocusedItem();
  virtual void SetFocusedItem(int line);
  // Selects a line; scroll -1 makes it the top line, 1 the bottom line.
  virtual void SetSelectedItem(int line, int scroll);
  virtual void EnablePaidDisplay(remote_global* ctx);
  virtual void DoDoneProcess(remote_global* ctx);
  virtual void ProcessDoneKey(remote_global* ctx);
  virtual void RegLeftRightHandProc();
  virtual void RefreshEvents(remote_global* ctx);

  // Touch keys: draw them from the active copy (list `list` now shown), show
  // a list as overlay, enable (mode 2) or disable (mode 1) keys.
  virtual void SetMainKeyDesc(remote_global* ctx, int list);
  virtual void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode);
};

// The installed display for a caller that shows something the free
// functions below do not cover: the one `ctx` reaches (the handheld-order
// context always the immediate one) and the touch screen's.
DisplayRole& DisplayFor(const remote_global* ctx);
DisplayRole& ScreenDisplay();

// Notification line and errors.
void DispRegErr(remote_global* ctx, int code);
void DispErr(remote_global* ctx, int code);
void DspNotification(remote_global* ctx, const char* text);
void DspNotificationFn(remote_global* ctx, const char* text);
void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds);

// Register area.
void RegMainClear(remote_global* ctx);
void DisplayRegLines(remote_global* ctx, int column, uint8_t line, const char* text);
void ShowRegNumericIn(remote_global* ctx, const char* digits);
void MngDisplayRegString(remote_global* ctx, int16_t line, const char* text, uint8_t attr);
int GetItemCount(remote_global* ctx);
void RemoveRegItem(remote_global* ctx, uint16_t line);
int GetListMsg(int16_t line, char* buf, size_t size);
int GetFocusedItem();
void SetFocusedItem(uint16_t line);
void EnablePaidDisplay(remote_global* ctx);
void DoDoneProcess(remote_global* ctx);
void ProcessDoneKey(remote_global* ctx);
void RegLeftRightHandProc();
void RefreshEvents(remote_global* ctx);

void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode);
