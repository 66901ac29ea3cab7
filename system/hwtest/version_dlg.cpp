/*
 * Builds a two-column grid of labels and fills it once, with the caption on the left and the value
 * on the right. The constructor creates the widgets, languageChange() empties their texts, and
 * init() then writes the fixed texts and asks the device layer for the rest. Fixed texts come from
 * one table indexed by an enum, while texts read from devices pass through a length-limited
 * conversion.
 */
#include "system/hwtest/version_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "devices/micom_ctl.h"
#include "entry/dialog_services.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

// Indexed by the Desc enum below, so both must keep the same order: kMicom is 7 and picks "MICOM
// VERSION".
const char* const apubVersionDesc[kVersionDescCount] = {
    "VELTA",          "ZOQ900",      "APPLICATION VERSION", "v1.00f WXN(8.May.2014)", "KERNEL VERSION",
    "RAMDISK VERSION", "DO NOT KNOW", "MICOM VERSION",       "BOOTLOADER VERSION",     "XLIB VERSION"};

namespace {

constexpr int kVersionLen = 40;
constexpr int kBootLen = 24;  // 23 bytes and the zero after them
enum Desc { kMaker, kApp, kAppCaption, kAppVersion, kKernel, kRamdisk, kUnknown, kMicom, kBoot, kXlib };

// A version text of at most `len` bytes, up to its first zero byte.
QString Version(const char* buf, size_t len) { return hwtest::LabelText(std::string(buf, strnlen(buf, len)).c_str()); }

}  // namespace

S_VersionDlg::S_VersionDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "S_VersionDlg", "Version");
  QFrame* frame = hwtest::MakeTestFrame(this, "S_VersionMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_Version_MainLabel");
  auto* box = new QWidget(frame);
  box->setObjectName("S_Version_layout");
  box->setGeometry(50, 60, 530, 320);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(5);
  for (int i = 0; i < kRows * 2; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "S_Version_Label%d", i + 1);
    grid_[i] = new QLabel(box);
    grid_[i]->setObjectName(label);
    grid_[i]->setFrameShape(QFrame::Panel);
    // Labels fill the grid row by row: index 5 lands in row 2, column 1, the value cell of the
    // third row.
    grid->addWidget(grid_[i], i / 2, i % 2);
  }
  close_ = hwtest::MakeTestButton(frame, "S_Version_button_Close", QRect(5, 440, 790, 35));
  languageChange();
  connect(close_, &QPushButton::clicked, this, &S_VersionDlg::S_Version_button_Close_clicked);
  // Comes last, because languageChange() clears the labels and the close caption that init() sets.
  init();
}

void S_VersionDlg::languageChange() {
  setWindowTitle("Version");
  title_->clear();
  for (QLabel* l : grid_) l->clear();
  close_->setText(QString());
}

void S_VersionDlg::init() {
  title_->setText(hwtest::LabelText("VERSION"));
  // Row r owns labels 2r and 2r + 1, so row 3 writes its caption to label 6 and its value to label
  // 7.
  auto row = [this](int r, const char* caption, const QString& value) {
    grid_[r * 2]->setText(hwtest::LabelText(caption));
    grid_[r * 2 + 1]->setText(value);
  };
  const QString unknown = hwtest::LabelText(apubVersionDesc[kUnknown]);
  row(0, apubVersionDesc[kMaker], hwtest::LabelText(apubVersionDesc[kApp]));
  row(1, apubVersionDesc[kAppCaption], hwtest::LabelText(apubVersionDesc[kAppVersion]));
  char buf[kVersionLen] = {};
  row(2, apubVersionDesc[kKernel], Req_version(1, buf) == 0 ? Version(buf, sizeof buf) : unknown);
  // Three requests share this buffer. Clearing it keeps the tail of a longer earlier text out of a
  // shorter one that arrives without a zero byte.
  std::memset(buf, 0, sizeof buf);
  row(3, apubVersionDesc[kRamdisk], Req_version(2, buf) == 0 ? Version(buf, sizeof buf) : unknown);
  // The controller reports its version by itself; until it has, the value
  // stays empty rather than "DO NOT KNOW".
  uint8_t micom[kMicomVersionLen] = {};
  GetMicomVersion(micom);
  // The length bounds the text, so the bytes need no terminating zero; an array left all zero
  // gives an empty value.
  row(4, apubVersionDesc[kMicom], Version(reinterpret_cast<const char*>(micom), sizeof micom));
  char boot[kBootLen] = {};
  row(5, apubVersionDesc[kBoot], GetBootVersion(boot) == 0 ? Version(boot, sizeof boot) : unknown);
  std::memset(buf, 0, sizeof buf);
  row(6, apubVersionDesc[kXlib], Req_version(3, buf) == 0 ? Version(buf, sizeof buf) : unknown);
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
}

void S_VersionDlg::S_Version_button_Close_clicked() {
  doTouchBuzzer();
  done(0);
}

void S_VersionDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Version_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunVersion(QWidget* parent) {
  S_VersionDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
