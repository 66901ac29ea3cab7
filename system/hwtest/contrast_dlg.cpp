/*
 * Shows the display contrast as a bar and moves it one step for each press of the minus or plus
 * button. The device holds the only copy of the value: a press reads it, writes the neighbouring
 * value and, if that succeeds, getConValue() reads it again for the bar. The device value runs
 * opposite to the bar, so minus raises the number. Closing leaves the chosen contrast in force.
 */
#include "system/hwtest/contrast_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "devices/device_layer.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"
#include "system/hwtest/hw_menu_dlg.h"
#include "system/hwtest/hwtest_form.h"

namespace {

constexpr const char* Contrast_Desc[] = {"CONTRAST CONTROL", "-", "+"};
constexpr int kDownId = 0, kUpId = 1;
// The bar position is 11 less the device value, so 1 fills all 10 steps and 11 empties the bar.
constexpr int kContrastMin = 1, kContrastMax = 11, kBarSteps = 10;

}  // namespace

ContrastDlg::ContrastDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("ContrastDlg");
  const hwtest::HwForm form = hwtest::MakeHwForm(this, "S_ContrastMainLabel", "S_ContrastSubFrame",
                                                 "S_Contrast_groupBox", "S_Contrast_button_Close");
  hwtest::MakePanelLabel(form.panel, "S_Contrast_Label", 125, 50, 540, 40);
  auto* buttons = new QWidget(form.panel);
  buttons->setObjectName("S_Contrast_buttonGroup");
  buttons->setGeometry(125, 130, 540, 80);
  group_ = new QButtonGroup(buttons);
  group_->addButton(MakeButton(buttons, "S_Contrast_Down_button", 10, 10, 250, 60), kDownId);
  group_->addButton(MakeButton(buttons, "S_Contrast_Up_button", 280, 10, 250, 60), kUpId);
  bar_ = new QProgressBar(form.panel);
  bar_->setObjectName("S_Contrast_progressBar");
  bar_->setGeometry(135, 230, 520, 31);
  bar_->setRange(0, kBarSteps);
  bar_->setValue(0);
  connect(group_, &QButtonGroup::idClicked, this, &ContrastDlg::S_Contrast_buttonGroup_clicked);
  connect(form.close, &QPushButton::clicked, this, &ContrastDlg::S_Contrast_button_Close_clicked);
  // Blanks the labels and buttons, so it must come before init(), which writes their texts and
  // sets the bar.
  languageChange();
  init();
}

void ContrastDlg::languageChange() {
  setWindowTitle("CONTRAST TEST");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  for (QAbstractButton* b : group_->buttons()) b->setText(QString());
}

void ContrastDlg::init() {
  // The labels are found by object name and used without a null test, so these names must match
  // the ones given in the constructor.
  findChild<QLabel*>("S_ContrastMainLabel")->setText(toUniString(hwtest::xTestMenu[9]));
  findChild<QLabel*>("S_Contrast_Label")->setText(toUniString(Contrast_Desc[0]));
  group_->button(kDownId)->setText(toUniString(Contrast_Desc[1]));
  group_->button(kUpId)->setText(toUniString(Contrast_Desc[2]));
  bar_->setTextVisible(false);
  bar_->setRange(0, kBarSteps);
  getConValue();
}

void ContrastDlg::getConValue() {
  const int c = getContrastValue();
  ConsoleTrace("contrastvalue = %d\n", c);
  // The clamp keeps a value outside 1 to 11 on the scale: a device value of 0 would give 11 and is
  // shown as 10.
  bar_->setValue(std::clamp(kContrastMax - c, 0, kBarSteps));
}

void ContrastDlg::S_Contrast_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  const int c = getContrastValue();
  int value;
  // At 5, minus writes 6 and the bar falls from 6 to 5. At either end of the range the press only
  // sounds the buzzer.
  if (id == kDownId) {
    if (c >= kContrastMax) return;
    value = c + 1;
  } else {
    if (c <= kContrastMin) return;
    value = c - 1;
  }
  // The bar moves only when the change reports 0, so after a failed change it stays where it was.
  if (Contrast_Change(value) == 0) getConValue();
}

void ContrastDlg::S_Contrast_button_Close_clicked() {
  doTouchBuzzer();
  accept();
}

// Other keys are dropped and not passed to the base class, so default key handling, such as Escape
// closing a dialog, does not apply by itself.
void ContrastDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Contrast_button_Close_clicked();
}

namespace hwtest {

void RunContrast(QWidget* parent) {
  ContrastDlg dlg(parent);
  // Blocks until the dialog is closed; the result is not used, as changes have already taken
  // effect.
  dlg.exec();
}

}  // namespace hwtest
