// The prompts a report asks before it runs: a FROM/TO range of numbers on
// the dialog's own digit pad, the keyboard or the scanner (XzRptRangeInput),
// and one choice out of a list (XzRptRangeCombo).
//
// Range use: construct; setScanMode; SetRange; setMaxLength; exec(): 0 OK,
// -1 CANCEL or DONE; on 0 GetRange; destroy. A range of PLU codes (no upper
// bound) is looked up in the PLU index and stored in the report job; a
// bounded range (groups) is checked as numbers only.
//
// Choice use: set func_idx to the list kind; construct; exec(): 0 with the
// row in Shell().RangeFrom(), -1 when cancelled. GUI thread only.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class XzRptRangeInput : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kTextSize = 40;

  explicit XzRptRangeInput(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                           Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~XzRptRangeInput() override;

  // A digit 0..9 into the focused field, -1 deletes its last digit.
  void ProcessNumKeys(int digit);
  // Checks the fields: 0, or the error (-51, -89 or the PLU index's).
  int SaveRange();

 public slots:
  // Bounds of FROM and TO; -1 is none.
  virtual void SetRange(int lowest, int highest);
  // 1: scanned codes fill the fields; other values do nothing.
  virtual void setScanMode(unsigned char scan);
  // The texts without their NUL into the caller's zeroed buffers.
  virtual void GetRange(char* from, char* to);
  // Digits of each field (below kTextSize).
  virtual void setMaxLength(int length);
  virtual void XzRptRangeBtnOK_clicked();
  virtual void XzRptRangeBtnCancel_clicked();
  virtual void XzRptRangeBtnBKSP_clicked();
  virtual void XzRptRangeBtnGrp_clicked(int digit);
  virtual void InputScanHandler();
  virtual void languageChange();

 protected:
  virtual void init();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* Focused();
  void Leave(int result);

  QFrame* frame_ = nullptr;
  QLabel* fromLabel_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLabel* toLabel_ = nullptr;
  QLineEdit* to_ = nullptr;
  QButtonGroup* pad_ = nullptr;
  QPushButton* bksp_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;

  int lowest_ = -1;
  int highest_ = -1;
  int maxLength_ = 18;
  int focus_ = 0;
  bool scanConnected_ = false;
  char fromText_[kTextSize] = {};
  char toText_[kTextSize] = {};
};

class XzRptRangeCombo : public EntryDialog {
  Q_OBJECT

 public:
  // List kinds (func_idx).
  static constexpr int kEmployees = 0, kGroups = 1, kDays = 2, kAllEmployees = 3, kDestinations = 4;

  explicit XzRptRangeCombo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                           Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~XzRptRangeCombo() override;

 public slots:
  virtual void XzRptRangeComboOK_clicked();
  virtual void XzRptRangeComboBox_activated(int index);
  virtual void XzRptRangeComboCancel_clicked();
  virtual void languageChange();

 protected:
  virtual void init();

 private:
  QFrame* frame_ = nullptr;
  QComboBox* box_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int chosen_ = 0;
};

// Runs the choice dialog of list `kind` over `parent`: the chosen row, or
// -1 when cancelled.
int RunRangeCombo(QWidget* parent, int kind);
