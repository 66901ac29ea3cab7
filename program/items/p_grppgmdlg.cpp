/*
 * Edits one group record at a time, with group_ naming the record on screen. GrpPgm_win_create is
 * the one place that changes group_ and draws the fields; the number entry, the page buttons and
 * RunGrpPgmEditor all go through it. The field handlers keep no copy of the record: each reads it
 * again, changes its own bits or bytes and writes it back, which preserves the neighbouring
 * fields. There is thus nothing left to save on closing. A new descriptor may also be carried over
 * to four function key records tied to the group.
 */
#include "program/items/p_grppgmdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "program/items/item_screen.h"
#include "store/bridge.h"
#include "store/func_key.h"
#include "store/record_files.h"
#include "optmodel/item_texts.h"

using namespace itemscreen;

using namespace itemtext;

namespace {

// Texts of the screen: title format, then the captions of the five rows.

constexpr int kFlagsByte = 12;
// The flags byte is shared: bit 1 is this switch and bits 2 to 4 hold the meal order, 0 to 7. For
// 0x16 the switch is on and the meal order is (0x16 & 0x1C) >> 2 = 5.
constexpr uint8_t kAddToTotal = 0x02;
constexpr uint8_t kMealMask = 0x1C;
constexpr int kMealShift = 2;
constexpr int kTakeOutByte = 13;
// Take-out rates 1 to 6.
constexpr uint8_t kRateBit[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};

// The quick set-up gives groups 1 to 30 four touch-key screens each: group
// g (0-based) owns function codes 681 + 4g to 684 + 4g.
constexpr int kScreenGroups = 30;
// Group index 0 owns codes 681 to 684, and index 29, the last with screens, owns 797 to 800. The
// record number of a code in the function key file is one less than the code.
constexpr int kFirstScreenCode = 681;
constexpr int kScreensPerGroup = 4;

// A text field up to its first NUL, at most `width` bytes.
std::string Text(const void* field, int width) {
  // The field may fill its whole width without a NUL, so the search for the end must stop at
  // width.
  const char* p = static_cast<const char*>(field);
  return std::string(p, strnlen(p, size_t(width)));
}

}  // namespace

P_GrpPgmDlg::P_GrpPgmDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_GrpPgmDlg", "Group Programming");
  title_->setObjectName("GrpPgm_Title");
  for (int r = 0; r < 5; ++r) {
    captions_[r] = new QLabel(this);
    captions_[r]->setObjectName(QString("GrpPgm_Label%1").arg(r + 1));
    captions_[r]->setGeometry(20, 60 + r * 65, 400, 45);
  }
  auto button = [this](const char* name, int row) { return MakeButton(this, name, 430, 60 + row * 65, 340, 45); };
  number_ = button("GrpPgm_GrpNo_Btn", 0);
  desc_ = button("GrpPgm_Desc_Btn", 1);
  addTotal_ = button("GrpPgm_AddGrpTtl_Btn", 2);
  // A checkable button flips before it emits clicked, so the handler reads the new state from
  // isChecked().
  addTotal_->setCheckable(true);
  auto* rates = new QButtonGroup(this);
  // A button group is exclusive by default, which would let just one rate be ticked; the rates are
  // independent of each other.
  rates->setExclusive(false);
  for (int k = 0; k < 6; ++k) {
    rates_[k] = new QCheckBox(QString(" %1").arg(k + 1), this);
    rates_[k]->setObjectName(QString("GrpPgm_TaxableA2_Chk%1").arg(k + 1));
    rates_[k]->setGeometry(430 + k * 57, 60 + 3 * 65, 55, 45);
    rates->addButton(rates_[k], k);
  }
  meal_ = button("GrpPgm_MealOrder_Btn", 4);
  pageUp_ = MakeButton(this, "GrpPgm_PageUp", 5, 430, 250, 45);
  pageDown_ = MakeButton(this, "GrpPgm_PageDn", 270, 430, 250, 45);
  close_ = MakeButton(this, "GrpPgm_Close", 625, 430, 170, 45);

  connect(number_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_GrpNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_Desc_Btn_clicked);
  connect(addTotal_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_AddGrpTtl_Btn_clicked);
  connect(rates, &QButtonGroup::idClicked, this, &P_GrpPgmDlg::GrpPgm_TaxableA2_Btn_clicked);
  connect(meal_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_MealOrder_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_GrpPgmDlg::GrpPgm_Close_clicked);

  // Starts on the first group so that the fields are filled; RunGrpPgmEditor then switches to the
  // group asked for.
  GrpPgm_win_create(0);
}

// Clears the buffer first, so a failed read leaves zeros and not stack contents. Callers stop on
// false and write nothing.
bool P_GrpPgmDlg::Read(uint8_t rec[kRecLen]) const {
  std::memset(rec, 0, kRecLen);
  return GetFileRec(F_GROUP, group_, 1, rec, kRecLen) == 1;
}

void P_GrpPgmDlg::Write(const uint8_t rec[kRecLen]) const { PutFileRec(F_GROUP, group_, 1, rec, kRecLen); }

bool P_GrpPgmDlg::GrpPgm_win_create(int group) {
  uint8_t rec[kRecLen];
  // Everything is checked and read before group_ changes, so a refused number or a failed read
  // leaves both the screen and the current group untouched.
  if (group < 0 || group >= kGroups || GetFileRec(F_GROUP, uint16_t(group), 1, rec, kRecLen) != 1) return false;
  group_ = uint16_t(group);
  char title[40];
  std::snprintf(title, sizeof title, apubGroupStr[0], group + 1);
  title_->setText(title);
  for (int r = 0; r < 5; ++r) captions_[r]->setText(apubGroupStr[r + 1]);
  number_->setText(QString::number(group + 1));
  desc_->setText(FieldText(rec, kDescLen));
  const bool add = rec[kFlagsByte] & kAddToTotal;
  addTotal_->setChecked(add);
  addTotal_->setText(apubYesNo[add ? 0 : 1]);
  // The rate bits are looked up in kRateBit and not shifted, because they are not consecutive:
  // rate 3 is 0x08 but rate 4 is 0x20. Bits 0 and 4 of this byte belong to no rate here and are
  // kept when it is written.
  for (int k = 0; k < 6; ++k) rates_[k]->setChecked(rec[kTakeOutByte] & kRateBit[k]);
  meal_->setText(QString::number((rec[kFlagsByte] & kMealMask) >> kMealShift));
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(apubYesNo[2]);
  return true;
}

void P_GrpPgmDlg::GrpPgm_GrpNo_Btn_clicked() {
  doTouchBuzzer();
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", group_ + 1);
  if (GetNumInput(apubGroupStr[1], result, sizeof result, text, 1, kGroups, 2, 0, 0, 0, 0) < 0) return;
  // The user counts groups from 1 and the records from 0. An answer that does not read as a number
  // becomes 0 and is dropped by the range test.
  const int n = std::atoi(result);
  if (n >= 1 && n <= kGroups) GrpPgm_win_create(n - 1);
}

// Compares the four screen names with the old descriptor before asking for the new one, since
// afterwards the old name is gone from the record. One screen with a name of its own is enough to
// leave all four alone.
void P_GrpPgmDlg::GrpPgm_Desc_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  const std::string old = Text(rec, kDescLen);
  // The quick set-up's four screens of this group follow the new name only
  // while every one of them still carries the old one.
  bool screens = group_ < kScreenGroups;
  for (int s = 0; screens && s < kScreensPerGroup; ++s) {
    const func_key key = ReadFuncKey(kFirstScreenCode + kScreensPerGroup * group_ + s);
    screens = Text(key.acName, kDescLen) == old;
  }
  // One byte more than the field: copying twelve bytes leaves the last one zero, so a full-width
  // descriptor still ends in a NUL.
  char now[kDescLen + 1] = {}, result[kDescLen + 1] = {};
  std::memcpy(now, rec, kDescLen);
  if (GetStrInput(apubGroupStr[2], now, result, sizeof result, kDescLen, 0, 1, 0) < 0) return;
  // Filled with zeros first, so a shorter name leaves no tail of the longer one. TEA is stored as
  // three letters and nine zero bytes.
  uint8_t name[kDescLen] = {};
  std::memcpy(name, result, strnlen(result, kDescLen));
  std::memcpy(rec, name, kDescLen);
  Write(rec);
  for (int s = 0; screens && s < kScreensPerGroup; ++s) {
    const int record = kFirstScreenCode + kScreensPerGroup * group_ + s - 1;
    func_key key{};
    // The key record is read whole and just its name replaced, so its other fields survive. A
    // record that can't be read is skipped and the remaining screens are still renamed.
    if (GetFileRec(F_FUNCKEY, uint16_t(record), 1, &key, sizeof key) != 1) continue;
    std::memcpy(key.acName, name, kDescLen);
    PutFileRec(F_FUNCKEY, uint16_t(record), 1, &key, sizeof key);
  }
  desc_->setText(FieldText(rec, kDescLen));
}

void P_GrpPgmDlg::GrpPgm_AddGrpTtl_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  const bool on = addTotal_->isChecked();
  // Sets or clears the one bit and leaves the meal order in the same byte as it was.
  rec[kFlagsByte] = uint8_t(on ? rec[kFlagsByte] | kAddToTotal : rec[kFlagsByte] & ~kAddToTotal);
  addTotal_->setText(apubYesNo[on ? 0 : 1]);
  Write(rec);
}

void P_GrpPgmDlg::GrpPgm_TaxableA2_Btn_clicked(int index) {
  doTouchBuzzer();
  if (index < 0 || index >= 6) return;
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  const uint8_t bit = kRateBit[index];
  rec[kTakeOutByte] = uint8_t(rates_[index]->isChecked() ? rec[kTakeOutByte] | bit : rec[kTakeOutByte] & ~bit);
  Write(rec);
}

void P_GrpPgmDlg::GrpPgm_MealOrder_Btn_clicked() {
  doTouchBuzzer();
  uint8_t rec[kRecLen];
  if (!Read(rec)) return;
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", (rec[kFlagsByte] & kMealMask) >> kMealShift);
  if (GetNumInput(apubGroupStr[5], result, sizeof result, text, 0, 7, 1, 0, 0, 0, 0) < 0) return;
  const int v = std::atoi(result);
  if (v < 0 || v > 7) return;
  meal_->setText(QString::number(v));
  // Clears the three old bits before setting the new ones, as a plain OR would mix both values.
  // Changing 5 to 3 in 0x16 gives 0x02 | 0x0C = 0x0E, with the total switch still on.
  rec[kFlagsByte] = uint8_t((rec[kFlagsByte] & ~kMealMask) | (v << kMealShift));
  Write(rec);
}

void P_GrpPgmDlg::GrpPgm_PageUp_clicked() {
  doTouchBuzzer();
  // Paging runs in a ring: up from the first group shows the last, index 98, and down from there
  // shows index 0.
  GrpPgm_win_create(group_ == 0 ? kGroups - 1 : group_ - 1);
}

void P_GrpPgmDlg::GrpPgm_PageDn_clicked() {
  doTouchBuzzer();
  GrpPgm_win_create(group_ + 1 >= kGroups ? 0 : group_ + 1);
}

void P_GrpPgmDlg::GrpPgm_Close_clicked() {
  // Ignores a repeated close, so Leave() is not run twice.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_GrpPgmDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: GrpPgm_Close_clicked(); break;
    case KeyAct::kPageUp: GrpPgm_PageUp_clicked(); break;
    case KeyAct::kPageDown: GrpPgm_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

// The range is tested before the dialog is built, so a wrong number shows nothing at all.
void RunGrpPgmEditor(QWidget* parent, int group) {
  if (group < 0 || group >= P_GrpPgmDlg::kGroups) return;
  P_GrpPgmDlg dlg(parent);
  // If the record can't be read, the dialog is never run; it is dismissed without having been
  // shown modally.
  if (dlg.GrpPgm_win_create(group)) dlg.exec();
  else dlg.reject();
}
