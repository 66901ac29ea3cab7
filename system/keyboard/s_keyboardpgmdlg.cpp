/*
 * Lets the user pick a key of the physical keyboard, on screen or by pressing it, and assign it a
 * function, macro, PLU or list code. A key is known by its position number, which CellPosition()
 * and PositionCell() convert to and from a page and a cell of the on-screen grid. Choosing a key
 * shows its present code in the list on the right; pressing a list row or entering a number stores
 * a new one through DoSelectKey(). The target key is not passed along but read back from button
 * states: the default key button and the page button that is not flat.
 */
#include "system/keyboard/s_keyboardpgmdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/key_input.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "system/dialog_parts.h"
#include "system/keyboard/key_colours.h"
#include "system/plu_pages.h"

namespace {

// Title, KEY #, the four list types, CLOSE.
constexpr const char* apubKbdPgmText[] = {"REAL KEYBOARD PROGRAM", "KEY #", "FUNC", "MACRO", "PLU", "LIST", "CLOSE"};
constexpr const char* apubKbdLevelText[] = {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4", "LEVEL 5"};
// Indexes into apubKbdPgmText. The four list captions start at kFirstListText and follow the order
// of the list types, so a list type can be added to it directly.
constexpr int kTitleText = 0, kKeyNumText = 1, kFirstListText = 2, kCloseText = 6;
constexpr int kPageUpCode = 96, kPageDownCode = 95;

const QColor kPageCurrent(255, 170, 255), kPageOther(255, 209, 187);

// Set while a key pressed on the keyboard is applied: the handlers then
// give no key click.
unsigned char g_ubKeyTouchFlag = 0;

// A page button keeps its colour when drawn flat: its background is filled.
void ColourPage(QPushButton* b, const QColor& c) {
  SetButtonColour(b, c);
  SetAreaColour(b, c);
}

void Click() {
  if (!g_ubKeyTouchFlag) doTouchBuzzer();
}

// The PLU code behind keyboard position `position` at level index `level`;
// all zero when it cannot be read. The map is read straight: the level in
// force at the register plays no part in programming.
void KeyPluCode(int level, int position, uint8_t code[kPluCodeLen]) {
  // Records run level by level: level index 2, position 5 is record 2 * kKbdSlots + 4. Nothing is
  // written to `code` when the read fails, so the caller must pass it in zeroed.
  rkbd_nlu rec{};
  if (GetFileRec(F_RKBDNLU, uint16_t(kKbdSlots * level + position - 1), 1, &rec) == 1)
    std::memcpy(code, rec.aubPluCode, kPluCodeLen);
}

// The journal feed key: the top key of column 2.
int JournalFeedPosition(int keyType) { return keyType == kKbdKind90 ? 7 : 11; }

// Entry bounds of KEY # per list: first, last, digits, scanner input.
struct NumEntry {
  uint32_t min, max;
  int digits;
  uint8_t scan;
};
// Indexed by list type, in the order function, macro, PLU, list. The PLU row has no real bounds:
// its entry of up to 18 digits is checked by looking the code up instead.
constexpr NumEntry kNumEntry[] = {{1, keycode::kProgFuncLast, 3, 0}, {1, 99, 3, 0}, {0, 0, 18, 1}, {1, 200, 3, 0}};
// The first code of each list (row 0 of page 0).
constexpr int kListFirstCode[] = {keycode::kFuncFirst, keycode::kMacroFirst, keycode::kPlu, keycode::kScreenFirst};

}  // namespace

S_KeyboardPgmDlg::S_KeyboardPgmDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags, MacroHold::End::kAsFound) {
  setObjectName(QString::fromLatin1(name ? name : "S_KeyboardPgmDlg"));
  setModal(modal);
  S_KeyboardPgm_frame = new QFrame(this);
  S_KeyboardPgm_frame->setObjectName("S_KeyboardPgm_frame");
  S_KeyboardPgm_frame->setGeometry(0, 0, 800, 480);
  S_KeyboardPgm_MainTitle_label = MakeLabel(S_KeyboardPgm_frame, "S_KeyboardPgm_MainTitle_label", 0, 0, 800, 35);

  S_KeyboarPgmKey_buttonGroup = new QFrame(S_KeyboardPgm_frame);
  S_KeyboarPgmKey_buttonGroup->setObjectName("S_KeyboarPgmKey_buttonGroup");
  S_KeyboarPgmKey_buttonGroup->setGeometry(5, 40, 480, 342);
  keyGroup_ = new QButtonGroup(this);
  // Eight columns of 60 pixels and six rows of 57 fill the frame. Object names count from 1, but
  // the group id is the zero-based cell number that the click handler and the position arithmetic
  // use.
  for (int n = 1; n <= kCells; ++n) {
    const int row = (n - 1) / kGridCols, col = (n - 1) % kGridCols;
    QPushButton* b = MakeButton(S_KeyboarPgmKey_buttonGroup, QString("S_Keyboard_pushButton%1").arg(n), 60 * col,
                                57 * row, 60, 57);
    px_keyboardBtn[n - 1] = b;
    keyGroup_->addButton(b, n - 1);
  }

  S_KeyboardPgmLayout_buttonGroup = new QFrame(S_KeyboardPgm_frame);
  S_KeyboardPgmLayout_buttonGroup->setObjectName("S_KeyboardPgmLayout_buttonGroup");
  S_KeyboardPgmLayout_buttonGroup->setGeometry(5, 386, 480, 90);
  layoutGroup_ = new QButtonGroup(this);
  // Three page buttons to a row: number 5 has id 4 and sits in the second row, second column, at x
  // 161 and y 46.
  for (int n = 1; n <= kPages; ++n) {
    const int row = (n - 1) / 3, col = (n - 1) % 3;
    QPushButton* b = MakeButton(S_KeyboardPgmLayout_buttonGroup, QString("S_KeyboardLayout_pushButton%1").arg(n),
                                160 * col + 1, 45 * row + 1, 158, 43);
    px_LayoutBtn[n - 1] = b;
    layoutGroup_->addButton(b, n - 1);
  }

  S_KeyboardPgm_LayoutType_btnGrp = new QFrame(S_KeyboardPgm_frame);
  S_KeyboardPgm_LayoutType_btnGrp->setObjectName("S_KeyboardPgm_LayoutType_btnGrp");
  S_KeyboardPgm_LayoutType_btnGrp->setGeometry(496, 39, 300, 42);
  typeGroup_ = new QButtonGroup(this);
  // The order of this array fixes the button ids, which serve as list types throughout, so it must
  // match the captions and the per-list tables above.
  QPushButton** types[] = {&S_KeyboardPgm_Functionview_button, &S_KeyboardPgm_Macroview_button,
                           &S_KeyboardPgm_Pluview_button, &S_KeyboardPgm_Listview_button};
  const char* type_names[] = {"S_KeyboardPgm_Functionview_button", "S_KeyboardPgm_Macroview_button",
                              "S_KeyboardPgm_Pluview_button", "S_KeyboardPgm_Listview_button"};
  for (int t = 0; t < 4; ++t) {
    *types[t] = MakeButton(S_KeyboardPgm_LayoutType_btnGrp, type_names[t], 75 * t, 0, 75, 42);
    (*types[t])->setCheckable(true);
    typeGroup_->addButton(*types[t], t);
  }

  S_KeyboardPgm_listBox = new QListWidget(S_KeyboardPgm_frame);
  S_KeyboardPgm_listBox->setObjectName("S_KeyboardPgm_listBox");
  S_KeyboardPgm_listBox->setGeometry(495, 84, 300, 300);
  S_KeyboardPgm_listBox->setFocusPolicy(Qt::NoFocus);
  // Without scroll bars a list moves only by whole pages, so a row's place in the full list is
  // kListRows * page + row.
  S_KeyboardPgm_listBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  S_KeyboardPgm_listBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  S_KeyboardPgm_KeyNum_Btn = MakeButton(S_KeyboardPgm_frame, "S_KeyboardPgm_KeyNum_Btn", 490, 390, 95, 40);
  S_KeyboardPgm_FuncPage_Frame = new QFrame(S_KeyboardPgm_frame);
  S_KeyboardPgm_FuncPage_Frame->setObjectName("S_KeyboardPgm_FuncPage_Frame");
  S_KeyboardPgm_FuncPage_Frame->setGeometry(589, 390, 207, 42);
  auto* pages = new QHBoxLayout(S_KeyboardPgm_FuncPage_Frame);
  pages->setContentsMargins(0, 0, 0, 0);
  S_KeyboardPgm_PageUp_button = MakeButton(S_KeyboardPgm_FuncPage_Frame, "S_KeyboardPgm_PageUp_button", 0, 0, 100, 40);
  S_KeyboardPgm_PageDn_button = MakeButton(S_KeyboardPgm_FuncPage_Frame, "S_KeyboardPgm_PageDn_button", 0, 0, 100, 40);
  pages->addWidget(S_KeyboardPgm_PageUp_button);
  pages->addWidget(S_KeyboardPgm_PageDn_button);
  S_KeyboardPgm_Level_comboBox = new QComboBox(S_KeyboardPgm_frame);
  S_KeyboardPgm_Level_comboBox->setObjectName("S_KeyboardPgm_Level_comboBox");
  S_KeyboardPgm_Level_comboBox->setGeometry(490, 435, 95, 40);
  S_KeyboardPgm_Level_comboBox->setFocusPolicy(Qt::NoFocus);
  S_KeyboardPgm_close_button = MakeButton(S_KeyboardPgm_frame, "S_KeyboardPgm_close_button", 590, 435, 205, 40);

  languageChange();
  resize(800, 480);
  connect(S_KeyboardPgm_close_button, &QPushButton::clicked, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_close_button_clicked);
  connect(S_KeyboardPgm_PageUp_button, &QPushButton::clicked, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_PageUp_button_clicked);
  connect(S_KeyboardPgm_PageDn_button, &QPushButton::clicked, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_PageDn_button_clicked);
  connect(S_KeyboardPgm_KeyNum_Btn, &QPushButton::clicked, this, &S_KeyboardPgmDlg::S_KeyboardPgm_KeyNum_Btn_clicked);
  connect(keyGroup_, &QButtonGroup::idClicked, this, &S_KeyboardPgmDlg::S_KeyboarPgmKey_buttonGroup_clicked);
  connect(layoutGroup_, &QButtonGroup::idClicked, this, &S_KeyboardPgmDlg::S_KeyboardPgmLayout_buttonGroup_clicked);
  connect(typeGroup_, &QButtonGroup::idClicked, this, &S_KeyboardPgmDlg::S_KeyboardPgm_LayoutType_btnGrp_clicked);
  connect(S_KeyboardPgm_listBox, &QListWidget::currentRowChanged, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_listBox_highlighted);
  // Pressing a row assigns its code at once; moving the current row from code does not, which lets
  // ShowList() mark a row without storing anything.
  connect(S_KeyboardPgm_listBox, &QListWidget::itemPressed, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_listBox_mouseButtonPressed);
  // activated is emitted for a choice by the user and not for setCurrentIndex(), so filling the
  // box in init() causes no beep and no redraw.
  connect(S_KeyboardPgm_Level_comboBox, &QComboBox::activated, this,
          &S_KeyboardPgmDlg::S_KeyboardPgm_Level_comboBox_activated);
  connect(&timer_, &QTimer::timeout, this, &S_KeyboardPgmDlg::selectKey);
  // Comes last: it sets texts, colours and visibility on the widgets made above and starts the
  // timer that is connected just before.
  init();
}

S_KeyboardPgmDlg::~S_KeyboardPgmDlg() {
  timer_.stop();
}

void S_KeyboardPgmDlg::init() {
  setGeometry(0, 0, 800, 480);
  S_KeyboardPgm_frame->setFont(VeraMono(14));
  SetAreaColour(S_KeyboardPgm_frame, QColor(116, 181, 255));
  S_KeyboardPgm_MainTitle_label->setFont(VeraMono(18));
  SetAreaColour(S_KeyboardPgm_MainTitle_label, QColor(170, 170, 255));
  S_KeyboarPgmKey_buttonGroup->setFont(VeraMono(12));

  m_nLevel = 0;
  m_nLayoutPage = 0;
  // No list is open at first. Until a key or a list type is chosen, the page buttons, KEY # and
  // the list do nothing but beep.
  m_nListType = kNoList;
  m_nFuncPage = m_nMacroPage = m_nPluPage = m_nListPage = 0;
  m_nFuncIdx = -1;
  m_nSelKey = 0;
  g_slKey = 0;  // a key pressed before opening is forgotten

  S_KeyboardPgm_MainTitle_label->setText(Caption(apubKbdPgmText[kTitleText]));
  S_KeyboardPgm_KeyNum_Btn->setText(Caption(apubKbdPgmText[kKeyNumText]));
  for (int t = 0; t < 4; ++t) typeGroup_->button(t)->setText(Caption(apubKbdPgmText[kFirstListText + t]));
  S_KeyboardPgm_PageUp_button->setText(FuncKeyText(kPageUpCode));
  S_KeyboardPgm_PageDn_button->setText(FuncKeyText(kPageDownCode));
  S_KeyboardPgm_close_button->setText(Caption(apubKbdPgmText[kCloseText]));
  S_KeyboardPgm_Level_comboBox->clear();
  for (const char* level : apubKbdLevelText) S_KeyboardPgm_Level_comboBox->addItem(Caption(level));
  S_KeyboardPgm_Level_comboBox->setCurrentIndex(0);

  const int type = KeyType();
  for (int n = 0; n < kPages; ++n) {
    ColourPage(px_LayoutBtn[n], kPageOther);
    // The 90-key kind uses pages 0 to 2 side by side. Other kinds use 0 and 1 for the upper five
    // key rows and 3 and 4 for the lower five, so page 3 lies right below page 0.
    const bool shown = type == kKbdKind90 ? n <= 2 : n != 2 && n != 5;
    px_LayoutBtn[n]->setHidden(!shown);
  }
  for (int cell = 0; cell < kCells; ++cell) {
    // Five columns by six rows give 30 keys a page on the 90-key kind; eight columns by five rows
    // give 40 on the others.
    const bool shown = type == kKbdKind90 ? cell % kGridCols < 5 : cell / kGridCols < 5;
    px_keyboardBtn[cell]->setHidden(!shown);
  }

  // The default button marks the selected key, and a dialog has at most one, so marking a key
  // unmarks the previous one. MarkedCell() reads this mark.
  px_keyboardBtn[0]->setDefault(true);
  for (int n = 0; n < kPages; ++n) {
    // Being flat is state as well as looks: MarkedPage() takes the visible button that is not flat
    // as the current page.
    px_LayoutBtn[n]->setFlat(n != 0);
    ColourPage(px_LayoutBtn[n], n == 0 ? kPageCurrent : kPageOther);
  }
  // Needs the cells hidden first, because Keyview() skips hidden ones.
  Keyview(0, 0);
  S_KeyCodeCalMaxFuncPage();
  SetButtonColour(px_keyboardBtn[0], kKeyFeed);
  if (xSysCfg.ubJournal) SetButtonColour(px_keyboardBtn[1], kKeyFeed);
  // Polls for a key pressed on the real keyboard ten times a second; see selectKey().
  timer_.start(100);
}

void S_KeyboardPgmDlg::languageChange() {
  setWindowTitle("KEYBOARD PROGRAM");
  S_KeyboardPgm_MainTitle_label->setText("REAL KEYBOARD PROGRAM");
  S_KeyboardPgm_Functionview_button->setText("FUNC");
  S_KeyboardPgm_Macroview_button->setText("MACRO");
  S_KeyboardPgm_Pluview_button->setText("PLU");
  S_KeyboardPgm_Listview_button->setText("LIST");
  S_KeyboardPgm_KeyNum_Btn->setText("KEY #");
  S_KeyboardPgm_close_button->setText("CLOSE");
}

int S_KeyboardPgmDlg::KeyType() const { return getKeyType(); }

// Positions count down each column first, then go on to the next column. On the 90-key kind, page
// 1, cell 9 is row 1, column 1 and gives 6 * 1 + 1 + 1 + 30 = 38. On the others, page 4, cell 10
// is row 1, column 2 and gives 10 * 2 + 1 + 86 = 107. The result 0 means that there is no key at
// that place, which callers must test before using it as an index.
int S_KeyboardPgmDlg::CellPosition(int keyType, int page, int cell) {
  if (cell < 0 || cell >= kCells) return 0;
  const int r = cell / kGridCols, c = cell % kGridCols;
  if (keyType == kKbdKind90) {
    if (c >= 5 || page < 0 || page > 2) return 0;
    return 6 * c + r + 1 + 30 * page;
  }
  if (r >= 5) return 0;
  switch (page) {
    case 0: return 10 * c + r + 1;
    case 1: return 10 * c + r + 81;
    case 3: return 10 * c + r + 6;
    case 4: return 10 * c + r + 86;
    default: return 0;
  }
}

// The inverse of CellPosition(); the two must be changed together. Returns false and leaves both
// outputs alone when the position is out of range, which includes 0.
bool S_KeyboardPgmDlg::PositionCell(int keyType, int position, int* page, int* cell) {
  if (keyType == kKbdKind90) {
    if (position < 1 || position > 90) return false;
    // Position 38 gives column 6, row 1, hence page 6 / 5 = 1 and cell 8 * 1 + 6 % 5 = 9.
    const int col = (position - 1) / 6, row = (position - 1) % 6;
    *page = col / 5;
    *cell = kGridCols * row + col % 5;
    return true;
  }
  if (position < 1 || position > kKbdSlots) return false;
  // Position 107 gives column 10, row 6. The column is past the first eight and the row past the
  // first five, so the page is 1 + 3 = 4 and the cell 8 * 1 + 2 = 10.
  const int col = (position - 1) / 10, row = (position - 1) % 10;
  *page = (col >= 8 ? 1 : 0) + (row >= 5 ? 3 : 0);
  *cell = kGridCols * (row % 5) + col % 8;
  return true;
}

// Cell 1 of page 0 is position 7 on the 90-key kind and 11 on the others, the same key that
// JournalFeedPosition() names. It counts as a feed key only while the journal is configured.
bool S_KeyboardPgmDlg::IsFeedCell(int page, int cell) const {
  return page == 0 && (cell == 0 || (cell == 1 && xSysCfg.ubJournal));
}

void S_KeyboardPgmDlg::Keyview(unsigned char level, int page) {
  const int type = KeyType();
  for (int cell = 0; cell < kCells; ++cell) {
    if (px_keyboardBtn[cell]->isHidden()) continue;
    const int p = CellPosition(type, page, cell);
    if (p == 0) continue;
    char text[kCaptionLen] = {};
    // Feed keys get a fixed caption whatever the key map holds for them, so they are tested before
    // the map is consulted.
    if (p == 1) {
      std::strcpy(text, "RECT\nFEED\n");
    } else if (xSysCfg.ubJournal && p == JournalFeedPosition(type)) {
      std::strcpy(text, "DETL\nFEED\n");
    } else {
      char digits[8] = {};
      const int code = GetKeyLoc(level, p, digits);
      // The map only says that this is a PLU key; which PLU it is comes from a separate record.
      if (code == keycode::kKbdPlu) {
        uint8_t plu[kPluCodeLen] = {};
        KeyPluCode(level, p, plu);
        static const uint8_t kNoPlu[kPluCodeLen] = {};
        price_plu_main rec{};
        int at = 0;
        // An all-zero code means that no PLU is assigned and is not looked up. Both that case and
        // a code the PLU search cannot find show "NLU".
        if (std::memcmp(plu, kNoPlu, kPluCodeLen) != 0 && SrhPLU(&rec, plu, &at) >= 0)
          std::memcpy(text, rec.acDesc, sizeof rec.acDesc);
        else
          std::strcpy(text, "NLU");
        AdjustDescriptor(text, 0, 0);
      } else {
        GetFuncDesc(text, code, 1, 0, 0);
      }
    }
    px_keyboardBtn[cell]->setText(toUniString(text, 0));
  }
}

// Each value is the index of the last page, not a page count: 99 entries at 10 rows a page would
// give 98 / 10 = 9, that is pages 0 to 9.
void S_KeyboardPgmDlg::S_KeyCodeCalMaxFuncPage() {
  m_nMaxFuncPage = (keycode::kProgFuncLast - 1) / kListRows;
  m_nMaxMacroPage = (keycode::kMacroLast - keycode::kMacroFirst) / kListRows;
  m_nMaxListPage = (keycode::kScreenLast - keycode::kScreenFirst) / kListRows;
}

// Returns a reference so that callers can turn the page in place. Each list keeps its own page and
// reopens there when the user comes back to it. An unknown type, kNoList included, yields the
// function list's page.
int& S_KeyboardPgmDlg::PageOf(int type) {
  switch (type) {
    case kMacroList: return m_nMacroPage;
    case kPluList: return m_nPluPage;
    case kScreenList: return m_nListPage;
    default: return m_nFuncPage;
  }
}

int S_KeyboardPgmDlg::listPage() const {
  // The cast only allows PageOf() to be reused; the page is read and not changed.
  return const_cast<S_KeyboardPgmDlg*>(this)->PageOf(m_nListType);
}

int S_KeyboardPgmDlg::LastPage(int type) const {
  switch (type) {
    case kFuncList: return m_nMaxFuncPage;
    case kMacroList: return m_nMaxMacroPage;
    case kScreenList: return m_nMaxListPage;
    case kPluList: {
      // The PLU count is asked for at each call instead of being kept with the other limits. No
      // PLUs, or a negative count, leaves page 0 as the only page.
      const int count = PluCount();
      return count > 0 ? (count - 1) / kListRows : 0;
    }
    default: return 0;
  }
}

void S_KeyboardPgmDlg::DoShowKey(int listType, int page) {
  S_KeyboardPgm_listBox->clear();
  const int first = kListRows * page;
  char row[64];
  if (listType == kPluList) {
    const int count = PluCount();
    for (int i = first; i < count && i < first + kListRows; ++i) {
      price_plu_main plu{};
      if (ReadIndexPlu(i, &plu) < 0) continue;
      char code[20] = {};
      Bcd2Str(code, plu.aubPluCode, 18);
      // Pads or cuts the description to exactly 20 characters. The QByteArray copy supplies the
      // closing zero, which a full field may lack.
      std::snprintf(row, sizeof row, "%s-%-*.*s", code, 20, 20, QByteArray(plu.acDesc, 20).constData());
      S_KeyboardPgm_listBox->addItem(toUniString2(row, 0));
    }
    return;
  }
  int count = 0;
  switch (listType) {
    case kFuncList: count = keycode::kProgFuncLast; break;
    case kMacroList: count = keycode::kMacroLast - keycode::kMacroFirst + 1; break;
    case kScreenList: count = keycode::kScreenLast - keycode::kScreenFirst + 1; break;
    default: return;
  }
  for (int i = first; i < count && i < first + kListRows; ++i) {
    const int code = kListFirstCode[listType] + i;
    const func_key key = ReadFuncKey(code);
    // A name may fill its whole field without a zero byte, so its length is bounded before it is
    // formatted.
    const QByteArray name(key.acName, int(strnlen(key.acName, kFuncNameLen)));
    // The number shown is the place in the list counted from 1, not the key code, and it is the
    // number that KEY # accepts.
    if (listType == kScreenList)
      std::snprintf(row, sizeof row, "%03d - %s", i + 1, name.constData());
    else
      std::snprintf(row, sizeof row, "%03d. %s", i + 1, name.constData());
    S_KeyboardPgm_listBox->addItem(toUniString2(row, 0));
  }
}

// Brings the list type, its page, the type buttons and the marked row into step. DoSelectKey()
// works from these, so calls that store a code run this first. A row of -1 shows the page with
// nothing marked.
void S_KeyboardPgmDlg::ShowList(int type, int page, int row) {
  m_nListType = type;
  PageOf(type) = page;
  for (int t = 0; t < 4; ++t) typeGroup_->button(t)->setChecked(t == type);
  DoShowKey(type, page);
  S_KeyboardPgm_listBox->setCurrentRow(row);
}

void S_KeyboardPgmDlg::ColourCell(int cell, int page, bool selected) {
  // The feed colour wins over selection, so a selected feed key does not turn green.
  SetButtonColour(px_keyboardBtn[cell], IsFeedCell(page, cell) ? kKeyFeed : selected ? kKeySelected : kKeyLeft);
}

void S_KeyboardPgmDlg::S_KeyboardPgmLayout_buttonGroup_clicked(int id) {
  Click();
  if (id < 0 || id >= kPages || px_LayoutBtn[id]->isHidden()) return;
  // The selection keeps its cell, not its position, when the page changes: on the 90-key kind,
  // cell 9 is position 8 on page 0 and 38 on page 1.
  px_keyboardBtn[m_nSelKey]->setDefault(true);
  if (id != 0) {
    // Away from page 0 the first two cells are ordinary keys and lose the feed colour. The
    // selected cell is painted last, so that it stays green even if it is one of these two.
    SetButtonColour(px_keyboardBtn[0], kKeyLeft);
    SetButtonColour(px_keyboardBtn[1], kKeyLeft);
    SetButtonColour(px_keyboardBtn[m_nSelKey], kKeySelected);
  } else {
    SetButtonColour(px_keyboardBtn[0], kKeyFeed);
    if (xSysCfg.ubJournal) SetButtonColour(px_keyboardBtn[1], kKeyFeed);
  }
  for (int n = 0; n < kPages; ++n) {
    px_LayoutBtn[n]->setFlat(n != id);
    ColourPage(px_LayoutBtn[n], n == id ? kPageCurrent : kPageOther);
  }
  m_nLayoutPage = id;
  Keyview(uint8_t(m_nLevel), id);
}

void S_KeyboardPgmDlg::S_KeyboarPgmKey_buttonGroup_clicked(int id) {
  Click();
  if (id < 0 || id >= kCells || px_keyboardBtn[id]->isHidden()) return;
  px_keyboardBtn[id]->setDefault(true);
  // The old key is recoloured before the new one; in the other order, a second click on the same
  // key would leave it grey.
  ColourCell(m_nSelKey, m_nLayoutPage, false);
  ColourCell(id, m_nLayoutPage, true);
  m_nSelKey = id;
  const int type = KeyType();
  const int p = CellPosition(type, m_nLayoutPage, id);
  // A feed key can be selected, but the list on the right stays as it was.
  if (p == 0 || p == 1 || (xSysCfg.ubJournal && p == JournalFeedPosition(type))) return;
  char digits[8] = {};
  const int code = GetKeyLoc(m_nLevel, p, digits);
  if (code == keycode::kKbdPlu) {
    uint8_t plu[kPluCodeLen] = {};
    KeyPluCode(m_nLevel, p, plu);
    price_plu_main rec{};
    int at = 0;
    // Without a matching PLU there is no row to show, so the list is left unchanged.
    if (SrhPLU(&rec, plu, &at) < 0) return;
    // `at` is the PLU's index in the list: with 10 rows a page, index 23 would be page 2, row 3.
    ShowList(kPluList, at / kListRows, at % kListRows);
  } else if (code == keycode::kNone) {
    // A key without a code opens the function list at its start with no row marked.
    ShowList(kFuncList, 0, -1);
  } else if (code <= keycode::kProgFuncLast) {
    ShowList(kFuncList, (code - 1) / kListRows, (code - 1) % kListRows);
  } else if (keycode::IsMacro(code)) {
    ShowList(kMacroList, (code - keycode::kMacroFirst) / kListRows, (code - keycode::kMacroFirst) % kListRows);
  } else if (keycode::IsScreen(code)) {
    ShowList(kScreenList, (code - keycode::kScreenFirst) / kListRows, (code - keycode::kScreenFirst) % kListRows);
  }
}

// Runs at each timer tick. The pressed position is taken and cleared at once, so one press is
// applied once; 0 means that nothing was pressed and fails the range test in PositionCell().
void S_KeyboardPgmDlg::selectKey() {
  const int p = g_slKey;
  g_slKey = 0;
  const int type = KeyType();
  int page = 0, cell = 0;
  if ((type == kKbdKind160 || type == kKbdKind90) && PositionCell(type, p, &page, &cell)) {
    // Both handlers give a click sound through Click(), which this flag silences. It must be reset
    // afterwards, or later touches on the screen would stay silent too.
    g_ubKeyTouchFlag = 1;
    // The page goes first, because the key handler works out the position from the current page.
    S_KeyboardPgmLayout_buttonGroup_clicked(page);
    px_keyboardBtn[cell]->setDefault(true);
    S_KeyboarPgmKey_buttonGroup_clicked(cell);
    g_ubKeyTouchFlag = 0;
  }
}

void S_KeyboardPgmDlg::S_KeyboardPgm_LayoutType_btnGrp_clicked(int id) {
  Click();
  if (id < 0 || id > kScreenList) return;
  for (int t = 0; t < 4; ++t) typeGroup_->button(t)->setChecked(t == id);
  // Choosing the list already shown must not rebuild it, since that would drop the marked row.
  if (id == m_nListType) return;
  m_nListType = id;
  DoShowKey(id, PageOf(id));
}

void S_KeyboardPgmDlg::S_KeyboardPgm_PageUp_button_clicked() {
  doTouchBuzzer();
  if (m_nListType == kNoList) return;
  // This is a reference into the dialog's own page state, so the decrement below is remembered for
  // this list.
  int& page = PageOf(m_nListType);
  if (page <= 0) return;
  --page;
  DoShowKey(m_nListType, page);
}

void S_KeyboardPgmDlg::S_KeyboardPgm_PageDn_button_clicked() {
  doTouchBuzzer();
  if (m_nListType == kNoList) return;
  int& page = PageOf(m_nListType);
  if (page >= LastPage(m_nListType)) return;
  ++page;
  DoShowKey(m_nListType, page);
}

void S_KeyboardPgmDlg::S_KeyboardPgm_listBox_highlighted(int) {}

void S_KeyboardPgmDlg::S_KeyboardPgm_listBox_mouseButtonPressed(QListWidgetItem* item) {
  doTouchBuzzer();
  if (item == nullptr || m_nListType == kNoList) return;
  // DoSelectKey() reads the current row, so the pressed item has to become current first.
  S_KeyboardPgm_listBox->setCurrentRow(S_KeyboardPgm_listBox->row(item));
  DoSelectKey();
}

// Returns -1 when no visible key is marked. CellPosition() turns that into 0, and DoSelectKey()
// then stores nothing.
int S_KeyboardPgmDlg::MarkedCell() const {
  for (int cell = 0; cell < kCells; ++cell)
    if (!px_keyboardBtn[cell]->isHidden() && px_keyboardBtn[cell]->isDefault()) return cell;
  return -1;
}

int S_KeyboardPgmDlg::MarkedPage() const {
  for (int n = 0; n < kPages; ++n)
    if (!px_LayoutBtn[n]->isHidden() && !px_LayoutBtn[n]->isFlat()) return n;
  return -1;
}

// Stores the code of the marked list row on the marked key at the current level. The code is the
// list's first code plus the row's place in the whole list, kListRows * page + row.
void S_KeyboardPgmDlg::DoSelectKey() {
  const int r = S_KeyboardPgm_listBox->currentRow();
  if (m_nListType == kNoList || r < 0) return;
  rkbd_nlu plu{};
  switch (m_nListType) {
    case kFuncList:
      m_nFuncIdx = kListRows * m_nFuncPage + r + keycode::kFuncFirst;
      CONSOLE_TRACE_AT("m_nFuncIdx = %d\n", m_nFuncIdx);
      break;
    case kMacroList: m_nFuncIdx = kListRows * m_nMacroPage + r + keycode::kMacroFirst; break;
    case kScreenList: m_nFuncIdx = kListRows * m_nListPage + r + keycode::kScreenFirst; break;
    case kPluList: {
      price_plu_main rec{};
      // An unreadable PLU ends the call before anything has been stored.
      if (ReadIndexPlu(kListRows * m_nPluPage + r, &rec) < 0) return;
      std::memcpy(plu.aubPluCode, rec.aubPluCode, kPluCodeLen);
      m_nFuncIdx = keycode::kPlu;
      break;
    }
    default: return;
  }
  const int p = CellPosition(KeyType(), MarkedPage(), MarkedCell());
  if (p == 0) return;
  remote_global* ctx = GetECRpxgp();
  // The PLU code first: the key becomes a PLU key only once its code is there.
  if (m_nFuncIdx == keycode::kPlu) {
    // The same record number that KeyPluCode() reads: one record for each key of each level.
    const int rc = PutFileRec(F_RKBDNLU, uint16_t(kKbdSlots * m_nLevel + p - 1), 1, &plu);
    if (rc < 0) {
      DispErr(ctx, rc);
      return;
    }
  }
  rkbd_lnk map{};
  // One record holds the codes of a whole level, so it is read, changed in one place and written
  // back; the other keys keep their codes.
  int rc = GetFileRec(F_RKBDLNK, uint16_t(m_nLevel), 1, &map);
  // Written back only after a successful read. Otherwise the zeroed map would wipe the other keys
  // of the level.
  if (rc == 1) {
    map.uwKeyCode[p - 1] = uint16_t(m_nFuncIdx);
    rc = PutFileRec(F_RKBDLNK, uint16_t(m_nLevel), 1, &map);
  }
  if (rc < 0) DispErr(ctx, rc);
  // Runs after a failed write as well; captions are fetched again through GetKeyLoc() and not
  // taken from m_nFuncIdx.
  Keyview(uint8_t(m_nLevel), m_nLayoutPage);
}

// Assigns by number instead of by touch: it finds the entry's page and row, shows them, and then
// takes the same path as a press on that row.
void S_KeyboardPgmDlg::S_KeyboardPgm_KeyNum_Btn_clicked() {
  doTouchBuzzer();
  if (m_nListType == kNoList) return;
  const NumEntry& e = kNumEntry[m_nListType];
  char title[24];
  std::snprintf(title, sizeof title, "%s #", apubKbdPgmText[kFirstListText + m_nListType]);
  char text[] = "0";
  char result[24] = {};
  if (GetNumInput(title, result, sizeof result, text, e.min, e.max, e.digits, 0, 0, e.scan, 0) < 0) return;
  if (m_nListType != kPluList) {
    const int n = std::atoi(result);
    // Checked again here, because an empty or unusable text becomes 0 and would lead to row -1.
    if (n < int(e.min) || n > int(e.max)) return;
    ShowList(m_nListType, (n - 1) / kListRows, (n - 1) % kListRows);
    DoSelectKey();
    return;
  }
  remote_global* ctx = GetECRpxgp();
  uint8_t code[kPluCodeLen] = {};
  int rc = BcdChg("AU", result, uint16_t(std::strlen(result)), code, kPluCodeLen);
  if (rc < 0) {
    DispErr(ctx, rc);
    return;
  }
  price_plu_main rec{};
  int at = 0;
  // Only the index is needed from this search; DoSelectKey() reads the PLU record again by page
  // and row.
  rc = SrhPLU(&rec, code, &at);
  if (rc < 0) {
    DispErr(ctx, rc);
    return;
  }
  ShowList(kPluList, at / kListRows, at % kListRows);
  DoSelectKey();
}

void S_KeyboardPgmDlg::S_KeyboardPgm_Level_comboBox_activated(int index) {
  doTouchBuzzer();
  if (index < 0 || index >= kKbdLevels) return;
  // The box was filled in level order, so its index is the level index. The selected key and the
  // open list stay as they are.
  m_nLevel = index;
  Keyview(uint8_t(m_nLevel), m_nLayoutPage);
}

void S_KeyboardPgmDlg::S_KeyboardPgm_close_button_clicked() {
  doTouchBuzzer();
  accept();
}

// Swallows the keys so that QDialog does not act on them: Escape would close the dialog, and Enter
// would press the default button, which here is the selected key.
void S_KeyboardPgmDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }

// accept() ends up here too, so the polling stops however the dialog is finished. A key still
// waiting is dropped and cannot be picked up after closing.
void S_KeyboardPgmDlg::done(int result) {
  timer_.stop();
  g_slKey = 0;
  EntryDialog::done(result);
}

void RunKeyboardPgm(QWidget* parent) {
  S_KeyboardPgmDlg dlg(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  dlg.exec();
}
