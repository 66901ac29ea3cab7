// The daily time clock edit of the report page: one employee's level-1
// time-clock record as the time-keeping master holds it (punches with their
// job and break, and the tips), edited in memory and saved through the time
// clock's save, which brings the day into order and carries the difference
// to the higher levels.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "engine/timeclock/time_clock.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class X_TMClkEditXZ1Dlg : public EntryDialog {
  Q_OBJECT

 public:
  X_TMClkEditXZ1Dlg(QWidget* parent = nullptr, const char* name = "X_TMClkEditXZ1Dlg", bool modal = true,
                    Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // Whether the record was read and the dialog is to run.
  bool showFlag() const { return show_; }
  int page() const { return page_; }
  const uint8_t* record() const { return x_New_ClkIo1; }

 public slots:
  virtual void TMClkEditXZ1_win_create();
  virtual void TMClkEditXZ1_sub_create(int page);
  virtual void setValue(unsigned short employee, unsigned short employees, unsigned short master);
  virtual void TMClkEditXZ1_Tip_Btn_clicked();
  virtual void TMClkEditXZ1_In_Btn_clicked(int row);
  virtual void TMClkEditXZ1_Out_Btn_clicked(int row);
  virtual void TMClkEditXZ1_Brk_Btn_clicked(int row);
  virtual void TMClkEditXZ1_JobNo_Btn_clicked(int row);
  virtual void TMClkEditXZ1_PageUp_clicked();
  virtual void TMClkEditXZ1_PageDn_clicked();
  virtual void TMClkEditXZ1_Save_clicked();
  virtual void TMClkEditXZ1_Close_clicked();
  virtual void languageChange();
  // Escape and every other way out release the macro hold-off.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void End(bool saved);
  // Asks the in (out = false) or out side of entry m until it is accepted
  // or the entry is cancelled.
  void EditSide(int row, bool out);
  void ShowTips();

  unsigned short master_ = 0, employees_ = 0, employee_ = 0, digits_ = 0, page_ = 0, lastPage_ = 0;
  int entries_ = 0;
  int size_ = 0;
  bool show_ = true;
  bool ended_ = false;
  uint8_t x_New_ClkIo1[kClkBufSize] = {};
  uint8_t x_Old_ClkIo1[kClkBufSize] = {};
  uint8_t p_cashier[60] = {};
  char aubRtcData[32] = {};
  QFrame* form_;
  QLabel* title_;
  QLabel* desc_;
  QLabel* date_;
  QLabel* tipLbl_;
  QPushButton* tipBtn_;
  QLabel* heads_[5];
  QPushButton* in_[5];
  QLabel* bar_[5];
  QPushButton* out_[5];
  QPushButton* brk_[5];
  QPushButton* jobNo_[5];
  QLabel* jobDesc_[5];
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* save_;
  QPushButton* close_;
};

// The opener's run of the dialog for one employee: read, then run only
// when the record could be read.
void RunTMClkEditXZ1Dlg(QWidget* parent, int employee, int employees, int master);
