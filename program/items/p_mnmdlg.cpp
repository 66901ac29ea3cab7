/*
 * Serves two editors through one dialog: promotion tables with a header and item list, and a plain
 * list of product mix records. MnM_win_create sets the mode, page and table, loads the data and
 * draws it; it has to be called before the dialog is run, since the constructor leaves the screen
 * blank. In promotion mode table_rec_ holds the whole current table, and an edit changes bytes in
 * it and writes all of it back. In the other mode each row is a record of its own, read into pmix_
 * just before it is changed. The drawing step also sets rows_ and table_read_, which the handlers
 * rely on to refuse rows or tables that do not exist.
 */
#include "program/items/p_mnmdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "optmodel/item_texts.h"
#include "optmodel/pmix_texts.h"
#include "program/items/record_list_form.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

using namespace itemtext;

namespace {


// The promotion table record: header, then 11 bytes an item.
constexpr int kDescLen = 20, kQtyAt = 20, kPriceAt = 22, kTypeAt = 26, kItemsAt = 27, kItemLen = 11;
// An item is an 18-digit code in nine bytes followed by a two-byte quantity, eleven in all. Item
// index 2 therefore starts at byte 27 + 22 = 49 and its quantity at byte 58.
constexpr int kItemQtyAt = 9, kMaxItems = 99;
// A product mix record holds a twelve-byte descriptor, four bytes of unit text and then the pieces
// in two bytes.
constexpr int kPmixDescLen = 12, kPmixUnitAt = 12, kPmixUnitLen = 4, kPmixPiecesAt = 16;

// System texts of the header: table, entry.
constexpr int kTxtTableNo[] = {kTblDesc, 4}, kTxtDesc[] = {kTblDispMsg, 185}, kTxtDisc[] = {kTblDesc, 5},
              kTxtQty[] = {kTblDesc, 6}, kTxtType[] = {kTblDesc, 7};
// The order matters: a text's position in this list becomes its combo box index, and that index is
// what the table record stores as its type.
constexpr int kTypeTexts[] = {228, 229, 230, 22};

// Returns the text by value. Callers that pass it on as a C string keep the result in a local, so
// the pointer stays valid while the prompt is open.
std::string Descriptor(const int (&which)[2]) {
  char text[kDescriptorSize] = {};
  GetDescriptors(which[0], which[1], text);
  return text;
}

// Stands in an all-zero allocation when there is none, so callers see counts of 0 and need no null
// test.
const alloc_para& Alloc() {
  static const alloc_para none{};
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? *a : none;
}

// Items per promotion table: the allocation's count, as far as the laid-out
// record holds them.
int ItemsPerTable() {
  // Whole items that fit behind the header. A record of 357 bytes gives (357 - 27) / 11 = 30, so
  // an allocation of 40 items is cut to 30 and no row points past the end of table_rec_.
  const int fits = paxFileTab != nullptr && paxFileTab[F_MNM_TBL].size >= kItemsAt
                       ? (paxFileTab[F_MNM_TBL].size - kItemsAt) / kItemLen
                       : 0;
  return std::min({int(Alloc().uwMnmItems), fits, kMaxItems});
}

// A code of zero bytes marks a free item slot.
bool EmptyCode(const uint8_t* code) {
  return std::all_of(code, code + kPluCodeLen, [](uint8_t b) { return b == 0; });
}

}  // namespace

P_MnMDlg::P_MnMDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  form_ = MakeItemForm(this, name ? name : "P_MnMDlg");
  setModal(modal);
  title_ = MakeItemTitle(form_, "MnM_Title");

  header_ = new QFrame(form_);
  header_->setObjectName("MnM_Header");
  header_->setGeometry(0, 38, 800, 72);
  numLbl_ = MakeCaption(header_, "PromotionNumLbl", 5, 2, 190, 30);
  numBtn_ = MakeTouchButton(header_, "PromotionNumBtn", 200, 2, 80, 30);
  descLbl_ = MakeCaption(header_, "PromotionDescLbl", 285, 2, 150, 30);
  descBtn_ = MakeTouchButton(header_, "PromotionDescBtn", 440, 2, 355, 30);
  discLbl_ = MakeCaption(header_, "PromotionDiscLbl", 5, 37, 170, 30);
  discBtn_ = MakeTouchButton(header_, "PromotionDiscBtn", 180, 37, 130, 30);
  qtyLbl_ = MakeCaption(header_, "PromotionQtyLbl", 315, 37, 100, 30);
  qtyBtn_ = MakeTouchButton(header_, "PromotionQtyBtn", 420, 37, 70, 30);
  typeLbl_ = MakeCaption(header_, "PromotionTypeLbl", 495, 37, 110, 30);
  typeCombo_ = new QComboBox(header_);
  typeCombo_->setObjectName("PromotionTypeCombo");
  typeCombo_->setGeometry(610, 37, 185, 30);
  // Without keyboard focus the combo box can't take the paging keys and change the type by
  // accident; they stay with the dialog.
  typeCombo_->setFocusPolicy(Qt::NoFocus);

  // Both modes share these rows. The columns are item name, PLU code and quantity for a promotion,
  // and descriptor, pieces and unit for product mix.
  list_ = new QFrame(form_);
  list_->setObjectName("MnM_List");
  static constexpr int kColX[] = {5, 80, 345, 600}, kColW[] = {70, 260, 250, 195};
  static constexpr const char* kHeadNames[] = {"MnM_No_Lbl", "MnM_Dsc_Lbl", "MnM_Lvl_Lbl", "MnM_Prc_Lbl"};
  for (int c = 0; c < 4; ++c) headings_[c] = MakeCaption(list_, kHeadNames[c], kColX[c], 0, kColW[c], 28);
  auto* dsc = new QButtonGroup(this);
  auto* lvl = new QButtonGroup(this);
  auto* prc = new QButtonGroup(this);
  for (int r = 0; r < 10; ++r) {
    const int y = 30 + 30 * r;
    const std::string n = std::to_string(r);
    numbers_[r] = MakeCaption(list_, ("MnM_No_" + n).c_str(), kColX[0], y, kColW[0], 28);
    dsc_[r] = MakeTouchButton(list_, ("MnM_Dsc_" + n).c_str(), kColX[1], y, kColW[1], 28);
    lvl_[r] = MakeTouchButton(list_, ("MnM_Lvl_" + n).c_str(), kColX[2], y, kColW[2], 28);
    prc_[r] = MakeTouchButton(list_, ("MnM_Prc_" + n).c_str(), kColX[3], y, kColW[3], 28);
    dsc->addButton(dsc_[r], r);
    lvl->addButton(lvl_[r], r);
    prc->addButton(prc_[r], r);
  }
  pageUp_ = MakeTouchButton(form_, "MnM_PageUp", 5, 445, 260, 30);
  pageDn_ = MakeTouchButton(form_, "MnM_PageDn", 270, 445, 260, 30);
  close_ = MakeTouchButton(form_, "MnM_Close", 535, 445, 260, 30);

  connect(dsc, &QButtonGroup::idClicked, this, &P_MnMDlg::MnM_Dsc_Btn_clicked);
  connect(lvl, &QButtonGroup::idClicked, this, &P_MnMDlg::MnM_Lvl_Btn_clicked);
  connect(prc, &QButtonGroup::idClicked, this, &P_MnMDlg::MnM_Prc_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_MnMDlg::MnM_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_MnMDlg::MnM_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_MnMDlg::MnM_Close_clicked);
  connect(numBtn_, &QPushButton::clicked, this, &P_MnMDlg::PromotionNumBtn_clicked);
  connect(descBtn_, &QPushButton::clicked, this, &P_MnMDlg::PromotionDescBtn_clicked);
  connect(discBtn_, &QPushButton::clicked, this, &P_MnMDlg::PromotionDiscBtn_clicked);
  connect(qtyBtn_, &QPushButton::clicked, this, &P_MnMDlg::PromotionQtyBtn_clicked);
  // activated fires when the user picks an entry, not on setCurrentIndex, so redrawing a table
  // does not write it back.
  connect(typeCombo_, &QComboBox::activated, this, &P_MnMDlg::PromotionTypeCombo_activated);
  languageChange();
  init();
}

void P_MnMDlg::init() {
  setGeometry(0, 0, 800, 480);
  form_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  // Nothing is loaded here, as the mode and table are not known yet; RunMnMEditor supplies them
  // and asks for the first draw.
  page_ = rows_ = table_ = 0;
}

void P_MnMDlg::languageChange() {
  setWindowTitle("Product Mix Item & Mix and Match Programming");
  for (QLabel* l : {title_, numLbl_, descLbl_, discLbl_, qtyLbl_, typeLbl_}) l->clear();
  for (QPushButton* b : {numBtn_, descBtn_, discBtn_, qtyBtn_, pageUp_, pageDn_, close_}) b->setText(QString());
  for (int r = 0; r < 10; ++r) {
    numbers_[r]->clear();
    for (QPushButton* b : {dsc_[r], lvl_[r], prc_[r]}) b->setText(QString());
  }
}

void P_MnMDlg::MnM_win_create(int mode, int page, int table) {
  mode_ = mode;
  // Negative pages and tables become 0, which keeps the offsets computed from them from going
  // below the start.
  page_ = std::max(page, 0);
  table_ = std::max(table, 0);
  const char* const* texts = mode_ == kMnMModePromotion ? xPgmMnMMenu : xPgmPMixItem;
  // Drawing comes first because it sets rows_, which decides whether the page buttons are shown
  // below.
  if (mode_ == kMnMModePromotion) DrawPromotion();
  else DrawPmix();
  title_->setText(texts[0]);
  for (int c = 0; c < 4; ++c) headings_[c]->setText(texts[c + 1]);
  CaptionPageButtons();
  // Repeated after the captions, since CaptionPageButtons may just have shown the page buttons
  // again. With no table loaded, or one of type 0, list and page buttons have to stay hidden.
  if (mode_ == kMnMModePromotion && (!table_read_ || table_rec_[kTypeAt] == 0)) ShowList(false);
  close_->setText(apubYesNo[2]);
}

void P_MnMDlg::CaptionPageButtons() {
  pageUp_->setText(FuncKeyText(96));
  pageDn_->setText(FuncKeyText(95));
  // Ten rows fit on one page, so paging is offered from the eleventh on.
  pageUp_->setVisible(rows_ > 10);
  pageDn_->setVisible(rows_ > 10);
}

// Hiding takes the page buttons along, because they sit on the form and not inside list_. Showing
// goes through CaptionPageButtons, so they return only when there is more than one page.
void P_MnMDlg::ShowList(bool shown) {
  list_->setVisible(shown);
  if (!shown) {
    pageUp_->hide();
    pageDn_->hide();
  } else {
    CaptionPageButtons();
  }
}

void P_MnMDlg::DrawPromotion() {
  header_->show();
  list_->setGeometry(0, 112, 800, 330);
  // Sized from the file table and cleared, so nothing of the table shown before is left if the
  // read fails.
  table_rec_.assign(paxFileTab != nullptr ? paxFileTab[F_MNM_TBL].size : 0, 0);
  // No table of that number (none allocated, or a link beyond them): the
  // header stays empty and nothing can be stored until a table is chosen.
  table_read_ = !table_rec_.empty() && table_rec_.size() >= size_t(kItemsAt) &&
                GetFileRec(F_MNM_TBL, uint16_t(table_), 1, table_rec_.data(), table_rec_.size()) >= 1;
  // With no table loaded rows_ is 0, which hides all rows and makes the row handlers return early.
  rows_ = table_read_ ? ItemsPerTable() : 0;
  numLbl_->setText(QString::fromLatin1(Descriptor(kTxtTableNo).c_str()));
  descLbl_->setText(QString::fromLatin1(Descriptor(kTxtDesc).c_str()));
  discLbl_->setText(QString::fromLatin1(Descriptor(kTxtDisc).c_str()));
  qtyLbl_->setText(QString::fromLatin1(Descriptor(kTxtQty).c_str()));
  typeLbl_->setText(QString::fromLatin1(Descriptor(kTxtType).c_str()));
  // Filled on the first draw only; a later draw would otherwise append the four types again.
  if (typeCombo_->count() == 0) {
    for (int n : kTypeTexts) {
      char text[kDescriptorSize] = {};
      GetDescriptors(kTblDesc, n, text);
      typeCombo_->addItem(QString::fromLatin1(text));
    }
  }
  numBtn_->setText(QString::asprintf("%03d", table_ + 1));
  if (!table_read_) {
    for (QPushButton* b : {descBtn_, discBtn_, qtyBtn_}) b->setText(QString());
    typeCombo_->setCurrentIndex(-1);
  } else {
    const uint8_t* rec = table_rec_.data();
    descBtn_->setText(FieldCaption(rec, kDescLen));
    // Eight digits with two decimals, so a stored 00001250 shows as 12.50.
    discBtn_->setText(NumberCaption(rec + kPriceAt, 8, 2));
    qtyBtn_->setText(QString::fromStdString(BcdValueText(rec + kQtyAt, 4)));
    // A stored type beyond the list selects nothing, so the box is blank and not showing a wrong
    // type.
    typeCombo_->setCurrentIndex(rec[kTypeAt] < typeCombo_->count() ? rec[kTypeAt] : -1);
  }
  // The rows are drawn even when the type hides the list, so choosing a type later can reveal them
  // without another draw.
  for (int r = 0; r < 10; ++r) DrawPromotionRow(r);
  ShowList(table_read_ && table_rec_[kTypeAt] != 0);
}

void P_MnMDlg::DrawPromotionRow(int row) {
  const int index = Index(row);
  const bool shown = index < rows_;
  for (QWidget* w : {static_cast<QWidget*>(numbers_[row]), static_cast<QWidget*>(dsc_[row]),
                     static_cast<QWidget*>(lvl_[row]), static_cast<QWidget*>(prc_[row])})
    w->setVisible(shown);
  // The name comes from the PLU file and can't be edited here. DrawPmix enables the button again,
  // since both modes use the same widgets.
  dsc_[row]->setEnabled(false);
  if (!shown) return;
  numbers_[row]->setText(QString::asprintf("%03d", index + 1));
  const uint8_t* item = table_rec_.data() + kItemsAt + kItemLen * index;
  // A free slot keeps its number and blank buttons, so that a code can be entered into it.
  if (EmptyCode(item)) {
    for (QPushButton* b : {dsc_[row], lvl_[row], prc_[row]}) b->setText(QString());
    return;
  }
  // A code no longer in the PLU file shows without a name.
  price_plu_main plu{};
  // Required by SrhPLU as an output; the position itself is not used here.
  int position = 0;
  dsc_[row]->setText(SrhPLU(&plu, item, &position) >= 0 ? FieldCaption(plu.acDesc, kDescLen) : QString());
  lvl_[row]->setText(QString::fromStdString(BcdText(item, 18)));
  prc_[row]->setText(QString::fromStdString(BcdValueText(item + kItemQtyAt, 4)));
}

// Checks the index against the allocation before reading, and leaves the record in pmix_ for the
// caller to show or change.
bool P_MnMDlg::ReadPmix(int index) {
  return index < int(Alloc().uwPmixGroups) && GetFileRec(F_PMIX_GRP, uint16_t(index), 1, pmix_, sizeof pmix_) >= 1;
}

void P_MnMDlg::DrawPmix() {
  header_->hide();
  // With the header hidden, the list moves up to y 40 and grows to 400, against y 112 and 330 for
  // a promotion.
  list_->setGeometry(0, 40, 800, 400);
  rows_ = Alloc().uwPmixGroups;
  for (int r = 0; r < 10; ++r) {
    const int index = Index(r);
    // Each row's record passes through the same pmix_ buffer, so it must be put on screen before
    // the next row is read.
    const bool shown = index < rows_ && ReadPmix(index);
    for (QWidget* w : {static_cast<QWidget*>(numbers_[r]), static_cast<QWidget*>(dsc_[r]),
                       static_cast<QWidget*>(lvl_[r]), static_cast<QWidget*>(prc_[r])})
      w->setVisible(shown);
    dsc_[r]->setEnabled(true);
    if (!shown) continue;
    numbers_[r]->setText(QString::asprintf("%03d", index + 1));
    dsc_[r]->setText(FieldCaption(pmix_, kPmixDescLen));
    // The field has room for four digits, but entry is limited to three and three are shown.
    lvl_[r]->setText(QString::fromStdString(BcdText(pmix_ + kPmixPiecesAt, 3)));
    prc_[r]->setText(FieldCaption(pmix_ + kPmixUnitAt, kPmixUnitLen));
  }
  list_->show();
}

// Stores the whole record, header and items, so changes made to any part of table_rec_ go out
// together.
bool P_MnMDlg::WriteTable() {
  return WriteRecords(F_MNM_TBL, table_, 1, table_rec_.data(), table_rec_.size());
}

bool P_MnMDlg::WritePmix(int index) { return WriteRecords(F_PMIX_GRP, index, 1, pmix_, sizeof pmix_); }

void P_MnMDlg::MnM_Dsc_Btn_clicked(int row) {
  // Covers promotion mode, where the name column is not an input, before the buzzer sounds.
  if (mode_ == kMnMModePromotion) return;
  doTouchBuzzer();
  const int index = Index(row);
  if (!ReadPmix(index) || !AskText(xPgmPMixItem[2], pmix_, kPmixDescLen) || !WritePmix(index)) return;
  dsc_[row]->setText(FieldCaption(pmix_, kPmixDescLen));
}

// Changes the third column: the item's PLU code in a promotion, the number of pieces in product
// mix.
void P_MnMDlg::MnM_Lvl_Btn_clicked(int row) {
  doTouchBuzzer();
  const int index = Index(row);
  if (mode_ == kMnMModePromotion) {
    // The item address below is valid only for a loaded table and a row within rows_.
    if (!table_read_ || index >= rows_) return;
    uint8_t* item = table_rec_.data() + kItemsAt + kItemLen * index;
    uint64_t code = 0;
    if (!AskNumber({.title = xPgmMnMMenu[3], .initial = BcdValueText(item, 18), .digits = 18, .scan = true}, &code))
      return;
    // Entering 0 frees the slot: the code bytes become zero, which EmptyCode recognises on the
    // next draw. The quantity bytes behind the code are not touched.
    PutBcd(code, item, kPluCodeLen);
    if (!WriteTable()) return;
    DrawPromotionRow(row);
    // The search runs after the write and decides just whether to show a message. A code of 0 is
    // skipped, as a freed slot has no PLU to find.
    price_plu_main plu{};
    int position = 0;
    // Stored all the same: the PLU may be made later.
    if (code != 0 && SrhPLU(&plu, item, &position) < 0) ShowItemError(kErrNoData);
    return;
  }
  uint64_t pieces = 0;
  if (!ReadPmix(index) ||
      !AskNumber({.title = xPgmPMixItem[3], .initial = BcdValueText(pmix_ + kPmixPiecesAt, 4), .digits = 3},
                 &pieces))
    return;
  PutBcd(pieces, pmix_ + kPmixPiecesAt, 2);
  if (WritePmix(index)) lvl_[row]->setText(QString::fromStdString(BcdText(pmix_ + kPmixPiecesAt, 3)));
}

// Changes the last column: the item's quantity, up to four digits, in a promotion, and the
// four-character unit text in product mix.
void P_MnMDlg::MnM_Prc_Btn_clicked(int row) {
  doTouchBuzzer();
  const int index = Index(row);
  if (mode_ == kMnMModePromotion) {
    if (!table_read_ || index >= rows_) return;
    // Points into table_rec_ itself, so PutBcd changes the record that WriteTable then stores, and
    // the caption is read from the same bytes.
    uint8_t* qty = table_rec_.data() + kItemsAt + kItemLen * index + kItemQtyAt;
    uint64_t v = 0;
    if (!AskNumber({.title = xPgmMnMMenu[4], .initial = BcdValueText(qty, 4), .digits = 4}, &v)) return;
    PutBcd(v, qty, 2);
    if (WriteTable()) prc_[row]->setText(QString::fromStdString(BcdValueText(qty, 4)));
    return;
  }
  if (!ReadPmix(index) || !AskText(xPgmPMixItem[4], pmix_ + kPmixUnitAt, kPmixUnitLen) || !WritePmix(index)) return;
  prc_[row]->setText(FieldCaption(pmix_ + kPmixUnitAt, kPmixUnitLen));
}

void P_MnMDlg::MnM_PageUp_clicked() {
  doTouchBuzzer();
  // The last page is (rows_ - 1) / 10, so 30 rows give page 2 and 31 give page 3. Redrawing also
  // loads the data from the file again.
  MnM_win_create(mode_, WrapPage(page_, (rows_ - 1) / 10, -1), table_);
}

void P_MnMDlg::MnM_PageDn_clicked() {
  doTouchBuzzer();
  MnM_win_create(mode_, WrapPage(page_, (rows_ - 1) / 10, +1), table_);
}

// Works without a loaded table, as it is the way out when the dialog was opened on a table that
// does not exist.
void P_MnMDlg::PromotionNumBtn_clicked() {
  doTouchBuzzer();
  const unsigned tables = Alloc().uwMnmTables;
  if (tables == 0) {
    ShowItemError(kItemErrNotAllocated);
    return;
  }
  const std::string title = Descriptor(kTxtTableNo);
  uint64_t n = 0;
  // Tables are numbered from 1 on screen and from 0 in the file, so an entry of 1 opens record 0.
  // A new table starts on its first page.
  if (AskNumber({.title = title.c_str(), .initial = "0", .min = 1, .max = tables, .digits = CountDigits(tables)}, &n))
    MnM_win_create(kMnMModePromotion, 0, int(n - 1));
}

// A header field changed: the table is written and drawn again from its first page.
void P_MnMDlg::HeaderChanged() {
  // The redraw loads table_rec_ from the file again, so the header shows what is stored there.
  WriteTable();
  MnM_win_create(kMnMModePromotion, 0, table_);
}

void P_MnMDlg::PromotionDescBtn_clicked() {
  doTouchBuzzer();
  const std::string title = Descriptor(kTxtDesc);
  // The descriptor is the first field, so the start of table_rec_ is its address. The load test
  // comes first, because without a table the buffer may be empty.
  if (table_read_ && AskText(title.c_str(), table_rec_.data(), kDescLen)) HeaderChanged();
}

void P_MnMDlg::PromotionDiscBtn_clicked() {
  doTouchBuzzer();
  const std::string title = Descriptor(kTxtDisc);
  // Refused: more than two decimals, or more than six places before the point.
  uint64_t price = 0;
  if (!table_read_ || !AskNumber({.title = title.c_str(), .initial = "0", .digits = 8, .decimals = 2}, &price)) return;
  // Four bytes hold the eight digits. The amount is in hundredths: 12.50 arrives as 1250.
  PutBcd(price, table_rec_.data() + kPriceAt, 4);
  HeaderChanged();
}

void P_MnMDlg::PromotionQtyBtn_clicked() {
  doTouchBuzzer();
  const std::string title = Descriptor(kTxtQty);
  uint64_t qty = 0;
  // The limit of 999 keeps the quantity to three digits, within the four that its two bytes can
  // hold.
  if (!table_read_ || !AskNumber({.title = title.c_str(), .initial = "0", .max = 999, .digits = 3}, &qty)) return;
  PutBcd(qty, table_rec_.data() + kQtyAt, 2);
  HeaderChanged();
}

void P_MnMDlg::PromotionTypeCombo_activated(int index) {
  doTouchBuzzer();
  // Accepts the four listed types, 0 to 3; the -1 of an empty selection must not reach the type
  // byte.
  if (!table_read_ || index < 0 || index > 3) return;
  table_rec_[kTypeAt] = uint8_t(index);
  if (!WriteTable()) return;
  // Type 0 hides the item list but leaves the items in the record, so choosing another type brings
  // the same rows back. The page stays as it was, unlike after the other header changes.
  ShowList(index != 0);
}

void P_MnMDlg::MnM_Close_clicked() {
  if (closed_) return;
  // Marks the dialog closed before leaving it, so a second request does nothing.
  closed_ = true;
  doTouchBuzzer();
  // The base version is named because reject() is overridden to come back here, where closed_
  // would stop it from ending the dialog.
  QDialog::reject();
}

void P_MnMDlg::reject() { MnM_Close_clicked(); }

void P_MnMDlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case kItemDoneKey:
    case Qt::Key_Escape: MnM_Close_clicked(); break;
    // The terminal's page keys act whatever the number of rows. With ten or fewer the last page is
    // 0, whereas the keyboard keys below are ignored in that case.
    case kItemPageUpKey: MnM_PageUp_clicked(); break;
    case kItemPageDownKey: MnM_PageDn_clicked(); break;
    case Qt::Key_PageUp:
      if (rows_ > 10) MnM_PageUp_clicked();
      break;
    case Qt::Key_PageDown:
      if (rows_ > 10) MnM_PageDn_clicked();
      break;
    default: break;  // no other key reaches the dialog base
  }
}

void RunMnMEditor(QWidget* parent, int mode, int table) {
  P_MnMDlg dlg(parent);
  dlg.setMode(mode);
  dlg.setTable(table);
  // Must come before exec(), as it loads the records and fills the captions. table counts from 0
  // and matters in promotion mode.
  dlg.MnM_win_create(mode, 0, table);
  dlg.exec();
}
