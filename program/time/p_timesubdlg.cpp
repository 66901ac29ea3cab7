/*
 * Runs one modal form over two record files, the shift table and the KP table, whose rows share
 * the same time buttons. TimeSub_win_create chooses the file and fills the rows, and must run
 * before a time is edited because the file number is 0 until then. A click arrives through a
 * button group with the row as its id; the handler reads that record again, asks for the new
 * value, writes the whole record back and redraws only what changed. The two global buffers are
 * scratch space, so nothing in them is relied on from one click to the next.
 */
#include "program/time/p_timesubdlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "program/time/time_field.h"
#include "optmodel/time_texts.h"
#include "store/bridge.h"
#include "store/record_files.h"

using namespace itemscreen;

// A shift record is 12 bytes of name followed by start hour, start minute, end hour and end
// minute, one packed BCD byte each. A KP record is those four time bytes alone.
uint8_t p_ShiftTime[16] = {};
uint8_t p_KPTime[4] = {};

namespace {

constexpr int kDescLen = 12;
// The times take bytes 12 to 15, so this offset must stay equal to kDescLen and the two parts must
// add up to the 16 bytes of p_ShiftTime.
constexpr int kShiftTimes = 12;  // the times' first byte in a shift record

// Captions of the shift table (entry 5) and the KP table (entry 6).
constexpr const char* StartEndTimeDesc[] = {"START TIME (HOUR)", "START TIME (MINUTE)", "END TIME (HOUR)",
                                            "END TIME (MINUTE)"};

const char* const kTimeNames[4] = {"TimeSub_Start_1", "TimeSub_Start_2", "TimeSub_End_1", "TimeSub_End_2"};
const char* const kGroupNames[4] = {"TimeSub_Start_GBtn_a", "TimeSub_Start_GBtn_b", "TimeSub_End_GBtn_a",
                                    "TimeSub_End_GBtn_b"};

}  // namespace

P_TimeSubDlg::P_TimeSubDlg(QWidget* parent) : ItemEditor(parent) { init(); }

// Lays out the larger of the two tables once. Captions and values that depend on the table stay
// empty here and come from TimeSub_win_create.
void P_TimeSubDlg::init() {
  setObjectName("P_TimeSubDlg");
  QFrame* form = timefield::MakeTimeForm(this, "Shift Time & KP Time Period Programming", "TimeSub_Frame_Main",
                                         "TimeSub_Label", &title_);
  auto* opt = new QFrame(form);
  opt->setObjectName("TimeSub_Frame_Opt");
  opt->setGeometry(5, 40, 790, 247);
  constexpr int kRowH = 40, kTop = 6;
  auto label = [&](const QString& name, int x, int y, int w) {
    auto* l = new QLabel(opt);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 35);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  numHead_ = label("TimeSub_Lbl", 5, kTop, 90);
  dscHead_ = label("TimeSub_Dsc", 100, kTop, 250);
  setHead_ = label("TimeSub_Set", 360, kTop, 420);
  auto* dscGroup = new QButtonGroup(this);
  dscGroup->setObjectName("TimeSub_Dsc_GBtn");
  QButtonGroup* groups[4];
  for (int f = 0; f < 4; ++f) {
    groups[f] = new QButtonGroup(this);
    groups[f]->setObjectName(kGroupNames[f]);
  }
  for (int r = 0; r < kRows; ++r) {
    const QChar letter('a' + r);
    // The heading takes the first 40 pixels, so row 0 starts at 46 and row 4 at 206; with a height
    // of 35 the last row ends at 241, inside the 247 of the frame.
    const int y = kTop + (r + 1) * kRowH;
    rowLabels_[r] = label(QString("TimeSub_Lbl_") + letter, 5, y, 90);
    dsc_[r] = MakeButton(opt, QString("TimeSub_Dsc_") + letter, 100, y, 250, 35);
    // The id given here is the row that idClicked hands to the slot, so it has to match the index
    // into dsc_ and the record number.
    dscGroup->addButton(dsc_[r], r);
    // The fifth row is the name of the total and has no times; the time, colon and bar arrays hold
    // only four entries, so going on would write past their end.
    if (r >= kTimeRows) continue;
    // hour : minute - hour : minute
    const int xs[4] = {380, 475, 605, 700};
    for (int f = 0; f < 4; ++f) {
      time_[f][r] = MakeButton(opt, QString(kTimeNames[f]) + letter, xs[f], y, 75, 35);
      groups[f]->addButton(time_[f][r], r);
    }
    colons_[0][r] = label(QString("TimeSub_Space_1") + letter, 455, y, 20);
    bars_[r] = label(QString("TimeSub_Bar_") + letter, 550, y, 55);
    colons_[1][r] = label(QString("TimeSub_Space_2") + letter, 680, y, 20);
  }
  // One group for each column lets four thin slots tell EditTime which field was touched, while
  // the id tells the row.
  connect(dscGroup, &QButtonGroup::idClicked, this, &P_TimeSubDlg::TimeSub_Dsc_Btn_clicked);
  connect(groups[0], &QButtonGroup::idClicked, this, &P_TimeSubDlg::TimeSub_Start_Btn_a_clicked);
  connect(groups[1], &QButtonGroup::idClicked, this, &P_TimeSubDlg::TimeSub_Start_Btn_b_clicked);
  connect(groups[2], &QButtonGroup::idClicked, this, &P_TimeSubDlg::TimeSub_End_Btn_a_clicked);
  connect(groups[3], &QButtonGroup::idClicked, this, &P_TimeSubDlg::TimeSub_End_Btn_b_clicked);
  auto* end = new QFrame(form);
  end->setObjectName("TimeSub_Frame_End");
  end->setGeometry(5, 440, 790, 35);
  close_ = MakeButton(end, "TimeSub_Close", 605, 0, 185, 35);
  connect(close_, &QPushButton::clicked, this, &P_TimeSubDlg::TimeSub_Close_clicked);
  // This has to come after the loop, since it writes into the colon and bar labels made there.
  languageChange();
}

// Sets only the window title and the punctuation, which both tables share. Table captions are not
// refreshed here.
void P_TimeSubDlg::languageChange() {
  setWindowTitle("Shift Time & KP Time Period Programming");
  for (int r = 0; r < kTimeRows; ++r) {
    colons_[0][r]->setText(":");
    colons_[1][r]->setText(":");
    bars_[r]->setText("-");
  }
}

void P_TimeSubDlg::ShowTimes(int row, const uint8_t* times) {
  for (int f = 0; f < 4; ++f) time_[f][row]->setText(timefield::Digits(times[f]));
}

void P_TimeSubDlg::TimeSub_win_create(unsigned short kind) {
  // A kind other than 6 is taken as the shift table, so uwKind holds one of two values from here
  // on.
  uwKind = kind == kKindKp ? kKindKp : kKindShift;
  uwFile = uwKind == kKindShift ? F_SHIFT_TIME : F_KP_TIME;
  const bool shift = uwKind == kKindShift;
  title_->setText(shift ? kShiftStr[0] : kKpStr[0]);
  numHead_->setText(shift ? kShiftStr[1] : kKpStr[1]);
  dscHead_->setText(shift ? kShiftStr[2] : "");
  setHead_->setText(shift ? kShiftStr[3] : kKpStr[2]);
  for (int r = 0; r < kRows; ++r) {
    if (shift) {
      // Clearing first keeps the previous row's data from showing again in this row when its
      // record cannot be read.
      std::memset(p_ShiftTime, 0, sizeof p_ShiftTime);
      GetFileRec(F_SHIFT_TIME, uint16_t(r), 1, p_ShiftTime, sizeof p_ShiftTime);
      rowLabels_[r]->setText(r == kTimeRows ? QString(kShiftStr[4]) : QString::number(r + 1));
      dsc_[r]->setText(FieldText(p_ShiftTime, kDescLen));
      dsc_[r]->show();
      if (r < kTimeRows) ShowTimes(r, p_ShiftTime + kShiftTimes);
    } else {
      // KP periods have no names, so the name buttons are hidden and the label of the fifth row is
      // blanked. The four time rows serve both tables and stay visible.
      dsc_[r]->hide();
      if (r == kTimeRows) {
        rowLabels_[r]->setText("");
        continue;
      }
      std::memset(p_KPTime, 0, sizeof p_KPTime);
      GetFileRec(F_KP_TIME, uint16_t(r), 1, p_KPTime, sizeof p_KPTime);
      rowLabels_[r]->setText(QString::number(r + 1));
      ShowTimes(r, p_KPTime);
    }
  }
  close_->setText("CLOSE");
}

void P_TimeSubDlg::TimeSub_Dsc_Btn_clicked(int row) {
  doTouchBuzzer();
  // The name buttons belong to the shift table alone; row 4, the total, is allowed here although
  // EditTime refuses it.
  if (uwKind != kKindShift || row < 0 || row >= kRows) return;
  std::memset(p_ShiftTime, 0, sizeof p_ShiftTime);
  // The write below puts back all 16 bytes, so a record that was not read must not get that far,
  // or its times would be replaced by zeros.
  if (GetFileRec(F_SHIFT_TIME, uint16_t(row), 1, p_ShiftTime, sizeof p_ShiftTime) != 1) return;
  // The name fills its 12 bytes without a terminator when it is at full length, so the text copies
  // need a thirteenth byte.
  char now[kDescLen + 1] = {};
  std::memcpy(now, p_ShiftTime, kDescLen);
  char result[kDescLen + 1] = {};
  if (GetStrInput(kShiftStr[2], now, result, sizeof result, kDescLen, 0, 1, 0) != 0) return;
  std::memcpy(p_ShiftTime, result, kDescLen);  // zero bytes after a shorter text
  timefield::PutWhole(F_SHIFT_TIME, row, p_ShiftTime, sizeof p_ShiftTime);
  dsc_[row]->setText(FieldText(p_ShiftTime, kDescLen));
}

void P_TimeSubDlg::EditTime(int row, int field) {
  doTouchBuzzer();
  // Stops the total's row, which has no times, and a click before TimeSub_win_create has chosen a
  // file.
  if (row < 0 || row >= kTimeRows || uwFile == 0) return;
  const bool shift = uwKind == kKindShift;
  uint8_t* rec = shift ? p_ShiftTime : p_KPTime;
  const size_t size = shift ? sizeof p_ShiftTime : sizeof p_KPTime;
  std::memset(rec, 0, size);
  if (GetFileRec(uwFile, uint16_t(row), 1, rec, size) != 1) return;
  // Points into the record buffer itself, so AskTime changes the bytes that PutWhole then writes.
  // The offset is 12 for a shift and 0 for a KP period.
  uint8_t* times = rec + (shift ? kShiftTimes : 0);
  // Clearing the lowest bit gives the hour of the pair: fields 0 and 1 give 0, fields 2 and 3 give
  // 2. For field 3 the question is the end minute alone, with times + 2 as the pair.
  const int first = field & ~1;  // the hour of the time
  // With disable false 99:99 is not accepted, and with again false a refused value ends the entry
  // after the error box.
  const timefield::TimeAsk ask{StartEndTimeDesc[first], StartEndTimeDesc[first + 1], true, false,
                               shift ? kShiftStr[1] : kKpStr[0]};
  if (!timefield::AskTime(ask, field == first, times + first)) return;
  timefield::PutWhole(uwFile, row, rec, size);
  ShowTimes(row, times);
}

void P_TimeSubDlg::TimeSub_Start_Btn_a_clicked(int row) { EditTime(row, 0); }
void P_TimeSubDlg::TimeSub_Start_Btn_b_clicked(int row) { EditTime(row, 1); }
void P_TimeSubDlg::TimeSub_End_Btn_a_clicked(int row) { EditTime(row, 2); }
void P_TimeSubDlg::TimeSub_End_Btn_b_clicked(int row) { EditTime(row, 3); }

void P_TimeSubDlg::TimeSub_Close_clicked() {
  // A further close request, from the key or the button, ends here without a second beep.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

// Other keys are dropped and not passed to the base class, so the dialog's default key handling
// does not run.
void P_TimeSubDlg::keyPressEvent(QKeyEvent* e) {
  if (KeyAction(e->key()) == KeyAct::kClose) TimeSub_Close_clicked();
}

void RunTimeSubEditor(QWidget* parent, uint16_t kind) {
  P_TimeSubDlg dlg(parent);
  dlg.setKind(kind);
  // Fills the form before exec shows it and blocks until the dialog is closed.
  dlg.TimeSub_win_create(kind);
  dlg.exec();
}
