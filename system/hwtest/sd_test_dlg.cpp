/*
 * Checks a removable medium by writing to it and deleting again with external programs.
 * RunMediaTest picks the medium through S_SDTestValue, which stores it in mode_ and later also
 * shows the outcome. The TEST button mounts that medium, runs Pass kPasses times, flushes and
 * unmounts, all inside the click handler. One failed step in one pass makes the whole test fail.
 */
#include "system/hwtest/sd_test_dlg.h"

#include <unistd.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "entry/dialog_services.h"
#include "platform/child.h"
#include "platform/data_root.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// xSDTestDesc and the test menu's names.
constexpr const char* kTest = "TEST";
constexpr const char* kResult = "TEST RESULT";
constexpr const char* kSuccess = "SUCCESS";
constexpr const char* kFail = "FAIL";
constexpr const char* kSdTitle = "SD CARD TEST";
constexpr const char* kUsbTitle = "USB TEST";
constexpr const char* kWait = "PLEASE WAIT..";
constexpr const char* kFolder = "cardtst";
constexpr int kChildMs = 10000;  // each program of a pass
constexpr int kBeepKind = 12, kBeepMs = 120;
// The menu's codes have the same values as the dialog's: 0x63 is 99 (kSd) and 0x62 is 98 (kUsb).
constexpr int kSdCode = 0x63, kUsbCode = 0x62;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The shipped pictures ("*.jpg" of the image folder), in name order: the
// copy's sources, expanded here since no shell runs the copy.
std::vector<std::string> Pictures() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms do not throw: a missing image folder gives an empty list, and an error
  // midway ends the loop with what was found so far. The file type check has its own type_ec, so
  // one unreadable entry does not end the listing. The extension match is case sensitive.
  for (fs::directory_iterator it(ImageDir(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->path().extension() == ".jpg" && it->is_regular_file(type_ec)) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

S_SDTestDlg::S_SDTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "S_SDTestDlg", kSdTitle);
  QFrame* frame = hwtest::MakeTestFrame(this, "S_SDTestMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_SDTestMainLabel");
  QFrame* sub = hwtest::MakeTestFrame(frame, "S_SDTestSubFrame", QRect(0, 35, 800, 445));
  QGroupBox* group = hwtest::MakeTestGroup(sub, "S_SDTest_groupBox", QRect(5, 5, 790, 395));
  info_ = hwtest::MakeTestLabel(group, "S_SDTestInfo_Label", QRect(20, 30, 400, 40));
  value_ = hwtest::MakeTestLabel(group, "S_SDTestValue_Label", QRect(20, 110, 750, 60));
  test_ = hwtest::MakeTestButton(group, "S_SDTest_Button", QRect(610, 310, 150, 50));
  close_ = hwtest::MakeTestButton(sub, "S_SDTest_button_Close", QRect(5, 405, 790, 35));
  languageChange();
  connect(test_, &QPushButton::clicked, this, &S_SDTestDlg::S_SDTest_Button_clicked);
  connect(close_, &QPushButton::clicked, this, &S_SDTestDlg::S_SDTest_button_Close_clicked);
  init();
}

void S_SDTestDlg::languageChange() {
  setWindowTitle(kSdTitle);
  for (QLabel* l : {title_, info_, value_}) l->clear();
  test_->setText(kTest);
  close_->setText(QString());
}

void S_SDTestDlg::init() {
  test_->setText(hwtest::ButtonText(kTest));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  // No medium is chosen yet, so S_SDTestValue has to be called with kSd or kUsb after construction
  // and before the test button is used.
  mode_ = 0;
}

void S_SDTestDlg::S_SDTestValue(unsigned char code) {
  char text[60];
  switch (code) {
    case kSd:
    case kUsb:
      title_->setText(hwtest::LabelText(code == kSd ? kSdTitle : kUsbTitle));
      info_->setText(hwtest::LabelText(code == kSd ? kSdTitle : kUsbTitle));
      mode_ = code;
      break;
    case 0:
      std::snprintf(text, sizeof text, "%s : %s ", kResult, kSuccess);
      value_->setText(hwtest::LabelText(text));
      // Success gives the ordinary touch beep, failure the separate sound below, so the two can be
      // told apart by ear.
      doTouchBuzzer();
      break;
    case 1:
      std::snprintf(text, sizeof text, "%s : %s ", kResult, kFail);
      value_->setText(hwtest::LabelText(text));
      doBuzzerSound(kBeepKind, 0, kBeepMs);
      break;
    default: break;
  }
}

bool S_SDTestDlg::Pass() {
  const std::string folder = MediaDir() + "/" + kFolder;
  std::error_code ec;
  bool ok = true;
  // A folder left from an interrupted run is used again, since mkdir without options would fail on
  // it.
  if (!std::filesystem::is_directory(folder, ec)) {
    ok = RunProgram({"mkdir", folder + "/"}, kChildMs) == 0;
    Pause();
  }
  std::vector<std::string> copy{"cp", "-rf"};
  const std::vector<std::string> pictures = Pictures();
  // With no pictures the copy is skipped and does not count as a failure; cp with only a target
  // would return an error.
  if (!pictures.empty()) {
    copy.insert(copy.end(), pictures.begin(), pictures.end());
    copy.push_back(folder + "/");
    // The program call stands to the left of "&& ok" so that it runs even after an earlier step
    // failed. The same holds for rm below, which clears the folder whatever happened before it.
    ok = RunProgram(copy, kChildMs) == 0 && ok;
    Pause();
  }
  ok = RunProgram({"rm", "-rf", folder}, kChildMs) == 0 && ok;
  Pause();
  // What rm leaves behind is a medium that did not take the change.
  return ok && !std::filesystem::exists(folder, ec);
}

void S_SDTestDlg::S_SDTest_Button_clicked() {
  doTouchBuzzer();
  value_->clear();
  const bool sd = mode_ == kSd;
  // The second USB_Open is tried only when the first does not return 0; either one is enough.
  const bool mounted = sd ? SD_Open() == 0 : USB_Open(0) == 0 || USB_Open(1) == 0;
  if (!mounted) {
    S_SDTestValue(1);
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "  %s", kWait);
  value_->setText(hwtest::LabelText(text));
  // Painted at once, because the passes below hold the event loop and an ordinary update would
  // appear only after they end.
  value_->repaint();
  bool ok = true;
  // Pass comes before "&& ok", so all ten passes run even after a failure, and ok stays false once
  // a pass has failed. The sync that follows flushes pending writes before the medium is closed.
  for (int i = 0; i < kPasses; ++i) ok = Pass() && ok;
  ::sync();
  if (sd) SD_Close();
  else USB_Close();
  Pause();
  // A medium that cannot be written fails, even though it mounted.
  S_SDTestValue(ok ? 0 : 1);
}

void S_SDTestDlg::S_SDTest_button_Close_clicked() {
  doTouchBuzzer();
  done(0);
}

void S_SDTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_SDTest_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunMediaTest(QWidget* parent, int mediumCode) {
  // An unknown code returns without opening anything, so the dialog is not shown without a medium.
  if (mediumCode != kSdCode && mediumCode != kUsbCode) return;
  S_SDTestDlg dlg(parent);
  // Has to come after the constructor, which resets mode_ and blanks the titles, and before exec,
  // which blocks until the dialog is closed.
  dlg.S_SDTestValue(mediumCode == kSdCode ? S_SDTestDlg::kSd : S_SDTestDlg::kUsb);
  dlg.exec();
}

}  // namespace hwtest
