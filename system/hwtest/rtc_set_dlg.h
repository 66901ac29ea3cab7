// RTC SETTING: the terminal's clock shown every second and set from one
// entry of 14 digits, the date in the programmed date order and then hour,
// minute and second.
#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct remote_global;

class RtcSetDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kEntryLen = 14;
  static constexpr int kPadKeys = 12;  // ids 0..9, 10 "00", 11 back space

  explicit RtcSetDlg(QWidget* parent = nullptr, const char* name = nullptr);

 public slots:
  virtual void S_RtcSet_Num_buttonGroup_clicked(int id);
  virtual void S_RtcSet_Input_Num_Ok_clicked();
  virtual void S_RtcSet_Input_Num_Close_clicked();
  virtual void languageChange();
  void rtcRead();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QString entry_;        // the entry line as taken last
  uint8_t keyFlag_ = 0;  // 1 while keyPressEvent runs
  QTimer* clock_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* time_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* info_ = nullptr;
  QLineEdit* line_ = nullptr;
  QButtonGroup* pad_ = nullptr;
  QPushButton* keys_[kPadKeys] = {};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

namespace hwtest {

// Whether the operator of `ctx` may set the date and time: the signed-on
// employee's authority level (read afresh) grants it, or the system
// password was keyed at sign-on. Every way to the clock setting asks this.
bool MaySetClock(remote_global* ctx);

}  // namespace hwtest
