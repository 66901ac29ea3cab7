// The function key programming dialog and its key editor: one key at a
// time, paged in the order of the function key list or picked by number;
// the key editor below the header shows the key's options and writes every
// confirmed change into the key's record at once.
//
// Use (function key mode): construct, set keyIndex and the menu position,
// FuncOpt_win_create(), exec(); exec() returns 1 with keyIndex the last key
// edited. Key-link mode: keyIndex = 600 + link - 1, FuncOpt_setType(106).
// GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "entry/macro_hold.h"
#include "optmodel/func_key_edit.h"
#include "program/options/option_form.h"

class QButtonGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

class P_FuncOptSubDlg;

class P_FuncOptDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint16_t kKeyLinkMode = 106;
  static constexpr uint16_t kKeyLinkBase = 600;

  explicit P_FuncOptDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~P_FuncOptDlg() override;

  uint16_t keyIndex = 0;  // function code - 1
  uint16_t menuPage = 0;
  uint16_t menuSlot = 0;
  uint16_t mode = 0;
  uint16_t numberBase = 0;
  uint8_t reopen = 0;
  uint8_t closing = 0;
  uint8_t editorOpened = 0;

  // The editor of the current key while it is open.
  P_FuncOptSubDlg* editor() const { return sub_; }
  // The key editor takes the hold again for the dialog after an editor it
  // opened over both (the tare table) let playback go on.
  using EntryDialog::HoldMacros;

 public slots:
  virtual void FuncOpt_setType(unsigned short m);
  virtual void FuncOpt_win_create();
  virtual void FuncOpt_sub_create();
  virtual void FuncOpt_LvlNo_Btn_clicked();
  virtual void FuncOpt_PageUp_clicked();
  virtual void FuncOpt_PageDn_clicked();
  virtual void FuncOpt_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void CloseEditor();

  QFrame* main_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* lvlNoLbl_ = nullptr;
  QPushButton* lvlNoBtn_ = nullptr;
  QLabel* descLbl_ = nullptr;
  QPushButton* descBtn_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
  P_FuncOptSubDlg* sub_ = nullptr;
};

// The key editor: the form the builder makes from the key's layout row,
// filled and run for one key.
class P_FuncOptSubDlg : public FuncOptSubForm {
  Q_OBJECT

 public:
  P_FuncOptSubDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags, uint16_t keyIndex);

  FuncKeyEdit& model() { return *edit_; }

 public slots:
  virtual void FuncOptSub_win_create();
  virtual void FuncOptSub_win_close();
  void FuncOptSub_Btn_clicked(int id) override;
  void FuncOptSub_YN_clicked(int id) override;
  void FuncOptSub_CBtn1_clicked(int id) override { FlagClicked(1, id); }
  void FuncOptSub_CBtn2_clicked(int id) override { FlagClicked(2, id); }
  void FuncOptSub_CBtn3_clicked(int id) override { FlagClicked(3, id); }
  void FuncOptSub_CBtn4_clicked(int id) override { FlagClicked(4, id); }
  void FuncOptSub_CBtn5_clicked(int id) override { FlagClicked(5, id); }
  void FuncOptSub_CBtn6_clicked(int id) override { FlagClicked(6, id); }
  void FuncOptSub_TabMain_currentChanged(QWidget* page) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // The page and row of an item, and the row's kind in the key's layout.
  struct RowAt {
    int page, row, kind;
  };
  RowAt Row(int item) const;
  void ShowValue(int item);
  void ShowToggle(int item);
  void FlagClicked(int box, int id);

  int code_;
  std::unique_ptr<FuncKeyEdit> edit_;
  uint8_t silentTab_ = 1;
};

// The editors of other screens that the key editor opens: the port list of
// the own register (a port 1..14, 0 for none) and the tare weight table.
struct FuncOptHooks {
  FuncKeyEdit::PortPicker ports;
  std::function<void()> tare;
};
void SetFuncOptHooks(FuncOptHooks hooks);

// The open dialog and key editor (null while none is open).
extern P_FuncOptDlg* subFuncOpt;
extern P_FuncOptSubDlg* subFunc;

// Opens the dialog as the function key list does; true when it ended
// accepted, with *ended the key index it ended on.
bool RunFuncOptDlg(QWidget* parent, int index, int page, int row, bool keyLink, int* ended);
