/*
 * Maps the rows on screen to records of the file behind a message kind, and carries a touched text
 * to the keypad and back into its record. MsgRpt_win_create sets kind_, last_ and page_, which
 * RecordOf, LastPage, TextLength and DrawRow then read, so it has to succeed before the other
 * methods are used. Paging runs it again with another page, while a changed text redraws its own
 * row alone. Drawing and editing both read the record from the file afresh, so no text is held
 * between them.
 */
#include "program/tables/p_msgrptdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "platform/pwfail.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

using namespace itemscreen;

namespace {

constexpr int kAlphaLen = 15;
constexpr int kEntrySize = 41;  // the longest text and its NUL

// The records each table kind shows, counted from 1 (alpha texts: the last
// 0-based record).
int LastRecord(uint16_t kind) {
  // A result of 0 stands for a kind without records; MsgRpt_win_create refuses it before using the
  // kind as an index into axMsgPgm.
  switch (kind) {
    case kMsgAlpha: return kAlphaLast;
    default: return MsgTableRecords(kind);
  }
}

// A descriptor text as it is programmed.
std::string DescText(int n) {
  char text[kDescriptorSize] = {};
  // A descriptor that cannot be read gives an empty title or label instead of a partly filled one.
  if (GetDescriptors(kTblDesc, n, text) < 0) text[0] = '\0';
  return text;
}

std::string NumberLabel(const char* format, int n) {
  char text[16];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// The row label and the entry title of a record: the error label is a
// programmed text whose one number field takes the record number; anything
// else in it stays as typed.
std::string RowLabel(uint16_t kind, int record) {
  switch (kind) {
    case kMsgError: return FillNumber(DescText(kDescErrLabel), record + 1);
    // Alpha texts are numbered from their own first record, so record kAlphaFirst is "#01"; in the
    // other tables record 0 is "#001".
    case kMsgAlpha: return NumberLabel("#%02d", record - kAlphaFirst + 1);
    default: return NumberLabel("#%03d", record + 1);
  }
}

}  // namespace


P_MsgRptDlg::P_MsgRptDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_MsgRptDlg", "Message Report Programming");
  title_->setObjectName("MsgRpt_Label");
  auto* group = new QButtonGroup(this);
  group->setObjectName("MsgRpt_GBtn");
  for (int r = 0; r < kRows; ++r) {
    const QChar letter = QChar('a' + r);
    labels_[r] = new QLabel(this);
    labels_[r]->setObjectName(QString("MsgRpt_Lbl_%1").arg(letter));
    labels_[r]->setGeometry(20, 42 + r * 35, 190, 32);
    buttons_[r] = MakeButton(this, QString("MsgRpt_Btn_%1").arg(letter), 220, 42 + r * 35, 560, 32);
    // The id in the group is the row, so idClicked hands MsgRpt_Btn_clicked the row itself.
    group->addButton(buttons_[r], r);
  }
  pageUp_ = MakeButton(this, "MsgRpt_PageUp", 20, 432, 170, 44);
  pageDown_ = MakeButton(this, "MsgRpt_PageDn", 200, 432, 170, 44);
  close_ = MakeButton(this, "MsgRpt_Close", 610, 432, 170, 44);
  connect(group, &QButtonGroup::idClicked, this, &P_MsgRptDlg::MsgRpt_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_MsgRptDlg::MsgRpt_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_MsgRptDlg::MsgRpt_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_MsgRptDlg::MsgRpt_Close_clicked);
}

bool P_MsgRptDlg::MsgRpt_win_create(uint16_t kind, uint16_t page) {
  const int last = LastRecord(kind);
  if (last == 0 || FileAddr(axMsgPgm[kind].code) == nullptr) return false;
  kind_ = kind;
  last_ = uint16_t(last);
  // kind_ and last_ must be set before this test because LastPage() reads both. With 100 records
  // pages 0 to 9 pass and page 10 is refused.
  if (page > LastPage()) return false;
  page_ = page;
  const PgmDesc& desc = axMsgPgm[kind];
  PgmCursor& cursor = PgmCursorNow();
  cursor.Open(desc, FileAddr(desc.code), paxFileTab ? uint16_t(paxFileTab[desc.code].size) : 0);
  cursor.Point(1);

  // The titles are shown as programmed: a "%" in them is no conversion.
  switch (kind) {
    case kMsgError: title_->setText(toUniString(DescText(kDescErrTitle).c_str())); break;
    case kMsgSysDesc: title_->setText(toUniString(DescText(kDescSysTitle).c_str())); break;
    case kMsgFinRpt: title_->setText(toUniString(DescText(kDescFinTitle).c_str())); break;
    case kMsgEmpRpt: title_->setText(toUniString(DescText(kDescEmpTitle).c_str())); break;
    default: title_->setText(kAlphaTitle); break;
  }
  for (int r = 0; r < kRows; ++r) DrawRow(r);
  const bool paged = kind != kMsgAlpha;
  pageUp_->setVisible(paged);
  pageDown_->setVisible(paged);
  if (paged) {
    pageUp_->setText(FuncKeyText(kPageUpCode));
    pageDown_->setText(FuncKeyText(kPageDownCode));
  }
  close_->setText(apubYesNo[2]);
  return true;
}

// last_ is an inclusive bound for the alpha texts and an exclusive one for the rest. With 100
// records, row 0 of page 9 is record 99, while row 1 would be 100 and gives -1.
int P_MsgRptDlg::RecordOf(int row) const {
  if (row < 0 || row >= kRows) return -1;
  if (kind_ == kMsgAlpha) {
    const int h = kRows * page_ + row + kAlphaFirst;
    return h <= last_ ? h : -1;
  }
  const int h = kRows * page_ + row;
  return h < last_ ? h : -1;
}

// One is taken off first so that a full last page is not followed by an empty one: 110 records
// give 109 / 11 = 9, not 10.
int P_MsgRptDlg::LastPage() const { return kind_ == kMsgAlpha ? 0 : (last_ - 1) / kRows; }

// The length of a system descriptor depends on where its record lies: record 27 takes 5
// characters, record 28 takes 24 and record 133 takes 12.
int P_MsgRptDlg::TextLength(int record) const {
  switch (kind_) {
    case kMsgSysDesc: return record < 8 ? 3 : record < 28 ? 5 : record < 133 ? 24 : 12;
    case kMsgAlpha: return kAlphaLen;
    default: return axMsgPgm[kind_].item[1].size;
  }
}

void P_MsgRptDlg::DrawRow(int row) {
  const int h = RecordOf(row);
  if (h < 0) {
    labels_[row]->clear();
    buttons_[row]->hide();
    return;
  }
  uint8_t rec[64] = {};
  // A record that cannot be read leaves its button blank but visible; touching it then shows the
  // error.
  const bool read = GetFileRec(axMsgPgm[kind_].code, uint16_t(h), 1, rec, sizeof rec) == 1;
  labels_[row]->setText(toUniString2(RowLabel(kind_, h).c_str(), 0));
  buttons_[row]->setText(read ? FieldText(rec, TextLength(h)) : QString());
  buttons_[row]->show();
}

void P_MsgRptDlg::MsgRpt_Btn_clicked(int row) {
  doTouchBuzzer();
  const int h = RecordOf(row);
  if (h < 0) return;
  const int file = axMsgPgm[kind_].code;
  const int stride = axMsgPgm[kind_].item[1].offset;
  const int length = TextLength(h);
  PgmCursor& cursor = PgmCursorNow();
  cursor.Point(1);
  cursor.uw_offset = uint16_t(stride * h);
  uint8_t rec[64] = {};
  if (const int rc = GetFileRec(file, uint16_t(h), 1, rec, sizeof rec); rc != 1) {
    // A negative result is itself the error code; any other count than 1 carries none, so it is
    // shown as a range error.
    DispErr(GetECRpxgp(), rc < 0 ? rc : kErrRangeOver);
    return;
  }
  char current[kEntrySize] = {};
  std::memcpy(current, rec, size_t(length));
  char result[kEntrySize] = {};
  const std::string title = RowLabel(kind_, h);
  // A negative answer leaves here, before rec is changed or written.
  if (GetStrInput(title.c_str(), current, result, sizeof result, length, 0, 1, 0) < 0) return;
  // The text, NUL bytes up to its length and one NUL after it; the rest of
  // the record stays.
  std::memcpy(rec, result, size_t(length));
  rec[length] = 0;
  int rc = 0;
  {
    // The guard covers the write alone: the block ends before DispErr, so no message is shown
    // while it is held.
    PowerFailGuard whole;
    rc = PutFileRec(file, uint16_t(h), 1, rec, sizeof rec);
  }
  if (rc < 0) DispErr(GetECRpxgp(), rc);
  // The row is read back from the file, so after a failed write it shows what is stored and not
  // what was typed.
  DrawRow(row);
}

void P_MsgRptDlg::MsgRpt_PageUp_clicked() {
  doTouchBuzzer();
  if (kind_ == kMsgAlpha) return;
  // Paging wraps around: up from page 0 leads to the last page, and down from the last page leads
  // to page 0.
  MsgRpt_win_create(kind_, uint16_t(page_ == 0 ? LastPage() : page_ - 1));
}

void P_MsgRptDlg::MsgRpt_PageDn_clicked() {
  doTouchBuzzer();
  if (kind_ == kMsgAlpha) return;
  MsgRpt_win_create(kind_, uint16_t(page_ < LastPage() ? page_ + 1 : 0));
}

void P_MsgRptDlg::MsgRpt_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_MsgRptDlg::keyPressEvent(QKeyEvent* e) {
  // The page keys test the kind here as well because the slots sound the buzzer before their own
  // test; with the alpha texts the keys stay silent.
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: MsgRpt_Close_clicked(); break;
    case KeyAct::kPageUp:
      if (kind_ != kMsgAlpha) MsgRpt_PageUp_clicked();
      break;
    case KeyAct::kPageDown:
      if (kind_ != kMsgAlpha) MsgRpt_PageDn_clicked();
      break;
    case KeyAct::kNone: break;
  }
}

void RunMsgRptEditor(QWidget* parent, uint16_t kind) {
  P_MsgRptDlg dlg(parent);
  if (dlg.MsgRpt_win_create(kind, 0)) dlg.exec();
  else dlg.reject();
}
