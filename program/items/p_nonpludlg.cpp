/*
 * Lets the operator edit one four-byte in-store code format on a working copy. NonPlu_win_create
 * fills rec_ from the record file, each entry handler changes only its own byte or bits of rec_,
 * and Draw turns rec_ into the texts on the buttons. Nothing reaches the file until the close
 * handler has passed the copy through CheckNonPluFormat and found that it differs from the stored
 * record. RunNonPluEditor loads the record first and only then runs the dialog.
 */
#include "program/items/p_nonpludlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "platform/pwfail.h"
#include "program/items/item_screen.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/non_plu.h"
#include "store/record_files.h"
#include "optmodel/item_texts.h"

using namespace itemscreen;

using namespace itemtext;

namespace {

// Menu entries of the formats; the title shows each without its first four
// characters.
constexpr const char* xNonPluEntry[P_NonPluDlg::kFormats] = {
    "1.  PLU#02~", "2.  PLU#20~", "3.  PLU#21~", "4.  PLU#22~", "5.  PLU#23~", "6.  PLU#24~",
    "7.  PLU#25~", "8.  PLU#26~", "9.  PLU#27~", "10. PLU#28~", "11. PLU#29~"};
// Title format, then the captions of the rows.

constexpr int kField1 = 0, kField2 = 1, kFlags = 2, kDecimals = 3;
// The content choice starts at bit 1 of the flags byte, so choice 2 is stored as 4 and comes back
// as 2 after masking and shifting.
constexpr int kContentShift = 1;
constexpr int kMaxCodeDigits = 18;

}  // namespace

// The lengths are added as plain binary values, which agrees with the entries because each is a
// single digit. Lengths 9 and 9 make 18 and pass; with the check digit they make 19 and fail.
int CheckNonPluFormat(const uint8_t rec[P_NonPluDlg::kRecLen]) {
  const int digits = rec[kField1] + rec[kField2] + ((rec[kFlags] & kNonPluCheckDigit) ? 1 : 0);
  return digits > kMaxCodeDigits ? kErrNonPluCodeRange : 0;
}

P_NonPluDlg::P_NonPluDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_NonPluDlg", "Non-PLU Programming");
  title_->setObjectName("NonPlu_Title");
  const char* names[6] = {"NonPlu_LField1_Btn", "NonPlu_LField2_Btn", "NonPlu_CField2_Btn",
                          "NonPlu_PrcCheck_Btn", "NonPlu_TDFiled2_Btn", "NonPlu_BarcodeType_Btn"};
  QPushButton* buttons[6];
  for (int r = 0; r < 6; ++r) {
    captions_[r] = new QLabel(this);
    captions_[r]->setObjectName(QString("NonPlu_Label%1").arg(r + 1));
    captions_[r]->setGeometry(20, 60 + r * 60, 420, 45);
    buttons[r] = MakeButton(this, names[r], 450, 60 + r * 60, 320, 45);
  }
  field1_ = buttons[0];
  field2_ = buttons[1];
  content_ = buttons[2];
  checkDigit_ = buttons[3];
  // Qt flips a checkable button before it emits clicked, so the handler finds the new state in
  // isChecked().
  checkDigit_->setCheckable(true);
  decimals_ = buttons[4];
  barcodeType_ = buttons[5];
  close_ = MakeButton(this, "NonPlu_Close", 625, 430, 170, 45);
  connect(field1_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_LField1_Btn_clicked);
  connect(field2_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_LField2_Btn_clicked);
  connect(content_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_CField2_Btn_clicked);
  connect(checkDigit_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_PrcCheck_Btn_clicked);
  connect(decimals_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_TDFiled2_Btn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_NonPluDlg::NonPlu_Close_clicked);
}

bool P_NonPluDlg::NonPlu_win_create(int index) {
  // Reading into a local buffer first means that a bad index or a failed read leaves format_, rec_
  // and the screen as they were.
  uint8_t rec[kRecLen];
  if (index < 0 || index >= kFormats || GetFileRec(F_NON_PLU, uint16_t(index), 1, rec, kRecLen) != 1) return false;
  format_ = uint16_t(index);
  std::memcpy(rec_, rec, kRecLen);
  Draw();
  return true;
}

void P_NonPluDlg::Draw() {
  char title[60];
  // Index 0 is shown as 1. The shorter numbers are padded to the same width, so skipping four
  // characters fits all entries: "10. PLU#28~" becomes "PLU#28~".
  std::snprintf(title, sizeof title, apubNonPluStr[0], format_ + 1, xNonPluEntry[format_] + 4);
  title_->setText(title);
  for (int r = 0; r < 6; ++r) captions_[r]->setText(apubNonPluStr[r + 1]);
  field1_->setText(QString::fromStdString(BcdDigits(rec_ + kField1, 1)));
  field2_->setText(QString::fromStdString(BcdDigits(rec_ + kField2, 1)));
  const int content = (rec_[kFlags] & kNonPluContentMask) >> kContentShift;
  // A stored value past the three menu entries shows an empty button instead of indexing beyond
  // them.
  content_->setText(content < 3 ? xField2Menu[content] : "");
  const bool check = rec_[kFlags] & kNonPluCheckDigit;
  checkDigit_->setChecked(check);
  checkDigit_->setText(apubYesNo[check ? 0 : 1]);
  decimals_->setText(QString::fromStdString(BcdDigits(rec_ + kDecimals, 1)));
  // The barcode type is not offered.
  captions_[5]->hide();
  barcodeType_->hide();
  close_->setText(apubYesNo[2]);
}

// Here row indexes apubNonPluStr, where 0 is the title, so it is one more than the index in
// captions_. A negative return from the input or a value above maximum leaves the working copy
// unchanged.
void P_NonPluDlg::AskDigit(int row, int byte, int maximum) {
  doTouchBuzzer();
  char text[4] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%s", BcdDigits(rec_ + byte, 1).c_str());
  if (GetNumInput(apubNonPluStr[row], result, sizeof result, text, 0, uint32_t(maximum), 1, 0, 0, 0, 0) < 0) return;
  const int v = std::atoi(result);
  if (v < 0 || v > maximum) return;
  rec_[byte] = uint8_t(v);
  Draw();
}

void P_NonPluDlg::NonPlu_LField1_Btn_clicked() { AskDigit(1, kField1, 9); }

void P_NonPluDlg::NonPlu_LField2_Btn_clicked() { AskDigit(2, kField2, 9); }

void P_NonPluDlg::NonPlu_TDFiled2_Btn_clicked() { AskDigit(5, kDecimals, 3); }

void P_NonPluDlg::NonPlu_CField2_Btn_clicked() {
  doTouchBuzzer();
  const int c = DspPopupMenu(3, apubNonPluStr[3], xField2Menu, 0, 0, 2, 280, kPopupCentre, kPopupCentre);
  if (c < 0 || c > 2) return;
  // The old choice is cleared before the new one is set; flag bits outside the mask keep their
  // value.
  rec_[kFlags] = uint8_t((rec_[kFlags] & ~kNonPluContentMask) | (c << kContentShift));
  Draw();
}

void P_NonPluDlg::NonPlu_PrcCheck_Btn_clicked() {
  doTouchBuzzer();
  const bool on = checkDigit_->isChecked();
  rec_[kFlags] = uint8_t(on ? rec_[kFlags] | kNonPluCheckDigit : rec_[kFlags] & ~kNonPluCheckDigit);
  checkDigit_->setText(apubYesNo[on ? 0 : 1]);
}

void P_NonPluDlg::NonPlu_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  // The check comes before any write, and on failure the dialog stays open with the entries
  // intact, so they can be corrected.
  if (const int rc = CheckNonPluFormat(rec_); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  uint8_t stored[kRecLen];
  int rc = 0;
  // An unchanged format is not written again. A record that cannot be read back counts as changed.
  if (GetFileRec(F_NON_PLU, format_, 1, stored, kRecLen) != 1 || std::memcmp(stored, rec_, kRecLen) != 0) {
    // The guard lives only for the write and is gone before an error is displayed.
    PowerFailGuard whole;
    rc = PutFileRec(F_NON_PLU, format_, 1, rec_, kRecLen);
  }
  if (rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  Leave();
}

void P_NonPluDlg::keyPressEvent(QKeyEvent* e) {
  if (KeyAction(e->key()) == KeyAct::kClose) NonPlu_Close_clicked();
}

void RunNonPluEditor(QWidget* parent, int index) {
  if (index < 0 || index >= P_NonPluDlg::kFormats) return;
  P_NonPluDlg dlg(parent);
  if (dlg.NonPlu_win_create(index)) dlg.exec();
  else dlg.reject();
}
