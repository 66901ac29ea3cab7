/*
 * Lets the user edit a table of five rounding ranges on a touch screen and stores it inside a
 * larger option record. The constructor builds the rows, then GenRnd_win_create copies the stored
 * bytes into ranges_, which Draw shows and Ask changes. Nothing reaches the file until
 * GenRnd_Close_clicked has run CheckRoundingTable on ranges_; a refused table keeps the dialog
 * open with the entries intact. Closing merges the twenty bytes into a newly read record, so the
 * rest of that record goes back as it was read.
 */
#include "program/items/p_genrnddlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "platform/pwfail.h"
#include "program/items/item_screen.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// Title, then the column headings.
constexpr const char* apubRndOptStr[] = {"ROUNDING SYSTEM", "RANGE#", "START", "END", "VALUE"};

// The record is read and written at this full length; the ranges take up bytes 39 to 58 of it.
constexpr int kGeneralOptLen = 132;
constexpr int kStart = 0, kEnd = 1, kValue = 2;

// AnyField finds the last row in use, so a row with nothing but a value counts there. Bounds
// leaves the value out, so the overlap and order checks pass over such a row.
struct Range {
  int start, end, value;
  bool AnyField() const { return start != 0 || end != 0 || value != 0; }
  bool Bounds() const { return start != 0 || end != 0; }
};

// A field's number; a nibble that is no digit reads as a number no check
// lets pass.
int Number(const uint8_t* field, int digits) {
  int v = 0;
  for (char c : BcdDigits(field, digits)) v = c >= '0' && c <= '9' ? v * 10 + (c - '0') : 9999;
  return v;
}

// Each range takes four bytes: start in byte 0, end in byte 1, value in bytes 2 and 3. Row index 2
// therefore begins at byte 8 of the table.
Range RangeAt(const uint8_t* ranges, int i) {
  const uint8_t* r = ranges + 4 * i;
  return {Number(r + kStart, 2), Number(r + kEnd, 2), Number(r + kValue, 3)};
}

}  // namespace

// Works on decoded numbers and returns the first failure found, so the order of the three passes
// decides which message the user sees. A table of zeros has no row in use and passes.
int CheckRoundingTable(const uint8_t ranges[P_GenRndDlg::kBytes]) {
  constexpr int n = P_GenRndDlg::kRanges;
  Range r[n];
  for (int i = 0; i < n; ++i) r[i] = RangeAt(ranges, i);
  // Walks back from the last row, skips the empty ones and tests just the first used row it meets.
  // With rows 0-4 and 5-9 filled, that is 5-9, and its end of 9 passes; 5-8 would be refused.
  for (int i = n - 1; i >= 0; --i) {
    if (!r[i].AnyField()) continue;
    if (r[i].end != 9 && r[i].end != 99) return kErrFinalEnd;
    break;
  }
  for (int j = n - 1; j >= 1; --j) {
    if (!r[j].Bounds()) continue;
    // Each start must lie above the start and end of all earlier rows. 0-4 followed by 5-9 passes
    // since 5 is above 4; 0-5 followed by 5-9 fails on 5 <= 5. Empty earlier rows count as 0-0, so
    // a range that starts at 0 fits in the first row alone.
    for (int k = 0; k < j; ++k)
      if (r[j].start <= r[k].start || r[j].start <= r[k].end) return kErrRangeOverlap;
  }
  for (int i = 0; i < n; ++i)
    if (r[i].Bounds() && r[i].start > r[i].end) return kErrStartAfterEnd;
  return 0;
}

P_GenRndDlg::P_GenRndDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_GenRndDlg", "Rounding System Programming");
  title_->setObjectName("GenRnd_Title");
  constexpr int kColumnX[4] = {60, 220, 420, 620};
  for (int c = 0; c < 4; ++c) {
    headings_[c] = new QLabel(this);
    headings_[c]->setObjectName(QString("GenRnd_Heading%1").arg(c + 1));
    headings_[c]->setGeometry(kColumnX[c], 50, 150, 35);
    headings_[c]->setAlignment(Qt::AlignCenter);
  }
  // One group per column, with the row number as button id, so a single slot per column learns
  // which row was tapped.
  auto* starts = new QButtonGroup(this);
  auto* ends = new QButtonGroup(this);
  auto* values = new QButtonGroup(this);
  for (int i = 0; i < kRanges; ++i) {
    const int y = 95 + i * 62;
    numbers_[i] = new QLabel(QString::number(i + 1), this);
    numbers_[i]->setGeometry(kColumnX[0], y, 150, 45);
    numbers_[i]->setAlignment(Qt::AlignCenter);
    auto button = [&](const char* name, int x, QButtonGroup* group) {
      auto* b = MakeButton(this, QString("GenRnd_%1_Btn%2").arg(name).arg(i + 1), x, y, 150, 45);
      group->addButton(b, i);
      return b;
    };
    start_[i] = button("Start", kColumnX[1], starts);
    end_[i] = button("End", kColumnX[2], ends);
    value_[i] = button("Value", kColumnX[3], values);
    auto* dash = new QLabel("-", this);
    dash->setGeometry(kColumnX[1] + 160, y, 30, 45);
    auto* equals = new QLabel("=", this);
    equals->setGeometry(kColumnX[2] + 160, y, 30, 45);
  }
  connect(starts, &QButtonGroup::idClicked, this, &P_GenRndDlg::GenRnd_Start_Btn_clicked);
  connect(ends, &QButtonGroup::idClicked, this, &P_GenRndDlg::GenRnd_End_Btn_clicked);
  connect(values, &QButtonGroup::idClicked, this, &P_GenRndDlg::GenRnd_Value_Btn_clicked);
  close_ = MakeButton(this, "GenRnd_Close", 625, 430, 170, 45);
  connect(close_, &QPushButton::clicked, this, &P_GenRndDlg::GenRnd_Close_clicked);
  // Comes last because Draw writes to the labels and buttons created above.
  GenRnd_win_create();
}

void P_GenRndDlg::GenRnd_win_create() {
  uint8_t rec[kGeneralOptLen] = {};
  // If the record can't be read, the working copy keeps what it had, which is all zeros when
  // called from the constructor.
  if (GetFileRec(F_GENERAL_OPT, 0, 1, rec, sizeof rec) == 1) std::memcpy(ranges_, rec + kFirstByte, kBytes);
  Draw();
}

void P_GenRndDlg::Draw() {
  title_->setText(apubRndOptStr[0]);
  // Text 0 is the screen title, so the heading of column c is text c + 1.
  for (int c = 0; c < 4; ++c) headings_[c]->setText(apubRndOptStr[c + 1]);
  for (int i = 0; i < kRanges; ++i) {
    const uint8_t* r = ranges_ + 4 * i;
    start_[i]->setText(QString::fromStdString(BcdDigits(r + kStart, 2)));
    end_[i]->setText(QString::fromStdString(BcdDigits(r + kEnd, 2)));
    value_[i]->setText(QString::fromStdString(BcdDigits(r + kValue, 3)));
  }
  close_->setText(apubYesNo[2]);
}

// Prompts for one field with its present digits as the initial text and stores the answer in
// ranges_ alone. True means the field was changed and redrawn, which the START and END handlers
// take as the signal to move on.
bool P_GenRndDlg::Ask(const char* title, int index, int offset, int digits) {
  doTouchBuzzer();
  // Must come before the field address is formed from index.
  if (index < 0 || index >= kRanges) return false;
  uint8_t* field = ranges_ + 4 * index + offset;
  char text[8] = {}, result[8] = {};
  std::snprintf(text, sizeof text, "%s", BcdDigits(field, digits).c_str());
  if (GetNumInput(title, result, sizeof result, text, 0, 0, digits, 0, 0, 0, 0) < 0) return false;
  if (!PutBcdDigits(field, digits, result)) return false;
  Draw();
  return true;
}

void P_GenRndDlg::GenRnd_Start_Btn_clicked(int index) {
  if (Ask(apubRndOptStr[2], index, kStart, 2)) GenRnd_End_Btn_clicked(index);
}

void P_GenRndDlg::GenRnd_End_Btn_clicked(int index) {
  if (Ask(apubRndOptStr[3], index, kEnd, 2)) GenRnd_Value_Btn_clicked(index);
}

void P_GenRndDlg::GenRnd_Value_Btn_clicked(int index) { Ask(apubRndOptStr[4], index, kValue, 3); }

void P_GenRndDlg::GenRnd_Close_clicked() {
  // A second close request, such as a key after the button, must not check and store again.
  if (closed()) return;
  doTouchBuzzer();
  if (const int rc = CheckRoundingTable(ranges_); rc < 0) {
    ShowErrorTitled(apubRndOptStr[3], rc);
    return;
  }
  // The record is read afresh: the system option editor underneath keeps
  // its other bytes.
  uint8_t rec[kGeneralOptLen] = {};
  int rc = GetFileRec(F_GENERAL_OPT, 0, 1, rec, sizeof rec) == 1 ? 0 : kErrWrongFile;
  // An unchanged table is not written, so opening and closing the screen leaves the file alone.
  if (rc == 0 && std::memcmp(rec + kFirstByte, ranges_, kBytes) != 0) {
    std::memcpy(rec + kFirstByte, ranges_, kBytes);
    // The guard lives to the end of this block and so spans the whole record write.
    PowerFailGuard whole;
    rc = PutFileRec(F_GENERAL_OPT, 0, 1, rec, sizeof rec);
  }
  if (rc < 0) {
    ShowErrorTitled(apubRndOptStr[0], rc);
    return;
  }
  Leave();
}

// Other keys end here and are not handed to the base class.
void P_GenRndDlg::keyPressEvent(QKeyEvent* e) {
  if (KeyAction(e->key()) == KeyAct::kClose) GenRnd_Close_clicked();
}

void RunGenRndEditor(QWidget* parent) {
  P_GenRndDlg dlg(parent);
  dlg.exec();
}
