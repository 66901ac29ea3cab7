// SEND TO FTP...: the small window the automatic sending of the timed
// string reports shows while it connects (with CANCEL) and while it sends
// each report file.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"
#include "reports/ftp/ftp_upload.h"

class QFrame;
class QLabel;
class QPushButton;

class FtpRepMsgDlg : public EntryDialog {
  Q_OBJECT
 public:
  FtpRepMsgDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
               Qt::WindowFlags flags = {});
  // 0 connecting and logging in (CANCEL shown), 1 sending one file.
  void setmode(int mode);
  bool cancelled() const { return cancelled_; }

 public slots:
  virtual void FtpRepMsg_Cancel_button_clicked();
  virtual void languageChange();


 private:
  void init();

  QFrame* mainFrame_;
  QLabel* title_;
  QFrame* subFrame_;
  QLabel* content_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

// The screen's view of the automatic sending: one FtpRepMsgDlg a step.
class FtpRepMsgView : public FtpSendView {
 public:
  ~FtpRepMsgView() override;
  void Begin(int mode) override;
  bool Poll() override;
  void End() override;

 private:
  FtpRepMsgDlg* dlg_ = nullptr;
};

// Installs the view for the automatic sending (once, in the GUI task).
void InstallFtpSendView();
