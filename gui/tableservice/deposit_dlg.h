// The deposit screen: cash, cheque and MISC TEND16 amounts that a customer
// leaves on the open guest check, each keyed as often as wanted and added
// up, beside the check's deposits so far, its previous balance and the new
// items. It books nothing: GetValues hands the three amounts to the opener.
#pragma once
#include <QDialog>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;

class Deposit : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kEntryMax = 39;  // characters the entry line shows
  // Keypad ids besides the digits 0..9, and the tender ids.
  static constexpr int kId00 = 99, kIdPoint = 999;
  static constexpr int kCash = 0, kCheque = 1, kCharge = 2, kClear = 3;

  Deposit(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
          Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~Deposit() override;

  void GetValues(int32_t amounts[3]) const;
  void ShowNumeric();
  void ShowDefault();

 public slots:
  virtual void init();
  virtual void DepositNumGrp_clicked(int id);
  virtual void DepositTend_clicked(int id);
  virtual void DepositOK_clicked();
  virtual void DepositCancel_clicked();
  virtual void DepositPlusMinus_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The entry as an amount in the smallest unit; false when it does not fit.
  bool EntryValue(int64_t* value) const;
  void ClearEntry();
  void End(bool ok);

  QFrame* frame_;
  QLabel* prevDeposit_;
  QLabel* prevBalance_;
  QLabel* newBalance_;
  QLabel* amountLabels_[3];
  QLabel* total_;
  QLabel* input_;
  QPushButton* sign_;
  QButtonGroup* numbers_;
  QButtonGroup* tenders_;

  bool savedDialogOpen_ = false;
  int32_t amounts_[3] = {};
  int32_t position_ = 0;
  char entry_[kEntryMax + 1] = {};
  uint8_t pointPos_ = 0;  // characters before the point, 0 none keyed
  uint8_t decimals_ = 0;  // digits keyed after the point
  int32_t sign_value_ = 1;
  int places_ = 2;        // the system's decimal count
};
