// CLERK UNLOCK of the system menu: asks for an employee number, shows the
// employee's name and releases the hold on that employee's clerk-interrupt
// check, which stays stored with all its data.
#pragma once
#include "entry/macro_hold.h"
#include <cstdint>

class QLabel;
class QPushButton;

class S_ClerkUnlockDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit S_ClerkUnlockDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

 public slots:
  virtual void setMode(unsigned char mode);
  virtual void S_ClerkNo_button_clicked();
  virtual void S_ClerkName_button_clicked();
  virtual void S_ClerkNo_Yes_button_clicked();
  virtual void S_ClerkNo_No_button_clicked();
  virtual void languageChange();

 private:
  void init();

  uint8_t mode_ = 0;
  QLabel* title_;
  QLabel* numberLbl_;
  QLabel* nameLbl_;
  QPushButton* number_;
  QPushButton* name_;
  QPushButton* yes_;
  QPushButton* no_;
};

// Runs CLERK UNLOCK over `parent` and returns when it is closed.
void RunClerkUnlock(QWidget* parent);
