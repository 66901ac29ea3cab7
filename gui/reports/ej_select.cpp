/*
 * Lets the operator tick the kinds of journal line to report and passes the choice to GetEJRptMask
 * on OK. `flags` follows the boxes as they are tapped and is rebuilt from them on OK, so the boxes
 * shown decide the result. SELECT ALL ticks and locks the boxes of all kinds while it is on.
 * Cancelling ends the dialog without touching the mask.
 */
#include "gui/reports/ej_select.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/text_fmt.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kFirstKindText = 55;   // display texts 55..68 name the kinds
constexpr int kSelectAllText = 231;  // descriptor "SELECT ALL"
constexpr int kKindLen = 25, kSelectAllLen = 41;

QString SystemCaption(int table, int n, int width) {
  char text[kDescriptorSize] = {};
  GetDescriptors(table, n, text);
  return toUniString(QString::fromLatin1(text), width);
}

}  // namespace

XzRptEJSelect::XzRptEJSelect(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "XzRptEJSelect"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("EJSelectFrame");
  frame_->setGeometry(0, 0, 595, 370);
  frame_->setFrameShape(QFrame::StyledPanel);
  all_ = new QCheckBox(frame_);
  all_->setObjectName("EJSelectAll");
  all_->setGeometry(12, 8, 571, 32);
  all_->setFocusPolicy(Qt::NoFocus);
  left_ = new QButtonGroup(this);
  left_->setObjectName("EJSelectButtonGrp1");
  // Button groups are exclusive by default, which would allow only one ticked box in each column.
  left_->setExclusive(false);
  right_ = new QButtonGroup(this);
  right_->setObjectName("EJSelectButtonGrp2");
  right_->setExclusive(false);
  for (int i = 0; i < kBoxes; ++i) {
    auto* box = new QCheckBox(frame_);
    box->setObjectName(QString("EJSelect%1").arg(i + 1));
    // Even boxes go left and odd ones right, two to a row: box index 5 lands in the right column
    // at y = 46 + 2 * 34 = 114. The index is also the button id, so both groups can share one
    // handler.
    box->setGeometry(i % 2 == 0 ? 12 : 302, 46 + (i / 2) * 34, 282, 32);
    box->setFocusPolicy(Qt::NoFocus);
    (i % 2 == 0 ? left_ : right_)->addButton(box, i);
    boxes_[size_t(i)] = box;
  }
  ok_ = MakeButton(frame_, "EJSelectOK", 170, 310, 120, 50);
  cancel_ = MakeButton(frame_, "EJSelectCancel", 305, 310, 120, 50);
  languageChange();
  connect(cancel_, &QPushButton::clicked, this, &XzRptEJSelect::EJSelectCancel_clicked);
  connect(ok_, &QPushButton::clicked, this, &XzRptEJSelect::EJSelectOK_clicked);
  connect(all_, &QCheckBox::clicked, this, &XzRptEJSelect::EJSelectAll_clicked);
  connect(left_, &QButtonGroup::idClicked, this, &XzRptEJSelect::EJSelect_clicked);
  connect(right_, &QButtonGroup::idClicked, this, &XzRptEJSelect::EJSelect_clicked);
  // Comes last because it sets texts on widgets that must already exist. Called from a
  // constructor, a virtual method runs this class's version, not an override in a derived class.
  init();
}

XzRptEJSelect::~XzRptEJSelect() = default;

void XzRptEJSelect::languageChange() { setWindowTitle("EJ SELECTION"); }

void XzRptEJSelect::init() {
  setGeometry(102, 55, 595, 370);
  frame_->setFont(VeraMono(14));
  ok_->setText(apubYesNo[4]);
  cancel_->setText(apubYesNo[5]);
  flags.fill(0);
  for (int i = 0; i < kKinds; ++i) boxes_[size_t(i)]->setText(SystemCaption(kTblDispMsg, kFirstKindText + i, kKindLen));
  all_->setText(SystemCaption(kTblDesc, kSelectAllText, kSelectAllLen));
  // There are 16 boxes but 14 kinds. The two spare boxes stay hidden and unticked, so only SELECT
  // ALL ever sets their flags.
  for (int i = kKinds; i < kBoxes; ++i) boxes_[size_t(i)]->hide();
}

void XzRptEJSelect::EJSelect_clicked(int box) {
  if (box < 0 || box >= kBoxes) return;
  flags[size_t(box)] = boxes_[size_t(box)]->isChecked() ? 1 : 0;
}

void XzRptEJSelect::EJSelectAll_clicked() {
  doTouchBuzzer();
  const bool all = all_->isChecked();
  // Every kind is shown chosen while SELECT ALL stands; unchecking it
  // leaves the marks for the operator to clear one by one.
  for (int i = 0; i < kKinds; ++i) {
    // Ticking a box from code does not emit the click signal, so EJSelect_clicked does not run;
    // that is why the flags are refilled below.
    if (all) boxes_[size_t(i)]->setChecked(true);
    boxes_[size_t(i)]->setEnabled(!all);
  }
  for (int i = 0; i < kBoxes; ++i) flags[size_t(i)] = all || boxes_[size_t(i)]->isChecked() ? 1 : 0;
}

void XzRptEJSelect::EJSelectOK_clicked() {
  doTouchBuzzer();
  // What the boxes show is what is chosen, whatever SELECT ALL did before.
  const bool all = all_->isChecked();
  for (int i = 0; i < kBoxes; ++i) flags[size_t(i)] = all || boxes_[size_t(i)]->isChecked() ? 1 : 0;
  // The flags must be final at this point, since the mask is built from them.
  GetEJRptMask(flags.data());
  // 0 is success here, although it equals QDialog::Rejected. Callers have to test for a negative
  // result, as RunEJSelect does, and not for Accepted.
  done(0);
}

void XzRptEJSelect::EJSelectCancel_clicked() {
  doTouchBuzzer();
  done(-1);
}

int RunEJSelect(QWidget* parent) {
  XzRptEJSelect dlg(parent);
  return dlg.exec() < 0 ? -1 : 0;
}
