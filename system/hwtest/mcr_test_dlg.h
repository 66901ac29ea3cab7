// MSR: what the magnetic card reader reads, shown ten times a second: the
// text of track 2, and of track 3 or track 1 (one buffer). The card number
// is never shown in full: every digit but its last four is masked.
#pragma once
#include <QDialog>
#include <string>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class McrTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kPollMs = 100;
  static constexpr int kLineLen = 80;

  explicit McrTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

  // A track as the test shows it: the card number (the first run of
  // digits) masked with '*' but for its last 4 digits, and every digit
  // after it masked too; other characters (sentinels, separators, the
  // holder's name) stand as read.
  static std::string MaskTrack(const std::string& track);
  // The heading line and the masked track, a line feed at every 80th place.
  static std::string TrackText(const char* heading, const std::string& track);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void S_Mcr_button_Close_clicked();
  virtual void languageChange();
  void Monitering_Mcr2();
  void Monitering_Mcr3();

 private:
  void init();

  QTimer* mcr2_ = nullptr;
  QTimer* mcr3_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* info_ = nullptr;
  QLabel* value2_ = nullptr;
  QLabel* value3_ = nullptr;
  QPushButton* close_ = nullptr;
};
