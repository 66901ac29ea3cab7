/*
 * Runs a fixed list of loopback checks, one per timer shot, and writes each result beside its row.
 * The constructor lays out the rows and init fills in their texts and arms the timer.
 * DoLoopBackTest then checks the row given by step_, moves step_ on and arms the timer again until
 * the last row is done.
 */
#include "system/hwtest/loopback_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "entry/text_conv.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_menu_dlg.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// Rows choose their text through kRowText, so inserting an entry here shifts the captions unless
// that table is changed too.
constexpr const char* xLoopbackDesc[] = {"DATA RECEIVE TEST", "CONTROLL SIGNAL TEST", "SERIAL1", "SERIAL2", "SERIAL3",
                                         "SERIAL4", "SERIAL5", "SERIAL6", "PARALLEL", "IRC"};
constexpr const char* xLoopbackResult[] = {"SUCC", "FAIL"};
// The row text of each step: the four serial ports, then the network.
constexpr int kRowText[LoopbackDlg::kSteps] = {2, 3, 4, 5, 9};

}  // namespace

LoopbackDlg::LoopbackDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("LoopbackDlg");
  const hwtest::HwForm form = hwtest::MakeHwForm(this, "S_LoopbackMainLabel", "LoopBackViewFrame",
                                                 "S_Loopback_groupBox", "S_Loopback_button_Close");
  hwtest::MakePanelLabel(form.panel, "S_Loopback_Label1", 20, 20, 750, 40);
  // Rows are 55 pixels apart, from y 80 for the first to 300 for the fifth, with caption and
  // result at the same height.
  for (int i = 0; i < kSteps; ++i) {
    const QString n = QString::number(i + 1);
    rows_[i] = hwtest::MakePanelLabel(form.panel, "S_Loopback_Label_Serial" + n, 120, 80 + 55 * i, 250, 40);
    results_[i] =
        hwtest::MakePanelLabel(form.panel, "S_Loopback_Serial" + n + "_Result_Label", 420, 80 + 55 * i, 250, 40);
  }
  timer_ = new QTimer(this);
  // Single shot, so the next wait begins only after a check has returned; a slow check delays the
  // following one and ticks do not pile up.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &LoopbackDlg::DoLoopBackTest);
  connect(form.close, &QPushButton::clicked, this, &LoopbackDlg::S_Loopback_button_Close_clicked);
  // languageChange blanks every label, results included, so init must come after it to write the
  // captions.
  languageChange();
  init();
}

void LoopbackDlg::languageChange() {
  setWindowTitle("SERIAL & IRC LOOPBACK");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
}

void LoopbackDlg::init() {
  findChild<QLabel*>("S_LoopbackMainLabel")->setText(toUniString(hwtest::xTestMenu[1]));
  findChild<QLabel*>("S_Loopback_Label1")->setText(toUniString(xLoopbackDesc[0]));
  for (int i = 0; i < kSteps; ++i) rows_[i]->setText(toUniString(xLoopbackDesc[kRowText[i]]));
  step_ = 0;
  timer_->start(kStepMs);
}

// Only a return of 0 from loopback counts as success; any other value shows FAIL. The next check
// waits for a new timer event, which lets the event loop draw this result first. After step 4
// nothing is armed again, so the results stay until the dialog closes.
void LoopbackDlg::DoLoopBackTest() {
  const int n = step_;
  if (n < 0 || n >= kSteps) return;
  const int r = loopback(n) == 0 ? 0 : 1;
  step_ = n + 1;
  results_[n]->setText(toUniString(xLoopbackResult[r]));
  if (n < kSteps - 1) {
    timer_->start(kStepMs);
  } else {
    timer_->stop();
    step_ = 0;
  }
}

void LoopbackDlg::S_Loopback_button_Close_clicked() {
  doTouchBuzzer();
  timer_->stop();
  accept();
}

void LoopbackDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Loopback_button_Close_clicked();
}

namespace hwtest {

void RunLoopbackTest(QWidget* parent) {
  LoopbackDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
