/*
 * Runs the programming of function keys and key links as two nested dialogs. The outer one shows
 * the title, the key number and the paging buttons; the inner one shows the items of a single key
 * and edits them through FuncKeyEdit. RunFuncOptDlg prepares the outer dialog, whose timer then
 * starts a loop that builds an inner editor for the current keyIndex. Paging or entering a number
 * changes keyIndex and closes the editor, and the loop opens the next one. Only the close action
 * sets closing, which ends the loop and accepts the outer dialog.
 */
#include "program/options/func_opt_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "devices/device_layer.h"
#include "entry/func_key_text.h"
#include "optmodel/func_key_paging.h"
#include "optmodel/func_key_types.h"
#include "optmodel/option_layout.h"
#include "store/bridge.h"
#include "store/func_key.h"
#include "store/input_rings.h"

// Set only while the dialogs run: RunFuncOptDlg sets and clears the first, the editor loop the
// second. The editor needs the first to pass its keys on.
P_FuncOptDlg* subFuncOpt = nullptr;
P_FuncOptSubDlg* subFunc = nullptr;

namespace {
FuncOptHooks g_hooks;
}

// The hooks are shared by the editors opened afterwards. Without a tare hook the tare item does
// nothing, and without a port hook a port field is set to 0.
void SetFuncOptHooks(FuncOptHooks hooks) { g_hooks = std::move(hooks); }

namespace {

// Entries 0 and 3 are the titles and 1 and 4 the number labels, for function keys and key links in
// turn; entry 1 also titles the number entry window.
const char* const xPgm_FuncStr[] = {"FUNCTION KEY #%3d PROGRAMMING", "FUNCTION KEY #", "DEFAULT DESC",
                                    "KEY LINK #%3d PROGRAMMING", "KEY LINK #"};
constexpr const char* kSelectKeyTitle = "SELECT FUNCTION KEY";
constexpr const char* kClose = "CLOSE";
constexpr int kNoProgrammableKey = -81;
constexpr int kPageDownCode = 95, kPageUpCode = 96, kDoneCode = 37;
// Hardware keys arrive as Qt key codes raised by 1000, so the done key, 37, is matched as 1037.
constexpr int kHwKeyBase = 1000;
// These codes and item numbers repeat those of FuncKeyEdit and must agree with them, as they
// decide which values are redrawn after a change.
constexpr int kPercentFirst = 157, kPercentLast = 166, kTipFirst = 232, kTipLast = 234;
constexpr int kCurrFirst = 26, kCurrLast = 30;
constexpr int kHaloItem = 3, kRateItem = 3, kRateDecimalsItem = 6;

QFont Mono(int points) { return QFont("vera_mono", points); }

}  // namespace

// ---------------------------------------------------------------- dialog

P_FuncOptDlg::P_FuncOptDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_FuncOptDlg");
  setModal(modal);
  main_ = new QFrame(this);
  main_->setObjectName("FuncOpt_Frame_Main");
  main_->setGeometry(0, 0, 800, 480);
  main_->setStyleSheet("#FuncOpt_Frame_Main { background-color: rgb(116, 181, 255); }");
  main_->setFont(Mono(14));
  title_ = new QLabel(main_);
  title_->setObjectName("FuncOpt_Label");
  title_->setGeometry(0, 0, 800, 35);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFrameShape(QFrame::Box);
  title_->setAutoFillBackground(true);
  title_->setStyleSheet("background-color: rgb(170, 170, 255);");
  title_->setFont(Mono(18));

  auto* header = new QFrame(main_);
  header->setObjectName("FuncOpt_Frame_Opt");
  header->setGeometry(5, 40, 790, 30);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(0, 0, 0, 0);
  lvlNoLbl_ = new QLabel(header);
  lvlNoLbl_->setObjectName("FuncOpt_LvlNo_Lbl");
  lvlNoBtn_ = new QPushButton(header);
  lvlNoBtn_->setObjectName("FuncOpt_LvlNo_Btn");
  lvlNoBtn_->setMinimumWidth(80);
  descLbl_ = new QLabel(header);
  descLbl_->setObjectName("FuncOpt_Desc_Lbl");
  descLbl_->setMinimumWidth(160);
  descBtn_ = new QPushButton(header);
  descBtn_->setObjectName("FuncOpt_Desc_Btn");
  descBtn_->setMinimumWidth(185);
  // The description is shown for information only and cannot be pressed.
  descBtn_->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(lvlNoLbl_), static_cast<QWidget*>(lvlNoBtn_),
                     static_cast<QWidget*>(descLbl_), static_cast<QWidget*>(descBtn_)})
    hl->addWidget(w);

  auto* footer = new QFrame(main_);
  footer->setObjectName("FuncOpt_Frame_End");
  footer->setGeometry(5, 445, 790, 30);
  auto* fl = new QHBoxLayout(footer);
  fl->setContentsMargins(0, 0, 0, 0);
  pageUp_ = new QPushButton(footer);
  pageUp_->setObjectName("FuncOpt_PageUp");
  pageDn_ = new QPushButton(footer);
  pageDn_->setObjectName("FuncOpt_PageDn");
  close_ = new QPushButton(footer);
  close_->setObjectName("FuncOpt_Close");
  // Push buttons in a dialog are auto-default in Qt. With that and the focus turned off, the Enter
  // key cannot press one of them by accident.
  for (QPushButton* b : {pageUp_, pageDn_, close_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    fl->addWidget(b);
  }
  languageChange();
  connect(lvlNoBtn_, &QPushButton::clicked, this, &P_FuncOptDlg::FuncOpt_LvlNo_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_FuncOptDlg::FuncOpt_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_FuncOptDlg::FuncOpt_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_FuncOptDlg::FuncOpt_Close_clicked);
  init();
}

P_FuncOptDlg::~P_FuncOptDlg() {
  // Clears the pointer only if it still refers to this dialog, so that another one's entry
  // survives.
  if (subFuncOpt == this) subFuncOpt = nullptr;
}

void P_FuncOptDlg::init() {
  setGeometry(0, 0, 800, 480);
  setCursor(Qt::BlankCursor);
}

// Leaves the labels and buttons blank; FuncOpt_win_create fills them once the key is known.
void P_FuncOptDlg::languageChange() {
  setWindowTitle("Function Key Programming");
  for (QLabel* l : {title_, lvlNoLbl_, descLbl_}) l->clear();
  for (QPushButton* b : {lvlNoBtn_, descBtn_, pageUp_, pageDn_, close_}) b->setText(QString());
}

// Must run before FuncOpt_win_create, which uses the mode and numberBase to turn keyIndex into the
// number shown.
void P_FuncOptDlg::FuncOpt_setType(unsigned short m) {
  mode = m;
  if (m == kKeyLinkMode) numberBase = kKeyLinkBase;
}

void P_FuncOptDlg::FuncOpt_win_create() {
  const int code = keyIndex + 1;
  const bool link = mode == kKeyLinkMode;
  char text[64];
  // Links are numbered from 1 starting at index 600, so index 604 is titled as link 5. For
  // function keys the title shows the code itself.
  std::snprintf(text, sizeof text, link ? xPgm_FuncStr[3] : xPgm_FuncStr[0], link ? keyIndex - 599 : code);
  title_->setText(text);
  lvlNoLbl_->setText(link ? xPgm_FuncStr[4] : xPgm_FuncStr[1]);
  lvlNoBtn_->setText(QString::number(keyIndex - numberBase + 1));
  descLbl_->setText(xPgm_FuncStr[2]);
  descBtn_->setText(QString::fromLatin1(apubFuncName(code)).left(kFuncNameLen));
  pageUp_->setText(FuncKeyText(kPageUpCode, KeyTextForm::kPlain));
  pageDn_->setText(FuncKeyText(kPageDownCode, KeyTextForm::kPlain));
  close_->setText(kClose);
  // Only the first call starts the editor loop; the calls made from inside the loop just refresh
  // the title and header. The timer is needed because RunFuncOptDlg calls this before exec, and
  // the loop must run within the outer dialog's event loop for its accept to end it.
  if (!editorOpened) {
    reopen = 1;
    editorOpened = 1;
    QTimer::singleShot(10, this, &P_FuncOptDlg::FuncOpt_sub_create);
  }
}

// Blocks in the editor's exec until the editor closes, then starts again with whatever keyIndex is
// by then. As reopen stays 1 until the close action, closing an editor by itself means moving on
// to the next key.
void P_FuncOptDlg::FuncOpt_sub_create() {
  do {
    editorOpened = 1;
    FuncOpt_win_create();
    auto* sub = new P_FuncOptSubDlg(this, "P_FuncOptSubDlg", true, Qt::Dialog | Qt::FramelessWindowHint, keyIndex);
    sub_ = sub;
    subFunc = sub;
    sub->FuncOptSub_win_create();
    sub->show();
    sub->exec();
    // Both pointers are cleared before the editor is deleted, so CloseEditor cannot reach a dead
    // object. The explicit delete keeps used editors from piling up as children of this dialog.
    sub_ = nullptr;
    subFunc = nullptr;
    delete sub;
  } while (reopen && !closing);
  if (closing) {
    accept();
  }
}

// Ends the running editor's exec, which lets the loop in FuncOpt_sub_create go on; without an
// editor it does nothing. The callers set keyIndex or the closing flags first, because the loop
// reads them next.
void P_FuncOptDlg::CloseEditor() {
  if (sub_) sub_->FuncOptSub_win_close();
}

void P_FuncOptDlg::FuncOpt_LvlNo_Btn_clicked() {
  doTouchBuzzer();
  const bool link = mode == kKeyLinkMode;
  char text[8];
  std::snprintf(text, sizeof text, "%d", keyIndex - numberBase + 1);
  char result[8] = {};
  if (GetNumInput(xPgm_FuncStr[1], result, sizeof result, text, 1, link ? 200 : kLastPagedCode, 3, 0, 0, 0, 0) != 0)
    return;
  const int entered = std::atoi(result);
  if (entered < 1 || entered > (link ? 200 : kLastPagedCode)) return;
  const int code = numberBase + entered;
  // A code that cannot be programmed shows an error and leaves the current key open, as nothing
  // has been changed yet.
  if (!KeyedCodeAccepted(code, FuncKeyPageMode)) {
    char err[kErrTextLen + 1] = {};
    ErrorText(nullptr, kNoProgrammableKey, err, sizeof err);
    ScreenDisplay().DispErr(nullptr, kNoProgrammableKey, kSelectKeyTitle, err);
    return;
  }
  keyIndex = uint16_t(code - 1);
  MenuPos pos;
  // Paging goes by menu position, so the position must follow the entered key. If the code has
  // none, the old position stays and paging goes on from there.
  if (FindMenuPos(code, &pos)) {
    menuPage = uint16_t(pos.page);
    menuSlot = uint16_t(pos.slot);
  }
  CloseEditor();
}

// Links step through their codes, while function keys step through the positions of the menu, with
// FuncKeyPageMode passed to the search. The codes count from 1 and keyIndex from 0, hence the
// added and subtracted 1.
void P_FuncOptDlg::FuncOpt_PageDn_clicked() {
  doTouchBuzzer();
  if (mode == kKeyLinkMode) {
    keyIndex = uint16_t(NextKeyLink(keyIndex + 1) - 1);
  } else {
    const MenuPos p = NextFuncKey({menuPage, menuSlot}, FuncKeyPageMode);
    menuPage = uint16_t(p.page);
    menuSlot = uint16_t(p.slot);
    keyIndex = uint16_t(CodeAt(p) - 1);
  }
  CloseEditor();
}

void P_FuncOptDlg::FuncOpt_PageUp_clicked() {
  doTouchBuzzer();
  if (mode == kKeyLinkMode) {
    keyIndex = uint16_t(PrevKeyLink(keyIndex + 1) - 1);
  } else {
    const MenuPos p = PrevFuncKey({menuPage, menuSlot}, FuncKeyPageMode);
    menuPage = uint16_t(p.page);
    menuSlot = uint16_t(p.slot);
    keyIndex = uint16_t(CodeAt(p) - 1);
  }
  CloseEditor();
}

// The flags are set before the editor is closed because the loop tests them as soon as exec
// returns, and then accepts the dialog itself. Without an open editor there is no loop to do so,
// and it is accepted here.
void P_FuncOptDlg::FuncOpt_Close_clicked() {
  doTouchBuzzer();
  closing = 1;
  reopen = 0;
  if (sub_) {
    CloseEditor();
  } else {
    accept();
  }
}

// Replaces QDialog's own key handling: Escape goes through the close action rather than reject,
// and other keys, Enter included, have no effect.
void P_FuncOptDlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case kHwKeyBase + kDoneCode:
    case Qt::Key_Escape:
      FuncOpt_Close_clicked();
      break;
    case kHwKeyBase + kPageUpCode:
    case Qt::Key_PageUp:
      FuncOpt_PageUp_clicked();
      break;
    case kHwKeyBase + kPageDownCode:
    case Qt::Key_PageDown:
      FuncOpt_PageDn_clicked();
      break;
    default:
      break;
  }
}

// Runs the dialog from the key at index, which counts from 0; page and row are the starting menu
// position handed to FindMenuPos and are not used for links. On return, ended holds the key last
// shown, whether or not the dialog was accepted.
bool RunFuncOptDlg(QWidget* parent, int index, int page, int row, bool keyLink, int* ended) {
  P_FuncOptDlg dlg(parent, "P_FuncOptDlg", true, Qt::Dialog | Qt::FramelessWindowHint);
  subFuncOpt = &dlg;
  dlg.keyIndex = uint16_t(index);
  if (keyLink) {
    dlg.FuncOpt_setType(P_FuncOptDlg::kKeyLinkMode);
  } else {
    MenuPos pos{page, row};
    FindMenuPos(index + 1, &pos);
    dlg.menuPage = uint16_t(pos.page);
    dlg.menuSlot = uint16_t(pos.slot);
  }
  dlg.FuncOpt_win_create();
  const bool accepted = dlg.exec() == QDialog::Accepted;
  subFuncOpt = nullptr;
  if (ended) *ended = dlg.keyIndex;
  return accepted;
}

// ------------------------------------------------------------ key editor

P_FuncOptSubDlg::P_FuncOptSubDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                                 uint16_t keyIndex)
    : FuncOptSubForm(parent, name, modal, flags, keyIndex), code_(keyIndex + 1) {
  const int type = FuncKeyTypeOf(code_);
  // A code without a key type gets the first descriptor, which keeps the table index from becoming
  // -1.
  edit_ = std::make_unique<FuncKeyEdit>(code_, axFuncPgm[type > 0 ? type - 1 : 0]);
  init();
}

void P_FuncOptSubDlg::init() {
  // Makes the first tab change silent, so that the key click sounds for later ones only.
  silentTab_ = 1;
  setGeometry(5, 75, 790, 365);
  frame_->setFont(Mono(14));
}

// Finds the page, row and widget kind of an item. Items start at 2, so item 2 is row 0 of page 0.
// Each page's layout entries begin with the page kind, which the + 1 steps over. A single page
// takes the rows in one run, a tabbed key splits them by kFuncPageRows. A place outside the layout
// gives kRowNone, so nothing is read past its end.
P_FuncOptSubDlg::RowAt P_FuncOptSubDlg::Row(int item) const {
  const LayoutRow& layout = FuncOpt_data[size_t(code_ - 1)];
  const int id = item - 2;
  const int page = layout[0] == kPageSingle ? 0 : id / kFuncPageRows;
  const int row = layout[0] == kPageSingle ? id : id % kFuncPageRows;
  const size_t at = size_t(kLayoutPageEntries * page + row + 1);
  return {page, row, page < kLayoutPages && row < kLayoutPageEntries - 1 ? layout[at] : int(kRowNone)};
}

void P_FuncOptSubDlg::FuncOptSub_win_create() {
  const PgmDesc& d = edit_->desc();
  const LayoutRow& layout = FuncOpt_data[size_t(code_ - 1)];
  if (tabs_) {
    tabs_->setFont(Mono(12));
    for (int p = 0; p < d.pages && p < kFuncPages; ++p) {
      QWidget* page = tabPage(p);
      // Pages that the layout does not mark as tabbed, or that have no widget, keep their font and
      // tab text.
      if (layout[size_t(kLayoutPageEntries * p)] != kPageTabbed || !page) continue;
      page->setFont(Mono(14));
      tabs_->setTabText(tabs_->indexOf(page), xPgmPageNo[p]);
    }
  }
  for (int item = 2; item < d.items; ++item) {
    const RowAt r = Row(item);
    if (QLabel* l = rowLabel(r.page, r.row)) l->setText(QString::fromStdString(edit_->Caption(item)));
    switch (r.kind) {
      case kRowValue: ShowValue(item); break;
      case kRowYesNo: ShowToggle(item); break;
      case kRowSixFlags:
        // The boxes are numbered from 1 on the screen and in the form, but from 0 in FuncKeyEdit.
        for (int k = 1; k <= kFlags; ++k)
          if (QCheckBox* c = flagBox(k)) {
            c->setText(QString::asprintf("%2d", k));
            c->setChecked(edit_->Flag(item, k - 1));
          }
        break;
      default: break;
    }
  }
}

void P_FuncOptSubDlg::ShowValue(int item) {
  const RowAt r = Row(item);
  if (QPushButton* b = rowButton(r.page, r.row)) b->setText(QString::fromStdString(edit_->ValueText(item)));
}

void P_FuncOptSubDlg::ShowToggle(int item) {
  const RowAt r = Row(item);
  if (QPushButton* t = rowButton(r.page, r.row)) {
    // The state comes from the record, not from the button. In Qt setChecked emits no clicked
    // signal, so redrawing does not count as a press.
    t->setChecked(edit_->Bit(item));
    t->setText(QString::fromStdString(edit_->BitText(item)));
  }
}

void P_FuncOptSubDlg::FuncOptSub_win_close() {
  doTouchBuzzer();
  done(0);
}

void P_FuncOptSubDlg::FuncOptSub_Btn_clicked(int id) {
  doTouchBuzzer();
  // Button ids count from 0 at the first editable item, which is item 2.
  const int item = id + 2;
  std::function<void()> tare;
  if (g_hooks.tare) {
    tare = [this] {
      g_hooks.tare();
      // The dialog and its key editor stay open over the tare table.
      if (auto* owner = qobject_cast<P_FuncOptDlg*>(parentWidget())) owner->HoldMacros();
    };
  }
  edit_->Edit(item, g_hooks.ports, tare);
  // Redrawn whatever Edit returned; after a cancelled entry this shows the unchanged value again.
  ShowValue(item);
  // The rate is stored as bare digits, so new decimals move its point: 123.45 becomes 12.345 when
  // they go from 2 to 3.
  if (code_ >= kCurrFirst && code_ <= kCurrLast && item == kRateDecimalsItem) ShowValue(kRateItem);
}

void P_FuncOptSubDlg::FuncOptSub_YN_clicked(int id) {
  doTouchBuzzer();
  const int item = id + 2;
  const RowAt r = Row(item);
  // The button has already switched over when the click arrives, so isChecked is the new state to
  // store.
  if (QPushButton* t = rowButton(r.page, r.row)) edit_->SetBit(item, t->isChecked());
  ShowToggle(item);
  // On these keys a yes/no item may switch item 3 between amount and percent, which changes its
  // digits and decimals. It is redrawn after any yes/no click here, without testing which item it
  // was.
  if ((code_ >= kPercentFirst && code_ <= kPercentLast) || (code_ >= kTipFirst && code_ <= kTipLast))
    ShowValue(kHaloItem);
}

// Here box counts from 1 and id from 0 at item 2, while SetFlag wants the box from 0 and the item
// number itself.
void P_FuncOptSubDlg::FlagClicked(int box, int id) {
  doTouchBuzzer();
  if (QButtonGroup* g = flagGroup(box))
    if (QAbstractButton* c = g->button(id)) edit_->SetFlag(id + 2, box - 1, c->isChecked());
}

void P_FuncOptSubDlg::FuncOptSub_TabMain_currentChanged(QWidget*) {
  if (silentTab_) {
    silentTab_ = 0;
    return;
  }
  doTouchBuzzer();
}

// The editor is modal and receives the keys, but paging and closing belong to the outer dialog, so
// they are passed on. That may close this editor during the call; it is deleted only after its
// exec has returned, so the handler still finishes on a live object.
void P_FuncOptSubDlg::keyPressEvent(QKeyEvent* e) {
  if (subFuncOpt) QCoreApplication::sendEvent(subFuncOpt, e);
}
