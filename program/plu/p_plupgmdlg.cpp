/*
 * Shows one PLU record on a form with three tabs and writes each edit to the store as soon as it
 * is made. Construction builds the widgets and loads the PLU that PluCode points at into p_plu; if
 * that is refused, exec() returns at once. An edit slot asks for a value, changes p_plu and calls
 * Store, which puts the old record back on failure, and then the field is shown again from p_plu.
 * Moving to another PLU goes through ShowOther, which checks the manager rule and lets LeaveRecord
 * finish the current record first.
 */
#include "program/plu/p_plupgmdlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "engine/sale/plu_barcode.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/item_links.h"
#include "optmodel/option_value.h"
#include "optmodel/plu_texts.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

// Must be set before the dialog is constructed, because the constructor already loads the record.
// After a load it points at the code inside p_plu, so it follows that record from then on.
uint8_t* PluCode = nullptr;
// The record on the form. The Show functions read from it and the edit slots change it in place.
price_plu_main p_plu;
// The record as it was loaded. LeaveRecord compares p_plu with it to see whether the edits add up
// to a difference.
price_plu_main p_pluCom;
// While this is 1, PluPgm_win_create runs the manager check and the next tab change makes no
// sound. init sets it; ShowOther or that tab change clears it.
uint8_t g_ubPlupgmFirstFlag = 0;

namespace {

using namespace plutext;

constexpr const char* kGoto = "GOTO";
const char* const xPgmPageNo[] = {"OPTION#1", "OPTION#2"};
constexpr const char* kPricesTab = "PRICES  ";
constexpr const char* kPrintBarcode = "PRINT BARCODE";
constexpr const char* kSelectPlu = "SELECT PLU";   // xPgm_PluStart entry 0
constexpr const char* kSelectList = "SELECT LIST"; // xPgm_PluStart entry 1

// Hardware keys arrive as this base plus a function code, so code 37 comes in as key 1037.
constexpr int kHwKeyBase = 1000;
constexpr int kDoneCode = 37, kPageDownCode = 95, kPageUpCode = 96;
constexpr int kCancelled = -302;
constexpr int kStatusMgrByte = 19;
constexpr uint8_t kStatusMgrRequired = 0x01;  // "11. MANAGER REQUIRED"
constexpr int kAuthPriceOnlyByte = 19;
constexpr uint8_t kAuthPriceOnly = 0x02;      // "35. ALLOW PLU PRC CHANGE ONLY"
constexpr int kGroupNameLen = 12;
// Size of the stack buffers for record reads; files with larger records are refused before the
// read.
constexpr int kMaxRecBytes = 512;

QFont Mono(int points) { return QFont("vera_mono", points); }

// Digit text -> packed BCD of `bytes` bytes, right-aligned (extra digits on
// the left are dropped).
void DigitsToBcd(const std::string& digits, uint8_t* dst, int bytes) {
  std::memset(dst, 0, size_t(bytes));
  // Counts nibbles from the left, starting at the last one, while the digits are taken from the
  // right. "123" into two bytes puts 3 in nibble 3, 2 in nibble 2 and 1 in nibble 1, giving 01 23.
  // Nibble 0 keeps the zero from the memset.
  int nib = 2 * bytes - 1;
  for (auto it = digits.rbegin(); it != digits.rend() && nib >= 0; ++it) {
    // A character that is not a digit is skipped without using up a nibble.
    if (*it < '0' || *it > '9') continue;
    const uint8_t v = uint8_t(*it - '0');
    uint8_t& b = dst[nib / 2];
    b = (nib % 2) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
    --nib;
  }
}

// The buffer limits `digits` to 39; the longest request here is the 18 digits of a PLU code.
std::string BcdDigits(const uint8_t* src, int digits) {
  char text[40] = {};
  Bcd2Str(text, src, digits);
  return text;
}

// Reads the bytes as decimal digits: 01 23 gives 123, not the binary value.
long BcdValue(const uint8_t* src, int bytes) { return std::atol(BcdDigits(src, 2 * bytes).c_str()); }

// `n` must not exceed 2 * bytes, or the start position would wrap below zero. Bytes 00 45 with n =
// 3 give "045".
std::string LastDigits(const uint8_t* src, int bytes, int n) {
  const std::string all = BcdDigits(src, 2 * bytes);
  return n <= 0 ? std::string() : all.substr(all.size() - size_t(n));
}

// Prepares a stored number as the proposed entry of an input box: "0045" becomes "45", and "0000"
// or an empty text becomes "0".
std::string NoLeadingZeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Counts of the memory allocation (the record is packed: each field read by name).
enum class Count { kPriceLevels, kStatusGroups, kPmixItems, kRecipes, kMnmTables };
// Without an allocation record each count is 0, which makes the form disable the linked fields and
// NeedsManager answer false.
int Allocated(Count what) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 0;
  switch (what) {
    case Count::kPriceLevels: return a->uwPriceLevels;
    case Count::kStatusGroups: return a->uwPluStatus;
    case Count::kPmixItems: return a->uwPmixGroups;
    case Count::kRecipes: return a->uwRecipes;
    case Count::kMnmTables: return a->uwMnmTables;
  }
  return 0;
}

// Clamped to 1..5 because the form has five price rows and should show at least one: 0 allocated
// gives 1, and 7 gives 5.
int PriceLevels() {
  const int n = Allocated(Count::kPriceLevels);
  return n < 1 ? 1 : (n > 5 ? 5 : n);
}

// The 12-character name at the start of record `number` - 1 of `file`.
std::string RecordName(int file, int number) {
  uint8_t rec[kMaxRecBytes] = {};
  // The size must be checked before the read, since this call of GetFileRec is not told how large
  // the buffer is. Number 0 means no link and gives an empty name.
  if (number < 1 || paxFileTab == nullptr || paxFileTab[file].size > kMaxRecBytes) return {};
  if (GetFileRec(uint16_t(file), uint16_t(number - 1), 1, rec) != 1) return {};
  return std::string(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), kGroupNameLen));
}

// Qt buttons take a single "&" as the mark of a shortcut key, so it is doubled to appear as typed.
QString Text(const std::string& s) {
  QString q = QString::fromLatin1(s.c_str());
  q.replace("&", "&&");
  return q;
}

void ShowErrWithTitle(const char* title, int code) {
  // Codes that ErrorShown turns down are dropped without a message.
  if (!ErrorShown(code)) return;
  const std::string text = ErrorBoxText(GetECRpxgp(), code);
  ScreenDisplay().DispErr(GetECRpxgp(), code, title, text.c_str());
}

// The status group of a PLU, when it has one that wants a manager.
bool NeedsManager(const price_plu_main& rec) {
  // A link of 0, one beyond the allocated groups or a record that cannot be read counts as needing
  // no manager.
  const long link = BcdValue(rec.aubStatus, 2);
  if (link < 1 || link > Allocated(Count::kStatusGroups)) return false;
  if (paxFileTab == nullptr || paxFileTab[F_PLU_ST].size > kMaxRecBytes) return false;
  uint8_t st[kMaxRecBytes] = {};
  if (GetFileRec(F_PLU_ST, uint16_t(link - 1), 1, st) != 1) return false;
  return (st[kStatusMgrByte] & kStatusMgrRequired) != 0;
}

// Whether the operator may see the PLU: a status group that wants a manager
// asks for one; refused, MANAGER REQUIRED is shown.
bool ManagerGranted(const price_plu_main& rec) {
  if (!NeedsManager(rec)) return true;
  if (IsManager(GetECRpxgp(), 1) == 1) return true;
  DispErr(GetECRpxgp(), kErrManagerRequired);
  return false;
}

}  // namespace

// Plain pointers to widgets that belong to their Qt parents. Array positions carry meaning: the
// option rows follow OptRow, the toggles follow kToggleBits, and the price columns are amount,
// level and point. An optGoto entry stays null for a row without a linked editor.
struct P_PluPgmDlg::Impl {
  QFrame* frame = nullptr;
  QLabel* title = nullptr;
  QLabel* pluNoLbl = nullptr;
  QPushButton* pluNoBtn = nullptr;
  QLabel* descLbl = nullptr;
  QPushButton* descBtn = nullptr;
  QTabWidget* tabs = nullptr;
  QWidget* page[3] = {};
  // Option page 1: label, value and (for some rows) GOTO of each row.
  QLabel* optLbl[8] = {};
  QPushButton* optBtn[8] = {};
  QPushButton* optGoto[8] = {};
  // Option page 2: the five toggles and the function list row.
  QLabel* ynLbl[5] = {};
  QPushButton* ynBtn[5] = {};
  QLabel* funcListLbl = nullptr;
  QPushButton* funcListBtn = nullptr;
  QPushButton* funcListGoto = nullptr;
  // Price page: amounts, levels, points; five rows each.
  QLabel* prcLbl[3][5] = {};
  QPushButton* prcBtn[3][5] = {};
  QButtonGroup* prcGroup[3] = {};
  QPushButton* pageUp = nullptr;
  QPushButton* pageDn = nullptr;
  QPushButton* barcode = nullptr;
  QPushButton* close = nullptr;
  QTimer* exitTimer = nullptr;
  // Set once closing has begun, so that a second close request does nothing.
  bool closing = false;
};

namespace {
// Rows of option page 1.
enum OptRow { kRowStkLink, kRowModQty, kRowGrpLink, kRowStsLink, kRowPicCnt, kRowPrdMix, kRowRcpNo, kRowMnmTbl };
// Toggles of option page 2 and their bits.
constexpr uint8_t kToggleBits[5] = {kPluNvImage, kPluInactive, kPluPreset, kPluPriceChange, kPluOverride};
}  // namespace

P_PluPgmDlg::P_PluPgmDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags), d_(new Impl) {
  setObjectName(name ? name : "P_PluPgmDlg");
  setModal(modal);
  init();
}

// Frees only the table of pointers; the widgets go with their Qt parents.
P_PluPgmDlg::~P_PluPgmDlg() { delete d_; }

void P_PluPgmDlg::init() {
  Impl& w = *d_;
  setGeometry(0, 0, 800, 480);
  setFixedSize(800, 480);
  w.frame = new QFrame(this);
  w.frame->setObjectName("PluPgm_Frame_Main");
  w.frame->setGeometry(0, 0, 800, 480);
  w.frame->setStyleSheet("#PluPgm_Frame_Main { background-color: rgb(116, 181, 255); }");
  w.frame->setFont(Mono(14));

  w.title = new QLabel(w.frame);
  w.title->setObjectName("PluPgm_Title");
  w.title->setGeometry(0, 0, 800, 35);
  w.title->setAlignment(Qt::AlignCenter);
  w.title->setFrameShape(QFrame::Box);
  w.title->setAutoFillBackground(true);
  w.title->setStyleSheet("background-color: rgb(170, 170, 255);");
  w.title->setFont(Mono(18));

  // Without focus on the buttons, key presses reach the dialog's keyPressEvent, and Enter does not
  // press one of them by default.
  auto button = [](QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };
  auto label = [](QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
  };

  auto* top = new QFrame(w.frame);
  top->setObjectName("PluPgm_Frame_Top");
  top->setGeometry(5, 40, 790, 35);
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  w.pluNoLbl = label(top, "PluPgm_PluNo_Lbl");
  w.pluNoBtn = button(top, "PluPgm_PluNo_Btn");
  w.pluNoBtn->setMinimumWidth(230);
  w.descLbl = label(top, "PluPgm_Desc_Lbl");
  w.descBtn = button(top, "PluPgm_Desc_Btn");
  w.descBtn->setMinimumWidth(250);
  tl->addWidget(w.pluNoLbl);
  tl->addWidget(w.pluNoBtn);
  tl->addWidget(w.descLbl);
  tl->addWidget(w.descBtn);

  w.tabs = new QTabWidget(w.frame);
  w.tabs->setObjectName("PluPgm_TabMain");
  w.tabs->setGeometry(5, 80, 790, 355);
  w.tabs->tabBar()->setFont(Mono(12));
  for (int i = 0; i < 3; ++i) {
    // Created without a parent because addTab hands the page to the tab widget.
    w.page[i] = new QWidget;
    w.page[i]->setObjectName(QString("PluPgm_Tab_%1").arg(i + 1));
    w.tabs->addTab(w.page[i], QString());
  }

  // Option page 1.
  static const char* const optNames[8][3] = {
      {"PluPgm_StkLink_Lbl", "PluPgm_StkLink_Btn", nullptr},
      {"PluPgm_ModQty_Lbl", "PluPgm_ModQty_Btn", nullptr},
      {"PluPgm_GrpLink_Lbl", "PluPgm_GrpLink_Btn", "PluPgm_GoGrpLink_Btn"},
      {"PluPgm_StsLink_Lbl", "PluPgm_StsLink_Btn", "PluPgm_GoStsLink_Btn"},
      {"PluPgm_PicCnt_Lbl", "PluPgm_PicCnt_Btn", nullptr},
      {"PluPgm_PrdMix_Lbl", "PluPgm_PrdMix_Btn", "PluPgm_GoPrdMix_Btn"},
      {"PluPgm_RcpNo_Lbl", "PluPgm_RcpNo_Btn", "PluPgm_GoRcpNo_Btn"},
      {"PluPgm_MnMTbl_Lbl", "PluPgm_MnMTbl_Btn", "PluPgm_GoMnMTbl_Btn"}};
  auto* g1 = new QGridLayout(w.page[0]);
  for (int r = 0; r < 8; ++r) {
    w.optLbl[r] = label(w.page[0], optNames[r][0]);
    w.optBtn[r] = button(w.page[0], optNames[r][1]);
    g1->addWidget(w.optLbl[r], r, 0);
    // A null third name means the row has no linked editor. Its grid column 1 stays empty and the
    // value still goes to column 2, which keeps the values aligned.
    if (optNames[r][2] != nullptr) {
      w.optGoto[r] = button(w.page[0], optNames[r][2]);
      g1->addWidget(w.optGoto[r], r, 1);
    }
    g1->addWidget(w.optBtn[r], r, 2);
  }
  g1->setColumnStretch(2, 1);

  // Option page 2.
  static const char* const ynNames[5][2] = {{"PluPgm_PrtNvImg_Lbl", "PluPgm_PrtNvImg_Btn_YN"},
                                            {"PluPgm_Inative_Lbl", "PluPgm_Inative_Btn_YN"},
                                            {"PluPgm_Preset_Lbl", "PluPgm_Preset_Btn_YN"},
                                            {"PluPgm_PrcChg_Lbl", "PluPgm_PrcChg_Btn_YN"},
                                            {"PluPgm_Overide_Lbl", "PluPgm_Overide_Btn_YN"}};
  auto* g2 = new QGridLayout(w.page[1]);
  for (int r = 0; r < 5; ++r) {
    w.ynLbl[r] = label(w.page[1], ynNames[r][0]);
    w.ynBtn[r] = button(w.page[1], ynNames[r][1]);
    // A checkable button has already flipped when `clicked` is sent, and Toggle relies on that to
    // learn the wanted state.
    w.ynBtn[r]->setCheckable(true);
    g2->addWidget(w.ynLbl[r], r, 0);
    g2->addWidget(w.ynBtn[r], r, 2);
  }
  w.funcListLbl = label(w.page[1], "PluPgm_FuncList_Lbl");
  w.funcListGoto = button(w.page[1], "PluPgm_GoFuncList_Btn");
  w.funcListBtn = button(w.page[1], "PluPgm_FuncList_Btn");
  g2->addWidget(w.funcListLbl, 5, 0);
  g2->addWidget(w.funcListGoto, 5, 1);
  g2->addWidget(w.funcListBtn, 5, 2);
  g2->setColumnStretch(2, 1);

  // Price page: three groups side by side.
  static const char* const prcNames[3] = {"PluPgm_Price", "PluPgm_PLvl", "PluPgm_Point"};
  auto* g3 = new QGridLayout(w.page[2]);
  for (int g = 0; g < 3; ++g) {
    w.prcGroup[g] = new QButtonGroup(this);
    // The group serves just to turn a click into a row number: the id given in addButton reaches
    // the slot as `entry`, the index of the price level.
    w.prcGroup[g]->setExclusive(false);
    for (int r = 0; r < 5; ++r) {
      w.prcLbl[g][r] = label(w.page[2], QString("%1_Lbl_%2").arg(prcNames[g]).arg(r + 1).toLatin1().constData());
      w.prcBtn[g][r] = button(w.page[2], QString("%1_Btn_%2").arg(prcNames[g]).arg(r + 1).toLatin1().constData());
      w.prcGroup[g]->addButton(w.prcBtn[g][r], r);
      g3->addWidget(w.prcLbl[g][r], r, 2 * g);
      g3->addWidget(w.prcBtn[g][r], r, 2 * g + 1);
    }
  }

  auto* bottom = new QFrame(w.frame);
  bottom->setObjectName("PluPgm_Frame_End");
  bottom->setGeometry(5, 442, 790, 33);
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(0, 0, 0, 0);
  w.pageUp = button(bottom, "PluPgm_PageUp");
  w.pageDn = button(bottom, "PluPgm_PageDn");
  w.barcode = button(bottom, "PluPgm_PrnBCode");
  w.close = button(bottom, "PluPgm_Close");
  for (QPushButton* b : {w.pageUp, w.pageDn, w.barcode, w.close}) bl->addWidget(b);

  w.exitTimer = new QTimer(this);
  w.exitTimer->setSingleShot(true);

  connect(w.pluNoBtn, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PluNo_Btn_clicked);
  connect(w.descBtn, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_Desc_Btn_clicked);
  connect(w.optBtn[kRowStkLink], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_StkLink_Btn_clicked);
  connect(w.optBtn[kRowModQty], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_ModQty_Btn_clicked);
  connect(w.optBtn[kRowGrpLink], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GrpLink_Btn_clicked);
  connect(w.optGoto[kRowGrpLink], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoGrpLink_Btn_clicked);
  connect(w.optBtn[kRowStsLink], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_StsLink_Btn_clicked);
  connect(w.optGoto[kRowStsLink], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoStsLink_Btn_clicked);
  connect(w.optBtn[kRowPicCnt], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PicCnt_Btn_clicked);
  connect(w.optBtn[kRowPrdMix], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PrdMix_Btn_clicked);
  connect(w.optGoto[kRowPrdMix], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoPrdMix_Btn_clicked);
  connect(w.optBtn[kRowRcpNo], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_RcpNo_Btn_clicked);
  connect(w.optGoto[kRowRcpNo], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoRcpNo_Btn_clicked);
  connect(w.optBtn[kRowMnmTbl], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_MnMTbl_Btn_clicked);
  connect(w.optGoto[kRowMnmTbl], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoMnMTbl_Btn_clicked);
  connect(w.ynBtn[0], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PrtNvImg_Btn_YN_clicked);
  connect(w.ynBtn[1], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_Inative_Btn_YN_clicked);
  connect(w.ynBtn[2], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_Preset_Btn_YN_clicked);
  connect(w.ynBtn[3], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PrcChg_Btn_YN_clicked);
  connect(w.ynBtn[4], &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_Overide_Btn_YN_clicked);
  connect(w.funcListBtn, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_FuncList_Btn_clicked);
  connect(w.funcListGoto, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_GoFuncList_Btn_clicked);
  connect(w.prcGroup[0], &QButtonGroup::idClicked, this, &P_PluPgmDlg::PluPgm_Price_Btn_clicked);
  connect(w.prcGroup[1], &QButtonGroup::idClicked, this, &P_PluPgmDlg::PluPgm_PLvl_Btn_clicked);
  connect(w.prcGroup[2], &QButtonGroup::idClicked, this, &P_PluPgmDlg::PluPgm_Point_Btn_clicked);
  connect(w.pageUp, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PageUp_clicked);
  connect(w.pageDn, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PageDn_clicked);
  connect(w.barcode, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_PrnBCode_clicked);
  connect(w.close, &QPushButton::clicked, this, &P_PluPgmDlg::PluPgm_Close_clicked);
  // Connected after the pages were added. The first addTab makes its page current, and that change
  // must not reach the handler, which would sound the buzzer.
  connect(w.tabs, &QTabWidget::currentChanged, this,
          [this](int i) { PluPgm_TabMain_currentChanged(d_->tabs->widget(i)); });

  languageChange();
  // 2 means nothing has been stored since the record was loaded; Store changes it to 1.
  changeState = 2;
  // Has to be set before the call below, or the first PLU would be shown without the manager
  // check.
  g_ubPlupgmFirstFlag = 1;
  PluPgm_win_create();
}

void P_PluPgmDlg::languageChange() { setWindowTitle("PLU Programming"); }

int P_PluPgmDlg::exec() {
  // Goes through done() although no event loop has run, so the clean-up done there for each way of
  // leaving also happens here.
  if (refused) {
    done(Rejected);
    return Rejected;
  }
  return QDialog::exec();
}

void P_PluPgmDlg::done(int r) {
  // However the editor is left, macro playback goes on again (the base).
  d_->exitTimer->stop();
  EntryDialog::done(r);
}

// ---------------------------------------------------------------- showing

void P_PluPgmDlg::PluPgm_win_create() {
  Impl& w = *d_;
  // With no record to show, an empty form would write whatever p_plu held
  // last: exec() ends at once instead.
  if (PluCode == nullptr) {
    refused = true;
    return;
  }
  // Works on a copy of the code, since PluCode usually points into p_plu, which is replaced
  // further down.
  uint8_t code[kPluCodeLen];
  std::memcpy(code, PluCode, kPluCodeLen);
  int position = 0;
  price_plu_main rec{};
  const int found = SrhPLU(&rec, code, &position);
  bool added = false;
  if (found < 0) {
    // The opener has created the PLU; this is only a fallback.
    int rc = found;
    // Only a missing PLU leads to a new one; any other search error goes straight to the message
    // and the refusal below.
    if (found == kErrNoData) {
      rec = price_plu_main{};
      std::memcpy(rec.aubPluCode, code, kPluCodeLen);
      NewPluDftSet(&rec);
      rc = MngPLU(kPluOpAdd, &rec);
    }
    // The search is repeated after the add to get the record as stored and its position in the
    // index.
    if (rc >= 0) rc = SrhPLU(&rec, code, &position);
    if (rc < 0) {
      ShowErrWithTitle(kSelectPlu, rc);
      refused = true;
      return;
    }
    added = true;
  }
  // Skipped for a PLU created just above, and when ShowOther calls, because that has made the same
  // check and cleared the flag.
  if (!added && g_ubPlupgmFirstFlag == 1 && !ManagerGranted(rec)) {
    // A refused check never shows the form: exec() ends at once.
    refused = true;
    return;
  }
  p_plu = rec;
  // PluCode now refers to the form's own record, so the caller's buffer is no longer needed.
  PluCode = p_plu.aubPluCode;
  indexPos = uint16_t(position);
  // Taken at each load, before any edit, as the reference for LeaveRecord.
  p_pluCom = p_plu;

  const std::string digits = BcdDigits(p_plu.aubPluCode, 18);
  char title[64];
  // The title text is itself the format string and takes the 18 digits of the code.
  std::snprintf(title, sizeof title, apubPluStr[kTitle], digits.c_str());
  w.title->setText(QString::fromLatin1(title));
  w.tabs->setTabText(0, xPgmPageNo[0]);
  w.tabs->setTabText(1, xPgmPageNo[1]);
  w.tabs->setTabText(2, kPricesTab);
  w.pluNoLbl->setText(apubPluStr[kPluNo]);
  w.pluNoBtn->setText(QString::fromLatin1(digits.c_str()));
  w.descLbl->setText(apubPluStr[kDesc]);
  static const int optCaption[8] = {kStkLink, kModQty, kGrpLink, kStsLink, kPicCnt, kPrdMix, kRcpNo, kMnmTbl};
  for (int r = 0; r < 8; ++r) {
    w.optLbl[r]->setText(apubPluStr[optCaption[r]]);
    if (w.optGoto[r]) w.optGoto[r]->setText(kGoto);
  }
  // The toggle captions must follow one another in apubPluStr from kNvImage on, in the order of
  // kToggleBits.
  for (int r = 0; r < 5; ++r) w.ynLbl[r]->setText(apubPluStr[kNvImage + r]);
  w.funcListLbl->setText(apubPluStr[kFuncList]);
  w.funcListGoto->setText(kGoto);
  for (int f = 0; f <= kRowMnmTbl; ++f) ShowOptField(f);
  for (int t = 0; t < 5; ++t) ShowToggle(t);
  ShowFuncList();
  const int levels = PriceLevels();
  for (int i = 0; i < 5; ++i) {
    // With 3 levels allocated, rows 4 and 5 are hidden and their values are not filled in. The
    // price slots use the same PriceLevels() limit.
    const bool shown = i < levels;
    char cap[24];
    w.prcLbl[0][i]->setText(apuPrcHalo[0]);
    std::snprintf(cap, sizeof cap, apuPrcHalo[1], i + 1);
    w.prcLbl[1][i]->setText(cap);
    std::snprintf(cap, sizeof cap, apuPrcHalo[2], i + 1);
    w.prcLbl[2][i]->setText(cap);
    for (int g = 0; g < 3; ++g) {
      w.prcLbl[g][i]->setVisible(shown);
      w.prcBtn[g][i]->setVisible(shown);
    }
    if (shown) ShowPrice(i);
  }
  ShowDesc();
  w.pageUp->setText(FuncKeyText(kPageUpCode, KeyTextForm::kPlain).trimmed());
  w.pageDn->setText(FuncKeyText(kPageDownCode, KeyTextForm::kPlain).trimmed());
  w.close->setText(apubYesNo[2]);
  w.barcode->setText(kPrintBarcode);
  w.barcode->setVisible(Opt(print::kEnableBarcodePrinting) != 0);
}

void P_PluPgmDlg::ShowDesc() {
  const char* desc = p_plu.acDesc;
  // The length is bounded because a description that fills the whole field has no terminator.
  d_->descBtn->setText(Text(std::string(desc, strnlen(desc, sizeof p_plu.acDesc))));
}

void P_PluPgmDlg::ShowOptField(int row) {
  Impl& w = *d_;
  QPushButton* b = w.optBtn[row];
  QPushButton* go = w.optGoto[row];
  // Shared by the product mix, recipe and mix-and-match rows. With nothing allocated the row shows
  // "0" and both buttons go dead; otherwise the link is cut to the width of the highest number,
  // and GOTO works only for a link other than 0. These rows all have a GOTO button, so `go` is not
  // null here.
  auto linkField = [&](const uint8_t* field, Count count) {
    const int n = Allocated(count);
    const int width = LinkWidth(n);
    if (n == 0) {
      b->setText("0");
      b->setEnabled(false);
      go->setEnabled(false);
      return;
    }
    b->setEnabled(true);
    b->setText(QString::fromLatin1(LastDigits(field, 2, width).c_str()));
    go->setEnabled(BcdValue(field, 2) != 0);
  };
  switch (row) {
    case kRowStkLink:
      b->setText(QString::fromLatin1(BcdDigits(p_plu.aubStockLink, 18).c_str()));
      break;
    case kRowModQty:
      // Four digits, the last two of them decimals: 0150 stands for 1.5.
      b->setText(QString::fromLatin1(DisplayNumber(BcdDigits(p_plu.aubModQty, 4), 4, 2).c_str()));
      break;
    case kRowGrpLink: {
      const int g = BcdByte(p_plu.ubGroup);
      char text[40];
      // Group 7 shows as "[07]" followed by its name. Group 0 means no link, so it shows no name
      // and GOTO is disabled.
      std::snprintf(text, sizeof text, "[%02d]", g);
      std::string s = text;
      if (g != 0) s += " " + RecordName(F_GROUP, g);
      b->setText(Text(s));
      go->setEnabled(g != 0);
      break;
    }
    case kRowStsLink: {
      const int n = Allocated(Count::kStatusGroups);
      const long link = BcdValue(p_plu.aubStatus, 2);
      if (n == 0) {
        b->setEnabled(false);
        go->setEnabled(false);
        break;
      }
      b->setEnabled(true);
      char text[40];
      // The width is passed in through the `*`: at a width of 3, link 7 becomes "[007]".
      std::snprintf(text, sizeof text, "[%0*ld]", LinkWidth(n), link);
      std::string s = text;
      // A link above the allocated count still shows its number, but no name is read for it.
      const std::string name = link >= 1 && link <= n ? RecordName(F_PLU_ST, int(link)) : std::string();
      if (!name.empty()) s += " " + name;
      b->setText(Text(s));
      go->setEnabled(link != 0);
      break;
    }
    case kRowPicCnt:
      b->setText(QString::fromLatin1(LastDigits(p_plu.aubPieces, 2, 3).c_str()));
      break;
    case kRowPrdMix: linkField(p_plu.aubPmix, Count::kPmixItems); break;
    case kRowRcpNo: linkField(p_plu.aubRecipe, Count::kRecipes); break;
    case kRowMnmTbl: linkField(p_plu.aubMnmTable, Count::kMnmTables); break;
    default: break;
  }
}

void P_PluPgmDlg::ShowToggle(int t) {
  QPushButton* b = d_->ynBtn[t];
  const bool on = (p_plu.ubFlags & kToggleBits[t]) != 0;
  // Sets the button from the record, which also undoes the flip of a click that was refused or not
  // stored. setChecked does not send `clicked`, so Toggle is not entered again.
  b->setChecked(on);
  b->setText(apubYesNo[on ? 0 : 1]);
}

void P_PluPgmDlg::ShowFuncList() {
  d_->funcListBtn->setText(QString::fromLatin1(LastDigits(p_plu.aubFuncList, 2, 3).c_str()));
  d_->funcListGoto->setEnabled(BcdValue(p_plu.aubFuncList, 2) != 0);
}

void P_PluPgmDlg::ShowPrice(int i) {
  // The amount holds eight digits whose decimal places come from the system setting: with two
  // decimals, 00001250 stands for 12.50. The level shows two digits and the point four.
  const plu_price_lvl& l = p_plu.axLevel[i];
  d_->prcBtn[0][i]->setText(
      QString::fromLatin1(DisplayNumber(BcdDigits(l.aubPrice, 8), 8, PgmSystemDecimals()).c_str()));
  d_->prcBtn[1][i]->setText(QString::fromLatin1(LastDigits(&l.ubLevel, 1, 2).c_str()));
  d_->prcBtn[2][i]->setText(QString::fromLatin1(BcdDigits(l.aubPoint, 4).c_str()));
}

// ---------------------------------------------------------------- writing

bool P_PluPgmDlg::Store(const price_plu_main& before, const char* title) {
  // Writes the whole record, not one field. The caller copies p_plu into `before` ahead of its
  // change and shows the field again afterwards, whichever way this ends, so the form matches what
  // is stored.
  const int rc = MngPLU(kPluOpChange, &p_plu);
  if (rc < 0) {
    // Nothing counts as stored that was not: the form goes back to the record.
    p_plu = before;
    ShowErrWithTitle(title, rc);
    return false;
  }
  changeState = 1;
  return true;
}

bool P_PluPgmDlg::LeaveRecord() {
  // Nothing to do when no edit was stored, or when the edits cancel out: a price changed from 100
  // to 120 and back to 100 compares equal and does not get the kPluChanged mark.
  if (changeState != 1 || std::memcmp(&p_plu, &p_pluCom, sizeof p_plu) == 0) return true;
  const price_plu_main before = p_plu;
  // The edits themselves are already in the store; this second write adds the mark. On failure the
  // mark is taken back and false keeps the caller on this PLU.
  p_plu.ubFlags |= kPluChanged;
  const int rc = MngPLU(kPluOpChange, &p_plu);
  if (rc < 0) {
    p_plu = before;
    ShowErrWithTitle(apubPluStr[kPluNo], rc);
    return false;
  }
  changeState = 2;
  return true;
}

// Shows the PLU at `code` when the operator may see it; false (nothing
// changed) when the manager check refuses it.
bool P_PluPgmDlg::ShowOther(const price_plu_main& rec) {
  // The check comes first, so a refusal leaves the current record without a further write.
  // LeaveRecord must run before p_plu is replaced, as it works on p_plu.
  if (!ManagerGranted(rec)) return false;
  if (!LeaveRecord()) return false;
  p_plu = rec;
  // PluPgm_win_create takes its PLU from PluCode, so the pointer has to be in place before that
  // call.
  PluCode = p_plu.aubPluCode;
  changeState = 2;
  g_ubPlupgmFirstFlag = 0;  // checked above
  PluPgm_win_create();
  return true;
}

// Returns 1 to refuse and 0 to go on, the reverse of a permission flag. The slots of the price
// page do not call it, which leaves prices, levels and points open to an operator limited to price
// changes.
int P_PluPgmDlg::PluPgm_Chk_Athority() {
  remote_global* ctx = GetECRpxgp();
  // With the system password flag set, the operator's authority is not looked at.
  if (ctx->ubSysPass) return 0;
  GetNowAuth(ctx);
  if ((ctx->aubAuth[kAuthPriceOnlyByte] & kAuthPriceOnly) == 0) return 0;
  DispErr(ctx, kErrInvalidAuthority);
  return 1;
}

bool P_PluPgmDlg::AskNumber(const char* title, const std::string& initial, int digits, int decimals, uint32_t min,
                            uint32_t max, bool scan, std::string* out) {
  char result[48] = {};
  char text[48];
  std::snprintf(text, sizeof text, "%s", initial.c_str());
  // Any result other than 0 ends the entry, and `*out` keeps its old content.
  if (GetNumInput(title, result, sizeof result, text, min, max, digits, 0, uint8_t(decimals), scan ? 1 : 0, 0) !=
      0)
    return false;
  // An entry with a point: the fraction padded to the decimals, the point dropped.
  std::string entry = result;
  // With two decimals "1.5" becomes "150" and "12.345" becomes "1234", since resize cuts as well
  // as pads. An entry without a point passes through as it is.
  if (const size_t point = entry.find('.'); point != std::string::npos) {
    std::string fraction = entry.substr(point + 1);
    fraction.resize(size_t(decimals), '0');
    entry = entry.substr(0, point) + fraction;
  }
  *out = entry;
  return true;
}

void P_PluPgmDlg::PluPgm_Desc_Btn_clicked() {
  doTouchBuzzer();
  if (PluPgm_Chk_Athority()) return;
  // One byte more than the field, so a description that fills it still gets a terminator.
  char desc[sizeof p_plu.acDesc + 1] = {};
  std::memcpy(desc, p_plu.acDesc, sizeof p_plu.acDesc);
  char result[sizeof p_plu.acDesc + 1] = {};
  if (GetStrInput(apubPluStr[kDesc], desc, result, sizeof result, int(sizeof p_plu.acDesc), 0, 1, 0) != 0) return;
  const price_plu_main before = p_plu;
  // Copies the full field width; `result` started out zeroed.
  std::memcpy(p_plu.acDesc, result, sizeof p_plu.acDesc);
  Store(before, apubPluStr[kDesc]);
  ShowDesc();
}

// Common path of the plain number fields. `field` must lie inside p_plu, because Store writes and
// restores that record as a whole. `digits` counts the places before the point, and digits +
// decimals must fit into 2 * bytes. A negative `row` stands for the function list, which is not an
// option row.
void P_PluPgmDlg::EditDigits(int row, const char* title, uint8_t* field, int bytes, int digits, int decimals,
                             uint32_t max, bool scan) {
  doTouchBuzzer();
  if (PluPgm_Chk_Athority()) return;
  const std::string current = LastDigits(field, bytes, digits + decimals);
  const std::string initial =
      decimals > 0 ? DisplayInputNum(current, digits, decimals) : NoLeadingZeros(current);
  std::string answer;
  if (!AskNumber(title, initial, digits, decimals, 0, max, scan, &answer)) return;
  // Taken after the entry has succeeded and just before the change, so it is exactly the state to
  // go back to.
  const price_plu_main before = p_plu;
  const size_t offset = size_t(field - reinterpret_cast<uint8_t*>(&p_plu));
  DigitsToBcd(answer, reinterpret_cast<uint8_t*>(&p_plu) + offset, bytes);
  Store(before, title);
  if (row >= 0) ShowOptField(row);
  else ShowFuncList();
}

void P_PluPgmDlg::PluPgm_StkLink_Btn_clicked() {
  EditDigits(kRowStkLink, apubPluStr[kStkLink], p_plu.aubStockLink, 9, 18, 0, 0, true);
}

void P_PluPgmDlg::PluPgm_ModQty_Btn_clicked() {
  // Two whole digits and two decimals fill the two bytes: an entry of "1.5" arrives as "150" and
  // is stored as 01 50.
  EditDigits(kRowModQty, apubPluStr[kModQty], p_plu.aubModQty, 2, 2, 2, 0, false);
}

void P_PluPgmDlg::PluPgm_PicCnt_Btn_clicked() {
  // Three digits are offered although the two bytes could hold four; the leading nibble is written
  // as 0.
  EditDigits(kRowPicCnt, apubPluStr[kPicCnt], p_plu.aubPieces, 2, 3, 0, 0, false);
}

void P_PluPgmDlg::PluPgm_RcpNo_Btn_clicked() {
  // With no recipes allocated the slot ends silently. Otherwise the count limits both the width
  // and the highest number that can be entered; the two slots below work the same way.
  const int n = Allocated(Count::kRecipes);
  if (n == 0) return;
  EditDigits(kRowRcpNo, apubPluStr[kRcpNo], p_plu.aubRecipe, 2, LinkWidth(n), 0, uint32_t(n), false);
}

void P_PluPgmDlg::PluPgm_PrdMix_Btn_clicked() {
  const int n = Allocated(Count::kPmixItems);
  if (n == 0) return;
  EditDigits(kRowPrdMix, apubPluStr[kPrdMix], p_plu.aubPmix, 2, LinkWidth(n), 0, uint32_t(n), false);
}

void P_PluPgmDlg::PluPgm_MnMTbl_Btn_clicked() {
  const int n = Allocated(Count::kMnmTables);
  if (n == 0) return;
  EditDigits(kRowMnmTbl, apubPluStr[kMnmTbl], p_plu.aubMnmTable, 2, LinkWidth(n), 0, uint32_t(n), false);
}

void P_PluPgmDlg::PluPgm_FuncList_Btn_clicked() {
  // Row -1 makes EditDigits refresh the function list button. Entries go up to 200.
  EditDigits(-1, apubPluStr[kFuncList], p_plu.aubFuncList, 2, 3, 0, 200, false);
}

void P_PluPgmDlg::PluPgm_GrpLink_Btn_clicked() {
  doTouchBuzzer();
  if (PluPgm_Chk_Athority()) return;
  const int g = GetItemList(30, 0, 0, 0);
  // One BCD byte holds 0 to 99, so anything outside leaves the group as it is. 0 is accepted and
  // removes the link; 47 is stored as 0x47.
  if (g < 0 || g > 99) return;
  const price_plu_main before = p_plu;
  p_plu.ubGroup = ToBcdByte(g);
  Store(before, apubPluStr[kGrpLink]);
  ShowOptField(kRowGrpLink);
}

void P_PluPgmDlg::PluPgm_StsLink_Btn_clicked() {
  doTouchBuzzer();
  if (PluPgm_Chk_Athority()) return;
  const int n = Allocated(Count::kStatusGroups);
  if (n == 0) return;
  const int s = GetItemList(33, 0, uint16_t(n), 0);
  // Unlike the group, 0 is not accepted here, so this list cannot remove a status link.
  if (s < 1 || s > n) return;
  const price_plu_main before = p_plu;
  // Right-aligned over two bytes: group 12 becomes 00 12.
  DigitsToBcd(std::to_string(s), p_plu.aubStatus, 2);
  Store(before, apubPluStr[kStsLink]);
  ShowOptField(kRowStsLink);
}

// Runs after the click has flipped the button, so isChecked() is the state being asked for. The
// final ShowToggle sets the button from p_plu, which Store has put back if the write failed.
void P_PluPgmDlg::Toggle(int t) {
  doTouchBuzzer();
  QPushButton* b = d_->ynBtn[t];
  if (PluPgm_Chk_Athority()) {
    ShowToggle(t);  // back as it was before the click
    return;
  }
  const price_plu_main before = p_plu;
  // Changes the one bit and leaves the others in ubFlags alone, among them kPluChanged, which
  // LeaveRecord sets.
  if (b->isChecked()) p_plu.ubFlags |= kToggleBits[t];
  else p_plu.ubFlags &= uint8_t(~kToggleBits[t]);
  Store(before, apubPluStr[kNvImage + t]);
  ShowToggle(t);
}

// The number is the toggle's position in ynBtn, in kToggleBits and in the captions from kNvImage
// on, so the three must keep the same order.
void P_PluPgmDlg::PluPgm_PrtNvImg_Btn_YN_clicked() { Toggle(0); }
void P_PluPgmDlg::PluPgm_Inative_Btn_YN_clicked() { Toggle(1); }
void P_PluPgmDlg::PluPgm_Preset_Btn_YN_clicked() { Toggle(2); }
void P_PluPgmDlg::PluPgm_PrcChg_Btn_YN_clicked() { Toggle(3); }
void P_PluPgmDlg::PluPgm_Overide_Btn_YN_clicked() { Toggle(4); }

void P_PluPgmDlg::PluPgm_Price_Btn_clicked(int entry) {
  if (entry < 0 || entry >= PriceLevels()) return;
  doTouchBuzzer();
  const int decimals = PgmSystemDecimals();
  // Refers into p_plu itself. Store restores that record in place, so the reference stays good
  // after a failed write.
  plu_price_lvl& l = p_plu.axLevel[entry];
  std::string answer;
  if (!AskNumber(apuPrcHalo[0], DisplayInputNum(BcdDigits(l.aubPrice, 8), 8, decimals), 8, decimals, 0, 0, false,
                 &answer))
    return;
  const price_plu_main before = p_plu;
  // Eight digits fill the four bytes: with two decimals an entry of 12.5 arrives as "1250" and is
  // stored as 00 00 12 50.
  DigitsToBcd(answer, l.aubPrice, 4);
  Store(before, apuPrcHalo[0]);
  ShowPrice(entry);
}

void P_PluPgmDlg::PluPgm_PLvl_Btn_clicked(int entry) {
  if (entry < 0 || entry >= PriceLevels()) return;
  doTouchBuzzer();
  char title[24];
  std::snprintf(title, sizeof title, apuPrcHalo[1], entry + 1);
  plu_price_lvl& l = p_plu.axLevel[entry];
  std::string answer;
  // Limits the level number to 1 to 20 and proposes the stored one without its leading zero.
  if (!AskNumber(title, NoLeadingZeros(LastDigits(&l.ubLevel, 1, 2)), 2, 0, 1, 20, false, &answer)) return;
  const price_plu_main before = p_plu;
  DigitsToBcd(answer, &l.ubLevel, 1);
  Store(before, title);
  ShowPrice(entry);
}

void P_PluPgmDlg::PluPgm_Point_Btn_clicked(int entry) {
  if (entry < 0 || entry >= PriceLevels()) return;
  doTouchBuzzer();
  char title[24];
  std::snprintf(title, sizeof title, apuPrcHalo[2], entry + 1);
  plu_price_lvl& l = p_plu.axLevel[entry];
  std::string answer;
  // Four whole digits without decimals, which fill the two bytes of the field.
  if (!AskNumber(title, NoLeadingZeros(BcdDigits(l.aubPoint, 4)), 4, 0, 0, 0, false, &answer)) return;
  const price_plu_main before = p_plu;
  DigitsToBcd(answer, l.aubPoint, 2);
  Store(before, title);
  ShowPrice(entry);
}

// ---------------------------------------------------------------- moving

void P_PluPgmDlg::PluPgm_PluNo_Btn_clicked() {
  doTouchBuzzer();
  std::string answer;
  if (!AskNumber(apubPluStr[kPluNo], NoLeadingZeros(BcdDigits(p_plu.aubPluCode, 18)), 18, 0, 0, 0, true, &answer))
    return;
  uint8_t code[kPluCodeLen];
  DigitsToBcd(answer, code, kPluCodeLen);
  price_plu_main rec{};
  int position = 0;
  const int found = SrhPLU(&rec, code, &position);
  if (found < 0) {
    static const uint8_t zero[kPluCodeLen] = {};
    // Only a code other than zero that has no PLU goes on to be created. Zero is reported as
    // kErrBadValue, and any other search error is shown as it came.
    if (found != kErrNoData || std::memcmp(code, zero, kPluCodeLen) == 0) {
      ShowErrWithTitle(kSelectList, found == kErrNoData ? kErrBadValue : found);
      return;
    }
    // A number without a PLU is created at once with the defaults.
    if (!LeaveRecord()) return;
    // The new record is stored with its defaults before it is shown, so it exists even if nothing
    // is edited afterwards.
    rec = price_plu_main{};
    std::memcpy(rec.aubPluCode, code, kPluCodeLen);
    NewPluDftSet(&rec);
    const int rc = MngPLU(kPluOpAdd, &rec);
    if (rc < 0) {
      ShowErrWithTitle(kSelectPlu, rc);
      return;
    }
    // Reads the record back as stored, because ShowOther copies it into p_plu.
    if (SrhPLU(&rec, code, &position) < 0) return;
  }
  // ShowOther calls LeaveRecord once more. For a newly created PLU that does nothing, as the call
  // above has already dealt with the old record.
  ShowOther(rec);
}

void P_PluPgmDlg::Page(int step) {
  doTouchBuzzer();
  const int n = PluCount();
  if (n <= 0) return;
  // Other terminals may have deleted PLUs meanwhile: stay within the index.
  int pos = indexPos >= n ? n - 1 : int(indexPos);
  // Paging wraps at both ends. With 5 PLUs, up from position 0 goes to 4 and down from 4 goes to
  // 0. An old position of 9 is first pulled back to 4, so up leads to 3 and down to 0.
  if (step < 0) pos = pos == 0 ? n - 1 : pos - 1;
  else pos = (indexPos >= n - 1) ? 0 : pos + 1;
  // The index order is not the order of the file, so the position has to be turned into a record
  // number before the read.
  const int record = Inx2Rec(pos);
  if (record < 0) return;
  price_plu_main rec{};
  if (GetFileRec(F_PLU, uint16_t(record), 1, &rec) != 1) return;
  // The position moves on inside PluPgm_win_create, which sets indexPos from its own search; after
  // a refusal it stays where it was.
  ShowOther(rec);
}

void P_PluPgmDlg::PluPgm_PageUp_clicked() { Page(-1); }
void P_PluPgmDlg::PluPgm_PageDn_clicked() { Page(1); }

void P_PluPgmDlg::PluPgm_Close_clicked() {
  if (d_->closing) return;
  // The result is not used: the form closes even if the mark could not be written. LeaveRecord has
  // then shown the error, and the edits were stored when they were made.
  LeaveRecord();
  doTouchBuzzer();
  d_->closing = true;
  reject();
}

void P_PluPgmDlg::ExitProgram() {
  // Leaves without LeaveRecord, so kPluChanged is not added here; Store has already written each
  // edit.
  d_->exitTimer->stop();
  reject();
}

void P_PluPgmDlg::PluPgm_TabMain_currentChanged(QWidget*) {
  // The first change after opening uses up the flag and stays silent; later ones sound the buzzer.
  if (g_ubPlupgmFirstFlag == 1) {
    g_ubPlupgmFirstFlag = 0;
    return;
  }
  doTouchBuzzer();
}

void P_PluPgmDlg::PluPgm_PrnBCode_clicked() {
  doTouchBuzzer();
  // Starts from 0 at each press and is dropped afterwards, so no count carries over between
  // prints.
  uint16_t counter = 0;
  PrnPluBarcode(GetECRpxgp(), p_plu.aubPluCode, 0, 0, &counter);
}

// ---------------------------------------------------------------- linked editors

bool P_PluPgmDlg::MayOpenLinked() { return PluPgm_Chk_Athority() == 0; }

void P_PluPgmDlg::PluPgm_GoGrpLink_Btn_clicked() {
  doTouchBuzzer();
  const int g = BcdByte(p_plu.ubGroup);
  // The empty link is tested first, so it ends quietly instead of bringing up an authority
  // message. The other GOTO slots use the same order.
  if (g == 0 || !MayOpenLinked()) return;
  // The link counts from 1 and the editor from 0: group 7 opens entry 6. The status group and
  // recipe slots subtract 1 in the same way.
  links::RunGroupEditor(this, g - 1);
}

void P_PluPgmDlg::PluPgm_GoStsLink_Btn_clicked() {
  doTouchBuzzer();
  const long s = BcdValue(p_plu.aubStatus, 2);
  if (s == 0 || !MayOpenLinked()) return;
  links::RunStatusGroupEditor(this, int(s - 1));
}

void P_PluPgmDlg::PluPgm_GoRcpNo_Btn_clicked() {
  doTouchBuzzer();
  const long r = BcdValue(p_plu.aubRecipe, 2);
  if (r == 0 || !MayOpenLinked()) return;
  links::RunRecipeEditor(this, int(r - 1));
}

void P_PluPgmDlg::PluPgm_GoPrdMix_Btn_clicked() {
  doTouchBuzzer();
  // The link only decides whether the editor opens; its number is not passed on, unlike in the
  // mix-and-match table slot below.
  if (BcdValue(p_plu.aubPmix, 2) == 0 || !MayOpenLinked()) return;
  links::RunMixMatchEditor(this, 70, 0);
}

void P_PluPgmDlg::PluPgm_GoMnMTbl_Btn_clicked() {
  doTouchBuzzer();
  const long t = BcdValue(p_plu.aubMnmTable, 2);
  if (t == 0 || !MayOpenLinked()) return;
  links::RunMixMatchEditor(this, 87, int(t - 1));
}

void P_PluPgmDlg::PluPgm_GoFuncList_Btn_clicked() {
  doTouchBuzzer();
  const long f = BcdValue(p_plu.aubFuncList, 2);
  if (f == 0 || !MayOpenLinked()) return;
  // The list number is handed over as it is, without the subtraction made for the groups and
  // recipes.
  links::RunKeyDesigner(this, int(f));
}

// ---------------------------------------------------------------- keys

void P_PluPgmDlg::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // Escape goes through the Close slot so that LeaveRecord runs; the base class, which would close
  // the dialog without it, is not called.
  if (key == kHwKeyBase + kDoneCode || key == Qt::Key_Escape) PluPgm_Close_clicked();
  else if (key == kHwKeyBase + kPageUpCode || key == Qt::Key_PageUp) PluPgm_PageUp_clicked();
  else if (key == kHwKeyBase + kPageDownCode || key == Qt::Key_PageDown) PluPgm_PageDn_clicked();
  // Every other key is ignored.
}
