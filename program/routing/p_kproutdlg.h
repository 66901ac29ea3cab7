// The kitchen printer routing editor: for each of the four kitchen printer
// periods ten rows, each naming a system printer (PT#) and up to nine KP
// groups whose items print there. One record serves every register, or,
// with "11. USE KP ROUTER:" set to "REGISTER SEPARATELY", each register has
// its own and the pages run through the registers' records one after
// another. A confirmed entry is written into KP_ROUTE at once.
#pragma once
#include <cstdint>

#include "program/items/item_screen.h"
#include "optmodel/routing_records.h"

class QLabel;
class QPushButton;
class QWidget;

class P_KPRoutDlg : public ItemEditor {
  Q_OBJECT

 public:
  static constexpr int kRegisters = kproute::kRegisters;
  static constexpr int kPeriods = kproute::kPeriods;
  static constexpr int kRows = kproute::kRows;
  static constexpr int kCells = kproute::kCells;  // KP#1..KP#9
  static constexpr int kRowSize = kproute::kRowSize;
  static constexpr int kPeriodSize = kproute::kPeriodSize;
  static constexpr int kRecSize = kproute::kRecSize;

  explicit P_KPRoutDlg(QWidget* parent);

  int reg() const { return reg_; }
  int period() const { return period_; }
  void KPRout_win_create(unsigned short period);

 public slots:
  void KPRout_PT_Btn_clicked(int row);
  // KP# cell `cell` (1..9) of the row; the column handlers below call it.
  void KPRout_KP_Btn_clicked(int cell, int row);
  void KPRout_KP_1_Btn_clicked(int row) { KPRout_KP_Btn_clicked(1, row); }
  void KPRout_KP_2_Btn_clicked(int row) { KPRout_KP_Btn_clicked(2, row); }
  void KPRout_KP_3_Btn_clicked(int row) { KPRout_KP_Btn_clicked(3, row); }
  void KPRout_KP_4_Btn_clicked(int row) { KPRout_KP_Btn_clicked(4, row); }
  void KPRout_KP_5_Btn_clicked(int row) { KPRout_KP_Btn_clicked(5, row); }
  void KPRout_KP_6_Btn_clicked(int row) { KPRout_KP_Btn_clicked(6, row); }
  void KPRout_KP_7_Btn_clicked(int row) { KPRout_KP_Btn_clicked(7, row); }
  void KPRout_KP_8_Btn_clicked(int row) { KPRout_KP_Btn_clicked(8, row); }
  void KPRout_KP_9_Btn_clicked(int row) { KPRout_KP_Btn_clicked(9, row); }
  void KPRout_PageUp_clicked();
  void KPRout_PageDn_clicked();
  void KPRout_Close_clicked();
  void KPRout_Reg_Btn_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DrawRow(int row);
  bool PerRegister() const;
  int Offset(int row) const { return period_ * kPeriodSize + row * kRowSize; }

  uint16_t reg_ = 0;
  uint16_t period_ = 0;
  QLabel* title_ = nullptr;
  QLabel* periodNo_ = nullptr;
  QWidget* regGroup_ = nullptr;
  QLabel* regLbl_ = nullptr;
  QPushButton* regBtn_ = nullptr;
  QLabel* heads_[2 + kCells] = {};
  QPushButton* printers_[kRows] = {};
  QLabel* descs_[kRows] = {};
  QPushButton* cells_[kCells][kRows] = {};
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDown_ = nullptr;
  QPushButton* close_ = nullptr;
};

// Runs the kitchen printer routing editor modally over `parent`.
void RunKPRoutEditor(QWidget* parent);
