/*
 * Edits authority level records on a form built once in the constructor and refilled by
 * Authority_win_create for the level in level_. The editing slots share one path: take the new
 * value, ask MayChange, read the record again through LevelRec, alter it, write all of it back
 * with PutFileRec and update the button. LevelRec hands out one static buffer, so a pointer from
 * it shows whatever the latest call loaded. Levels count from 0 in level_ and in the file, but
 * from 1 on the form and in OwnLevel.
 */
#include "program/employees/p_authoritydlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "entry/func_key_text.h"
#include "optmodel/auth_rows.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// Title, level and descriptor captions, the tab labels.
constexpr const char* apubAuthStr[] = {"AUTHORITY LEVEL PROGRAMMING", "AUTHORITY LEVEL", "DESCRIPTOR"};
constexpr const char* apubAuthTabs[] = {"OPTION#1", "OPTION#2", "OPTION#3", "OPTION#4", "OPTION#5", "OPTION#6"};
constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";
constexpr const char* kClose = "CLOSE";

// "28. ALLOW AUTHORITY LEVEL EDIT"
constexpr int kEditByte = 16;
constexpr uint8_t kEditMask = 0x40;

// Toggle rows on each tab page. The sum, 8 + 8 + 8 + 7 + 7 + 4 = 42, has to equal kRows, because
// the constructor's running row index fills captions_ and toggles_ from it; the static_assert
// below checks only the row table.
constexpr int kPageRows[6] = {8, 8, 8, 7, 7, 4};
constexpr int kQuickRow = P_AuthorityDlg::kRows - 1;
static_assert(P_AuthorityDlg::kRows == kAuthRowCount);

// Returns a static buffer that the next call overwrites, so a caller copies what it needs to keep.
// Clearing it first means a level that cannot be read comes out with a blank descriptor and no
// bits set.
uint8_t* LevelRec(int level) {
  static uint8_t rec[P_AuthorityDlg::kRecLen];
  std::memset(rec, 0, sizeof rec);
  GetFileRec(F_AUTH_OPT, uint16_t(level), 1, rec, sizeof rec);
  return rec;
}

// The signed-on employee's level (1..9), 0 for none.
int OwnLevel(remote_global* ctx) {
  if (ctx->swEmpNo <= 0) return 0;
  cashier_rec e{};
  // swEmpNo counts from 1 and the records from 0, so employee 5 is record 4.
  if (GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &e) < 0) return 0;
  const int level = BcdByte(e.ubAuthLevel);
  return level >= 1 && level <= 9 ? level : 0;
}

}  // namespace

P_AuthorityDlg::P_AuthorityDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_AuthorityDlg", "Authority Level Programming");
  title_->setObjectName("Authority_Label");
  levelLbl_ = new QLabel(this);
  levelLbl_->setObjectName("Authority_LvlNo_Lbl");
  levelLbl_->setGeometry(20, 45, 220, 40);
  number_ = MakeButton(this, "Authority_LvlNo_Btn", 240, 45, 120, 40);
  descLbl_ = new QLabel(this);
  descLbl_->setObjectName("Authority_Desc_Lbl");
  descLbl_->setGeometry(390, 45, 150, 40);
  desc_ = MakeButton(this, "Authority_Desc_Btn", 540, 45, 240, 40);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("Authority_TabMain");
  tabs_->setGeometry(5, 95, 790, 325);
  tabs_->tabBar()->setFont(Mono(12));
  int row = 0;
  for (int p = 0; p < 6; ++p) {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QString("Authority_Tab_%1").arg(p + 1));
    for (int r = 0; r < kPageRows[p]; ++r, ++row) {
      // Row runs on across the pages and is the index into kAuthRows: page 3 starts at row 8 + 8 =
      // 16, so its fourth toggle is row 19.
      const QString stem = QString("Authority_") + kAuthRows[row].stem;
      auto* box = new QWidget(page);
      box->setObjectName(row == 19 ? "Authority_CashDec_hbox" : stem + "_hBox");
      box->setGeometry(5, 5 + r * 36, 770, 34);
      captions_[row] = new QLabel(box);
      captions_[row]->setObjectName(stem + "_Lbl");
      captions_[row]->setGeometry(0, 0, 640, 34);
      toggles_[row] = MakeButton(box, stem + "_TBtn", 650, 0, 115, 34);
      toggles_[row]->setCheckable(true);
      // Without focus or auto-default, Space or Enter cannot flip a permission by accident.
      toggles_[row]->setFocusPolicy(Qt::NoFocus);
      toggles_[row]->setAutoDefault(false);
      // Connected to clicked, which setChecked does not emit, so redrawing the form never runs the
      // slot and writes nothing.
      connect(toggles_[row], &QPushButton::clicked, this, [this, row] { Authority_Toggle_clicked(row); });
    }
    tabs_->addTab(page, QString());
  }
  pageUp_ = MakeButton(this, "Authority_PageUp", 5, 430, 250, 45);
  pageDown_ = MakeButton(this, "Authority_PageDn", 270, 430, 250, 45);
  close_ = MakeButton(this, "Authority_Close", 625, 430, 170, 45);

  connect(number_, &QPushButton::clicked, this, &P_AuthorityDlg::Authority_LvlNo_Btn_clicked);
  connect(desc_, &QPushButton::clicked, this, &P_AuthorityDlg::Authority_Desc_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_AuthorityDlg::Authority_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_AuthorityDlg::Authority_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_AuthorityDlg::Authority_Close_clicked);
  connect(tabs_, &QTabWidget::currentChanged, this, &P_AuthorityDlg::Authority_TabMain_currentChanged);

  Authority_win_create(0);
}

// Leaves level_ alone, so callers set level_ first; otherwise the form would show one level while
// edits went to another. A level outside 0..8 leaves the form as it was.
void P_AuthorityDlg::Authority_win_create(int level) {
  if (level < 0 || level >= kLevels) return;
  const uint8_t* rec = LevelRec(level);
  title_->setText(apubAuthStr[0]);
  for (int p = 0; p < 6; ++p) tabs_->setTabText(p, apubAuthTabs[p]);
  levelLbl_->setText(apubAuthStr[1]);
  number_->setText(QString::number(level + 1));
  descLbl_->setText(apubAuthStr[2]);
  desc_->setText(FieldText(rec, kDescLen));
  for (int r = 0; r < kRows; ++r) {
    captions_[r]->setText(kAuthRows[r].caption);
    const bool on = rec[kAuthRows[r].byte] & kAuthRows[r].mask;
    toggles_[r]->setChecked(on);
    toggles_[r]->setText(on ? kYes : kNo);
  }
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(kClose);
}

// The system password passes at once. Otherwise GetNowAuth refreshes the permissions before the
// edit bit is tested. On refusal the form is redrawn from the file, which also puts back a toggle
// that the click has already flipped.
bool P_AuthorityDlg::MayChange(bool granting) {
  remote_global* ctx = GetECRpxgp();
  if (ctx->ubSysPass) return true;
  GetNowAuth(ctx);
  const bool edit = (ctx->aubAuth[kEditByte] & kEditMask) != 0;
  // A level may be given a right only by someone of another level.
  const bool own = granting && OwnLevel(ctx) == level_ + 1;
  if (edit && !own) return true;
  ShowErrorTitled(apubAuthStr[1], kErrInvalidAuthority);
  Authority_win_create(level_);
  return false;
}

void P_AuthorityDlg::Authority_LvlNo_Btn_clicked() {
  doTouchBuzzer();
  char text[16], result[8] = {};
  std::snprintf(text, sizeof text, "%d", level_ + 1);
  if (GetNumInput(apubAuthStr[1], result, sizeof result, text, 1, kLevels, 1, 0, 0, 0, 0) < 0) return;
  // An empty entry gives 0 here and is dropped by the range test, so the shown level stays.
  const int n = std::atoi(result);
  if (n < 1 || n > kLevels) return;
  level_ = n - 1;
  Authority_win_create(level_);
}

void P_AuthorityDlg::Authority_Desc_Btn_clicked() {
  doTouchBuzzer();
  char now[kDescLen + 1] = {}, result[kDescLen + 1] = {};
  std::memcpy(now, LevelRec(level_), kDescLen);
  if (GetStrInput(apubAuthStr[2], now, result, sizeof result, kDescLen, 0, 1, 0) < 0) return;
  // Asked after the entry, so the permission is judged at the moment of writing and a cancelled
  // entry raises no error. Passing false lets an employee with the edit right rename their own
  // level.
  if (!MayChange(false)) return;
  uint8_t* rec = LevelRec(level_);
  std::memset(rec, 0, kDescLen);
  // The descriptor is a fixed field of 12 bytes padded with zeros; a name of 12 characters fills
  // it and has no terminator.
  std::memcpy(rec, result, strnlen(result, kDescLen));
  PutFileRec(F_AUTH_OPT, uint16_t(level_), 1, rec, kRecLen);
  desc_->setText(FieldText(rec, kDescLen));
}

void P_AuthorityDlg::Authority_Toggle_clicked(int row) {
  doTouchBuzzer();
  if (row < 0 || row >= kRows) return;
  const AuthRow& a = kAuthRows[row];
  uint8_t* rec = LevelRec(level_);
  // The quick registration row flips the stored bit whatever the button shows.
  const bool on = row == kQuickRow ? !(rec[a.byte] & a.mask) : toggles_[row]->isChecked();
  // For a row with limits set, turning it off is the grant: on = false and limits = true give
  // granting = true. If the stored bit already matches, nothing changes and no permission is
  // needed; the quick row always differs, so it is always checked.
  if (bool(rec[a.byte] & a.mask) != on && !MayChange(on != a.limits)) return;
  // Read again after the check, so that the bit is changed in the record as it is now stored.
  rec = LevelRec(level_);
  rec[a.byte] = uint8_t(on ? rec[a.byte] | a.mask : rec[a.byte] & ~a.mask);
  PutFileRec(F_AUTH_OPT, uint16_t(level_), 1, rec, kRecLen);
  toggles_[row]->setChecked(on);
  toggles_[row]->setText(on ? kYes : kNo);
}

void P_AuthorityDlg::Authority_PageUp_clicked() {
  doTouchBuzzer();
  // Wraps round: from level 1 (index 0) it goes to level 9 (index 8).
  level_ = level_ == 0 ? kLevels - 1 : level_ - 1;
  Authority_win_create(level_);
}

void P_AuthorityDlg::Authority_PageDn_clicked() {
  doTouchBuzzer();
  level_ = level_ + 1 >= kLevels ? 0 : level_ + 1;
  Authority_win_create(level_);
}

void P_AuthorityDlg::Authority_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  // Reloads the permissions before leaving, so edits to the signed-on employee's level count from
  // here on.
  GetNowAuth(GetECRpxgp());
  Leave();
}

void P_AuthorityDlg::Authority_TabMain_currentChanged(int) {
  if (firstTab_) {
    firstTab_ = false;
    return;
  }
  doTouchBuzzer();
}

// The base handler is not called, so a key that KeyAction does not map does nothing here.
void P_AuthorityDlg::keyPressEvent(QKeyEvent* e) {
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: Authority_Close_clicked(); break;
    case KeyAct::kPageUp: Authority_PageUp_clicked(); break;
    case KeyAct::kPageDown: Authority_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunAuthorityEditor(QWidget* parent) {
  P_AuthorityDlg dlg(parent);
  dlg.exec();
}
