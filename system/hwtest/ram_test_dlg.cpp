/*
 * Tests the SRAM block by block and lists a result beside each address range. The constructor
 * builds rows for the largest size, init writes the ranges of the blocks that BlocksPresent
 * reports and starts a single-shot timer, and the timer calls ramTest once. Rows past the reported
 * count stay blank, because init and ramTest both take their limit from BlocksPresent.
 */
#include "system/hwtest/ram_test_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <thread>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "entry/dialog_services.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// xStRam_Desc.
constexpr const char* kTitle = "RAM TEST";
constexpr const char* kRanges[RamTestDlg::kBlocks] = {
    "0x000000 ~ 0x0FFFFF", "0x100000 ~ 0x1FFFFF", "0x200000 ~ 0x2FFFFF", "0x300000 ~ 0x3FFFFF",
    "0x400000 ~ 0x4FFFFF", "0x500000 ~ 0x5FFFFF", "0x600000 ~ 0x6FFFFF", "0x700000 ~ 0x7FFFFF"};
constexpr const char* kOk = "OK";
constexpr const char* kError = "ERROR";
constexpr const char* kEnd = "RAM TEST END";
constexpr unsigned long kMiB = 1048576;
constexpr int kAlwaysListed = 2;  // blocks 0 and 1 are on every board

}  // namespace

RamTestDlg::RamTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "RamTestDlg", kTitle);
  QFrame* frame = hwtest::MakeTestFrame(this, "S_RamTestMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_RamTestMainLabel");
  QGroupBox* group = hwtest::MakeTestGroup(frame, "S_RamTest_groupBox", QRect(5, 40, 790, 395));
  for (int b = 0; b < kBlocks; ++b) {
    // This buffer hides the constructor's name parameter, which SetUpTestDialog has already used.
    // Names count from 1 while the arrays count from 0: range_[0] is S_RamTestSec1_Label.
    char name[40];
    std::snprintf(name, sizeof name, "S_RamTestSec%d_Label", b + 1);
    range_[b] = hwtest::MakeTestLabel(group, name, QRect(60, 15 + b * 40, 400, 35));
    std::snprintf(name, sizeof name, "S_RamTestSec%d_Value_Label", b + 1);
    value_[b] = hwtest::MakeTestLabel(group, name, QRect(480, 15 + b * 40, 250, 35));
  }
  end_ = hwtest::MakeTestLabel(group, "S_RamTest_Res_Label", QRect(60, 345, 670, 35), true);
  close_ = hwtest::MakeTestButton(frame, "S_RamTest_button_Close", QRect(5, 440, 790, 35));
  start_ = new QTimer(this);
  start_->setSingleShot(true);
  languageChange();
  connect(close_, &QPushButton::clicked, this, &RamTestDlg::S_RamTest_button_Close_clicked);
  init();
}

int RamTestDlg::BlocksPresent() {
  // Integer division drops a part megabyte. For 4 MiB, mb is 4 and n climbs from 2 to 4. A size of
  // 2.5 MiB gives 2, a size of 0 still gives 2 because of kAlwaysListed, and anything above 8 MiB
  // stops at kBlocks, the length of the label arrays.
  const unsigned long mb = getSramSize() / kMiB;
  int n = kAlwaysListed;
  while (n < kBlocks && mb > unsigned(n)) ++n;
  return n;
}

void RamTestDlg::languageChange() {
  setWindowTitle(kTitle);
  title_->clear();
  for (int b = 0; b < kBlocks; ++b) {
    range_[b]->clear();
    value_[b]->clear();
  }
  end_->clear();
  close_->setText(QString());
}

void RamTestDlg::init() {
  title_->setText(hwtest::LabelText(kTitle));
  const int present = BlocksPresent();
  for (int b = 0; b < present; ++b) range_[b]->setText(hwtest::LabelText(kRanges[b]));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  // The delayed start lets the dialog open and draw its ranges before the test takes over the
  // thread.
  connect(start_, &QTimer::timeout, this, &RamTestDlg::ramTest);
  start_->start(kStartMs);
}

void RamTestDlg::ramTest() {
  start_->stop();
  const int present = BlocksPresent();
  // Old results go first, so a repeated run cannot show an earlier OK beside a block not yet
  // tested.
  end_->clear();
  for (int b = 0; b < present; ++b) value_[b]->clear();
  remote_global* ctx = GetECRpxgp();
  for (int b = 0; b < present; ++b) {
    // Sram_Test takes the block number, not an address, and 0 is its only good result. A failed
    // block does not end the loop; the remaining ones are still tested.
    value_[b]->setText(hwtest::LabelText(Sram_Test(b) == 0 ? kOk : kError));
    RefreshEvents(ctx);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  end_->setText(hwtest::LabelText(kEnd));
}

void RamTestDlg::S_RamTest_button_Close_clicked() {
  doTouchBuzzer();
  // Closing within the first second cancels the pending start, so the test does not run after the
  // dialog is left.
  start_->stop();
  accept();
}

void RamTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_RamTest_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunRamTest(QWidget* parent) {
  RamTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
