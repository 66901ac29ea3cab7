/*
 * Lets the operator pick a giving and a receiving employee and a scope, keeping the choice in
 * Shell() rather than in the dialog. init() fills both employee lists from one FillComboList call,
 * so a list position is also an index into employees_, which turns it into a record index. Picks
 * in the employee lists go through Choose(), which refuses the employee already at the other end,
 * and OK tests the stored values again before it ends the dialog.
 */
#include "gui/tableservice/check_transfer_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <span>

#include "devices/device_layer.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

namespace {

constexpr int kMaxEmployees = 999;

constexpr const char* aubClerkList[2] = {"FROM", " TO "};
constexpr const char* aubTransferMenu[2] = {"ALL CHECKS", "ONE CHECK"};

QComboBox* MakeCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  // The combo box takes no keyboard focus, so key presses are not used up changing its selection.
  c->setFocusPolicy(Qt::NoFocus);
  return c;
}

// One of the three boxes: a caption over its list.
QGroupBox* MakeBox(QWidget* parent, const char* name, int x, QLabel** label, const char* label_name, QComboBox** combo,
                   const char* combo_name) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(name);
  box->setGeometry(x, 5, 190, 90);
  auto* column = new QVBoxLayout(box);
  *label = new QLabel(box);
  (*label)->setObjectName(label_name);
  (*label)->setAlignment(Qt::AlignCenter);
  *combo = MakeCombo(box, combo_name);
  column->addWidget(*label);
  column->addWidget(*combo);
  return box;
}

}  // namespace

CTranDlg::CTranDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "CTranDlg");
  setModal(modal);

  frame_ = new QFrame(this);
  frame_->setObjectName("ChkTransFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame_->setGeometry(0, 0, 590, 150);
  Fill(frame_, QColor(176, 176, 176));

  fromBox_ =
      MakeBox(frame_, "ChkTransFrom_Box1", 5, &fromLabel_, "ChkTransFromLabel", &fromCombo_, "ChkTransFromCombo");
  toBox_ = MakeBox(frame_, "ChkTransFrom_Box2", 200, &toLabel_, "ChkTransToLabel", &toCombo_, "ChkTransToCombo");
  allBox_ = MakeBox(frame_, "ChkTransFrom_Box3", 395, &allLabel_, "ChkTransAllLabel", &allCombo_, "ChkTransAllCombo");

  group_ = new QFrame(frame_);
  group_->setObjectName("ChkTrans_Group");
  group_->setGeometry(5, 105, 580, 40);
  auto* row = new QHBoxLayout(group_);
  row->setContentsMargins(0, 0, 0, 0);
  ok_ = MakeTableButton(group_, "ChkTransOK");
  cancel_ = MakeTableButton(group_, "ChkTransCancel");
  row->addWidget(ok_);
  row->addWidget(cancel_);

  connect(ok_, &QPushButton::clicked, this, &CTranDlg::ChkTransOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &CTranDlg::ChkTransCancel_clicked);
  connect(fromCombo_, &QComboBox::activated, this, &CTranDlg::ChkTransFromCombo_activated);
  connect(toCombo_, &QComboBox::activated, this, &CTranDlg::ChkTransToCombo_activated);
  connect(allCombo_, &QComboBox::activated, this, &CTranDlg::ChkTransAllCombo_activated);
  // Both calls need the widgets built above. Filling the lists does not reach the connected slots,
  // because QComboBox::activated reports only the user's picks.
  languageChange();
  init();
}

CTranDlg::~CTranDlg() = default;

void CTranDlg::languageChange() { setWindowTitle("CTranDlg"); }

void CTranDlg::init() {
  setGeometry(105, 162, 590, 155);

  // Sized to the maximum first, because FillComboList writes into the span; then cut to the count
  // it returned. A count of zero or less leaves the lists empty.
  employees_.assign(kMaxEmployees, 0);
  std::vector<char> rows(kComboListSize);
  const int count = FillComboList(std::span<char>(rows), kComboNonTraining, std::span<uint16_t>(employees_));
  employees_.resize(count > 0 ? size_t(count) : 0);
  names_.clear();
  // Row i starts i * kComboRow characters into the buffer and belongs to employees_[i];
  // PositionOf() and Choose() rely on this shared order.
  for (size_t i = 0; i < employees_.size(); ++i) names_.push_back(toUniString(&rows[i * kComboRow], 0));

  setFont(VeraMono(14));
  fromLabel_->setText(toUniString2(aubClerkList[0], 0));
  toLabel_->setText(toUniString2(aubClerkList[1], 0));
  allLabel_->setText(toUniString2("CHECKS", 0));
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
  for (const QString& n : names_) {
    fromCombo_->addItem(n);
    toCombo_->addItem(n);
  }
  allCombo_->addItem(toUniString(aubTransferMenu[0], 0));
  allCombo_->addItem(toUniString(aubTransferMenu[1], 0));

  // The lists open on their first entry: the results name that employee,
  // so that OK transfers between the employees shown.
  const int16_t first = employees_.empty() ? int16_t(-1) : int16_t(employees_.front());
  // Both ends start on the same employee, so OK is refused until one of them is changed. With no
  // employees both are -1.
  Shell().SetRangeFrom(first);
  Shell().SetRangeTo(first);
  Shell().SetRangeScope(0);
}

int CTranDlg::PositionOf(int index) const {
  for (size_t i = 0; i < employees_.size(); ++i)
    if (employees_[i] == index) return int(i);
  return -1;
}

// Compares record indexes, not list positions. With 4 giving and 7 receiving, picking 7 as the
// giver shows the error, keeps 4 stored and moves the list back to the row of 4.
void CTranDlg::Choose(QComboBox* box, int position, bool from) {
  if (position < 0 || size_t(position) >= employees_.size()) return;
  const int16_t index = int16_t(employees_[size_t(position)]);
  const int16_t mine = from ? Shell().RangeFrom() : Shell().RangeTo();
  const int16_t other = from ? Shell().RangeTo() : Shell().RangeFrom();
  if (index == other) {
    DispRegErr(GetECRpxgp(), kErrRangeOver);
    // The box already shows the refused pick when the slot runs, so it has to be set back by hand.
    box->setCurrentIndex(PositionOf(mine));
    return;
  }
  if (from) Shell().SetRangeFrom(index);
  else Shell().SetRangeTo(index);
}

void CTranDlg::ChkTransFromCombo_activated(int position) { Choose(fromCombo_, position, true); }

void CTranDlg::ChkTransToCombo_activated(int position) { Choose(toCombo_, position, false); }

// The row number is the stored scope, so the order of aubTransferMenu must stay as it is.
void CTranDlg::ChkTransAllCombo_activated(int position) { Shell().SetRangeScope(int16_t(position)); }

void CTranDlg::ChkTransOK_clicked() {
  doTouchBuzzer();
  // Choose() sees only picks, so the opening state with both ends on the first entry is caught
  // here, as is an empty list with both at -1.
  if (Shell().RangeFrom() == Shell().RangeTo()) {
    DispRegErr(GetECRpxgp(), kErrRangeOver);
    return;
  }
  if (Shell().RangeFrom() == -1 || Shell().RangeTo() == -1 || Shell().RangeScope() == -1) {
    DispRegErr(GetECRpxgp(), kErrWrongValue);
    return;
  }
  done(0);
}

void CTranDlg::ChkTransCancel_clicked() {
  doTouchBuzzer();
  reject();
}

void CTranDlg::reject() {
  done(-1);
}

void CTranDlg::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) ChkTransCancel_clicked();
}
