// The shift and kitchen printer period editor: the four shifts with their
// names and the name of their total (kind 5, SHIFT_TIME), or the four KP
// time periods (kind 6, KP_TIME), row by row, every confirmed field written
// at once into its record.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

// The record buffers of the editor: every handler reads its record afresh.
extern uint8_t p_ShiftTime[16];
extern uint8_t p_KPTime[4];

class P_TimeSubDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr uint16_t kKindShift = 5, kKindKp = 6;
  static constexpr int kRows = 5, kTimeRows = 4;

  explicit P_TimeSubDlg(QWidget* parent);
  void setKind(uint16_t kind) { uwKind = kind; }

 public slots:
  virtual void TimeSub_win_create(unsigned short kind);
  virtual void TimeSub_Dsc_Btn_clicked(int row);
  virtual void TimeSub_Start_Btn_a_clicked(int row);
  virtual void TimeSub_Start_Btn_b_clicked(int row);
  virtual void TimeSub_End_Btn_a_clicked(int row);
  virtual void TimeSub_End_Btn_b_clicked(int row);
  virtual void TimeSub_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Time field `field` (0 start hour .. 3 end minute; 0 and 2 go on to the
  // minute) of `row`.
  void EditTime(int row, int field);
  void ShowTimes(int row, const uint8_t* times);

  uint16_t uwKind = kKindShift;
  uint16_t uwFile = 0;
  QLabel* title_ = nullptr;
  QLabel* numHead_ = nullptr;
  QLabel* dscHead_ = nullptr;
  QLabel* setHead_ = nullptr;
  QLabel* rowLabels_[kRows] = {};
  QPushButton* dsc_[kRows] = {};
  // start hour, start minute, end hour, end minute of each time row
  QPushButton* time_[4][kTimeRows] = {};
  QLabel* colons_[2][kTimeRows] = {};
  QLabel* bars_[kTimeRows] = {};
  QPushButton* close_ = nullptr;
};

// Opens the editor of `kind` (5 shifts, 6 KP periods) over `parent` and
// returns when it is closed.
void RunTimeSubEditor(QWidget* parent, uint16_t kind);
