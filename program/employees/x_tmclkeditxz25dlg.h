// The time clock totals edit of the report page: one employee's record of
// report level 2 to 5 on the time-keeping master (regular time and overtime
// of the six jobs, and the tips); its save recomputes the pay and carries
// the difference to the higher levels.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "engine/timeclock/time_clock.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class X_TMClkEditXZ25Dlg : public EntryDialog {
  Q_OBJECT

 public:
  X_TMClkEditXZ25Dlg(QWidget* parent = nullptr, const char* name = "X_TMClkEditXZ25Dlg", bool modal = true,
                     Qt::WindowFlags flags = Qt::FramelessWindowHint);

  bool showFlag() const { return show_; }
  const uint8_t* record() const { return x_ClkIoZ2; }

 public slots:
  virtual void TMClkEditXZ25_win_create();
  virtual void setValue(unsigned short employee, unsigned short employees, unsigned short master,
                        unsigned short level);
  virtual void TMClkEditXZ25_Tip_Btn_clicked();
  virtual void TMClkEditXZ25_Reg_GBtn_clicked(int job);
  virtual void TMClkEditXZ1_Ot_GBtn_clicked(int job);
  virtual void TMClkEditXZ25_Save_clicked();
  virtual void TMClkEditXZ25_Close_clicked();
  virtual void languageChange();
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  void End(bool saved);
  void Draw();

  unsigned short digits_ = 0, employee_ = 0, master_ = 0, level_ = 0, employees_ = 0;
  bool show_ = true;
  bool ended_ = false;
  uint8_t x_ClkIoZ2[kClkHead] = {};
  uint8_t x_Old_ClkIoZ2[kClkHead] = {};
  uint8_t p_cashier[60] = {};
  QFrame* form_;
  QLabel* title_;
  QLabel* desc_;
  QLabel* tipLbl_;
  QPushButton* tipBtn_;
  QLabel* jobDesc_[kJobSlots];
  QPushButton* reg_[kJobSlots];
  QLabel* regLbl_[kJobSlots];
  QPushButton* ot_[kJobSlots];
  QLabel* otLbl_[kJobSlots];
  QPushButton* save_;
  QPushButton* close_;
};

// The opener's run of the dialog for one employee and level 2..5.
void RunTMClkEditXZ25Dlg(QWidget* parent, int employee, int employees, int master, int level);
