/*
 * Lets the operator choose what a key stands for: a function, a macro, a PLU or a key link, from
 * paged lists or by a typed or scanned number. type_ is the list shown, pages_ remembers a page
 * for each list, pick_ holds the choice as code - 1 or as kPickPlu, and pluCode_ holds the PLU's
 * code. LayoutType_change selects a list and ShowRow a row in it; the row change signal then sets
 * pick_ and fills the views through DisplayDesc. Boxes and keypads let macro playback go on, so
 * HoldMacros follows them while the picker stays open. OK closes with 1, CANCEL and Escape with 0.
 */
#include "entry/s_keycodedlg.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "devices/serial_rx.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/obr_manager.h"
#include "entry/select_func_dlg.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kLastFuncCode = 280;  // the FUNCTION list ends here
// Macro n has function key code 400 + n and key link n has 600 + n, so the codes run from 401 to
// 499 and from 601 to 800.
constexpr int kMacroBase = 400, kKeyLinkBase = 600;
constexpr int kMacroCount = 99, kKeyLinkCount = 200;
constexpr int kPageUpCode = 96, kPageDownCode = 95;
constexpr int kNotFoundPluCode = 255;  // its name heads a PLU made by the find
constexpr int kEntryDigits = 18;
constexpr int kPluDescLen = 20;
constexpr int kRenameTitle = 185;      // display text "DESCRIPTOR"

// The listed function codes (1..280 of FuncNumInfo, zero entries skipped).
int FuncCount() {
  int n = 0;
  for (uint16_t c : FuncNumInfo)
    if (c >= 1 && c <= kLastFuncCode) ++n;
  return n;
}

// Positions count listed codes alone. If the table began 5, 0, 300, 9, position 1 would be code 9.
// Past the end the result is 0, which DoShowKey takes as the end of the list.
int FuncAt(int position) {
  int n = 0;
  for (uint16_t c : FuncNumInfo) {
    if (c < 1 || c > kLastFuncCode) continue;
    if (n++ == position) return c;
  }
  return 0;
}

// The reverse of FuncAt: the position of a code in the list, or -1 when it is not listed. The
// range test comes first, so code 0 cannot match one of the table's zero entries.
int FuncPosition(int code) {
  if (code < 1 || code > kLastFuncCode) return -1;
  int n = 0;
  for (uint16_t c : FuncNumInfo) {
    if (c < 1 || c > kLastFuncCode) continue;
    if (c == code) return n;
    ++n;
  }
  return -1;
}

// Takes the code itself, 1 for the first function key. The name may fill its whole field without a
// closing zero, so its length is bounded; the QByteArray supplies the zero that the %s formats
// rely on.
QByteArray KeyName(int code) {
  const func_key k = ReadFuncKey(code);
  return QByteArray(k.acName, qsizetype(strnlen(k.acName, sizeof k.acName)));
}

// The PLU record at index position `position` into `rec`; false when there is none.
bool PluAt(int position, price_plu_main* rec) {
  // The null test stands first so that PluCount() is not asked without a file table.
  if (paxFileTab == nullptr || position < 0 || position >= PluCount()) return false;
  // Position is the place in the index; Inx2Rec turns it into the record number that GetFileRec
  // takes.
  const int record = Inx2Rec(position);
  if (record < 0) return false;
  std::memset(rec, 0, sizeof *rec);
  return GetFileRec(F_PLU, uint16_t(record), 1, rec, sizeof *rec) == 1;
}

QByteArray PluDesc(const price_plu_main& p) {
  return QByteArray(p.acDesc, qsizetype(strnlen(p.acDesc, sizeof p.acDesc)));
}

// The code's digits without leading zeros ("0" for a zero code).
std::string PluDigits(const unsigned char* code) {
  // Two digits for each BCD byte and the closing zero.
  char digits[2 * kPluCodeLen + 1] = {};
  Bcd2Str(digits, code, 2 * kPluCodeLen);
  // The look at first[1] stops at the last digit, so 0000 becomes 0 and 0120 becomes 120.
  const char* first = digits;
  while (*first == '0' && first[1] != '\0') ++first;
  return first;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text = {}) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // Keys go to the dialog's keyPressEvent rather than to a button pressed last.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setText(text);
  return b;
}

}  // namespace

// Builds the widgets, connects them and runs init at the end, since init writes to nearly all of
// them and its geometry replaces the size set by the resize.
S_KeyCodeDlg::S_KeyCodeDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "S_KeyCodeDlg");
  setModal(modal);

  frame_ = new QFrame(this);
  frame_->setObjectName("S_KeyCode_frame");
  frame_->setGeometry(0, 0, 640, 480);
  Fill(frame_, QColor(116, 181, 255));

  title_ = new QLabel(frame_);
  title_->setObjectName("S_KeyCode_MainTitle_label");
  title_->setGeometry(1, 1, 638, 35);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  auto* views = new QFrame(frame_);
  views->setObjectName("frame5");
  views->setGeometry(5, 41, 260, 120);
  Fill(views, QColor(181, 196, 255));
  descLabel_ = new QLabel(views);
  descLabel_->setObjectName("S_KeyCode_Desc_label");
  descLabel_->setGeometry(5, 5, 235, 27);
  descView_ = MakeButton(views, "S_KeyCode_DescView_label");
  descView_->setGeometry(5, 28, 250, 34);
  defaultLabel_ = new QLabel(views);
  defaultLabel_->setObjectName("S_KeyCode_DefaultDesc_label");
  defaultLabel_->setGeometry(5, 61, 235, 26);
  defaultView_ = new QLabel(views);
  defaultView_->setObjectName("S_KeyCode_DefaultDescView_label");
  defaultView_->setGeometry(5, 88, 250, 27);
  Fill(defaultView_, QColor(235, 235, 235));

  entry_ = new QLineEdit(frame_);
  entry_->setObjectName("S_KeyCode_lineEdit");
  entry_->setGeometry(5, 167, 260, 30);
  entry_->setFocusPolicy(Qt::NoFocus);

  pad_ = new QFrame(frame_);
  pad_->setObjectName("S_KeyCode_Num_buttonGroup");
  pad_->setGeometry(5, 203, 260, 187);
  auto* padLayout = new QGridLayout(pad_);
  padLayout->setContentsMargins(0, 0, 0, 0);
  padLayout->setSpacing(3);
  numGroup_ = new QButtonGroup(this);
  struct KeyDef {
    const char* name;
    const char* caption;
    int id;
  };
  // In reading order, three to a row: index 4, the 5, lands in row 1, column 1. Digits have their
  // value as id; 10 is the double zero and 11 the back key.
  static constexpr KeyDef kKeys[12] = {
      {"S_KeyCode_Input_Num_7", "7", 7},        {"S_KeyCode_Input_Num_8", "8", 8},
      {"S_KeyCode_Input_Num_9", "9", 9},        {"S_KeyCode_Input_Num_4", "4", 4},
      {"S_KeyCode_Input_Num_5", "5", 5},        {"S_KeyCode_Input_Num_6", "6", 6},
      {"S_KeyCode_Input_Num_1", "1", 1},        {"S_KeyCode_Input_Num_2", "2", 2},
      {"S_KeyCode_Input_Num_3", "3", 3},        {"S_KeyCode_Input_Num_Zero", "0", 0},
      {"S_KeyCode_Input_Num_doubleZero", "00", 10}, {"S_KeyCode_Back_button", "", 11},
  };
  for (int i = 0; i < 12; ++i) {
    QPushButton* b = MakeButton(pad_, kKeys[i].name, QString::fromLatin1(kKeys[i].caption));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    padLayout->addWidget(b, i / 3, i % 3);
    numGroup_->addButton(b, kKeys[i].id);
  }
  back_ = qobject_cast<QPushButton*>(numGroup_->button(11));

  finds_ = new QFrame(frame_);
  finds_->setObjectName("S_KeyCode_FindButtonGroup");
  finds_->setGeometry(5, 394, 260, 43);
  auto* findLayout = new QHBoxLayout(finds_);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->setSpacing(2);
  findGroup_ = new QButtonGroup(this);
  // The ids are the list types, so a button's id can be compared with type_ and used as an index
  // into pages_.
  static constexpr KeyDef kFinds[4] = {{"S_KeyCode_FindFunc_button", "FUNCTION", kFunction},
                                       {"S_KeyCode_FindMacro_button", "MACRO", kMacro},
                                       {"S_KeyCode_FindPlu_button", "PLU", kPlu},
                                       {"S_KeyCode_FindLink_button", "KEY LINK", kKeyLink}};
  for (const KeyDef& f : kFinds) {
    QPushButton* b = MakeButton(finds_, f.name, toUniString(f.caption));
    b->setFont(VeraMono(12));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    findLayout->addWidget(b);
    findGroup_->addButton(b, f.id);
  }

  auto* types = new QFrame(frame_);
  types->setObjectName("S_KeyCode_LayoutType_btnGrp");
  types->setGeometry(275, 44, 360, 34);
  auto* typeLayout = new QHBoxLayout(types);
  typeLayout->setContentsMargins(0, 0, 0, 0);
  typeLayout->setSpacing(2);
  typeGroup_ = new QButtonGroup(this);
  // Not exclusive: SetToggles sets each button itself, and so decides which one is down.
  typeGroup_->setExclusive(false);
  static constexpr KeyDef kTypes[4] = {{"S_KeyCode_Functionview_button", "FUNCTION", kFunction},
                                       {"S_KeyCode_Macrotview_button", "MACRO", kMacro},
                                       {"S_KeyCode_Pluview_button", "PLU", kPlu},
                                       {"S_KeyCode_Funclistview_button", "KEY LINK", kKeyLink}};
  for (const KeyDef& t : kTypes) {
    QPushButton* b = MakeButton(types, t.name, toUniString(t.caption));
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    typeLayout->addWidget(b);
    typeGroup_->addButton(b, t.id);
  }

  list_ = new QListWidget(frame_);
  list_->setObjectName("S_KeyCode_listBox");
  list_->setGeometry(272, 83, 360, 310);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No scroll bars, as the list is moved by the page buttons, kRows lines at a time.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFocusPolicy(Qt::NoFocus);

  auto* pages = new QFrame(frame_);
  pages->setObjectName("S_KeyCode_FuncPage_Frame");
  pages->setGeometry(323, 398, 310, 35);
  auto* pageLayout = new QHBoxLayout(pages);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageUp_ = MakeButton(pages, "S_KeyCode_FuncPage_PageUp_button");
  pageDn_ = MakeButton(pages, "S_KeyCode_FuncPage_PageDn_button");
  pageLayout->addWidget(pageUp_);
  pageLayout->addWidget(pageDn_);

  auto* close = new QFrame(frame_);
  close->setObjectName("S_KeyCode_Close_frame");
  close->setGeometry(5, 440, 630, 35);
  auto* closeLayout = new QHBoxLayout(close);
  closeLayout->setContentsMargins(0, 0, 0, 0);
  yes_ = MakeButton(close, "S_KeyCode_Yes_button");
  no_ = MakeButton(close, "S_KeyCode_No_button");
  closeLayout->addWidget(yes_);
  closeLayout->addWidget(no_);

  languageChange();
  resize(QSize(640, 480).expandedTo(minimumSizeHint()));

  connect(yes_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_No_button_clicked);
  // The back key also belongs to numGroup_, so one press runs both slots: the group's slot makes
  // the key sound, and picks a code in macro step mode, while this one removes a character.
  connect(back_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_Back_button_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_FuncPage_PageUp_button_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_FuncPage_PageDn_button_clicked);
  connect(descView_, &QPushButton::clicked, this, &S_KeyCodeDlg::S_KeyCode_DescView_label_clicked);
  connect(numGroup_, &QButtonGroup::idClicked, this, &S_KeyCodeDlg::S_KeyCode_Num_buttonGroup_clicked);
  connect(findGroup_, &QButtonGroup::idClicked, this, &S_KeyCodeDlg::S_KeyCode_FindButtonGroup_clicked);
  connect(typeGroup_, &QButtonGroup::idClicked, this, &S_KeyCodeDlg::S_KeyCode_LayoutType_btnGrp_clicked);
  // Fires for a pressed row and for setCurrentRow alike, which is how ShowRow makes a pick.
  // itemPressed comes from the mouse alone and adds the sound.
  connect(list_, &QListWidget::currentRowChanged, this, &S_KeyCodeDlg::S_KeyCode_listBox_highlighted);
  connect(list_, &QListWidget::itemPressed, this, &S_KeyCodeDlg::S_KeyCode_listBox_mouseButtonPressed);
  setTabOrder(list_, entry_);
  init();
}

// Covers the ways of closing that do not disconnect themselves, such as Escape; after OK or CANCEL
// there is nothing left to disconnect.
S_KeyCodeDlg::~S_KeyCodeDlg() {
  xObrManager.disconnect(this);
}

void S_KeyCodeDlg::init() {
  // The next Click() stays silent, unless LayoutType_change clears the flag first.
  keyPress_ = 1;
  std::fill(std::begin(pages_), std::end(pages_), 0);
  lastFuncPage_ = lastKeyLinkPage_ = lastMacroPage_ = 0;
  type_ = kFunction;
  codeType_ = 0;
  pick_ = 0;
  setGeometry(80, 0, 640, 480);
  frame_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(toUniString2("KEY SELECTION", 0));
  descLabel_->setText(toUniString2("DESCRIPTOR", 0));
  defaultLabel_->setText(toUniString2("DEFAULT DESC", 0));
  pageUp_->setText(toUniString(KeyName(kPageUpCode).constData()));
  pageDn_->setText(toUniString(KeyName(kPageDownCode).constData()));
  yes_->setText(toUniString("OK"));
  no_->setText(toUniString("CANCEL"));
  const QString arrow = QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png");
  if (QFile::exists(arrow)) {
    back_->setIcon(QIcon(arrow));
    back_->setIconSize(QSize(32, 32));
  } else {
    back_->setText(QString(QChar(0x2190)));
  }
  // Holds for typed, inserted and scanned text. A number of 18 digits also still fits the 64-bit
  // conversion in S_KeyCode_FindButtonGroup_clicked.
  entry_->setMaxLength(kEntryDigits);
  S_KeyCodeCalMaxFuncPage();
  connect(&xObrManager, &QObr::ObrActive, this, &S_KeyCodeDlg::InputScanHandler);
}

void S_KeyCodeDlg::languageChange() { setWindowTitle(QStringLiteral("KEY SELECT")); }

// keyPress_ works once: when set, it suppresses a single sound and is cleared, so the press after
// it is heard again.
void S_KeyCodeDlg::Click() {
  if (keyPress_)
    keyPress_ = 0;
  else
    doTouchBuzzer();
}

void S_KeyCodeDlg::setTitle(const QString& text) { title_->setText(toUniString2(text, 0)); }

// In macro step mode the number pad picks function codes directly, so the entry and the find
// buttons go, the back key becomes "." and the pad grows from 187 to 233 to take their place.
// Other types are just stored and bring nothing back, so call this once after construction.
void S_KeyCodeDlg::setKeyCodeType(int type) {
  codeType_ = type;
  if (type != kMacroStep) return;
  entry_->hide();
  finds_->hide();
  back_->setIcon(QIcon());
  back_->setText(QStringLiteral("."));
  pad_->setGeometry(5, 203, 260, 233);
}

// Last page numbers, counted from 0. PLUs are left out because FindPlu can add one while the
// picker is open; LastPage works theirs out at each call.
void S_KeyCodeDlg::S_KeyCodeCalMaxFuncPage() {
  lastFuncPage_ = (FuncCount() - 1) / kRows;
  lastKeyLinkPage_ = (kKeyLinkCount - 1) / kRows;
  lastMacroPage_ = (kMacroCount - 1) / kRows;
}

int S_KeyCodeDlg::LastPage(int type) const {
  switch (type) {
    case kFunction: return lastFuncPage_;
    case kPlu: return PluCount() > 0 ? (PluCount() - 1) / kRows : 0;
    case kKeyLink: return lastKeyLinkPage_;
    default: return lastMacroPage_;
  }
}

// Fills the list with one page of a type and selects nothing. A position past the end returns
// early, which leaves a short last page. Since clearing also drops the current row, a later
// setCurrentRow signals a change even for the same row number.
void S_KeyCodeDlg::DoShowKey(int type, int page) {
  const QSignalBlocker quiet(list_);  // emptying the list picks nothing
  list_->clear();
  char text[64];
  for (int r = 0; r < kRows; ++r) {
    const int e = page * kRows + r;
    switch (type) {
      case kFunction: {
        const int code = FuncAt(e);
        if (code == 0) return;
        std::snprintf(text, sizeof text, "%03d. %s", code, KeyName(code).constData());
        break;
      }
      case kPlu: {
        price_plu_main p{};
        if (!PluAt(e, &p)) return;
        char digits[2 * kPluCodeLen + 1] = {};
        Bcd2Str(digits, p.aubPluCode, 2 * kPluCodeLen);
        const QByteArray desc = PluDesc(p);
        // The code keeps its leading zeros here, and the description is cut or padded to 20
        // characters.
        std::snprintf(text, sizeof text, "%s-%-*.*s", digits, kPluDescLen, kPluDescLen, desc.constData());
        break;
      }
      case kKeyLink:
        if (e >= kKeyLinkCount) return;
        // Row 0 of page 0 reads "001 - " and the name of key 601; macros below do the same with
        // key 401.
        std::snprintf(text, sizeof text, "%03d - %s", e + 1, KeyName(kKeyLinkBase + 1 + e).constData());
        break;
      default:
        if (e >= kMacroCount) return;
        std::snprintf(text, sizeof text, "%03d. %s", e + 1, KeyName(kMacroBase + 1 + e).constData());
        break;
    }
    list_->addItem(toUniString2(text, 0));
  }
}

// Leaves the button of this type down and the others up.
void S_KeyCodeDlg::SetToggles(int type) {
  for (QAbstractButton* b : typeGroup_->buttons()) b->setChecked(typeGroup_->id(b) == type);
}

void S_KeyCodeDlg::ClearViews() {
  descView_->setText(QString());
  defaultView_->setText(QString());
}

// Shows a list at the page it was left on. pick_ is not touched, so callers that need another pick
// set it themselves or follow with ShowRow.
void S_KeyCodeDlg::LayoutType_change(int type) {
  keyPress_ = 0;
  SetToggles(type);
  type_ = type;
  ClearViews();
  DoShowKey(type_, pages_[type_]);
}

void S_KeyCodeDlg::ShowRow(int page, int row) {
  // The page has to be stored before the row is selected: the row signal works out the position
  // from pages_[type_], so type_ must be right by then as well.
  pages_[type_] = page;
  DoShowKey(type_, page);
  list_->setCurrentRow(row);
}

// Opens the picker on a key's present code. Code 437 is macro 37, position 36. A code that belongs
// to no list, such as 500, is taken as a PLU.
void S_KeyCodeDlg::setFuncIdx(int code) {
  if (code <= kLastFuncCode) {
    type_ = kFunction;
    LayoutType_change(kFunction);
    // Cleared before ShowRow, whose row signal sets it again; an unlisted code therefore leaves
    // nothing picked.
    pick_ = -1;
    const int at = FuncPosition(code);
    if (at >= 0) ShowRow(at / kRows, at % kRows);
  } else if (code > kMacroBase && code <= kMacroBase + kMacroCount) {
    LayoutType_change(kMacro);
    ShowRow((code - kMacroBase - 1) / kRows, (code - kMacroBase - 1) % kRows);
  } else if (code > kKeyLinkBase && code <= kKeyLinkBase + kKeyLinkCount) {
    LayoutType_change(kKeyLink);
    ShowRow((code - kKeyLinkBase - 1) / kRows, (code - kKeyLinkBase - 1) % kRows);
  } else {
    type_ = kPlu;
    // Marks the choice as a PLU without drawing anything; setPluCode fills the list and the views.
    pick_ = kPickPlu;
    keyPress_ = 0;
  }
}

// Selects the PLU with this code; the row signal then copies its code into pluCode_. pick_ is not
// set when the PLU is not found, so the mark made by setFuncIdx has to be there already.
void S_KeyCodeDlg::setPluCode(const unsigned char* code) {
  LayoutType_change(kPlu);
  price_plu_main p{};
  int at = 0;
  if (SrhPLU(&p, code, &at) >= 0) {
    ShowRow(at / kRows, at % kRows);
    return;
  }
  // The key's PLU has left the file: the key keeps its code and says so,
  // rather than taking over whichever PLU comes first.
  std::memcpy(pluCode_, code, sizeof pluCode_);
  descView_->setText(toUniString(KeyName(kNotFoundPluCode).constData()));
  defaultView_->setText(toUniString2(PluDigits(code).c_str(), 1));
}

// Copies the whole of pluCode_, so dst needs room for its full size. The code belongs to the
// choice when a PLU is picked.
void S_KeyCodeDlg::getPcodeNum(unsigned char* dst) const { std::memcpy(dst, pluCode_, sizeof pluCode_); }

void S_KeyCodeDlg::S_KeyCode_listBox_highlighted(int row) {
  // Row -1 means that no row is current, which is not a pick.
  if (row < 0) return;
  const int page = pages_[type_];
  int shown = 0;
  switch (type_) {
    case kFunction:
      // pick_ is one less than the code: function 96 gives 95, macro 1 gives 400 and key link 1
      // gives 600. Past the end FuncAt's 0 turns into -1, nothing picked.
      pick_ = FuncAt(kRows * page + row) - 1;
      shown = kRows * page + row;
      break;
    case kPlu:
      pick_ = kPickPlu;
      shown = kRows * page + row;
      break;
    case kKeyLink: pick_ = shown = kKeyLinkBase + kRows * page + row; break;
    default: pick_ = shown = kMacroBase + kRows * page + row; break;
  }
  CONSOLE_TRACE_AT("nFuncIdx = %d\n", shown);
  CONSOLE_TRACE_AT("nFuncIdx = %d\n", pick_);
  DisplayDesc(pick_, type_ == kPlu ? row : -1);
}

// Fills both views for an index in the form of pick_. A negative index empties them; kPickPlu with
// a row shows a listed PLU and takes over its code; kPickPlu without a row creates the PLU given
// by code; other indexes show the key's own name and its default name. The kPickPlu cases must
// come before the general one, which would read it as a key code.
void S_KeyCodeDlg::DisplayDesc(int index, int row, const unsigned char* code) {
  if (index < 0) {
    ClearViews();
    return;
  }
  if (index == kPickPlu && row >= 0) {
    price_plu_main p{};
    if (!PluAt(kRows * pages_[kPlu] + row, &p)) {
      ClearViews();
      return;
    }
    std::memcpy(pluCode_, p.aubPluCode, sizeof pluCode_);
    descView_->setText(toUniString(PluDesc(p).constData()));
    defaultView_->setText(QString());
    return;
  }
  if (index == kPickPlu) {
    if (code == nullptr) return;
    descView_->setText(toUniString(KeyName(kNotFoundPluCode).constData()));
    price_plu_main p{};
    // The code is set before NewPluDftSet runs on the record.
    std::memcpy(p.aubPluCode, code, kPluCodeLen);
    NewPluDftSet(&p);
    const int rc = MngPLU(kPluOpAdd, &p);
    if (rc < 0) {
      // The PLU was not added, so nothing stays picked; pluCode_ keeps its old value, as it is
      // copied further down after success.
      pick_ = -1;
      ClearViews();
      DispErr(GetECRpxgp(), rc);
      HoldMacros();  // the box let playback go on; the picker is still open
      return;
    }
    std::memcpy(pluCode_, code, sizeof pluCode_);
    std::string digits = PluDigits(code);
    // "PLU" and 17 digits make 20 characters, the length of a PLU description. A code of 18 digits
    // loses its first one.
    if (digits.size() > 17) digits.erase(0, digits.size() - 17);
    defaultView_->setText(toUniString2(("PLU" + digits).c_str(), 1));
    return;
  }
  descView_->setText(toUniString(KeyName(index + 1).constData()));
  defaultView_->setText(toUniString2(apubFuncName(index + 1), 1));
}

// In macro step mode a press picks a code at once: 1 to 9 stand for themselves, 0 for 10, 00 for
// 11 and the "." key for 35, so the 5 gives pick_ = 4. Otherwise it adds to the entry; id 11 adds
// nothing here, as its own slot does the deleting.
void S_KeyCodeDlg::S_KeyCode_Num_buttonGroup_clicked(int id) {
  Click();
  if (codeType_ == kMacroStep) {
    int code;
    if (id >= 1 && id <= 9)
      code = id;
    else if (id == 0)
      code = 10;
    else if (id == 10)
      code = 11;
    else
      code = 35;
    pick_ = code - 1;
    DisplayDesc(pick_);
    return;
  }
  if (id >= 0 && id <= 9)
    entry_->insert(QString::number(id));
  else if (id == 10)
    entry_->insert(QStringLiteral("00"));
}

void S_KeyCodeDlg::S_KeyCode_Back_button_clicked() { entry_->backspace(); }

void S_KeyCodeDlg::S_KeyCode_FindButtonGroup_clicked(int id) {
  Click();
  const QString typed = entry_->text();
  // Emptied whatever the search brings, so the next number starts from nothing.
  entry_->clear();
  bool ok = false;
  qlonglong n = typed.toLongLong(&ok);
  // The limit keeps the casts to int below exact. Empty or non-numeric text has already left ok
  // false.
  if (n < 0 || n > 99999) ok = false;
  // A PLU search uses the typed text, since PLU codes can be longer than the limit above allows.
  if (id == kPlu) {
    FindPlu(typed);
    return;
  }
  int type = -1, position = -1;
  if (ok) {
    if (id == kFunction && FuncPosition(int(n)) >= 0) {
      type = kFunction;
      position = FuncPosition(int(n));
    } else if (id == kKeyLink && n >= 1 && n <= kKeyLinkCount) {
      type = kKeyLink;
      position = int(n) - 1;
    } else if (id == kMacro && n >= 1 && n <= kMacroCount) {
      type = kMacro;
      // The number typed counts from 1 within the list: 37 with MACRO is position 36, key code
      // 437.
      position = int(n) - 1;
    }
  }
  if (type < 0) {
    DispErr(GetECRpxgp(), kErrNoData);
    HoldMacros();
    return;
  }
  // The list type first, then the row: ShowRow works on type_.
  LayoutType_change(type);
  ShowRow(position / kRows, position % kRows);
}

void S_KeyCodeDlg::FindPlu(const QString& typed) {
  const QByteArray digits = typed.toLatin1();
  const bool allDigits =
      !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // True for an empty text too, but allDigits has already ruled that out.
  const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  uint8_t code[kPluCodeLen] = {};
  if (!allDigits || zero || BcdChg("AU", digits.constData(), uint16_t(digits.size()), code, kPluCodeLen) < 0) {
    DispErr(GetECRpxgp(), kErrNoData);
    HoldMacros();
    return;
  }
  price_plu_main p{};
  int at = 0;
  if (SrhPLU(&p, code, &at) < 0) {
    // A mistyped number must not leave a PLU behind: it is made only when
    // the operator says so.
    const std::string text = KeyName(kNotFoundPluCode).toStdString() + "\nPLU " + PluDigits(code) + "\nARE YOU SURE?";
    uint8_t answer = 0;
    AreUSureWithMsg(text.c_str(), 0, &answer, 0);
    HoldMacros();  // the question let playback go on; the picker is still open
    // Any answer but 1 leaves the list, the pick and pluCode_ as they were.
    if (answer != 1) return;
    pick_ = kPickPlu;
    // Without a row and with a code, DisplayDesc adds the PLU to the file.
    DisplayDesc(kPickPlu, -1, code);
    // Searched again for the position of the new PLU. If adding it failed, DisplayDesc has already
    // shown the error and there is no row to go to.
    if (SrhPLU(&p, code, &at) < 0) return;
  }
  LayoutType_change(kPlu);
  ShowRow(at / kRows, at % kRows);
}

void S_KeyCodeDlg::S_KeyCode_FuncPage_PageUp_button_clicked() {
  doTouchBuzzer();
  if (pages_[type_] == 0) return;
  --pages_[type_];
  // Turning a page selects no row, so pick_ and the views keep the earlier choice and OK still
  // returns it.
  DoShowKey(type_, pages_[type_]);
}

void S_KeyCodeDlg::S_KeyCode_FuncPage_PageDn_button_clicked() {
  doTouchBuzzer();
  if (pages_[type_] >= LastPage(type_)) return;
  ++pages_[type_];
  DoShowKey(type_, pages_[type_]);
}

void S_KeyCodeDlg::S_KeyCode_LayoutType_btnGrp_clicked(int id) {
  Click();
  pick_ = -1;
  // A click on the button that is down lifts it in a group that is not exclusive, so the buttons
  // are set before the early return for the same type.
  SetToggles(id);
  if (id == type_) return;
  type_ = id;
  ClearViews();
  DoShowKey(type_, pages_[type_]);
}

void S_KeyCodeDlg::S_KeyCode_listBox_mouseButtonPressed(QListWidgetItem*) { doTouchBuzzer(); }

// Renames the picked PLU, function or key link: the present name goes to the text keypad and the
// answer is written back to its record. Nothing happens while nothing is picked.
void S_KeyCodeDlg::S_KeyCode_DescView_label_clicked() {
  if (pick_ < 0) return;
  doTouchBuzzer();
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kRenameTitle, title);
  char initial[kPluDescLen + 1] = {};
  int length = kFuncNameLen;
  price_plu_main p{};
  int at = 0;
  if (type_ == kPlu) {
    if (SrhPLU(&p, pluCode_, &at) < 0) return;
    std::memcpy(initial, p.acDesc, sizeof p.acDesc);
    length = kPluDescLen;
  } else if (type_ != kMacro) {
    const QByteArray name = KeyName(pick_ + 1);
    std::memcpy(initial, name.constData(), size_t(name.size()));
  }
  char answer[kPluDescLen + 2] = {};
  // A negative result leaves the stored name alone. The answer buffer has 22 bytes, more than the
  // 20 characters of the longest name and its closing zero.
  const int rc = GetStrInput(title, initial, answer, sizeof answer, length, 0, 1, 0);
  HoldMacros();  // the keypad let playback go on; the picker is still open
  if (rc < 0) return;
  if (type_ == kPlu) {
    // Read again after the keypad, so the change goes onto the present record and not onto the
    // copy taken before it opened.
    if (SrhPLU(&p, pluCode_, &at) < 0) return;
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    // A name that fills the field is stored without a closing zero, which is why the readers bound
    // its length.
    std::memcpy(p.acDesc, answer, strnlen(answer, sizeof p.acDesc));
    const int written = MngPLU(kPluOpChange, &p);
    if (written < 0) {
      DispErr(GetECRpxgp(), written);
      HoldMacros();
    }
    // Finds the PLU by its code again and shows what the file now holds, also when the change was
    // refused.
    setPluCode(pluCode_);
  } else if (type_ == kFunction || type_ == kKeyLink) {
    func_key k = ReadFuncKey(pick_ + 1);
    std::memset(k.acName, 0, sizeof k.acName);
    std::memcpy(k.acName, answer, strnlen(answer, sizeof k.acName));
    // The record number is code - 1, the same as pick_: function 96 is record 95. The record was
    // read whole just before, so its other fields are kept.
    PutFileRec(F_FUNCKEY, uint16_t(pick_), 1, &k, sizeof k);
    DisplayDesc(pick_);
  }
  const int row = list_->currentRow();
  // Selecting the row again must not make a new pick. The blocker inside DoShowKey restores the
  // state it found, so the list is still quiet for setCurrentRow.
  const QSignalBlocker quiet(list_);
  DoShowKey(type_, pages_[type_]);
  list_->setCurrentRow(row);
}

// Runs when ObrActive is raised and puts the scanned text into the entry, replacing what was
// typed; a find button must still be pressed. The text is taken before ReleaseObrSm gives the scan
// back.
void S_KeyCodeDlg::InputScanHandler() {
  remote_global* ctx = GetECRpxgp();
  entry_->setText(QString::fromLatin1(ctx->acEntry, qsizetype(strnlen(ctx->acEntry, sizeof ctx->acEntry)))
                      .left(kEntryDigits));
  ReleaseObrSm();
  HoldMacros();  // the release lets playback go on; the picker is still open
}

void S_KeyCodeDlg::End(int result) {
  done(result);
}

void S_KeyCodeDlg::S_KeyCode_Yes_button_clicked() {
  doTouchBuzzer();
  // Scans are cut off before closing, so none reaches a picker that has finished. The result is 1
  // even if pick_ is -1, so a caller has to check for that.
  xObrManager.disconnect(this);
  End(1);
}

void S_KeyCodeDlg::S_KeyCode_No_button_clicked() {
  doTouchBuzzer();
  xObrManager.disconnect(this);
  End(0);
}

void S_KeyCodeDlg::keyPressEvent(QKeyEvent* event) {
  // Silences the sound of the slot called below; the reset at the end covers keys that never reach
  // Click().
  keyPress_ = 1;
  const int k = event->key();
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    // In macro step mode a digit key picks a code just as the pad does, the 0 giving code 10.
    S_KeyCode_Num_buttonGroup_clicked(k - Qt::Key_0);
  } else if (k == Qt::Key_Backspace) {
    entry_->backspace();
  } else if (k == Qt::Key_Escape) {
    End(0);
  } else {
    // Enter ends up here and clicks nothing, as the buttons are not auto-default.
    QDialog::keyPressEvent(event);
  }
  keyPress_ = 0;
}
