// RAM TEST: the battery-backed SRAM tested one megabyte at a time, its
// contents kept, with "OK" or "ERROR" for each megabyte. The test starts
// by itself a second after the dialog opens.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class RamTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kBlocks = 8;
  static constexpr int kStartMs = 1000;

  explicit RamTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

  // Blocks the SRAM has: one per whole megabyte of getSramSize().
  static int BlocksPresent();

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_RamTest_button_Close_clicked();
  virtual void languageChange();
  void ramTest();

 private:
  void init();

  QTimer* start_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* range_[kBlocks] = {};
  QLabel* value_[kBlocks] = {};
  QLabel* end_ = nullptr;
  QPushButton* close_ = nullptr;
};
