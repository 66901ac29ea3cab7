/*
 * Shows the text of each key read on a modal dialog, by polling the key reader from a timer. The
 * constructor builds the widgets, blanks them through languageChange, and init then writes the
 * captions and starts the timer if the reader initialises. A successful poll makes the reader
 * ready again and replaces the text shown. The shared flag ubChkDallas is 1 from init until the
 * dialog closes.
 */
#include "system/hwtest/dallas_dlg.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstring>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

constexpr const char* kTitle = "DALLAS KEY";  // the test menu's name and xDallasDesc

}  // namespace

DallasDlg::DallasDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "DallasDlg", "DALLAS TEST");
  QFrame* frame = hwtest::MakeTestFrame(this, "S_DallasMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_DallasMainLabel");
  title_->setFont(frame->font());
  QFrame* sub = hwtest::MakeTestFrame(frame, "S_DallasSubFrame", QRect(0, 35, 800, 445));
  QGroupBox* group = hwtest::MakeTestGroup(sub, "S_Dallas_groupBox", QRect(5, 5, 790, 395));
  info_ = hwtest::MakeTestLabel(group, "S_DallasInfo_Label", QRect(20, 60, 300, 40));
  value_ = hwtest::MakeTestLabel(group, "S_DallasValue_Label", QRect(20, 120, 750, 40));
  close_ = hwtest::MakeTestButton(sub, "S_Dallas_button_Close", QRect(5, 405, 790, 35));
  poll_ = new QTimer(this);
  languageChange();
  connect(close_, &QPushButton::clicked, this, &DallasDlg::S_Dallas_button_Close_clicked);
  init();
}

void DallasDlg::languageChange() {
  setWindowTitle("DALLAS TEST");
  for (QLabel* l : {title_, info_, value_}) l->clear();
  close_->setText(QString());
}

void DallasDlg::init() {
  ubChkDallas = 1;
  title_->setText(hwtest::LabelText(kTitle));
  info_->setText(hwtest::LabelText(kTitle));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  // On failure the timer is neither connected nor started, so the value line stays blank; CLOSE
  // still works, as stopping an idle timer does nothing.
  if (dallasInit() != 0) return;  // no key reader: the captions only
  connect(poll_, &QTimer::timeout, this, &DallasDlg::Monitering_Dallas);
  poll_->start(kPollMs);
}

void DallasDlg::Monitering_Dallas() {
  // Zeroed and one byte longer than the key text, so the string is terminated even when only the
  // digits are written.
  uint8_t text[kDallasKeyTextLen + 1] = {};
  // Any non-zero result leaves the last key on display until another one is read.
  if (getDallasData(text) != 0) return;
  // Shown once: the next key is awaited.
  dallasInit();
  value_->setText(hwtest::LabelText(reinterpret_cast<const char*>(text)));
}

void DallasDlg::S_Dallas_button_Close_clicked() {
  doTouchBuzzer();
  poll_->stop();
  ubChkDallas = 0;
  done(0);
}

void DallasDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Dallas_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunDallasTest(QWidget* parent) {
  DallasDlg dlg(parent);
  dlg.exec();
  // Whichever way it was closed (Escape rejects it).
  ubChkDallas = 0;
}

}  // namespace hwtest
