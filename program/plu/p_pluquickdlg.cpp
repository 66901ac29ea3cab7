/*
 * Runs a touch screen that edits PLUs group by group, or the groups themselves. A reload walks the
 * PLU index and sorts record numbers into p_GrpPlu, one block per group; the grid then draws one
 * page of the block of curGroup, reading names and prices from the records again. Row handlers
 * turn a grid row and gridPage into an entry, re-read its PLU, change it and write it with MngPLU.
 * Group mode shares the same row widgets but works on F_GROUP records directly.
 * PluQuick_win_create must run after construction and after each mode change, as it sets most
 * captions and loads the data.
 */
#include "program/plu/p_pluquickdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "platform/data_root.h"
#include "program/item_links.h"
#include "optmodel/option_value.h"
#include "program/plu/quick_openers.h"
#include "program/program_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

// Keys of the terminal's own keyboard are matched as this base plus their code, so the done key is
// compared as 1000 + 37 = 1037 and cannot be mixed up with the digit keys.
constexpr int kHwKeyBase = 1000;
constexpr int kDoneCode = 37, kPageUpCode = 96, kPageDownCode = 95;
constexpr int kListRows = 16;               // groups on a page of the group list
constexpr int kGroupDescLen = 12;           // group_rec descriptor
// The flags byte follows directly after the 12 descriptor bytes, so a descriptor write must stop
// at kGroupDescLen.
constexpr int kGroupFlags = 12;             // group_rec byte of ADD TO GROUP TOTAL
constexpr uint8_t kAddToGroupTotal = 0x02;
constexpr int kStatusRecSize = 36;          // plu_status_grp
constexpr int kStockPluByte = 14;           // "STOCK PLU"
constexpr uint8_t kStockPluBit = 0x80;
constexpr int kKpByte = 19;                 // "PRINT ON KP"
constexpr uint8_t kKpBit = 0x20;
constexpr int kScreenNameCode = 681;        // first function code of group 1's touch-key screens
constexpr int kNoPluQuickByte = 18;         // "43. DO NOT ALLOW EDIT PLU QUICK REGIST"
constexpr uint8_t kNoPluQuickBit = 0x04;
constexpr const char* kArrowUp = "p_arrow_up.png";
constexpr const char* kArrowDown = "p_arrow_down.png";

QFont Mono(int points) { return QFont("vera_mono", points); }

std::string CodeDigits(const uint8_t* code) {
  // Two digits for each packed byte plus the terminator; leading zeros stay in the text.
  char text[2 * kPluCodeLen + 1] = {};
  Bcd2Str(text, code, 2 * kPluCodeLen);
  return text;
}

// `digits` right-aligned into `bytes` packed-BCD bytes.
void PackDigits(const char* digits, uint8_t* out, int bytes) {
  std::memset(out, 0, size_t(bytes));
  // Filled from the last nibble backwards: an odd nibble index is the low half of its byte, an
  // even one the high half. "1250" into 4 bytes gives 00 00 12 50. Digits that do not fit are
  // dropped from the left, and characters are not checked, so callers pass digits only.
  int nibble = 2 * bytes - 1;
  for (int i = int(std::strlen(digits)) - 1; i >= 0 && nibble >= 0; --i, --nibble) {
    const uint8_t d = uint8_t(digits[i] - '0');
    out[nibble / 2] = uint8_t(out[nibble / 2] | (nibble % 2 ? d : d << 4));
  }
}

// The length is bounded because a descriptor that fills its field has no terminator.
QString Desc(const char* text, size_t len) { return QString::fromLatin1(text, int(strnlen(text, len))); }

// The price of level 1 as the grid shows it.
QString PriceText(const price_plu_main& p) {
  // Four packed bytes give 8 digits; the ninth place is the terminator.
  char digits[9] = {};
  Bcd2Str(digits, p.axLevel[0].aubPrice, 8);
  return QString::fromStdString(DisplayNumber(digits, 8, PgmSystemDecimals())).trimmed();
}

// Looks in the program's image directory first and in ImageDir second. When neither has the
// picture the icon is empty and the button still works.
QIcon Arrow(const char* file) {
  QPixmap pic;
  char path[512];
  std::snprintf(path, sizeof path, "%s%s", (ProgramDir() + "/image/").c_str(), file);
  if (!pic.load(QString::fromLocal8Bit(path))) {
    std::snprintf(path, sizeof path, "%s%s", (ImageDir() + "/").c_str(), file);
    pic.load(QString::fromLocal8Bit(path));
  }
  return QIcon(pic);
}

// Reads the group's 16-byte record; false when it cannot be read.
bool ReadGroup(int group, uint8_t (&rec)[16]) { return GetFileRec(F_GROUP, uint16_t(group), 1, rec, sizeof rec) == 1; }

// Reads both marks from the status group record itself. Status numbers count from 1 and records
// from 0, hence status - 1. A PLU with status 0, or with a group that cannot be read, gets both
// marks off.
void StatusMarks(int status, bool* stock, bool* kp) {
  *stock = *kp = false;
  uint8_t st[kStatusRecSize] = {};
  if (status < 1 || GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, st, sizeof st) != 1) return;
  *stock = st[kStockPluByte] & kStockPluBit;
  *kp = st[kKpByte] & kKpBit;
}

// The four BCD digits are read as one number: bytes 0x01 0x23 give 1 * 100 + 23 = 123.
int StatusOf(const price_plu_main& p) { return BcdByte(p.aubStatus[0]) * 100 + BcdByte(p.aubStatus[1]); }

// Setting the state in code raises no idClicked, so redrawing a row does not start the handler
// that writes the record.
void SetToggle(QPushButton* b, bool on) {
  b->setChecked(on);
  b->setText(on ? "YES" : "NO");
}

}  // namespace

// Finds the lowest unused code of a group by trying its 999 numbers in turn; group 3 covers 3001
// to 3999. Only kErrNoData counts as free, so a number whose search ends in another error is
// passed over. Returns 0 and leaves `code` untouched when none is free. The group counts from 1
// here, while curGroup counts from 0.
unsigned GetNextPlu(unsigned short group, unsigned char* code) {
  for (unsigned i = 1; i <= 999; ++i) {
    const unsigned number = unsigned(group) * 1000 + i;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", number);
    uint8_t candidate[kPluCodeLen];
    PackDigits(digits, candidate, kPluCodeLen);
    price_plu_main found{};
    int position = 0;
    if (SrhPLU(&found, candidate, &position) == kErrNoData) {
      std::memcpy(code, candidate, kPluCodeLen);
      return number;
    }
  }
  return 0;
}

// Checks the operator, then shows the dialog modally. The result tells only whether entry was
// allowed: errors met while editing are shown in the dialog and do not reach the caller.
int RunPluQuick(QWidget* parent) {
  remote_global* ctx = GetECRpxgp();
  // The authority bit forbids when set, and it is not looked at while ubSysPass is set. GetNowAuth
  // comes first because the test reads aubAuth.
  if (!ctx->ubSysPass) {
    GetNowAuth(ctx);
    if (ctx->aubAuth[kNoPluQuickByte] & kNoPluQuickBit) {
      DispErr(ctx, kErrInvalidAuthority);
      return kErrInvalidAuthority;
    }
  }
  P_PluQuickDlg dlg(parent, "P_PluQuickDlg", true, Qt::FramelessWindowHint);
  // The constructor leaves the grid empty and most buttons without text; this call fills them
  // before the dialog appears.
  dlg.PluQuick_win_create(0);
  dlg.exec();
  return 0;
}

// ---------------------------------------------------------------- dialog

P_PluQuickDlg::P_PluQuickDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_PluQuickDlg");
  setModal(modal);
  Build();
  languageChange();
  init();
}

P_PluQuickDlg::~P_PluQuickDlg() = default;

// Creates the widgets of both modes once; PluQuick_win_create later shows or hides those that
// belong to PLU mode only. The id of each row button in its group is its row, which is what the
// slots receive.
void P_PluQuickDlg::Build() {
  main_ = MakeProgramForm(this, "PluQuick_Frame_Main", QRect(0, 0, 800, 480), 12);
  title_ = MakeProgramTitle(main_, "PluQuick_Title");

  auto button = [this](QWidget* parentWidget, const QString& name, int x, int y, int w, int h) {
    auto* b = new QPushButton(parentWidget);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    // Without focus on the buttons, key presses reach the dialog's keyPressEvent instead of a
    // button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
  };
  auto caption = [this](const char* name, int x, int w) {
    auto* l = new QLabel(main_);
    l->setObjectName(name);
    l->setGeometry(x, 80, w, 26);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(Mono(14));
    return l;
  };

  typeGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    typeBtn_[i] = button(main_, QString("PluQuick_Type_Btn_%1").arg(i), 5 + 125 * i, 40, 125, 36);
    typeBtn_[i]->setCheckable(true);
    typeGroup_->addButton(typeBtn_[i], i);
  }
  optFrame_ = new QFrame(main_);
  optFrame_->setObjectName("PluQuick_Opt_Frame");
  optFrame_->setGeometry(385, 40, 410, 36);
  optGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    optBtn_[i] = button(optFrame_, QString("PluQuick_Opt_Btn_%1").arg(i), 102 * i, 0, 102, 36);
    optGroup_->addButton(optBtn_[i], i);
  }

  grpCaption_ = caption("PluQuick_Grp_Caption", 5, 150);
  grpList_ = new QListWidget(main_);
  grpList_->setObjectName("PluQuick_Grp_ListBox");
  grpList_->setGeometry(5, 106, 150, 284);
  grpList_->setFocusPolicy(Qt::NoFocus);
  grpPageUp_ = button(main_, "PluQuick_Grp_PageUp", 5, 397, 75, 28);
  grpPageDn_ = button(main_, "PluQuick_Grp_PageDn", 80, 397, 75, 28);

  codeCaption_ = caption("PluQuick_Code_Caption", 185, 160);
  descCaption_ = caption("PluQuick_Desc_Caption", 350, 180);
  stockCaption_ = caption("PluQuick_Stock_Caption", 535, 80);
  kpCaption_ = caption("PluQuick_Kp_Caption", 620, 80);
  priceCaption_ = caption("PluQuick_Price_Caption", 705, 90);
  auto* selGroup = new QButtonGroup(this);
  // Not exclusive, so that pressing a selected row again can release it. Select() keeps the limit
  // of one selected row across both the check boxes and the code buttons.
  selGroup->setExclusive(false);
  auto* codeGroup = new QButtonGroup(this);
  codeGroup->setExclusive(false);
  auto* descGroup = new QButtonGroup(this);
  auto* stockGroup = new QButtonGroup(this);
  // Each row has its own YES or NO, so pressing one must not release another.
  stockGroup->setExclusive(false);
  auto* kpGroup = new QButtonGroup(this);
  kpGroup->setExclusive(false);
  auto* priceGroup = new QButtonGroup(this);
  for (int r = 0; r < kQuickRows; ++r) {
    const int y = 108 + 33 * r;
    sel_[r] = new QCheckBox(main_);
    sel_[r]->setObjectName(QString("PluQuick_Sel_Btn_%1").arg(r));
    sel_[r]->setGeometry(160, y, 20, 30);
    sel_[r]->setFocusPolicy(Qt::NoFocus);
    selGroup->addButton(sel_[r], r);
    code_[r] = button(main_, QString("PluQuick_Code_Btn_%1").arg(r), 185, y, 160, 30);
    code_[r]->setCheckable(true);
    codeGroup->addButton(code_[r], r);
    desc_[r] = button(main_, QString("PluQuick_Desc_Btn_%1").arg(r), 350, y, 180, 30);
    descGroup->addButton(desc_[r], r);
    stock_[r] = button(main_, QString("PluQuick_Stock_Btn_%1").arg(r), 535, y, 80, 30);
    stock_[r]->setCheckable(true);
    stockGroup->addButton(stock_[r], r);
    kp_[r] = button(main_, QString("PluQuick_Kp_Btn_%1").arg(r), 620, y, 80, 30);
    kp_[r]->setCheckable(true);
    kpGroup->addButton(kp_[r], r);
    price_[r] = button(main_, QString("PluQuick_Price_Btn_%1").arg(r), 705, y, 90, 30);
    priceGroup->addButton(price_[r], r);
  }
  pageUp_ = button(main_, "PluQuick_PageUp", 185, 445, 150, 28);
  pageDn_ = button(main_, "PluQuick_PageDn", 335, 445, 150, 28);
  makeMenu_ = button(main_, "PluQuick_MakeMenu", 485, 445, 155, 28);
  makeMenu_->setFont(Mono(14));
  close_ = button(main_, "PluQuick_Close", 640, 445, 155, 28);

  connect(typeGroup_, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Type_Btn_clicked);
  connect(optGroup_, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Opt_Btn_clicked);
  connect(grpList_, &QListWidget::itemPressed, this, &P_PluQuickDlg::PluQuick_Grp_ListBox_mouseButtonPressed);
  // Unlike idClicked, this signal also fires when code changes the row or refills the list.
  // Functions that do so hold the list's signals back, except the arrow keys, which rely on it.
  connect(grpList_, &QListWidget::currentRowChanged, this, &P_PluQuickDlg::PluQuick_Grp_ListBox_highlighted);
  connect(grpPageUp_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_Grp_PageUp_clicked);
  connect(grpPageDn_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_Grp_PageDn_clicked);
  connect(selGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Sel_Btn_clicked);
  connect(codeGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Code_GBtn_clicked);
  connect(descGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Desc_Btn_clicked);
  connect(stockGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Stock_Btn_clicked);
  connect(kpGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Kp_Btn_clicked);
  connect(priceGroup, &QButtonGroup::idClicked, this, &P_PluQuickDlg::PluQuick_Price_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_PageDn_clicked);
  connect(makeMenu_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_MakeMenu_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PluQuickDlg::PluQuick_Close_clicked);
}

void P_PluQuickDlg::init() {
  setGeometry(0, 0, 800, 480);
  quiet = false;
  // Mode 1 edits PLUs and mode 0 edits groups; the values are also the ids of the two type
  // buttons.
  mode = 1;
  index_init();
}

void P_PluQuickDlg::languageChange() {
  setWindowTitle("PLU Quick Programing");
  title_->setText("PLU QUICK REGIST PROGRAM");
}

// selRow counts from 1 with 0 for no selection; the other four count from 0.
void P_PluQuickDlg::index_init() {
  selRow = 0;
  curGroup = 0;
  curEntry = 0;
  grpListPage = 0;
  gridPage = 0;
}

// Dresses the form for the current mode and loads its data. The argument is not used. It does not
// reset the paging itself, so a mode change calls index_init first.
void P_PluQuickDlg::PluQuick_win_create(int) {
  title_->setText("PLU QUICK REGIST PROGRAM");
  typeBtn_[0]->setText("GROUP");
  typeBtn_[1]->setText("PLU");
  typeBtn_[0]->setChecked(mode == 0);
  typeBtn_[1]->setChecked(mode == 1);
  grpPageUp_->setIcon(Arrow(kArrowUp));
  grpPageDn_->setIcon(Arrow(kArrowDown));
  pageUp_->setIcon(Arrow(kArrowUp));
  pageDn_->setIcon(Arrow(kArrowDown));
  close_->setText("CLOSE");
  makeMenu_->setText("MAKE MENU");
  const bool pluMode = mode == 1;
  for (QWidget* w : {static_cast<QWidget*>(optFrame_), static_cast<QWidget*>(grpCaption_),
                     static_cast<QWidget*>(grpList_), static_cast<QWidget*>(grpPageUp_),
                     static_cast<QWidget*>(grpPageDn_), static_cast<QWidget*>(kpCaption_),
                     static_cast<QWidget*>(priceCaption_)})
    w->setVisible(pluMode);
  for (int r = 0; r < kQuickRows; ++r) {
    sel_[r]->setVisible(pluMode);
    kp_[r]->setVisible(pluMode);
    price_[r]->setVisible(pluMode);
  }
  descCaption_->setText("DESCRIPTOR");
  if (pluMode) {
    static const char* const kOptions[] = {"ADD", "DEL", "STS GRP", "STOCK"};
    for (int i = 0; i < 4; ++i) optBtn_[i]->setText(kOptions[i]);
    grpCaption_->setText("GROUP");
    codeCaption_->setText("PLU#");
    stockCaption_->setText("STOCK");
    kpCaption_->setText("KP");
    priceCaption_->setText("PRICE");
    Insert_Item();
    curGroup = grpListPage * kListRows;
    GetPluData();
    // The signals are held so that the row change does not draw the grid; the direct call below
    // does it once, after the list stands on its row.
    const QSignalBlocker hold(grpList_);
    grpList_->setCurrentRow(-1);
    grpList_->setCurrentRow(curGroup - grpListPage * kListRows);
    PluQuick_Grp_ListBox_highlighted(curGroup - grpListPage * kListRows);
  } else {
    codeCaption_->setText("GROUP#");
    stockCaption_->setText("ADD TO TTL");
    GetPluData();
    DisplayGrpData();
  }
}

// Fills the list with the groups of one list page: page 0 starts at group index 0, page 1 at 16.
void P_PluQuickDlg::Insert_Item() {
  // Clearing and refilling can move the current row, which would otherwise change curGroup and
  // redraw the grid in the middle of the work.
  const QSignalBlocker hold(grpList_);
  grpList_->clear();
  const int first = grpListPage * kListRows;
  const int last = std::min(first + kListRows, kQuickGroups);
  for (int g = first; g < last; ++g) {
    uint8_t rec[16] = {};
    // The result is ignored on purpose of position: a group that cannot be read still gets a blank
    // line, so that list row plus page offset keeps naming the right group.
    ReadGroup(g, rec);
    grpList_->addItem(Desc(reinterpret_cast<const char*>(rec), kGroupDescLen));
  }
}

// Rebuilds the lists of all groups in index order. Entries can move when a PLU is added or
// deleted, so an entry number or selection from before the call may mean another PLU afterwards.
void P_PluQuickDlg::GetPluData() {
  // Zero is the empty state throughout: count 0, last page 0 and record1 0 for an unused entry.
  std::memset(static_cast<void*>(p_GrpPlu), 0, sizeof p_GrpPlu);
  bool shown = false;
  PluWriteRun run;  // PLUs without a first price level are mended as they are read
  const int count = PluCount();
  for (int pos = 0; pos < count; ++pos) {
    const int record = Inx2Rec(pos);
    if (record < 0) continue;
    price_plu_main p{};
    if (GetFileRec(F_PLU, uint16_t(record), 1, &p, sizeof p) != 1) continue;
    if (p.axLevel[0].ubLevel == 0) {
      p.axLevel[0].ubLevel = 1;
      // The first failure is shown; the PLU is then listed as it stands.
      if (const int rc = MngPLU(kPluOpChange, &p); rc < 0 && !shown) {
        DispErr(GetECRpxgp(), rc);
        shown = true;
      }
    }
    // PLU groups are stored as BCD counting from 1. A PLU with group 0 or one past kQuickGroups
    // appears in no list.
    const int group = BcdByte(p.ubGroup);
    if (group < 1 || group > kQuickGroups) continue;
    GroupBlock& b = p_GrpPlu[group - 1];
    // PLUs beyond the capacity of a group's block are left out of the list; their records are
    // untouched.
    if (b.count >= kQuickGroupPlus) continue;
    Entry& e = b.entries[b.count++];
    // The page of the newest entry: if a page had 10 rows, the eleventh PLU would give (11 - 1) /
    // 10 = page 1.
    b.lastPage = (b.count - 1) / kQuickRows;
    // Stored one higher than the record number, so that record 0 can be told from an empty entry.
    e.record1 = uint16_t(record + 1);
    e.status = uint16_t(StatusOf(p));
    StatusMarks(e.status, &e.stock, &e.kp);
  }
}

// Turns a row of the shown page into its entry of the current group. Returns null for a row
// outside the grid, past the block's capacity or without a PLU, and callers use that as their test
// for an empty row. The pointer leads into p_GrpPlu, whose contents the next GetPluData replaces.
P_PluQuickDlg::Entry* P_PluQuickDlg::RowEntry(int row) {
  const int i = gridPage * kQuickRows + row;
  if (row < 0 || row >= kQuickRows || i >= kQuickGroupPlus) return nullptr;
  Entry* e = &p_GrpPlu[curGroup].entries[i];
  return e->record1 != 0 ? e : nullptr;
}

// Draws the current page in PLU mode. Code, descriptor and price come fresh from the record, while
// the stock and KP marks come from the entry, so a change to a status group shows only after
// GetPluData. A row without a readable record is hidden completely.
void P_PluQuickDlg::DisplayPluData() {
  for (int r = 0; r < kQuickRows; ++r) {
    const Entry* e = RowEntry(r);
    price_plu_main p{};
    const bool shown = e != nullptr && GetFileRec(F_PLU, uint16_t(e->record1 - 1), 1, &p, sizeof p) == 1;
    for (QWidget* w : {static_cast<QWidget*>(sel_[r]), static_cast<QWidget*>(code_[r]),
                       static_cast<QWidget*>(desc_[r]), static_cast<QWidget*>(stock_[r]),
                       static_cast<QWidget*>(kp_[r]), static_cast<QWidget*>(price_[r])})
      w->setVisible(shown);
    if (!shown) continue;
    code_[r]->setText(QString::fromStdString(CodeDigits(p.aubPluCode)));
    code_[r]->setChecked(selRow == r + 1);
    sel_[r]->setChecked(selRow == r + 1);
    desc_[r]->setText(Desc(p.acDesc, sizeof p.acDesc));
    SetToggle(stock_[r], e->stock);
    SetToggle(kp_[r], e->kp);
    price_[r]->setText(PriceText(p));
  }
}

// Draws a page of groups, with the stock column standing for the group total flag. Indexes count
// from 0 but are shown from 1, so index 0 reads "01".
void P_PluQuickDlg::DisplayGrpData() {
  for (int r = 0; r < kQuickRows; ++r) {
    const int group = gridPage * kQuickRows + r;  // 0-based
    uint8_t rec[16] = {};
    const bool shown = group < kQuickGroups && ReadGroup(group, rec);
    code_[r]->setVisible(shown);
    desc_[r]->setVisible(shown);
    stock_[r]->setVisible(shown);
    if (!shown) continue;
    code_[r]->setChecked(false);
    code_[r]->setText(QString::asprintf("%02d", group + 1));
    desc_[r]->setText(Desc(reinterpret_cast<const char*>(rec), kGroupDescLen));
    SetToggle(stock_[r], rec[kGroupFlags] & kAddToGroupTotal);
  }
}

// Releases the buttons of the row that selRow names, so it has to run before selRow is changed by
// other means.
void P_PluQuickDlg::ClearSelBtn() {
  if (selRow > 0) {
    sel_[selRow - 1]->setChecked(false);
    code_[selRow - 1]->setChecked(false);
  }
  selRow = 0;
}

// Makes the check box and the code button of a row act as one selection and releases all other
// rows. `on` is the state the pressed button has already taken.
void P_PluQuickDlg::Select(int row, bool on) {
  if (mode != 1) {
    // Group mode has no selection, so the checkable button is simply released again.
    code_[row]->setChecked(false);
    return;
  }
  for (int r = 0; r < kQuickRows; ++r) {
    const bool mine = on && r == row;
    sel_[r]->setChecked(mine);
    code_[r]->setChecked(mine);
  }
  selRow = on ? row + 1 : 0;
  // Kept as an entry number for the option buttons. Releasing a row leaves it as it was, so selRow
  // decides whether it may be used.
  if (on) curEntry = gridPage * kQuickRows + row;
}

void P_PluQuickDlg::PluQuick_Code_GBtn_clicked(int row) { Select(row, code_[row]->isChecked()); }

void P_PluQuickDlg::PluQuick_Sel_Btn_clicked(int row) { Select(row, sel_[row]->isChecked()); }

void P_PluQuickDlg::PluQuick_Type_Btn_clicked(int newMode) {
  doTouchBuzzer();
  mode = newMode;
  // Must come before index_init: that sets selRow to 0, after which the checked row could no
  // longer be found and released.
  ClearSelBtn();
  index_init();
  PluQuick_win_create(0);
}

void P_PluQuickDlg::PluQuick_Grp_ListBox_mouseButtonPressed(QListWidgetItem*) { doTouchBuzzer(); }

void P_PluQuickDlg::PluQuick_Grp_ListBox_highlighted(int index) {
  // The list reports -1 when it has no current row.
  if (index < 0) return;
  // List row 3 on list page 1 is group index 16 + 3 = 19.
  curGroup = grpListPage * kListRows + index;
  gridPage = 0;
  ClearSelBtn();
  DisplayPluData();
}

// Shows a new list page from its first group. The callers have already set grpListPage and
// curGroup; the list's signals are held, so the grid page is reset and drawn here.
void P_PluQuickDlg::ShowGroupList() {
  ClearSelBtn();
  Insert_Item();
  const QSignalBlocker hold(grpList_);
  grpList_->setCurrentRow(0);
  gridPage = 0;
  DisplayPluData();
}

void P_PluQuickDlg::PluQuick_Grp_PageUp_clicked() {
  doTouchBuzzer();
  // The list is handled as two pages, 0 and 1; a press at either end only sounds the buzzer.
  if (grpListPage != 1) return;
  grpListPage = 0;
  curGroup = 0;
  ShowGroupList();
}

void P_PluQuickDlg::PluQuick_Grp_PageDn_clicked() {
  doTouchBuzzer();
  if (grpListPage != 0) return;
  grpListPage = 1;
  curGroup = kListRows;
  ShowGroupList();
}

void P_PluQuickDlg::PluQuick_PageUp_clicked() {
  doTouchBuzzer();
  if (mode == 1) {
    if (gridPage > 0) --gridPage;
    // The selection belongs to a screen row, which holds another PLU once the page has changed.
    ClearSelBtn();
    DisplayPluData();
  } else {
    if (gridPage > 0) --gridPage;
    DisplayGrpData();
  }
}

void P_PluQuickDlg::PluQuick_PageDn_clicked() {
  doTouchBuzzer();
  if (mode == 1) {
    // lastPage is 0 for an empty group, so paging cannot leave the first page there.
    if (gridPage < p_GrpPlu[curGroup].lastPage) ++gridPage;
    ClearSelBtn();
    DisplayPluData();
  } else {
    // Groups have a fixed number, so the last page follows from kQuickGroups rather than from a
    // loaded count.
    if (gridPage < (kQuickGroups - 1) / kQuickRows) ++gridPage;
    DisplayGrpData();
  }
}

// Fetches the PLU of an entry of the current group. The code is read from the remembered record
// and searched in the index, and the search must lead back to the same record; `plu` is then the
// copy filled by the search. On failure the error has already been shown, so callers just return.
bool P_PluQuickDlg::ReadEntryPlu(int entry, price_plu_main* plu) {
  const Entry& e = p_GrpPlu[curGroup].entries[entry];
  price_plu_main listed{};
  int position = 0;
  // The record is found again by its code: another terminal may have
  // deleted the PLU since the list was read, and its slot may hold another.
  if (e.record1 != 0 && GetFileRec(F_PLU, uint16_t(e.record1 - 1), 1, &listed, sizeof listed) == 1 &&
      SrhPLU(plu, listed.aubPluCode, &position) == e.record1 - 1)
    return true;
  DispErr(GetECRpxgp(), kErrNoData);
  return false;
}

// Shows a failed write itself; callers only have to leave their display as it was.
bool P_PluQuickDlg::WritePlu(const price_plu_main& plu) {
  const int rc = MngPLU(kPluOpChange, &plu);
  if (rc >= 0) return true;
  DispErr(GetECRpxgp(), rc);
  return false;
}

void P_PluQuickDlg::PluQuick_Opt_Btn_clicked(int option) {
  doTouchBuzzer();
  if (mode != 1) return;
  remote_global* ctx = GetECRpxgp();
  // ADD makes its own PLU; the other options work on curEntry and need a selected row.
  if (option != 0 && selRow == 0) {
    char title[26] = {};
    QuestionTitle(title, sizeof title);
    DspMessageBox(ctx, title, "SELECT A PLU.", 0);
    return;
  }
  switch (option) {
    case 0: {  // ADD
      price_plu_main p{};
      // A full list is refused before a code is looked for. The group is passed from 1, so
      // curGroup 2 tries 3001 first.
      if (p_GrpPlu[curGroup].count >= kQuickGroupPlus || GetNextPlu(uint16_t(curGroup + 1), p.aubPluCode) == 0) {
        DispErr(ctx, kErrBufferFull);
        return;
      }
      NewPluDftSet(&p);
      // Set after the defaults so that they cannot replace it. Group index 11 is stored as BCD
      // 0x12.
      p.ubGroup = ToBcdByte(curGroup + 1);
      if (const int rc = MngPLU(kPluOpAdd, &p); rc < 0) {
        DispErr(ctx, rc);
        return;
      }
      // The new PLU takes its place in index order, which need not be the end, so the list is
      // rebuilt and the PLU looked up by record to turn to its page.
      GetPluData();
      int position = 0;
      const int record = SrhPLU(&p, p.aubPluCode, &position);
      const GroupBlock& b = p_GrpPlu[curGroup];
      int entry = 0;
      while (entry < b.count && b.entries[entry].record1 != record + 1) ++entry;
      if (entry == b.count) entry = b.count - 1;
      gridPage = entry / kQuickRows;
      ClearSelBtn();
      DisplayPluData();
      // The descriptor and price boxes open by themselves after an ADD, without a touch to sound
      // for. The flag is set before each call because each handler clears it. Cancelling the
      // descriptor still leads to the price.
      quiet = true;
      PluQuick_Desc_Btn_clicked(entry % kQuickRows);
      quiet = true;
      PluQuick_Price_Btn_clicked(entry % kQuickRows);
      DisplayPluData();
      ClearSelBtn();
      return;
    }
    case 1: {  // DEL
      uint8_t yes = 0;
      AreUSureWithMsg("DO YOU WANT TO DELETE?", 0, &yes, 0);
      // `yes` starts at 0, so nothing is deleted unless the question box sets it.
      if (!yes) return;
      price_plu_main p{};
      if (!ReadEntryPlu(curEntry, &p)) return;
      if (const int rc = MngPLU(kPluOpDelete, &p); rc < 0) {
        DispErr(ctx, rc);
        return;
      }
      GetPluData();
      // Deleting the only PLU of the last page removes that page, so the grid steps back to the
      // new last one.
      if (gridPage > p_GrpPlu[curGroup].lastPage) gridPage = p_GrpPlu[curGroup].lastPage;
      ClearSelBtn();
      DisplayPluData();
      return;
    }
    case 2: {  // STS GRP
      const alloc_para* a = MemAllocRec();
      if (a == nullptr || a->uwPluStatus == 0) {
        DispErr(ctx, kErrWrongFile);
        return;
      }
      price_plu_main p{};
      if (!ReadEntryPlu(curEntry, &p)) return;
      const int status = StatusOf(p);
      // Status numbers run from 1 to the allocated count; the editor opened below takes them from
      // 0.
      if (status < 1 || status > a->uwPluStatus) {
        DispErr(ctx, kErrNoData);  // linked to no status group of the allocation
        return;
      }
      links::RunStatusGroupEditor(this, status - 1);
      // The editor may have changed the stock or KP bit, which every PLU linked to that status
      // group shows, so all entries are read again.
      GetPluData();
      DisplayPluData();
      ClearSelBtn();
      return;
    }
    case 3: {  // STOCK
      price_plu_main p{};
      if (!ReadEntryPlu(curEntry, &p)) return;
      // The stock bit is taken from the status record at this moment, not from the mark kept in
      // the entry.
      bool stock = false, kp = false;
      StatusMarks(StatusOf(p), &stock, &kp);
      if (!stock) {
        DispErr(ctx, kErrNoStockPlu);
        return;
      }
      if (const int rc = quick::RunStockDialog(this, p.aubPluCode); rc < 0) {
        DispErr(ctx, rc);
        return;
      }
      CopyStocks(ctx);
      ClearSelBtn();
      return;
    }
    default: return;
  }
}

// Edits the name of a PLU or, in group mode, of a group. A cancelled entry box changes nothing.
void P_PluQuickDlg::PluQuick_Desc_Btn_clicked(int row) {
  if (!quiet) doTouchBuzzer();
  // The flag silences one call only and is cleared before any return, so the next touch sounds
  // again.
  quiet = false;
  char result[24] = {};
  if (mode == 1) {
    if (RowEntry(row) == nullptr) return;
    if (GetStrInput("DESCRIPTOR", "", result, sizeof result, 20, 0, 1, 0) != 0) return;
    price_plu_main p{};
    if (!ReadEntryPlu(gridPage * kQuickRows + row, &p)) return;
    // Cleared first so that no tail of a longer old name remains behind a shorter new one.
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    std::memcpy(p.acDesc, result, strnlen(result, sizeof p.acDesc));
    if (!WritePlu(p)) return;
    desc_[row]->setText(Desc(p.acDesc, sizeof p.acDesc));
    return;
  }
  // In group mode the row leads straight to a group record; the box starts with the old name and
  // takes 12 characters.
  const int group = gridPage * kQuickRows + row;
  uint8_t rec[16] = {};
  if (group >= kQuickGroups || !ReadGroup(group, rec)) return;
  const std::string old(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), kGroupDescLen));
  if (GetStrInput("DESCRIPTOR", old.c_str(), result, sizeof result, kGroupDescLen, 0, 1, 0) != 0) return;
  // Only the descriptor bytes are replaced; the rest of the 16-byte record, including the group
  // total flag, is written back as read.
  std::memset(rec, 0, kGroupDescLen);
  std::memcpy(rec, result, strnlen(result, kGroupDescLen));
  remote_global* ctx = GetECRpxgp();
  if (const int rc = PutFileRec(F_GROUP, uint16_t(group), 1, rec, sizeof rec); rc < 0) {
    DispErr(ctx, rc);
    return;
  }
  // The group's four touch-key screens carry its name.
  for (int page = 0; page < 4; ++page) {
    // Four consecutive codes belong to each group: group index 2, page 1 gives 681 + 8 + 1 = 690.
    // ReadFuncKey takes the code, whereas the file record is one lower, here 689.
    const int code = kScreenNameCode + 4 * group + page;
    func_key k = ReadFuncKey(code);
    std::memcpy(k.acName, rec, kGroupDescLen);
    if (const int rc = PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k, sizeof k); rc < 0) {
      DispErr(ctx, rc);
      return;
    }
  }
  desc_[row]->setText(Desc(reinterpret_cast<const char*>(rec), kGroupDescLen));
}

// Edits the price of level 1. The number is handled as plain digits without a decimal point;
// PriceText adds the decimals for display.
void P_PluQuickDlg::PluQuick_Price_Btn_clicked(int row) {
  if (!quiet) doTouchBuzzer();
  quiet = false;
  if (mode != 1 || RowEntry(row) == nullptr) return;
  price_plu_main p{};
  if (!ReadEntryPlu(gridPage * kQuickRows + row, &p)) return;
  char digits[9] = {};
  Bcd2Str(digits, p.axLevel[0].aubPrice, 8);
  // Leading zeros are skipped but the last digit is kept: "00001250" is offered as "1250" and
  // "00000000" as "0".
  const char* start = digits;
  while (*start == '0' && start[1] != '\0') ++start;
  char initial[9] = {};
  std::snprintf(initial, sizeof initial, "%s", start);
  char result[16] = {};
  if (GetNumInput("PRICE", result, sizeof result, initial, 0, 0, 8, 0, 0, 0, 0) != 0) return;
  // PackDigits neither checks characters nor reports lost digits, so anything but up to 8 digits
  // is refused here without a write.
  for (const char* c = result; *c; ++c)
    if (*c < '0' || *c > '9' || c - result >= 8) return;  // the entry keeps to 8 digits
  // Read again: the entry box may have stood a while.
  if (!ReadEntryPlu(gridPage * kQuickRows + row, &p)) return;
  PackDigits(result, p.axLevel[0].aubPrice, 4);
  if (!WritePlu(p)) return;
  price_[row]->setText(PriceText(p));
}

// Stores both marks together by linking the PLU to one of the status groups 1 to 4: 1 for neither,
// 2 for stock, 3 for KP, 4 for both. Callers pass the mark they do not change as it stands in the
// entry. The link the PLU had before is replaced.
void P_PluQuickDlg::SetMarks(int row, bool stock, bool kp) {
  Entry* e = RowEntry(row);
  if (e == nullptr) return;
  price_plu_main p{};
  bool stored = ReadEntryPlu(gridPage * kQuickRows + row, &p);
  if (stored) {
    const int status = 1 + (stock ? 1 : 0) + (kp ? 2 : 0);
    // The status never exceeds 4 here, so the upper two digits are zero.
    p.aubStatus[0] = 0;
    p.aubStatus[1] = ToBcdByte(status);
    stored = WritePlu(p);
    if (stored) {
      // The entry follows only a successful write, so after a failure the buttons below fall back
      // to the old marks.
      e->status = uint16_t(status);
      e->stock = stock;
      e->kp = kp;
    }
  }
  // What was not stored is not shown as set.
  SetToggle(stock_[row], e->stock);
  SetToggle(kp_[row], e->kp);
}

void P_PluQuickDlg::PluQuick_Stock_Btn_clicked(int row) {
  doTouchBuzzer();
  // Qt has already flipped the checkable button when the click arrives, so this is the wanted
  // state, not the old one.
  const bool down = stock_[row]->isChecked();
  if (mode == 1) {
    const Entry* e = RowEntry(row);
    if (e != nullptr) SetMarks(row, down, e->kp);
    return;
  }
  const int group = gridPage * kQuickRows + row;
  uint8_t rec[16] = {};
  if (group >= kQuickGroups || !ReadGroup(group, rec)) return;
  // Only the group total bit changes; the other bits of the byte are kept.
  rec[kGroupFlags] = uint8_t(down ? rec[kGroupFlags] | kAddToGroupTotal : rec[kGroupFlags] & ~kAddToGroupTotal);
  if (const int rc = PutFileRec(F_GROUP, uint16_t(group), 1, rec, sizeof rec); rc < 0) DispErr(GetECRpxgp(), rc);
  // Read back so that the button shows what the file holds, also after a failed write.
  ReadGroup(group, rec);
  SetToggle(stock_[row], rec[kGroupFlags] & kAddToGroupTotal);
}

void P_PluQuickDlg::PluQuick_Kp_Btn_clicked(int row) {
  doTouchBuzzer();
  const Entry* e = RowEntry(row);
  if (mode == 1 && e != nullptr) SetMarks(row, e->stock, kp_[row]->isChecked());
}

void P_PluQuickDlg::PluQuick_MakeMenu_clicked() {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithMsg("DO YOU WANT TO MAKE MENU SCREEN?", 0, &yes, 0);
  if (yes) quick::RunMakeMenu(this);
  // The dialog closes whatever the answer was.
  accept();
}

void P_PluQuickDlg::PluQuick_Close_clicked() {
  doTouchBuzzer();
  accept();
}

// Maps keys to the same slots as the touch buttons. Closing, paging, mode keys and digits are
// handled first; the group list and option keys apply to PLU mode only. Keys without a use here
// end here and are not passed to the base class.
void P_PluQuickDlg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool pluMode = mode == 1;
  switch (key) {
    case kHwKeyBase + kDoneCode:
    case Qt::Key_Escape:
    case Qt::Key_Return:
      PluQuick_Close_clicked();
      return;
    case kHwKeyBase + kPageUpCode:
    case Qt::Key_PageUp:
      PluQuick_PageUp_clicked();
      return;
    case kHwKeyBase + kPageDownCode:
    case Qt::Key_PageDown:
      PluQuick_PageDn_clicked();
      return;
    case Qt::Key_F1:
      PluQuick_Type_Btn_clicked(0);
      return;
    case Qt::Key_F2:
      PluQuick_Type_Btn_clicked(1);
      return;
    default: break;
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // Keys 1 to 9 stand for rows 0 to 8, and 0 for the tenth row.
    const int row = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
    // A hidden box means a row without a PLU, which must not become selected.
    if (pluMode && sel_[row]->isVisible()) {
      // Changing the box in code raises no idClicked, so the slot is called by hand, after the
      // flip because it reads the new state.
      sel_[row]->setChecked(!sel_[row]->isChecked());
      PluQuick_Sel_Btn_clicked(row);
    }
    return;
  }
  if (!pluMode) return;
  switch (key) {
    case Qt::Key_Left: PluQuick_Grp_PageUp_clicked(); break;
    case Qt::Key_Right: PluQuick_Grp_PageDn_clicked(); break;
    case Qt::Key_Up:
      // Moving the row raises currentRowChanged, which changes the group and redraws the grid. The
      // arrows stop at the ends of the list page and do not turn it.
      if (grpList_->currentRow() > 0) grpList_->setCurrentRow(grpList_->currentRow() - 1);
      break;
    case Qt::Key_Down:
      if (grpList_->currentRow() + 1 < grpList_->count()) grpList_->setCurrentRow(grpList_->currentRow() + 1);
      break;
    case Qt::Key_F3: PluQuick_Opt_Btn_clicked(0); break;
    case Qt::Key_F4: PluQuick_Opt_Btn_clicked(1); break;
    case Qt::Key_F6: PluQuick_Opt_Btn_clicked(2); break;
    case Qt::Key_F8: PluQuick_Opt_Btn_clicked(3); break;
    default: break;
  }
}
