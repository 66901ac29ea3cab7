/*
 * Edits the PLU status groups, one F_PLU_ST record at a time, on a tabbed screen built from
 * kOptionTable. The table gives each option its tab, its kind of control and its place in the
 * record. record_ names the group on screen; PluGrp_win_create sets it and refreshes the controls.
 * The edit handlers read the record again, change their own field and write it back at once, so
 * there is no working copy and closing has nothing left to save.
 */
#include "program/items/p_plugrpdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/items/item_screen.h"
#include "optmodel/plu_status_options.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace itemscreen;
using namespace plustatus;

namespace {

// Without an allocation record the count is 0, so every range check against it fails and no group
// can be opened.
int Count() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwPluStatus : 0;
}

// Gives the entry width for group numbers: 99 needs 2 digits, 100 needs 3. For 0 the result is 0.
int DecimalDigits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

}  // namespace

P_PluGrpDlg::P_PluGrpDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_PluGrpDlg", "PLU Status Group#");
  title_->setObjectName("PluGrp_Title");
  numberLabel_ = new QLabel(this);
  numberLabel_->setGeometry(5, 40, 200, 35);
  number_ = MakeButton(this, "PluGrp_GrpNo_Btn", 205, 40, 120, 35);
  descLabel_ = new QLabel(this);
  descLabel_->setGeometry(345, 40, 130, 35);
  desc_ = MakeButton(this, "PluGrp_Desc_Btn", 475, 40, 320, 35);
  connect(number_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_GrpNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_Desc_Btn_clicked);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PluGrp_TabMain");
  tabs_->setGeometry(5, 80, 790, 357);
  tabs_->setFont(Mono(12));
  QWidget* pages[kTabs];
  for (int t = 0; t < kTabs; ++t) {
    pages[t] = new QWidget;
    pages[t]->setFont(Mono(14));
    tabs_->addTab(pages[t], QString("OPTION#%1").arg(t + 1));
  }
  // Both vectors are indexed by option number, which starts at 1, so slot 0 stays null.
  // kOptionTable starts at 0, hence the n - 1 there.
  captions_.assign(kOptions + 1, nullptr);
  buttons_.assign(kOptions + 1, nullptr);
  auto* taxSet = new QButtonGroup(this);
  // Not exclusive, because the boxes are independent flags; the group only serves to pass the
  // index of the clicked box to one slot.
  taxSet->setExclusive(false);
  auto* kpSet = new QButtonGroup(this);
  kpSet->setExclusive(false);
  int row[kTabs] = {};
  for (int n = 1; n <= kOptions; ++n) {
    const Option& o = kOptionTable[n - 1];
    QWidget* page = pages[o.tab - 1];
    // Each tab counts its own rows, so options need not be sorted by tab in the table. The third
    // option on a tab lands at 4 + 39 * 2 = 82.
    const int y = 4 + 39 * row[o.tab - 1]++;
    auto* label = new QLabel(page);
    label->setObjectName(QString("PluGrp_Label%1").arg(n));
    label->setGeometry(5, y, 450, 35);
    captions_[size_t(n)] = label;
    if (o.kind == Kind::Set) {
      // Option 1 is the tax set with six boxes. Any other Set option fills kpGroups_, so the table
      // can hold only one more of that kind.
      const bool tax = n == 1;
      const int boxes = tax ? 6 : 9;
      for (int k = 0; k < boxes; ++k) {
        auto* box = new QCheckBox(QString(" %1").arg(k + 1), page);
        box->setObjectName(QString("PluGrp_%1_Chk%2").arg(tax ? "Taxable" : "PrtKPGrp").arg(k + 1));
        box->setGeometry(460 + k * 35, y, 35, 35);
        (tax ? taxable_ : kpGroups_)[k] = box;
        (tax ? taxSet : kpSet)->addButton(box, k);
      }
      // A Set option gets no button; its null entry in buttons_ is what makes ShowOption skip it.
      continue;
    }
    auto* b = MakeButton(page, QString("PluGrp_Opt%1_Btn").arg(n), 460, y, 315, 35);
    buttons_[size_t(n)] = b;
    if (o.kind == Kind::Number) {
      connect(b, &QPushButton::clicked, this, [this, n] { PluGrp_Number_clicked(n); });
    } else {
      b->setCheckable(true);
      connect(b, &QPushButton::clicked, this, [this, n] { PluGrp_YesNo_clicked(n); });
    }
    if (o.kind == Kind::Hidden) {
      label->hide();
      b->hide();
    }
  }
  // idClicked fires for the operator's clicks and not for setChecked, so loading a record does not
  // write it back.
  connect(taxSet, &QButtonGroup::idClicked, this, &P_PluGrpDlg::PluGrp_Taxable_Btn_clicked);
  connect(kpSet, &QButtonGroup::idClicked, this, &P_PluGrpDlg::PluGrp_PrtKPGrp_Btn_clicked);
  connect(tabs_, &QTabWidget::currentChanged, this, &P_PluGrpDlg::PluGrp_TabMain_currentChanged);

  pageUp_ = MakeButton(this, "PluGrp_PageUp", 5, 440, 250, 35);
  pageDown_ = MakeButton(this, "PluGrp_PageDn", 270, 440, 250, 35);
  close_ = MakeButton(this, "PluGrp_Close", 625, 440, 170, 35);
  connect(pageUp_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_Close_clicked);

  // Group 0 is loaded here as a start; RunPluGrpEditor then loads the group that was asked for.
  PluGrp_win_create(0);
}

// The count is checked on every read, so a record_ that no longer lies within it is refused. After
// a failure the buffer may not be used as a record.
bool P_PluGrpDlg::Read(uint8_t rec[kRecLen]) const {
  std::memset(rec, 0, kRecLen);
  return record_ < Count() && GetFileRec(F_PLU_ST, record_, 1, rec, kRecLen) == 1;
}

void P_PluGrpDlg::Write(const uint8_t rec[kRecLen]) const { PutFileRec(F_PLU_ST, record_, 1, rec, kRecLen); }

void P_PluGrpDlg::ShowOption(int option, const uint8_t rec[kRecLen]) {
  const Option& o = kOptionTable[option - 1];
  QPushButton* b = buttons_[size_t(option)];
  if (b == nullptr) return;
  // The meaning of o.bits depends on the kind: for a number it is the count of BCD digits starting
  // at o.byte, otherwise a mask within that byte.
  if (o.kind == Kind::Number) {
    b->setText(QString::fromStdString(BcdDigits(rec + o.byte, o.bits)));
  } else {
    const bool on = rec[o.byte] & o.bits;
    b->setChecked(on);
    b->setText(apubYesNo[on ? 0 : 1]);
  }
}

bool P_PluGrpDlg::PluGrp_win_create(int record) {
  uint8_t rec[kRecLen];
  // record_ and the controls change only after a successful read, so a refused number leaves the
  // current group on screen.
  if (record < 0 || record >= Count() || GetFileRec(F_PLU_ST, uint16_t(record), 1, rec, kRecLen) != 1) return false;
  record_ = uint16_t(record);
  char title[48];
  std::snprintf(title, sizeof title, kTitleFormat, record + 1);
  title_->setText(title);
  numberLabel_->setText(kNumberCaption);
  number_->setText(QString::number(record + 1));
  descLabel_->setText(kDescCaption);
  desc_->setText(FieldText(rec, kDescLen));
  for (int n = 1; n <= kOptions; ++n) {
    captions_[size_t(n)]->setText(kOptionTable[n - 1].caption);
    ShowOption(n, rec);
  }
  for (int k = 0; k < 6; ++k) taxable_[k]->setChecked(rec[kTaxBytes[k]] & kTaxBits[k]);
  for (int k = 0; k < 9; ++k) kpGroups_[k]->setChecked(rec[kKpBytes[k]] & kKpBits[k]);
  // Option 46 has no visible row.
  captions_[kOptions]->hide();
  buttons_[kOptions]->hide();
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
  return true;
}

void P_PluGrpDlg::PluGrp_GrpNo_Btn_clicked() {
  doTouchBuzzer();
  const int count = Count();
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", record_ + 1);
  // The operator works with numbers from 1 to count, while records start at 0; entering 5 opens
  // record 4.
  if (GetNumInput(kNumberCaption, result, sizeof result, text, 1, uint32_t(count), DecimalDigits(unsigned(count)), 0,
                  0, 0, 0) < 0)
    return;
  const int n = std::atoi(result);
  if (n >= 1 && n <= count) PluGrp_win_create(n - 1);
}

void P_PluGrpDlg::PluGrp_Desc_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  // The stored text may fill all kDescLen bytes without a terminator, so the buffers have one byte
  // more.
  char now[kDescLen + 1] = {}, result[kDescLen + 1] = {};
  std::memcpy(now, rec, kDescLen);
  if (GetStrInput(kDescCaption, now, result, sizeof result, kDescLen, 0, 1, 0) < 0) return;
  // Clearing the whole field first keeps the tail of a longer old text from showing behind a
  // shorter new one.
  std::memset(rec, 0, kDescLen);
  std::memcpy(rec, result, strnlen(result, kDescLen));
  Write(rec);
  desc_->setText(FieldText(rec, kDescLen));
}

// bytes, bits and boxes run in parallel: box index stands for bits[index] in rec[bytes[index]].
// The box has already flipped when this runs, so its state is the value to store.
void P_PluGrpDlg::ClickSet(const uint8_t* bytes, const uint8_t* bits, QCheckBox* const* boxes, int index) {
  doTouchBuzzer();
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  uint8_t& b = rec[bytes[index]];
  b = uint8_t(boxes[index]->isChecked() ? b | bits[index] : b & ~bits[index]);
  Write(rec);
}

void P_PluGrpDlg::PluGrp_Taxable_Btn_clicked(int index) {
  if (index >= 0 && index < 6) ClickSet(kTaxBytes, kTaxBits, taxable_, index);
}

void P_PluGrpDlg::PluGrp_PrtKPGrp_Btn_clicked(int index) {
  if (index >= 0 && index < 9) ClickSet(kKpBytes, kKpBits, kpGroups_, index);
}

void P_PluGrpDlg::PluGrp_YesNo_clicked(int option) {
  doTouchBuzzer();
  // Hidden options are wired to this slot too, but only the YesNo kind gets past this test.
  if (option < 1 || option > kOptions || kOptionTable[option - 1].kind != Kind::YesNo) return;
  const Option& o = kOptionTable[option - 1];
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  QPushButton* b = buttons_[size_t(option)];
  const bool on = b->isChecked();
  rec[o.byte] = uint8_t(on ? rec[o.byte] | o.bits : rec[o.byte] & ~o.bits);
  b->setText(apubYesNo[on ? 0 : 1]);
  Write(rec);
}

void P_PluGrpDlg::PluGrp_Number_clicked(int option) {
  doTouchBuzzer();
  if (option < 1 || option > kOptions || kOptionTable[option - 1].kind != Kind::Number) return;
  const Option& o = kOptionTable[option - 1];
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  char text[24] = {}, result[24] = {};
  std::snprintf(text, sizeof text, "%s", BcdDigits(rec + o.byte, o.bits).c_str());
  if (GetNumInput(o.caption, result, sizeof result, text, 0, 0, o.bits, 0, 0, 0, 0) < 0) return;
  // If the digits cannot be packed, nothing is written and the button keeps its old text.
  if (!PutBcdDigits(rec + o.byte, o.bits, result)) return;
  Write(rec);
  ShowOption(option, rec);
}

void P_PluGrpDlg::PluGrp_PageUp_clicked() {
  doTouchBuzzer();
  const int count = Count();
  // Wraps from the first group to the last: with 5 groups, record 0 goes to 4 and record 4 to 3. A
  // record_ beyond the count also goes to the last.
  if (count > 0) PluGrp_win_create(record_ == 0 || record_ >= count ? count - 1 : record_ - 1);
}

void P_PluGrpDlg::PluGrp_PageDn_clicked() {
  doTouchBuzzer();
  const int count = Count();
  // Wraps the other way, from the last group to record 0. The sum is computed as int, so it cannot
  // overflow the 16 bits of record_.
  if (count > 0) PluGrp_win_create(record_ + 1 >= count ? 0 : record_ + 1);
}

void P_PluGrpDlg::PluGrp_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

// Connected once the tabs are built, so only the operator's changes click.
void P_PluGrpDlg::PluGrp_TabMain_currentChanged(int) { doTouchBuzzer(); }

void P_PluGrpDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: PluGrp_Close_clicked(); break;
    case KeyAct::kPageUp: PluGrp_PageUp_clicked(); break;
    case KeyAct::kPageDown: PluGrp_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunPluGrpEditor(QWidget* parent, int record) {
  if (record < 0 || record >= Count()) return;
  P_PluGrpDlg dlg(parent);
  // If the group cannot be read, the dialog is rejected without ever being run.
  if (dlg.PluGrp_win_create(record)) dlg.exec();
  else dlg.reject();
}
