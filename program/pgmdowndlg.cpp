/*
 * Turns ticks on five tab pages into the flag bytes of xPgmDown and starts the download from them.
 * The constructor builds the boxes, then languageChange empties the captions and init fills them,
 * in that order. OK needs at least one register and one program item before it calls PgmDown,
 * which holds the caller until it returns. Progress texts come back through NotifyOpenDialog,
 * which finds the dialog by the global pxPgmDownDlg; RunPgmDownDlg keeps that pointer and the
 * callback set while the dialog runs. OK, CANCEL, the keys and reject all end in Leave, which
 * closes once.
 */
#include "program/pgmdowndlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/remote/pgm_down.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"

PgmDownDlg* pxPgmDownDlg = nullptr;

namespace {

constexpr const char* apubRegTabStr = "REG#";
constexpr const char* apubPgmTabStr = "PGM#";
constexpr const char* apubAllRegDownStr = "DOWNLOADING TO ALL REGISTERS";
constexpr const char* apubAllPgmDownStr = "DOWNLOADING ALL FILES";
constexpr const char* apubDownRegSelStr = "REGISTER SELECTION";
constexpr const char* apubDownPgmSelStr = "PROGRAM FILE SELECTION";
constexpr const char* kStatusText = "PGM DOWN";
constexpr int kNothingSelected = -195;
constexpr int kDoneKey = 1037;
// Two columns of nine boxes. The four program pages hold 4 * 18 = 72 boxes, which must stay equal
// to kBoxes, since the constructor fills pgms_ page by page.
constexpr int kItemsPerPage = 18;

QFont Mono(int points) { return QFont("vera_mono", points); }

// A partly checked box counts as ticked too; only Unchecked is a no.
bool Ticked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

// The bridge from the download: at most 40 characters, line feeds as
// blanks, to the dialog while it runs.
void NotifyOpenDialog(const char* text) {
  if (pxPgmDownDlg == nullptr || text == nullptr) return;
  // One byte longer than the longest copy and zero-filled, so a text cut off by strncpy still ends
  // in a zero.
  char line[kNotifyLen + 1] = {};
  std::strncpy(line, text, kNotifyLen);
  for (char& c : line)
    if (c == '\n') c = ' ';
  pxPgmDownDlg->PgmDownNotify(line);
}

}  // namespace

PgmDownDlg::PgmDownDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "PgmDownDlg");
  setModal(modal);
  auto* frame = new QFrame(this);
  frame->setObjectName("PgmDownFrame");
  frame->setGeometry(0, 0, 640, 480);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  ok_ = new QPushButton(frame);
  ok_->setObjectName("PgmDownOK");
  ok_->setGeometry(6, 435, 310, 40);
  cancel_ = new QPushButton(frame);
  cancel_->setObjectName("PgmDownCancel");
  cancel_->setGeometry(320, 435, 310, 40);
  // Without focus or auto-default, neither button can be pressed by Enter or the space bar; keys
  // go to keyPressEvent.
  for (QPushButton* b : {ok_, cancel_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  tab_ = new QTabWidget(frame);
  tab_->setObjectName("PgmDownTab");
  tab_->setGeometry(8, 7, 620, 425);
  for (int p = 0; p < kPages; ++p) {
    auto* page = new QWidget(tab_);
    page->setObjectName(QString("PgmDown%1").arg(p + 1));
    status_[p] = new QLabel(page);
    status_[p]->setObjectName(QString("PgmDownText%1").arg(p + 1));
    status_[p]->setGeometry(320, 5, 280, 30);
    status_[p]->setFrameShape(QFrame::Box);
    Fill(status_[p], QColor(255, 255, 0));
    auto* box = new QGroupBox(page);
    box->setObjectName(QString("PgmDownRegSelGrpBox%1").arg(p + 1));
    box->setGeometry(p == 0 ? 18 : 8, p == 0 ? 55 : 45, 576, p == 0 ? 310 : 342);
    groupBoxes_[p] = box;
    auto* inner = new QWidget(box);
    inner->setObjectName(QString("buttonGroup%1").arg(p + 1));
    inner->setGeometry(0, 0, 576, p == 0 ? 310 : 342);
    auto* group = new QButtonGroup(inner);
    // Not exclusive, so any number of boxes can be ticked. The group serves only the touch beep;
    // the ticks themselves are read when OK is pressed.
    group->setExclusive(false);
    connect(group, &QButtonGroup::idClicked, this, &PgmDownDlg::buttonGroup_clicked);
    if (p == 0) {
      regAll_ = new QCheckBox(page);
      regAll_->setObjectName("PgmDownRegSelectAll");
      regAll_->setGeometry(8, 2, 300, 36);
      for (int r = 0; r < kRegisters; ++r) {
        regs_[r] = new QCheckBox(inner);
        regs_[r]->setObjectName(QString("PgmDownReg%1").arg(r + 1));
        // Eight boxes to a column: r = 17 gives column 2, row 1, so x = 50 + 260 = 310 and y = 8 +
        // 35 = 43.
        regs_[r]->setGeometry(50 + 130 * (r / 8), 8 + 35 * (r % 8), 100, 40);
        regs_[r]->setTristate(false);
        group->addButton(regs_[r], r);
      }
    } else {
      if (p == 1) {
        pgmAll_ = new QCheckBox(page);
        pgmAll_->setObjectName("PgmDownPgmSelectAll");
        pgmAll_->setGeometry(8, 2, 300, 36);
      }
      for (int k = 0; k < kItemsPerPage; ++k) {
        // Items are numbered on across the pages: page p = 2 with k = 5 gives n = 23, the box
        // named PgmDownPgm24. The same n indexes pgms_ and the item flags.
        const int n = (p - 1) * kItemsPerPage + k;
        pgms_[n] = new QCheckBox(inner);
        pgms_[n]->setObjectName(QString("PgmDownPgm%1").arg(n + 1));
        pgms_[n]->setGeometry(k / 9 == 0 ? 10 : 285, 3 + 35 * (k % 9), 260, 40);
        group->addButton(pgms_[n], n);
      }
    }
    tab_->addTab(page, QString());
  }
  // Has to run before init, because it blanks the captions that init sets.
  languageChange();
  resize(QSize(642, 481).expandedTo(minimumSizeHint()));
  connect(regAll_, &QCheckBox::clicked, this, &PgmDownDlg::PgmDownRegSelectAll_clicked);
  connect(pgmAll_, &QCheckBox::clicked, this, &PgmDownDlg::PgmDownPgmSelectAll_clicked);
  connect(ok_, &QPushButton::clicked, this, &PgmDownDlg::PgmDownOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &PgmDownDlg::PgmDownCancel_clicked);
  connect(tab_, &QTabWidget::currentChanged, this, &PgmDownDlg::PgmDownTab_currentChanged);
  init();
}

void PgmDownDlg::languageChange() {
  setWindowTitle("PgmDownDlg");
  for (int r = 0; r < kRegisters; ++r) regs_[r]->setText(QString("REG#%1").arg(r + 1));
  for (QLabel* s : status_) s->setText(kStatusText);
  ok_->setText(QString());
  cancel_->setText(QString());
  regAll_->setText(QString());
  pgmAll_->setText(QString());
  for (QWidget* g : groupBoxes_) static_cast<QGroupBox*>(g)->setTitle(QString());
  for (QCheckBox* b : pgms_) b->setText(QString());
  for (int p = 0; p < kPages; ++p) tab_->setTabText(p, QString());
}

void PgmDownDlg::init() {
  quietTab_ = 1;
  const QFont small = Mono(12);
  regAll_->setFont(small);
  regAll_->setText(toUniString2(apubAllRegDownStr, 0));
  pgmAll_->setFont(small);
  pgmAll_->setText(toUniString2(apubAllPgmDownStr, 0));
  for (int p = 0; p < kPages; ++p) {
    auto* box = static_cast<QGroupBox*>(groupBoxes_[p]);
    box->setFont(small);
    box->setTitle(toUniString2(p == 0 ? apubDownRegSelStr : apubDownPgmSelStr, 0));
  }
  // Boxes past the last item exist but stay hidden and get no text; the loops over items stop at
  // kPgmDownItems and so never read them.
  for (int n = 0; n < kBoxes; ++n) {
    if (n < kPgmDownItems) pgms_[n]->setText(toUniString(apubPgmDownStr[size_t(n)], 0));
    else pgms_[n]->hide();
  }
  const QFont large = Mono(18);
  tab_->setFont(large);
  ok_->setFont(large);
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setFont(large);
  cancel_->setText(toUniString(apubYesNo[5], 0));
  tab_->setTabText(0, apubRegTabStr);
  for (int p = 1; p < kPages; ++p) tab_->setTabText(p, QString("%1%2").arg(apubPgmTabStr).arg(p));
  for (QLabel* s : status_) s->setFont(Mono(14));
}

void PgmDownDlg::PgmDownRegSelectAll_clicked() {
  // The clicked signal comes after the box has toggled, so this is the new state. The single boxes
  // are only disabled: they keep their ticks and show them again when "all" is taken back.
  const bool all = Ticked(regAll_);
  doTouchBuzzer();
  for (QCheckBox* b : regs_) b->setEnabled(!all);
}

void PgmDownDlg::PgmDownPgmSelectAll_clicked() {
  const bool all = Ticked(pgmAll_);
  doTouchBuzzer();
  for (int n = 0; n < kPgmDownItems; ++n) pgms_[n]->setEnabled(!all);
}

void PgmDownDlg::buttonGroup_clicked(int) { doTouchBuzzer(); }

void PgmDownDlg::PgmDownOK_clicked() {
  if (closed_) return;
  remote_global* ctx = GetECRpxgp();
  doTouchBuzzer();
  // Drops the flags of an earlier run or of an OK that was refused, so the bytes below need only
  // be set, never cleared.
  std::memset(xPgmDown, 0, sizeof xPgmDown);
  if (!Ticked(regAll_)) {
    // Byte 0 set means single registers, and left at 0 means all; byte 1 says the same for the
    // items. With REG#3 and the fifth item ticked, both bytes are 1, as are kPgmDownTermFlags + 2
    // and kPgmDownItemFlags + 4.
    xPgmDown[0] = 1;
    bool any = false;
    for (int r = 0; r < kRegisters; ++r)
      if (Ticked(regs_[r])) {
        xPgmDown[kPgmDownTermFlags + r] = 1;
        any = true;
      }
    if (!any) {
      // The dialog stays open after the error, so the user can tick a box and press OK again.
      DispErr(ctx, kNothingSelected);
      return;
    }
  } else {
    std::memset(xPgmDown + kPgmDownTermFlags, 1, kPgmDownTerminals);
  }
  if (Ticked(pgmAll_)) {
    std::memset(xPgmDown + kPgmDownItemFlags, 1, kPgmDownItems);
  } else {
    xPgmDown[1] = 1;
    bool any = false;
    for (int n = 0; n < kPgmDownItems; ++n)
      if (Ticked(pgms_[n])) {
        xPgmDown[kPgmDownItemFlags + n] = 1;
        any = true;
      }
    if (!any) {
      DispErr(ctx, kNothingSelected);
      return;
    }
  }
  PgmDown(ctx);
  Leave(0);
}

void PgmDownDlg::PgmDownCancel_clicked() {
  if (closed_) return;
  doTouchBuzzer();
  Leave(-1);
}

// Goes straight to Leave, without the touch beep of the CANCEL button.
void PgmDownDlg::reject() { Leave(-1); }

void PgmDownDlg::Leave(int result) {
  if (closed_) return;
  // Set before done and never reset, so a second OK or CANCEL does nothing and an object serves
  // one run only.
  closed_ = true;
  done(result);
}

void PgmDownDlg::keyPressEvent(QKeyEvent* e) {
  // Every other key is dropped: Enter presses no button.
  if (e->key() == kDoneKey || e->key() == Qt::Key_Escape) PgmDownCancel_clicked();
}

void PgmDownDlg::PgmDownTab_currentChanged(int) {
  if (quietTab_) {
    quietTab_ = 0;
    return;
  }
  doTouchBuzzer();
}

void PgmDownDlg::PgmDownNotify(const char* text) {
  const int page = tab_->currentIndex();
  // A tab widget without a current page reports -1, which must not index status_.
  if (page < 0 || page >= kPages) return;
  status_[page]->setText(toUniString2(text, 0));
  // The download runs in this task: the event loop does not paint meanwhile.
  status_[page]->repaint();
}

void RunPgmDownDlg(QWidget* parent) {
  PgmDownDlg dlg(parent, nullptr, false, Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
  // The pointer is set before the callback is registered and cleared after it is removed, and both
  // happen while dlg still exists. So no progress text can reach a destroyed dialog.
  pxPgmDownDlg = &dlg;
  SetPgmDownNotify(&NotifyOpenDialog);
  dlg.exec();
  SetPgmDownNotify(nullptr);
  pxPgmDownDlg = nullptr;
}
