/*
 * Runs the small form that collects a table's number and tracking file. The constructor fills the
 * tracking list from the allocation record, setMode optionally loads an existing table, and the
 * number button takes new digits through GetNumInput. The widgets themselves hold the values: OK
 * checks them with DoCheckTableNum against the stored plan, and the getters read them after the
 * dialog has closed.
 */
#include "gui/tableservice/table_info_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/floor_plan.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"

namespace {

constexpr int kNumberDigits = 10;

}  // namespace

TableInfoDlg::TableInfoDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "TableInfoDlg");
  setModal(modal);
  setGeometry(270, 135, 260, 210);
  setFont(VeraMono(14));

  frame_ = new QFrame(this);
  frame_->setObjectName("TableInfo_MainFrame");
  frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame_->setGeometry(0, 0, 260, 210);
  Fill(frame_, QColor(116, 181, 255));
  title_ = MakeTableTitle(frame_, "TableInfo_Main_label", 0, 0, 260, 35);
  title_->setFont(VeraMono(18));
  MakeTableLabel(frame_, "TableInfo_Num_label", 10, 45, 110, 30);
  number_ = MakeTableButton(frame_, "TableInfo_TableNum_button");
  number_->setGeometry(125, 45, 125, 30);
  MakeTableLabel(frame_, "TableInfo_Floor_label", 10, 85, 110, 30);
  floor_ = MakeTableButton(frame_, "TableInfo_TableFloor_button");
  floor_->setGeometry(125, 85, 125, 30);
  floor_->setEnabled(false);
  MakeTableLabel(frame_, "TableInfo_Seats_label", 10, 125, 110, 30);
  track_ = new QComboBox(frame_);
  track_->setObjectName("TableInfo_TableTrackNum_comboBox");
  track_->setGeometry(125, 125, 125, 30);
  track_->setFocusPolicy(Qt::NoFocus);
  ok_ = MakeTableButton(frame_, "TableInfo_Ok_button");
  ok_->setGeometry(5, 165, 120, 40);
  cancel_ = MakeTableButton(frame_, "TableInfo_Cancel_button");
  cancel_->setGeometry(135, 165, 120, 40);

  connect(number_, &QPushButton::clicked, this, &TableInfoDlg::TableInfo_TableNum_button_clicked);
  connect(ok_, &QPushButton::clicked, this, &TableInfoDlg::TableInfo_Ok_button_clicked);
  connect(cancel_, &QPushButton::clicked, this, &TableInfoDlg::TableInfo_Cancel_button_clicked);
  connect(track_, &QComboBox::highlighted, this, &TableInfoDlg::TableInfo_TableTrackNum_comboBox_highlighted);
  languageChange();

  const alloc_para* a = MemAllocRec();
  // Without an allocation record the list stays empty and getTableTrackNum gives 0; otherwise it
  // offers 1 to at most 4, and adding the first entry also selects it.
  const int files = a ? std::min<int>(a->uwTrackFiles, 4) : 0;
  for (int i = 1; i <= files; ++i) track_->addItem(QString::number(i));
  // Zero is refused by DoCheckTableNum, so a new table cannot be confirmed until a number has been
  // entered.
  number_->setText("0");
}

TableInfoDlg::~TableInfoDlg() = default;

void TableInfoDlg::languageChange() {
  setWindowTitle("TableInfoDlg");
  title_->setText(toUniString2("NEW TABLE", 0));
  frame_->findChild<QLabel*>("TableInfo_Num_label")->setText(toUniString2("TABLE#", 0));
  frame_->findChild<QLabel*>("TableInfo_Floor_label")->setText(toUniString2("FLOOR", 0));
  frame_->findChild<QLabel*>("TableInfo_Seats_label")->setText(toUniString2("TRACK#", 0));
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

void TableInfoDlg::setFloor(const QString& text) { floor_->setText(text); }

void TableInfoDlg::setTableNum(const QString& text) { number_->setText(text); }

// Call it after construction, since it picks from the list filled there. A value of 5 means slot
// 4; 0 leaves the form as built for a new table.
void TableInfoDlg::setMode(int value, int floor) {
  slot_ = value - 1;
  if (value == 0) {
    slot_ = 0;
    return;
  }
  title_->setText(toUniString2("EDIT TABLE", 0));
  table_mng t;
  ReadTableMng(floor, slot_, &t);
  char digits[16] = {};
  MakeCheckNo(t.table_no, digits);
  number_->setText(QString::fromLatin1(digits));
  // The edit flag, floor and slot_ together tell DoCheckTableNum which record is the table's own.
  g_ub_flag = g_ub_editflag = 1;
  g_ub_floor = uint8_t(floor);
  // A track outside the list leaves the selection as it was.
  if (t.track >= 1 && t.track <= track_->count()) track_->setCurrentIndex(t.track - 1);
}

int TableInfoDlg::getTableTrackNum() { return track_->count() == 0 ? 0 : track_->currentIndex() + 1; }

void TableInfoDlg::getTableNum(char* buffer) {
  const QByteArray text = number_->text().toLatin1();
  // memcpy adds no terminator; the caller's zeroed byte after the tenth digit ends the string.
  std::memcpy(buffer, text.constData(), std::min<size_t>(kNumberDigits, size_t(text.size())));
}

// Swallows the buzzer once after setMode and sounds it for later highlights.
void TableInfoDlg::TableInfo_TableTrackNum_comboBox_highlighted(int) {
  if (g_ub_flag == 0) doTouchBuzzer();
  g_ub_flag = 0;
}

void TableInfoDlg::TableInfo_TableNum_button_clicked() {
  doTouchBuzzer();
  char result[kNumberDigits + 2] = {};
  char preset[8];
  std::snprintf(preset, sizeof preset, "%d", slot_);
  // A negative result keeps the number already shown.
  if (GetNumInput("TABLE#", result, sizeof result, preset, 1, 0, kNumberDigits, 0, 0, 0, 0) < 0) return;
  number_->setText(QString::fromLatin1(result));
}

// Compares numbers in their stored 5-byte form over all floors. A number clashes only within one
// tracking file: 12 may exist in file 1 and again in file 2.
int TableInfoDlg::DoCheckTableNum() {
  char text[kNumberDigits + 1] = {};
  getTableNum(text);
  uint8_t number[5] = {};
  if (MakeCheckAU(text, number) < 0) return kErrRangeOver;
  static constexpr uint8_t kZero[5] = {};
  if (std::memcmp(number, kZero, 5) == 0) return kErrRangeOver;
  const int track = getTableTrackNum();
  for (int f = 0; f < kFloors; ++f)
    for (int s = 0; s < kFloorSlots; ++s) {
      table_mng t;
      if (ReadTableMng(f, s, &t) < 0) continue;
      if (t.track != track || CheckComp(t.table_no, number) != 0) continue;
      // The edited table would otherwise clash with itself when only its tracking file, or
      // nothing, is changed.
      if (g_ub_editflag && f == g_ub_floor && s == slot_) continue;
      return kErrTableInUse;
    }
  return 0;
}

void TableInfoDlg::TableInfo_Ok_button_clicked() {
  doTouchBuzzer();
  if (number_->text().isEmpty()) {
    DispErr(GetECRpxgp(), kErrRangeOver);
    return;
  }
  // Returning without End keeps the dialog open, so the operator can correct the number.
  if (const int rc = DoCheckTableNum(); rc < 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  End(true);
}

void TableInfoDlg::TableInfo_Cancel_button_clicked() {
  doTouchBuzzer();
  End(false);
}

void TableInfoDlg::End(bool ok) {
  if (ok)
    accept();
  else
    reject();
}

// Other keys are dropped, so Enter does not press a default button as it would in a plain QDialog;
// the close key counts as cancel.
void TableInfoDlg::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) TableInfo_Cancel_button_clicked();
}
