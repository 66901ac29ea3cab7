// The macro key editor: the 50 steps of one macro (record n of MACRO, the
// macro of function code 401 + n), ten a page on five pages, each step
// picked with the key code picker, with the macro's descriptor (also the
// name of its key) and its MANAGER REQUIRED flag. Every change is written
// into the record at once; CLOSE (DONE, Escape) only ends the dialog, with
// result 1. Macro playback is held while the editor is open. The steps
// themselves are in optmodel/macro_steps.h.
#pragma once
#include "entry/macro_hold.h"
#include <array>
#include <cstdint>

#include "optmodel/macro_steps.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;

class P_FuncMacroDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kRows = 10, kPages = 5;

  explicit P_FuncMacroDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  // Lets macro playback go on however the editor was left.
  ~P_FuncMacroDlg() override;

  int macro() const { return macro_; }
  int page() const { return page_; }

 public slots:
  // Shows macro n (0..98) from page `page`.
  virtual void FuncMacro_win_create(unsigned short n, unsigned short page);
  virtual void FuncMacro_sub_create(unsigned short page);
  virtual void FuncMacro_Desc_Btn_clicked();
  virtual void FuncMacro_Active_Btn_clicked();
  virtual void FuncMacro_Key_Btn_clicked(int row);
  virtual void FuncMacro_Del_Btn_clicked(int row);
  virtual void FuncMacro_PageUp_clicked();
  virtual void FuncMacro_PageDn_clicked();
  virtual void FuncMacro_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  bool Read(uint8_t* rec) const;
  void Write(const uint8_t* rec);

  int macro_ = 0;
  int page_ = 0;
  QLabel* title_;
  QLabel* descLbl_;
  QPushButton* descBtn_;
  QLabel* activeLbl_;
  QPushButton* activeBtn_;
  QLabel* numHead_;
  QLabel* keyHead_;
  QLabel* delHead_;
  QLabel* numbers_[kRows];
  QPushButton* keys_[kRows];
  QPushButton* dels_[kRows];
  QButtonGroup* keyGroup_;
  QButtonGroup* delGroup_;
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* close_;
};

// Builds the editor over `parent` for macro n (0..98), runs it and answers
// whether it ended with CLOSE.
bool RunFuncMacroDlg(QWidget* parent, int macro, int page);
