/*
 * Lets the user page through the employees and set the group of each slot. The drawing method
 * takes employee and page as arguments, so every handler first updates employee_ and page_ and
 * then redraws. The record is not kept between calls: both a redraw and an edit read it from the
 * file again. A chosen group goes into a fresh copy of the record, back to the file and then onto
 * its row.
 */
#include "program/employees/p_grpbyempdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// Title format, employee caption, the three column headers.
constexpr const char* apubGrpByEmpStr[] = {"GROUPS BY EMPLOYEE#%3d PROGRAMMING", "GROUPS BY EMPLOYEE#", "#", "GROUP#",
                                           "DESCRIPTOR"};
constexpr const char* kClose = "CLOSE";
constexpr int kGroupList = 30;  // the PLU group list of GetItemList
constexpr int kGroupRecLen = 16;
constexpr int kDescLen = 12;

// The result of the read is not looked at, so the buffer is cleared first: where nothing is
// delivered the slots come out as 00.
void ReadSlots(int employee, uint8_t rec[P_GrpByEmpDlg::kSlots]) {
  std::memset(rec, 0, P_GrpByEmpDlg::kSlots);
  GetFileRec(F_GRP_BY_E, uint16_t(employee), 1, rec, P_GrpByEmpDlg::kSlots);
}

}  // namespace

// The table pointer is tested before its entry, and an entry with address 0 counts as no employees
// whatever its max says.
int GrpByEmpCount() {
  if (paxFileTab == nullptr || paxFileTab[F_GRP_BY_E].addr == 0) return 0;
  return paxFileTab[F_GRP_BY_E].max;
}

P_GrpByEmpDlg::P_GrpByEmpDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_GrpByEmpDlg", "Group By Employee Programming");
  title_->setObjectName("GrpByEmp_Label");
  empLbl_ = new QLabel(this);
  empLbl_->setObjectName("GrpByEmp_EmpNo_Lbl");
  empLbl_->setGeometry(20, 45, 260, 36);
  number_ = MakeButton(this, "GrpByEmp_EmpNo_Btn", 290, 45, 120, 36);
  const char* heads[3] = {"GrpByEmp_Cnt", "GrpByEmp_Btn", "GrpByEmp_Desc"};
  const int x[3] = {20, 100, 240}, w[3] = {70, 130, 400};
  for (int c = 0; c < 3; ++c) {
    headers_[c] = new QLabel(this);
    headers_[c]->setObjectName(heads[c]);
    headers_[c]->setGeometry(x[c], 88, w[c], 30);
  }
  // Each button's id in this group is its row, 0 to 9, so one slot serves all ten buttons and gets
  // the row as its argument.
  auto* group = new QButtonGroup(this);
  group->setObjectName("GrpByEmp_GBtn");
  for (int r = 0; r < kRows; ++r) {
    const QString end = QString("_%1").arg(QChar('a' + r));
    const int y = 120 + r * 30;
    slots_[r] = new QLabel(this);
    slots_[r]->setObjectName("GrpByEmp_Cnt" + end);
    slots_[r]->setGeometry(x[0], y, w[0], 28);
    groups_[r] = MakeButton(this, "GrpByEmp_Btn" + end, x[1], y, w[1], 28);
    group->addButton(groups_[r], r);
    descs_[r] = new QLabel(this);
    descs_[r]->setObjectName("GrpByEmp_Desc" + end);
    descs_[r]->setGeometry(x[2], y, w[2], 28);
  }
  pageUp_ = MakeButton(this, "GrpByEmp_PageUp", 5, 430, 250, 45);
  pageDown_ = MakeButton(this, "GrpByEmp_PageDn", 270, 430, 250, 45);
  close_ = MakeButton(this, "GrpByEmp_Close", 625, 430, 170, 45);

  connect(number_, &QPushButton::clicked, this, &P_GrpByEmpDlg::GrpByEmp_EmpNo_Btn_clicked);
  connect(group, &QButtonGroup::idClicked, this, &P_GrpByEmpDlg::GrpByEmp_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_GrpByEmpDlg::GrpByEmp_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_GrpByEmpDlg::GrpByEmp_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_GrpByEmpDlg::GrpByEmp_Close_clicked);

  // Drawing comes last because it sets the text of every widget made above.
  GrpByEmp_win_create(0, 0);
}

// The slot holds the group number in BCD, and group records count from 0: 0x25 is shown as 25 and
// its descriptor comes from record 24. Group 0 or a failed read clears the descriptor, so that the
// text of the page drawn before does not stay.
void P_GrpByEmpDlg::DrawRow(int row, uint8_t group) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", BcdByte(group));
  groups_[row]->setText(text);
  const int g = BcdByte(group);
  uint8_t rec[kGroupRecLen] = {};
  if (g >= 1 && g <= 99 && GetFileRec(F_GROUP, uint16_t(g - 1), 1, rec, kGroupRecLen) == 1)
    descs_[row]->setText(FieldText(rec, kDescLen));
  else
    descs_[row]->clear();
}

void P_GrpByEmpDlg::GrpByEmp_win_create(unsigned short employee, unsigned short page) {
  uint8_t rec[kSlots];
  ReadSlots(employee, rec);
  char text[48];
  std::snprintf(text, sizeof text, apubGrpByEmpStr[0], employee + 1);
  title_->setText(toUniString(text));
  empLbl_->setText(apubGrpByEmpStr[1]);
  number_->setText(QString::number(employee + 1));
  for (int c = 0; c < 3; ++c) headers_[c]->setText(apubGrpByEmpStr[2 + c]);
  for (int r = 0; r < kRows; ++r) {
    // Page 2, row 4 is slot 24, shown to the user as 25.
    const int slot = kRows * page + r;
    std::snprintf(text, sizeof text, "%02d", slot + 1);
    slots_[r]->setText(text);
    // A page past the third would index beyond the 30 bytes, so such rows are drawn as an empty
    // slot.
    DrawRow(r, slot < kSlots ? rec[slot] : 0);
  }
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(kClose);
}

void P_GrpByEmpDlg::GrpByEmp_EmpNo_Btn_clicked() {
  doTouchBuzzer();
  const int count = GrpByEmpCount();
  if (count <= 0) return;
  char text[16], result[8] = {};
  std::snprintf(text, sizeof text, "%d", employee_ + 1);
  // The entry is as wide as the highest employee number needs: 45 employees give two digits.
  const int digits = count >= 100 ? 3 : count >= 10 ? 2 : 1;
  if (GetNumInput(apubGrpByEmpStr[1], result, sizeof result, text, 1, uint32_t(count), digits, 0, 0, 0, 0) < 0) return;
  const int n = std::atoi(result);
  // Checked again before n - 1 becomes a record index; an empty result converts to 0 and is
  // dropped here.
  if (n < 1 || n > count) return;
  employee_ = uint16_t(n - 1);
  page_ = 0;
  GrpByEmp_win_create(employee_, page_);
}

void P_GrpByEmpDlg::GrpByEmp_Btn_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  // A result outside 0..99 leaves the record alone. 0 is accepted and empties the slot; 99 is the
  // most one BCD byte holds.
  const int g = GetItemList(kGroupList, 0, 0, 0);
  if (g < 0 || g > 99) return;
  const int slot = kRows * page_ + row;
  uint8_t rec[kSlots];
  // The whole record is written back below, so it is read just before the change to keep the other
  // 29 slots as the file has them.
  ReadSlots(employee_, rec);
  rec[slot] = ToBcdByte(g);
  PutFileRec(F_GRP_BY_E, employee_, 1, rec, kSlots);
  DrawRow(row, rec[slot]);
}

void P_GrpByEmpDlg::GrpByEmp_PageUp_clicked() {
  doTouchBuzzer();
  const int count = GrpByEmpCount();
  if (page_ > 0) {
    --page_;
  } else {
    // Before the first page comes the third page of the previous employee, and before the first
    // employee the last one. With no employees the index stays 0 rather than becoming -1.
    page_ = kPages - 1;
    employee_ = uint16_t(employee_ == 0 ? (count > 0 ? count - 1 : 0) : employee_ - 1);
  }
  GrpByEmp_win_create(employee_, page_);
}

void P_GrpByEmpDlg::GrpByEmp_PageDn_clicked() {
  doTouchBuzzer();
  const int count = GrpByEmpCount();
  if (page_ + 1 < kPages) {
    ++page_;
  } else {
    page_ = 0;
    // After the last employee comes the first; a count of 0 also ends at index 0.
    employee_ = uint16_t(employee_ + 1 >= count ? 0 : employee_ + 1);
  }
  GrpByEmp_win_create(employee_, page_);
}

void P_GrpByEmpDlg::GrpByEmp_Close_clicked() {
  // A second close is dropped before it sounds the buzzer or leaves again.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_GrpByEmpDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: GrpByEmp_Close_clicked(); break;
    case KeyAct::kPageUp: GrpByEmp_PageUp_clicked(); break;
    case KeyAct::kPageDown: GrpByEmp_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunGrpByEmpEditor(QWidget* parent) {
  P_GrpByEmpDlg dlg(parent);
  dlg.exec();
}
