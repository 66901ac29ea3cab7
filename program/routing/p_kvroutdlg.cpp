/*
 * Edits one fixed-length record in place. Each field button reads the record afresh, asks for one
 * value, changes that field's bytes, writes the whole record back and has KVRout_win_create redraw
 * the screen from the file. The dialog keeps no copy between touches, so the file is the one state
 * the slots share. A nonzero REG# leads straight on to the port question, which takes the register
 * from the stored record.
 */
#include "program/routing/p_kvroutdlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "optmodel/routing_texts.h"
#include "program/routing/p_prtcondlg.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/reg_num.h"

using namespace itemscreen;

namespace {

constexpr const char* kClose = "CLOSE";
constexpr int kMaxReg = 32;
constexpr int kMaxPrinter = 40;

// Cleared first, so bytes the read does not fill come out as zero and not as leftover stack
// contents.
void ReadRoute(uint8_t rec[P_KVRoutDlg::kRecSize]) {
  std::memset(rec, 0, P_KVRoutDlg::kRecSize);
  GetFileRec(F_KV_ROUTE, 0, 1, rec, P_KVRoutDlg::kRecSize);
}

// The whole record is written, so a caller must start from one it has just read; otherwise the
// fields it does not edit would be overwritten.
void WriteRoute(const uint8_t rec[P_KVRoutDlg::kRecSize]) {
  PutFileRec(F_KV_ROUTE, 0, 1, rec, P_KVRoutDlg::kRecSize);
}

}  // namespace

P_KVRoutDlg::P_KVRoutDlg(QWidget* parent) : ItemEditor(parent) {
  title_ = MakeScreen(this, "P_KVRoutDlg", "Kitchen Video Routing Programming");
  title_->setObjectName("KVRout_Label");
  // Columns: number, descriptor, REG#, PORT#, backup PRINTER#.
  static constexpr int x[5] = {10, 100, 310, 420, 560}, w[5] = {80, 200, 100, 130, 200};
  static constexpr const char* kHeadNames[7] = {"KVRout_Lbl",       "KVRout_Dsc",  "KVRout_Main",      "KVRout_Main_Reg",
                                                "KVRout_Main_Port", "KVRout_Back", "KVRout_Back_PrtNo"};
  // The third heading spans REG# and PORT#: 100 + 130 + the gap of 10 gives 240, from x 310 to
  // 550, where the PORT# column ends.
  static constexpr int kHeadGeometry[7][4] = {{x[0], 50, w[0], 60},          {x[1], 50, w[1], 60},
                                              {x[2], 50, w[2] + w[3] + 10, 28}, {x[2], 82, w[2], 28},
                                              {x[3], 82, w[3], 28},          {x[4], 50, w[4], 28},
                                              {x[4], 82, w[4], 28}};
  for (int h = 0; h < 7; ++h) {
    heads_[h] = new QLabel(this);
    heads_[h]->setObjectName(kHeadNames[h]);
    heads_[h]->setGeometry(kHeadGeometry[h][0], kHeadGeometry[h][1], kHeadGeometry[h][2], kHeadGeometry[h][3]);
    heads_[h]->setAlignment(Qt::AlignCenter);
  }
  number_ = new QLabel(this);
  number_->setObjectName("KVRout_Lbl_a");
  number_->setGeometry(x[0], 120, w[0], 36);
  desc_ = MakeButton(this, "KVRout_Dsc_a", x[1], 120, w[1], 36);
  reg_ = MakeButton(this, "KVRout_MReg_a", x[2], 120, w[2], 36);
  port_ = MakeButton(this, "KVRout_MPort_a", x[3], 120, w[3], 36);
  backup_ = MakeButton(this, "KVRout_BPrtNo_a", x[4], 120, w[4], 36);
  close_ = MakeButton(this, "KVRout_Close", 625, 430, 170, 45);
  // Each column is a group of one button, its row 0.
  struct Column {
    QPushButton* button;
    const char* name;
    void (P_KVRoutDlg::*slot)(int);
  };
  const Column columns[4] = {{desc_, "KVRout_Dsc_GBtn", &P_KVRoutDlg::KVRout_Dsc_Btn_clicked},
                             {reg_, "KVRout_MReg_GBtn", &P_KVRoutDlg::KVRout_MReg_Btn_clicked},
                             {port_, "KVRout_MPort_GBtn", &P_KVRoutDlg::KVRout_MPort_Btn_clicked},
                             {backup_, "KVRout_BPrtNo_GBtn", &P_KVRoutDlg::KVRout_PrtNo_GBtn_clicked}};
  for (const Column& c : columns) {
    auto* group = new QButtonGroup(this);
    group->setObjectName(c.name);
    group->addButton(c.button, 0);
    // The id passed to the slot is 0 for each of these groups, and the slots ignore it.
    connect(group, &QButtonGroup::idClicked, this, c.slot);
  }
  connect(close_, &QPushButton::clicked, this, &P_KVRoutDlg::KVRout_Close_clicked);

  // Comes last because it sets texts on the labels and buttons created above.
  KVRout_win_create();
}

void P_KVRoutDlg::KVRout_win_create() {
  uint8_t rec[kRecSize];
  ReadRoute(rec);
  title_->setText(xPgm_KVRouting[0]);
  for (int h = 0; h < 7; ++h) heads_[h]->setText(xPgm_KVRouting[h + 1]);
  number_->setText(QString::asprintf("#%2d", 1));
  desc_->setText(FieldText(rec, kDescLen));
  reg_->setText(QString::asprintf("%02d", BcdByte(rec[kReg])));
  // The port sits one bit up in its byte: a masked value of 0x0A shows as 5.
  port_->setText(QString::number((rec[kPort] & kPortMask) >> 1));
  backup_->setText(QString::asprintf("%02d", BcdByte(rec[kBackup])));
  close_->setText(kClose);
}

void P_KVRoutDlg::KVRout_Dsc_Btn_clicked(int) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  uint8_t rec[kRecSize];
  ReadRoute(rec);
  // The descriptor opens the record, so the record itself serves as the field to edit. A cancelled
  // entry leaves before anything is written.
  if (!AskRoutingDescriptor(rec)) return;
  WriteRoute(rec);
  KVRout_win_create();
}

void P_KVRoutDlg::KVRout_MReg_Btn_clicked(int) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  uint8_t rec[kRecSize];
  ReadRoute(rec);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdByte(rec[kReg]));
  // A negative result means the entry was cancelled, and the record stays as it was.
  if (GetNumInput(xPgm_KVRouting[4], result, sizeof result, text, 0, kMaxReg, 2, 0, 0, 0, 0) < 0) return;
  const int reg = std::atoi(result);
  if (reg < 0 || reg > kMaxReg) return;
  rec[kReg] = ToBcdByte(reg);
  // Without a register a port has no meaning, so its bits are cleared and the rest of the byte is
  // kept: 0x8A becomes 0x80.
  if (reg == 0) rec[kPort] = uint8_t(rec[kPort] & ~kPortMask);
  WriteRoute(rec);
  KVRout_win_create();
  // Must follow WriteRoute: the port slot reads the record again and would otherwise offer the
  // ports of the old register.
  if (reg != 0) KVRout_MPort_Btn_clicked(0);
}

void P_KVRoutDlg::KVRout_MPort_Btn_clicked(int) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  uint8_t rec[kRecSize];
  ReadRoute(rec);
  const int reg = BcdByte(rec[kReg]);
  // The chooser knows this terminal as 0, so its own number is translated: on terminal 5, REG# 5
  // is passed as 0, while REG# 6 is passed unchanged.
  const int port = ChooseRoutingPort(uint16_t(reg == GetRegNum() ? 0 : reg));
  // A port the field cannot hold is refused: kept in three bits it would
  // name another port.
  if (port < 0 || port > kMaxPort) {
    ShowErrorTitled(xPgm_KVRouting[5], kErrRangeOver);
    return;
  }
  // Read again after the chooser closes, so the port goes into the record as it now stands and not
  // into the copy taken before the question.
  ReadRoute(rec);
  // Clears the old port bits, then sets the new ones: port 5 put into 0x81 gives 0x81 | 0x0A =
  // 0x8B.
  rec[kPort] = uint8_t((rec[kPort] & ~kPortMask) | (port << 1));
  WriteRoute(rec);
  KVRout_win_create();
}

void P_KVRoutDlg::KVRout_PrtNo_GBtn_clicked(int) {
  doTouchBuzzer();
  const KeepMacroHeld held(this);
  uint8_t rec[kRecSize];
  ReadRoute(rec);
  char text[8], result[8] = {};
  std::snprintf(text, sizeof text, "%d", BcdByte(rec[kBackup]));
  if (GetNumInput(xPgm_KVRouting[7], result, sizeof result, text, 0, kMaxPrinter, 2, 0, 0, 0, 0) < 0) return;
  const int printer = std::atoi(result);
  if (printer < 0 || printer > kMaxPrinter) return;
  // Stored as two decimal digits in one byte, so printer 40 becomes 0x40; BcdByte turns it back
  // for the display and for the preset of the next entry.
  rec[kBackup] = ToBcdByte(printer);
  WriteRoute(rec);
  KVRout_win_create();
}

void P_KVRoutDlg::KVRout_Close_clicked() {
  // A second close, by touch or key, ends here without another buzzer or Leave.
  if (closed()) return;
  doTouchBuzzer();
  Leave();
}

void P_KVRoutDlg::keyPressEvent(QKeyEvent* e) {
  // Keys with another action, or none, are dropped; the event is not handed to the base class.
  if (KeyAction(e->key()) == KeyAct::kClose) KVRout_Close_clicked();
}

void RunKVRoutEditor(QWidget* parent) {
  P_KVRoutDlg dlg(parent);
  dlg.exec();
}
