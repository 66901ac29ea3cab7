// PRINTER TEST: the sample receipt printed again and again on a chosen
// printer (or the receipt paper cut), and the busy line of a chosen serial
// port read again and again, one pass every 1.5 seconds until STOP.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class PrinterTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kPrintPorts = 7, kBusyPorts = 6;
  static constexpr int kPassMs = 1500;

  explicit PrinterTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_PrinterTest_buttonGroup_clicked(int id);
  virtual void S_PrinterTest_Button_Stop_clicked();
  virtual void S_PrinterBusyTest_buttonGroup_clicked(int id);
  virtual void S_PrinterBusyTest_Button_Stop_clicked();
  virtual void S_PrinterTest_button_Close_clicked();
  virtual void languageChange();
  void loop_Printing();

 private:
  void init();
  // Enables the print row, the busy row and each STOP (the journal button
  // and the busy buttons 4 and 5 stay as the hardware leaves them).
  void Enable(bool printRow, bool printStop, bool busyRow, bool busyStop);

  uint8_t mode_ = 0;  // 0 none yet, 1 print test, 2 busy test
  int port_ = 0;      // the port button pressed last
  QTimer* loop_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* printHead_ = nullptr;
  QLabel* printRes_ = nullptr;
  QLabel* busyHead_ = nullptr;
  QLabel* busyRes_ = nullptr;
  QButtonGroup* printGroup_ = nullptr;
  QButtonGroup* busyGroup_ = nullptr;
  QPushButton* print_[kPrintPorts] = {};
  QPushButton* busy_[kBusyPorts] = {};
  QPushButton* printStop_ = nullptr;
  QPushButton* busyStop_ = nullptr;
  QPushButton* close_ = nullptr;
};
