/*
 * Edits the punches and tips of one employee's time clock day. setValue must run first, since it
 * fixes the number of punches and so the record size; TMClkEditXZ1_win_create then loads the day
 * from the master into x_New_ClkIo1 and copies it to x_Old_ClkIo1. The edit handlers change the
 * new buffer alone, and TMClkEditXZ1_sub_create draws five punches of it at a time, so edits
 * survive paging. Save marks the punches that differ between the two buffers and sends both;
 * closing drops the edits. Every way out passes through End, which acts once.
 */
#include "program/employees/x_tmclkeditxz1dlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/tender/receipt.h"
#include "engine/timeclock/time_clock_print.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "net/irc_requests.h"
#include "program/employees/time_edit_common.h"
#include "program/items/record_list_form.h"
#include "optmodel/option_value.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/context.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr const char* kTitle = "TIME CLOCK EDIT X/Z1(DAILY)";
constexpr const char* kHeads[] = {"IN (MM/DD HH:MM)", "OUT (MM/DD HH:MM)", "BREAK", "JOB#", "JOB NAME"};
constexpr int kRows = 5;

// Punches follow the day's head at a fixed size. The index is not checked here, so callers first
// compare it with entries_.
uint8_t* PunchOf(uint8_t* rec, int m) { return rec + kClkDayHead + kPunchSize * m; }

// The bytes are BCD, so printing them in hex gives the decimal digits: 0x12 appears as 12.
QString Side(const uint8_t* p, bool out) {
  const int mo = out ? kPunchOutMonth : kPunchInMonth, d = out ? kPunchOutDay : kPunchInDay;
  const int h = out ? kPunchOutHour : kPunchInHour, mi = out ? kPunchOutMin : kPunchInMin;
  return QString::asprintf("%02X/%02X %02X:%02X", p[mo], p[d], p[h], p[mi]);
}

bool LeapYear(int y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

// Month-day and hour-minute of one side as comparable numbers.
int DateKey(const uint8_t* p, bool out) {
  // BCD keeps decimal order, so the joined bytes compare as dates do: 12/31 is 0x1231, above 11/30
  // as 0x1130.
  return p[out ? kPunchOutMonth : kPunchInMonth] << 8 | p[out ? kPunchOutDay : kPunchInDay];
}
int TimeKey(const uint8_t* p, bool out) {
  return p[out ? kPunchOutHour : kPunchInHour] << 8 | p[out ? kPunchOutMin : kPunchInMin];
}

// Whether the in side may stand before the out side of punch p.
bool InOrder(const uint8_t* p, bool edited_out) {
  // `edited_out` names the side just keyed. If the month of the other side is 0, that side is
  // still empty and there is nothing to compare with.
  const int in_month = p[kPunchInMonth], out_month = p[kPunchOutMonth];
  if ((edited_out ? in_month : out_month) == 0) return true;
  const int in_date = DateKey(p, false), out_date = DateKey(p, true);
  if (in_date < out_date) return true;
  if (in_date == out_date) {
    if ((edited_out ? p[kPunchInHour] : p[kPunchOutHour]) == 0) return true;
    // Equal times are in order, so a punch of no length is allowed.
    return TimeKey(p, false) <= TimeKey(p, true);
  }
  // Punches carry no year, so an in side in December before an out side in January is taken as
  // crossing the new year: 12/31 22:00 to 01/01 06:00 passes although 0x1231 is the larger number.
  return in_month == 0x12 && out_month == 0x01;
}

}  // namespace

X_TMClkEditXZ1Dlg::X_TMClkEditXZ1Dlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  form_ = MakeItemForm(this, name ? name : "X_TMClkEditXZ1Dlg");
  form_->setObjectName("TMClkEditXZ1_Main");
  setModal(modal);
  title_ = MakeItemTitle(form_, "TMClkEditXZ1_Label");
  auto* opt = new QFrame(form_);
  opt->setObjectName("TMClkEditXZ1_Opt");
  opt->setGeometry(5, 40, 790, 395);
  desc_ = MakeCaption(opt, "TMClkEditXZ1_Desc_Lbl", 5, 5, 380, 35);
  date_ = MakeCaption(opt, "TMClkEditXZ1_Date_Lbl", 390, 5, 395, 35);
  tipLbl_ = MakeCaption(opt, "TMClkEditXZ1_Tip_Lbl", 5, 45, 150, 40);
  tipBtn_ = MakeTouchButton(opt, "TMClkEditXZ1_Tip_Btn", 160, 45, 220, 40);
  static constexpr const char* kHeadNames[] = {"In", "Out", "Brk", "JobNo", "JobDesc"};
  static constexpr int kX[] = {5, 215, 425, 525, 615}, kW[] = {190, 190, 95, 85, 170};
  for (int c = 0; c < 5; ++c)
    heads_[c] = MakeCaption(opt, (std::string("TMClkEditXZ1_") + kHeadNames[c] + "_Lbl").c_str(), kX[c], 95, kW[c], 35);
  for (int r = 0; r < kRows; ++r) {
    const std::string s(1, char('a' + r));
    const int y = 135 + 51 * r;
    in_[r] = MakeTouchButton(opt, ("TMClkEditXZ1_In_" + s).c_str(), kX[0], y, kW[0], 46);
    bar_[r] = MakeCaption(opt, ("TMClkEditXZ1_Bar_" + s).c_str(), 195, y, 20, 46);
    out_[r] = MakeTouchButton(opt, ("TMClkEditXZ1_Out_" + s).c_str(), kX[1], y, kW[1], 46);
    brk_[r] = MakeTouchButton(opt, ("TMClkEditXZ1_Brk_" + s).c_str(), kX[2], y, kW[2], 46);
    // A checkable button changes its state before clicked is sent, so the handler reads the new
    // state.
    brk_[r]->setCheckable(true);
    jobNo_[r] = MakeTouchButton(opt, ("TMClkEditXZ1_JobNo_" + s).c_str(), kX[3], y, kW[3], 46);
    jobDesc_[r] = MakeCaption(opt, ("TMClkEditXZ1_JobDesc_Lbl_" + s).c_str(), kX[4], y, kW[4], 46);
    // Each button keeps its own row by value; the punch is worked out at the click from the row
    // and the page then shown.
    connect(in_[r], &QPushButton::clicked, this, [this, r] { TMClkEditXZ1_In_Btn_clicked(r); });
    connect(out_[r], &QPushButton::clicked, this, [this, r] { TMClkEditXZ1_Out_Btn_clicked(r); });
    connect(brk_[r], &QPushButton::clicked, this, [this, r] { TMClkEditXZ1_Brk_Btn_clicked(r); });
    connect(jobNo_[r], &QPushButton::clicked, this, [this, r] { TMClkEditXZ1_JobNo_Btn_clicked(r); });
  }
  auto* end = new QFrame(form_);
  end->setObjectName("TMClkEditXZ1_End");
  end->setGeometry(5, 440, 790, 35);
  pageUp_ = MakeTouchButton(end, "TMClkEditXZ1_PageUp", 0, 0, 194, 35);
  pageDn_ = MakeTouchButton(end, "TMClkEditXZ1_PageDn", 198, 0, 194, 35);
  save_ = MakeTouchButton(end, "TMClkEditXZ1_Save", 396, 0, 194, 35);
  close_ = MakeTouchButton(end, "TMClkEditXZ1_Close", 594, 0, 196, 35);
  connect(tipBtn_, &QPushButton::clicked, this, &X_TMClkEditXZ1Dlg::TMClkEditXZ1_Tip_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &X_TMClkEditXZ1Dlg::TMClkEditXZ1_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &X_TMClkEditXZ1Dlg::TMClkEditXZ1_PageDn_clicked);
  connect(save_, &QPushButton::clicked, this, &X_TMClkEditXZ1Dlg::TMClkEditXZ1_Save_clicked);
  connect(close_, &QPushButton::clicked, this, &X_TMClkEditXZ1Dlg::TMClkEditXZ1_Close_clicked);
  languageChange();
  init();
}

void X_TMClkEditXZ1Dlg::init() {
  setGeometry(0, 0, 800, 480);
  setCursor(Qt::BlankCursor);
  form_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  // Stays true unless loading fails; RunTMClkEditXZ1Dlg reads it to decide whether to open the
  // dialog.
  show_ = true;
  master_ = employees_ = employee_ = digits_ = page_ = lastPage_ = 0;
}

void X_TMClkEditXZ1Dlg::languageChange() {
  setWindowTitle("Time Clock Edit X/Z1 (Daily)");
  for (QLabel* l : {title_, desc_, date_, tipLbl_}) l->clear();
  for (QLabel* l : heads_) l->clear();
  for (int r = 0; r < kRows; ++r) {
    bar_[r]->clear();
    jobDesc_[r]->clear();
    for (QPushButton* b : {in_[r], out_[r], brk_[r], jobNo_[r]}) b->setText(QString());
  }
  for (QPushButton* b : {tipBtn_, pageUp_, pageDn_, save_, close_}) b->setText(QString());
}

// Must precede TMClkEditXZ1_win_create, which uses the employee, the master and the number of
// entries set here.
void X_TMClkEditXZ1Dlg::setValue(unsigned short employee, unsigned short employees, unsigned short master) {
  employee_ = employee;
  employees_ = employees;
  master_ = master;
  digits_ = static_cast<unsigned short>(CountDigits(employees));
  entries_ = ClkTimeEntries();
  // Pages count from 0: five entries end at page 0, and twelve at page 2, as 11 / 5 is 2.
  lastPage_ = static_cast<unsigned short>(entries_ <= kRows ? 0 : (entries_ - 1) / kRows);
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_win_create() {
  // The head and the entries in use, which is the length asked of the master.
  size_ = kClkDayHead + kPunchSize * entries_;
  // Employees are numbered from 1, their records from 0.
  int rc = GetFileRec(F_CASHIER, uint16_t(employee_ - 1), 1, p_cashier, sizeof p_cashier);
  // Employee 0 has no record: whatever the read returned, it becomes a range error and the master
  // is not asked.
  if (employee_ < 1) rc = kItemErrRange;
  if (rc >= 0) rc = IrcGetFileRec(master_, F_CLKIO1, employee_ - 1, 1, size_, x_New_ClkIo1, 0);
  if (rc < 0) {
    ShowItemError(rc);
    show_ = false;
    return;
  }
  // This copy stays as loaded. Save compares against it to find the changed punches, and the
  // printout gets it as the state before the edit.
  std::memcpy(x_Old_ClkIo1, x_New_ClkIo1, sizeof x_Old_ClkIo1);
  title_->setText(kTitle);
  desc_->setText(EmployeeLine(employee_, digits_, p_cashier));
  // Without a date format the text of the last opening stays.
  date_time now{};
  RTCRead(&now);
  std::string text = ClkEditDateText(now);
  if (!text.empty()) std::snprintf(aubRtcData, sizeof aubRtcData, "%s", text.c_str());
  // Save hands this same text to the printout.
  date_->setText(QString::asprintf("DATE : %s", aubRtcData));
  tipLbl_->setText("TIPS :");
  ShowTips();
  for (int c = 0; c < 5; ++c) heads_[c]->setText(kHeads[c]);
  pageUp_->setText(FuncKeyText(96));
  pageDn_->setText(FuncKeyText(95));
  save_->setText("SAVE");
  close_->setText("CLOSE");
  TMClkEditXZ1_sub_create(0);
}

void X_TMClkEditXZ1Dlg::ShowTips() { tipBtn_->setText(TipsCaption(x_New_ClkIo1 + kClkTips)); }

// Page 1, row 2 shows punch 7. Each row is drawn from the new buffer, so it includes edits not yet
// saved.
void X_TMClkEditXZ1Dlg::TMClkEditXZ1_sub_create(int page) {
  page_ = static_cast<unsigned short>(page);
  for (int r = 0; r < kRows; ++r) {
    const int m = kRows * page + r;
    const bool there = m < entries_;
    for (QWidget* w : std::initializer_list<QWidget*>{in_[r], bar_[r], out_[r], brk_[r], jobNo_[r], jobDesc_[r]})
      w->setVisible(there);
    // Rows past the last entry are hidden and left before their bytes would be read.
    if (!there) continue;
    const uint8_t* p = PunchOf(x_New_ClkIo1, m);
    in_[r]->setText(Side(p, false));
    bar_[r]->setText("-");
    out_[r]->setText(Side(p, true));
    // The last entry has no break button. This has to follow the loop above, which has just made
    // the whole row visible.
    brk_[r]->setVisible(m != entries_ - 1);
    brk_[r]->setChecked((p[kPunchFlags] & kPunchBreak) != 0);
    brk_[r]->setText(p[kPunchFlags] & kPunchBreak ? "YES" : "NO");
    // A punch stores a slot in the employee's list of jobs, not the job code. Slot 0 means no job
    // and is shown as 00.
    const int slot = PunchSlot(p);
    const int code = slot != 0 ? EmployeeJobCode(p_cashier, slot) : 0;
    jobNo_[r]->setText(QString::asprintf("%02d", code));
    jobDesc_[r]->setText(JobName(code));
  }
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_Tip_Btn_clicked() {
  doTouchBuzzer();
  EditTips(x_New_ClkIo1 + kClkTips);
  ShowTips();
}

// Asks again until the entry is valid or cancelled. Values are tried on a copy, so a cancel or a
// refused entry leaves the punch unchanged.
void X_TMClkEditXZ1Dlg::EditSide(int row, bool out) {
  const int m = kRows * page_ + row;
  if (m >= entries_) return;
  uint8_t* p = PunchOf(x_New_ClkIo1, m);
  const int mo = out ? kPunchOutMonth : kPunchInMonth, d = out ? kPunchOutDay : kPunchInDay;
  const int h = out ? kPunchOutHour : kPunchInHour, mi = out ? kPunchOutMin : kPunchInMin;
  char prefill[16];
  // Month, day, hour and minute as eight digits: 03/05 08:30 is offered as 03050830. The text is
  // made once, so after a refusal the stored value is offered again, not the bad one.
  std::snprintf(prefill, sizeof prefill, "%02X%02X%02X%02X", p[mo], p[d], p[h], p[mi]);
  for (;;) {
    char text[16] = {}, result[16] = {};
    std::snprintf(text, sizeof text, "%s", prefill);
    if (GetNumInput(kHeads[out ? 1 : 0], result, sizeof result, text, 0, 12312359, 8, 0, 0, 0, 0) < 0) return;
    const size_t len = strnlen(result, sizeof result);
    bool digits = len > 0;
    for (size_t i = 0; i < len; ++i) digits = digits && result[i] >= '0' && result[i] <= '9';
    // A single 0 is allowed, as are seven digits or more; seven means the leading zero of the
    // month was not keyed, as in 3050830. An empty entry and two to six digits are refused.
    if (!digits || (len == 1 && result[0] != '0') || (len >= 2 && len <= 6)) {
      ShowItemError(kErrBadValue);
      continue;
    }
    const long v = std::strtol(result, nullptr, 10);
    // Zero empties this side of the punch with no further checks.
    if (v == 0) {
      p[mo] = p[d] = p[h] = p[mi] = 0;
      break;
    }
    // 3050830 splits into month 3, day 5, hour 8 and minute 30. The upper limit of the entry
    // already keeps the month to 12.
    const int month = int(v / 1000000), day = int(v / 10000 % 100), hour = int(v / 100 % 100), minute = int(v % 100);
    date_time now{};
    // The punch has no year, so the clock's year decides whether 02/29 exists.
    RTCRead(&now);
    const bool bad = day > 31 || (day > 30 && (month == 4 || month == 6 || month == 9 || month == 11)) ||
                     (month == 2 && (day > 29 || (day > 28 && !LeapYear(now.year)))) || hour > 23 || minute > 59;
    if (bad) {
      ShowItemError(kItemErrRange);
      continue;
    }
    // The order check needs the new side together with the other one, so both are put in a copy
    // that replaces the punch only if they pass.
    uint8_t trial[kPunchSize];
    std::memcpy(trial, p, sizeof trial);
    trial[mo] = ToBcdByte(month);
    trial[d] = ToBcdByte(day);
    trial[h] = ToBcdByte(hour);
    trial[mi] = ToBcdByte(minute);
    if (month != 0 && !InOrder(trial, out)) {
      ShowItemError(kItemErrRange);
      continue;
    }
    std::memcpy(p, trial, sizeof trial);
    break;
  }
  (out ? out_ : in_)[row]->setText(Side(p, out));
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_In_Btn_clicked(int row) {
  doTouchBuzzer();
  EditSide(row, false);
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_Out_Btn_clicked(int row) {
  doTouchBuzzer();
  EditSide(row, true);
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_Brk_Btn_clicked(int row) {
  doTouchBuzzer();
  const int m = kRows * page_ + row;
  if (m >= entries_) return;
  uint8_t* p = PunchOf(x_New_ClkIo1, m);
  // The button and the flag are kept in step here; the file is not touched until Save.
  if (brk_[row]->isChecked()) p[kPunchFlags] |= kPunchBreak;
  else p[kPunchFlags] &= uint8_t(~kPunchBreak);
  brk_[row]->setText(brk_[row]->isChecked() ? "YES" : "NO");
}

// The user keys a job code, which is looked up in the employee's slots; the punch then gets the
// slot number.
void X_TMClkEditXZ1Dlg::TMClkEditXZ1_JobNo_Btn_clicked(int row) {
  doTouchBuzzer();
  const int m = kRows * page_ + row;
  if (m >= entries_) return;
  uint8_t* p = PunchOf(x_New_ClkIo1, m);
  const int slot = PunchSlot(p);
  const int shown = slot != 0 ? EmployeeJobCode(p_cashier, slot) : 0;
  for (;;) {
    char text[8] = {}, result[8] = {};
    std::snprintf(text, sizeof text, "%02d", shown);
    if (GetNumInput(kHeads[3], result, sizeof result, text, 0, 20, 2, 0, 0, 0, 0) < 0) return;
    const int code = std::atoi(result);
    int found = 0;
    // Code 0 skips the search and leaves slot 0, which removes the job. If two slots hold the same
    // code, the first is taken.
    for (int s = 1; code != 0 && s <= kJobSlots && found == 0; ++s)
      if (EmployeeJobCode(p_cashier, s) == code) found = s;
    // A job the employee does not have cannot be stored, as there is no slot to refer to.
    if (code != 0 && found == 0) {
      ShowItemError(kErrBadValue);
      continue;
    }
    // The slot bits are cleared first, so the old slot does not mix with the new one; the other
    // flags stay. Slot 3 goes in as 0x06, one bit up.
    p[kPunchFlags] = uint8_t((p[kPunchFlags] & ~kPunchSlots) | found << 1);
    jobNo_[row]->setText(QString::asprintf("%02d", code));
    jobDesc_[row]->setText(JobName(code));
    return;
  }
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_PageUp_clicked() {
  doTouchBuzzer();
  // The page is redrawn from the buffer, so nothing keyed on the page being left is lost.
  TMClkEditXZ1_sub_create(WrapPage(page_, lastPage_, -1));
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_PageDn_clicked() {
  doTouchBuzzer();
  TMClkEditXZ1_sub_create(WrapPage(page_, lastPage_, +1));
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_Save_clicked() {
  doTouchBuzzer();
  if (ended_) return;
  // Asked at each save and before any punch is marked, so a refusal leaves the buffer as it was
  // and the dialog open.
  if (!MayEditTimeClock()) return;
  // Punches alone are compared: a change of tips marks none of them as edited.
  for (int i = 0; i < entries_; ++i)
    if (std::memcmp(PunchOf(x_New_ClkIo1, i), PunchOf(x_Old_ClkIo1, i), kPunchSize) != 0)
      PunchOf(x_New_ClkIo1, i)[kPunchFlags] |= kPunchEdited;
  // The save writes the day and its higher levels on the master together;
  // nothing of it counts unless it went through.
  if (int rc = SaveTimeClockEdit(1, x_New_ClkIo1, x_Old_ClkIo1, employee_, master_); rc < 0) {
    // The dialog stays open after a failed save, redrawn from the buffer so that the user can try
    // again or close.
    ShowItemError(rc);
    TMClkEditXZ1_sub_create(page_);
    return;
  }
  // Reached only after a successful save, so nothing is printed for an edit that was refused. The
  // old record comes first in the print call, the reverse of the order in the save call.
  if (Opt(print::kRcptAfterClockEdit)) {
    IncConsNo(GetECRpxgp());
    TimeClockEditXZ1Prt(1, x_Old_ClkIo1, x_New_ClkIo1, employee_, aubRtcData);
  }
  End(true);
}

void X_TMClkEditXZ1Dlg::TMClkEditXZ1_Close_clicked() {
  doTouchBuzzer();
  End(false);
}

// The flag is set before the dialog is finished, so a second click or a repeated key finds it
// ended. The base class methods are named outright because a plain reject() would come back to
// this method.
void X_TMClkEditXZ1Dlg::End(bool saved) {
  if (ended_) return;
  ended_ = true;
  if (saved) QDialog::accept();
  else QDialog::reject();
}

// Escape is caught in keyPressEvent; other ways of rejecting the dialog come here and count as
// leaving without saving.
void X_TMClkEditXZ1Dlg::reject() { End(false); }

void X_TMClkEditXZ1Dlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case kItemDoneKey:
    case Qt::Key_Escape: TMClkEditXZ1_Close_clicked(); return;
    case kItemPageUpKey:
    case Qt::Key_PageUp: TMClkEditXZ1_PageUp_clicked(); return;
    case kItemPageDownKey:
    case Qt::Key_PageDown: TMClkEditXZ1_PageDn_clicked(); return;
    // Other keys keep the behaviour QDialog gives them.
    default: QDialog::keyPressEvent(e);
  }
}

void RunTMClkEditXZ1Dlg(QWidget* parent, int employee, int employees, int master) {
  X_TMClkEditXZ1Dlg dlg(parent);
  dlg.setValue(static_cast<unsigned short>(employee), static_cast<unsigned short>(employees),
               static_cast<unsigned short>(master));
  dlg.TMClkEditXZ1_win_create();
  // After a failed load the error has been shown and the buffers hold no usable day, so the dialog
  // is ended without ever being opened.
  if (dlg.showFlag()) dlg.exec();
  else dlg.reject();
}
