/*
 * Edits a list of (register, printer) pairs held in memory. The constructor only builds the
 * widgets; the first PrtRout_win_create loads the list and later calls turn the page. The slots
 * change p_RJ through Pair, which finds the pair from the current page and the row, and DrawRow
 * shows it from there. Edits on all pages thus gather in p_RJ until PrtRout_Close_clicked writes
 * them out.
 */
#include "program/routing/p_prtroutdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "devices/device_layer.h"
#include "entry/func_key_text.h"
#include "optmodel/routing_texts.h"
#include "program/routing/p_prtcondlg.h"
#include "store/bridge.h"

using namespace itemscreen;

namespace {

constexpr const char* kClose = "CLOSE";
constexpr int kMaxReg = 32;
constexpr int kMaxPrinter = 40;

}  // namespace

P_PrtRoutDlg::P_PrtRoutDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_PrtRoutDlg", "Receipt & Detail Printer Routing Programming");
  title_->setObjectName("PrtRout_Label");
  auto* regGroup1 = new QButtonGroup(this);
  regGroup1->setObjectName("PrtRout_Reg_1_GBtn");
  auto* prtGroup1 = new QButtonGroup(this);
  prtGroup1->setObjectName("PrtRout_Prt_1_GBtn");
  auto* regGroup2 = new QButtonGroup(this);
  regGroup2->setObjectName("PrtRout_Reg_2_GBtn");
  auto* prtGroup2 = new QButtonGroup(this);
  prtGroup2->setObjectName("PrtRout_Prt_2_GBtn");
  for (int half = 0; half < 2; ++half) {
    const int x = 20 + half * 395;
    const QString n = QString::number(half + 1);
    // Headings lie in pairs, register then printer: places 0 and 1 for the left half, 2 and 3 for
    // the right.
    heads_[2 * half] = new QLabel(this);
    heads_[2 * half]->setObjectName("PrtRout_Reg_" + n);
    heads_[2 * half]->setGeometry(x, 45, 170, 30);
    heads_[2 * half + 1] = new QLabel(this);
    heads_[2 * half + 1]->setObjectName("PrtRout_Prt_" + n);
    heads_[2 * half + 1]->setGeometry(x + 185, 45, 170, 30);
    for (int i = 0; i < kRows / 2; ++i) {
      // Rows count on through the right half: its fourth line is 10 + 3 = 13. As the row is also
      // the button id, one slot can serve the groups of both halves.
      const int row = half * (kRows / 2) + i;
      // Letters start again at a in each half, so row 13 is named PrtRout_Reg_2_d.
      const QString end = "_" + n + "_" + QChar('a' + i);
      const int y = 78 + i * 35;
      regs_[row] = MakeButton(this, "PrtRout_Reg" + end, x, y, 170, 32);
      printers_[row] = MakeButton(this, "PrtRout_Prt" + end, x + 185, y, 170, 32);
      (half == 0 ? regGroup1 : regGroup2)->addButton(regs_[row], row);
      (half == 0 ? prtGroup1 : prtGroup2)->addButton(printers_[row], row);
    }
  }
  pageUp_ = MakeButton(this, "PrtRout_PageUp", 5, 440, 250, 35);
  pageDown_ = MakeButton(this, "PrtRout_PageDn", 270, 440, 250, 35);
  close_ = MakeButton(this, "PrtRout_Close", 625, 440, 170, 35);

  for (QButtonGroup* g : {regGroup1, regGroup2})
    connect(g, &QButtonGroup::idClicked, this, &P_PrtRoutDlg::PrtRout_Reg_Btn_clicked);
  for (QButtonGroup* g : {prtGroup1, prtGroup2})
    connect(g, &QButtonGroup::idClicked, this, &P_PrtRoutDlg::PrtRout_Prt_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_PrtRoutDlg::PrtRout_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_PrtRoutDlg::PrtRout_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PrtRoutDlg::PrtRout_Close_clicked);
}

// Draws from the list and not from the file, so edits not yet written are shown.
void P_PrtRoutDlg::DrawRow(int row) {
  const prt_route_pair& p = Pair(row);
  regs_[row]->setText(QString::asprintf("%02d", p.reg));
  printers_[row]->setText(QString::asprintf("%02d", p.printer));
}

void P_PrtRoutDlg::PrtRout_win_create(unsigned short kind, unsigned short page) {
  page_ = uint16_t(page % kPages);
  // The list belongs to the file it was read from: the kind stays.
  if (!read_) {
    read_ = true;
    // A kind other than detail is taken as receipt, so kind_ holds one of two values and the
    // subtraction below gives 0 or 1.
    kind_ = kind == kKindDetail ? kKindDetail : kKindReceipt;
    // Slots that the read leaves alone then hold an empty pair.
    p_RJ.fill({});
    GetPrtRouting(p_RJ, kind_ - kKindReceipt);
  }
  title_->setText(xPgm_PrtRouting[kind_ == kKindReceipt ? 0 : 1]);
  for (int half = 0; half < 2; ++half) {
    heads_[2 * half]->setText(xPgm_PrtRouting[2]);
    heads_[2 * half + 1]->setText(xPgm_PrtRouting[3]);
  }
  for (int r = 0; r < kRows; ++r) DrawRow(r);
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(kClose);
}

void P_PrtRoutDlg::PrtRout_Reg_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row < 0 || row >= kRows) return;
  prt_route_pair& p = Pair(row);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", p.reg);
  if (GetNumInput(xPgm_PrtRouting[2], result, sizeof result, text, 0, kMaxReg, 2, 0, 0, 0, 0) < 0) return;
  const int reg = std::atoi(result);
  if (reg < 0 || reg > kMaxReg) return;
  // p refers into p_RJ, so this assignment is the edit itself; closing the editor stores it.
  p.reg = int16_t(reg);
  // Register 0 frees the slot, so its printer goes with it.
  if (reg == 0) p.printer = 0;
  DrawRow(row);
  // If the printer question is then cancelled, the new register stays, together with the printer
  // the slot had before.
  if (reg != 0) PrtRout_Prt_Btn_clicked(row);
}

void P_PrtRoutDlg::PrtRout_Prt_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row < 0 || row >= kRows) return;
  prt_route_pair& p = Pair(row);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", p.printer);
  // Cancelling returns a negative value and leaves the pair as it is.
  if (GetNumInput(xPgm_PrtRouting[3], result, sizeof result, text, 0, kMaxPrinter, 2, 0, 0, 0, 0) < 0) return;
  const int printer = std::atoi(result);
  if (printer < 0 || printer > kMaxPrinter) return;
  p.printer = int16_t(printer);
  DrawRow(row);
}

void P_PrtRoutDlg::PrtRout_PageUp_clicked() {
  doTouchBuzzer();
  // Page 0 wraps to the last page. The edits survive the turn because the list is read just once.
  PrtRout_win_create(kind_, uint16_t(page_ == 0 ? kPages - 1 : page_ - 1));
}

void P_PrtRoutDlg::PrtRout_PageDn_clicked() {
  doTouchBuzzer();
  PrtRout_win_create(kind_, uint16_t(page_ + 1 >= kPages ? 0 : page_ + 1));
}

void P_PrtRoutDlg::PrtRout_Close_clicked() {
  // Keeps a repeated close from writing the file and leaving a second time.
  if (closed()) return;
  doTouchBuzzer();
  // Before the first PrtRout_win_create the list is still empty, and writing it would replace the
  // stored routes with nothing.
  if (read_) PutPrtRouting(p_RJ, kind_ - kKindReceipt);
  Leave();
}

void P_PrtRoutDlg::keyPressEvent(QKeyEvent* e) {
  // Keys without an action stop here and do not reach the base class.
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: PrtRout_Close_clicked(); break;
    case KeyAct::kPageUp: PrtRout_PageUp_clicked(); break;
    case KeyAct::kPageDown: PrtRout_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunPrtRoutEditor(QWidget* parent, int kind) {
  P_PrtRoutDlg dlg(parent);
  // Has to come before exec, since this call loads the list and sets the texts.
  dlg.PrtRout_win_create(uint16_t(kind), 0);
  dlg.exec();
}
