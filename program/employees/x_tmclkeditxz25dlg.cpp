/*
 * Shows one employee's totals of a report level from 2 to 5 as buttons and lets an operator change
 * them in memory. The caller gives the selection with setValue, then calls
 * TMClkEditXZ25_win_create, which reads the record, and runs the dialog only if showFlag still
 * holds. The buttons change x_ClkIoZ2 and redraw from it, while x_Old_ClkIoZ2 keeps the record as
 * read, so that the save and the printout get both states. Closing without a save drops the
 * working copy.
 */
#include "program/employees/x_tmclkeditxz25dlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/tender/receipt.h"
#include "engine/timeclock/time_clock_print.h"
#include "entry/dialog_services.h"
#include "store/context.h"
#include "entry/fonts.h"
#include "net/irc_requests.h"
#include "program/employees/time_edit_common.h"
#include "program/items/record_list_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// The bytes are packed BCD, so printing them in hex gives the decimal digits: 01 23 45 reads
// "0123:45", hours and minutes.
QString RegText(const uint8_t* t) { return QString::asprintf("%02X%02X:%02X", t[0], t[1], t[2]); }
// The same three bytes with a point: the last two digits are hundredths here, not minutes, so 01
// 23 45 reads "0123.45".
QString OtText(const uint8_t* t) { return QString::asprintf("%02X%02X.%02X", t[0], t[1], t[2]); }
// Without a separator, to prefill the number entry with the present value.
QString Digits6(const uint8_t* t) { return QString::asprintf("%02X%02X%02X", t[0], t[1], t[2]); }

}  // namespace

X_TMClkEditXZ25Dlg::X_TMClkEditXZ25Dlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  form_ = MakeItemForm(this, name ? name : "X_TMClkEditXZ25Dlg");
  form_->setObjectName("TMClkEditXZ25_Main");
  setModal(modal);
  title_ = MakeItemTitle(form_, "TMClkEditXZ25_Label");
  auto* opt = new QFrame(form_);
  opt->setObjectName("TMClkEditXZ25_Opt");
  opt->setGeometry(5, 40, 790, 390);
  desc_ = MakeCaption(opt, "TMClkEditXZ25_Desc_Lbl", 5, 5, 400, 35);
  tipLbl_ = MakeCaption(opt, "TMClkEditXZ25_Tip_Lbl", 410, 5, 120, 40);
  tipBtn_ = MakeTouchButton(opt, "TMClkEditXZ25_Tip_Btn", 535, 5, 250, 40);
  for (int j = 0; j < kJobSlots; ++j) {
    const std::string s(1, char('a' + j));
    // Rows are 54 apart and 48 high: the sixth starts at 330 and ends at 378, inside the 390 of
    // the frame.
    const int y = 60 + 54 * j;
    jobDesc_[j] = MakeCaption(opt, ("TMClkEditXZ25_JobDesc_" + s).c_str(), 5, y, 200, 48);
    reg_[j] = MakeTouchButton(opt, ("TMClkEditXZ25_Reg_Btn_" + s).c_str(), 210, y, 190, 48);
    regLbl_[j] = MakeCaption(opt, ("TMClkEditXZ25_Reg_Lbl_" + s).c_str(), 405, y, 60, 48);
    ot_[j] = MakeTouchButton(opt, ("TMClkEditXZ25_Ot_Btn_" + s).c_str(), 470, y, 190, 48);
    otLbl_[j] = MakeCaption(opt, ("TMClkEditXZ25_Ot_Lbl_" + s).c_str(), 665, y, 60, 48);
    // The slot number is captured by value; a reference to the loop variable would be dead by the
    // time of a click.
    connect(reg_[j], &QPushButton::clicked, this, [this, j] { TMClkEditXZ25_Reg_GBtn_clicked(j); });
    connect(ot_[j], &QPushButton::clicked, this, [this, j] { TMClkEditXZ1_Ot_GBtn_clicked(j); });
  }
  auto* end = new QFrame(form_);
  end->setObjectName("TMClkEditXZ25_End");
  end->setGeometry(5, 440, 790, 35);
  save_ = MakeTouchButton(end, "TMClkEditXZ25_Save", 396, 0, 194, 35);
  close_ = MakeTouchButton(end, "TMClkEditXZ25_Close", 594, 0, 196, 35);
  connect(tipBtn_, &QPushButton::clicked, this, &X_TMClkEditXZ25Dlg::TMClkEditXZ25_Tip_Btn_clicked);
  connect(save_, &QPushButton::clicked, this, &X_TMClkEditXZ25Dlg::TMClkEditXZ25_Save_clicked);
  connect(close_, &QPushButton::clicked, this, &X_TMClkEditXZ25Dlg::TMClkEditXZ25_Close_clicked);
  // Has to follow the making of the widgets, since it writes to every label and button.
  languageChange();
  init();
}

void X_TMClkEditXZ25Dlg::init() {
  setGeometry(0, 0, 800, 480);
  setCursor(Qt::BlankCursor);
  form_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  show_ = true;
  // Level 0 and employee 0 fail the range check of TMClkEditXZ25_win_create, so a dialog without
  // setValue reads nothing.
  digits_ = employee_ = master_ = level_ = employees_ = 0;
}

void X_TMClkEditXZ25Dlg::languageChange() {
  setWindowTitle("Time Clock Edit X/Z2-5");
  for (QLabel* l : {title_, desc_, tipLbl_}) l->clear();
  for (int j = 0; j < kJobSlots; ++j) {
    for (QLabel* l : {jobDesc_[j], regLbl_[j], otLbl_[j]}) l->clear();
    reg_[j]->setText(QString());
    ot_[j]->setText(QString());
  }
  for (QPushButton* b : {tipBtn_, save_, close_}) b->setText(QString());
}

void X_TMClkEditXZ25Dlg::setValue(unsigned short employee, unsigned short employees, unsigned short master,
                                  unsigned short level) {
  employee_ = employee;
  employees_ = employees;
  master_ = master;
  level_ = level;
  digits_ = static_cast<unsigned short>(CountDigits(employees));
}

void X_TMClkEditXZ25Dlg::TMClkEditXZ25_win_create() {
  // Each step runs only if the one before succeeded. The range check comes first because level_ -
  // 1 indexes kClkFile and employee_ - 1 is the record number: employee 1 at level 2 reads record
  // 0 of the file at index 1.
  int rc = level_ >= 2 && level_ <= 5 && employee_ >= 1 ? 0 : kItemErrRange;
  if (rc >= 0) rc = GetFileRec(F_CASHIER, uint16_t(employee_ - 1), 1, p_cashier, sizeof p_cashier);
  if (rc >= 0) rc = IrcGetFileRec(master_, kClkFile[level_ - 1], employee_ - 1, 1, kClkHead, x_ClkIoZ2, 0);
  if (rc < 0) {
    ShowItemError(rc);
    show_ = false;
    return;
  }
  // Taken before any button can change the working copy; the save and the printout need the record
  // as it was read.
  std::memcpy(x_Old_ClkIoZ2, x_ClkIoZ2, sizeof x_Old_ClkIoZ2);
  title_->setText(QString::asprintf("TIME CLOCK EDIT X/Z%d", level_));
  desc_->setText(EmployeeLine(employee_, digits_, p_cashier));
  tipLbl_->setText("TIPS :");
  for (int j = 0; j < kJobSlots; ++j) {
    // Job slots count from 1 in this call, while the rows count from 0.
    jobDesc_[j]->setText(JobName(EmployeeJobCode(p_cashier, j + 1)));
    regLbl_[j]->setText("REG");
    otLbl_[j]->setText("OT");
  }
  save_->setText("SAVE");
  close_->setText("CLOSE");
  Draw();
}

void X_TMClkEditXZ25Dlg::Draw() {
  tipBtn_->setText(TipsCaption(x_ClkIoZ2 + kClkTips));
  for (int j = 0; j < kJobSlots; ++j) {
    // Each job takes three bytes, so the row with index 2 starts 6 bytes into its block.
    reg_[j]->setText(RegText(x_ClkIoZ2 + kClkRegular + 3 * j));
    ot_[j]->setText(OtText(x_ClkIoZ2 + kClkOvertime + 3 * j));
  }
}

void X_TMClkEditXZ25Dlg::TMClkEditXZ25_Tip_Btn_clicked() {
  doTouchBuzzer();
  // Works directly on the tips inside the working record, so the redraw is enough to show the
  // outcome.
  EditTips(x_ClkIoZ2 + kClkTips);
  Draw();
}

// Asks again after a refused value, each time prefilled with the stored one, until an entry is
// accepted or cancelled; a cancel leaves the field as it was.
void X_TMClkEditXZ25Dlg::TMClkEditXZ25_Reg_GBtn_clicked(int job) {
  doTouchBuzzer();
  if (job < 0 || job >= kJobSlots) return;
  uint8_t* t = x_ClkIoZ2 + kClkRegular + 3 * job;
  for (;;) {
    char text[16] = {}, result[16] = {};
    std::snprintf(text, sizeof text, "%s", Digits6(t).toLatin1().constData());
    if (GetNumInput("REG", result, sizeof result, text, 0, 999959, 6, 0, 0, 0, 0) < 0) return;
    const long v = std::strtol(result, nullptr, 10);
    // The number is hours times 100 plus minutes: 1230 is 12:30, while 1275 is refused for its 75
    // minutes.
    if (v < 0 || v > 999959 || v % 100 > 59) {
      ShowItemError(kItemErrRange);
      continue;
    }
    // The weekly limit is a duration of whole hours: an entry past it by
    // minutes alone is over it too.
    const long limit = OptBcdValue(timekeep::kOvertimeHours);
    // Only level 2 is held to the limit, and a limit of 0 means none. With 40 hours the bound is
    // 4000, so 40:00 passes and 40:01 is refused.
    if (level_ == 2 && Opt(timekeep::kOvertimePerWeek) && limit != 0 && v > limit * 100) {
      ShowItemError(kErrOverRegularHours);
      continue;
    }
    PutBcd(uint64_t(v), t, 3);
    break;
  }
  Draw();
}

// Takes any six digits, as the last two are a decimal fraction: 1275 is 12.75 hours. Unlike the
// regular time, a refused value ends the entry instead of asking again.
void X_TMClkEditXZ25Dlg::TMClkEditXZ1_Ot_GBtn_clicked(int job) {
  doTouchBuzzer();
  if (job < 0 || job >= kJobSlots) return;
  uint8_t* t = x_ClkIoZ2 + kClkOvertime + 3 * job;
  char text[16] = {}, result[16] = {};
  std::snprintf(text, sizeof text, "%s", Digits6(t).toLatin1().constData());
  if (GetNumInput("OT", result, sizeof result, text, 0, 999999, 6, 0, 0, 0, 0) < 0) return;
  const long v = std::strtol(result, nullptr, 10);
  if (v < 0 || v > 999999) {
    ShowItemError(kItemErrRange);
    return;
  }
  PutBcd(uint64_t(v), t, 3);
  Draw();
}

void X_TMClkEditXZ25Dlg::TMClkEditXZ25_Save_clicked() {
  doTouchBuzzer();
  if (ended_) return;
  if (!MayEditTimeClock()) return;
  // The save writes this level and the ones above it together; on a failure
  // nothing of it counts and the edits stay for another try.
  if (int rc = SaveTimeClockEdit(level_, x_ClkIoZ2, x_Old_ClkIoZ2, employee_, master_); rc < 0) {
    ShowItemError(rc);
    return;
  }
  // Reached only after a successful save, so a failed or refused one neither advances the number
  // nor prints.
  if (Opt(print::kRcptAfterClockEdit)) {
    IncConsNo(GetECRpxgp());
    // The old record goes before the new one here, the reverse of the order in SaveTimeClockEdit;
    // both are byte arrays, so the compiler would not notice a swap.
    TimeClockEditXZ1Prt(level_, x_Old_ClkIoZ2, x_ClkIoZ2, employee_, nullptr);
  }
  End(true);
}

void X_TMClkEditXZ25Dlg::TMClkEditXZ25_Close_clicked() {
  doTouchBuzzer();
  End(false);
}

// The one way out for save, close and reject; the first call decides the result. The base is named
// explicitly because a plain reject() would come back here, find ended_ set and leave the dialog
// open.
void X_TMClkEditXZ25Dlg::End(bool saved) {
  if (ended_) return;
  ended_ = true;
  if (saved) QDialog::accept();
  else QDialog::reject();
}

void X_TMClkEditXZ25Dlg::reject() { End(false); }

void X_TMClkEditXZ25Dlg::keyPressEvent(QKeyEvent* e) {
  // Escape is caught before QDialog sees it, so it takes the same path as the CLOSE button, buzzer
  // included.
  if (e->key() == kItemDoneKey || e->key() == Qt::Key_Escape) TMClkEditXZ25_Close_clicked();
  else QDialog::keyPressEvent(e);
}

void RunTMClkEditXZ25Dlg(QWidget* parent, int employee, int employees, int master, int level) {
  X_TMClkEditXZ25Dlg dlg(parent);
  dlg.setValue(static_cast<unsigned short>(employee), static_cast<unsigned short>(employees),
               static_cast<unsigned short>(master), static_cast<unsigned short>(level));
  dlg.TMClkEditXZ25_win_create();
  // On a failed read the error box has already been shown, so the dialog is just ended without
  // being run.
  if (dlg.showFlag()) dlg.exec();
  else dlg.reject();
}
