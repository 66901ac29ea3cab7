// The cash declaration screen: the drawer counted by denomination on the
// touch pads, the float keyed and kept, the till cash shown, and PRINT /
// RESET of the declaration printout.
//
// Use: construct (func_idx becomes 0), exec() (always 0), destroy. The
// report page's CASH DECLARATION button opens it through
// RunCashDeclaration. GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"
#include "reports/cash_declaration.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

struct remote_global;

class XzCashDecWXN : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kFloatId = 14, kClearId = 15;
  static constexpr int kXTimeId = 200, kDoubleZeroId = 100;

  explicit XzCashDecWXN(QWidget* parent = nullptr, const char* name = nullptr);
  ~XzCashDecWXN() override;

  const cash_decl& declaration() const { return decl_; }

 public slots:
  virtual void XzCashDecOK_clicked();
  virtual void XzCashDecCancel_clicked();
  virtual void XzCashDecNumWXN_clicked(int id);
  virtual void CashDecBtnGrpWXN_clicked(int id);
  virtual void XzCashDecPrint_clicked();
  virtual void XzCashDecReset_clicked();
  virtual void languageChange();

 private:
  void init();
  // A number-pad key: 0..9, 10 "00", 11 X/TIME.
  void ProcessKeys(int key);
  // Row `row` of the table (0 float, 1..14 a denomination, 16 till cash).
  void RedrawDesc(int row);

  QFrame* frame_ = nullptr;
  QLabel* title_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* entry_ = nullptr;
  QButtonGroup* denoms_ = nullptr;
  QButtonGroup* numbers_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* reset_ = nullptr;

  cash_decl decl_;
  int entryLength_ = 0;
  char entryBuffer_[40] = {};
  uint8_t xtime_ = 0;
};

// The CASH DECLARATION button's run once its authority and drawer checks
// have passed: the screen, with the employee's drawer opened when "9.  OPEN
// DRAWER DURING CASH DECLARATION" asks.
void RunCashDeclaration(remote_global* ctx);
