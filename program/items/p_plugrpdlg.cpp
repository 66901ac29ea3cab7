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
#include "gui/entry/dialog_services.h"
#include "program/items/item_screen.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

enum class Kind { YesNo, Number, Set, Hidden };

struct Option {
  const char* caption;
  Kind kind;
  int byte;
  int bits;  // the mask of a yes/no option, the digits of a number
  int tab;   // 1..7
};

// Options 1 to 46 (entry n - 1), as the record holds them. The two sets
// (options 1 and 29) keep their bits in the tables below.
constexpr Option kOptionTable[P_PluGrpDlg::kOptions] = {
    {"1.  TAXABLE BY RATES?", Kind::Set, 12, 0, 1},
    {"2.  GROUP LINK #2", Kind::Number, 23, 2, 1},
    {"3.  GROUP LINK #3", Kind::Number, 24, 2, 1},
    {"4.  ARE PLUS IN THIS GROUP INACTIVE?", Kind::YesNo, 13, 0x02, 1},
    {"5.  IS PLU A CONDIMENT?", Kind::YesNo, 13, 0x08, 1},
    {"6.  COMPULSORY CONDIMENT ENTRY?", Kind::YesNo, 13, 0x20, 1},
    {"7.  IS PLU SINGLE ITEM?", Kind::YesNo, 13, 0x04, 1},
    {"8.  IS PLU NEGATIVE?", Kind::YesNo, 13, 0x40, 1},
    {"9.  IS PLU HASH?", Kind::YesNo, 13, 0x80, 2},
    {"10. DOES PLU USE GALLONAGE?", Kind::YesNo, 14, 0x02, 2},
    {"11. MANAGER REQUIRED", Kind::YesNo, 19, 0x01, 2},
    {"12. IS PLU MEMO?", Kind::YesNo, 14, 0x40, 2},
    {"13. IS PLU SCALEABLE?", Kind::YesNo, 14, 0x08, 2},
    {"14. AUTO SCALE ON THIS PLU?", Kind::YesNo, 14, 0x20, 2},
    {"15. AUTO TARE# (0-20)", Kind::Number, 20, 2, 2},
    {"16. STOCK PLU?", Kind::YesNo, 14, 0x80, 2},
    {"17. LINK PLU#", Kind::Number, 25, 18, 3},
    {"18. NEGATIVE INVENTORY?", Kind::YesNo, 15, 0x02, 3},
    {"19. ALLOW PROMO?", Kind::YesNo, 15, 0x04, 3},
    {"20. ALLOW WASTE?", Kind::YesNo, 15, 0x08, 3},
    {"21. ALLOW DISCOUNT?", Kind::YesNo, 15, 0x20, 3},
    {"22. ALLOW SURCHARGE?", Kind::YesNo, 15, 0x40, 3},
    {"23. COMPULSORY VALIDATION", Kind::YesNo, 15, 0x80, 3},
    {"24. IS NON-ADD# COMPULSORY?", Kind::YesNo, 16, 0x02, 3},
    {"25. PRINT ON KV?", Kind::YesNo, 16, 0x04, 4},
    {"26. KITCHEN VIDEO GROUP #", Kind::Number, 34, 2, 4},
    {"27. COLOR TO DISPLAY ON KV (0-31)", Kind::Number, 21, 2, 4},
    {"28. PRINT ON KP?", Kind::YesNo, 19, 0x20, 4},
    {"29. PRINT ON KP GROUP#", Kind::Set, 16, 0, 4},
    {"30. PRINT RED ON KITCHEN PRINTERS?", Kind::YesNo, 17, 0x80, 4},
    {"31. PRINT RED ON RECEIPT?", Kind::YesNo, 19, 0x08, 4},
    {"32. PRINT ON RECEIPT?", Kind::YesNo, 18, 0x02, 5},
    {"33. PRINT ON JOURNAL?", Kind::YesNo, 18, 0x04, 5},
    {"34. DISPLAY ON REGISTER SCREEN?", Kind::YesNo, 18, 0x08, 5},
    {"35. PRINT ON GUEST CHECKS?", Kind::YesNo, 18, 0x20, 5},
    {"36. PRINT PRICE ON GUEST CHECKS?", Kind::YesNo, 18, 0x40, 5},
    {"37. PRINT PRICE ON RECEIPT/DETAIL?", Kind::YesNo, 18, 0x80, 5},
    {"38. AUTO GRILL?", Kind::YesNo, 19, 0x02, 5},
    {"39. AUTO GRILL KP GROUP #", Kind::Number, 22, 1, 5},
    {"40. COOKING ITEM?", Kind::YesNo, 19, 0x40, 6},
    {"41. LINKED NV IMAGE#", Kind::Number, 35, 2, 6},
    {"42. BUY 1 GET 1 FREE", Kind::YesNo, 19, 0x04, 6},
    {"43. ADD CONDIMENT PRICE TO MAIN PLU", Kind::YesNo, 19, 0x80, 6},
    {"44. HOLD AUTOMATICALLY?", Kind::YesNo, 18, 0x01, 6},
    {"45. DEPOSIT PLU FOR BOTTLE RETURN", Kind::YesNo, 12, 0x10, 7},
    {"46. DRY CLEANING ITEM?", Kind::Hidden, 12, 0x01, 7},
};

constexpr int kTabs = 7;
constexpr const char* kTitleFormat = "PLU STATUS GROUP#%4d  PROGRAMMING";
constexpr const char* kNumberCaption = "PLU STATUS GROUP#";
constexpr const char* kDescCaption = "DESCRIPTOR";
constexpr int kDescLen = 12;

// Option 1: tax rates 1..6 in byte 12; option 29: kitchen printer groups
// 1..9 in bytes 16 and 17.
constexpr uint8_t kTaxBytes[6] = {12, 12, 12, 12, 12, 12};
constexpr uint8_t kTaxBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
constexpr uint8_t kKpBytes[9] = {16, 16, 16, 16, 17, 17, 17, 17, 17};
constexpr uint8_t kKpBits[9] = {0x08, 0x20, 0x40, 0x80, 0x02, 0x04, 0x08, 0x20, 0x40};

int Count() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->uwPluStatus : 0;
}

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
  captions_.assign(kOptions + 1, nullptr);
  buttons_.assign(kOptions + 1, nullptr);
  auto* taxSet = new QButtonGroup(this);
  taxSet->setExclusive(false);
  auto* kpSet = new QButtonGroup(this);
  kpSet->setExclusive(false);
  int row[kTabs] = {};
  for (int n = 1; n <= kOptions; ++n) {
    const Option& o = kOptionTable[n - 1];
    QWidget* page = pages[o.tab - 1];
    const int y = 4 + 39 * row[o.tab - 1]++;
    auto* label = new QLabel(page);
    label->setObjectName(QString("PluGrp_Label%1").arg(n));
    label->setGeometry(5, y, 450, 35);
    captions_[size_t(n)] = label;
    if (o.kind == Kind::Set) {
      const bool tax = n == 1;
      const int boxes = tax ? 6 : 9;
      for (int k = 0; k < boxes; ++k) {
        auto* box = new QCheckBox(QString(" %1").arg(k + 1), page);
        box->setObjectName(QString("PluGrp_%1_Chk%2").arg(tax ? "Taxable" : "PrtKPGrp").arg(k + 1));
        box->setGeometry(460 + k * 35, y, 35, 35);
        (tax ? taxable_ : kpGroups_)[k] = box;
        (tax ? taxSet : kpSet)->addButton(box, k);
      }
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
  connect(taxSet, &QButtonGroup::idClicked, this, &P_PluGrpDlg::PluGrp_Taxable_Btn_clicked);
  connect(kpSet, &QButtonGroup::idClicked, this, &P_PluGrpDlg::PluGrp_PrtKPGrp_Btn_clicked);
  connect(tabs_, &QTabWidget::currentChanged, this, &P_PluGrpDlg::PluGrp_TabMain_currentChanged);

  pageUp_ = MakeButton(this, "PluGrp_PageUp", 5, 440, 250, 35);
  pageDown_ = MakeButton(this, "PluGrp_PageDn", 270, 440, 250, 35);
  close_ = MakeButton(this, "PluGrp_Close", 625, 440, 170, 35);
  connect(pageUp_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PluGrpDlg::PluGrp_Close_clicked);

  PluGrp_win_create(0);
}

bool P_PluGrpDlg::Read(uint8_t rec[kRecLen]) const {
  std::memset(rec, 0, kRecLen);
  return record_ < Count() && GetFileRec(F_PLU_ST, record_, 1, rec, kRecLen) == 1;
}

void P_PluGrpDlg::Write(const uint8_t rec[kRecLen]) const { PutFileRec(F_PLU_ST, record_, 1, rec, kRecLen); }

void P_PluGrpDlg::ShowOption(int option, const uint8_t rec[kRecLen]) {
  const Option& o = kOptionTable[option - 1];
  QPushButton* b = buttons_[size_t(option)];
  if (b == nullptr) return;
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
  pageUp_->setText(KeyName(kPageUpCode));
  pageDown_->setText(KeyName(kPageDownCode));
  close_->setText(apubYesNo[2]);
  return true;
}

void P_PluGrpDlg::PluGrp_GrpNo_Btn_clicked() {
  doTouchBuzzer();
  const int count = Count();
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", record_ + 1);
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
  char now[kDescLen + 1] = {}, result[kDescLen + 1] = {};
  std::memcpy(now, rec, kDescLen);
  if (GetStrInput(kDescCaption, now, result, sizeof result, kDescLen, 0, 1, 0) < 0) return;
  std::memset(rec, 0, kDescLen);
  std::memcpy(rec, result, strnlen(result, kDescLen));
  Write(rec);
  desc_->setText(FieldText(rec, kDescLen));
}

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
  if (!PutBcdDigits(rec + o.byte, o.bits, result)) return;
  Write(rec);
  ShowOption(option, rec);
}

void P_PluGrpDlg::PluGrp_PageUp_clicked() {
  doTouchBuzzer();
  const int count = Count();
  if (count > 0) PluGrp_win_create(record_ == 0 || record_ >= count ? count - 1 : record_ - 1);
}

void P_PluGrpDlg::PluGrp_PageDn_clicked() {
  doTouchBuzzer();
  const int count = Count();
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
  if (dlg.PluGrp_win_create(record)) dlg.exec();
  else dlg.reject();
}
