/*
 * Shows one row per tax with a type button and a rate button, and stores what the user picks in
 * F_TAXTBL. The constructor builds the widgets, blanks their texts and then fills them from the
 * records through TaxPgm_win_create. The two button groups pass the row number as the tax index;
 * each of their handlers reads the record afresh, changes one field and writes the whole record
 * back. The dialog keeps no copy of a record, so the rows are drawn from the file again after a
 * change.
 */
#include "program/tables/p_taxpgmdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "program/employees/p_jobpayeditdlg.h"
#include "program/items/record_list_form.h"
#include "optmodel/option_value.h"
#include "optmodel/tax_texts.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

constexpr int kTypeCount = 3;
// The type sits in bits 1 and 2 of ubKind: a kind of 0x04 gives (0x04 & 0x06) >> 1 = 2. Two bits
// can also hold 3, which is outside the kTypeCount menu entries, so a stored type must be compared
// with kTypeCount before it is used as an index.
constexpr uint8_t kTypeMask = 0x06;
constexpr int kTypeShift = 1;
// The rate: five digits, three of them decimals, behind a first nibble of 0.
constexpr int kRateDigits = 5, kRateDecimals = 3;
constexpr uint16_t kTypePopupWidth = 280;

int TypeOf(const tax_rec& rec) { return (rec.ubKind & kTypeMask) >> kTypeShift; }

// The record of tax `tax` (0..5); all zero when it cannot be read.
tax_rec ReadTax(int tax) {
  tax_rec rec{};
  // Clearing again on failure keeps a partly filled record from reaching the form.
  if (GetFileRec(F_TAXTBL, uint16_t(tax), 1, &rec, sizeof rec) != 1) rec = tax_rec{};
  return rec;
}

// The rate as the form shows it, leading zeros kept: 08.250.
QString RateText(const tax_rec& rec) {
  const std::string d = BcdText(rec.aubRate, kRateDigits);
  return QString::fromStdString(d.substr(0, kRateDigits - kRateDecimals) + "." + d.substr(kRateDigits - kRateDecimals));
}

}  // namespace

P_TaxPgmDlg::P_TaxPgmDlg(QWidget* parent) : ItemEditor(parent) { init(); }

void P_TaxPgmDlg::init() {
  title_ = MakeScreen(this, "P_TaxPgmDlg", "Tax Programming");
  title_->setObjectName("TaxPgm_Label");
  auto* table = new QWidget(this);
  table->setObjectName("TaxPgm_Frame_Opt");
  table->setGeometry(0, 45, 800, 370);
  static constexpr int kColX[] = {40, 250, 530}, kColW[] = {190, 260, 220};
  static constexpr const char* kHeadNames[] = {"TaxPgm_Lbl", "TaxPgm_Type", "TaxPgm_Rate"};
  for (int c = 0; c < 3; ++c) headings_[c] = MakeCaption(table, kHeadNames[c], kColX[c], 0, kColW[c], 40);
  auto* typeGroup = new QButtonGroup(this);
  typeGroup->setObjectName("TaxPgm_Type_GBtn");
  auto* rateGroup = new QButtonGroup(this);
  rateGroup->setObjectName("TaxPgm_Rate_GBtn");
  for (int i = 0; i < kTaxCount; ++i) {
    const std::string end(1, char('a' + i));
    const int y = 50 + 52 * i;
    labels_[i] = MakeCaption(table, ("TaxPgm_Lbl_" + end).c_str(), kColX[0], y, kColW[0], 44);
    types_[i] = MakeTouchButton(table, ("TaxPgm_Type_" + end).c_str(), kColX[1], y, kColW[1], 44);
    rates_[i] = MakeTouchButton(table, ("TaxPgm_Rate_" + end).c_str(), kColX[2], y, kColW[2], 44);
    typeGroup->addButton(types_[i], i);
    rateGroup->addButton(rates_[i], i);
  }
  connect(typeGroup, &QButtonGroup::idClicked, this, &P_TaxPgmDlg::TaxPgm_Type_Btn_clicked);
  connect(rateGroup, &QButtonGroup::idClicked, this, &P_TaxPgmDlg::TaxPgm_Rate_Btn_clicked);
  auto* end = new QWidget(this);
  end->setObjectName("TaxPgm_Frame_End");
  end->setGeometry(0, 428, 800, 52);
  close_ = MakeTouchButton(end, "TaxPgm_Close", 620, 2, 170, 45);
  connect(close_, &QPushButton::clicked, this, &P_TaxPgmDlg::TaxPgm_Close_clicked);
  // This order matters: languageChange blanks the captions and buttons that TaxPgm_win_create then
  // fills, so the reverse would leave an empty form.
  languageChange();
  TaxPgm_win_create();
}

void P_TaxPgmDlg::languageChange() {
  setWindowTitle("Tax Programming");
  title_->clear();
  for (QLabel* l : headings_) l->clear();
  for (int i = 0; i < kTaxCount; ++i) {
    labels_[i]->clear();
    types_[i]->setText(QString());
    rates_[i]->setText(QString());
  }
  close_->setText(QString());
}

void P_TaxPgmDlg::ShowRate(int tax, const tax_rec& rec) {
  rates_[tax]->setText(RateText(rec));
  // Passing the comparison itself both hides the button for a table tax and brings it back once
  // the type is a rate type again.
  rates_[tax]->setHidden(TypeOf(rec) == TAX_TABLE);
}

void P_TaxPgmDlg::TaxPgm_win_create() {
  title_->setText(xPgm_Tax[0]);
  for (int c = 0; c < 3; ++c) headings_[c]->setText(xPgm_Tax[c + 1]);
  for (int i = 0; i < kTaxCount; ++i) {
    const tax_rec rec = ReadTax(i);
    char label[16] = {};
    std::snprintf(label, sizeof label, xPgm_Tax[4], i + 1);
    labels_[i]->setText(label);
    const int type = TypeOf(rec);
    // A stored type of 3 has no text and would read past the list, so the button stays blank.
    types_[i]->setText(type < kTypeCount ? xPgm_TaxType[type] : "");
    ShowRate(i, rec);
  }
  close_->setText(apubYesNo[2]);
}

void P_TaxPgmDlg::TaxPgm_Type_Btn_clicked(int tax) {
  doTouchBuzzer();
  if (tax < 0 || tax >= kTaxCount) return;
  const int type = DspPopupMenu(kTypeCount, xPgm_Tax[2], xPgm_TaxType, 0, 0, 2, kTypePopupWidth, kPopupCentre,
                                kPopupCentre);
  // A result outside the three menu entries ends here, before the record is read or written.
  if (type < 0 || type >= kTypeCount) return;
  tax_rec rec{};
  if (GetFileRec(F_TAXTBL, uint16_t(tax), 1, &rec, sizeof rec) != 1) {
    ShowItemError(kPgmErrNoItem);
    return;
  }
  // Only the two type bits change. With a kind of 0x05 and choice 1, 0x05 & ~0x06 leaves 0x01, and
  // 1 << 1 adds 0x02, giving 0x03.
  rec.ubKind = uint8_t((rec.ubKind & ~kTypeMask) | (type << kTypeShift));
  if (!WriteRecords(F_TAXTBL, tax, 1, &rec, sizeof rec)) return;
  // The break points are reached only through this choice, also when the
  // tax already is a table tax.
  if (type == TAX_TABLE) {
    RunTaxTableEditor(this, uint16_t(tax));
    HoldMacros();  // the editor released it as it closed; this form is still open
  }
  // The type decides whether the rate button is visible, so the rows are redrawn from the file.
  TaxPgm_win_create();
}

void P_TaxPgmDlg::TaxPgm_Rate_Btn_clicked(int tax) {
  doTouchBuzzer();
  if (tax < 0 || tax >= kTaxCount) return;
  tax_rec rec{};
  if (GetFileRec(F_TAXTBL, uint16_t(tax), 1, &rec, sizeof rec) != 1) {
    ShowItemError(kPgmErrNoItem);
    return;
  }
  // Five digits: a rate of 100 % or more does not fit and is refused.
  const std::string now = DisplayInputNum(BcdText(rec.aubRate, kRateDigits), kRateDigits, kRateDecimals);
  uint64_t rate = 0;
  if (!AskNumber({.title = xPgm_Tax[3], .initial = now, .digits = kRateDigits, .decimals = kRateDecimals}, &rate))
    return;
  PutBcd(rate, rec.aubRate, int(sizeof rec.aubRate));
  if (!WriteRecords(F_TAXTBL, tax, 1, &rec, sizeof rec)) return;
  // Reading the tax again puts the stored rate on the button, not the number typed.
  ShowRate(tax, ReadTax(tax));
}

void P_TaxPgmDlg::TaxPgm_Close_clicked() {
  // Stops a second close request, by key or button, from sounding the buzzer and leaving twice.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_TaxPgmDlg::keyPressEvent(QKeyEvent* e) {
  // Other keys end here: they are not handed on to the base class, so its own key handling does
  // not run.
  if (KeyAction(e->key()) == KeyAct::kClose) TaxPgm_Close_clicked();
}

void RunTaxPgmEditor(QWidget* parent) {
  P_TaxPgmDlg dlg(parent);
  dlg.exec();
}
