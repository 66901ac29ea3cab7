// The inventory edit of the report page: one ingredient at a time, its
// counted (actual) inventory, receipts, transfers in and out and raw waste
// in the level-1 inventory totals, each written at once.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QFrame;
class QLabel;
class QPushButton;

class X_EditInvenDlg : public EntryDialog {
  Q_OBJECT

 public:
  X_EditInvenDlg(QWidget* parent = nullptr, const char* name = "X_EditInvenDlg", bool modal = true,
                 Qt::WindowFlags flags = Qt::FramelessWindowHint);

  int index() const { return index_; }

 public slots:
  void EditInven_win_create(int index);
  void EditInven_ItemNo_Btn_clicked();
  void EditInven_ActualInven_Btn_clicked();
  void EditInven_Receipt_Btn_clicked();
  void EditInven_TransferIn_Btn_clicked();
  void EditInven_TransferOut_Btn_clicked();
  void EditInven_RawWaste_Btn_clicked();
  void EditInven_PageUp_clicked();
  void EditInven_PageDn_clicked();
  void EditInven_Close_clicked();
  void languageChange();
  // Escape: the dialog ends without the marks of CLOSE, but the macro
  // hold-off is released all the same.
  void reject() override;

 private:
  void init();
  int Count() const;
  // Asks the value of row `row` (0 ACTUAL INVENTORY .. 4 RAW WASTE) and
  // writes it into the inventory record.
  void EditValue(int row);

  int index_ = 0;
  bool ended_ = false;
  uint8_t x_Ingred[16] = {};
  uint8_t x_Inv_Ingred[28] = {};
  QFrame* form_;
  QLabel* title_;
  QLabel* itemLbl_;
  QPushButton* itemBtn_;
  QLabel* descLbl_;
  QLabel* costLbl_;
  QLabel* captions_[5];
  QPushButton* values_[5];
  QPushButton* pageUp_;
  QPushButton* pageDn_;
  QPushButton* close_;
};

// Opens the inventory edit modally over `parent` on the first ingredient.
void RunEditInvenDlg(QWidget* parent);
