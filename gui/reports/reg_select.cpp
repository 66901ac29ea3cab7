/*
 * Asks which registers a report is to cover and returns the answer as one byte per register. Two
 * options give the first and last register that may be chosen, and boxes outside that range are
 * disabled. GetRegSelect runs the whole sequence: build the dialog, pass it the report number, run
 * it, and read the ticks only after OK. The report number has to be set before the dialog runs,
 * because for report 60 the boxes act as a single choice.
 */
#include "gui/reports/reg_select.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <algorithm>

#include "devices/device_layer.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_openers.h"
#include "reports/report_table.h"
#include "store/options.h"
#include "store/text_fmt.h"

namespace {

constexpr int kSelectAllDesc = 231;
constexpr int kEjReport = 60;

}  // namespace

RegSelect::RegSelect(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName(name ? name : "RegSelect");
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("RegSelect_Main_Frame");
  Fill(frame_, QColor(176, 176, 176));
  all_ = new QCheckBox(frame_);
  all_->setObjectName("RegSelectAll");
  all_->setGeometry(15, 8, 300, 30);
  all_->setFocusPolicy(Qt::NoFocus);
  group_ = new QGroupBox(frame_);
  group_->setObjectName("RegSelectGrpBox");
  group_->setGeometry(10, 40, 480, 230);
  // Eight rows, four columns, filled column by column.
  for (int i = 0; i < kRegisters; ++i) {
    auto* b = new QCheckBox(group_);
    b->setObjectName(QStringLiteral("RegSel%1").arg(i + 1));
    // Register 10 has i = 9, so it goes to column 1, row 1, at x = 128 and y = 35.
    b->setGeometry(10 + (i / 8) * 118, 8 + (i % 8) * 27, 112, 25);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QCheckBox::clicked, this, &RegSelect::RegSel_clicked);
    // Both slots run on each click in the order they were connected, the buzzer first. The lambda
    // keeps its own copy of i and passes the register number, which counts from 1.
    connect(b, &QCheckBox::clicked, this, [this, i] { RegSelN_clicked(i + 1); });
    boxes_[size_t(i)] = b;
  }
  ok_ = new QPushButton(frame_);
  ok_->setObjectName("RegSelectOK");
  ok_->setGeometry(60, 280, 170, 50);
  cancel_ = new QPushButton(frame_);
  cancel_->setObjectName("RegSelectCancel");
  cancel_->setGeometry(270, 280, 170, 50);
  for (QPushButton* b : {ok_, cancel_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  connect(all_, &QCheckBox::clicked, this, &RegSelect::RegSelectAll_clicked);
  connect(ok_, &QPushButton::clicked, this, &RegSelect::RegSelectOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &RegSelect::RegSelectCancel_clicked);
  languageChange();
  init();
}

RegSelect::~RegSelect() = default;

// Runs before init in the constructor; the three captions left blank here get their texts there.
void RegSelect::languageChange() {
  setWindowTitle("RegSelect");
  for (int i = 0; i < kRegisters; ++i) boxes_[size_t(i)]->setText(QStringLiteral("REG#%1").arg(i + 1));
  all_->setText(QString());
  ok_->setText(QString());
  cancel_->setText(QString());
}

void RegSelect::init() {
  setGeometry(150, 70, 500, 340);
  frame_->setGeometry(0, 0, 500, 340);
  setCursor(Qt::BlankCursor);
  all_->setFont(VeraMono(12));
  for (QCheckBox* b : boxes_) b->setFont(VeraMono(12));
  ok_->setFont(VeraMono(18));
  cancel_->setFont(VeraMono(18));
  char text[kDescriptorSize] = {};
  // A failed lookup gives an empty caption instead of whatever the call left in the buffer.
  if (GetDescriptors(kTblDesc, kSelectAllDesc, text) < 0) text[0] = 0;
  all_->setText(toUniString(text, 0));
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
  PluQuick_win_create();
}

void RegSelect::setRptNum(unsigned report) { report_ = uint16_t(report); }

void RegSelect::PluQuick_win_create() {
  first_ = uint16_t(OptBcdValue(smode::kIrcFromRegister));
  last_ = uint16_t(OptBcdValue(smode::kIrcToRegister));
  for (int r = 1; r <= kRegisters; ++r) {
    QCheckBox* b = boxes_[size_t(r - 1)];
    b->setChecked(false);
    // With options 3 and 6, only registers 3 to 6 can be ticked. If the first is above the last,
    // every box is disabled.
    b->setEnabled(first_ <= r && r <= last_);
  }
}

void RegSelect::RegSelectAll_clicked() {
  const bool on = all_->isChecked();
  // The second limit keeps the index inside boxes_ when the option names a register above
  // kRegisters.
  for (int r = First(); r <= last_ && r <= kRegisters; ++r) {
    boxes_[size_t(r - 1)]->setChecked(on);
    // While SELECT ALL is on, the boxes in range are ticked and locked. Switching it off unticks
    // them all and unlocks them, so earlier single ticks are not restored.
    boxes_[size_t(r - 1)]->setEnabled(!on);
  }
}

void RegSelect::RegSel_clicked() { doTouchBuzzer(); }

void RegSelect::RegSelN_clicked(int reg) {
  // Other reports accept several registers at once. For this one a tap clears every other box in
  // range; the tapped box keeps its new state, so a second tap can leave none ticked. Clearing
  // from code emits no click and so does not call this slot again.
  if (report_ != kEjReport) return;
  for (int r = First(); r <= last_ && r <= kRegisters; ++r)
    if (r != reg) boxes_[size_t(r - 1)]->setChecked(false);
}

void RegSelect::GetRegSel(unsigned char* out) {
  // `out` must have room for kRegisters bytes. All are cleared first, so registers out of range or
  // not ticked read 0; register 5 is reported in out[4].
  std::fill(out, out + kRegisters, 0);
  for (int r = First(); r <= last_ && r <= kRegisters; ++r)
    if (boxes_[size_t(r - 1)]->isChecked()) out[r - 1] = 1;
}

void RegSelect::RegSelectOK_clicked() {
  doTouchBuzzer();
  accept();
}

void RegSelect::RegSelectCancel_clicked() {
  doTouchBuzzer();
  reject();
}

int GuiOpeners::GetRegSelect(uint8_t ticked[32]) {
  RegSelect dlg;
  dlg.setRptNum(xOptXz.uwRptNo);
  // On cancel the caller gets an error code and `ticked` is left as it was.
  if (dlg.exec() != QDialog::Accepted) return kErrWrongSequence;
  // The boxes can still be read after exec returns, because the dialog lives until the end of this
  // function.
  dlg.GetRegSel(ticked);
  return 0;
}
