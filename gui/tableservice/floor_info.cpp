/*
 * Lets the user name the floors of the floor plan. The constructor reads the floor records into
 * axFloorTemp, a descriptor button edits its record there, and OK writes the records back; Cancel
 * closes without writing. The floor index ties together the button id, the entry in names_ and the
 * record, while the labels and object names count from 1.
 */
#include "gui/tableservice/floor_info.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"

FloorInfo::FloorInfo(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "FloorInfo");
  setModal(modal);
  setGeometry(280, 95, 240, 290);
  setFont(VeraMono(14));

  auto* frame = new QFrame(this);
  frame->setObjectName("FloorInfo_MainFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setGeometry(0, 0, 240, 290);
  Fill(frame, QColor(116, 181, 255));
  QLabel* title = MakeTableTitle(frame, "FloorInfo_Main_label", 0, 0, 240, 35);
  title->setFont(VeraMono(18));
  auto* numbers = new QFrame(frame);
  numbers->setObjectName("FloorInfo_lbl_GBtn");
  numbers->setGeometry(5, 40, 50, 200);
  auto* descs = new QFrame(frame);
  descs->setObjectName("FloorInfo_Dsc_GBtn");
  descs->setGeometry(60, 40, 175, 200);
  group_ = new QButtonGroup(this);
  // The object names built here are looked up again in languageChange, so both must use the same
  // pattern. The button id stays the index from 0, as FloorInfo_Desc_Btn_clicked expects.
  for (int f = 0; f < kFloors; ++f) {
    MakeTableLabel(numbers, QString("FloorInfo_%1_label").arg(f + 1).toLatin1().constData(), 0, 40 * f, 50, 35);
    QPushButton* b = MakeTableButton(descs, QString("FloorInfo_%1_Desc_button").arg(f + 1).toLatin1().constData());
    b->setGeometry(0, 40 * f, 175, 35);
    group_->addButton(b, f);
    names_[size_t(f)] = b;
  }
  ok_ = MakeTableButton(frame, "FloorInfo_Ok_button");
  ok_->setGeometry(5, 245, 112, 40);
  cancel_ = MakeTableButton(frame, "FloorInfo_Cancel_button");
  cancel_->setGeometry(123, 245, 112, 40);
  connect(group_, &QButtonGroup::idClicked, this, &FloorInfo::FloorInfo_Desc_Btn_clicked);
  connect(ok_, &QPushButton::clicked, this, &FloorInfo::FloorInfo_Ok_button_clicked);
  connect(cancel_, &QPushButton::clicked, this, &FloorInfo::FloorInfo_Cancel_button_clicked);
  languageChange();

  // Reads the records afresh for each new dialog, so edits cancelled earlier do not reappear.
  for (int f = 0; f < kFloors; ++f) {
    ReadTableFloor(f, &axFloorTemp[size_t(f)]);
    names_[size_t(f)]->setText(toUniString(FieldText(axFloorTemp[size_t(f)].name).c_str(), 0));
  }
}

FloorInfo::~FloorInfo() = default;

// Sets the fixed texts and leaves the descriptor buttons alone, since their text comes from the
// records. The lookups are not checked for null, so the widgets must exist before this runs.
void FloorInfo::languageChange() {
  setWindowTitle("FloorInfo");
  findChild<QLabel*>("FloorInfo_Main_label")->setText(toUniString2("FLOOR INFO", 0));
  for (int f = 0; f < kFloors; ++f)
    findChild<QLabel*>(QString("FloorInfo_%1_label").arg(f + 1))->setText(QString("# %1").arg(f + 1));
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
}

// Edits one name in the working copy; nothing is stored until OK. A negative result from
// GetStrInput leaves the record as it was, whereas an empty text resets it.
void FloorInfo::FloorInfo_Desc_Btn_clicked(int floor) {
  doTouchBuzzer();
  if (floor < 0 || floor >= kFloors) return;
  table_floor& rec = axFloorTemp[size_t(floor)];
  char title[32];
  std::snprintf(title, sizeof title, "FLOOR #%d DESCRIPTOR", floor + 1);
  const std::string now = FieldText(rec.name);
  char result[kFloorNameLen + 1] = {};
  if (GetStrInput(title, now.c_str(), result, sizeof result, kFloorNameLen, 0, 1, 2) < 0) return;
  if (result[0] != '\0') {
    SetFieldText(rec.name, result);
    rec.named = 1;
  } else {
    // Resets the whole record, not just its name, so the named mark and the other fields return to
    // their defaults.
    rec = table_floor{};
  }
  // Shows the name as read back from the record, so the button matches what OK will write.
  names_[size_t(floor)]->setText(toUniString(FieldText(rec.name).c_str(), 0));
}

// Writes every floor, changed or not, and stops at the first error with the dialog still open. If
// index 2 fails, floors 0 and 1 are already stored, and Cancel does not take them back; pressing
// OK again starts over from the first floor.
void FloorInfo::FloorInfo_Ok_button_clicked() {
  doTouchBuzzer();
  for (int f = 0; f < kFloors; ++f)
    if (const int rc = WriteTableFloor(f, axFloorTemp[size_t(f)]); rc < 0) {
      DispErr(GetECRpxgp(), rc);
      return;
    }
  End(true);
}

void FloorInfo::FloorInfo_Cancel_button_clicked() {
  doTouchBuzzer();
  End(false);
}

void FloorInfo::End(bool ok) {
  if (ok)
    accept();
  else
    reject();
}

// Keys other than the close keys are dropped here and not handed to the base class.
void FloorInfo::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) FloorInfo_Cancel_button_clicked();
}
