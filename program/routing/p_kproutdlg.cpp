/*
 * Shows and edits the KP_ROUTE records one page at a time, a page being one period of one
 * register's record. The constructor builds the grid once; KPRout_win_create then fills it, and
 * paging or a register change calls that again. No copy of the record is kept: drawing and clicks
 * read it afresh with ReadRoute, and an edit goes back through WriteByte before its row is
 * redrawn. reg_ and period_ select the bytes all of them work on, so both must be set before a row
 * is drawn.
 */
#include "program/routing/p_kproutdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/func_key_text.h"
#include "optmodel/routing_texts.h"
#include "entry/text_conv.h"
#include "program/routing/p_prtcondlg.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

using namespace itemscreen;

namespace {

constexpr const char* kClose = "CLOSE";
constexpr int kTxtReg = 19;  // display text "REG"
constexpr int kMaxPrinter = 40;
constexpr int kPrinterRecSize = 16;
constexpr int kPrinterDescLen = 10;

QString RegText() {
  char text[kDescriptorSize] = {};
  if (GetDescriptors(kTblDispMsg, kTxtReg, text) <= 0) std::snprintf(text, sizeof text, "REG");
  return toUniString(text).trimmed();
}

void ReadRoute(int reg, uint8_t rec[P_KPRoutDlg::kRecSize]) {
  // Zeroed first, so a read that delivers nothing shows printer 00 and groups 0 instead of stack
  // garbage.
  std::memset(rec, 0, P_KPRoutDlg::kRecSize);
  GetFileRec(F_KP_ROUTE, uint16_t(reg), 1, rec, P_KPRoutDlg::kRecSize);
}

// One byte of the register's record written in place.
void WriteByte(int reg, int offset, uint8_t value) {
  // The whole record is read again for each byte, so changes made to its other bytes since the
  // page was drawn are kept.
  uint8_t rec[P_KPRoutDlg::kRecSize];
  ReadRoute(reg, rec);
  rec[offset] = value;
  PutFileRec(F_KP_ROUTE, uint16_t(reg), 1, rec, P_KPRoutDlg::kRecSize);
}

QString PrinterName(uint8_t printer) {
  // Printers are numbered from 1 in BCD while their records count from 0: 0x12 is printer 12,
  // record 11. Zero, a number above 40 or a failed read gives an empty name.
  const int n = BcdByte(printer);
  uint8_t rec[kPrinterRecSize] = {};
  if (n < 1 || n > kMaxPrinter || GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec, sizeof rec) != 1) return {};
  return FieldText(rec, kPrinterDescLen);
}

}  // namespace

P_KPRoutDlg::P_KPRoutDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_KPRoutDlg", "Kitchen Printer Routing Programming");
  title_->setObjectName("KPRout_Label");
  periodNo_ = new QLabel(this);
  periodNo_->setObjectName("KPRout_PeriodNo");
  periodNo_->setGeometry(20, 42, 200, 32);
  regGroup_ = new QWidget(this);
  regGroup_->setObjectName("KPRout_Reg_GBtn");
  regGroup_->setGeometry(560, 40, 230, 36);
  regLbl_ = new QLabel(regGroup_);
  regLbl_->setObjectName("KPRout_Reg_Lbl");
  regLbl_->setGeometry(0, 2, 100, 32);
  regBtn_ = MakeButton(regGroup_, "KPRout_Reg_Btn", 110, 2, 110, 32);

  // Columns: PT#, descriptor, KP#1..KP#9.
  constexpr int kPtX = 10, kPtW = 60, kDscX = 75, kDscW = 155, kKpX = 235, kKpW = 56;
  heads_[0] = new QLabel(this);
  heads_[0]->setObjectName("KPRout_PT");
  heads_[0]->setGeometry(kPtX, 80, kPtW, 28);
  heads_[1] = new QLabel(this);
  heads_[1]->setObjectName("KPRout_Dsc");
  heads_[1]->setGeometry(kDscX, 80, kDscW, 28);
  auto* ptGroup = new QButtonGroup(this);
  ptGroup->setObjectName("KPRout_PT_GBtn");
  QButtonGroup* kpGroups[kCells];
  for (int k = 0; k < kCells; ++k) {
    heads_[2 + k] = new QLabel(this);
    heads_[2 + k]->setObjectName(QString("KPRout_KP_%1").arg(k + 1));
    heads_[2 + k]->setGeometry(kKpX + k * (kKpW + 4), 80, kKpW, 28);
    heads_[2 + k]->setAlignment(Qt::AlignCenter);
    kpGroups[k] = new QButtonGroup(this);
    kpGroups[k]->setObjectName(QString("KPRout_KP_%1_GBtn").arg(k + 1));
  }
  for (int r = 0; r < kRows; ++r) {
    // Rows are named by letter but identified by index: row 0 is "_a" at y 110, row 9 is "_j" at y
    // 389 and ends at 418, just above the page buttons.
    const QString end = QString("_%1").arg(QChar('a' + r));
    const int y = 110 + r * 31;
    printers_[r] = MakeButton(this, "KPRout_PT" + end, kPtX, y, kPtW, 29);
    ptGroup->addButton(printers_[r], r);
    descs_[r] = new QLabel(this);
    descs_[r]->setObjectName("KPRout_Dsc" + end);
    descs_[r]->setGeometry(kDscX, y, kDscW, 29);
    for (int k = 0; k < kCells; ++k) {
      cells_[k][r] = MakeButton(this, QString("KPRout_KP_%1").arg(k + 1) + end, kKpX + k * (kKpW + 4), y, kKpW, 29);
      // The button's id is its row. The column is not in the signal, so each column needs its own
      // group and handler.
      kpGroups[k]->addButton(cells_[k][r], r);
    }
  }
  pageUp_ = MakeButton(this, "KPRout_PageUp", 5, 430, 250, 45);
  pageDown_ = MakeButton(this, "KPRout_PageDn", 270, 430, 250, 45);
  close_ = MakeButton(this, "KPRout_Close", 625, 430, 170, 45);

  connect(ptGroup, &QButtonGroup::idClicked, this, &P_KPRoutDlg::KPRout_PT_Btn_clicked);
  using Handler = void (P_KPRoutDlg::*)(int);
  // Order matters: entry k serves column k and passes cell k + 1.
  static constexpr Handler kCellHandlers[kCells] = {
      &P_KPRoutDlg::KPRout_KP_1_Btn_clicked, &P_KPRoutDlg::KPRout_KP_2_Btn_clicked,
      &P_KPRoutDlg::KPRout_KP_3_Btn_clicked, &P_KPRoutDlg::KPRout_KP_4_Btn_clicked,
      &P_KPRoutDlg::KPRout_KP_5_Btn_clicked, &P_KPRoutDlg::KPRout_KP_6_Btn_clicked,
      &P_KPRoutDlg::KPRout_KP_7_Btn_clicked, &P_KPRoutDlg::KPRout_KP_8_Btn_clicked,
      &P_KPRoutDlg::KPRout_KP_9_Btn_clicked};
  for (int k = 0; k < kCells; ++k) connect(kpGroups[k], &QButtonGroup::idClicked, this, kCellHandlers[k]);
  connect(regBtn_, &QPushButton::clicked, this, &P_KPRoutDlg::KPRout_Reg_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_KPRoutDlg::KPRout_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_KPRoutDlg::KPRout_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_KPRoutDlg::KPRout_Close_clicked);

  // Has to come last, as it writes to the labels and buttons created above.
  KPRout_win_create(0);
}

bool P_KPRoutDlg::PerRegister() const { return Opt(kpkv::kKpRouterPerRegister) != 0; }

void P_KPRoutDlg::DrawRow(int row) {
  uint8_t rec[kRecSize];
  ReadRoute(reg_, rec);
  // Byte 0 of a row is the printer in BCD, the bytes after it are KP#1 to KP#9; hence column k
  // reads at[1 + k].
  const uint8_t* at = rec + Offset(row);
  char text[8];
  std::snprintf(text, sizeof text, "%02d", BcdByte(at[0]));
  printers_[row]->setText(text);
  descs_[row]->setText(at[0] != 0 ? PrinterName(at[0]) : QString());
  for (int k = 0; k < kCells; ++k) cells_[k][row]->setText(QString::number(BcdByte(at[1 + k])));
}

void P_KPRoutDlg::KPRout_win_create(unsigned short period) {
  // An out-of-range period wraps round, so Offset stays inside the record.
  period_ = uint16_t(period % kPeriods);
  const QString reg = RegText();
  if (PerRegister()) {
    title_->setText(QString::asprintf("%s#%02d %s", reg.toLatin1().constData(), reg_ + 1, xPgm_PKPRouting[0]));
    regLbl_->setText(reg + "#");
    regBtn_->setText(QString::asprintf("%02d", reg_ + 1));
    regGroup_->show();
  } else {
    // The shared record is record 0. Resetting here, ahead of DrawRow, also brings the editor back
    // to it if another register was selected before.
    reg_ = 0;
    title_->setText(xPgm_PKPRouting[0]);
    regGroup_->hide();
  }
  // The text is itself the format string and must take exactly one int.
  periodNo_->setText(QString::asprintf(xPgm_PKPRouting[1], period_ + 1));
  heads_[0]->setText(xPgm_PKPRouting[2]);
  heads_[1]->setText(xPgm_PKPRouting[3]);
  for (int k = 0; k < kCells; ++k) heads_[2 + k]->setText(xPgm_PKPRouting[4]);
  for (int r = 0; r < kRows; ++r) DrawRow(r);
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(kClose);
}

void P_KPRoutDlg::KPRout_PT_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row < 0 || row >= kRows) return;
  uint8_t rec[kRecSize];
  ReadRoute(reg_, rec);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%02d", BcdByte(rec[Offset(row)]));
  // A negative return leaves before anything is written.
  if (GetNumInput(xPgm_PKPRouting[2], result, sizeof result, text, 0, kMaxPrinter, 2, 0, 0, 0, 0) < 0) return;
  // An empty result becomes 0, the value that clears the row.
  const int printer = std::atoi(result);
  if (printer < 0 || printer > kMaxPrinter) return;
  // The printer first: a reader meeting the row half-cleared prints nothing through it.
  WriteByte(reg_, Offset(row), ToBcdByte(printer));
  // Without a printer the row's groups go too, so they don't reappear when a printer is entered
  // here later.
  if (printer == 0)
    for (int k = 1; k <= kCells; ++k) WriteByte(reg_, Offset(row) + k, 0);
  DrawRow(row);
}

void P_KPRoutDlg::KPRout_KP_Btn_clicked(int cell, int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  // Cells count from 1 because byte 0 of the row is the printer; cell 0 would overwrite it.
  if (row < 0 || row >= kRows || cell < 1 || cell > kCells) return;
  uint8_t rec[kRecSize];
  ReadRoute(reg_, rec);
  char text[4], result[4] = {};
  std::snprintf(text, sizeof text, "%d", BcdByte(rec[Offset(row) + cell]));
  if (GetNumInput(xPgm_PKPRouting[4], result, sizeof result, text, 0, 9, 1, 0, 0, 0, 0) < 0) return;
  const int group = std::atoi(result);
  if (group < 0 || group > 9) return;
  // A single digit is the same in BCD and binary, so it needs no conversion.
  WriteByte(reg_, Offset(row) + cell, uint8_t(group));
  DrawRow(row);
}

void P_KPRoutDlg::KPRout_Reg_Btn_clicked() {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  const QString title = RegText() + "#";
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", reg_ + 1);
  if (GetNumInput(title.toLatin1().constData(), result, sizeof result, text, 1, kRegisters, 2, 0, 0, 0, 0) < 0)
    return;
  const int reg = std::atoi(result);
  if (reg < 1 || reg > kRegisters) return;
  // Registers are shown from 1 and stored from 0: entering 5 selects record 4, and the display
  // starts again at its first period.
  reg_ = uint16_t(reg - 1);
  KPRout_win_create(0);
}

void P_KPRoutDlg::KPRout_PageDn_clicked() {
  doTouchBuzzer();
  if (period_ + 1 < kPeriods) {
    KPRout_win_create(uint16_t(period_ + 1));
    return;
  }
  // Past the last period the next register's first one follows, and register 1 follows the last.
  // With one shared record only the period wraps.
  if (PerRegister()) reg_ = uint16_t(reg_ + 1 >= kRegisters ? 0 : reg_ + 1);
  KPRout_win_create(0);
}

void P_KPRoutDlg::KPRout_PageUp_clicked() {
  doTouchBuzzer();
  if (period_ > 0) {
    KPRout_win_create(uint16_t(period_ - 1));
    return;
  }
  // Mirror of paging down: from the first period back to the last period of the register before,
  // so the two keys undo each other.
  if (PerRegister()) reg_ = uint16_t(reg_ == 0 ? kRegisters - 1 : reg_ - 1);
  KPRout_win_create(kPeriods - 1);
}

void P_KPRoutDlg::KPRout_Close_clicked() {
  // Tested ahead of the beep, so a repeated close neither sounds nor calls Leave again.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_KPRoutDlg::keyPressEvent(QKeyEvent* e) {
  // Mapped keys run the button slots, beep included. Other keys stop here, since the base class
  // handler is not called.
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: KPRout_Close_clicked(); break;
    case KeyAct::kPageUp: KPRout_PageUp_clicked(); break;
    case KeyAct::kPageDown: KPRout_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunKPRoutEditor(QWidget* parent) {
  P_KPRoutDlg dlg(parent);
  // Blocks until the editor is closed. There is no result to pass on, as confirmed entries are
  // already in the file.
  dlg.exec();
}
