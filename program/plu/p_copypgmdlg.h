// Copy programming: the chosen fields of one PLU to one PLU or to a code
// range (mode 0), one PLU status group onto a range of status groups
// (mode 1), one employee's report groups onto another employee (mode 2).
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <cstdint>

#include "store/plu.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

inline constexpr int kCopyFields = 20;

// The fields chosen for a PLU copy: all of them, or those of the field boxes.
struct PluCopyOptions {
  bool all;
  bool field[kCopyFields];  // box n at n - 1
};
extern PluCopyOptions xPluCopyO;
// The source PLU found by the FROM entry.
extern price_plu_main p_plucopyF;

// What a copy run does: set by the dialog from its entries.
struct CopyRunParams {
  int mode = 0;
  uint8_t source[kPluCodeLen] = {};
  uint8_t first[kPluCodeLen] = {};
  uint8_t last[kPluCodeLen] = {};
  bool range = false;  // mode 0 by range
  int step = 1;
  int from = 0, to1 = 0, to2 = 0;  // modes 1 and 2 (1-based numbers)
};

// Copies the chosen fields of `source` into `target` and writes the target
// with MngPLU operation 2; MngPLU's answer. `source` is not changed.
int CopyPluByOpt(const price_plu_main* source, price_plu_main* target);
// Runs a copy; each failure is shown under the title of the value
// concerned and ends the run. 0, or the error shown.
int DoCopyPluRange(const CopyRunParams& run);

// Opens the copy of mode 0, 1 or 2 as the program menu does.
void RunCopyPgm(QWidget* parent, int mode);

class P_CopyPgmDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit P_CopyPgmDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                        Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~P_CopyPgmDlg() override;

  uint16_t mode = 0;     // 0 PLU, 1 status group, 2 report groups by employee
  uint16_t limit = 0;    // the highest number of modes 1 and 2 (0: none)
  uint16_t digits = 18;  // digits of the entries
  uint16_t step = 1;     // "BETWEEN PLU #"

 public slots:
  virtual void CopyPgm_win_create();
  virtual void CopyPgm_PluNoF_Btn_clicked();
  virtual void CopyPgm_PluNoT1_Btn_clicked();
  virtual void CopyPgm_PluNoT2_Btn_clicked();
  virtual void CopyPgm_BtPluNo_Btn_clicked();
  virtual void CopyPgm_Copy_clicked();
  virtual void CopyPgm_Cancel_clicked();
  virtual void CopyPgm_SelectAll_Btn_clicked();
  virtual void CopyPgm_Opt_GBtn_pressed(int id);
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  bool RangeOption() const;
  const char* Caption(int index) const;
  // Asks a number for a button; false when cancelled or not taken.
  bool AskNumber(const char* title, QPushButton* button, uint32_t min, uint32_t max, int length, bool scan);

  QFrame* main_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* fromLbl_ = nullptr;
  QLabel* to1Lbl_ = nullptr;
  QLabel* to2Lbl_ = nullptr;
  QLabel* stepLbl_ = nullptr;
  QPushButton* fromBtn_ = nullptr;
  QPushButton* to1Btn_ = nullptr;
  QPushButton* to2Btn_ = nullptr;
  QPushButton* stepBtn_ = nullptr;
  QCheckBox* selectAll_ = nullptr;
  QFrame* grid_ = nullptr;
  QButtonGroup* optGroup_ = nullptr;
  QCheckBox* opt_[kCopyFields] = {};
  QPushButton* copy_ = nullptr;
  QPushButton* close_ = nullptr;
};
