/*
 * Lets the user edit one macro: its steps, its descriptor and its manager flag. The constructor
 * builds blank widgets, FuncMacro_win_create chooses the macro and fills them, and then the dialog
 * is run, as RunFuncMacroDlg does. The edit handlers read the whole record again, change their
 * part in a local buffer and store it through Write, so no edited copy lives between clicks; the
 * macro number and the page are what is kept. FuncMacro_sub_create redraws a page of steps from
 * the stored record. The keypad and the picker let playback go on, so HoldMacros is called again
 * after them.
 */
#include "program/macro/p_funcmacrodlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "entry/func_key_text.h"
#include "entry/s_keycodedlg.h"
#include "entry/text_conv.h"
#include "program/items/item_screen.h"
#include "program/program_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

// Highest function code a step can take from the picker. Picker indexes run one lower than codes,
// so index 799 is the last one taken as a function key.
constexpr int kLastFuncCode = 800;

constexpr int kRecSize = sizeof(func_macro);
// The handlers treat a record as plain bytes and find the name and the flags by these offsets. The
// static_assert below stops the build if func_macro changes and they no longer agree.
constexpr int kNameAt = 100, kFlagsAt = 116;
// One below the function code of macro 0: macro 0 gives 400 + 1 + 0 = 401, macro 98 gives 499.
constexpr int kMacroKeyBase = 400;
constexpr int kStepText = 20;
constexpr int kPickPlu = S_KeyCodeDlg::kPickPlu;
static_assert(offsetof(func_macro, acName) == kNameAt && offsetof(func_macro, ubFlags) == kFlagsAt);

QString StepText(int code) {
  char text[macrosteps::kStepTextSize];
  return toUniString(macrosteps::StepText(code, text), kStepText);
}

// The button takes no keyboard focus and is no auto default, so key presses reach the dialog's
// keyPressEvent and Enter does not click a button.
QPushButton* Button(QWidget* parent, const QString& name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

P_FuncMacroDlg::P_FuncMacroDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_FuncMacroDlg");
  setModal(modal);
  setGeometry(0, 0, 800, 480);
  QFrame* form = MakeProgramForm(this, "FuncMacro_Frame");
  title_ = MakeProgramTitle(form, "FuncMacro_Label");

  auto* opt = new QFrame(form);
  opt->setObjectName("FuncMacro_Opt_Frame");
  opt->setGeometry(5, 40, 790, 63);
  auto* optLayout = new QHBoxLayout(opt);
  descLbl_ = Label(opt, "FuncMacro_Desc_Lbl");
  descBtn_ = Button(opt, "FuncMacro_Desc_Btn");
  activeLbl_ = Label(opt, "FuncMacro_Active_Lbl");
  activeBtn_ = Button(opt, "FuncMacro_Active_TBtn");
  activeBtn_->setCheckable(true);
  for (QWidget* w : {static_cast<QWidget*>(descLbl_), static_cast<QWidget*>(descBtn_),
                     static_cast<QWidget*>(activeLbl_), static_cast<QWidget*>(activeBtn_)}) {
    w->setMinimumHeight(40);
    optLayout->addWidget(w);
  }

  auto* select = new QFrame(form);
  select->setObjectName("FuncMacro_Select_Frame");
  select->setGeometry(5, 110, 790, 330);
  auto* grid = new QGridLayout(select);
  grid->setContentsMargins(5, 2, 5, 2);
  grid->setVerticalSpacing(2);
  numHead_ = Label(select, "FuncMacro_Lbl");
  keyHead_ = Label(select, "FuncMacro_Key");
  delHead_ = Label(select, "FuncMacro_Del");
  grid->addWidget(numHead_, 0, 0);
  grid->addWidget(keyHead_, 0, 1);
  grid->addWidget(delHead_, 0, 2);
  keyGroup_ = new QButtonGroup(this);
  keyGroup_->setObjectName("FuncMacro_Key_GBtn");
  delGroup_ = new QButtonGroup(this);
  delGroup_->setObjectName("FuncMacro_Del_GBtn");
  for (int r = 0; r < kRows; ++r) {
    const QChar letter = QChar('a' + r);
    numbers_[r] = Label(select, QStringLiteral("FuncMacro_Lbl_") + letter);
    keys_[r] = Button(select, QStringLiteral("FuncMacro_Key_") + letter);
    dels_[r] = Button(select, QStringLiteral("FuncMacro_Del_") + letter);
    keys_[r]->setMinimumWidth(400);
    grid->addWidget(numbers_[r], r + 1, 0);
    grid->addWidget(keys_[r], r + 1, 1);
    grid->addWidget(dels_[r], r + 1, 2);
    // The row index serves as the button's id in its group, so one slot per column gets the row, 0
    // to 9, from idClicked.
    keyGroup_->addButton(keys_[r], r);
    delGroup_->addButton(dels_[r], r);
  }

  auto* end = new QFrame(form);
  end->setObjectName("FuncMacro_Frame_End");
  end->setGeometry(5, 445, 790, 30);
  auto* endLayout = new QHBoxLayout(end);
  endLayout->setContentsMargins(0, 0, 0, 0);
  pageUp_ = Button(end, "FuncMacro_PageUp");
  pageDn_ = Button(end, "FuncMacro_PageDn");
  close_ = Button(end, "FuncMacro_Close");
  for (QPushButton* b : {pageUp_, pageDn_, close_}) endLayout->addWidget(b);

  connect(descBtn_, &QPushButton::clicked, this, &P_FuncMacroDlg::FuncMacro_Desc_Btn_clicked);
  connect(activeBtn_, &QPushButton::clicked, this, &P_FuncMacroDlg::FuncMacro_Active_Btn_clicked);
  connect(keyGroup_, &QButtonGroup::idClicked, this, &P_FuncMacroDlg::FuncMacro_Key_Btn_clicked);
  connect(delGroup_, &QButtonGroup::idClicked, this, &P_FuncMacroDlg::FuncMacro_Del_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_FuncMacroDlg::FuncMacro_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_FuncMacroDlg::FuncMacro_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_FuncMacroDlg::FuncMacro_Close_clicked);
  // Has to come after the widgets are built, because it finds them as children of the dialog.
  languageChange();
  init();
}

P_FuncMacroDlg::~P_FuncMacroDlg() = default;

void P_FuncMacroDlg::init() {
  page_ = 0;
}

// Blanks the text of every label and button, the step keys included; FuncMacro_win_create has to
// run afterwards to fill them again.
void P_FuncMacroDlg::languageChange() {
  setWindowTitle(QStringLiteral("Macro Key Programming"));
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  for (QPushButton* b : findChildren<QPushButton*>()) b->setText(QString());
}

// Clears the buffer before reading, so bytes the read leaves untouched are zero and not stack
// contents. `rec` must have room for kRecSize bytes.
bool P_FuncMacroDlg::Read(uint8_t* rec) const {
  std::memset(rec, 0, kRecSize);
  return GetFileRec(F_MACRO, uint16_t(macro_), 1, rec, kRecSize) == 1;
}

// Stores the whole record, so the caller must pass one that came from Read with its change
// applied. A failure is reported, not returned, and playback is held again in either case.
void P_FuncMacroDlg::Write(const uint8_t* rec) {
  if (PutFileRec(F_MACRO, uint16_t(macro_), 1, rec, kRecSize) != 0) DispErr(GetECRpxgp(), kErrSystem);
  HoldMacros();
}

// Both arguments are unsigned, so limiting them from above is enough to keep them in range. The
// title counts from 1: macro 0 is shown as key number 1.
void P_FuncMacroDlg::FuncMacro_win_create(unsigned short n, unsigned short page) {
  macro_ = std::min<int>(n, kMacroCount - 1);
  page_ = std::min<int>(page, kPages - 1);
  char text[48];
  std::snprintf(text, sizeof text, "MACRO KEY#%2d PROGRAMMING", macro_ + 1);
  title_->setText(toUniString2(text, 0));
  uint8_t rec[kRecSize];
  Read(rec);
  descLbl_->setText(toUniString2("DESCRIPTOR", 0));
  descBtn_->setText(itemscreen::FieldText(rec + kNameAt, kFuncNameLen));
  activeLbl_->setText(toUniString2("MANAGER REQUIRED?", 0));
  const bool manager = rec[kFlagsAt] & kMacroManager;
  activeBtn_->setChecked(manager);
  activeBtn_->setText(toUniString(manager ? "YES" : "NO"));
  numHead_->setText(toUniString2("#", 0));
  keyHead_->setText(toUniString2("KEY", 0));
  for (QPushButton* b : dels_) b->setText(toUniString("RESET"));
  FuncMacro_sub_create(uint16_t(page_));
  pageUp_->setText(FuncKeyText(itemscreen::kPageUpCode));
  pageDn_->setText(FuncKeyText(itemscreen::kPageDownCode));
  close_->setText(toUniString("CLOSE"));
}

// Paints the page it is given but does not set page_, so callers that change the page set page_
// first. The steps come from the stored record, which makes the list show what was really saved.
void P_FuncMacroDlg::FuncMacro_sub_create(unsigned short page) {
  uint8_t rec[kRecSize];
  Read(rec);
  const macrosteps::Steps steps = macrosteps::Decode(rec);
  for (int r = 0; r < kRows; ++r) {
    // Steps count from 1 across the pages: page 2, row 3 is step 2 * 10 + 3 + 1 = 24, found at
    // index 23.
    const int s = page * kRows + r + 1;
    char number[8];
    std::snprintf(number, sizeof number, "%2d", s);
    numbers_[r]->setText(toUniString2(number, 0));
    keys_[r]->setText(s <= macrosteps::kSteps ? StepText(steps[size_t(s - 1)]) : QString());
  }
}

void P_FuncMacroDlg::FuncMacro_Desc_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecSize];
  Read(rec);
  char preset[kFuncNameLen + 1] = {};
  std::memcpy(preset, rec + kNameAt, kFuncNameLen);
  char answer[kFuncNameLen + 2] = {};
  // A negative result means no new name, so the old one is taken as the answer. It is copied with
  // its terminating zero, which the strnlen below relies on, and the same path then stores it
  // unchanged.
  if (GetStrInput("DESCRIPTOR", preset, answer, sizeof answer, kFuncNameLen, 0, 1, 0) < 0)
    std::memcpy(answer, preset, sizeof preset);
  HoldMacros();  // the keypad let playback go on; the editor is still open
  std::memset(rec + kNameAt, 0, kFuncNameLen);
  std::memcpy(rec + kNameAt, answer, strnlen(answer, kFuncNameLen));
  Write(rec);
  // The macro key shows the name of its function key.
  const int code = kMacroKeyBase + 1 + macro_;
  // ReadFuncKey takes the function code, while the file counts records from 0. For macro 0 the key
  // is read as code 401 and written back as record 400; its other fields stay as read.
  func_key k = ReadFuncKey(code);
  std::memcpy(k.acName, rec + kNameAt, kFuncNameLen);
  if (PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k, sizeof k) != 0) DispErr(GetECRpxgp(), kErrSystem);
  HoldMacros();
  descBtn_->setText(itemscreen::FieldText(rec + kNameAt, kFuncNameLen));
}

void P_FuncMacroDlg::FuncMacro_Active_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecSize];
  Read(rec);
  // The checkable button has already toggled when the click arrives, so its state is the new
  // setting. Just the manager bit is changed, the other flags stay.
  const bool on = activeBtn_->isChecked();
  if (on)
    rec[kFlagsAt] |= kMacroManager;
  else
    rec[kFlagsAt] &= uint8_t(~kMacroManager);
  Write(rec);
  activeBtn_->setText(toUniString(on ? "YES" : "NO"));
}

// Starts at the clicked step and keeps asking for further keys: each stored pick moves on to the
// step named by r.next, until the picker is left without a choice or the last step is passed.
// Every pick is saved before the next is asked for, so leaving early keeps the earlier ones.
void P_FuncMacroDlg::FuncMacro_Key_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  int m = page_ * kRows + row + 1;
  while (m <= macrosteps::kSteps) {
    int pick = -1;
    uint8_t code[kPluCodeLen] = {};
    {
      S_KeyCodeDlg picker(this);
      char title[32];
      std::snprintf(title, sizeof title, "[#%d] SELECT MACRO KEY", m);
      picker.setTitle(QString::fromLatin1(title));
      picker.setKeyCodeType(S_KeyCodeDlg::kMacroStep);
      picker.S_KeyCodeCalMaxFuncPage();
      picker.setFuncIdx(-1);
      const int ran = picker.exec();
      HoldMacros();  // the picker let playback go on; the editor is still open
      if (ran != 1) break;
      pick = picker.getFuncIdx();
      picker.getPcodeNum(code);
    }
    uint8_t rec[kRecSize];
    Read(rec);
    macrosteps::Steps steps = macrosteps::Decode(rec);
    macrosteps::PickResult r;
    // The picker's index is one below the function code, so 0 becomes code 1 and -1 becomes code
    // 0.
    if (pick >= -1 && pick < kLastFuncCode) {
      r = macrosteps::PickKey(steps, m, pick + 1);
    } else if (pick == kPickPlu) {
      char digits[2 * kPluCodeLen + 1] = {};
      Bcd2Str(digits, code, 2 * kPluCodeLen);
      // Drops leading zeros, so 00001230 becomes 1230. A code of zeros alone ends as an empty
      // string, since the loop stops at the terminator.
      const char* first = digits;
      while (*first == '0') ++first;
      r = macrosteps::PickPlu(steps, m, first);
      // A refused PLU writes nothing. The page holding the step is redrawn, the error shown, and
      // the same step asked for again with steps decoded afresh.
      if (r.rc < 0) {
        page_ = (m - 1) / kRows;
        FuncMacro_sub_create(uint16_t(page_));
        DispErr(GetECRpxgp(), r.rc);
        HoldMacros();
        continue;
      }
    } else {
      continue;
    }
    macrosteps::Encode(steps, rec);
    Write(rec);
    if (r.next > macrosteps::kSteps) break;
    m = r.next;
    // Follows the step over a page border: step 20 is on page 19 / 10 = 1, step 21 on page 20 / 10
    // = 2. The list itself is redrawn after the loop.
    page_ = (m - 1) / kRows;
  }
  page_ = std::min(page_, kPages - 1);
  FuncMacro_sub_create(uint16_t(page_));
}

void P_FuncMacroDlg::FuncMacro_Del_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  const int m = page_ * kRows + row + 1;
  uint8_t rec[kRecSize];
  Read(rec);
  macrosteps::Steps steps = macrosteps::Decode(rec);
  macrosteps::Reset(steps, m);
  macrosteps::Encode(steps, rec);
  Write(rec);
  page_ = (m - 1) / kRows;
  // Redraws the whole page from the stored record, not just the clicked row.
  FuncMacro_sub_create(uint16_t(page_));
}

void P_FuncMacroDlg::FuncMacro_PageUp_clicked() {
  doTouchBuzzer();
  // The pages form a ring: going up from page 0 leads to page 4, and paging down from page 4 leads
  // to page 0.
  page_ = page_ == 0 ? kPages - 1 : page_ - 1;
  FuncMacro_sub_create(uint16_t(page_));
}

void P_FuncMacroDlg::FuncMacro_PageDn_clicked() {
  doTouchBuzzer();
  page_ = page_ >= kPages - 1 ? 0 : page_ + 1;
  FuncMacro_sub_create(uint16_t(page_));
}

void P_FuncMacroDlg::FuncMacro_Close_clicked() {
  doTouchBuzzer();
  done(1);
}

void P_FuncMacroDlg::keyPressEvent(QKeyEvent* event) {
  switch (itemscreen::KeyAction(event->key())) {
    case itemscreen::KeyAct::kClose: FuncMacro_Close_clicked(); break;
    case itemscreen::KeyAct::kPageUp: FuncMacro_PageUp_clicked(); break;
    case itemscreen::KeyAct::kPageDown: FuncMacro_PageDn_clicked(); break;
    // Keys without an action are left to the parent widget. QDialog's own key handling is not
    // called, so what Enter and Escape do depends on KeyAction.
    default: event->ignore(); break;
  }
}

// The casts make a negative number large, and FuncMacro_win_create then limits it: macro -1
// becomes 65535 and opens the last macro.
bool RunFuncMacroDlg(QWidget* parent, int macro, int page) {
  P_FuncMacroDlg d(parent);
  d.FuncMacro_win_create(uint16_t(macro), uint16_t(page));
  return d.exec() == 1;
}
