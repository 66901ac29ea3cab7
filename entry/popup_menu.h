// The popup menu: every choice among a few fixed entries. A small frameless
// window with a title line, up to seven entry buttons a page, page buttons
// when there are more, and an optional close button.
//
// DspPopupMenu describes the menu in `popmenu`, builds popupmenuDlg (which
// reads everything it shows from there), runs it modally and hands back the
// chosen index. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "store/bridge.h"

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

inline constexpr int kPopupPageEntries = 7;
inline constexpr int kPopupTitleLen = 43;

// The menu request: written by DspPopupMenu before the dialog is built, read
// by the dialog, kept with its result until the next request.
struct popmenu_request {
  int16_t count = 0;
  uint16_t width = 0;
  int32_t result = -1;  // index of the chosen entry, -1 none
  // Page button captions: 0 the names of function keys 96 and 95, 1 those
  // of 98 and 97, other values none.
  uint8_t page_style = 0;
  uint8_t no_close = 0;       // 1: no close button
  uint8_t close_caption = 0;  // index into apubYesNo
  uint16_t x = 0, y = 0;      // 999: centred
  char title[kPopupTitleLen + 1] = {};
  // The caller's entry texts, one pointer each whatever a pointer's size;
  // they live as long as the call that shows them.
  const char* entries[kMaxPopupEntries] = {};
};
extern popmenu_request popmenu;

class popupmenuDlg : public EntryDialog {
  Q_OBJECT

 public:
  // Built frameless and modal from `popmenu`; `name` is the object name
  // ("popupmenuDlg" when null).
  explicit popupmenuDlg(QWidget* parent = nullptr, const char* name = nullptr);
  ~popupmenuDlg() override;

  // The entry chosen (over all pages), -1 none.
  int chosen() const { return chosen_; }
  int page() const { return page_; }

 public slots:
  virtual void PopupMenu_win_create(short page);
  // Middle of the 800 x 480 screen.
  virtual void setCenter();
  // At popmenu's x and y; 999 centres on that axis.
  virtual void setPosition();
  virtual void PopupMenu_Btn_clicked(int row);
  virtual void PopupMenu_PageUp_clicked();
  virtual void PopupMenu_PageDn_clicked();
  virtual void PopupMenu_Close_clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  int Count() const;
  int Height() const;
  int CentredY() const;
  void Click();

  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QButtonGroup* group_ = nullptr;
  QPushButton* entries_[kPopupPageEntries] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
  int16_t page_ = 0;
  int32_t chosen_ = -1;
  bool silent_ = false;  // a keyboard key is handled: no key click
};

// The screen side of the engine's DspPopupMenu: 0 for the handheld-order
// replay (nothing shown), otherwise the chosen index or -1 when closed.
int ShowPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                  uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y);
