// Deleting PLUs: the one PLU the picker found (mode 1) or every PLU of a
// code range (any other mode). Each PLU goes through MngPLU, which carries
// the deletion to the other terminals of the register range; each is looked
// up by its code at the moment it is deleted.
//
// Use: construct; set mode; PluDelete_win_create(); exec(); destroy. In
// mode 1 PluCode points at the code of the PLU to show. GUI thread only.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

#include "program/plu/plu_code.h"
#include "store/plu.h"

class QKeyEvent;
class QLabel;
class QPushButton;

// Mode 1: the PLU shown; range mode: the FROM code (first 9 bytes).
extern price_plu_main p_pludel_1;
// Range mode: the TO code (first 9 bytes).
extern price_plu_main p_pludel_2;

class P_PluDeleteDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint16_t kModeOne = 1, kModeRange = 2;

  explicit P_PluDeleteDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~P_PluDeleteDlg() override;

  uint16_t mode = kModeRange;
  uint16_t firstPos = 0;
  uint16_t lastPos = 0;
  bool shown = false;  // mode 1: the PLU of PluCode was found and is shown

 public slots:
  virtual void PluDelete_win_create();
  virtual void PluDelete_PluNo1_Btn_clicked();
  virtual void PluDelete_PluNo2_Btn_clicked();
  virtual void PluDelete_Delete_clicked();
  virtual void PluDelete_Cancel_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Asks for a code; false when cancelled.
  bool AskCode(uint8_t code[9]);
  // Deletes the PLU of `code` as it stands now: 0 or the error.
  static int DeleteCode(const uint8_t code[9]);
  int DeleteRange();
  void Leave();

  QLabel* title_ = nullptr;
  QLabel* rowLbl_[5] = {};
  QPushButton* rowBtn_[5] = {};
  QPushButton* delete_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
