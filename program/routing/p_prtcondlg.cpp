/*
 * Edits a table of printer records a page at a time, and also supplies the descriptor and port
 * questions that the kitchen video editor shares. A screen row stands for record kRows * page_ +
 * row; an edit reads that record, changes one field or pair, writes it back and redraws just that
 * row. Main and backup pairs run through the same EditReg and EditPort, told apart by the byte
 * places passed in. A nonzero REG# leads on to its port, so EditReg has to store the register
 * before it calls EditPort. The port chooser is one function held for the whole program and has to
 * be installed before a port can be picked.
 */
#include "program/routing/p_prtcondlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "devices/device_layer.h"
#include "entry/func_key_text.h"
#include "optmodel/routing_texts.h"
#include "entry/text_conv.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/record_files.h"
#include "store/reg_num.h"

using namespace itemscreen;

namespace {

constexpr const char* kClose = "CLOSE";
constexpr int kMaxReg = 32;
constexpr int kMaxPort = 14;
// These two port numbers are shown as words by PortText; the lower ones are shown as numbers.
constexpr int kPortReceipt = 13, kPortJournal = 14;
// This order is also that of kStems, of the first index of cells_ and, shifted by one, of the x
// and w tables in the constructor. A column moved in one has to move in all of them.
enum Column { kColDsc, kColMReg, kColMPort, kColBReg, kColBPort };

// A local static is built on first use, so a chooser can be installed even during static
// initialisation. The reference lets the setter and the caller work on the same object.
std::function<int(unsigned short)>& PortChooser() {
  static std::function<int(unsigned short)> chooser;
  return chooser;
}

// Record numbers start at 0, so printer #1 is record 0. The buffer is cleared first, which leaves
// zeros wherever the read fills nothing in.
void ReadPrinter(int n, uint8_t rec[P_PrtConDlg::kRecSize]) {
  std::memset(rec, 0, P_PrtConDlg::kRecSize);
  GetFileRec(F_SYS_PRT_ROUTE, uint16_t(n), 1, rec, P_PrtConDlg::kRecSize);
}

void WritePrinter(int n, const uint8_t rec[P_PrtConDlg::kRecSize]) {
  PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n), 1, rec, P_PrtConDlg::kRecSize);
}

// The byte read as the print path reads it: a plain number, or the two
// digits of the same number (every port is below 16).
QString PortText(uint8_t stored) {
  // Both stored forms of port 13 give the same number: 0x0D is 0 * 10 + 13 and 0x13 is 1 * 10 + 3.
  const int port = BcdByte(stored);
  if (port == kPortReceipt) return QStringLiteral("INTERNAL (R)");
  if (port == kPortJournal) return QStringLiteral("INTERNAL (J)");
  return QString::number(port);
}

}  // namespace

void SetRoutingPortChooser(std::function<int(unsigned short reg)> chooser) { PortChooser() = std::move(chooser); }

// Calling an empty std::function throws, hence the test before the call.
int ChooseRoutingPort(unsigned short reg) { return PortChooser() ? PortChooser()(reg) : 0; }

bool AskRoutingDescriptor(uint8_t field[10]) {
  constexpr int kLen = 10;
  // A field filled with ten characters has no NUL of its own; the eleventh byte ends the text.
  char current[kLen + 1] = {};
  std::memcpy(current, field, kLen);
  char result[kLen + 1] = {};
  if (GetStrInput(xPgm_SPrtConf[2], current, result, sizeof result, kLen, 0, 1, 0) < 0) return false;
  // Cleared before the copy so that no tail of a longer old text survives: BAR entered over
  // KITCHEN leaves BAR and seven NULs.
  std::memset(field, 0, kLen);
  std::memcpy(field, result, strnlen(result, kLen));
  return true;
}

P_PrtConDlg::P_PrtConDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_PrtConDlg", "System Printer Configuration");
  title_->setObjectName("PrtCon_Label");
  static constexpr const char* kHeadNames[8] = {"PrtCon_Lbl",       "PrtCon_Dsc",  "PrtCon_Main",
                                                "PrtCon_Main_Reg",  "PrtCon_Main_Port", "PrtCon_Back",
                                                "PrtCon_Back_Reg", "PrtCon_Back_Port"};
  // Columns: row number, descriptor, main REG#, main PORT#, backup REG#, backup PORT#.
  static constexpr int x[6] = {10, 80, 265, 350, 520, 605}, w[6] = {65, 180, 80, 165, 80, 165};
  // The main and backup headings each span their REG# and PORT# columns: 80 + 165 + the gap of 5
  // gives 250, so main runs from x 265 to 515 and backup from 520 to 770.
  static constexpr int kHeadGeometry[8][4] = {{x[0], 45, w[0], 60},          {x[1], 45, w[1], 60},
                                              {x[2], 45, w[2] + w[3] + 5, 28}, {x[2], 75, w[2], 28},
                                              {x[3], 75, w[3], 28},          {x[4], 45, w[4] + w[5] + 5, 28},
                                              {x[4], 75, w[4], 28},          {x[5], 75, w[5], 28}};
  for (int h = 0; h < 8; ++h) {
    heads_[h] = new QLabel(this);
    heads_[h]->setObjectName(kHeadNames[h]);
    heads_[h]->setGeometry(kHeadGeometry[h][0], kHeadGeometry[h][1], kHeadGeometry[h][2], kHeadGeometry[h][3]);
    heads_[h]->setAlignment(Qt::AlignCenter);
  }
  // Each stem names both a column's group and its buttons: PrtCon_MReg_ yields PrtCon_MReg_GBtn
  // and PrtCon_MReg_a to PrtCon_MReg_j.
  static constexpr const char* kStems[5] = {"PrtCon_Dsc_", "PrtCon_MReg_", "PrtCon_MPort_", "PrtCon_BReg_",
                                            "PrtCon_BPort_"};
  QButtonGroup* groups[5];
  for (int c = 0; c < 5; ++c) {
    groups[c] = new QButtonGroup(this);
    groups[c]->setObjectName(QString(kStems[c]) + "GBtn");
  }
  for (int r = 0; r < kRows; ++r) {
    const QString end = QString(QChar('a' + r));
    // The last row starts at 108 + 9 * 32 = 396 and ends at 426, just above the page buttons at
    // 430.
    const int y = 108 + r * 32;
    numbers_[r] = new QLabel(this);
    numbers_[r]->setObjectName("PrtCon_Lbl_" + end);
    numbers_[r]->setGeometry(x[0], y, w[0], 30);
    for (int c = 0; c < 5; ++c) {
      // Place 0 of x and w belongs to the row number label, so button column c takes place c + 1.
      cells_[c][r] = MakeButton(this, kStems[c] + end, x[c + 1], y, w[c + 1], 30);
      // The row is the button's id, and so arrives as the argument of the column's slot.
      groups[c]->addButton(cells_[c][r], r);
    }
  }
  pageUp_ = MakeButton(this, "PrtCon_PageUp", 5, 430, 250, 45);
  pageDown_ = MakeButton(this, "PrtCon_PageDn", 270, 430, 250, 45);
  close_ = MakeButton(this, "PrtCon_Close", 625, 430, 170, 45);

  connect(groups[kColDsc], &QButtonGroup::idClicked, this, &P_PrtConDlg::PrtCon_Dsc_Btn_clicked);
  connect(groups[kColMReg], &QButtonGroup::idClicked, this, &P_PrtConDlg::PrtCon_MReg_Btn_clicked);
  connect(groups[kColMPort], &QButtonGroup::idClicked, this, &P_PrtConDlg::PrtCon_MPort_Btn_clicked);
  connect(groups[kColBReg], &QButtonGroup::idClicked, this, &P_PrtConDlg::PrtCon_BReg_Btn_clicked);
  connect(groups[kColBPort], &QButtonGroup::idClicked, this, &P_PrtConDlg::PrtCon_BPort_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_PrtConDlg::PrtCon_PageUp_clicked);
  connect(pageDown_, &QPushButton::clicked, this, &P_PrtConDlg::PrtCon_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PrtConDlg::PrtCon_Close_clicked);

  PrtCon_win_create(0);
}

// Reads the record from the file again, so the row shows what is stored. Row 3 of page 2 is record
// 23 and is labelled #24.
void P_PrtConDlg::DrawRow(int row) {
  const int n = kRows * page_ + row;
  uint8_t rec[kRecSize];
  ReadPrinter(n, rec);
  char text[16];
  std::snprintf(text, sizeof text, "#%2d", n + 1);
  numbers_[row]->setText(text);
  cells_[kColDsc][row]->setText(FieldText(rec, kDescLen));
  std::snprintf(text, sizeof text, "%02d", BcdByte(rec[kMainReg]));
  cells_[kColMReg][row]->setText(text);
  std::snprintf(text, sizeof text, "%02d", BcdByte(rec[kBackReg]));
  cells_[kColBReg][row]->setText(text);
  cells_[kColMPort][row]->setText(PortText(rec[kMainPort]));
  cells_[kColBPort][row]->setText(PortText(rec[kBackPort]));
}

void P_PrtConDlg::PrtCon_win_create(unsigned short page) {
  // Keeps the page within the table whatever the caller passes: with four pages, page 5 becomes
  // page 1.
  page_ = uint16_t(page % kPages);
  title_->setText(xPgm_SPrtConf[0]);
  for (int h = 0; h < 8; ++h) heads_[h]->setText(xPgm_SPrtConf[h + 1]);
  for (int r = 0; r < kRows; ++r) DrawRow(r);
  pageUp_->setText(FuncKeyText(kPageUpCode));
  pageDown_->setText(FuncKeyText(kPageDownCode));
  close_->setText(kClose);
}

void P_PrtConDlg::PrtCon_Dsc_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  // The slots are public, so the row is checked before it is used to find a record and a cell.
  if (row < 0 || row >= kRows) return;
  const int n = kRows * page_ + row;
  uint8_t rec[kRecSize];
  ReadPrinter(n, rec);
  if (!AskRoutingDescriptor(rec)) return;
  WritePrinter(n, rec);
  DrawRow(row);
}

void P_PrtConDlg::EditReg(int row, int reg_at, int port_at) {
  const int n = kRows * page_ + row;
  uint8_t rec[kRecSize];
  ReadPrinter(n, rec);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdByte(rec[reg_at]));
  if (GetNumInput("REG#", result, sizeof result, text, 0, kMaxReg, 2, 0, 0, 0, 0) < 0) return;
  const int reg = std::atoi(result);
  if (reg < 0 || reg > kMaxReg) return;
  rec[reg_at] = ToBcdByte(reg);
  // Register 0 empties the pair, so its port goes too. The port has this byte to itself, and no
  // other bits need keeping.
  if (reg == 0) rec[port_at] = 0;
  WritePrinter(n, rec);
  DrawRow(row);
  // The record is already written, so EditPort finds the new register when it reads the file.
  if (reg != 0) EditPort(row, reg_at, port_at);
}

void P_PrtConDlg::EditPort(int row, int reg_at, int port_at) {
  const int n = kRows * page_ + row;
  uint8_t rec[kRecSize];
  ReadPrinter(n, rec);
  const int reg = BcdByte(rec[reg_at]);
  // A pair without a register has no terminal whose ports could be offered.
  if (reg == 0) return;
  // The chooser takes 0 for this terminal, so the terminal's own number is replaced by 0 before
  // the call.
  int port = ChooseRoutingPort(uint16_t(reg == GetRegNum() ? 0 : reg));
  // An answer outside 0 to 14 is stored as port 0.
  if (port < 0 || port > kMaxPort) port = 0;
  // Read again after the chooser closes, so the write carries the record's current bytes and
  // changes the port alone.
  ReadPrinter(n, rec);
  // Written as a plain number, unlike REG#: port 13 is stored as 0x0D, which PortText also reads
  // as 13.
  rec[port_at] = uint8_t(port);
  WritePrinter(n, rec);
  DrawRow(row);
}

void P_PrtConDlg::PrtCon_MReg_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  // The held object lasts until the slot returns, so it spans the REG# question and the port
  // question that may follow.
  if (row >= 0 && row < kRows) EditReg(row, kMainReg, kMainPort);
}

void P_PrtConDlg::PrtCon_MPort_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row >= 0 && row < kRows) EditPort(row, kMainReg, kMainPort);
}

void P_PrtConDlg::PrtCon_BReg_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row >= 0 && row < kRows) EditReg(row, kBackReg, kBackPort);
}

void P_PrtConDlg::PrtCon_BPort_Btn_clicked(int row) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  if (row >= 0 && row < kRows) EditPort(row, kBackReg, kBackPort);
}

void P_PrtConDlg::PrtCon_PageUp_clicked() {
  doTouchBuzzer();
  // Tested before subtracting, so page 0 wraps round to the last page.
  PrtCon_win_create(uint16_t(page_ == 0 ? kPages - 1 : page_ - 1));
}

void P_PrtConDlg::PrtCon_PageDn_clicked() {
  doTouchBuzzer();
  PrtCon_win_create(uint16_t(page_ + 1 >= kPages ? 0 : page_ + 1));
}

void P_PrtConDlg::PrtCon_Close_clicked() {
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_PrtConDlg::keyPressEvent(QKeyEvent* e) {
  // A key without an action is dropped here and not handed to the base class.
  switch (KeyAction(e->key())) {
    case KeyAct::kClose: PrtCon_Close_clicked(); break;
    case KeyAct::kPageUp: PrtCon_PageUp_clicked(); break;
    case KeyAct::kPageDown: PrtCon_PageDn_clicked(); break;
    case KeyAct::kNone: break;
  }
}

void RunPrtConEditor(QWidget* parent) {
  P_PrtConDlg dlg(parent);
  dlg.exec();
}
