// FILE UPLOAD: report files chosen by group and level, made as X or Z text
// files in the backup folder and sent to the programmed FTP server. The
// choices open once the dialog's own connection has logged in; a server
// that cannot be reached or refuses the login is told on the screen.
#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>

#include "entry/macro_hold.h"
#include "reports/ftp/report_files.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

class FileSelDlg : public EntryDialog {
  Q_OBJECT
 public:
  FileSelDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true, Qt::WindowFlags flags = {});
  ~FileSelDlg() override;

  // Opens the dialog's FTP connection from the programmed settings; the
  // login runs once the dialog is on the screen.
  void setFtp();
  // Whether the connection has logged in (the choices are open).
  bool loggedIn() const { return loggedIn_; }

 public slots:
  virtual void FileSel_SelAll_button_clicked();
  virtual void FileSel_SelOff_button_clicked();
  virtual void FileSel_Upload_button_clicked();
  virtual void FileSel_Close_button_clicked();
  virtual void FileSel_TabWidget_currentChanged(int index);
  virtual void FileSel_FileType_Combobox_highlighted(int index);
  virtual void languageChange();

  // Marks the dialog as closing, however it ends.
  void done(int result) override;

 private:
  void init();
  void destroy();
  void Login();
  void EnableChoices(bool on);
  void ShowFtpError(int result);
  QWidget* MakeRow(QWidget* page, int group, int y);
  // Keeps the screen alive during a transfer; false once cancelled.
  bool Pump(int64_t sent, int64_t total);

  QLabel* title_;
  QTabWidget* tabs_;
  QWidget* tab_[3];
  QGroupBox* tab1Box_;
  QLabel* heading_[3];
  QLabel* rowTitle_[kFtpRptGroups] = {};
  QCheckBox* box_[kFtpRptGroups][kFtpRptColumns] = {};
  QLabel* typeLabel_;
  QComboBox* type_;
  QPushButton* selAll_;
  QPushButton* selOff_;
  QPushButton* upload_;
  QPushButton* close_;

  std::unique_ptr<FtpSession> session_;
  bool loggedIn_ = false;
  bool closing_ = false;
  uint8_t fileType_ = 0;
  uint8_t aubFileArray[kFtpRptGroups][kFtpRptColumns] = {};
  class QProgressDialog* progress_ = nullptr;
};
