/*
 * Asks the operator for a report's range or for one row of a list. In the range dialog the pad,
 * the keyboard and the scanner all write into two line edits; OK copies their text into fromText_
 * and toText_ and checks it, and GetRange hands out those copies. The choice dialog picks its list
 * by func_idx and leaves the chosen row in the shell state. GuiOpeners::GetRangeInput and
 * RunRangeCombo run each dialog from construction to result.
 */
#include "gui/reports/report_range.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/device_layer.h"
#include "devices/serial_rx.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/obr_manager.h"
#include "entry/text_conv.h"
#include "gui/gui_openers.h"
#include "gui/main_window.h"
#include "platform/data_root.h"
#include "reports/report_key.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

namespace {

constexpr const char* apubStartEndNo[2] = {"START#", "END#"};
// Keys of the terminal's keyboard (1000 + function code).
constexpr int kKeyDigit1 = 1001, kKeyDigit9 = 1009, kKeyDigit0 = 1010, kKeyBackSpace = 1014, kKeyClear = 1024,
              kKeyEnter = 1090;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& at) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(at);
  // A tap on the pad must leave the focus in the FROM or TO field, since Focused() finds the
  // target by it.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

// The decimal value of a field's digits (an empty field is 0).
long long Value(const char* text) { return std::strtoll(text, nullptr, 10); }

}  // namespace

// ---- the range ----

XzRptRangeInput::XzRptRangeInput(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "XzRptRangeInput");
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("XzRptRangeFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Fill(frame_, QColor(176, 176, 176));

  fromLabel_ = new QLabel(frame_);
  fromLabel_->setObjectName("XzRptRangeFromLabel");
  fromLabel_->setGeometry(20, 20, 110, 40);
  from_ = new QLineEdit(frame_);
  from_->setObjectName("XzRptRangeFrom");
  from_->setGeometry(130, 20, 300, 40);
  toLabel_ = new QLabel(frame_);
  toLabel_->setObjectName("XzRptRangeToLabel");
  toLabel_->setGeometry(20, 70, 110, 40);
  to_ = new QLineEdit(frame_);
  to_->setObjectName("XzRptRangeTo");
  to_->setGeometry(130, 70, 300, 40);
  for (QLineEdit* e : {from_, to_}) {
    e->setValidator(nullptr);
    e->setFont(VeraMono(18));
  }

  pad_ = new QButtonGroup(this);
  pad_->setObjectName("XzRptRangeBtnGrp");
  // 1 2 3 / 4 5 6 / 7 8 9 / 0 beside BACK SPACE.
  for (int d = 0; d <= 9; ++d) {
    // Digit 5 is cell 4, column 1 of row 1, at x 110, y 177. Digit 0 takes cell 9, the start of
    // the fourth row at y 281, where BACK SPACE fills the other two columns.
    const int cell = d == 0 ? 9 : d - 1;
    const QRect at(20 + (cell % 3) * 90, 125 + (cell / 3) * 52, 84, 46);
    const QByteArray name = "XzRptRangeBtn" + QByteArray::number(d);
    pad_->addButton(MakeButton(frame_, name.constData(), QString::number(d), at), d);
  }
  bksp_ = MakeButton(frame_, "XzRptRangeBtnBKSP", QString(), QRect(110, 281, 174, 46));
  bksp_->setIcon(QIcon(QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png")));
  ok_ = MakeButton(frame_, "XzRptRangeBtnOK", QString(), QRect(320, 177, 240, 70));
  cancel_ = MakeButton(frame_, "XzRptRangeBtnCancel", QString(), QRect(320, 257, 240, 70));

  connect(pad_, &QButtonGroup::idClicked, this, &XzRptRangeInput::XzRptRangeBtnGrp_clicked);
  connect(bksp_, &QPushButton::clicked, this, &XzRptRangeInput::XzRptRangeBtnBKSP_clicked);
  connect(ok_, &QPushButton::clicked, this, &XzRptRangeInput::XzRptRangeBtnOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &XzRptRangeInput::XzRptRangeBtnCancel_clicked);
  languageChange();
  init();
}

XzRptRangeInput::~XzRptRangeInput() {
  // Leave() has already disconnected after OK or CANCEL; this covers a dialog destroyed without
  // either.
  if (scanConnected_) disconnect(&xObrManager, &QObr::ObrActive, this, &XzRptRangeInput::InputScanHandler);
}

void XzRptRangeInput::languageChange() {
  setWindowTitle("XzRptRangeInput");
  fromLabel_->setText(toUniString2(apubStartEndNo[0], 0));
  toLabel_->setText(toUniString2(apubStartEndNo[1], 0));
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

void XzRptRangeInput::init() {
  setGeometry(110, 67, 580, 345);
  frame_->setGeometry(0, 0, 580, 345);
  setFont(VeraMono(14));
  focus_ = 0;
  from_->setFocus();
  // init() runs in the constructor, before setScanMode can connect anything. Run again later, it
  // would forget a live connection, which Leave() and the destructor would then not cut.
  scanConnected_ = false;
  std::memset(fromText_, 0, sizeof fromText_);
  std::memset(toText_, 0, sizeof toText_);
}

void XzRptRangeInput::SetRange(int lowest, int highest) {
  lowest_ = lowest;
  highest_ = highest;
}

void XzRptRangeInput::setScanMode(unsigned char scan) {
  // A second connection would run the handler twice for each scan, so repeated calls do nothing.
  if (scan != 1 || scanConnected_) return;
  connect(&xObrManager, &QObr::ObrActive, this, &XzRptRangeInput::InputScanHandler);
  scanConnected_ = true;
}

// Gives the texts stored by the last SaveRange, not what the fields hold now. Up to 39 bytes go to
// each buffer without a terminator; either pointer may be null.
void XzRptRangeInput::GetRange(char* from, char* to) {
  if (from) std::memcpy(from, fromText_, strnlen(fromText_, kTextSize - 1));
  if (to) std::memcpy(to, toText_, strnlen(toText_, kTextSize - 1));
}

void XzRptRangeInput::setMaxLength(int length) {
  // The upper limit leaves a byte for the NUL in the text arrays: 60 becomes 39, and 0 becomes 1.
  maxLength_ = std::clamp(length, 1, kTextSize - 1);
  from_->setMaxLength(maxLength_);
  to_->setMaxLength(maxLength_);
}

QLineEdit* XzRptRangeInput::Focused() {
  QWidget* w = focusWidget();
  // Asked afresh on each use, because touch, keyboard and scanner all move the focus. It is -1
  // when neither field has it, for instance after Return in TO has moved it to OK.
  focus_ = w == from_ ? 0 : w == to_ ? 1 : -1;
  return focus_ == 0 ? from_ : focus_ == 1 ? to_ : nullptr;
}

void XzRptRangeInput::ProcessNumKeys(int digit) {
  QLineEdit* field = Focused();
  if (field == nullptr) {
    DispErr(GetECRpxgp(), kErrNothingSelected);
    return;
  }
  if (digit < 0) {
    field->backspace();
    return;
  }
  // A full field ignores further digits.
  if (digit > 9 || field->text().size() >= field->maxLength()) return;
  // Moves the cursor to the end and drops a selection, so pad digits are appended: 3 pressed with
  // the cursor inside "12" gives "123".
  field->end(false);
  field->insert(QString::number(digit));
}

int XzRptRangeInput::SaveRange() {
  const QByteArray from = from_->text().toLatin1().left(kTextSize - 1);
  const QByteArray to = to_->text().toLatin1().left(kTextSize - 1);
  // SaveRange runs again after a refused entry. Without the clearing, "78" stored over "123456"
  // would read "783456".
  std::memset(fromText_, 0, sizeof fromText_);
  std::memset(toText_, 0, sizeof toText_);
  std::memcpy(fromText_, from.constData(), size_t(from.size()));
  std::memcpy(toText_, to.constData(), size_t(to.size()));
  // Only the outer ends are compared with the bounds here; the order of FROM and TO is checked
  // below for bounded ranges.
  if (lowest_ != -1 && Value(fromText_) < lowest_) return kErrRangeOver;
  if (highest_ != -1 && Value(toText_) > highest_) return kErrRangeOver;
  // Numbered records (report 18's groups) are no PLU codes: a group range
  // is never looked up in the PLU index.
  if (highest_ != -1) {
    // An empty field counts as 0. With no lower bound and an upper one of 99, an empty FROM gives
    // kErrWrongValue, 20 to 10 gives kErrRangeOver, and 10 to 20 passes with 0.
    if (Value(fromText_) == 0 || Value(toText_) == 0) return kErrWrongValue;
    return Value(fromText_) > Value(toText_) ? kErrRangeOver : 0;
  }
  // PLU codes go on as the text typed, not as numbers; the result of the lookup becomes this
  // method's own.
  return SetRangePLU(fromText_, toText_);
}

void XzRptRangeInput::Leave(int result) {
  // Disconnected before done(), so a code scanned after the dialog has ended is no longer taken by
  // it.
  if (scanConnected_) disconnect(&xObrManager, &QObr::ObrActive, this, &XzRptRangeInput::InputScanHandler);
  scanConnected_ = false;
  done(result);
}

void XzRptRangeInput::XzRptRangeBtnOK_clicked() {
  doTouchBuzzer();
  if (const int rc = SaveRange(); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    // The dialog stays open with both fields as typed, so the operator can correct them.
    return;
  }
  Leave(0);
}

void XzRptRangeInput::XzRptRangeBtnCancel_clicked() {
  doTouchBuzzer();
  Leave(-1);
}

void XzRptRangeInput::XzRptRangeBtnBKSP_clicked() {
  doTouchBuzzer();
  ProcessNumKeys(-1);
}

void XzRptRangeInput::XzRptRangeBtnGrp_clicked(int digit) {
  doTouchBuzzer();
  ProcessNumKeys(digit);
}

void XzRptRangeInput::InputScanHandler() {
  if (!scanConnected_) return;
  remote_global* ctx = GetECRpxgp();
  // The length is bounded by the array because a full entry buffer may carry no NUL. The copy has
  // to be taken before the buffer is wiped on the next line.
  const QString code = QString::fromLatin1(ctx->acEntry, int(strnlen(ctx->acEntry, sizeof ctx->acEntry)));
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
  ctx->ubEntryCnt = 0;
  // The first scan fills FROM and moves the focus to TO, so two scans in a row enter a whole
  // range. With the focus anywhere else the code goes to TO, replacing what was there.
  if (Focused() == from_) {
    from_->setText(code);
    to_->setFocus();
  } else {
    to_->setText(code);
  }
  ReleaseObrSm();
  // The hand-off's release lets macros run; this dialog still waits.
  HoldMacros();
}

void XzRptRangeInput::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  // Terminal digits 1 to 9 follow each other, so 1005 gives 5; 0 comes after 9 as 1010 and needs
  // its own branch.
  if (k >= kKeyDigit1 && k <= kKeyDigit9) {
    ProcessNumKeys(k - kKeyDigit1 + 1);
  } else if (k == kKeyDigit0) {
    ProcessNumKeys(0);
  } else if (k == kKeyBackSpace) {
    ProcessNumKeys(-1);
  } else if (k == kKeyClear) {
    from_->clear();
    to_->clear();
  } else if (k == kKeyDone) {
    XzRptRangeBtnCancel_clicked();
  } else if (k == kKeyEnter) {
    XzRptRangeBtnOK_clicked();
  } else if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    ProcessNumKeys(k - Qt::Key_0);
  } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (Focused() == from_) to_->setFocus();
    else ok_->setFocus();
  }
  // Unhandled keys are swallowed too and the base class is not called. Escape therefore does not
  // reject the dialog past Leave(), which cuts the scanner connection.
  event->accept();
}

// ---- the choice ----

XzRptRangeCombo::XzRptRangeCombo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "XzRptRangeCombo");
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("RangeComboFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Fill(frame_, QColor(176, 176, 176));
  box_ = new QComboBox(frame_);
  box_->setObjectName("XzRptRangeComboBox");
  box_->setGeometry(20, 20, 305, 40);
  box_->setFocusPolicy(Qt::NoFocus);
  ok_ = MakeButton(frame_, "XzRptRangeComboOK", QString(), QRect(20, 80, 145, 50));
  cancel_ = MakeButton(frame_, "XzRptRangeComboCancel", QString(), QRect(180, 80, 145, 50));
  connect(ok_, &QPushButton::clicked, this, &XzRptRangeCombo::XzRptRangeComboOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &XzRptRangeCombo::XzRptRangeComboCancel_clicked);
  connect(box_, &QComboBox::activated, this, &XzRptRangeCombo::XzRptRangeComboBox_activated);
  languageChange();
  init();
}

XzRptRangeCombo::~XzRptRangeCombo() = default;

void XzRptRangeCombo::languageChange() {
  setWindowTitle("XzRptRangeCombo");
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

void XzRptRangeCombo::init() {
  setGeometry(227, 167, 345, 145);
  frame_->setGeometry(0, 0, 345, 145);
  setFont(VeraMono(14));
  // The combo box shows its first row once it is filled, so OK without a choice means row 0.
  chosen_ = 0;
  // The report prompts' kinds as the list filler numbers them.
  static constexpr int kFillKind[5] = {kComboEmployees, 0, kComboDays, kComboAllEmployees, kComboDestinations};
  // Keeps the index inside the five entries of kFillKind; a higher kind leaves the list empty.
  if (func_idx > kDestinations) return;
  std::vector<char> rows(kComboListSize);
  std::vector<uint16_t> indexes(999);
  const int n = FillComboList(rows, kFillKind[func_idx], indexes);
  // The filler packs the rows at a fixed width into one buffer, so row 3 starts at byte 3 * width.
  // The wide list has its own row size, and the wrong one would start texts in the middle of a
  // row.
  const size_t width = func_idx == kAllEmployees ? kComboWideRow : kComboRow;
  for (int i = 0; i < n; ++i) box_->addItem(toUniString2(&rows[size_t(i) * width], 0));
}

void XzRptRangeCombo::XzRptRangeComboBox_activated(int index) {
  doTouchBuzzer();
  // The activated signal comes from the user's choice only, not from filling the box in init().
  chosen_ = index;
}

void XzRptRangeCombo::XzRptRangeComboOK_clicked() {
  doTouchBuzzer();
  // Stored only on OK; CANCEL leaves the shell's former value in place.
  Shell().SetRangeFrom(int16_t(chosen_));
  done(0);
}

void XzRptRangeCombo::XzRptRangeComboCancel_clicked() {
  doTouchBuzzer();
  done(-1);
}

int RunRangeCombo(QWidget* parent, int kind) {
  // Has to precede the construction, because init() picks the list by func_idx. The value is not
  // put back afterwards.
  func_idx = uint16_t(kind);
  XzRptRangeCombo dlg(parent);
  // On cancel the shell may still hold an earlier choice, so it is not read.
  if (dlg.exec() < 0) return -1;
  return Shell().RangeFrom();
}

// ---- the bridge's opener ----

int GuiOpeners::GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) {
  XzRptRangeInput dlg;
  dlg.setScanMode(scan);
  dlg.SetRange(lower, upper);
  dlg.setMaxLength(length);
  const int rc = dlg.exec();
  // After a cancel the caller's buffers are left untouched.
  if (rc < 0) return rc;
  dlg.GetRange(from, to);
  return 0;
}
