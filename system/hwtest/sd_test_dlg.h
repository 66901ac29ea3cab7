// SD CARD TEST / USB TEST: the medium mounted, a test folder made on it,
// the shipped pictures copied into it and the folder removed, ten times,
// then "SUCCESS" or "FAIL".
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;

class S_SDTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint8_t kSd = 99, kUsb = 98;  // the medium under test
  static constexpr int kPasses = 10;

  explicit S_SDTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_SDTest_Button_clicked();
  // 99 the SD card, 98 a USB stick: the medium and its title; 0 shows
  // "SUCCESS", 1 "FAIL" with a beep; any other code nothing.
  virtual void S_SDTestValue(unsigned char code);
  virtual void S_SDTest_button_Close_clicked();
  virtual void languageChange();

 private:
  void init();
  // One pass on the mounted medium: false when a step failed.
  bool Pass();

  uint8_t mode_ = 0;
  QLabel* title_ = nullptr;
  QLabel* info_ = nullptr;
  QLabel* value_ = nullptr;
  QPushButton* test_ = nullptr;
  QPushButton* close_ = nullptr;
};
