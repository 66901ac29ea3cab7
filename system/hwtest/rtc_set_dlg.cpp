/*
 * Shows the running clock and takes a new date and time as one string of digits. A one-second
 * timer calls rtcRead to refresh the labels, while the pad buttons and keyPressEvent both edit
 * line_, the single source of the entry. OK cuts the string into fields according to DateOrder,
 * passes them to RTC_Check and closes on success, or shows an error and stays open. RunRtcSet
 * opens the dialog only after MaySetClock agrees.
 */
#include "system/hwtest/rtc_set_dlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "entry/dialog_services.h"
#include "platform/data_root.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

constexpr const char* kTitle = "RTC SETTING";
// RTC_Desc 8..10: the prompt of each date order.
constexpr const char* kPrompts[3] = {"INPUT DATE/TIME(MMDDYYYYHHMMSS)", "INPUT DATE/TIME(DDMMYYYYHHMMSS)",
                                     "INPUT DATE/TIME(YYYYMMDDHHMMSS)"};
// "18. ALLOW SET DATE AND TIME" of the authority level record.
constexpr int kSetDateTimeByte = 15;
constexpr uint8_t kSetDateTimeMask = 0x02;
constexpr int kBackId = 11, kDoubleZeroId = 10;

// The date order option: 0 month-day-year, 1 day-month-year, 2
// year-month-day. The value 3 is not offered; it reads as the first.
int DateOrder() {
  // The result indexes kPrompts, so an option value outside 0 to 2 must not get through. The
  // prompt, the date label and the splitting of the entry all ask this function and therefore
  // agree on the order.
  const int order = Opt(print::kDatePrint);
  return order >= 0 && order <= 2 ? order : 0;
}

// Weekday name: display text `weekday` (0 Sunday).
QString WeekdayName(int weekday) {
  char rec[kRegDisMsgLen + 1] = {};
  // The range is checked before the cast, since a negative weekday would turn into a large record
  // number. A bad weekday or a failed read gives an empty string, and the date is then shown
  // without a name.
  if (weekday < 0 || weekday > 6 || GetFileRec(F_DISP_MSG, uint16_t(weekday), 1, rec) != 1) return {};
  return hwtest::LabelText(rec);
}

// The validator on line_ lets only digits in, so toInt does not meet other characters here.
int Field(const QString& text, int at, int len) { return text.mid(at, len).toInt(); }

}  // namespace

RtcSetDlg::RtcSetDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "RtcSetDlg", kTitle);
  QFrame* frame = hwtest::MakeTestFrame(this, "S_RtcSet_mainframe", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_RtcSet_Title_Label");
  QWidget* clockBox = new QWidget(frame);
  clockBox->setObjectName("S_RtcSet_TimdDate_hBox");
  clockBox->setGeometry(5, 40, 790, 40);
  time_ = hwtest::MakeTestLabel(clockBox, "S_RtcSet_Time_Label", QRect(0, 0, 390, 40), true);
  date_ = hwtest::MakeTestLabel(clockBox, "S_RtcSet_Date_Label", QRect(400, 0, 390, 40), true);
  QWidget* entryBox = new QWidget(frame);
  entryBox->setObjectName("S_RtcSet_Dsp_hBox");
  entryBox->setGeometry(5, 85, 790, 70);
  info_ = hwtest::MakeTestLabel(entryBox, "S_RtcSet_Info_Label", QRect(0, 0, 790, 30), true);
  line_ = new QLineEdit(entryBox);
  line_->setObjectName("S_RtcSet_Dsp_lineEdit");
  line_->setGeometry(200, 32, 390, 36);
  line_->setMaxLength(kEntryLen);
  // Typed on a PC keyboard too, the entry takes digits only.
  line_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line_));
  line_->setAlignment(Qt::AlignRight);
  pad_ = new QButtonGroup(this);
  pad_->setObjectName("S_RtcSet_Num_buttonGroup");
  // Rows 7 8 9 / 4 5 6 / 1 2 3 / 0 00 back.
  const int layout[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, kDoubleZeroId, kBackId}};
  for (int r = 0; r < 4; ++r) {
    // The value in layout is at once the index in keys_, the id in pad_ and the number the click
    // handler receives. Moving a key on screen only needs a change in layout.
    for (int c = 0; c < 3; ++c) {
      const int id = layout[r][c];
      char name[32];
      if (id == 0) std::snprintf(name, sizeof name, "S_RtcSet_Input_Num_Zero");
      else if (id == kDoubleZeroId) std::snprintf(name, sizeof name, "S_RtcSet_Input_Num_Dot");
      else if (id == kBackId) std::snprintf(name, sizeof name, "S_RtcSet_Input_Num_Back");
      else std::snprintf(name, sizeof name, "S_RtcSet_Input_Num_%d", id);
      keys_[id] = hwtest::MakeTestButton(frame, name, QRect(230 + c * 115, 160 + r * 68, 110, 63));
      pad_->addButton(keys_[id], id);
    }
  }
  ok_ = hwtest::MakeTestButton(frame, "S_RtcSet_Input_Num_Ok", QRect(5, 440, 392, 35));
  cancel_ = hwtest::MakeTestButton(frame, "S_RtcSet_Input_Num_Close", QRect(403, 440, 392, 35));
  clock_ = new QTimer(this);
  // Must precede init, which writes the captions that this call blanks.
  languageChange();
  connect(ok_, &QPushButton::clicked, this, &RtcSetDlg::S_RtcSet_Input_Num_Ok_clicked);
  connect(cancel_, &QPushButton::clicked, this, &RtcSetDlg::S_RtcSet_Input_Num_Close_clicked);
  connect(pad_, &QButtonGroup::idClicked, this, &RtcSetDlg::S_RtcSet_Num_buttonGroup_clicked);
  connect(clock_, &QTimer::timeout, this, &RtcSetDlg::rtcRead);
  init();
}

void RtcSetDlg::languageChange() {
  setWindowTitle(kTitle);
  for (QLabel* l : {title_, time_, date_, info_}) l->clear();
  for (QPushButton* b : keys_) b->setText(QString());
  ok_->setText(QString());
  cancel_->setText(QString());
}

void RtcSetDlg::init() {
  keyFlag_ = 0;
  title_->setText(hwtest::LabelText(kTitle));
  info_->setText(hwtest::LabelText(kPrompts[DateOrder()]));
  for (int id = 0; id <= 9; ++id) keys_[id]->setText(QString::number(id));
  keys_[kDoubleZeroId]->setText("00");
  const QIcon back(QString::fromStdString(ImageDir() + "/pix_arrow_left.png"));
  keys_[kBackId]->setIcon(back);
  ok_->setText(hwtest::ButtonText(apubYesNo[4]));
  cancel_->setText(hwtest::ButtonText(apubYesNo[5]));
  entry_.clear();
  line_->clear();
  line_->setFocus();
  // Called once by hand, since the timer's first tick comes a second later and the labels would be
  // empty until then.
  rtcRead();
  clock_->start(1000);
}

void RtcSetDlg::rtcRead() {
  // Zeroed first, so the year test below does not depend on RTCRead having filled the structure.
  date_time dt{};
  const int weekday = RTCRead(&dt);
  if (dt.year == 0) {
    // No clock device has ever answered: nothing to show.
    time_->clear();
    date_->clear();
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", dt.hour, dt.minute, dt.second);
  time_->setText(text);
  // For 5 March 2024, order 0 shows 3-5-2024, order 1 swaps the first two into 5-3-2024, and order
  // 2 replaces all three to give 2024-3-5. The trailing space in the format separates the weekday
  // name.
  int a = dt.month, b = dt.day, c = dt.year;
  if (DateOrder() == 1) a = dt.day, b = dt.month;
  else if (DateOrder() == 2) a = dt.year, b = dt.month, c = dt.day;
  std::snprintf(text, sizeof text, "%d-%d-%d ", a, b, c);
  date_->setText(QString::fromLatin1(text) + WeekdayName(weekday));
}

// The text goes in at the cursor and replaces a selection, as typing would. entry_ is copied back
// from the line afterwards, because the line may have refused or cut what was inserted.
void RtcSetDlg::S_RtcSet_Num_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  if (id >= 0 && id <= 9) line_->insert(QString::number(id));
  else if (id == kDoubleZeroId) line_->insert("00");  // the line's length drops what goes past 14
  else if (id == kBackId) line_->backspace();
  entry_ = line_->text();
}

void RtcSetDlg::keyPressEvent(QKeyEvent* event) {
  // Tells the OK handler that it was reached by a key, so that it leaves out the touch beep. The
  // flag must be back at 0 before the next touch, hence the reset at the end of this method.
  keyFlag_ = 1;
  const int key = event->key();
  // The code minus 1000 is the digit: 1007 enters 7. Zero has its own code, 1010, and cannot use
  // the same sum.
  if (key >= 1001 && key <= 1009) S_RtcSet_Num_buttonGroup_clicked(key - 1000);
  else if (key == 1010) S_RtcSet_Num_buttonGroup_clicked(0);
  else if (key == 1011) S_RtcSet_Num_buttonGroup_clicked(kDoubleZeroId);
  else if (key == 1014 || key == Qt::Key_Backspace) S_RtcSet_Num_buttonGroup_clicked(kBackId);
  else if (key == 1024) line_->clear();
  else if (key == 1037 || key == Qt::Key_Escape) S_RtcSet_Input_Num_Close_clicked();
  else if (key == 1090 || key == Qt::Key_Return || key == Qt::Key_Enter) S_RtcSet_Input_Num_Ok_clicked();
  else if (key >= Qt::Key_0 && key <= Qt::Key_9) S_RtcSet_Num_buttonGroup_clicked(key - Qt::Key_0);
  keyFlag_ = 0;
  // The base class handler is not called, so Escape and Enter do only what the chain above gives
  // them.
  event->ignore();
}

void RtcSetDlg::S_RtcSet_Input_Num_Ok_clicked() {
  if (keyFlag_) keyFlag_ = 0;
  else doTouchBuzzer();
  entry_ = line_->text();
  remote_global* ctx = GetECRpxgp();
  // The line's maximum length is also kEntryLen, so past this check there are exactly 14 digits
  // and every Field call below has its full width. A short entry is left in the line to be
  // completed.
  if (entry_.size() < kEntryLen) {
    DispErr(ctx, kErrRangeOver);
    return;
  }
  date_time dt{};
  int day, month, year;
  // The date takes 8 digits in each order, so the time starts at offset 8 in all of them. In order
  // 0, 03052024143015 gives month 3, day 5, year 2024 and then 14:30:15; in order 1 the same
  // digits give day 3, month 5.
  switch (DateOrder()) {
    case 1: day = Field(entry_, 0, 2), month = Field(entry_, 2, 2), year = Field(entry_, 4, 4); break;
    case 2: year = Field(entry_, 0, 4), month = Field(entry_, 4, 2), day = Field(entry_, 6, 2); break;
    default: month = Field(entry_, 0, 2), day = Field(entry_, 2, 2), year = Field(entry_, 4, 4); break;
  }
  // Two digits reach 99 at most and four reach 9999, so these casts lose nothing. Whether the
  // values form a real date is left to RTC_Check.
  dt.day = uint8_t(day);
  dt.month = uint8_t(month);
  dt.year = uint16_t(year);
  dt.hour = uint8_t(Field(entry_, 8, 2));
  dt.minute = uint8_t(Field(entry_, 10, 2));
  dt.second = uint8_t(Field(entry_, 12, 2));
  if (RTC_Check(&dt, 0) == 0) {
    clock_->stop();
    accept();
    return;
  }
  // A refused value clears the line for a fresh start, and the clock display keeps running since
  // clock_ was not stopped.
  DispErr(ctx, kErrBadValue);
  entry_.clear();
  line_->clear();
}

void RtcSetDlg::S_RtcSet_Input_Num_Close_clicked() {
  doTouchBuzzer();
  clock_->stop();
  reject();
}

namespace hwtest {

bool MaySetClock(remote_global* ctx) {
  // The system password settles the question without a look at the authority level. Otherwise
  // GetNowAuth must run before the test, which reads what it loads: a byte of 0x06 has the 0x02
  // bit and allows the setting, 0x05 does not.
  if (ctx->ubSysPass) return true;
  GetNowAuth(ctx);
  return (ctx->aubAuth[kSetDateTimeByte] & kSetDateTimeMask) != 0;
}

void RunRtcSet(QWidget* parent) {
  remote_global* ctx = GetECRpxgp();
  // Asked before the dialog is built, so a refused operator sees the error alone.
  if (!MaySetClock(ctx)) {
    DispErr(ctx, kErrInvalidAuthority);
    return;
  }
  RtcSetDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
