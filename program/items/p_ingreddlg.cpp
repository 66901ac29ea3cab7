/*
 * Shows ingredient records ten to a page and edits their descriptor and cost in place. All record
 * traffic passes through one buffer, ingred_: Read fills it, the input helpers change it and Write
 * stores it. Drawing a page leaves the last record read in that buffer, so each edit must begin
 * with its own Read. The row number from the button group and page_ together give the record, and
 * a caption changes after an edit only once the write has succeeded.
 */
#include "program/items/p_ingreddlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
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
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "optmodel/item_texts.h"

using namespace itemtext;

namespace {

// The sixteen-byte record starts with the descriptor, followed by the cost as six digits in three
// bytes. The last three digits are decimals, so 1.250 is held as 001250.
constexpr int kDescLen = 12, kCostAt = 12, kCostDigits = 6, kCostDecimals = 3;

}  // namespace

P_IngredDlg::P_IngredDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  form_ = MakeItemForm(this, name ? name : "P_IngredDlg");
  setModal(modal);
  title_ = MakeItemTitle(form_, "Ingred_Title");
  static constexpr int kColX[] = {5, 160, 480}, kColW[] = {150, 315, 315};
  static constexpr const char* kHeadNames[] = {"Ingred_No_Lbl", "Ingred_Dsc_Lbl", "Ingred_Cost_Lbl"};
  for (int c = 0; c < 3; ++c) headings_[c] = MakeCaption(form_, kHeadNames[c], kColX[c], 40, kColW[c], 30);
  // The button id is the row on the page, 0 to 9; the handlers add page_ * 10 to reach the record.
  auto* dsc = new QButtonGroup(this);
  auto* cost = new QButtonGroup(this);
  for (int r = 0; r < 10; ++r) {
    const int y = 75 + 36 * r;
    const std::string n = std::to_string(r);
    numbers_[r] = MakeCaption(form_, ("Ingred_No_" + n).c_str(), kColX[0], y, kColW[0], 32);
    dsc_[r] = MakeTouchButton(form_, ("Ingred_Dsc_" + n).c_str(), kColX[1], y, kColW[1], 32);
    cost_[r] = MakeTouchButton(form_, ("Ingred_Cost_" + n).c_str(), kColX[2], y, kColW[2], 32);
    dsc->addButton(dsc_[r], r);
    cost->addButton(cost_[r], r);
  }
  pageUp_ = MakeTouchButton(form_, "Ingred_PageUp", 5, 440, 260, 35);
  pageDn_ = MakeTouchButton(form_, "Ingred_PageDn", 270, 440, 260, 35);
  close_ = MakeTouchButton(form_, "Ingred_Close", 535, 440, 260, 35);
  connect(dsc, &QButtonGroup::idClicked, this, &P_IngredDlg::Ingred_Dsc_Btn_clicked);
  connect(cost, &QButtonGroup::idClicked, this, &P_IngredDlg::Ingred_Cost_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_IngredDlg::Ingred_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_IngredDlg::Ingred_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_IngredDlg::Ingred_Close_clicked);
  // Blanks all captions and so has to run before init(), which draws the first page.
  languageChange();
  init();
}

void P_IngredDlg::init() {
  setGeometry(0, 0, 800, 480);
  form_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  page_ = 0;
  Ingred_win_create(0);
}

void P_IngredDlg::languageChange() {
  setWindowTitle("Ingredient Programming");
  title_->clear();
  for (QLabel* l : headings_) l->clear();
  for (int r = 0; r < 10; ++r) {
    numbers_[r]->clear();
    dsc_[r]->setText(QString());
    cost_[r]->setText(QString());
  }
  for (QPushButton* b : {pageUp_, pageDn_, close_}) b->setText(QString());
}

// Without an allocation record there are no ingredients: Read then refuses all rows and the page
// comes up empty.
int P_IngredDlg::Count() const {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwIngredients : 0;
}

// The count is tested first, so a row past the last ingredient never causes a file read.
bool P_IngredDlg::Read(int record) {
  return record < Count() && GetFileRec(F_INGRED, uint16_t(record), 1, ingred_, sizeof ingred_) >= 1;
}

// Draws the ten rows of a page and hides those without a record. With 23 ingredients, page 2
// covers records 20 to 29, shows 021 to 023 and hides the other seven rows.
void P_IngredDlg::Ingred_win_create(int page) {
  page_ = page;
  title_->setText(xPgmIngred[0]);
  for (int c = 0; c < 3; ++c) headings_[c]->setText(xPgmIngred[c + 1]);
  for (int r = 0; r < 10; ++r) {
    const int record = page_ * 10 + r;
    const bool shown = Read(record);
    numbers_[r]->setVisible(shown);
    dsc_[r]->setVisible(shown);
    cost_[r]->setVisible(shown);
    if (!shown) continue;
    numbers_[r]->setText(QString::asprintf("%03d", record + 1));
    dsc_[r]->setText(FieldCaption(ingred_, kDescLen));
    cost_[r]->setText(NumberCaption(ingred_ + kCostAt, kCostDigits, kCostDecimals));
  }
  pageUp_->setText(FuncKeyText(96));
  pageDn_->setText(FuncKeyText(95));
  close_->setText(apubYesNo[2]);
}

bool P_IngredDlg::Write(int record) { return WriteRecords(F_INGRED, record, 1, ingred_, sizeof ingred_); }

void P_IngredDlg::Ingred_Dsc_Btn_clicked(int row) {
  doTouchBuzzer();
  const int record = page_ * 10 + row;
  // The steps run left to right and stop at the first that fails, so a cancelled entry writes
  // nothing and leaves the caption alone.
  if (!Read(record) || !AskText(xPgmIngred[2], ingred_, kDescLen) || !Write(record)) return;
  dsc_[row]->setText(FieldCaption(ingred_, kDescLen));
}

void P_IngredDlg::Ingred_Cost_Btn_clicked(int row) {
  doTouchBuzzer();
  const int record = page_ * 10 + row;
  if (!Read(record)) return;
  // Refused: a cost of more than three places before the point.
  const std::string now = DisplayInputNum(BcdText(ingred_ + kCostAt, kCostDigits), kCostDigits, kCostDecimals);
  // Counted in thousandths, the unit of the last stored digit: 1.250 arrives as 1250 and fits the
  // six digits.
  uint64_t cost = 0;
  if (!AskNumber({.title = xPgmIngred[3], .initial = now, .digits = kCostDigits, .decimals = kCostDecimals}, &cost))
    return;
  PutBcd(cost, ingred_ + kCostAt, 3);
  if (Write(record)) cost_[row]->setText(NumberCaption(ingred_ + kCostAt, kCostDigits, kCostDecimals));
}

void P_IngredDlg::Ingred_PageUp_clicked() {
  doTouchBuzzer();
  // The last page is (Count() - 1) / 10: 20 ingredients give page 1 and 21 give page 2. With none,
  // -1 / 10 truncates to 0, still a valid page.
  Ingred_win_create(WrapPage(page_, (Count() - 1) / 10, -1));
}

void P_IngredDlg::Ingred_PageDn_clicked() {
  doTouchBuzzer();
  Ingred_win_create(WrapPage(page_, (Count() - 1) / 10, +1));
}

void P_IngredDlg::Ingred_Close_clicked() {
  if (closed_) return;
  // Set before the dialog is dismissed, so another close request that arrives meanwhile returns at
  // once.
  closed_ = true;
  doTouchBuzzer();
  // Calls the base version by name. The override below leads back to this function, where closed_
  // is already set, and the dialog would never end.
  QDialog::reject();
}

void P_IngredDlg::reject() { Ingred_Close_clicked(); }

void P_IngredDlg::keyPressEvent(QKeyEvent* e) {
  // The terminal's own key codes and the ordinary keyboard keys share the same handlers.
  switch (e->key()) {
    case kItemDoneKey:
    case Qt::Key_Escape: Ingred_Close_clicked(); break;
    case kItemPageUpKey:
    case Qt::Key_PageUp: Ingred_PageUp_clicked(); break;
    case kItemPageDownKey:
    case Qt::Key_PageDown: Ingred_PageDn_clicked(); break;
    default: break;  // no other key reaches the dialog base
  }
}

void RunIngredEditor(QWidget* parent) {
  P_IngredDlg dlg(parent);
  dlg.exec();
}
