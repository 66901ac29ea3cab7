// The tax programming form: for each of the six taxes its type (ADD ON,
// TAX TABLE or VAT) and, for the two rate types, its rate. Each confirmed
// choice is written into the tax's record at once; choosing TAX TABLE opens
// the break-point editor on that tax.
#pragma once
#include <cstdint>

#include "engine/sale/tax.h"
#include "program/items/item_screen.h"

class QLabel;
class QPushButton;

class P_TaxPgmDlg : public ItemEditor {
  Q_OBJECT

 public:
  explicit P_TaxPgmDlg(QWidget* parent);

 public slots:
  virtual void TaxPgm_win_create();
  virtual void TaxPgm_Type_Btn_clicked(int tax);
  virtual void TaxPgm_Rate_Btn_clicked(int tax);
  virtual void TaxPgm_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // The rate button of row `tax` from the stored record.
  void ShowRate(int tax, const tax_rec& rec);

  QLabel* title_ = nullptr;
  QLabel* headings_[3] = {};
  QLabel* labels_[kTaxCount] = {};
  QPushButton* types_[kTaxCount] = {};
  QPushButton* rates_[kTaxCount] = {};
  QPushButton* close_ = nullptr;
};

// Opens the form over `parent` and returns when it is closed.
void RunTaxPgmEditor(QWidget* parent);
