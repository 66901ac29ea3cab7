// The stock count of one stock PLU (summed over the terminals of the
// register range) or its minimum stock level, shown and set.
//
// Use: construct; set menuCode (35 stock, 36 minimum stock), for 35
// PluStock_cmd (1 ADD, 2 OVERRIDE, 3 SUBTRACT) and the record file number
// (97 or 84); point PluCode at the code; exec() only when
// PluStock_win_create(menuCode) returns 0 or more. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "program/plu/plu_code.h"
#include "store/plu.h"

class QKeyEvent;
class QLabel;
class QPushButton;

class P_PluStockDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint16_t kMenuStock = 35, kMenuMinStock = 36;
  static constexpr uint16_t kCmdMinimum = 0, kCmdAdd = 1, kCmdOverride = 2, kCmdSubtract = 3;

  explicit P_PluStockDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                         Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~P_PluStockDlg() override;

  uint16_t menuCode = kMenuStock;
  uint16_t PluStock_cmd = kCmdMinimum;
  uint16_t fileNo = 0;
  int Plu_idx = 0;

 public slots:
  virtual int PluStock_win_create(unsigned short menu_code);
  virtual void PluStock_PluNo_Btn_clicked();
  virtual void PluStock_StkLink_Btn_clicked();
  virtual void PluStock_PageUp_clicked();
  virtual void PluStock_PageDn_clicked();
  virtual void PluStock_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  bool StockMode() const { return PluStock_cmd >= kCmdAdd && PluStock_cmd <= kCmdSubtract; }
  const char* const* Captions() const;
  // The value shown: the stock over the range or the minimum stock, in hundredths.
  int ReadValue(int32_t* value);
  void ShowValue(int32_t value);
  // Sets the stock to `total` over the range; 0 or the error shown.
  int SetStock(int32_t total);
  void Page(int step);

  uint32_t ulPluCounter = 0;
  price_plu_main plu_{};
  QLabel* title_ = nullptr;
  QLabel* pluNoLbl_ = nullptr;
  QLabel* descLbl_ = nullptr;
  QLabel* valueLbl_ = nullptr;
  QPushButton* pluNoBtn_ = nullptr;
  QLabel* descDsp_ = nullptr;
  QPushButton* valueBtn_ = nullptr;
  QPushButton* pageUp_ = nullptr;
  QPushButton* pageDn_ = nullptr;
  QPushButton* close_ = nullptr;
};
