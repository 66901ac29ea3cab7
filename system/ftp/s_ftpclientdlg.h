// FTP TRANSMISSION: the report server's address ("host/folder"), port, user
// ID and password, each written into the system-mode options as soon as it
// is entered; CONNECT.. opens the report file upload.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QFrame;
class QLabel;
class QPushButton;

class S_FtpClientDlg : public EntryDialog {
  Q_OBJECT
 public:
  S_FtpClientDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                 Qt::WindowFlags flags = {});

 public slots:
  virtual void S_FtpClient_Addr_Button_clicked();
  virtual void S_FtpClient_Port_Button_clicked();
  virtual void S_FtpClient_Id_Button_clicked();
  virtual void S_FtpClient_Password_Button_clicked();
  virtual void S_FtpClient_Connect_Button_clicked();
  virtual void S_FtpClient_button_Close_clicked();
  virtual void languageChange();


 private:
  void init();
  void ShowValues();

  QFrame* mainFrame_;
  QLabel* title_;
  QFrame* subFrame_;
  QLabel* addrLabel_;
  QPushButton* addr_;
  QLabel* portLabel_;
  QPushButton* port_;
  QLabel* idLabel_;
  QPushButton* id_;
  QLabel* passwordLabel_;
  QPushButton* password_;
  QPushButton* connect_;
  QPushButton* close_;
};
