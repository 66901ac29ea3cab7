/*
 * Deletes one PLU, or each PLU of a code range, from a touch form. The constructor lays out blank
 * rows, and PluDelete_win_create, called once `mode` is set, fills them: from the record PluCode
 * points at in mode 1, otherwise with two zeroed codes to be typed in. The code buttons put their
 * answers into p_pludel_1 and p_pludel_2, and the delete button asks for confirmation before it
 * hands those codes to DeleteCode or DeleteRange. An error keeps the form open, while success or
 * cancel closes it through Leave.
 */
#include "program/plu/p_pludeletedlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "platform/console.h"
#include "program/plu/pick_common.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"

// Kept at file scope so that PluCode can go on pointing into p_pludel_1 after the dialog is gone.
price_plu_main p_pludel_1{};
price_plu_main p_pludel_2{};

namespace {

using namespace pluprog;

// The texts are picked by literal index all through the class, so a new one belongs at the end;
// inserted in the middle it would shift the captions after it.
const char* const xPgm_PluDelPgm[] = {"PLU DELETE PROGRAMMING",
                                      "DELETE PLU#",
                                      "DESCRIPTOR",
                                      "GROUP LINK #1",
                                      "PLU STATUS GROUP LINK#",
                                      "FROM PLU#",
                                      "TO PLU#",
                                      "DELETE",
                                      "CANCEL",
                                      "PLU DELETE",
                                      "ARE YOU SURE?"};
constexpr const char* kSelectPlu = "SELECT PLU";
constexpr int kNameLen = 12;
// The value is the index into rowLbl_, rowBtn_ and kNames as well as the grid row. The two codes
// come first because `r <= kCode2` picks the clickable rows and range mode hides everything from
// kDesc on.
enum Row { kCode1, kCode2, kDesc, kGroup, kStatus, kRows };

// The 12-character name at the start of record `number` - 1 of `file`;
// empty for number 0 or a record that cannot be read.
QString LinkName(int file, int number) {
  if (number <= 0) return QString();
  uint8_t rec[256] = {};
  // Links count from 1 and records from 0, so link 3 reads record 2.
  if (GetFileRec(file, uint16_t(number - 1), 1, rec, sizeof rec) < 0) return QString();
  const char* name = reinterpret_cast<const char*>(rec);
  // The length is bounded because a name that fills all 12 characters has no terminator.
  return QString::fromLatin1(name, int(strnlen(name, kNameLen)));
}

// Range mode starts with zeroed codes, so zero stands for a bound that has not been entered.
bool AllZero(const uint8_t code[9]) {
  for (int i = 0; i < kPluCodeLen; ++i)
    if (code[i] != 0) return false;
  return true;
}

}  // namespace

P_PluDeleteDlg::P_PluDeleteDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_PluDeleteDlg");
  setModal(modal);
  auto* back = FormBack(this, "PluDelete");
  title_ = TitleBar(back, "PluDelete", QRect(0, 0, 800, 35));

  auto* opt = new QFrame(back);
  opt->setObjectName("PluDelete_Frame_Opt");
  opt->setGeometry(5, 40, 790, 207);
  auto* grid = new QGridLayout(opt);
  static const char* const kNames[kRows] = {"PluNo1", "PluNo2", "Desc", "GrpLink", "StsLink"};
  for (int r = 0; r < kRows; ++r) {
    rowLbl_[r] = new QLabel(opt);
    rowLbl_[r]->setObjectName(QString("PluDelete_%1_Lbl").arg(kNames[r]));
    rowBtn_[r] = new QPushButton(opt);
    rowBtn_[r]->setObjectName(QString("PluDelete_%1_Btn").arg(kNames[r]));
    // Buttons that take no focus leave key presses to the dialog, where keyPressEvent handles
    // them.
    rowBtn_[r]->setFocusPolicy(Qt::NoFocus);
    rowBtn_[r]->setAutoDefault(false);
    // Just the two code rows react to a touch; the other buttons only display values.
    rowBtn_[r]->setEnabled(r <= kCode2);
    grid->addWidget(rowLbl_[r], r, 0);
    grid->addWidget(rowBtn_[r], r, 1);
  }

  auto* bottom = new QFrame(back);
  bottom->setObjectName("PluDelete_Frame_End");
  bottom->setGeometry(5, 440, 790, 35);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 0, 0, 0);
  delete_ = new QPushButton(bottom);
  delete_->setObjectName("PluDelete_Delete");
  cancel_ = new QPushButton(bottom);
  cancel_->setObjectName("PluDelete_Cancel");
  for (QPushButton* b : {delete_, cancel_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  languageChange();
  connect(rowBtn_[kCode1], &QPushButton::clicked, this, &P_PluDeleteDlg::PluDelete_PluNo1_Btn_clicked);
  connect(rowBtn_[kCode2], &QPushButton::clicked, this, &P_PluDeleteDlg::PluDelete_PluNo2_Btn_clicked);
  connect(delete_, &QPushButton::clicked, this, &P_PluDeleteDlg::PluDelete_Delete_clicked);
  connect(cancel_, &QPushButton::clicked, this, &P_PluDeleteDlg::PluDelete_Cancel_clicked);
  init();
}

P_PluDeleteDlg::~P_PluDeleteDlg() = default;

void P_PluDeleteDlg::init() {
  setGeometry(0, 0, 800, 480);
  firstPos = lastPos = 0;
}

void P_PluDeleteDlg::languageChange() {
  setWindowTitle("PLU Delete Programming");
  title_->clear();
  for (int r = 0; r < kRows; ++r) {
    rowLbl_[r]->clear();
    rowBtn_[r]->setText(QString());
  }
  delete_->setText(QString());
  cancel_->setText(QString());
}

void P_PluDeleteDlg::PluDelete_win_create() {
  title_->setText(xPgm_PluDelPgm[0]);
  delete_->setText(xPgm_PluDelPgm[7]);
  cancel_->setText(xPgm_PluDelPgm[8]);
  // Any mode other than 1 counts as a range. Zeroing both codes makes DeleteRange refuse until
  // both bounds have been entered.
  if (mode != kModeOne) {
    p_pludel_1 = price_plu_main{};
    p_pludel_2 = price_plu_main{};
    rowLbl_[kCode1]->setText(xPgm_PluDelPgm[5]);
    rowBtn_[kCode1]->setText(QString::fromStdString(CodeDigits(p_pludel_1.aubPluCode)));
    rowLbl_[kCode2]->setText(xPgm_PluDelPgm[6]);
    rowBtn_[kCode2]->setText(QString::fromStdString(CodeDigits(p_pludel_2.aubPluCode)));
    for (int r = kDesc; r < kRows; ++r) {
      rowLbl_[r]->hide();
      rowBtn_[r]->hide();
    }
    return;
  }
  int position = 0;
  price_plu_main found{};
  // The search fills a local record, as PluCode may point into p_pludel_1 itself. When it fails,
  // `shown` goes false and the delete button answers kErrNoData instead of deleting.
  if (PluCode == nullptr || SrhPLU(&found, PluCode, &position) < 0) {
    ConsolePrintf("W Fail\n\r");
    shown = false;
    return;
  }
  p_pludel_1 = found;
  shown = true;
  firstPos = lastPos = uint16_t(position);
  rowLbl_[kCode1]->setText(xPgm_PluDelPgm[1]);
  rowBtn_[kCode1]->setText(QString::fromStdString(CodeDigits(p_pludel_1.aubPluCode)));
  rowLbl_[kCode2]->hide();
  rowBtn_[kCode2]->hide();
  rowLbl_[kDesc]->setText(xPgm_PluDelPgm[2]);
  rowBtn_[kDesc]->setText(QString::fromLatin1(p_pludel_1.acDesc, int(strnlen(p_pludel_1.acDesc, 20))));
  rowLbl_[kGroup]->setText(xPgm_PluDelPgm[3]);
  rowBtn_[kGroup]->setText(LinkName(F_GROUP, BcdByte(p_pludel_1.ubGroup)));
  rowLbl_[kStatus]->setText(xPgm_PluDelPgm[4]);
  int16_t status = 0;
  // A status link that is not valid BCD is treated as 0, for which LinkName gives an empty text.
  if (BcdChg(UI, p_pludel_1.aubStatus, sizeof p_pludel_1.aubStatus, &status, 2) < 0) status = 0;
  rowBtn_[kStatus]->setText(LinkName(F_PLU_ST, status));
}

// `code` goes in as the proposed entry and comes out as the answer. The limit of 18 digits matches
// nine BCD bytes of two digits each. Callers pass a copy, so a cancelled or rejected entry leaves
// the stored code alone.
bool P_PluDeleteDlg::AskCode(uint8_t code[9]) {
  char initial[24];
  std::snprintf(initial, sizeof initial, "%s", CodeDigits(code).c_str());
  char result[24] = {};
  if (GetNumInput(xPgm_PluDelPgm[1], result, sizeof result, initial, 0, 0, 18, 0, 0, 1, 0) != 0) return false;
  if (int rc = CodeFromDigits(result, code); rc < 0) {
    ShowErrTitled(xPgm_PluDelPgm[1], rc);
    return false;
  }
  return true;
}

void P_PluDeleteDlg::PluDelete_PluNo1_Btn_clicked() {
  doTouchBuzzer();
  uint8_t code[kPluCodeLen];
  std::memcpy(code, p_pludel_1.aubPluCode, kPluCodeLen);
  if (!AskCode(code)) return;
  if (mode != kModeOne) {
    std::memcpy(p_pludel_1.aubPluCode, code, kPluCodeLen);
    rowBtn_[kCode1]->setText(QString::fromStdString(CodeDigits(code)));
    return;
  }
  price_plu_main found{};
  int position = 0;
  // In mode 1 the new code must belong to an existing PLU; if the search fails, the PLU shown
  // before stays in place.
  if (int rc = SrhPLU(&found, code, &position); rc < 0) {
    ShowErrTitled(xPgm_PluDelPgm[1], rc);
    return;
  }
  p_pludel_1 = found;
  // PluCode must point at the global record, since `found` ends with this function.
  // PluDelete_win_create then searches by it again and refills the rows.
  PluCode = p_pludel_1.aubPluCode;
  PluDelete_win_create();
}

void P_PluDeleteDlg::PluDelete_PluNo2_Btn_clicked() {
  doTouchBuzzer();
  uint8_t code[kPluCodeLen];
  std::memcpy(code, p_pludel_2.aubPluCode, kPluCodeLen);
  if (!AskCode(code)) return;
  // The bound is taken without a search, so it may be a number that has no PLU of its own.
  std::memcpy(p_pludel_2.aubPluCode, code, kPluCodeLen);
  rowBtn_[kCode2]->setText(QString::fromStdString(CodeDigits(code)));
}

int P_PluDeleteDlg::DeleteCode(const uint8_t code[9]) {
  // The record as it stands under this code now: an index position taken
  // earlier may name another PLU once a terminal has added or deleted one.
  price_plu_main plu{};
  int position = 0;
  if (int rc = SrhPLU(&plu, code, &position); rc < 0) return rc;
  const int rc = MngPLU(kPluOpDelete, &plu);
  return rc < 0 ? rc : 0;
}

int P_PluDeleteDlg::DeleteRange() {
  const uint8_t* from = p_pludel_1.aubPluCode;
  const uint8_t* to = p_pludel_2.aubPluCode;
  // These checks run before anything is deleted: both bounds entered, both valid BCD, and FROM not
  // above TO. Equal bounds pass and cover a single code.
  if (AllZero(from) || AllZero(to)) return kErrWrongValue;
  if (int rc = BcdCheck(from, kPluCodeLen); rc < 0) return rc;
  if (int rc = BcdCheck(to, kPluCodeLen); rc < 0) return rc;
  if (PluComp(from, to) > 0) return kErrRangeOver;
  // From the top of the range down, the range's positions found afresh for
  // each PLU: what another terminal adds or deletes meanwhile never shifts
  // the deletion onto a PLU outside the range.
  uint8_t previous[kPluCodeLen] = {};
  for (;;) {
    int first = 0, last = 0;
    // With PLUs 12, 20 and 30 in the range 10 to 30, the passes delete 30, then 20, then 12; after
    // that first exceeds last and the result is 0. A range without PLUs returns 0 on the first
    // pass. An error part way leaves the PLUs already deleted as they are.
    if (int rc = PluRangePositions(from, to, &first, &last); rc < 0) return rc;
    if (first > last) return 0;
    price_plu_main plu{};
    if (int rc = PluAtPosition(last, &plu); rc < 0) return rc;
    // A PLU that stays after its deletion was answered must not be tried for ever.
    if (std::memcmp(previous, plu.aubPluCode, kPluCodeLen) == 0) return kErrNoData;
    std::memcpy(previous, plu.aubPluCode, kPluCodeLen);
    firstPos = uint16_t(first);
    lastPos = uint16_t(last);
    if (int rc = DeleteCode(plu.aubPluCode); rc < 0) return rc;
  }
}

void P_PluDeleteDlg::PluDelete_Delete_clicked() {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithMsgTitle(xPgm_PluDelPgm[9], xPgm_PluDelPgm[10], &yes, 0);
  if (yes != 1) return;
  int rc = 0;
  if (mode == kModeOne)
    rc = shown ? DeleteCode(p_pludel_1.aubPluCode) : kErrNoData;
  else
    rc = DeleteRange();
  if (rc < 0) {
    ShowErrTitled(kSelectPlu, rc);
    return;
  }
  Leave();
}

// Deleting and cancelling both end in accept(), so the result of exec() does not tell them apart.
void P_PluDeleteDlg::Leave() {
  accept();
}

void P_PluDeleteDlg::PluDelete_Cancel_clicked() {
  doTouchBuzzer();
  Leave();
}

void P_PluDeleteDlg::keyPressEvent(QKeyEvent* e) {
  // The base class is not called, so Escape takes the same path as the Cancel button and other
  // keys do nothing.
  if (e->key() == kHwKeyBase + kFcDone || e->key() == Qt::Key_Escape) PluDelete_Cancel_clicked();
}
