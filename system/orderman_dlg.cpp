/*
 * Runs the designer dialog for the handheld order terminals: which PLUs serve as categories,
 * locations and cooking texts, how cook groups and side groups are made up, and which options
 * apply. One record, rec_, is loaded at the start, edited in memory and stored by OK. The radio
 * buttons set mode_, which decides what the two lists show and what the buttons do; most edits end
 * in DrawAlloc, which redraws the lists. Nothing is drawn until the start PLU and the three status
 * numbers are set. Changes to PLUs and status group names are passed on at once, so CANCEL drops
 * only what is still in rec_.
 */
#include "system/orderman_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "devices/print.h"
#include "engine/core/screen_lookups.h"
#include "engine/sale/itemizer.h"
#include "engine/tender/receipt.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"
#include "system/dialog_parts.h"
#include "system/plu_pages.h"

namespace {

constexpr int kNameLen = 12;       // PLU status group name
constexpr int kSideNameLen = 20;   // side group name, PLU descriptor
constexpr int kSideLinks = 5;      // side-group links of one PLU
constexpr int kLineWidth = 40;

// The position is the mode number: the radio button at index i gets this caption and the id i, and
// that id becomes mode_. Reordering the names without the mode constants would put captions on the
// wrong modes.
constexpr const char* kModeNames[8] = {"CATEGORY",   "LOCATION",    "COOKING STRING",   "COOKGROUP",
                                       "COOKGRP LINK TO PLU", "SIDE GROUPS", "SIDE GROUPS LINK", "OPTION FLAGS"};
constexpr const char* kLabelPluStart = "START PLU# FOR DESIGNER";
constexpr const char* kLabelCommon = "PLU STATUS# FOR COMMON\nCOOK/LOC/CATEGORY ITEMS";
constexpr const char* kLabelCookStart = "START PLU STATUS# FOR\nCOOK GROUP";
constexpr const char* kLabelSide = "PLU STATUS# FOR \nSIDE GROUPS";

// One row per option button. The row number also indexes option_, optBtn_ and optLabel_, and it is
// the number the click slots pass to ToggleOption.
struct OptionDef {
  const char* button;
  const char* label;
  int byte;  // 0: byte 5259, 1: byte 5260
  uint8_t mask;
};
constexpr OptionDef kOptionDefs[OrdermanDlg::kOptions] = {
    {"OrdOptVoidBtn", "VOID ALLOWED", 0, kOrdOpt1Void},
    {"OrdOptSplitBtn", "SPLIT BILL AVAILABLE", 0, kOrdOpt1SplitBill},
    {"OrdOptTransferBtn", "TABLE TRANSFER ALLOWED", 0, kOrdOpt1TableTransfer},
    {"OrdOptDiscountBtn", "DISCOUNT AVAILABLE", 0, kOrdOpt1Discount},
    {"OrdOptNoBillBtn", "BILL NOT ALLOWED", 0, kOrdOpt1NoBill},
    {"OrdOptSideBtn", "USE MULTIPLE SIDES", 0, kOrdOpt1MultiSides},
    {"OrdOptCookBtn", "USE MULTIPLE COOKING", 0, kOrdOpt1MultiCooking},
    {"OrdOptOfferBtn", "OFFER FOR ARTICLE", 0, kOrdOpt1OfferArticle},
    {"OrdOptNoSeatBtn", "INIT WITH NO SEAT", 1, kOrdOpt2NoSeat},
    {"OrdOptOneClkBtn", "TABLE LIST FOR ONE CLERK(NO FOR ALL)", 1, kOrdOpt2TableListOwn},
};
// Positions in kOptionDefs. They have to move with their rows, since OK uses the discount one to
// decide whether the discount keys are set up.
constexpr int kOptionIndex = 7;
constexpr int kDiscountOption = 3;

// The two discount keys of the handhelds and the bits of their second status
// byte: "FUNCTION : AMOUNT / PERCENT", "PLUS / MINUS", "OPEN / PRESET",
// "SALE / ITEM".
constexpr int kDiscountKey9 = 165, kDiscountKey10 = 166;
constexpr uint8_t kFnPercent = 0x20, kFnMinus = 0x40, kFnOpen = 0x80, kFnItem = 0x08;

remote_global* Ctx() { return GetECRpxgp(); }
void ShowError(int code) { DispErr(Ctx(), code); }

// The status group number is kept as two BCD bytes, hundreds first: 0x01 0x23 is group 123.
// SetPluStatus is the inverse.
int PluStatusOf(const price_plu_main& plu) { return BcdByte(plu.aubStatus[0]) * 100 + BcdByte(plu.aubStatus[1]); }

QString Desc(const price_plu_main& plu) { return toUniString(QString::fromLatin1(plu.acDesc, kSideNameLen), 0); }
std::string DescText(const price_plu_main& plu) {
  std::string s(plu.acDesc, strnlen(plu.acDesc, kSideNameLen));
  return s;
}

// Group numbers count from 1 and file records from 0, hence the minus 1. A number below 1 or a
// failed read gives an empty name, so callers can list or print the result without a check. The
// name may fill its field without a closing zero, which is why its length is bounded.
std::string StatusName(int group) {
  uint8_t rec[stgrp::kSize] = {};
  if (group < 1 || GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, rec) < 0) return {};
  return std::string(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), kNameLen));
}

std::string SideName(const ord_side_grp& g) { return std::string(g.acName, strnlen(g.acName, kSideNameLen)); }

// A code's digits without leading zeros ("0" for zero).
std::string CodeDigits(const uint8_t code[kOrdCodeLen]) { return std::to_string(OrdPluNumber(code)); }

bool AllZero(const uint8_t* p, size_t n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); }

// Side-group link field k (0..4) of a PLU: low and high half of bytes 54
// and 55, low half of byte 56.
int SideLink(const price_plu_main& plu, int k) {
  // Two links share a byte, the even one in the low half and the odd one in the high half. Link 3
  // is the high half of the second byte, so 0x52 there holds group 5 as link 3 and group 2 as link
  // 2. The value is the side group's index plus 1, and 0 means a free link.
  const uint8_t b = plu.aubRsv[k / 2];
  return (k % 2) ? b >> 4 : b & 0x0F;
}
// Replaces one half of the byte and keeps the neighbouring link. Only four bits are available, so
// group must lie in 0 to 15.
void SetSideLink(price_plu_main& plu, int k, int group) {
  uint8_t& b = plu.aubRsv[k / 2];
  b = (k % 2) ? uint8_t((b & 0x0F) | (group << 4)) : uint8_t((b & 0xF0) | (group & 0x0F));
}

}  // namespace

// Builds the widgets, connects them and then calls init(), which loads the record and draws the
// first mode. The record object already exists before the body runs, so handlers that fire while
// init() fills the widgets find it.
OrdermanDlg::OrdermanDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), rec_(std::make_unique<orderman_rec>()) {
  setObjectName(QString::fromLatin1(name ? name : "OrdermanDlg"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("OrdermanFrame");
  frame_->setGeometry(0, 0, 800, 600);
  list_ = new QListWidget(frame_);
  list_->setObjectName("OrdermanList");
  list_->setGeometry(8, 8, 300, 300);
  listPlu_ = new QListWidget(frame_);
  listPlu_->setObjectName("OrdermanListPlu");
  listPlu_->setGeometry(316, 8, 260, 300);
  up_ = MakeButton(frame_, "OrdermanUp", 584, 8, 60, 60);
  down_ = MakeButton(frame_, "OrdermanDown", 584, 76, 60, 60);
  descChange_ = MakeButton(frame_, "OrdermanDescChange", 652, 8, 140, 60);
  ok_ = MakeButton(frame_, "OrdermanPushOK", 652, 460, 140, 40);
  cancel_ = MakeButton(frame_, "OrdermanPushNO", 652, 506, 140, 40);
  print_ = MakeButton(frame_, "OrdermanPushPrint", 652, 552, 140, 40);

  cookGrp_ = new QGroupBox(frame_);
  cookGrp_->setObjectName("OrdermanCookBtnGrp");
  cookGrp_->setGeometry(584, 144, 208, 200);
  create_ = MakeButton(cookGrp_, "OrdermanCreate", 4, 4, 200, 60);
  release_ = MakeButton(cookGrp_, "OrdermanDelete", 4, 68, 200, 60);
  link_ = MakeButton(cookGrp_, "OrdermanAdd", 4, 132, 200, 60);

  const char* btnNames[4] = {"OrdermanPluStart", "OrdermanCommonStatus", "OrdermanCookStartStatus",
                             "OrdermanSideGrpSts"};
  const char* labelNames[4] = {"OrdermanLabelPluStart", "OrdermanLabelStatusLink", "OrdermanLabelCookStart",
                               "OrdermanSideGrpLabel"};
  // Collected in an array just for the loop; the members assigned below it must follow the order
  // of btnNames.
  QPushButton* numberBtns[4];
  for (int i = 0; i < 4; ++i) {
    labels_[i] = MakeLabel(frame_, labelNames[i], 8 + i * 160, 316, 156, 40);
    numberBtns[i] = MakeButton(frame_, btnNames[i], 8 + i * 160, 360, 156, 40);
  }
  pluStartBtn_ = numberBtns[0];
  commonBtn_ = numberBtns[1];
  cookStartBtn_ = numberBtns[2];
  sideStsBtn_ = numberBtns[3];

  rangeGrp_ = new QGroupBox(frame_);
  rangeGrp_->setObjectName("OrdermanRangeGrp");
  rangeGrp_->setGeometry(8, 408, 300, 40);
  fromLabel_ = MakeLabel(rangeGrp_, "OrdermanFromLabel", 4, 4, 292, 32);

  chooseGrp_ = new QGroupBox(frame_);
  chooseGrp_->setObjectName("OrdermanChooseGrp");
  chooseGrp_->setGeometry(8, 456, 636, 136);
  radios_ = new QButtonGroup(this);
  for (int i = 0; i < 8; ++i) {
    auto* r = new QRadioButton(chooseGrp_);
    r->setObjectName(QString::asprintf("OrdermanRadio%d", i + 1));
    r->setGeometry(4 + (i % 4) * 158, 4 + (i / 4) * 64, 154, 60);
    r->setFocusPolicy(Qt::NoFocus);
    // The explicit id is what OrdermanChooseGrp_clicked receives as its mode.
    radios_->addButton(r, i);
  }

  options_ = new QGroupBox(frame_);
  options_->setObjectName("OrdOptions");
  // Covers the same area as the two lists, so the lists and this group are shown in turn and not
  // together.
  options_->setGeometry(8, 8, 568, 300);
  for (int i = 0; i < kOptions; ++i) {
    // Two options to a row: option 3 is in the second column of the second row, so its label is at
    // x 288, y 62. The label's object name is the button's name without Btn.
    optLabel_[i] = MakeLabel(options_, QString::fromLatin1(kOptionDefs[i].button).replace("Btn", ""),
                             4 + (i % 2) * 284, 4 + (i / 2) * 58, 200, 54);
    optBtn_[i] = MakeButton(options_, kOptionDefs[i].button, 208 + (i % 2) * 284, 4 + (i / 2) * 58, 72, 54);
    optBtn_[i]->setCheckable(true);
  }

  languageChange();
  connect(create_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanCreate_clicked);
  connect(release_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanDelete_clicked);
  connect(link_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanAdd_clicked);
  connect(ok_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanPushOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanPushNO_clicked);
  connect(radios_, &QButtonGroup::idClicked, this, &OrdermanDlg::OrdermanChooseGrp_clicked);
  connect(print_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanPushPrint_clicked);
  connect(up_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanUp_clicked);
  connect(down_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanDown_clicked);
  connect(descChange_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanDescChange_clicked);
  connect(cookStartBtn_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanCookStartStatus_clicked);
  connect(commonBtn_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanCommonStatus_clicked);
  connect(pluStartBtn_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanPluStart_clicked);
  connect(sideStsBtn_, &QPushButton::clicked, this, &OrdermanDlg::OrdermanSideGrpSts_clicked);
  connect(list_, &QListWidget::currentRowChanged, this, &OrdermanDlg::OrdermanList_currentChanged);
  // Remembers which list was touched last. DESCRIPTOR CHANGE needs it, because both lists keep a
  // current row and the rows alone do not tell which one the user means.
  connect(list_, &QListWidget::itemPressed, this, [this] { rightFocus_ = false; });
  connect(listPlu_, &QListWidget::itemPressed, this, [this] { rightFocus_ = true; });
  // Must stay in the order of kOptionDefs, since entry i is connected to button i.
  void (OrdermanDlg::*toggles[kOptions])() = {
      &OrdermanDlg::OrdOptVoidBtn_clicked,   &OrdermanDlg::OrdOptSplitBtn_clicked,
      &OrdermanDlg::OrdOptTransferBtn_clicked, &OrdermanDlg::OrdOptDiscountBtn_clicked,
      &OrdermanDlg::OrdOptNoBillBtn_clicked, &OrdermanDlg::OrdOptSideBtn_clicked,
      &OrdermanDlg::OrdOptCookBtn_clicked,   &OrdermanDlg::OrdOptOfferBtn_clicked,
      &OrdermanDlg::OrdOptNoSeatBtn_clicked, &OrdermanDlg::OrdOptOneClkBtn_clicked};
  for (int i = 0; i < kOptions; ++i) connect(optBtn_[i], &QPushButton::clicked, this, toggles[i]);
  init();
}

// Defined here because std::unique_ptr needs the complete type of orderman_rec in order to delete
// it.
OrdermanDlg::~OrdermanDlg() = default;

void OrdermanDlg::languageChange() { setWindowTitle("OrdermanDlg"); }

// Fills the form from the record. Captions are set here and not in languageChange, which sets only
// the window title.
void OrdermanDlg::init() {
  setGeometry(0, 0, 800, 600);
  frame_->setFont(VeraMono(14));
  GetOrderman(rec_.get());
  ord_config& c = rec_->xCfg;
  // A count of 0 means not set up yet and is raised to the full capacity, so that the first
  // BuildCodeList scans the whole range and then lowers the count to the PLUs it finds.
  if (c.uwCategCnt == 0) c.uwCategCnt = kOrdCategs;
  if (c.uwLocCnt == 0) c.uwLocCnt = kOrdLocs;
  if (c.uwCookTxtCnt == 0) c.uwCookTxtCnt = kOrdCookTexts;
  up_->setIcon(ArrowIcon("p_arrow_up.png"));
  down_->setIcon(ArrowIcon("p_arrow_down.png"));
  ok_->setText("OK");
  cancel_->setText("CANCEL");
  print_->setText("PRINT");
  descChange_->setText("DESCRIPTOR CHANGE");
  create_->setText("CREATE\nGROUP");
  release_->setText("RELEASE");
  link_->setText("LINK SELECTED\nITEM/GROUP");
  const char* labels[4] = {kLabelPluStart, kLabelCommon, kLabelCookStart, kLabelSide};
  for (int i = 0; i < 4; ++i) labels_[i]->setText(Caption(labels[i]));
  for (int i = 0; i < 8; ++i) radios_->button(i)->setText(Caption(kModeNames[i]));
  for (int i = 0; i < kOptions; ++i) {
    optLabel_[i]->setText(Caption(kOptionDefs[i].label));
    const uint8_t byte = kOptionDefs[i].byte == 0 ? c.ubOpt1 : c.ubOpt2;
    // The options are edited in option_ from here on; the two bytes of the record are not touched
    // again until OK rebuilds them.
    option_[i] = (byte & kOptionDefs[i].mask) != 0;
    ShowOption(i);
  }
  ShowNumbers();
  options_->hide();
  cookGrp_->hide();
  radios_->button(0)->setChecked(true);
  mode_ = kCategory;
  DrawAlloc(0, 0);
}

void OrdermanDlg::ShowNumbers() {
  const ord_config& c = rec_->xCfg;
  char digits[20];
  Bcd2Str(digits, c.aubStartPlu, kOrdCodeLen);
  pluStartBtn_->setText(QString::fromLatin1(digits));
  commonBtn_->setText(QString::asprintf("%d", c.uwCommonStatus));
  cookStartBtn_->setText(QString::asprintf("%d", c.uwCookStatus));
  sideStsBtn_->setText(QString::asprintf("%d", c.uwSideStatus));
}

// All four numbers are required, since each list depends on at least one of them and 0 means
// unset. DrawAlloc and TouchLink do nothing until this holds.
bool OrdermanDlg::Configured() const {
  const ord_config& c = rec_->xCfg;
  return !AllZero(c.aubStartPlu, kOrdCodeLen) && c.uwCommonStatus != 0 && c.uwCookStatus != 0 &&
         c.uwSideStatus != 0;
}

// With no file table loaded there are no status groups, and 0 makes the callers show none and
// refuse each number entered.
int OrdermanDlg::StatusGroupCount() const { return paxFileTab ? paxFileTab[F_PLU_ST].max : 0; }

// The cook groups whose status groups exist.
int OrdermanDlg::CookGroupsShown() const {
  const ord_config& c = rec_->xCfg;
  // Group numbers count from 1, so the start itself is usable: with 99 status groups and a start
  // of 95 there is room for 5, numbers 95 to 99, and a count of 10 is shown as 5. A start past the
  // end gives no room and the result is 0.
  const int room = StatusGroupCount() - int(c.uwCookStatus) + 1;
  return std::clamp(int(c.uwCookGrpCnt), 0, std::max(room, 0));
}

// Looks up consecutive PLU numbers for one of the first three modes and refills that mode's code
// array in the record. On the side it leaves the descriptors in leftRows_ and the slot numbers in
// rightNums_, so a caller that still needs the old contents must save them first, as DrawRight
// does.
void OrdermanDlg::BuildCodeList(int mode) {
  ord_config& c = rec_->xCfg;
  // The counts are packed fields: read and written by value.
  const int stored = mode == kCategory ? c.uwCategCnt : mode == kLocation ? c.uwLocCnt : c.uwCookTxtCnt;
  uint8_t(*codes)[kOrdCodeLen] = mode == kCategory ? c.aubCategCode : mode == kLocation ? c.aubLocCode : c.aubCookCode;
  const int room = mode == kCategory ? kOrdCategs : mode == kLocation ? kOrdLocs : kOrdCookTexts;
  // The three ranges lie one behind the other. With start 1000, 10 categories and 5 locations, the
  // categories begin at 1000, the locations at 1010 and the cooking texts at 1015.
  const uint64_t base = StartNumber() + (mode >= kLocation ? c.uwCategCnt : 0) + (mode >= kCookString ? c.uwLocCnt : 0);
  const int n = std::min(stored, room);
  int found = 0;
  leftRows_.clear();
  rightNums_.clear();
  for (int i = 0; i < n; ++i) {
    uint8_t code[kOrdCodeLen];
    OrdNumberToCode(base + uint64_t(i), code);
    price_plu_main plu;
    if (FindPlu(code, &plu) == 0 && !(plu.ubFlags & kPluInactive)) {
      std::memcpy(codes[i], code, kOrdCodeLen);
      leftRows_.push_back(Desc(plu));
      // Slot numbers count from 1. They tie a row to its place in the code array, since missing
      // and inactive PLUs take up a slot but get no row.
      rightNums_.push_back(i + 1);
      ++found;
    } else {
      std::memset(codes[i], 0, kOrdCodeLen);
    }
  }
  if (found < stored) {
    if (mode == kCategory) c.uwCategCnt = uint16_t(found);
    else if (mode == kLocation) c.uwLocCnt = uint16_t(found);
    else c.uwCookTxtCnt = uint16_t(found);
  }
  // Tells TouchLink that this list has been looked up since the dialog opened.
  drawn_[mode] = true;
}

void OrdermanDlg::DrawLeftRows(const std::vector<QString>& rows) {
  // Read before the list is cleared, because clearing loses the current row.
  const int keep = std::max(list_->currentRow(), 0);
  const int pages = std::max(1, int((rows.size() + kPageRows - 1) / kPageRows));
  // Callers change page_ by one without checking it. This clamp makes Up on the first page and
  // Down on the last one redraw the same page. An empty list still counts as one page, which keeps
  // the upper limit at 0.
  page_ = std::clamp(page_, 0, pages - 1);
  // Without the block, clearing and refilling would emit currentRowChanged and run DrawRight
  // against a half-built list. Callers therefore redraw the right list themselves.
  list_->blockSignals(true);
  list_->clear();
  for (size_t i = size_t(page_) * kPageRows; i < rows.size() && i < size_t(page_ + 1) * kPageRows; ++i)
    list_->addItem(rows[i]);
  if (list_->count() > 0) list_->setCurrentRow(std::min(keep, list_->count() - 1));
  list_->blockSignals(false);
}

// In the side link mode, PLUs with the common status are left out of the pages; OK gives that
// status to the categories and locations. The cook link mode lists them all.
bool OrdermanDlg::PluPageCounts(const price_plu_main& plu) const {
  return mode_ != kSideLink || PluStatusOf(plu) != rec_->xCfg.uwCommonStatus;
}

// Moves pluNext_ back to the start of the previous page, from where DrawPluPage then reads
// forward. The argument is not used.
int OrdermanDlg::FindPrevPlu(int) {
  const bool full = pluRows_ == kPageRows;
  // After a full page pluNext_ already points behind that page, so the way back is two pages: the
  // one on screen and the one before it. After a short page the count starts from pluStart_ and
  // one page is enough. Only PLUs that pass the filter count as rows.
  const int p = CountBackPlus(full ? pluNext_ : pluStart_, full ? 2 * kPageRows : kPageRows,
                              [this](const price_plu_main& plu) { return PluPageCounts(plu); });
  if (p < 0) return p;
  pluNext_ = p;
  return 0;
}

// The PLU page of modes 4 and 6: the listable PLUs from the next page start
// on; at the end of the index the start stays, so Down shows it again.
void OrdermanDlg::DrawPluPage(int flags) {
  if (flags & 0x08) {
    if (const int rc = FindPrevPlu(mode_ == kSideLink); rc < 0) {
      ShowError(rc);
      return;
    }
  } else if (flags & 0x20) {
    // Redraws the page on screen after an edit. Without this step the next page would appear,
    // because pluNext_ has already moved on.
    pluNext_ = pluStart_;
  }
  const int keep = std::max(list_->currentRow(), 0);
  list_->blockSignals(true);
  list_->clear();
  pluRows_ = 0;
  const int start = pluNext_;
  const int count = PluCount();
  for (int p = start; p < count && pluRows_ < kPageRows; ++p) {
    price_plu_main plu;
    const int rc = ReadIndexPlu(p, &plu);
    if (rc < 0) {
      ShowError(rc);
      break;
    }
    // Skipped entries take no row, so a page can span more index positions than it has rows.
    if (rc == 0 || !PluPageCounts(plu)) continue;
    QString row = Desc(plu);
    if (mode_ == kCookLink) {
      uint8_t group[stgrp::kSize];
      // Status 1 stands for no cook group, so only numbers from 2 up are looked up by name; lower
      // ones are shown as 0.
      const int st = GetPluStatus(&plu, group);
      row += st >= 2 ? "->" + toUniString(QString::fromStdString(StatusName(st)), 0) : QString("->0");
    }
    list_->addItem(row);
    // Rows cannot be turned back into index positions by counting, so the code of each row is
    // kept. SelectedPlu and DrawRight find the PLU through it.
    std::memcpy(pageCodes_[pluRows_], plu.aubPluCode, kPluCodeLen);
    if (++pluRows_ == kPageRows) pluNext_ = p + 1;
  }
  pluStart_ = start;
  if (list_->count() > 0) list_->setCurrentRow(std::min(keep, list_->count() - 1));
  list_->blockSignals(false);
}

// Shows what belongs to the current left row. rightNums_ is refilled along with the list, so that
// a right row can be turned back into a slot or group number.
void OrdermanDlg::DrawRight() {
  const int keepRight = std::max(listPlu_->currentRow(), 0);
  listPlu_->clear();
  rightNums_.clear();
  const ord_config& c = rec_->xCfg;
  const int left = list_->currentRow();
  switch (mode_) {
    case kCookGroup: {
      const int g = page_ * kPageRows + left;
      // BuildCodeList overwrites leftRows_, which at this point holds the cook group names, so
      // they are set aside and put back afterwards.
      const std::vector<QString> saved = leftRows_;
      BuildCodeList(kCookString);
      const std::vector<int> nums = rightNums_;
      const std::vector<QString> descs = leftRows_;
      leftRows_ = saved;
      rightNums_ = nums;
      for (size_t i = 0; i < nums.size(); ++i) {
        bool member = false;
        if (left >= 0 && g < kOrdCookGrps)
          for (int k = 0; k < std::min<int>(c.auwCookCnt[g], kOrdCookMembers); ++k)
            member |= c.aubCookMember[g][k] == nums[i];
        // The first character is a mark: V when the cooking text belongs to the selected group, a
        // blank otherwise. The members are kept as slot numbers from 1, the same numbering as
        // nums.
        listPlu_->addItem((member ? "V" : " ") + descs[i]);
      }
      break;
    }
    case kCookLink:
      for (int g = 0; g < CookGroupsShown(); ++g) {
        listPlu_->addItem(toUniString(QString::fromStdString(StatusName(c.uwCookStatus + g)), 0));
        rightNums_.push_back(g);
      }
      break;
    case kSideGroups: {
      const int g = page_ * kPageRows + left;
      if (left < 0 || g >= std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed)) break;
      const ord_side_grp& sg = rec_->axSide[g];
      for (int i = 0; i < std::min<int>(c.auwSideCnt[g], kOrdSidePlus); ++i) {
        price_plu_main plu;
        // A PLU that was deleted or made inactive stays in the group but gets no row. For this
        // reason rightNums_ holds i, and RELEASE must use that and not the row.
        if (FindPlu(sg.aubPlu[i], &plu) != 0 || (plu.ubFlags & kPluInactive)) continue;
        listPlu_->addItem(Desc(plu));
        rightNums_.push_back(i);
      }
      break;
    }
    case kSideLink: {
      price_plu_main plu{};
      const bool have = left >= 0 && left < pluRows_ && FindPlu(pageCodes_[left], &plu) == 0;
      for (int g = 0; g < std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed); ++g) {
        bool linked = false;
        // The links hold the group index plus 1. Without a usable left row no group is marked, but
        // the groups are still listed.
        for (int k = 0; have && k < kSideLinks; ++k) linked |= SideLink(plu, k) == g + 1;
        listPlu_->addItem((linked ? "V" : " ") + toUniString(QString::fromStdString(SideName(rec_->axSide[g])), 0));
        rightNums_.push_back(g);
      }
      break;
    }
    default:
      break;
  }
  if (listPlu_->count() > 0) listPlu_->setCurrentRow(std::min(keepRight, listPlu_->count() - 1));
}

// Draws the lists for mode_. In flags, 0x40 and 0x80 page back and forward through the lists held
// in memory, 0x08 pages back through the PLU index, and 0x20 redraws the PLU page on screen. With
// none of these the PLU modes go on to the next page, while the others redraw the current one.
void OrdermanDlg::DrawAlloc(int flags, int mode) {
  if (!Configured()) return;
  // Here mode asks for a lookup of the locations or cooking texts alone, without touching what is
  // on screen.
  if (mode == 1 || mode == 2) {
    BuildCodeList(mode);
    return;
  }
  const ord_config& c = rec_->xCfg;
  switch (mode_) {
    case kCategory:
    case kLocation:
    case kCookString: {
      BuildCodeList(mode_);
      if (flags & 0x40) --page_;
      if (flags & 0x80) ++page_;
      DrawLeftRows(leftRows_);
      const uint64_t base = StartNumber() + (mode_ >= kLocation ? c.uwCategCnt : 0) +
                            (mode_ >= kCookString ? c.uwLocCnt : 0);
      // Read after BuildCodeList, which may have lowered the count.
      const int n = mode_ == kCategory ? c.uwCategCnt : mode_ == kLocation ? c.uwLocCnt : c.uwCookTxtCnt;
      uint8_t first[kOrdCodeLen], last[kOrdCodeLen];
      OrdNumberToCode(base, first);
      // Start 1000 with 10 entries shows #1000 ~ #1009. An empty list counts as one entry here, so
      // that the end does not fall below the start.
      OrdNumberToCode(base + uint64_t(std::max(n, 1)) - 1, last);
      fromLabel_->setText(QStringLiteral("#%1 ~ #%2")
                              .arg(QString::fromStdString(CodeDigits(first)), QString::fromStdString(CodeDigits(last))));
      break;
    }
    case kCookGroup: {
      leftRows_.clear();
      for (int g = 0; g < CookGroupsShown(); ++g)
        leftRows_.push_back(toUniString(QString::fromStdString(StatusName(c.uwCookStatus + g)), 0));
      if (flags & 0x40) --page_;
      if (flags & 0x80) ++page_;
      DrawLeftRows(leftRows_);
      DrawRight();
      break;
    }
    case kSideGroups: {
      leftRows_.clear();
      for (int g = 0; g < std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed); ++g)
        leftRows_.push_back(toUniString(QString::fromStdString(SideName(rec_->axSide[g])), 0));
      if (flags & 0x40) --page_;
      if (flags & 0x80) ++page_;
      DrawLeftRows(leftRows_);
      DrawRight();
      break;
    }
    case kCookLink:
    case kSideLink:
      DrawPluPage(flags);
      DrawRight();
      break;
    default:
      list_->clear();
      listPlu_->clear();
      break;
  }
}

// Switches to another mode. Paging and focus start afresh, because page numbers and index
// positions of one mode mean nothing in another.
void OrdermanDlg::OrdermanChooseGrp_clicked(int mode) {
  doTouchBuzzer();
  if (mode < 0 || mode > kOptionFlags) return;
  mode_ = mode;
  page_ = 0;
  pluStart_ = pluNext_ = pluRows_ = 0;
  rightFocus_ = false;
  const bool groups = mode >= kCookGroup && mode <= kSideLink;
  cookGrp_->setVisible(groups);
  // Only cook groups and side groups can be created here; the two link modes join PLUs to groups
  // that already exist.
  create_->setEnabled(mode == kCookGroup || mode == kSideGroups);
  link_->setText(mode == kSideGroups ? "ADD SIDE\nGROUP ITEMS" : "LINK SELECTED\nITEM/GROUP");
  options_->setVisible(mode == kOptionFlags);
  list_->setVisible(mode != kOptionFlags);
  listPlu_->setVisible(mode != kOptionFlags);
  descChange_->setEnabled(mode != kOptionFlags);
  rangeGrp_->setVisible(mode <= kCookString);
  list_->clear();
  listPlu_->clear();
  // The option page has no lists, so there is nothing to draw.
  if (mode == kOptionFlags) return;
  DrawAlloc(0, 0);
  if (list_->count() > 0) list_->setCurrentRow(0);
}

// Only these modes have a right list that depends on the left row. In the cook link mode the
// groups are the same for each PLU, so no redraw is needed.
void OrdermanDlg::OrdermanList_currentChanged(int) {
  if (mode_ == kCookGroup || mode_ == kSideGroups || mode_ == kSideLink) DrawRight();
}

void OrdermanDlg::OrdermanUp_clicked() {
  doTouchBuzzer();
  DrawAlloc(mode_ == kCookLink || mode_ == kSideLink ? 0x08 : 0x40, 0);
}

void OrdermanDlg::OrdermanDown_clicked() {
  doTouchBuzzer();
  // In the PLU modes 0 means the next page, because pluNext_ already points there.
  DrawAlloc(mode_ == kCookLink || mode_ == kSideLink ? 0 : 0x80, 0);
}

void OrdermanDlg::OrdermanCreate_clicked() {
  doTouchBuzzer();
  ord_config& c = rec_->xCfg;
  if (mode_ == kCookGroup) {
    if (c.uwCookGrpCnt >= kOrdCookGrps || int(c.uwCookStatus) + c.uwCookGrpCnt >= StatusGroupCount()) return;
    ++c.uwCookGrpCnt;
    // Jumps to the page that holds the new group; the last row is then selected below.
    // setCurrentRow also refreshes the right list through currentRowChanged when the row changes.
    page_ = (CookGroupsShown() - 1) / kPageRows;
  } else if (mode_ == kSideGroups) {
    if (c.uwSideGrpCnt >= kOrdSideGrpsUsed) return;
    ++c.uwSideGrpCnt;
    page_ = (c.uwSideGrpCnt - 1) / kPageRows;
  } else {
    return;
  }
  DrawAlloc(0, 0);
  list_->setCurrentRow(list_->count() - 1);
}

// Returns 0 with the PLU filled in. Without a usable row the result is -1 and no message; a failed
// lookup shows its error here, so callers just stop on anything other than 0.
int OrdermanDlg::SelectedPlu(price_plu_main* plu) {
  const int row = list_->currentRow();
  if (row < 0 || row >= pluRows_) return -1;
  const int rc = FindPlu(pageCodes_[row], plu);
  if (rc < 0) ShowError(rc);
  return rc;
}

int OrdermanDlg::ChangePlu(price_plu_main& plu) {
  const int rc = MngPLU(kPluOpChange, &plu);
  if (rc < 0) ShowError(rc);
  return rc;
}

// Changes only the copy in memory; ChangePlu has to follow for the status to be kept. Group 123
// becomes 0x01 0x23.
void OrdermanDlg::SetPluStatus(price_plu_main& plu, int group) {
  plu.aubStatus[0] = ToBcdByte(group / 100);
  plu.aubStatus[1] = ToBcdByte(group % 100);
}

// Turns the two current rows into a group index, a cooking text's slot number and the group's
// member count. The count is limited to the array size, so callers can search that many entries.
// On false the outputs are left as they were.
bool OrdermanDlg::CookPick(int* group, uint8_t* text, int* members) const {
  const int left = list_->currentRow();
  const int right = listPlu_->currentRow();
  const int g = page_ * kPageRows + left;
  if (left < 0 || right < 0 || right >= int(rightNums_.size()) || g >= kOrdCookGrps) return false;
  *group = g;
  *text = uint8_t(rightNums_[size_t(right)]);
  *members = std::min<int>(rec_->xCfg.auwCookCnt[g], kOrdCookMembers);
  return true;
}

// Joins the right row to the left one, or in the side group mode asks for a PLU to add. Group
// members are changed in rec_ and wait for OK, while the two link modes change the PLU itself
// straight away.
void OrdermanDlg::OrdermanAdd_clicked() {
  doTouchBuzzer();
  ord_config& c = rec_->xCfg;
  const int left = list_->currentRow();
  const int right = listPlu_->currentRow();
  switch (mode_) {
    case kCookGroup: {
      int g = 0, n = 0;
      uint8_t t = 0;
      if (!CookPick(&g, &t, &n)) return;
      // A text that is already a member is ignored without a message, so each text is added only
      // once.
      if (std::find(c.aubCookMember[g], c.aubCookMember[g] + n, t) != c.aubCookMember[g] + n) return;
      if (n >= kOrdCookMembers) {
        ShowError(kErrBufferFull);
        return;
      }
      c.aubCookMember[g][n] = t;
      c.auwCookCnt[g] = uint16_t(n + 1);
      break;
    }
    case kCookLink: {
      price_plu_main plu;
      if (right < 0 || SelectedPlu(&plu) != 0) return;
      // The right list shows the cook groups without gaps, so its row is the offset from the first
      // cook status: row 2 with a start of 50 gives status 52.
      SetPluStatus(plu, c.uwCookStatus + right);
      if (ChangePlu(plu) < 0) return;
      break;
    }
    case kSideGroups: {
      const int g = page_ * kPageRows + left;
      if (left < 0 || g >= std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed)) return;
      uint8_t code[kOrdCodeLen] = {};
      if (GetSideGrpPluCode(code) != 0) return;
      if (c.auwSideCnt[g] >= kOrdSidePlus) {
        ShowError(kErrBufferFull);
        return;
      }
      std::memcpy(rec_->axSide[g].aubPlu[c.auwSideCnt[g]], code, kOrdCodeLen);
      ++c.auwSideCnt[g];
      break;
    }
    case kSideLink: {
      price_plu_main plu;
      if (right < 0 || right >= kOrdSideGrpsUsed || SelectedPlu(&plu) != 0) return;
      int k = 0;
      while (k < kSideLinks && SideLink(plu, k) != 0) ++k;
      if (k == kSideLinks) {
        ShowError(kErrBufferFull);
        return;
      }
      // Uses the first free link and stores the row plus 1, because 0 marks a free link. When all
      // five are taken the PLU is left unchanged.
      SetSideLink(plu, k, right + 1);
      if (ChangePlu(plu) < 0) return;
      break;
    }
    default:
      return;
  }
  // The flag keeps the same PLU page on screen. The early returns above skip the redraw because
  // nothing has changed.
  DrawAlloc(0x20, 0);
}

void OrdermanDlg::OrdermanDelete_clicked() {
  doTouchBuzzer();
  ord_config& c = rec_->xCfg;
  const int left = list_->currentRow();
  const int right = listPlu_->currentRow();
  switch (mode_) {
    case kCookGroup: {
      int g = 0, n = 0;
      uint8_t t = 0;
      if (!CookPick(&g, &t, &n)) return;
      uint8_t* m = c.aubCookMember[g];
      uint8_t* at = std::find(m, m + n, t);
      if (at == m + n) return;
      // Closes the gap so that the members stay contiguous: 3, 7, 9 without 7 becomes 3, 9, 0 with
      // a count of 2. Searches look only at the first n entries and would miss one behind a hole.
      std::copy(at + 1, m + n, at);
      m[n - 1] = 0;
      c.auwCookCnt[g] = uint16_t(n - 1);
      break;
    }
    case kCookLink: {
      price_plu_main plu;
      if (SelectedPlu(&plu) != 0) return;
      // Status 1 means no cook group, which is why the numbers entered for the other statuses
      // start at 2.
      SetPluStatus(plu, 1);
      if (ChangePlu(plu) < 0) return;
      break;
    }
    case kSideGroups: {
      const int g = page_ * kPageRows + left;
      if (left < 0 || right < 0 || right >= int(rightNums_.size()) || g >= kOrdSideGrpsUsed) return;
      const int i = rightNums_[size_t(right)];
      const int n = std::min<int>(c.auwSideCnt[g], kOrdSidePlus);
      if (i >= n) return;
      uint8_t(*codes)[kOrdCodeLen] = rec_->axSide[g].aubPlu;
      // Moves the later codes down by one. For the last entry the length is 0 and only the
      // clearing below takes effect.
      std::memmove(codes[i], codes[i + 1], size_t(n - i - 1) * kOrdCodeLen);
      std::memset(codes[n - 1], 0, kOrdCodeLen);
      c.auwSideCnt[g] = uint16_t(n - 1);
      break;
    }
    case kSideLink: {
      price_plu_main plu;
      if (right < 0 || SelectedPlu(&plu) != 0) return;
      for (int k = 0; k < kSideLinks; ++k)
        if (SideLink(plu, k) == right + 1) {
          // Frees just this link. The others keep their places, and Add takes the first free one,
          // so a gap is filled again later.
          SetSideLink(plu, k, 0);
          if (ChangePlu(plu) < 0) return;
          break;
        }
      break;
    }
    default:
      return;
  }
  DrawAlloc(0x20, 0);
}

// Asks for a new text and stores it in one of three places. A code means the descriptor of that
// PLU. Without one, mode chooses: kNameLen renames status group number, counted from 1, and
// another value renames side group number, counted from 0. The side group name stays in rec_ until
// OK, while the other two are written at once.
void OrdermanDlg::ChangeSelectedItemDesc(const uint8_t* code, int number, int mode) {
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDesc, 49, title);
  char text[kSideNameLen + 2] = {};
  const int width = mode == kNameLen ? kNameLen : kSideNameLen;
  // Anything but 0 leaves the old text in place.
  if (GetStrInput(title, "", text, sizeof text, width, 0, 1, 0) != 0) return;
  if (code != nullptr) {
    price_plu_main plu;
    if (const int rc = FindPlu(code, &plu); rc < 0) {
      ShowError(rc);
      return;
    }
    // PLU descriptors are padded with blanks, the two kinds of group name below with zeros. The
    // field is filled first, so that nothing of a longer old text remains.
    std::memset(plu.acDesc, ' ', sizeof plu.acDesc);
    std::memcpy(plu.acDesc, text, strnlen(text, kSideNameLen));
    ChangePlu(plu);
  } else if (mode == kNameLen) {
    uint8_t rec[stgrp::kSize] = {};
    if (const int rc = GetFileRec(F_PLU_ST, uint16_t(number - 1), 1, rec); rc < 0) {
      ShowError(rc);
      return;
    }
    // Only the name at the front is cleared; the rest of the record, such as the bytes
    // ChangeStatusGroup edits, was read from the file and goes back unchanged.
    std::memset(rec, 0, kNameLen);
    std::memcpy(rec, text, strnlen(text, kNameLen));
    if (const int rc = PutFileRec(F_PLU_ST, uint16_t(number - 1), 1, rec); rc < 0) ShowError(rc);
  } else if (number >= 0 && number < kOrdSideGrpsUsed) {
    char* name = rec_->axSide[number].acName;
    std::memset(name, 0, kSideNameLen);
    std::memcpy(name, text, strnlen(text, kSideNameLen));
  }
}

// Works out which text the user means and passes it on. The two link modes have no descriptor
// change and return without a redraw.
void OrdermanDlg::OrdermanDescChange_clicked() {
  doTouchBuzzer();
  const ord_config& c = rec_->xCfg;
  const int left = list_->currentRow();
  const int right = listPlu_->currentRow();
  const int row = page_ * kPageRows + left;
  switch (mode_) {
    case kCategory:
    case kLocation:
    case kCookString: {
      // In these modes rightNums_ belongs to the left list and covers all its pages, so it is
      // indexed by the row within the whole list and not by the row on screen.
      if (left < 0 || row >= int(rightNums_.size())) return;
      const uint8_t(*codes)[kOrdCodeLen] =
          mode_ == kCategory ? c.aubCategCode : mode_ == kLocation ? c.aubLocCode : c.aubCookCode;
      ChangeSelectedItemDesc(codes[rightNums_[size_t(row)] - 1], 0, kSideNameLen);
      break;
    }
    case kCookGroup:
      // The right list wins only if it was touched last; otherwise the cook group on the left is
      // renamed. Its status number is the first cook status plus the row.
      if (rightFocus_ && right >= 0 && right < int(rightNums_.size()))
        ChangeSelectedItemDesc(c.aubCookCode[rightNums_[size_t(right)] - 1], 0, kSideNameLen);
      else if (left >= 0)
        ChangeSelectedItemDesc(nullptr, c.uwCookStatus + row, kNameLen);
      break;
    case kSideGroups:
      if (left < 0 || row >= kOrdSideGrpsUsed) return;
      if (rightFocus_ && right >= 0 && right < int(rightNums_.size()))
        ChangeSelectedItemDesc(rec_->axSide[row].aubPlu[rightNums_[size_t(right)]], 0, kSideNameLen);
      else
        ChangeSelectedItemDesc(nullptr, row, kSideNameLen);
      break;
    default:
      return;
  }
  DrawAlloc(0x20, 0);
}

void OrdermanDlg::OrdermanPluStart_clicked() {
  doTouchBuzzer();
  char digits[24] = {};
  char shown[24] = {};
  std::snprintf(shown, sizeof shown, "%llu", static_cast<unsigned long long>(StartNumber()));
  if (GetNumInput(kLabelPluStart, digits, sizeof digits, shown, 0, 0, 18, 0, 0, 0, 0) != 0) return;
  ord_config& c = rec_->xCfg;
  OrdNumberToCode(std::strtoull(digits, nullptr, 10), c.aubStartPlu);
  int position = 0, record = 0;
  const int rc = BinSrh(c.aubStartPlu, &position, &record);
  // The start number need not be a PLU itself, so not finding it is no error here.
  if (rc < 0 && rc != kErrNoData) {
    ShowError(rc);
    return;
  }
  if (PluCount() < position + c.uwCategCnt + c.uwLocCnt + c.uwCookGrpCnt) {
    ShowError(kErrRangeOver);
    return;
  }
  ShowNumbers();
  DrawAlloc(0x20, 0);
}

namespace {

// A status number from 2 (or `min`) to the number of PLU status groups.
bool AskStatus(const char* title, int min, int max, uint16_t& value) {
  char digits[12] = {};
  char shown[12];
  std::snprintf(shown, sizeof shown, "%d", max);
  if (GetNumInput(title, digits, sizeof digits, shown, uint32_t(min), 0, 4, 0, 0, 0, 0) != 0) return false;
  const long v = std::strtol(digits, nullptr, 10);
  // The value is assigned only after this check, so a cancelled or refused entry leaves the
  // caller's number alone. Without status groups max is 0, and each number is refused.
  if (v < min || v > max) {
    ShowError(kErrRangeOver);
    return false;
  }
  value = uint16_t(v);
  return true;
}

}  // namespace

void OrdermanDlg::OrdermanCommonStatus_clicked() {
  doTouchBuzzer();
  uint16_t v = 0;
  if (!AskStatus(kLabelCommon, 2, StatusGroupCount(), v)) return;
  rec_->xCfg.uwCommonStatus = v;
  ShowNumbers();
  DrawAlloc(0x20, 0);
}

void OrdermanDlg::OrdermanSideGrpSts_clicked() {
  doTouchBuzzer();
  uint16_t v = 0;
  if (!AskStatus(kLabelSide, 2, StatusGroupCount(), v)) return;
  rec_->xCfg.uwSideStatus = v;
  ShowNumbers();
  DrawAlloc(0x20, 0);
}

void OrdermanDlg::OrdermanCookStartStatus_clicked() {
  doTouchBuzzer();
  ord_config& c = rec_->xCfg;
  // The lowest cook status allowed is derived from the common one, so that has to be entered
  // first.
  if (c.uwCommonStatus == 0) {
    char text[kDescriptorSize] = {};
    GetDescriptors(kTblDesc, 105, text);
    DspMessageBox(Ctx(), "", text, 3);
    return;
  }
  uint16_t v = 0;
  // Cook statuses start above the common one: with common status 20 the lowest start is 21.
  if (!AskStatus(kLabelCookStart, c.uwCommonStatus + 1, StatusGroupCount(), v)) return;
  c.uwCookStatus = v;
  ShowNumbers();
  DrawAlloc(0x20, 0);
}

void OrdermanDlg::ShowOption(int n) {
  optBtn_[n]->setText(option_[n] ? "YES" : "NO");
  optBtn_[n]->setChecked(option_[n]);
}

// Changes only option_ and the button; the record is updated by OK.
void OrdermanDlg::ToggleOption(int n) {
  doTouchBuzzer();
  option_[n] = !option_[n];
  ShowOption(n);
}

void OrdermanDlg::OrdOptVoidBtn_clicked() { ToggleOption(0); }
void OrdermanDlg::OrdOptSplitBtn_clicked() { ToggleOption(1); }
void OrdermanDlg::OrdOptTransferBtn_clicked() { ToggleOption(2); }
void OrdermanDlg::OrdOptDiscountBtn_clicked() { ToggleOption(3); }
void OrdermanDlg::OrdOptNoBillBtn_clicked() { ToggleOption(4); }
void OrdermanDlg::OrdOptSideBtn_clicked() { ToggleOption(5); }
void OrdermanDlg::OrdOptCookBtn_clicked() { ToggleOption(6); }
void OrdermanDlg::OrdOptOfferBtn_clicked() { ToggleOption(kOptionIndex); }
void OrdermanDlg::OrdOptNoSeatBtn_clicked() { ToggleOption(8); }
void OrdermanDlg::OrdOptOneClkBtn_clicked() { ToggleOption(9); }

// Sets and clears bits in four bytes of a status group record and leaves the rest as read.
// Clearing comes second, so a bit named in both masks ends up off: 0x03 with on 0x80 and off 0x01
// gives 0x82. Returns 0 or a negative error.
int OrdermanDlg::ChangeStatusGroup(int group, uint8_t on13, uint8_t off13, uint8_t on14, uint8_t off14, uint8_t on18,
                                   uint8_t off18, uint8_t on19, uint8_t off19) {
  uint8_t rec[stgrp::kSize] = {};
  int rc = GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, rec);
  if (rc < 0) return rc;
  rec[13] = uint8_t((rec[13] | on13) & ~off13);
  rec[14] = uint8_t((rec[14] | on14) & ~off14);
  rec[18] = uint8_t((rec[18] | on18) & ~off18);
  rec[19] = uint8_t((rec[19] | on19) & ~off19);
  rc = PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, rec);
  return rc < 0 ? rc : 0;
}

// Looks up the lists of the first three modes that have not been shown yet, so that their codes
// and counts match the PLU file before OK or PRINT uses them. The order matters, because each
// range starts behind the ones before it.
void OrdermanDlg::TouchLink() {
  for (int m = kCategory; m <= kCookString; ++m)
    if (!drawn_[m] && Configured()) BuildCodeList(m);
}

// The options the handheld orders need: asked first, since they change how
// every terminal prints and signs on.
void OrdermanDlg::SwitchOnSystemOptions() {
  // A single missing option is enough to ask, and a yes then sets all three. Any other answer
  // leaves them as they are.
  if (Opt(kpkv::kSendAlphaTextToKp) && Opt(kpkv::kPrintVoidedOrders) && Opt(gen::kAllowClerkChangeWithoutSignOff)) return;
  char title[64] = {};
  QuestionTitle(title, sizeof title);
  const std::string text = "SWITCH ON SYSTEM OPTIONS?\n18. SEND ALPHA TEXT TO KP\n"
                           "8.  PRINT VOIDED ORDERS AT KP OR KVS\n46. ALLOW CLERK CHANGE WITHOUT SIGN-OFF";
  uint8_t answer = 0;
  AreUSureWithMsgTitle(title, text.c_str(), &answer, 0);
  if (answer != 1) return;
  SetOpt(kpkv::kSendAlphaTextToKp, 1);
  SetOpt(kpkv::kPrintVoidedOrders, 1);
  SetOpt(gen::kAllowClerkChangeWithoutSignOff, 1);
}

// Applies the design in steps: option bytes, status group flags, cooking text prices, the record
// itself, the status of the PLUs, then system options and discount keys. The dialog closes only at
// the end.
void OrdermanDlg::OrdermanPushOK_clicked() {
  doTouchBuzzer();
  ord_config& c = rec_->xCfg;
  // Both bytes are built up from 0, so a bit without a row in kOptionDefs does not survive OK.
  c.ubOpt1 = c.ubOpt2 = 0;
  for (int i = 0; i < kOptions; ++i)
    if (option_[i]) (kOptionDefs[i].byte == 0 ? c.ubOpt1 : c.ubOpt2) |= kOptionDefs[i].mask;

  if (c.uwCommonStatus != 0)
    ChangeStatusGroup(c.uwCommonStatus, 0, stgrp::kCondiment, stgrp::kMemo, 0, 0, 0xC0, stgrp::kPrintOnKp, 0);
  // Must come before the loops and PutOrderman below, which use the code arrays. A mode the user
  // never opened would otherwise still have the codes it was loaded with.
  TouchLink();
  if (c.uwCookStatus != 0) {
    for (int g = 0; g < CookGroupsShown(); ++g)
      ChangeStatusGroup(c.uwCookStatus + g, 0, stgrp::kCondiment, 0, stgrp::kMemo, 0xC0, 0, stgrp::kPrintOnKp, 0);
    for (int t = 0; t < std::min<int>(c.uwCookTxtCnt, kOrdCookTexts); ++t) {
      price_plu_main plu;
      if (AllZero(c.aubCookCode[t], kOrdCodeLen) || FindPlu(c.aubCookCode[t], &plu) != 0 ||
          (plu.ubFlags & kPluInactive))
        continue;
      // Each price level is cleared, not just the first, so a cooking text adds nothing at any
      // level.
      for (plu_price_lvl& l : plu.axLevel) std::memset(l.aubPrice, 0, sizeof l.aubPrice);
      ChangePlu(plu);
    }
  }
  // On failure the dialog stays open and the steps below are not carried out.
  if (const int rc = PutOrderman(*rec_); rc < 0) {
    ShowError(rc);
    return;
  }
  if (c.uwSideStatus != 0) {
    ChangeStatusGroup(c.uwSideStatus, stgrp::kCondiment, 0, 0, stgrp::kMemo, 0xC0, 0, stgrp::kPrintOnKp, 0);
    for (int g = 0; g < std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed); ++g)
      for (int i = 0; i < std::min<int>(c.auwSideCnt[g], kOrdSidePlus); ++i) {
        price_plu_main plu;
        if (FindPlu(rec_->axSide[g].aubPlu[i], &plu) != 0) continue;
        SetPluStatus(plu, c.uwSideStatus);
        ChangePlu(plu);
      }
  }
  // Runs after the side groups, so a PLU that is both a side item and a category or location ends
  // up with the common status.
  if (c.uwCommonStatus != 0) {
    auto give = [&](const uint8_t(*codes)[kOrdCodeLen], int n) {
      for (int i = 0; i < n; ++i) {
        // Zeroed slots belong to numbers without an active PLU; looking them up would only raise
        // errors.
        if (AllZero(codes[i], kOrdCodeLen)) continue;
        price_plu_main plu;
        if (const int rc = FindPlu(codes[i], &plu); rc < 0) {
          ShowError(rc);
          continue;
        }
        SetPluStatus(plu, c.uwCommonStatus);
        ChangePlu(plu);
      }
    };
    give(c.aubCategCode, std::min<int>(c.uwCategCnt, kOrdCategs));
    give(c.aubLocCode, std::min<int>(c.uwLocCnt, kOrdLocs));
  }
  SwitchOnSystemOptions();
  if (option_[kDiscountOption]) {
    for (int code : {kDiscountKey9, kDiscountKey10}) {
      func_key k = ReadFuncKey(code);
      // Percent and minus are cleared before open and item are set, so the result does not depend
      // on the old setting of these four bits. An old value of 0x60 becomes 0x88 for key 165 and
      // 0xA8 for key 166, which also gets the percent bit.
      k.ubStatus2 = uint8_t((k.ubStatus2 & ~(kFnPercent | kFnMinus)) | kFnOpen | kFnItem);
      if (code == kDiscountKey10) k.ubStatus2 |= kFnPercent;
      PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k);
    }
  }
  accept();
}

void OrdermanDlg::OrdermanPushNO_clicked() {
  doTouchBuzzer();
  reject();
}

// Prints the design as it stands in rec_, including changes not yet stored by OK. The same counter
// is passed to each print call from the opening to the closing one, so lines added here must use
// it too.
void OrdermanDlg::Print(uint8_t dest) {
  remote_global* ctx = Ctx();
  const ord_config& c = rec_->xCfg;
  TouchLink();
  uint16_t counter = 0;
  if (const int rc = MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, 0); rc < 0) {
    ShowError(rc);
    return;
  }
  SetReceipt(ctx, dest, &counter, 1);
  PrnPreamble(ctx, dest, &counter, 0);
  auto line = [&](const std::string& text) { return PrnFilter(ctx, dest, text.c_str(), &counter, kLineNormal, 0, 0); };
  const std::string cut(kLineWidth, '-');
  const std::string blank(kLineWidth, ' ');
  char head[kLineWidth + 1] = {};
  StringJustify("ORDERMAN DESIGNER SCAN", kLineWidth, head, sizeof head, kJustCentre);
  line(head);
  line(cut);
  // The label is cut, never the number after it.
  auto numbered = [&](const char* label, int n) {
    std::string l(label);
    std::replace(l.begin(), l.end(), '\n', ' ');
    const std::string value = " : " + std::to_string(n);
    // With the status 12 the value takes 5 characters, so the common status label, 46 characters
    // long, is cut to 35 and the line comes to exactly 40.
    line(l.substr(0, kLineWidth - value.size()) + value);
  };
  numbered(kLabelCommon, c.uwCommonStatus);
  line(cut);
  numbered(kLabelSide, c.uwSideStatus);
  line(cut);
  numbered(kLabelCookStart, c.uwCookStatus);
  line(cut);
  auto plu = [&](const uint8_t* code) {
    price_plu_main p;
    // Empty slots and PLUs that are missing or inactive are left out, so fewer names may be
    // printed than the count above them says.
    if (AllZero(code, kOrdCodeLen) || FindPlu(code, &p) != 0 || (p.ubFlags & kPluInactive)) return;
    line("  " + DescText(p));
  };
  numbered("CATEGORY", c.uwCategCnt);
  for (int i = 0; i < std::min<int>(c.uwCategCnt, kOrdCategs); ++i) plu(c.aubCategCode[i]);
  line(cut);
  numbered("LOCATION", c.uwLocCnt);
  for (int i = 0; i < std::min<int>(c.uwLocCnt, kOrdLocs); ++i) plu(c.aubLocCode[i]);
  line(cut);
  numbered("COOKGROUP", c.uwCookGrpCnt);
  for (int g = 0; g < std::min<int>(c.uwCookGrpCnt, kOrdCookGrps); ++g) {
    line(StatusName(c.uwCookStatus + g));
    for (int k = 0; k < std::min<int>(c.auwCookCnt[g], kOrdCookMembers); ++k) {
      const int t = c.aubCookMember[g][k];
      // Members are slot numbers from 1. The check keeps a 0 or a number that is too large from
      // reaching outside the code array.
      if (t >= 1 && t <= kOrdCookTexts) plu(c.aubCookCode[t - 1]);
    }
    line(blank);
  }
  line(cut);
  numbered("SIDE GROUPS", c.uwSideGrpCnt);
  for (int g = 0; g < std::min<int>(c.uwSideGrpCnt, kOrdSideGrpsUsed); ++g) {
    line(SideName(rec_->axSide[g]));
    for (int i = 0; i < std::min<int>(c.auwSideCnt[g], kOrdSidePlus); ++i) plu(rec_->axSide[g].aubPlu[i]);
    line(blank);
  }
  line(cut);
  PrnPostamble(ctx, dest, &counter, 0);
  // A negative setting counts as no feed.
  const int feeds = int(std::max(0L, OptBcdValue(print::kReceiptFeedLines)));
  PrnLfeed(ctx, feeds, dest, &counter);
  MakePrtline(ctx, dest, "", &counter, kLineClose);
}

void OrdermanDlg::OrdermanPushPrint_clicked() {
  doTouchBuzzer();
  const int own = GetRegNum();
  uint8_t printers[5] = {};
  // The routing record belongs to this register, whose number counts from 1. Without a valid
  // number or a readable record nothing is printed and no message appears.
  if (own < 1 || GetFileRec(F_RCPT_ROUTE, uint16_t(own - 1), 1, printers) < 0) return;
  for (uint8_t dest : printers)
    if (dest != 0) Print(dest);
}

// Returns only after the dialog is closed. The dialog and its record live on the stack, so edits
// that were not stored end with this call, and the caller is not told which button was used.
void OrdermanDesigner(QWidget* parent) {
  OrdermanDlg dlg(parent);
  dlg.exec();
}
