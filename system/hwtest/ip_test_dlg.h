// NETWORK PING TEST: the terminal's own address (renewed by DHCP on
// request), a target address, and the system's ping program run against it
// with its output listed line by line until STOP.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QListWidget;
class QProcess;
class QPushButton;

class S_IPTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kAddressLen = 15;
  static constexpr int kReadMax = 160;  // bytes of one read of ping's output that are shown
  static constexpr int kStartTries = 3;

  explicit S_IPTestDlg(QWidget* parent = nullptr, const char* name = nullptr);
  ~S_IPTestDlg() override;

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void IPTest_IPNo_Btn_clicked();
  virtual void IPTest_PingIP_Btn_clicked();
  virtual void IPTest_PingTest_Btn_clicked();
  virtual void IPTest_PingStop_Btn_clicked();
  virtual void IPTest_TestClear_Btn_clicked();
  virtual void IPTest_Close_clicked();
  virtual void GetPingTest();
  virtual void languageChange();

 private:
  void init();
  // Ends a running ping and waits for it.
  void StopPing();
  // The controls of a terminal without an address: only the own-address
  // button and CANCEL react.
  void NoAddress();

  char target_[kAddressLen + 1] = {};
  QProcess* ping_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* ipLabel_ = nullptr;
  QLabel* pingLabel_ = nullptr;
  QPushButton* ipNo_ = nullptr;
  QPushButton* pingIp_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* test_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* close_ = nullptr;
};
