// APPLICATION UPDATE of the hardware test menu: the application program
// installed from a removable medium by the updater program, or copied onto
// the medium (with its SHA-256 sum beside it). GUI thread.
//
// An update starts the updater only for a program file on the medium whose
// sum file ("zoq900.sha256", the hexadecimal SHA-256 first) matches it; a
// copy of the running program is kept as "zoq900.prev" in the program
// folder before the updater runs, and the updater's result is shown. A
// backup writes the new copy beside the old one and puts it in place only
// when it is whole: a failed copy leaves the earlier one and says so.
#pragma once
#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "entry/macro_hold.h"

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace appupdate {

// "<program folder>/zoq900", the running program's file.
std::string ProgramFile();
// "<medium>/zoq900", the medium's program folder.
std::string MediumFolder();
// Setting "update.program" (default "/usr/X11R6/lib/update_900").
std::string UpdaterProgram();

// Copies the program file to the medium's folder (made when missing): 0, or
// -1 when it cannot be read or written whole (the earlier copy stays).
// `progress` gets the bytes copied and the total after each block.
int CopyProgramToMedium(const std::function<void(int64_t done, int64_t total)>& progress);
// 0 when the medium's program file and its sum file agree; -1 no program
// file, -2 no readable sum, -3 the sums differ.
int VerifyProgramOnMedium();

}  // namespace appupdate

class S_AppUpgradeDlg : public EntryDialog {
  Q_OBJECT

 public:
  explicit S_AppUpgradeDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                           Qt::WindowFlags flags = Qt::FramelessWindowHint);

  // 2 the SD card, 3 the USB disk.
  virtual void setType(unsigned char type);

 public slots:
  virtual void DoUpgrade();
  virtual void S_AppUpgrade_button_Close_clicked();
  virtual void SetProgress();

 protected slots:
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void init();

  QLabel* title_;
  QGroupBox* group_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* close_;
  QTimer timer_;
  uint8_t type_ = 2;
  int32_t progressCount_ = 0;
  int32_t fileSize_ = 0;
};

// hwtest::RunAppUpdate (system/hwtest/hw_tests.h) asks the operation and the
// medium and runs the update or this dialog.
