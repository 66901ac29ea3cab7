/*
 * Collects the name, guest count, date and time of one reservation in a small box. Each field
 * button opens an entry and, if it is confirmed, keeps the value in a member and shows it on the
 * button. Yes checks the date and time against the clock and accepts the box only if they pass; No
 * rejects it. Nothing is written to a table record here: the caller reads the values through the
 * getters after the box was accepted.
 */
#include "gui/tableservice/table_reserve.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_form.h"
#include "platform/clock.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"

// Used by position in both dialogs: entries 0 and 1 label the map's reservation buttons, the rest
// belong to this box. Changing the order would put texts on the wrong fields.
const char* const apubTblReservation[11] = {"RESERVATION",
                                            "CANCEL\n RESERVATION",
                                            "TABLE RESERVATION",
                                            "RESERVED NAME",
                                            "CUSTOMER #",
                                            "RESERVED TIME\n(YEAR/MON/DAY) \n    (HOUR/MIN)",
                                            "HOUR",
                                            "MIN",
                                            "MONTH",
                                            "DAY",
                                            "YEAR"};

namespace {

constexpr int kCheckOnly = 2;  // RTC_Check: check the values, set nothing
constexpr int kTitleFont = 18, kFont = 14;

}  // namespace

// Returns 0 for a usable time, else kErrBadValue. The minutes are not compared with the clock: at
// 18:45 a reservation for 18:10 still passes, while one for 17:59 is refused.
int ReservationCheck(const date_time& when, const date_time& now) {
  // Works on a copy, because RTC_Check() takes a pointer it could write through; the seconds are
  // set to 0 so that just the entered fields are judged.
  date_time checked = when;
  checked.second = 0;
  if (RTC_Check(&checked, kCheckOnly) != 0) return kErrBadValue;
  // Earlier days, and earlier hours of today, are past.
  const long date = long(when.year) * 10000 + when.month * 100 + when.day;
  // Both dates become one number, so that a later day is always the larger one: 5 March 2024 gives
  // 20240305.
  const long today = long(now.year) * 10000 + now.month * 100 + now.day;
  if (date < today || (date == today && when.hour < now.hour)) return kErrBadValue;
  return 0;
}

TableReserve::TableReserve(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "TableReserve");
  setModal(modal);
  setWindowTitle("TableReserve");
  setFont(VeraMono(kFont));
  resize(375, 260);
  auto* frame = new QFrame(this);
  frame->setObjectName("TableReserveFrame");
  frame->setGeometry(0, 0, 375, 260);
  frame->setFrameStyle(QFrame::Panel | QFrame::Plain);
  Fill(frame, QColor(116, 181, 255));
  QLabel* title = FormLabel(frame, "TableReserve_MainLabel", apubTblReservation[2], 0, 0, 375, 35);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(VeraMono(kTitleFont));
  title->setFrameStyle(QFrame::Box);
  Fill(title, QColor(170, 170, 255));
  FormLabel(frame, "TableReserve_Name_label", apubTblReservation[3], 6, 43, 185, 35);
  nameButton_ = FormButton(frame, "TableReserve_Name_button", "", 199, 43, 170, 35);
  FormLabel(frame, "TableReserve_customer_label", apubTblReservation[4], 6, 88, 170, 35);
  customerButton_ = FormButton(frame, "TableReserve_Customer_button", "0", 249, 88, 120, 35);
  FormLabel(frame, "TableReserve_Time_label", apubTblReservation[5], 6, 133, 120, 65);
  // The zeros on the faces match the values set by init(). A box confirmed untouched has date 0,
  // which ReservationCheck() refuses.
  yearButton_ = FormButton(frame, "TableReserve_Year_button", "0000", 140, 133, 70, 35);
  FormLabel(frame, "TableReserve_Time2_label_2_2", "/", 220, 133, 15, 35);
  monthButton_ = FormButton(frame, "TableReserve_Date1_button", "00", 240, 133, 50, 35);
  FormLabel(frame, "TableReserve_Time2_label_2", "/", 298, 133, 15, 35);
  dayButton_ = FormButton(frame, "TableReserve_Date2_button", "00", 318, 133, 50, 35);
  hourButton_ = FormButton(frame, "TableReserve_Time1_button", "00", 240, 173, 50, 35);
  FormLabel(frame, "TableReserve_Time2_label", ":", 298, 173, 15, 35);
  minuteButton_ = FormButton(frame, "TableReserve_Time2_button", "00", 318, 173, 50, 35);
  QPushButton* yes = FormButton(frame, "TableReserve_Yes_button", apubYesNo[4], 5, 220, 180, 35);
  QPushButton* no = FormButton(frame, "TableReserve_No_button", apubYesNo[5], 188, 220, 180, 35);

  connect(nameButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Name_button_clicked);
  connect(customerButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Customer_button_clicked);
  connect(yearButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Year_button_clicked);
  connect(monthButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Date1_button_clicked);
  connect(dayButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Date2_button_clicked);
  connect(hourButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Time1_button_clicked);
  connect(minuteButton_, &QPushButton::clicked, this, &TableReserve::TableReserve_Time2_button_clicked);
  connect(yes, &QPushButton::clicked, this, &TableReserve::TableReserve_Yes_button_clicked);
  connect(no, &QPushButton::clicked, this, &TableReserve::TableReserve_No_button_clicked);
  init();
}

TableReserve::~TableReserve() = default;

void TableReserve::init() {
  std::memset(name_, 0, sizeof name_);
  guests_ = year_ = month_ = day_ = hour_ = minute_ = 0;
}

// Copies the full field without adding a terminator, so the destination needs room for sizeof
// name_ bytes and a name of full length ends without a zero.
void TableReserve::getString(char* destination) const { std::memcpy(destination, name_, sizeof name_); }

// Offers the current value for editing and accepts 0 up to max, which must be above 0. On a
// cancelled entry both the value and the button face stay as they were, so the two cannot drift
// apart.
bool TableReserve::EnterNumber(QPushButton* button, const char* title, int max, int digits, int* value) {
  doTouchBuzzer();
  char text[16], result[16] = {};
  std::snprintf(text, sizeof text, "%d", *value);
  // A maximum of 0 would mean "no limit" to the entry.
  if (GetNumInput(title, result, sizeof result, text, 0, uint32_t(max), digits, 0, 0, 0, 0) < 0) return false;
  *value = std::atoi(result);
  button->setText(QString::fromLatin1(result));
  return true;
}

void TableReserve::TableReserve_Name_button_clicked() {
  doTouchBuzzer();
  // One byte longer than name_, which leaves room for the terminator that a full-length name does
  // not have in the member itself.
  char result[sizeof name_ + 1] = {};
  char current[sizeof name_ + 1] = {};
  std::memcpy(current, name_, sizeof name_);
  if (GetStrInput(apubTblReservation[3], current, result, sizeof result, int(sizeof name_), 0, 1, 0) < 0) return;
  // Zeroed before the copy, or the end of a longer old name would remain: LEE over SMITH would
  // read LEETH.
  std::memset(name_, 0, sizeof name_);
  std::memcpy(name_, result, strnlen(result, sizeof name_));
  nameButton_->setText(toUniString(result, 0));
}

void TableReserve::TableReserve_Customer_button_clicked() {
  // The limit of 99 also fits the single byte in which the map stores the count.
  EnterNumber(customerButton_, apubTblReservation[4], 99, 2, &guests_);
}
void TableReserve::TableReserve_Year_button_clicked() {
  EnterNumber(yearButton_, apubTblReservation[10], 2999, 4, &year_);
}
void TableReserve::TableReserve_Date1_button_clicked() {
  EnterNumber(monthButton_, apubTblReservation[8], 12, 2, &month_);
}
void TableReserve::TableReserve_Date2_button_clicked() {
  // Accepts 31 whatever the month, since the fields can be filled in any order. Whether day, month
  // and year go together is judged when Yes is touched.
  EnterNumber(dayButton_, apubTblReservation[9], 31, 2, &day_);
}
void TableReserve::TableReserve_Time1_button_clicked() {
  EnterNumber(hourButton_, apubTblReservation[6], 24, 2, &hour_);
}
void TableReserve::TableReserve_Time2_button_clicked() {
  EnterNumber(minuteButton_, apubTblReservation[7], 59, 2, &minute_);
}

// The clock is read at the touch, not when the box opened, so a time that has passed meanwhile is
// refused. After a refusal the box stays open with its entries. The name and the guest count are
// not checked: an empty name and 0 guests are accepted.
void TableReserve::TableReserve_Yes_button_clicked() {
  doTouchBuzzer();
  date_time now{};
  RTCRead(&now);
  date_time when{};
  // The casts lose nothing, because the entries limit the year to 2999 and the other fields to two
  // digits.
  when.year = uint16_t(year_);
  when.month = uint8_t(month_);
  when.day = uint8_t(day_);
  when.hour = uint8_t(hour_);
  when.minute = uint8_t(minute_);
  if (int rc = ReservationCheck(when, now); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  accept();
}

void TableReserve::TableReserve_No_button_clicked() {
  doTouchBuzzer();
  reject();
}

// Keys are swallowed and not passed to the base class, where Escape would reject the dialog.
void TableReserve::keyPressEvent(QKeyEvent* event) { event->accept(); }
