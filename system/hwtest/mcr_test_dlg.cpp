/*
 * Polls the card reader's two track buffers on separate timers and shows what arrives as masked,
 * wrapped text. Each Monitering method fetches one buffer and passes it through TrackText, which
 * calls MaskTrack before adding line breaks, so the labels receive only masked text. init clears
 * out earlier reads before it starts the timers, and closing stops both.
 */
#include "system/hwtest/mcr_test_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// xMcrDesc.
constexpr const char* kTitle = "MSR";
constexpr const char* kInfo = "MSR DATA";
constexpr const char* kTrack2 = "MSR #2";
constexpr const char* kTrack3 = "MSR #3(#1)";
constexpr int kShownDigits = 4;

// The cast is needed because isdigit is undefined for negative values, which a plain char can hold
// for bytes from 0x80 up.
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

McrTestDlg::McrTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "McrTestDlg", "CARD READ TEST");
  QFrame* frame = hwtest::MakeTestFrame(this, "S_McrMainFrame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_McrMainLabel");
  QGroupBox* group = hwtest::MakeTestGroup(frame, "S_Mcr_groupBox", QRect(5, 40, 790, 395));
  info_ = hwtest::MakeTestLabel(group, "S_McrInfo_Label", QRect(10, 10, 770, 30));
  value2_ = hwtest::MakeTestLabel(group, "S_Mcr2Value_Label", QRect(10, 50, 770, 120));
  value3_ = hwtest::MakeTestLabel(group, "S_Mcr3Value_Label", QRect(10, 180, 770, 200));
  for (QLabel* l : {value2_, value3_}) l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  close_ = hwtest::MakeTestButton(frame, "S_Mcr_button_Close", QRect(5, 440, 790, 35));
  mcr2_ = new QTimer(this);
  mcr3_ = new QTimer(this);
  languageChange();
  connect(close_, &QPushButton::clicked, this, &McrTestDlg::S_Mcr_button_Close_clicked);
  init();
}

// Works on a copy in two passes: find the first run of digits, then mask. For ";12345678=991" the
// run is places 1 to 8, so first is 1, end is 9 and keepFrom is 5, which gives ";****5678=***". A
// track without digits comes back unchanged.
std::string McrTestDlg::MaskTrack(const std::string& track) {
  std::string out = track;
  const size_t first = std::find_if(out.begin(), out.end(), Digit) - out.begin();
  if (first == out.size()) return out;
  size_t end = first;
  while (end < out.size() && Digit(out[end])) ++end;
  // The card number's last digits stay; any digit before or after it is
  // masked, so no other part of the track gives a digit away either.
  const size_t keepFrom = end - std::min<size_t>(kShownDigits, end - first);
  for (size_t i = 0; i < out.size(); ++i)
    if (Digit(out[i]) && (i < keepFrom || i >= end)) out[i] = '*';
  return out;
}

std::string McrTestDlg::TrackText(const char* heading, const std::string& track) {
  std::string text = std::string(heading) + " : \n" + MaskTrack(track);
  // Places are counted over the whole text, heading and inserted feeds included. "MSR #2 : " and
  // its feed take 10 places, so the first inserted feed follows 70 track characters and later
  // lines hold 79. A text of exactly 80 gets a feed at its end, where insert is still valid.
  for (size_t at = kLineLen; at <= text.size(); at += kLineLen) text.insert(at, 1, '\n');
  return text;
}

void McrTestDlg::languageChange() {
  setWindowTitle("CARD READ TEST");
  for (QLabel* l : {title_, info_, value2_, value3_}) l->clear();
  close_->setText(QString());
}

// Meant to run once: a second call would connect each timer again, and every tick would then poll
// twice.
void McrTestDlg::init() {
  title_->setText(hwtest::LabelText(kTitle));
  info_->setText(hwtest::LabelText(kInfo));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  // A card read before the test opened is not the test's.
  mcr2Init();
  mcr3Init();
  connect(mcr2_, &QTimer::timeout, this, &McrTestDlg::Monitering_Mcr2);
  connect(mcr3_, &QTimer::timeout, this, &McrTestDlg::Monitering_Mcr3);
  mcr2_->start(kPollMs);
  mcr3_->start(kPollMs);
}

void McrTestDlg::Monitering_Mcr2() {
  uint8_t buf[kMcr2DataLen] = {};
  // With nothing new to fetch the label is left alone, so the last card read stays on the screen.
  if (getMcr2Data(buf) != 0) return;
  // The length is bounded by the buffer, so the text needs no terminating zero.
  const std::string track(reinterpret_cast<const char*>(buf), strnlen(reinterpret_cast<const char*>(buf), sizeof buf));
  value2_->setText(hwtest::LabelText(TrackText(kTrack2, track).c_str()));
}

void McrTestDlg::Monitering_Mcr3() {
  uint8_t buf[kMcr3DataLen] = {};
  if (getMcr3Data(buf) != 0) return;
  // A full track 3 fills the buffer without a terminating zero.
  const std::string track(reinterpret_cast<const char*>(buf), strnlen(reinterpret_cast<const char*>(buf), sizeof buf));
  value3_->setText(hwtest::LabelText(TrackText(kTrack3, track).c_str()));
}

// Also the path for the close keys. Both timers stop before the dialog is accepted, so no further
// poll takes data from the reader.
void McrTestDlg::S_Mcr_button_Close_clicked() {
  doTouchBuzzer();
  mcr2_->stop();
  mcr3_->stop();
  accept();
}

void McrTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Mcr_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

// Blocks until the dialog closes. The dialog lives on the stack, so its timers and labels go with
// it on return.
void RunCardReaderTest(QWidget* parent) {
  McrTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
