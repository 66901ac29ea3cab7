// DALLAS KEY: the id of each Dallas key presented to the key reader, as
// the 16 hexadecimal digits of its 8 bytes. While it is open the main
// window leaves the keys to it.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class DallasDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kPollMs = 50;

  explicit DallasDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_Dallas_button_Close_clicked();
  virtual void languageChange();
  void Monitering_Dallas();

 private:
  void init();

  QTimer* poll_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* info_ = nullptr;
  QLabel* value_ = nullptr;
  QPushButton* close_ = nullptr;
};
