/*
 * Shows a modal menu of fixed entries and returns the index of the one chosen. ShowPopupMenu fills
 * the global popmenu before it builds the dialog, because the constructor takes the count, width
 * and button layout from it and init draws page 0 from its texts. Presses and keys end up in the
 * same slots: an entry sets chosen_ and accepts, closing sets -1 and rejects, and paging redraws
 * the buttons for page_. The entry texts are borrowed pointers, so the caller's strings have to
 * last until the dialog has closed.
 */
#include "entry/popup_menu.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"

popmenu_request popmenu;

namespace {

constexpr int kScreenW = 800;
constexpr int kCentre = 999;
constexpr int kRowH = 45;  // an entry row: a button of 35 and its gap
constexpr uint8_t kHandheldOrder = 0x01;  // context flag: a handheld order is replayed

// No focus and no default role: keys stay with the dialog's keyPressEvent, and Enter presses no
// button.
QPushButton* MakeButton(QWidget* parent, const QString& name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

popupmenuDlg::popupmenuDlg(QWidget* parent, const char* name)
    : EntryDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "popupmenuDlg");
  setModal(true);
  setSizeGripEnabled(false);
  const int c = Count();
  const int w = popmenu.width;
  const int h = Height();
  const int n = popmenu.no_close ? 1 : 0;
  resize(w, h);

  frame_ = new QFrame(this);
  frame_->setObjectName("PopupMenu_Frame");
  frame_->setGeometry(0, 0, w, h);
  frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  frame_->setLineWidth(1);
  Fill(frame_, QColor(176, 176, 176));

  title_ = new QLabel(frame_);
  title_->setObjectName("PopupMenu_Label");
  title_->setGeometry(0, 0, w, 35);
  title_->setFrameStyle(QFrame::Box);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  auto* box = new QWidget(frame_);
  box->setObjectName("PopupMenu_Btn_Grp");
  // Up to seven rows the box grows with the count; a longer menu keeps the bottom of seven rows,
  // 351, and has its page buttons below at 362. With 3 entries the box ends at 171 and the close
  // button starts at 182.
  const int bottom = c < 8 ? kRowH * c + 36 : 351;
  box->setGeometry(10, 45, w - 20, bottom - 45 + 1);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setSpacing(0);
  grid->setAlignment(Qt::AlignTop);
  // The box keeps its geometry; a short menu lets its buttons reach into the margin.
  grid->setSizeConstraint(QLayout::SetNoConstraint);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < std::min(c, kPopupPageEntries); ++i) {
    entries_[i] = MakeButton(box, QString("PopupMenu_Btn[%1]").arg(i));
    entries_[i]->setMinimumHeight(35);
    grid->addWidget(entries_[i], i, 0);
    // The id is the row on the page, 0 to 6; PopupMenu_Btn_clicked adds the page to it.
    group_->addButton(entries_[i], i);
  }

  if (c > kPopupPageEntries) {
    // Margins of 10 at both sides and between the buttons: width 400 gives half = 185, at 10 and
    // 205.
    const int half = (w - 30) / 2;
    pageUp_ = MakeButton(frame_, "PopupMenu_PageUp");
    pageUp_->setGeometry(10, 362, half, 35);
    pageDn_ = MakeButton(frame_, "PopupMenu_PageDn");
    pageDn_->setGeometry(half + 20, 362, half, 35);
    connect(pageUp_, &QPushButton::clicked, this, &popupmenuDlg::PopupMenu_PageUp_clicked);
    connect(pageDn_, &QPushButton::clicked, this, &popupmenuDlg::PopupMenu_PageDn_clicked);
  }
  if (n == 0) {
    close_ = MakeButton(frame_, "PopupMenu_Close");
    close_->setGeometry(10, c < 8 ? kRowH * c + 47 : 407, w - 20, 35);
    connect(close_, &QPushButton::clicked, this, &popupmenuDlg::PopupMenu_Close_clicked);
  }
  connect(group_, &QButtonGroup::idClicked, this, &popupmenuDlg::PopupMenu_Btn_clicked);
  init();
}

popupmenuDlg::~popupmenuDlg() = default;

void popupmenuDlg::init() {
  frame_->setFont(VeraMono(12));
  title_->setFont(VeraMono(14));
  chosen_ = -1;
  page_ = 0;
  PopupMenu_win_create(0);
}

int popupmenuDlg::Count() const { return std::clamp<int>(popmenu.count, 0, kMaxPopupEntries); }

// 3 entries give 227 with a close button and 187 without; from 8 entries on the height stays at
// 452 or 412.
int popupmenuDlg::Height() const {
  const int c = Count();
  const int n = popmenu.no_close ? 1 : 0;
  return c < 8 ? kRowH * c + 92 - 40 * n : 452 - 40 * n;
}

// Half of what the 480 lines leave beside Height(): for 3 entries and a close button (388 - 135) /
// 2 = 126, the same as (480 - 227) / 2. A change to Height() has to be repeated here.
int popupmenuDlg::CentredY() const {
  const int c = Count();
  const int n = popmenu.no_close ? 1 : 0;
  return c < 8 ? (388 - kRowH * c + 40 * n) / 2 : 14 + 20 * n;
}

void popupmenuDlg::setCenter() { move((kScreenW - popmenu.width) / 2, CentredY()); }

void popupmenuDlg::setPosition() {
  const int x = popmenu.x == kCentre ? (kScreenW - popmenu.width) / 2 : popmenu.x;
  const int y = popmenu.y == kCentre ? CentredY() : popmenu.y;
  move(x, y);
}

void popupmenuDlg::PopupMenu_win_create(short page) {
  const int c = Count();
  title_->setText(toUniString2(QString::fromLatin1(popmenu.title, qsizetype(strnlen(popmenu.title, sizeof popmenu.title))), 0));
  // A short menu has fewer than seven button objects, so the loop stops at the count. On the last
  // page the buttons without an entry are hidden: with 9 entries page 1 shows entries 7 and 8 and
  // hides five buttons.
  for (int i = 0; i < std::min(c, kPopupPageEntries); ++i) {
    const int entry = page * kPopupPageEntries + i;
    if (entry < c) {
      entries_[i]->setText(toUniString(popmenu.entries[entry] ? popmenu.entries[entry] : "", 0));
      entries_[i]->show();
    } else {
      entries_[i]->hide();
    }
  }
  if (c > kPopupPageEntries) {
    if (popmenu.page_style == 0) {
      pageUp_->setText(FuncKeyText(96));
      pageDn_->setText(FuncKeyText(95));
    } else if (popmenu.page_style == 1) {
      pageUp_->setText(FuncKeyText(98));
      pageDn_->setText(FuncKeyText(97));
    }
  }
  if (close_) {
    // A caption index outside the table gets the plain close caption.
    const uint8_t k = popmenu.close_caption < std::size(apubYesNo) ? popmenu.close_caption : 2;
    close_->setText(toUniString(apubYesNo[k], 0));
  }
}

void popupmenuDlg::Click() {
  if (!silent_) doTouchBuzzer();
}

void popupmenuDlg::PopupMenu_Btn_clicked(int row) {
  Click();
  // Row 2 on page 1 is entry 2 + 7 * 1 = 9.
  chosen_ = row + kPopupPageEntries * page_;
  accept();
}

void popupmenuDlg::PopupMenu_PageUp_clicked() {
  Click();
  if (page_ > 0) --page_;
  PopupMenu_win_create(page_);
}

void popupmenuDlg::PopupMenu_PageDn_clicked() {
  Click();
  // The last page counts from 0: 14 entries end at page 1, 15 at page 2.
  if (page_ >= (Count() - 1) / kPopupPageEntries) return;
  ++page_;
  PopupMenu_win_create(page_);
}

void popupmenuDlg::PopupMenu_Close_clicked() {
  Click();
  chosen_ = -1;
  reject();
}

void popupmenuDlg::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  const bool paged = Count() > kPopupPageEntries;
  silent_ = true;
  event->accept();
  if (k >= 1001 && k <= 1007) {
    // The key names a row of the page shown. With 9 entries on page 1, key 1002 is entry 8, while
    // 1003 would be entry 9 and is swallowed without effect.
    if (page_ * kPopupPageEntries + (k - 1000) - 1 < Count()) PopupMenu_Btn_clicked(k - 1001);
  } else if (k == 1010 || k == 1037 || k == Qt::Key_Escape) {
    PopupMenu_Close_clicked();
  } else if ((k == 1095 || k == Qt::Key_PageDown) && paged) {
    PopupMenu_PageDn_clicked();
  } else if ((k == 1096 || k == Qt::Key_PageUp) && paged) {
    PopupMenu_PageUp_clicked();
  } else {
    event->ignore();
  }
  silent_ = false;
}

int ShowPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                  uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) {
  // Leaves before popmenu is touched, so the previous request and its result stay as they were.
  if (GetECRpxgp()->ubFlags & kHandheldOrder) return 0;
  popmenu = popmenu_request{};
  popmenu.count = int16_t(std::min<int>(count, kMaxPopupEntries));
  // The reset above zeroed all 44 bytes and at most 43 are copied, so a title cut short still ends
  // in a zero.
  if (title) std::strncpy(popmenu.title, title, kPopupTitleLen);
  if (entries) std::copy_n(entries, popmenu.count, popmenu.entries);
  popmenu.page_style = page_style;
  popmenu.no_close = no_close;
  popmenu.close_caption = close_caption;
  popmenu.width = width;
  popmenu.result = -1;

  // A menu opened over another dialog must leave the flag set for the one below it.
  const bool wasOpen = DialogOpenFlag();
  SetDialogOpenFlag(true);
  popupmenuDlg dlg(nullptr);
  if (x == kCentre && y == kCentre) {
    dlg.setCenter();
  } else {
    // Setting these after construction is early enough: setPosition reads them, the constructor
    // does not.
    popmenu.x = x;
    popmenu.y = y;
    dlg.setPosition();
  }
  if (dlg.exec() == QDialog::Accepted) popmenu.result = dlg.chosen();
  if (!wasOpen) SetDialogOpenFlag(false);
  return popmenu.result;
}
