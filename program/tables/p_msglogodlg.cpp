/*
 * Edits one message record: a first byte holding the justification in bits 1-2, followed by up to
 * ten lines of 40 bytes. MsgLogo_win_create has to succeed first, because it sets kind_ and
 * items_, which the slots and DrawRow rely on. An edit reads the record, changes its own part,
 * writes the whole record back under a PowerFailGuard and reads it once more to redraw. The screen
 * therefore follows the file and not the entry, even when a write fails.
 */
#include "program/tables/p_msglogodlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "platform/pwfail.h"
#include "optmodel/option_desc.h"
#include "program/tables/p_msgrptdlg.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"

using namespace itemscreen;

namespace {

// The order is that of the stored value and of the button ids: 0 centers, 1 is left and 2 is
// right.
constexpr const char* xJustify[] = {"CENTER", "LEFT", "RIGHT"};
// Places in a message's captions: 0 is the title, 1 the justification, and the lines start at 2.
constexpr int kJustifyItem = 1, kFirstLineItem = 2;
constexpr int kLineWidth = 40;
constexpr int kRecordMax = 1 + P_MsgLogoDlg::kRows * kLineWidth;  // 401: ten lines

// Tested before the kind is used as an index into axMsgPgm.
bool LinesKind(uint16_t kind) {
  return kind == kMsgLogo || kind == kMsgEndorse || kind == kMsgGuestLogo || kind == kMsgValid;
}

}  // namespace

P_MsgLogoDlg::P_MsgLogoDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_MsgLogoDlg", "Message Logo Programming");
  title_->setObjectName("MsgLogo_Label");
  justify_ = new QLabel(this);
  justify_->setObjectName("MsgLogo_Justify");
  justify_->setGeometry(20, 45, 190, 36);
  auto* justifyGroup = new QButtonGroup(this);
  justifyGroup->setObjectName("MsgLogo_Justify_GBtn");
  // DrawJustify alone decides which button is lit. A stored value of 3 matches none of them, and
  // an exclusive group would not let the last lit button go dark.
  justifyGroup->setExclusive(false);
  const char* justifyNames[3] = {"MsgLogo_Justify_a", "MsgLogo_Justify_b", "MsgLogo_Justify_c"};
  for (int i = 0; i < 3; ++i) {
    justifyBtn_[i] = MakeButton(this, justifyNames[i], 220 + i * 190, 45, 180, 36);
    justifyBtn_[i]->setCheckable(true);
    justifyGroup->addButton(justifyBtn_[i], i);
  }
  auto* lines = new QButtonGroup(this);
  lines->setObjectName("MsgLogo_GBtn");
  for (int r = 0; r < kRows; ++r) {
    const QChar letter = QChar('a' + r);
    labels_[r] = new QLabel(this);
    labels_[r]->setObjectName(QString("MsgLogo_Lbl_%1").arg(letter));
    labels_[r]->setGeometry(20, 90 + r * 34, 190, 31);
    buttons_[r] = MakeButton(this, QString("MsgLogo_Btn_%1").arg(letter), 220, 90 + r * 34, 560, 31);
    lines->addButton(buttons_[r], r);
  }
  pageUp_ = MakeButton(this, "MsgLogo_PageUp", 20, 432, 170, 44);
  pageDown_ = MakeButton(this, "MsgLogo_PageDn", 200, 432, 170, 44);
  close_ = MakeButton(this, "MsgLogo_Close", 610, 432, 170, 44);
  connect(justifyGroup, &QButtonGroup::idClicked, this, &P_MsgLogoDlg::MsgLogo_Justify_Btn_clicked);
  connect(lines, &QButtonGroup::idClicked, this, &P_MsgLogoDlg::MsgLogo_Btn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_MsgLogoDlg::MsgLogo_Close_clicked);
}

bool P_MsgLogoDlg::MsgLogo_win_create(uint16_t kind) {
  if (!LinesKind(kind)) return false;
  const PgmDesc& desc = axMsgPgm[kind];
  uint8_t rec[kRecordMax] = {};
  // The file must exist and its record must read, or the caller gets false and the dialog's state
  // and texts stay untouched.
  if (FileAddr(desc.code) == nullptr || GetFileRec(desc.code, 0, 1, rec, sizeof rec) != 1) return false;
  kind_ = kind;
  items_ = desc.items;
  PgmCursor& cursor = PgmCursorNow();
  // The record size passed on is 0 when there is no file table.
  cursor.Open(desc, FileAddr(desc.code), paxFileTab ? uint16_t(paxFileTab[desc.code].size) : 0);
  cursor.Point(kJustifyItem);

  title_->setText(desc.captions[0]);
  justify_->setText(desc.captions[kJustifyItem]);
  for (int i = 0; i < 3; ++i) justifyBtn_[i]->setText(xJustify[i]);
  // Bits 1-2 moved down give the button: a first byte of 0x04 gives 2, which is RIGHT.
  DrawJustify((rec[0] & 0x06) >> 1);
  for (int r = 0; r < kRows; ++r) DrawRow(r, rec);
  // Every message fits one page.
  pageUp_->hide();
  pageDown_->hide();
  close_->setText(apubYesNo[2]);
  return true;
}

void P_MsgLogoDlg::DrawJustify(int value) {
  for (int i = 0; i < 3; ++i) justifyBtn_[i]->setChecked(i == value);
}

void P_MsgLogoDlg::DrawRow(int row, const uint8_t* rec) {
  const int item = row + kFirstLineItem;
  // Rows beyond the message's items are blanked. With items_ at 5, rows 0 to 2 show items 2 to 4
  // and the other seven are hidden.
  if (item >= items_) {
    labels_[row]->clear();
    buttons_[row]->hide();
    return;
  }
  labels_[row]->setText(axMsgPgm[kind_].captions[item]);
  // The lines follow the justification byte, so row 2 starts at byte 1 + 2 * 40 = 81.
  buttons_[row]->setText(FieldText(rec + 1 + row * kLineWidth, kLineWidth));
  buttons_[row]->show();
}

void P_MsgLogoDlg::MsgLogo_Justify_Btn_clicked(int button) {
  doTouchBuzzer();
  if (button < 0 || button > 2) return;
  const int file = axMsgPgm[kind_].code;
  PgmCursorNow().Point(kJustifyItem);
  uint8_t rec[kRecordMax] = {};
  int rc = GetFileRec(file, 0, 1, rec, sizeof rec);
  if (rc == 1) {
    // Bits 1-2 only; the other bits of the byte are not the dialog's.
    rec[0] = uint8_t((rec[0] & ~0x06) | (button << 1));
    // Lives to the end of this block and so covers the write alone.
    PowerFailGuard whole;
    rc = PutFileRec(file, 0, 1, rec, sizeof rec);
  }
  if (rc < 0) DispErr(GetECRpxgp(), rc);
  // The touch has already toggled the checkable button by itself, so the buttons are set again
  // from the stored value, whether or not the write succeeded.
  uint8_t now[kRecordMax] = {};
  GetFileRec(file, 0, 1, now, sizeof now);
  DrawJustify((now[0] & 0x06) >> 1);
}

void P_MsgLogoDlg::MsgLogo_Btn_clicked(int row) {
  doTouchBuzzer();
  const int item = row + kFirstLineItem;
  // Also turns away rows that DrawRow hides because the message has fewer lines.
  if (row < 0 || row >= kRows || item >= items_) return;
  const PgmDesc& desc = axMsgPgm[kind_];
  PgmCursorNow().Point(item);
  uint8_t rec[kRecordMax] = {};
  if (const int rc = GetFileRec(desc.code, 0, 1, rec, sizeof rec); rc != 1) {
    // A result of 0 or above carries no error code of its own, so kErrRangeOver is shown for it.
    DispErr(GetECRpxgp(), rc < 0 ? rc : kErrRangeOver);
    return;
  }
  uint8_t* line = rec + 1 + row * kLineWidth;
  // A full line of 40 characters has no NUL; the extra byte ends it for the keypad.
  char current[kLineWidth + 1] = {};
  std::memcpy(current, line, kLineWidth);
  char result[kLineWidth + 1] = {};
  if (GetStrInput(desc.captions[item], current, result, sizeof result, kLineWidth, 0, 1, 0) < 0) return;
  // All 40 bytes: the text, then NULs.
  std::memcpy(line, result, kLineWidth);
  int rc = 0;
  {
    // The inner block ends the guard before any error is displayed.
    PowerFailGuard whole;
    rc = PutFileRec(desc.code, 0, 1, rec, sizeof rec);
  }
  if (rc < 0) DispErr(GetECRpxgp(), rc);
  // After a failed write this brings back the stored text and not the one just typed.
  uint8_t now[kRecordMax] = {};
  GetFileRec(desc.code, 0, 1, now, sizeof now);
  DrawRow(row, now);
}

void P_MsgLogoDlg::MsgLogo_Close_clicked() {
  // A repeated close does nothing more.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_MsgLogoDlg::keyPressEvent(QKeyEvent* e) {
  if (KeyAction(e->key()) == KeyAct::kClose) MsgLogo_Close_clicked();
}

void RunMsgLogoEditor(QWidget* parent, uint16_t kind) {
  P_MsgLogoDlg dlg(parent);
  // When the kind is refused or its record cannot be read, the dialog is never run and is simply
  // rejected.
  if (dlg.MsgLogo_win_create(kind)) dlg.exec();
  else dlg.reject();
}
