/*
 * Runs one dialog that shows several different paged lists; kind, with variant, source and count,
 * decides which. SelectFunc_win_create draws the page held in page, and it must be called once
 * kind and count are set, because the constructor leaves the rows blank. Touching a row or typing
 * its number and OK ends either in Pick, which stores result and accepts the dialog, or in an
 * installed editor, after which the list stays open. Hardware and keyboard keys are turned into
 * calls of the same slots, with silent set so that they make no touch click.
 */
#include "entry/select_func_dlg.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "devices/device_layer.h"
#include "devices/label.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "store/errors.h"
#include "store/report_short_names.h"
#include "entry/text_conv.h"
#include "platform/data_root.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/record_files.h"

namespace {

// Shared by every instance of the dialog. A member left empty makes RunFuncOpt or RunFuncMacro
// report "not accepted" without opening anything.
SelectFuncEditors g_editors;

constexpr int kLastFuncCode = 280;  // the function key lists end here
// Each base is one below the first code of its range: macro row 0 is code 401, key link row 0 is
// code 601.
constexpr int kMacroKeys = 99, kKeyLinks = 200, kMacroBase = 400, kKeyLinkBase = 600;
// Function codes whose names label the page buttons; the matching hardware keys arrive in
// keyPressEvent as 1096 and 1095.
constexpr int kPageUpCode = 96, kPageDownCode = 95;
// Report numbers counted from 1, as the operator types them, not positions in the name table.
constexpr int kRefusedReports[] = {4, 6, 7, 9, 14, 18, 19, 44, 51, 55, 57, 60, 61, 62, 63, 64, 66};
// Report 60 is refused at OK but its row stays enabled.
constexpr int kDisabledReportRows[] = {4, 6, 7, 9, 14, 18, 19, 44, 51, 55, 57, 61, 62, 63, 64, 66};
// Three digits long, so they can be typed only where Digits gives 3, in the totals list (variant
// 2).
constexpr int kReportAnyTotal1 = 998, kReportAnyTotal2 = 999;  // accepted whatever the count

// Page mode of a code's option layout: 0 no options, 3 a macro key.
int PageMode(int code) {
  // The order of the tests matters: macro codes and 500..600 are taken out first, so the last line
  // only sees 281..400 and codes from 601 up. Examples: 450 gives 3, 550 gives 0, 620 gives 1 if
  // kFuncKeyCount reaches it, and 1..280 gives 1 only when the code is in FuncNumInfo.
  if (code >= 401 && code <= 499) return 3;
  if (code >= 500 && code <= 600) return 0;
  if (code >= 1 && code <= kLastFuncCode)
    return std::find(FuncNumInfo.begin(), FuncNumInfo.end(), uint16_t(code)) != FuncNumInfo.end() ? 1 : 0;
  return code >= 1 && code <= kFuncKeyCount ? 1 : 0;
}

// FuncNumInfo may hold codes outside 1..280; they keep their position in the table but are never
// drawn or picked from a row.
bool IsListed(int code) { return code >= 1 && code <= kLastFuncCode; }

// Position of a listed code in the table, or -1.
int FuncPosition(int code) {
  // The position, not the code, gives the place on screen: page is position / kRows and row is
  // position % kRows.
  if (!IsListed(code)) return -1;
  const auto* it = std::find(FuncNumInfo.begin(), FuncNumInfo.end(), uint16_t(code));
  return it == FuncNumInfo.end() ? -1 : int(it - FuncNumInfo.begin());
}

// True when at least one row of the page would be drawn. The length test comes first so that a
// short last page does not read past the table.
bool FuncPageHolds(int page) {
  for (int r = 0; r < SelectFuncDlg::kRows; ++r) {
    const int e = page * SelectFuncDlg::kRows + r;
    if (e < kFuncNumInfoLen && IsListed(FuncNumInfo[size_t(e)])) return true;
  }
  return false;
}

// Scans every page instead of stopping at the first blank one, because listed codes can follow a
// page that has none.
int LastFuncPage() {
  int last = 0;
  for (int p = 0; p * SelectFuncDlg::kRows < kFuncNumInfoLen; ++p)
    if (FuncPageHolds(p)) last = p;
  return last;
}

// Gives 0 for 0, 1 for 9 and 3 for 120. It sets both the zero padding of row numbers and how many
// digits may be typed.
int DigitsOf(unsigned n) {
  int d = 0;
  for (; n > 0; n /= 10) ++d;
  return d;
}

// A fixed-width name field read into a zeroed buffer one byte longer, so a
// full field still ends.
QString Name(const char* field, size_t width) {
  char text[32] = {};
  std::memcpy(text, field, std::min(width, sizeof text - 1));
  return toUniString(text);
}

// Record `entry` of `file` into the zeroed `rec`; left zero when the file's
// record size (from the SRAM's file table) does not fit the buffer.
void ReadRecord(int file, int entry, uint8_t (&rec)[256]) {
  // GetFileRec is given no buffer size, so the record size is checked here first. Callers pass a
  // zeroed buffer, and a skipped read therefore shows as an empty name or as zero times.
  if (paxFileTab == nullptr || paxFileTab[file].size > sizeof rec) return;
  GetFileRec(file, uint16_t(entry), 1, rec);
}

// Takes the name from the first width bytes of the record, so it suits only files whose records
// begin with their name.
QString RecordName(int file, int entry, size_t width) {
  uint8_t rec[256] = {};
  ReadRecord(file, entry, rec);
  return Name(reinterpret_cast<const char*>(rec), width);
}

// The four bytes are printed in hexadecimal, so each must hold its two decimal digits as nibbles:
// 09 30 17 00 in hex shows as "09:30 - 17:00".
QString TimePeriod(int entry) {
  uint8_t rec[256] = {};
  ReadRecord(F_TIME_PER, entry, rec);
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x - %02x:%02x", rec[0], rec[1], rec[2], rec[3]);
  return toUniString(text);
}

// The width must agree with the format: 0 or more passes two values, for "%0*d", and a negative
// one passes only n, for "%03d" and the like. With width 3, 7 becomes "007".
QString Number(const char* format, int width, int n) {
  // Widths come from the list's size (a few digits): a longer number is cut.
  char text[16];
  const int written = width >= 0 ? std::snprintf(text, sizeof text, format, width, n)
                                 : std::snprintf(text, sizeof text, format, n);
  if (written < 0) text[0] = '\0';
  return toUniString2(text, 0);
}

// No button takes the focus, so key presses go to the dialog's keyPressEvent instead of working
// whichever button was touched last.
QPushButton* MakeButton(QWidget* parent, const QString& name, int minWidth, int minHeight) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setMinimumSize(minWidth, minHeight);
  return b;
}

}  // namespace

// Install the editors before a list of function keys, macros or key links is used; a later call
// replaces them for every dialog.
void SetSelectFuncEditors(SelectFuncEditors editors) { g_editors = std::move(editors); }

// Builds the widgets and connects them but draws no rows. init runs last because it sets fonts on
// widgets that must already exist.
SelectFuncDlg::SelectFuncDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "SelectFuncDlg");
  setModal(modal);

  frame_ = new QFrame(this);
  frame_->setObjectName("SelectFunc_Frame");
  frame_->setGeometry(0, 0, 640, 480);
  Fill(frame_, QColor(116, 181, 255));

  title_ = new QLabel(frame_);
  title_->setObjectName("SelectFunc_Label");
  title_->setGeometry(0, 0, 640, 35);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  auto* opt = new QFrame(frame_);
  opt->setObjectName("SelectFunc_Frame_Opt");
  opt->setGeometry(5, 40, 630, 435);
  auto* optLayout = new QHBoxLayout(opt);
  optLayout->setObjectName("SelectFunc_Frame_OptLayout");
  optLayout->setContentsMargins(0, 0, 0, 0);
  optLayout->setSpacing(10);

  auto* list = new QFrame(opt);
  list->setObjectName("SelectFunc_Frame_List");
  Fill(list, QColor(183, 223, 255));
  auto* listLayout = new QGridLayout(list);
  listLayout->setObjectName("SelectFunc_Frame_ListLayout");
  listLayout->setContentsMargins(10, 10, 10, 10);
  listLayout->setSpacing(5);
  itemGroup_ = new QButtonGroup(this);
  itemGroup_->setObjectName("SelectFunc_Item_Grp");
  for (int r = 0; r < kRows; ++r) {
    const QChar letter = QChar('a' + r);
    numbers_[r] = new QLabel(list);
    numbers_[r]->setObjectName(QStringLiteral("SelectFunc_Cnt_") + letter);
    numbers_[r]->setMinimumSize(80, 33);
    numbers_[r]->setAlignment(Qt::AlignCenter);
    items_[r] = MakeButton(list, QStringLiteral("SelectFunc_Item_") + letter, 200, 33);
    listLayout->addWidget(numbers_[r], r, 0);
    listLayout->addWidget(items_[r], r, 1);
    // The button id is the row on the page; SelectFunc_Item_Grp_clicked adds page * kRows to get
    // the list position.
    itemGroup_->addButton(items_[r], r);
  }
  optLayout->addWidget(list, 3);

  auto* right = new QVBoxLayout();
  right->setObjectName("SelectFunc_List_vBox");
  right->setSpacing(6);
  listLabel_ = new QLabel(opt);
  listLabel_->setObjectName("SelectFunc_List_Lbl");
  listLabel_->setMinimumHeight(30);
  listLabel_->setAlignment(Qt::AlignCenter);
  right->addWidget(listLabel_);
  auto* pages = new QHBoxLayout();
  pages->setObjectName("SelectFunc_Page");
  pageUp_ = MakeButton(opt, "SelectFunc_PageUp", 0, 35);
  pageDn_ = MakeButton(opt, "SelectFunc_PageDn", 0, 35);
  pages->addWidget(pageUp_);
  pages->addWidget(pageDn_);
  right->addLayout(pages);
  display_ = new QLineEdit(opt);
  display_->setObjectName("SelectFunc_Num_Disp");
  display_->setMinimumHeight(30);
  display_->setReadOnly(true);
  display_->setFocusPolicy(Qt::NoFocus);
  display_->setAlignment(Qt::AlignRight);
  right->addWidget(display_);
  auto* pad = new QGridLayout();
  numGroup_ = new QButtonGroup(this);
  numGroup_->setObjectName("SelectFunc_Num_Grp");
  struct KeyDef {
    const char* name;
    const char* caption;
    int id;
  };
  // Listed in grid order, three to a row from the top left. Ids 0 to 9 are the digits themselves,
  // 10 is "00" and 11 is backspace; SelectFunc_Num_Grp_clicked relies on these values.
  static constexpr KeyDef kKeys[12] = {
      {"SelectFunc_Num_7", "7", 7},       {"SelectFunc_Num_8", "8", 8},
      {"SelectFunc_Num_9", "9", 9},       {"SelectFunc_Num_4", "4", 4},
      {"SelectFunc_Num_5", "5", 5},       {"SelectFunc_Num_6", "6", 6},
      {"SelectFunc_Num_1", "1", 1},       {"SelectFunc_Num_2", "2", 2},
      {"SelectFunc_Num_3", "3", 3},       {"SelectFunc_Num_Zero", "0", 0},
      {"SelectFunc_Num_DZero", "00", 10}, {"SelectFunc_Num_Back", "", 11},
  };
  for (int i = 0; i < 12; ++i) {
    QPushButton* b = MakeButton(opt, kKeys[i].name, 0, 40);
    b->setText(kKeys[i].caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pad->addWidget(b, i / 3, i % 3);
    numGroup_->addButton(b, kKeys[i].id);
  }
  // Found by id, so the loop above must have filled the group. Its caption stays blank until
  // SelectFunc_win_create gives it an icon or an arrow.
  back_ = qobject_cast<QPushButton*>(numGroup_->button(11));
  right->addLayout(pad, 1);
  ok_ = MakeButton(opt, "SelectFunc_OK", 0, 35);
  close_ = MakeButton(opt, "SelectFunc_Close", 0, 35);
  right->addWidget(ok_);
  right->addWidget(close_);
  optLayout->addLayout(right, 2);

  connect(itemGroup_, &QButtonGroup::idClicked, this, &SelectFuncDlg::SelectFunc_Item_Grp_clicked);
  connect(numGroup_, &QButtonGroup::idClicked, this, &SelectFuncDlg::SelectFunc_Num_Grp_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &SelectFuncDlg::SelectFunc_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &SelectFuncDlg::SelectFunc_PageDn_clicked);
  connect(ok_, &QPushButton::clicked, this, &SelectFuncDlg::SelectFunc_OK_clicked);
  connect(close_, &QPushButton::clicked, this, &SelectFuncDlg::SelectFunc_Close_clicked);
  languageChange();
  init();
}

SelectFuncDlg::~SelectFuncDlg() = default;

// Resets the page and the choice of list but not count or variant, so whoever sets kind must see
// that those two suit it.
void SelectFuncDlg::init() {
  setGeometry(80, 0, 640, 480);
  frame_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  page = 0;
  silent = 0;
  kind = 0;
  source = 0;
}

void SelectFuncDlg::languageChange() { setWindowTitle(QStringLiteral("Select Funcion Key")); }

// Called first by the slots behind the buttons. Hardware keys reach the same slots, and silent
// keeps them from sounding the touch buzzer.
void SelectFuncDlg::Click() const {
  if (!silent) doTouchBuzzer();
}

// The most digits the display accepts for the current list. Totals always get 3, even when count
// is small, so that 998 and 999 can be typed. An unknown kind gets 0, which makes Append drop
// everything.
int SelectFuncDlg::Digits() const {
  switch (kind) {
    case kFuncKeys:
    case kFuncKeyPick:
    case kMacroKeys:
    case kKeyLinks: return 3;
    case kReports:
    case kGroups: return 2;
    case kReportSource: return variant == 2 ? 3 : 1;
    case kStatusGroups:
    case kBarcodes:
    case kIngredients:
    case kRecipes: return DigitsOf(count);
    default: return 0;
  }
}

// Page numbers start at 0. Dividing count - 1 keeps a list that exactly fills its last page from
// gaining a blank one, and an empty list still has page 0.
int SelectFuncDlg::LastPage() const {
  switch (kind) {
    case kFuncKeys:
    case kFuncKeyPick: return LastFuncPage();
    case kMacroKeys: return (kMacroKeys - 1) / kRows;
    case kKeyLinks: return (kKeyLinks - 1) / kRows;
    case kReports: return (kReportNameCount - 1) / kRows;
    case kGroups: return 99 / kRows;
    case kReportSource:
    case kStatusGroups:
    case kBarcodes:
    case kIngredients:
    case kRecipes: return count == 0 ? 0 : (count - 1) / kRows;
    default: return 0;
  }
}

// Tells whether list position e, counted from 0, has a row. Drawing and touching both ask here, so
// a row that is not drawn cannot be picked. Only the upper end is tested; e must not be negative.
bool SelectFuncDlg::Exists(int e) const {
  switch (kind) {
    case kFuncKeys:
    case kFuncKeyPick: return e < kFuncNumInfoLen && IsListed(FuncNumInfo[size_t(e)]);
    case kMacroKeys: return e < kMacroKeys;
    case kKeyLinks: return e < kKeyLinks;
    case kReports: return e < kReportNameCount;
    case kGroups: return e < 99;
    case kReportSource:
    case kStatusGroups:
    case kBarcodes:
    case kIngredients:
    case kRecipes: return e < count;
    default: return false;
  }
}

// Call only when Exists(e) is true, since e indexes FuncNumInfo and apubRepName unchecked. The
// number shown is the one to type: the code itself for function keys, e + 1 elsewhere. Key link
// row 0 thus reads 001 but takes its name from code 601.
void SelectFuncDlg::FillRow(int r, int e) {
  QString number, name;
  switch (kind) {
    case kFuncKeys:
    case kFuncKeyPick:
      number = Number("%03d", -1, FuncNumInfo[size_t(e)]);
      name = FuncKeyText(FuncNumInfo[size_t(e)]);
      break;
    case kMacroKeys:
      number = Number("%03d", -1, e + 1);
      name = FuncKeyText(kMacroBase + 1 + e);
      break;
    case kKeyLinks:
      number = Number("%03d", -1, e + 1);
      name = FuncKeyText(kKeyLinkBase + 1 + e);
      break;
    case kReports:
      number = Number("%02d", -1, e + 1);
      name = Name(apubRepName[e], 16);
      break;
    case kReportSource:
      if (variant == 2) {
        number = Number("%03d", -1, e + 1);
        name = source == 1 ? RecordName(F_FINRPT_MSG, e, 17) : TimePeriod(e);
      } else {
        static constexpr const char* kSources[2] = {"FINANCIAL            ", "SALES BY TIME PERIODS"};
        number = Number("%d", -1, e + 1);
        // Only two names exist; a position beyond them keeps its number and gets a blank name.
        if (e < 2) name = toUniString(kSources[e]);
      }
      break;
    case kGroups:
      number = Number("%02d", -1, e + 1);
      name = RecordName(F_GROUP, e, 12);
      break;
    case kStatusGroups:
      number = Number("%0*d", DigitsOf(count), e + 1);
      name = RecordName(F_PLU_ST, e, 12);
      break;
    case kBarcodes:
      number = Number("%0*d", DigitsOf(count), e + 1);
      name = RecordName(F_BAR_PRN, e, sizeof(label_prn::acName));
      break;
    case kIngredients:
      number = Number("%0*d", DigitsOf(count), e + 1);
      name = RecordName(F_INGRED, e, 12);
      break;
    case kRecipes:
      number = Number("%0*d", DigitsOf(count), e + 1);
      name = RecordName(F_RECIPE, e, 12);
      break;
    default: break;
  }
  numbers_[r]->setText(number);
  items_[r]->setText(name);
}

// Redraws everything from the current kind and page. Every change of page or list must end here,
// and each call throws away a number that was partly typed.
void SelectFuncDlg::SelectFunc_win_create() {
  ResetDisplay();
  struct Texts {
    const char* title;
    const char* caption;
  };
  Texts t{"", ""};
  switch (kind) {
    case kFuncKeys:
    case kFuncKeyPick: t = {"SELECT FUNCTION KEY", "FUNCTION KEY LIST"}; break;
    case kMacroKeys: t = {"SELECT MACRO KEY", "MACRO KEY LIST"}; break;
    case kKeyLinks: t = {"SELECT KEY LINK", "KEY LINK LIST"}; break;
    case kReports: t = {"SELECT REPORT", "REPORT LIST"}; break;
    case kReportSource:
      t = variant == 2 ? Texts{"SELECT TOTAL", "TOTAL LIST"} : Texts{"SELECT REPORT", "REPORT LIST"};
      break;
    case kGroups: t = {"GROUP LINK #1", "GROUP LIST"}; break;
    case kStatusGroups: t = {"PLU STATUS GROUP#", "PLU STATUS GROUP LIST"}; break;
    case kBarcodes: t = {"PRINT BARCODE", "BARCODE TYPE#"}; break;
    case kIngredients: t = {"SELECT INGREDIENT", "INGREDIENT LIST"}; break;
    case kRecipes: t = {"SELECT RECIPE", "RECIPE LIST"}; break;
    default: break;
  }
  title_->setText(toUniString2(t.title, 0));
  listLabel_->setText(toUniString2(t.caption, 0));
  // Worked out again on each draw because it depends on kind, variant and count, which may have
  // changed since the last one.
  limit_ = Digits();

  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDn_->setText(FuncKeyText(kPageDownCode));
  char path[512];
  std::snprintf(path, sizeof path, "%s%s", (ProgramDir() + "/image/").c_str(), "pix_arrow_left.png");
  // Without the image file the button shows a left arrow character, so it is never blank.
  if (QFile::exists(QString::fromLocal8Bit(path))) {
    back_->setIcon(QIcon(QString::fromLocal8Bit(path)));
    back_->setIconSize(QSize(32, 32));
    back_->setText(QString());
  } else {
    back_->setText(QString(QChar(0x2190)));
  }
  ok_->setText(QStringLiteral("OK"));
  close_->setText(QStringLiteral("CLOSE"));

  for (int r = 0; r < kRows; ++r) {
    const int e = page * kRows + r;
    const bool shown = Exists(e);
    // A hidden row keeps its old texts, which does no harm because they are written again before
    // it is next shown.
    if (shown) FillRow(r, e);
    numbers_[r]->setVisible(shown);
    items_[r]->setVisible(shown);
    if (kind == kReports)
      items_[r]->setEnabled(std::find(std::begin(kDisabledReportRows), std::end(kDisabledReportRows), e + 1) ==
                            std::end(kDisabledReportRows));
    else
      items_[r]->setEnabled(true);
  }
}

// While fresh is 1 the "0" is only a placeholder that the next digit 1 to 9 replaces; it does not
// count as typed.
void SelectFuncDlg::ResetDisplay() {
  fresh = 1;
  display_->setText(QStringLiteral("0"));
}

// Digits beyond limit_ are dropped without a message. With a limit of 3, "28" followed by "00"
// becomes "280".
void SelectFuncDlg::Append(const QString& digits) {
  QString t = display_->text();
  for (QChar c : digits)
    if (t.size() < limit_) t += c;
  display_->setText(t);
}

void SelectFuncDlg::SelectFunc_Num_Grp_clicked(int id) {
  Click();
  if (id >= 1 && id <= 9) {
    if (fresh == 1) {
      fresh = 0;
      display_->clear();
    }
    Append(QString::number(id));
  } else if (id == 0 || id == 10) {
    // A zero is ignored while the placeholder stands, so numbers get no leading zeros. "00" adds
    // its two zeros one at a time, each subject to the limit.
    if (fresh == 0) Append(QStringLiteral("0"));
    if (fresh == 0 && display_->text() == QStringLiteral("0")) fresh = 1;
    if (id == 10 && fresh == 0) Append(QStringLiteral("0"));
  } else if (id == 11) {
    if (fresh == 0) {
      QString t = display_->text();
      t.chop(1);
      display_->setText(t);
    }
    // Deleting the last digit brings the placeholder back instead of leaving the display empty.
    if (display_->text().isEmpty()) ResetDisplay();
  }
}

void SelectFuncDlg::SelectFunc_PageUp_clicked() {
  Click();
  // Page 0 wraps to the last page; it is tested first because the page is kept unsigned and must
  // not go below 0.
  page = page == 0 ? uint16_t(LastPage()) : uint16_t(page - 1);
  SelectFunc_win_create();
}

void SelectFuncDlg::SelectFunc_PageDn_clicked() {
  Click();
  const int last = LastPage();
  int next = page >= last ? 0 : page + 1;
  // Skips pages without a listed code. The loop ends because passing the last page gives 0, which
  // is accepted as it is.
  if (kind == kFuncKeys || kind == kFuncKeyPick) {
    while (next != 0 && !FuncPageHolds(next)) next = next >= last ? 0 : next + 1;
  }
  page = uint16_t(next);
  SelectFunc_win_create();
}

// The result is stored before accept(), which ends exec() and lets the caller read it. ended_
// tells SelectFunc_OK_clicked not to reset the display afterwards.
void SelectFuncDlg::Pick(uint16_t n) {
  result = n;
  ended_ = true;
  accept();
}

void SelectFuncDlg::ShowErr(int code) {
  DispErr(GetECRpxgp(), code);
  HoldMacros();
}

// A box or an editor opened over the list lets macro playback go on when it
// closes; the list is still open, so playback is held again.
bool SelectFuncDlg::RunFuncOpt(int index, int atPage, int row, bool keyLink) {
  // Starts as the key that was asked for, so an editor that does not write it leaves workIndex on
  // that key. An editor that moved to another key hands back that key's index; workIndex changes
  // only when the editor was accepted.
  int ended = index;
  bool accepted = false;
  // The screen installs the key editor at its start; a list without one
  // (a test of the list alone) only stays where it is.
  if (g_editors.funcOpt) accepted = g_editors.funcOpt(this, index, atPage, row, keyLink, &ended);
  HoldMacros();
  if (accepted) workIndex = int16_t(ended);
  return accepted;
}

bool SelectFuncDlg::RunFuncMacro(int macro) {
  bool accepted = false;
  // The screen installs the macro editor at its start; a list without one
  // (a test of the list alone) only stays where it is.
  if (g_editors.funcMacro) accepted = g_editors.funcMacro(this, macro, 0);
  HoldMacros();
  return accepted;
}

void SelectFuncDlg::ShowPageOfCode(int code) {
  // A code without a position in the table leaves the page as it was, but the list is still
  // redrawn so that changed names appear.
  const int at = FuncPosition(code);
  if (at >= 0) page = uint16_t(at / kRows);
  SelectFunc_win_create();
}

void SelectFuncDlg::SelectFunc_Item_Grp_clicked(int row) {
  Click();
  // Covers a call with a row outside the page or past the end of the list, before e is used as a
  // table index.
  if (row < 0 || row >= kRows || !Exists(page * kRows + row)) return;
  const int e = page * kRows + row;
  switch (kind) {
    case kFuncKeys:
      // The editor may have ended on another key, so the list turns to the page of that key.
      // Indexes are code - 1, hence the + 1.
      if (RunFuncOpt(FuncNumInfo[size_t(e)] - 1, page, row, false)) ShowPageOfCode(workIndex + 1);
      ResetDisplay();
      return;
    case kMacroKeys:
      // Counted from 0 here, unlike Pick, which hands over numbers counted from 1. For key links
      // the result is likewise code - 1: row 0 gives 600.
      result = uint16_t(e);
      if (RunFuncMacro(e)) SelectFunc_win_create();
      ResetDisplay();
      return;
    case kKeyLinks:
      result = uint16_t(e + kKeyLinkBase);
      if (RunFuncOpt(e + kKeyLinkBase, page, row, true)) SelectFunc_win_create();
      ResetDisplay();
      return;
    case kFuncKeyPick: Pick(FuncNumInfo[size_t(e)]); return;
    default: Pick(uint16_t(e + 1)); return;
  }
}

// Checks a typed code in two steps: 0 or above 280, such as 300, is no function key, while a code
// within the range but absent from the table is a key that cannot be programmed. The editor is
// given the page and row of the code's table position, which need not be the page on screen.
void SelectFuncDlg::OkFuncKeys(int n) {
  if (n == 0 || n > kLastFuncCode) {
    ShowErr(kErrNoFunctionKey);
    return;
  }
  const int at = FuncPosition(n);
  if (at < 0 || PageMode(n) == 0) {
    ShowErr(kErrNoProgrammableKey);
    return;
  }
  if (RunFuncOpt(n - 1, at / kRows, at % kRows, false)) ShowPageOfCode(workIndex + 1);
}

void SelectFuncDlg::OkFuncKeyPick(int n) {
  const bool macro = PageMode(n) == 3;
  // Typing reaches further than the rows do: codes above 600, up to kFuncKeyCount, are accepted
  // although the list shows only 1..280. Codes 401..499 are let through here so that they get the
  // macro message below instead of this error.
  if (n == 0 || n > kFuncKeyCount || (n > kLastFuncCode && n <= kKeyLinkBase && !macro)) {
    ShowErr(kErrNoFunctionKey);
  } else if (PageMode(n) == 0) {
    ShowErr(kErrNoProgrammableKey);
  } else if (macro) {
    DspMessageBox(GetECRpxgp(), "SELECT FUNCTION KEY", "THIS IS MACRO KEY", 0);
    HoldMacros();
  } else {
    Pick(uint16_t(n));
  }
}

void SelectFuncDlg::SelectFunc_OK_clicked() {
  Click();
  lastEntry = display_->text();
  const bool browsing = kind == kFuncKeys || kind == kFuncKeyPick || kind == kMacroKeys || kind == kKeyLinks;
  if (lastEntry.isEmpty() && browsing) {
    ResetDisplay();
    return;
  }
  const int n = lastEntry.toInt();
  // Function keys are kept as code - 1, as RunFuncOpt expects; the other lists keep the typed
  // number. RunFuncOpt overwrites it when its editor is accepted.
  workIndex = int16_t(kind == kFuncKeys || kind == kFuncKeyPick ? n - 1 : n);
  switch (kind) {
    case kFuncKeys: OkFuncKeys(n); break;
    case kFuncKeyPick: OkFuncKeyPick(n); break;
    case kMacroKeys:
      if (n == 0 || n > kMacroKeys) {
        ShowErr(kErrNoFunctionKey);
      } else if (RunFuncMacro(n - 1)) {
        page = uint16_t((n - 1) / kRows);
        SelectFunc_win_create();
      }
      break;
    case kKeyLinks:
      if (n == 0 || n > kKeyLinks) {
        ShowErr(kErrNoFunctionKey);
      } else if (RunFuncOpt(n + kKeyLinkBase - 1, page, 0, true)) {
        // Follows the key link on which the editor ended, not the one typed; an index outside the
        // key links is held to the first or last page.
        page = uint16_t(std::clamp((workIndex - kKeyLinkBase) / kRows, 0, (kKeyLinks - 1) / kRows));
        SelectFunc_win_create();
      }
      break;
    case kReports:
      // Zero passes this test, so pressing OK on the untouched display returns 0. The same holds
      // for groups and for the report source list when variant is not 2.
      if (n > kReportNameCount ||
          std::find(std::begin(kRefusedReports), std::end(kRefusedReports), n) != std::end(kRefusedReports))
        ShowErr(kErrBadValue);
      else
        Pick(uint16_t(n));
      break;
    case kReportSource:
      // Beyond the listed rows only 998 and 999 pass. With variant 2 and a count of 40, 40 and 999
      // are accepted while 0 and 41 give the range error.
      if ((variant == 2 && n == 0) || !(n == kReportAnyTotal1 || n == kReportAnyTotal2 || n <= count))
        ShowErr(kErrRangeOver);
      else
        Pick(uint16_t(n));
      break;
    // No range check is made here: the display takes two digits, which limits a typed number to
    // 0..99.
    case kGroups: Pick(uint16_t(n)); break;
    case kStatusGroups:
    case kBarcodes:
    case kIngredients:
    case kRecipes:
      if (n == 0 || n > count)
        ShowErr(kErrRangeOver);
      else
        Pick(uint16_t(n));
      break;
    default: break;
  }
  // After an error or an editor the list is still open, so the next digit must begin a new number.
  if (!ended_) ResetDisplay();
}

void SelectFuncDlg::SelectFunc_Close_clicked() {
  Click();
  ended_ = true;
  reject();
}

void SelectFuncDlg::keyPressEvent(QKeyEvent* event) {
  // Stays set until the called slot returns, which includes the time an editor or message box is
  // open.
  silent = 1;
  const int k = event->key();
  const bool funcKeys = kind == kFuncKeys || kind == kFuncKeyPick;
  // Replaces the display and presses OK, so a hardware key goes through the same checks as a typed
  // number. It bypasses Append and with it the digit limit.
  auto typed = [this](int n) {
    display_->setText(QString::number(n));
    fresh = 0;
    SelectFunc_OK_clicked();
  };
  event->accept();
  // Hardware keys arrive as 1000 plus their code. In the function key lists pressing a key selects
  // that key itself, so 1005 means function key 5 and not the digit 5; this is why the pad and
  // control keys below are limited to the other lists.
  if (funcKeys && k >= 1001 && k <= 1000 + kLastFuncCode) {
    typed(k - 1000);
  } else if (kind == kMacroKeys && k >= 1401 && k <= 1499) {
    typed(k - 1400);
  } else if (kind == kKeyLinks && k >= 1601 && k <= 1800) {
    typed(k - 1600);
  } else if (!funcKeys && k >= 1001 && k <= 1009) {
    SelectFunc_Num_Grp_clicked(k - 1000);
  } else if (!funcKeys && k == 1010) {
    SelectFunc_Num_Grp_clicked(0);
  } else if (!funcKeys && k == 1011) {
    SelectFunc_Num_Grp_clicked(10);
  } else if (!funcKeys && k == 1014) {
    SelectFunc_Num_Grp_clicked(11);
  } else if (!funcKeys && k == 1024) {
    ResetDisplay();
  } else if (!funcKeys && k == 1037) {
    SelectFunc_Close_clicked();
  } else if (!funcKeys && k == 1090) {
    SelectFunc_OK_clicked();
  } else if (!funcKeys && k == 1095) {
    SelectFunc_PageDn_clicked();
  } else if (!funcKeys && k == 1096) {
    SelectFunc_PageUp_clicked();
  } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    SelectFunc_OK_clicked();
  } else if (k == Qt::Key_Escape) {
    SelectFunc_Close_clicked();
  } else if (k == Qt::Key_PageUp) {
    SelectFunc_PageUp_clicked();
  } else if (k == Qt::Key_PageDown) {
    SelectFunc_PageDn_clicked();
  } else if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    SelectFunc_Num_Grp_clicked(k - Qt::Key_0);
  } else if (k == Qt::Key_Backspace) {
    SelectFunc_Num_Grp_clicked(11);
  } else {
    event->ignore();
  }
  silent = 0;
}
