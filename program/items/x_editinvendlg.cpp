/*
 * Edits the inventory amounts of one ingredient at a time, using the same index for its record in
 * F_INGRED and its totals in F_INV1. EditInven_win_create makes an index current, loads both
 * records into the member buffers and fills or disables the form; the item entry and the page keys
 * go through it. The value buttons go to EditValue, which replaces a single field of the totals
 * record. index_ is 0-based, while the number shown is one higher. ended_ makes sure the dialog
 * ends only once, whether by CLOSE or by reject.
 */
#include "program/items/x_editinvendlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "program/items/record_list_form.h"
#include "optmodel/option_value.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// Title and item caption come first, so the caption of row r is entry r + 2; EditValue uses the
// same entry as the title of its number entry.
constexpr const char* apubXInvenStr[] = {"EDIT INVENTORY ITEM", "ITEM #",       "ACTUAL INVENTORY",
                                         "RECEIPT",             "TRANSFER IN",  "TRANSFER OUT",
                                         "RAW WASTE"};
// The inventory record's fields of the rows, in the order shown.
constexpr int kRowField[] = {24, 4, 8, 12, 16};
// Eight digits take 4 bytes of packed BCD with three implied decimals: 00 01 25 00 is 12.500.
constexpr int kValueDigits = 8, kValueDecimals = 3;
// In the ingredient record the description fills bytes 0 to 11 and the cost, 6 BCD digits, the
// three bytes from 12.
constexpr int kDescLen = 12, kCostAt = 12, kCostDigits = 6;

}  // namespace

X_EditInvenDlg::X_EditInvenDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  form_ = MakeItemForm(this, name ? name : "X_EditInvenDlg");
  // MakeItemForm has already made the dialog modal, so the caller's choice must be set after it.
  setModal(modal);
  title_ = MakeItemTitle(form_, "EditInven_Title");
  itemLbl_ = MakeCaption(form_, "EditInven_ItemNo_Lbl", 5, 45, 200, 38);
  itemBtn_ = MakeTouchButton(form_, "EditInven_ItemNo_Btn", 210, 45, 120, 38);
  descLbl_ = MakeCaption(form_, "EditInven_Desc_Lbl", 5, 90, 330, 38);
  costLbl_ = MakeCaption(form_, "EditInven_Cost_Lbl", 340, 90, 330, 38);
  static constexpr const char* kNames[] = {"ActualInven", "Receipt", "TransferIn", "TransferOut", "RawWaste"};
  // The row order must match kRowField and the captions. The last row starts at 372 and ends at
  // 422, above the keys at 440.
  for (int r = 0; r < 5; ++r) {
    const int y = 140 + 58 * r;
    captions_[r] = MakeCaption(form_, (std::string("EditInven_") + kNames[r] + "_Lbl").c_str(), 5, y, 330, 50);
    values_[r] = MakeTouchButton(form_, (std::string("EditInven_") + kNames[r] + "_Btn").c_str(), 340, y, 330, 50);
  }
  pageUp_ = MakeTouchButton(form_, "EditInven_PageUp", 5, 440, 260, 35);
  pageDn_ = MakeTouchButton(form_, "EditInven_PageDn", 270, 440, 260, 35);
  close_ = MakeTouchButton(form_, "EditInven_Close", 535, 440, 260, 35);
  connect(itemBtn_, &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_ItemNo_Btn_clicked);
  connect(values_[0], &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_ActualInven_Btn_clicked);
  connect(values_[1], &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_Receipt_Btn_clicked);
  connect(values_[2], &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_TransferIn_Btn_clicked);
  connect(values_[3], &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_TransferOut_Btn_clicked);
  connect(values_[4], &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_RawWaste_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &X_EditInvenDlg::EditInven_Close_clicked);
  // languageChange blanks all texts, so it has to run before init fills them.
  languageChange();
  init();
}

void X_EditInvenDlg::init() {
  setGeometry(0, 0, 800, 480);
  setCursor(Qt::BlankCursor);
  form_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  EditInven_win_create(0);
}

void X_EditInvenDlg::languageChange() {
  setWindowTitle("Edit Inventory Item");
  for (QLabel* l : {title_, itemLbl_, descLbl_, costLbl_}) l->clear();
  for (int r = 0; r < 5; ++r) {
    captions_[r]->clear();
    values_[r]->setText(QString());
  }
  for (QPushButton* b : {itemBtn_, pageUp_, pageDn_, close_}) b->setText(QString());
}

// Without an allocation record the count is 0, which the callers treat as no ingredients.
int X_EditInvenDlg::Count() const {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwIngredients : 0;
}

// `index` must not be negative, as only the upper end is checked here. The callers keep to this:
// WrapPage never goes below 0 for an index in range, and the item entry starts at 1.
void X_EditInvenDlg::EditInven_win_create(int index) {
  index_ = index;
  title_->setText(apubXInvenStr[0]);
  itemLbl_->setText(apubXInvenStr[1]);
  for (int r = 0; r < 5; ++r) captions_[r]->setText(apubXInvenStr[r + 2]);
  pageUp_->setText(FuncKeyText(96));
  pageDn_->setText(FuncKeyText(95));
  close_->setText(apubYesNo[2]);
  // With no ingredient allocated there is nothing to show or change.
  const bool read = index_ < Count() &&
                    GetFileRec(F_INGRED, uint16_t(index_), 1, x_Ingred, sizeof x_Ingred) >= 1 &&
                    GetFileRec(F_INV1, uint16_t(index_), 1, x_Inv_Ingred, sizeof x_Inv_Ingred) >= 1;
  // CLOSE is left out, so the form can still be left when there is nothing to edit.
  for (QWidget* w : {static_cast<QWidget*>(itemBtn_), static_cast<QWidget*>(pageUp_),
                     static_cast<QWidget*>(pageDn_)})
    w->setEnabled(read);
  for (QPushButton* b : values_) b->setEnabled(read);
  // Removes the values of the ingredient shown before, which would otherwise stand under the new
  // index.
  if (!read) {
    for (QLabel* l : {descLbl_, costLbl_}) l->clear();
    itemBtn_->setText(QString());
    for (QPushButton* b : values_) b->setText(QString());
    return;
  }
  // The width follows the allocated count, not the number itself: with 250 ingredients item 7
  // shows as 007.
  const int digits = CountDigits(unsigned(Count()));
  itemBtn_->setText(digits == 2   ? QString::asprintf("%02d", index_ + 1)
                    : digits == 3 ? QString::asprintf("%03d", index_ + 1)
                                  : QString::number(index_ + 1));
  descLbl_->setText(FieldCaption(x_Ingred, kDescLen));
  const std::string symbol = OptString(print::kHomeCurrencySymbol);
  const std::string cost = DisplayNumber(BcdText(x_Ingred + kCostAt, kCostDigits), kCostDigits, 3);
  // Pads the currency symbol to 9 columns and right-aligns the cost in 10, so the text is 19
  // columns wide.
  costLbl_->setText(QString::asprintf("%-9.9s%10.10s", symbol.substr(0, 3).c_str(), cost.c_str()));
  for (int r = 0; r < 5; ++r)
    values_[r]->setText(NumberCaption(x_Inv_Ingred + kRowField[r], kValueDigits, kValueDecimals));
}

void X_EditInvenDlg::EditInven_ItemNo_Btn_clicked() {
  doTouchBuzzer();
  const unsigned count = unsigned(Count());
  uint64_t n = 0;
  // The test for 0 is needed because AskNumber takes a `max` of 0 as no limit. The minimum of 1
  // keeps n - 1 from wrapping.
  if (count != 0 && AskNumber({.title = apubXInvenStr[1],
                               .initial = std::to_string(index_ + 1),
                               .min = 1,
                               .max = count,
                               .digits = CountDigits(count)},
                              &n))
    EditInven_win_create(int(n - 1));
}

// Reads the record before the entry, so that the entry starts from the stored amount and not from
// the one last drawn.
void X_EditInvenDlg::EditValue(int row) {
  doTouchBuzzer();
  if (index_ >= Count() || GetFileRec(F_INV1, uint16_t(index_), 1, x_Inv_Ingred, sizeof x_Inv_Ingred) < 1) return;
  const int at = kRowField[row];
  const std::string now = DisplayInputNum(BcdText(x_Inv_Ingred + at, kValueDigits), kValueDigits, kValueDecimals);
  uint64_t value = 0;
  // No limits are given, so the digit count alone bounds the amount, at 99999.999. Keyed "12.5"
  // arrives as 12500, and "125" without a point means 0.125.
  if (!AskNumber({.title = apubXInvenStr[row + 2], .initial = now, .digits = kValueDigits, .decimals = kValueDecimals},
                 &value))
    return;
  // Read again after the entry: what sales posted to the record while the
  // entry stood (the theoretical usage) is kept, only this field changes.
  if (GetFileRec(F_INV1, uint16_t(index_), 1, x_Inv_Ingred, sizeof x_Inv_Ingred) < 1) return;
  // The 4 bytes are the 8 digits of the field; the rest of the record goes back as just read.
  PutBcd(value, x_Inv_Ingred + at, 4);
  // The button changes only once the record is stored; after a failure, which WriteRecords has
  // shown, it keeps the old amount.
  if (WriteRecords(F_INV1, index_, 1, x_Inv_Ingred, sizeof x_Inv_Ingred))
    values_[row]->setText(NumberCaption(x_Inv_Ingred + at, kValueDigits, kValueDecimals));
}

void X_EditInvenDlg::EditInven_ActualInven_Btn_clicked() { EditValue(0); }
void X_EditInvenDlg::EditInven_Receipt_Btn_clicked() { EditValue(1); }
void X_EditInvenDlg::EditInven_TransferIn_Btn_clicked() { EditValue(2); }
void X_EditInvenDlg::EditInven_TransferOut_Btn_clicked() { EditValue(3); }
void X_EditInvenDlg::EditInven_RawWaste_Btn_clicked() { EditValue(4); }

void X_EditInvenDlg::EditInven_PageUp_clicked() {
  doTouchBuzzer();
  // With no ingredients the last page would be -1, which WrapPage takes as 0.
  EditInven_win_create(WrapPage(index_, Count() - 1, -1));
}

void X_EditInvenDlg::EditInven_PageDn_clicked() {
  doTouchBuzzer();
  EditInven_win_create(WrapPage(index_, Count() - 1, +1));
}

void X_EditInvenDlg::EditInven_Close_clicked() {
  // Tested before the buzzer, so a second press while the dialog is ending has no effect at all.
  if (ended_) return;
  ended_ = true;
  doTouchBuzzer();
  // The mark is set by closing with the option on, whether or not an amount was changed.
  if (Opt(report::kEnforceActualInvBeforeZ1)) xOptXz.ubCollect |= kCollectInvEdited;
  // The base class is called directly because the override would return at once, ended_ being set
  // already.
  QDialog::reject();
}

// QDialog calls this for Escape; unlike CLOSE it leaves xOptXz alone.
void X_EditInvenDlg::reject() {
  if (ended_) return;
  ended_ = true;
  QDialog::reject();
}

void RunEditInvenDlg(QWidget* parent) {
  X_EditInvenDlg dlg(parent);
  dlg.exec();
}
