// H/W TEST, the self-test menu of system mode: each button opens a test
// screen, a popup with a second choice, the aging test or the application
// update. The menu tests nothing itself.
#pragma once
#include <QDialog>
#include <functional>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;

namespace hwtest {

// Titles of the test screens, null-terminated.
extern const char* const xTestMenu[20];

// What the menu runs of the main window's side: the touch calibration and
// the register number setting (its result is the setting's). Empty ones do
// nothing.
struct HwMenuShell {
  std::function<void()> touchCalibrate;
  std::function<int()> regSetting;
};

}  // namespace hwtest

class hwtestDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit hwtestDlg(QWidget* parent = nullptr, hwtest::HwMenuShell shell = {},
                     Qt::WindowFlags flags = Qt::FramelessWindowHint);

 public slots:
  virtual void S_HwTest_Upgrade_Button_clicked();
  virtual void S_EndlessButton_clicked();
  virtual void S_HwTest_Buttongroup_clicked(int id);
  virtual void S_HwTest_button_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void TouchPopup();
  void IrcPopup();
  void MediumPopup();
  void KeyboardTest();

  hwtest::HwMenuShell shell_;
  QButtonGroup* group_;
};

namespace hwtest {
// Runs the menu over `parent` until CLOSE.
void RunHwTestMenu(QWidget* parent, HwMenuShell shell);
}  // namespace hwtest
