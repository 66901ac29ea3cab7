/*
 * Fires the drawers once, then keeps showing the state of each one. Two timers drive it: the
 * single-shot start_ runs DoDrawerTest, which starts the repeating status_ for DrawerStatus. The
 * constructor must call languageChange before init, because the first blanks every text that the
 * second writes. Closing stops both timers, whichever of them is active.
 */
#include "system/hwtest/drawer_test_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "devices/device_layer.h"
#include "devices/drawer.h"
#include "devices/hw_test.h"
#include "entry/dialog_services.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// xDrawerDesc.
constexpr const char* kTitle = "DRAWER TEST";
constexpr const char* kDrawer = "DRAWER";
constexpr const char* kClosed = "CLOSED";
constexpr const char* kOpened = "OPENED";
constexpr const char* kNameLabels[DrawerTestDlg::kDrawers] = {"S_Drawer_Label", "S_Drawer2_Label", "S_Drawer3_Label"};
constexpr const char* kValueLabels[DrawerTestDlg::kDrawers] = {"S_DrawerValue_Label", "S_DrawerValue2_Label",
                                                               "S_DrawerValue3_Label"};
// The status bit of each drawer, set while it is closed. A status of 0x05 has bits 0x01 and 0x04,
// so drawers 1 and 3 read CLOSED and drawer 2 reads OPENED.
constexpr int kClosedBits[DrawerTestDlg::kDrawers] = {0x01, 0x02, 0x04};

}  // namespace

DrawerTestDlg::DrawerTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "DrawerTestDlg", "Drawer Test");
  QFrame* frame = hwtest::MakeTestFrame(this, "S_DrawerTestMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_DrawerTestMainLabel");
  QGroupBox* group = hwtest::MakeTestGroup(frame, "S_DrawerTest_groupBox", QRect(5, 40, 790, 395));
  for (int d = 0; d < kDrawers; ++d) {
    // Rows are 90 pixels apart, so the three drawers sit at y = 60, 150 and 240 in the group.
    name_[d] = hwtest::MakeTestLabel(group, kNameLabels[d], QRect(100, 60 + d * 90, 250, 50));
    value_[d] = hwtest::MakeTestLabel(group, kValueLabels[d], QRect(420, 60 + d * 90, 250, 50));
  }
  close_ = hwtest::MakeTestButton(frame, "S_DrawerTest_button_Close", QRect(5, 440, 790, 35));
  start_ = new QTimer(this);
  start_->setSingleShot(true);
  status_ = new QTimer(this);
  languageChange();
  connect(close_, &QPushButton::clicked, this, &DrawerTestDlg::S_DrawerTest_button_Close_clicked);
  init();
}

void DrawerTestDlg::languageChange() {
  setWindowTitle("Drawer Test");
  title_->clear();
  for (int d = 0; d < kDrawers; ++d) {
    name_[d]->clear();
    value_[d]->clear();
  }
  close_->setText(QString());
}

void DrawerTestDlg::init() {
  title_->setText(hwtest::LabelText(kTitle));
  for (int d = 0; d < kDrawers; ++d) {
    char text[20];
    std::snprintf(text, sizeof text, "%s %d", kDrawer, d + 1);
    name_[d]->setText(hwtest::LabelText(text));
  }
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  connect(start_, &QTimer::timeout, this, &DrawerTestDlg::DoDrawerTest);
  // Started from the constructor, but it can fire only once exec runs the event loop, so the
  // dialog is up before the drawers fire.
  start_->start(kStartMs);
}

void DrawerTestDlg::DoDrawerTest() {
  Drawer_Test();
  // The close slot may run inside this call and stop both timers. Without the visibility test
  // below, status_ would then be started again on a dialog that is ending.
  RefreshEvents(GetECRpxgp());
  // CLOSE touched while the drawers fired: the dialog is ending.
  if (!isVisible()) return;
  // The unique connection keeps DrawerStatus at one call per tick even if this slot runs more than
  // once.
  connect(status_, &QTimer::timeout, this, &DrawerTestDlg::DrawerStatus, Qt::UniqueConnection);
  status_->start(kStatusMs);
}

void DrawerTestDlg::DrawerStatus() {
  remote_global* ctx = GetECRpxgp();
  const int value = Drawer_status(ctx);
  ConsoleTrace("drawer status?? res = %x\n", unsigned(value) & 0xFF);
  for (int d = 0; d < kDrawers; ++d) value_[d]->setText(hwtest::LabelText(value & kClosedBits[d] ? kClosed : kOpened));
  RefreshEvents(ctx);
}

void DrawerTestDlg::S_DrawerTest_button_Close_clicked() {
  doTouchBuzzer();
  // start_ can still be pending when the operator closes within the first half second; stopping it
  // keeps the drawers from firing afterwards.
  start_->stop();
  status_->stop();
  accept();
}

void DrawerTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_DrawerTest_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunDrawerTest(QWidget* parent) {
  DrawerTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
