/*
 * Shows the PLU index one page at a time and keeps the code of each row shown in codes_, so the
 * row number is enough to find the chosen PLU. The up and down buttons both go through DrawList,
 * which walks the index from next_ and notes in shown_ where the page began. OK closes the dialog
 * only while a row is selected, so GetPluCode then has a code to give.
 */
#include "system/plu_list_dlg.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "system/dialog_parts.h"
#include "system/plu_pages.h"

PluList::PluList(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "PluList"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("PluListFrame");
  frame_->setGeometry(0, 0, 416, 434);
  frame_->setFrameShape(QFrame::StyledPanel);
  list_ = new QListWidget(frame_);
  list_->setObjectName("PluListView");
  list_->setGeometry(8, 8, 320, 418);
  list_->setFocusPolicy(Qt::NoFocus);
  up_ = MakeButton(frame_, "PluListUp", 336, 8, 72, 72);
  down_ = MakeButton(frame_, "PluListDown", 336, 88, 72, 72);
  ok_ = MakeButton(frame_, "PluListOK", 336, 298, 72, 60);
  cancel_ = MakeButton(frame_, "PluListCancel", 336, 366, 72, 60);
  languageChange();
  connect(ok_, &QPushButton::clicked, this, &PluList::PluListOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &PluList::PluListCancel_clicked);
  connect(up_, &QPushButton::clicked, this, &PluList::PluListUp_clicked);
  connect(down_, &QPushButton::clicked, this, &PluList::PluListDown_clicked);
  // Comes last because init works on the widgets created above and draws the first page.
  init();
}

void PluList::init() {
  setGeometry(192, 23, 416, 434);
  setCursor(Qt::ArrowCursor);
  frame_->setFont(VeraMono(14));
  ok_->setText("OK");
  cancel_->setText("CANCEL");
  up_->setIcon(ArrowIcon("p_arrow_up.png"));
  down_->setIcon(ArrowIcon("p_arrow_down.png"));
  next_ = shown_ = 0;
  DrawList(kDrawPage);
}

void PluList::languageChange() { setWindowTitle("PluList"); }

void PluList::DrawList(int flags) {
  list_->clear();
  rows_ = 0;
  // Going back only moves next_ to the start of the previous page; the loop below then fills the
  // list as for any other page. On an error the list stays empty, while next_ and shown_ keep
  // their values.
  if (flags & kDrawBack) {
    const int rc = FindPrevPlu();
    if (rc < 0) {
      DispErr(GetECRpxgp(), rc);
      return;
    }
  }
  const int start = next_;
  const int count = PluCount();
  for (int p = start; p < count; ++p) {
    price_plu_main plu;
    const int rc = ReadIndexPlu(p, &plu);
    // Unlistable PLUs and failed reads are both passed over, so a page can span more than
    // kPageRows positions. With only 3 and 7 unlistable, the first page covers 0 to 21 and next_
    // becomes 22.
    if (rc != 1) continue;
    list_->addItem(toUniString(QString::fromLatin1(plu.acDesc, 20), 0));
    std::memcpy(codes_[rows_], plu.aubPluCode, kPluCodeLen);
    if (++rows_ == kPageRows) {
      shown_ = start;
      next_ = p + 1;
      return;
    }
  }
  // The end of the index: a short page, and Down shows it again.
  shown_ = start;
}

// Up shows the page before the one shown (from a short last page too).
int PluList::FindPrevPlu() {
  const int from = rows_ == kPageRows ? next_ : shown_;
  const int back = rows_ == kPageRows ? 2 * kPageRows : kPageRows;
  const int p = CountBackPlus(from, back);
  if (p < 0) return p;
  next_ = p;
  return 0;
}

void PluList::GetPluCode(uint8_t code[kPluCodeLen]) const {
  const int row = list_->currentRow();
  // The selection is checked too, because a Qt list can have a current row that is not selected.
  if (row < 0 || row >= rows_ || list_->selectedItems().isEmpty()) {
    code[0] = 0;
    return;
  }
  std::memcpy(code, codes_[row], kPluCodeLen);
}

void PluList::PluListOK_clicked() {
  doTouchBuzzer();
  uint8_t code[kPluCodeLen];
  GetPluCode(code);
  if (list_->currentRow() < 0 || list_->selectedItems().isEmpty()) {
    DispErr(GetECRpxgp(), kErrNothingSelected);
    return;
  }
  accept();
}

void PluList::PluListCancel_clicked() {
  doTouchBuzzer();
  reject();
}

void PluList::PluListUp_clicked() {
  doTouchBuzzer();
  DrawList(kDrawPage | kDrawBack);
}

void PluList::PluListDown_clicked() {
  doTouchBuzzer();
  DrawList(kDrawPage);
}
