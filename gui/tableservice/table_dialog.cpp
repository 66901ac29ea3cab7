/*
 * Builds the floor designer and turns its touches into changes of the stored floor plan. The
 * handlers start from floor_, the shown floor, and mostly from getSelTableIdx, which finds the
 * selected slot by the default mark on its button; the slot number ties a button in area_ to its
 * record. A handler reads the record, changes a local copy, writes it back and only then updates
 * the button or calls TableDisplay. Position works the other way round: the button moves first and
 * DoTableSave copies its place into the record.
 */
#include "gui/tableservice/table_dialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/device_layer.h"
#include "engine/checkfile/check_number.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/from_to_dlg.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "gui/tableservice/floor_drawing.h"
#include "gui/tableservice/floor_info.h"
#include "gui/tableservice/table_btn_type_dlg.h"
#include "gui/tableservice/table_info_dlg.h"
#include "gui/tableservice/table_widgets.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kDescRetry = 146;     // system text "RETRY?" of the delete question
constexpr int kNewX = 230, kNewY = 170;
constexpr int kStep = 5;               // arrow step and touch grid
constexpr int kTouchHalfW = 40, kTouchHalfH = 30;  // half of an 80 x 60 table
constexpr int kFreeColour = 8;         // buttonColor of a table drawn without its image
constexpr const char* kTitle = "TABLE MANAGEMENT";

// A table's face in its plain colour, without the shape image.
void PlainFace(QPushButton* b) {
  const QColor colour(buttonColor[kFreeColour][0], buttonColor[kFreeColour][1], buttonColor[kFreeColour][2]);
  QPalette colours = b->palette();
  colours.setColor(QPalette::Button, colour);
  colours.setColor(QPalette::Window, colour);
  b->setPalette(colours);
  b->setAutoFillBackground(true);
}

// Where a new table of the floor goes: (230, 170), unless a table there
// would be hidden under it; then the first place of the 5-pixel grid, row by
// row from there (on from the top left after the last row), where an 80 x 60
// table covers none. A floor with no such place keeps (230, 170).
QPoint NewTablePlace(const FloorArea* area) {
  constexpr int kW = 2 * kTouchHalfW, kH = 2 * kTouchHalfH;
  // Grid indexes count from 0 but places start at 5, so column c means x = (c + 1) * 5; (660 - 80
  // - 5) / 5 gives 115 columns, and the rows come to 67.
  constexpr int kColumns = (TableDialog::kAreaWidth - kW - kStep) / kStep;   // x 5 .. 575
  constexpr int kRows = (TableDialog::kAreaHeight - kH - kStep) / kStep;     // y 5 .. 335
  std::vector<QRect> taken;
  for (int s = 0; s < kFloorSlots; ++s)
    if (const QPushButton* b = area->Button(s)) taken.push_back(b->geometry());
  // Index of (230, 170) counted row by row: 33 * 115 + 45 = 3840.
  const int first = (kNewY / kStep - 1) * kColumns + (kNewX / kStep - 1);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int at = (first + i) % (kColumns * kRows);
    // Turns the index back into pixels: 3840 % 115 = 45 gives x 230 and 3840 / 115 = 33 gives y
    // 170. After the last index, 7704, the modulo above goes on at 0, which is (5, 5).
    const QRect place((at % kColumns + 1) * kStep, (at / kColumns + 1) * kStep, kW, kH);
    // Neighbours may touch: a table at x 230 covers pixels 230 to 309, so one starting at 310 does
    // not intersect it.
    if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(place); }))
      return place.topLeft();
  }
  return {kNewX, kNewY};
}

QString NumberText(const table_mng& t) {
  char digits[16] = {};
  MakeCheckNo(t.table_no, digits);
  return QStringLiteral("#") + QString::fromLatin1(digits);
}

}  // namespace

// Order matters here: languageChange and TableDisplay use widgets created above them. Both are
// virtual, but called from a constructor they run this class's versions even if a subclass
// overrides them.
TableDialog::TableDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog) {
  setObjectName(name ? name : "TableDialog");
  setModal(modal);
  setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));

  main_ = new QFrame(this);
  main_->setObjectName("Table_MainFrame");
  main_->setGeometry(0, 0, 800, 480);
  Fill(main_, QColor(116, 181, 255));
  title_ = MakeTableLabel(main_, "Table_Main_Label", 0, 0, 800, 30);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(VeraMono(18));

  area_ = new FloorArea(main_);
  area_->setObjectName("TableButtonGrp");
  // Table positions are relative to this corner, not to the dialog. The area ends before the side
  // column at x 675 and the bottom row at y 440.
  area_->setGeometry(5, 35, kAreaWidth, kAreaHeight);

  bottom_ = new QFrame(main_);
  bottom_->setObjectName("Table_End_GBtn");
  bottom_->setGeometry(10, 440, 785, 35);
  auto* row = new QHBoxLayout(bottom_);
  row->setContentsMargins(0, 0, 0, 0);
  floorLabel_ = new QLabel(bottom_);
  floorLabel_->setObjectName("Table_Floor_label");
  floorButton_ = MakeTableButton(bottom_, "Table_floor_button");
  newButton_ = MakeTableButton(bottom_, "Table_New_button");
  gridButton_ = MakeTableButton(bottom_, "Table_double_button");
  closeButton_ = MakeTableButton(bottom_, "Table_Close_button");
  row->addWidget(floorLabel_);
  row->addWidget(floorButton_, 2);
  row->addWidget(newButton_, 1);
  row->addWidget(gridButton_, 2);
  row->addWidget(closeButton_, 1);

  attr_ = new QFrame(main_);
  attr_->setObjectName("Table_Attr_groupBox");
  attr_->setGeometry(675, 35, 120, 390);
  auto* column = new QVBoxLayout(attr_);
  column->setContentsMargins(0, 0, 0, 0);
  location_ = new QGroupBox(attr_);
  location_->setObjectName("Table_Location_buttonGroup");
  auto* arrows = new QGridLayout(location_);
  arrows->setContentsMargins(2, 2, 2, 2);
  up_ = MakeTableButton(location_, "Table_Location_up_button");
  left_ = MakeTableButton(location_, "Table_Location_left_button");
  right_ = MakeTableButton(location_, "Table_Location_right_button");
  down_ = MakeTableButton(location_, "Table_Location_down_button");
  move_ = MakeTableButton(location_, "Table_Move_button");
  move_->setCheckable(true);
  arrows->addWidget(up_, 0, 0, 1, 2);
  arrows->addWidget(left_, 1, 0);
  arrows->addWidget(right_, 1, 1);
  arrows->addWidget(down_, 2, 0, 1, 2);
  arrows->addWidget(move_, 3, 0, 1, 2);
  locationGrp_ = new QButtonGroup(this);
  // An exclusive group would not let a second tap release a checked button, and MOVE has to be
  // switched off that way.
  locationGrp_->setExclusive(false);
  locationGrp_->addButton(up_, 0);
  locationGrp_->addButton(left_, 1);
  locationGrp_->addButton(right_, 2);
  locationGrp_->addButton(down_, 3);
  locationGrp_->addButton(move_, 4);
  column->addWidget(location_);
  edit_ = MakeTableButton(attr_, "Table_Edit_button");
  del_ = MakeTableButton(attr_, "Table_Del_button");
  delAll_ = MakeTableButton(attr_, "Table_DelAll_button");
  shape_ = MakeTableButton(attr_, "Table_ButtonType_button");
  background_ = MakeTableButton(attr_, "Table_Background_button");
  floorInfo_ = MakeTableButton(attr_, "Table_FloorInfo_button");
  for (QPushButton* b : {edit_, del_, delAll_, shape_, background_, floorInfo_}) {
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(b);
  }

  connect(area_, &FloorArea::elementClicked, this, &TableDialog::TableButtonGrp_clicked);
  connect(floorButton_, &QPushButton::clicked, this, &TableDialog::Table_floor_button_clicked);
  connect(newButton_, &QPushButton::clicked, this, &TableDialog::Table_New_button_clicked);
  connect(gridButton_, &QPushButton::clicked, this, &TableDialog::Table_double_button_clicked);
  connect(closeButton_, &QPushButton::clicked, this, &TableDialog::Table_Close_button_clicked);
  connect(locationGrp_, &QButtonGroup::idClicked, this, &TableDialog::Table_Location_buttonGroup_clicked);
  connect(move_, &QPushButton::toggled, this, &TableDialog::Table_Move_button_toggled);
  connect(edit_, &QPushButton::clicked, this, &TableDialog::Table_Edit_button_clicked);
  connect(del_, &QPushButton::clicked, this, &TableDialog::Table_Del_button_clicked);
  connect(delAll_, &QPushButton::clicked, this, &TableDialog::Table_DelAll_button_clicked);
  connect(shape_, &QPushButton::clicked, this, &TableDialog::Table_ButtonType_button_clicked);
  connect(background_, &QPushButton::clicked, this, &TableDialog::Table_Background_button_clicked);
  connect(floorInfo_, &QPushButton::clicked, this, &TableDialog::Table_FloorInfo_button_clicked);
  languageChange();

  // The option counts floors from 1 and floor_ from 0: 3 selects index 2, while 0 or a value above
  // kFloors falls back to the first floor.
  const int preset = Opt(smode::kDefaultFloor);
  floor_ = preset >= 1 && preset <= kFloors ? preset - 1 : 0;
  floorButton_->setText(FloorText(floor_));
  TableDisplay(floor_);
}

TableDialog::~TableDialog() = default;

void TableDialog::languageChange() {
  setWindowTitle("Table");
  title_->setText(toUniString2(kTitle, 0));
  floorLabel_->setText(toUniString2("FLOOR", 0));
  newButton_->setText(toUniString("NEW TABLE", 0));
  gridButton_->setText(toUniString("IN TABULAR FORM", 0));
  closeButton_->setText(toUniString("CLOSE", 0));
  location_->setTitle(toUniString2("LOCATION", 0));
  up_->setText("U");
  left_->setText("L");
  right_->setText("R");
  down_->setText("D");
  move_->setText(toUniString("MOVE", 0));
  edit_->setText(toUniString("EDIT TABLE", 0));
  del_->setText(toUniString("DEL TABLE", 0));
  delAll_->setText(toUniString("DELETE ALL", 0));
  shape_->setText(toUniString("TABLE SHAPE", 0));
  background_->setText(toUniString("BACKGROUND", 0));
  floorInfo_->setText(toUniString("FLOOR INFO", 0));
}

// The stored name is used only when the record is flagged as named; without it, index 1 is
// formatted as "2. " with nothing behind.
QString TableDialog::FloorText(int floor) {
  table_floor f;
  ReadTableFloor(floor, &f);
  const std::string name = f.named ? FieldText(f.name) : std::string();
  return toUniString(QString::asprintf("%d. %s", floor + 1, name.c_str()), 0);
}

int TableDialog::AllocatedChecks(int track) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || track < 1 || track > 4) return 0;
  const uint32_t checks = a->aulTrackChecks[track - 1];  // a copy: the record is packed
  // The limit is applied while the value is unsigned, since 4294967295 would become negative as an
  // int. The plan cannot hold more tables than this limit anyway.
  return int(std::min(checks, uint32_t(kFloors * kFloorSlots)));
}

void TableDialog::ShowError(int code) { DispErr(GetECRpxgp(), code); }

// Counts from the stored records on each call, so tables written a moment ago are included. An
// element turned into a picture drops out because its track is set to 0.
int TableDialog::getTrackCount(int track) {
  int n = 0;
  for (int f = 0; f < kFloors; ++f)
    for (int s = 0; s < kFloorSlots; ++s) {
      table_mng t;
      if (ReadTableMng(f, s, &t) == 0 && InUse(t) && t.track == track) ++n;
    }
  return n;
}

// The mark alone is not enough: the record must also be readable and in use, so callers can take
// the slot as an existing element. This works only while floor_ is the floor that TableDisplay
// drew last.
int TableDialog::getSelTableIdx() {
  for (int s = 0; s < kFloorSlots; ++s) {
    QPushButton* b = area_->Button(s);
    if (b == nullptr || !b->isDefault()) continue;
    table_mng t;
    if (ReadTableMng(floor_, s, &t) == 0 && InUse(t)) return s;
  }
  return -1;
}

void TableDialog::Mark(int slot) {
  if (QPushButton* b = area_->Button(slot)) b->setDefault(true);
}

// Goes before Mark so that one button at most carries the mark; with two, getSelTableIdx would
// settle on the lower slot.
void TableDialog::Unmark() {
  for (int s = 0; s < kFloorSlots; ++s)
    if (QPushButton* b = area_->Button(s)) b->setDefault(false);
}

// Rereads the whole record and replaces only x and y, so number, track and shape survive; a free
// slot stays untouched. The casts to uint16_t rely on the move handlers keeping coordinates at 0
// or above.
void TableDialog::DoTableSave(int slot) {
  QPushButton* b = area_->Button(slot);
  if (b == nullptr) return;
  table_mng t;
  if (ReadTableMng(floor_, slot, &t) < 0 || !InUse(t)) return;
  t.x = uint16_t(b->x());
  t.y = uint16_t(b->y());
  WriteTableMng(floor_, slot, t);
}

// Redraws a floor from its records. It does not set floor_, so a caller that changes floors must
// do that as well, or the handlers would pair these buttons with another floor's records.
void TableDialog::TableDisplay(int floor) {
  table_floor f;
  ReadTableFloor(floor, &f);
  area_->SetBackground(f.background);
  if (GuiBridge* screen = TheGuiBridge()) screen->DspWorkingBox(GetECRpxgp(), kTitle, "PLEASE WAIT..");
  area_->Clear();
  for (int s = 0; s < kFloorSlots; ++s) {
    table_mng t;
    if (ReadTableMng(floor, s, &t) == 0 && InUse(t)) area_->DrawElement(s, t);
  }
}

// Moves the selection to the touched element. The previous one is saved and unmarked first, while
// its slot is still known.
void TableDialog::TableButtonGrp_clicked(int slot) {
  doTouchBuzzer();
  const int marked = getSelTableIdx();
  if (marked >= 0) {
    DoTableSave(marked);
    Unmark();
  }
  Mark(slot);
}

// Runs TableInfoDlg without setMode, so its OK has already refused a zero or duplicate number; the
// room in the tracking file is checked here. Position and in_use are left to the caller.
bool TableDialog::AskNewTable(table_mng* t) {
  TableInfoDlg info(this, "TableInfoDlg", true, Qt::FramelessWindowHint);
  info.setFloor(floorButton_->text());
  if (info.exec() != QDialog::Accepted) return false;
  const int track = info.getTableTrackNum();
  // One more table has to fit: with 20 checks allocated, a count of 19 passes and 20 is refused. A
  // picture being turned back is stored with track 0, so it is not in the count yet.
  if (getTrackCount(track) >= AllocatedChecks(track)) {
    ShowError(kErrBufferFull);
    return false;
  }
  char digits[16] = {};
  info.getTableNum(digits);
  if (MakeCheckAU(digits, t->table_no) < 0) return false;
  t->floor = uint8_t(floor_);
  t->track = uint16_t(track);
  return true;
}

void TableDialog::Table_New_button_clicked() {
  doTouchBuzzer();
  int slot = -1;
  for (int s = 0; s < kFloorSlots && slot < 0; ++s) {
    table_mng t;
    if (ReadTableMng(floor_, s, &t) == 0 && !InUse(t)) slot = s;
  }
  if (slot < 0) {
    ShowError(kErrBufferFull);
    return;
  }
  table_mng t{};
  if (!AskNewTable(&t)) return;
  const QPoint place = NewTablePlace(area_);
  t.x = uint16_t(place.x());
  t.y = uint16_t(place.y());
  // Slot + 1 keeps the value nonzero even for slot 0; the delete handlers free a slot by writing a
  // zeroed record.
  t.in_use = uint16_t(slot + 1);
  if (int rc = WriteTableMng(floor_, slot, t); rc < 0) {
    ShowError(rc);
    return;
  }
  // Plain until the next redraw, even when the shape image exists.
  QPushButton* b = area_->AddButton(slot, t, NumberText(t));
  PlainFace(b);
  b->show();
  Unmark();
  Mark(slot);
}

// Fills an empty floor with a grid. A single used slot refuses it, because the grid is written to
// the slots from 0 upwards without looking for free ones.
void TableDialog::Table_double_button_clicked() {
  doTouchBuzzer();
  for (int s = 0; s < kFloorSlots; ++s) {
    table_mng t;
    if (ReadTableMng(floor_, s, &t) == 0 && InUse(t)) {
      ShowError(kErrInUse);
      return;
    }
  }
  FromToDlg ask(this);
  ask.setTitle("NEW TABLE IN TABULAR FORM");
  ask.setFromString("WIDTH(1~5)");
  ask.setToString("HEIGHT(1~6)");
  ask.setFromLength(1);
  ask.setToLength(1);
  ask.setMax(5, 6);
  ask.setMode(FromToDlg::kModeTrack);
  if (ask.exec() != QDialog::Accepted) return;
  unsigned char from[FromToDlg::kValueSize] = {}, to[FromToDlg::kValueSize] = {};
  ask.getFromValue(from);
  ask.getToValue(to);
  // atoi gives 0 for empty text, and a 0 on either side makes a grid without tables. The clamps
  // limit the slots written below to 5 * 6 = 30.
  const int columns = std::clamp(std::atoi(reinterpret_cast<char*>(from)), 0, 5);
  const int rows = std::clamp(std::atoi(reinterpret_cast<char*>(to)), 0, 6);
  const int track = ask.getTrackValue();
  // The whole grid must fit before the first write: with 20 allocated and 10 present, a 4 x 3 grid
  // gives 20 < 22 and is refused.
  if (AllocatedChecks(track) < getTrackCount(track) + columns * rows) {
    ShowError(kErrBufferFull);
    return;
  }
  // The smallest numbers of the tracking file not used on any floor.
  auto used = [&](uint64_t n) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    uint8_t number[5];
    MakeCheckAU(digits, number);
    for (int f = 0; f < kFloors; ++f)
      for (int s = 0; s < kFloorSlots; ++s) {
        table_mng t;
        if (ReadTableMng(f, s, &t) == 0 && t.track == track && CheckComp(t.table_no, number) == 0) return true;
      }
    return false;
  };
  // n is not reset between tables, so the numbers only rise: with 1 and 3 taken, a 2 x 2 grid gets
  // 2, 4, 5 and 6.
  uint64_t n = 0;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      do ++n;
      while (used(n));
      table_mng t{};
      char digits[24];
      std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
      MakeCheckAU(digits, t.table_no);
      t.floor = uint8_t(floor_);
      t.track = uint16_t(track);
      // Steps of 95 and 65 leave gaps of 15 and 5 pixels between 80 x 60 tables; the last one of a
      // 5 x 6 grid lands at (395, 330).
      t.x = uint16_t(15 + 95 * j);
      t.y = uint16_t(5 + 65 * i);
      t.in_use = uint16_t(n);
      if (int rc = WriteTableMng(floor_, i * columns + j, t); rc < 0) {
        ShowError(rc);
        TableDisplay(floor_);
        return;
      }
    }
  TableDisplay(floor_);
}

void TableDialog::Table_Edit_button_clicked() {
  doTouchBuzzer();
  const int slot = getSelTableIdx();
  if (slot < 0) return;
  table_mng t;
  if (ReadTableMng(floor_, slot, &t) < 0) return;
  // A picture has no number: it becomes a table again through its shape.
  if (IsPicture(t)) return;
  TableInfoDlg info(this, "TableInfoDlg", true, Qt::FramelessWindowHint);
  info.setFloor(floorButton_->text());
  // Has to come before exec: it loads the present number and makes the duplicate check pass over
  // this slot, so an unchanged number is accepted.
  info.setMode(slot + 1, floor_);
  if (info.exec() != QDialog::Accepted) return;
  char digits[16] = {};
  info.getTableNum(digits);
  if (MakeCheckAU(digits, t.table_no) < 0) return;
  t.track = uint16_t(info.getTableTrackNum());
  if (int rc = WriteTableMng(floor_, slot, t); rc < 0) {
    ShowError(rc);
    return;
  }
  if (QPushButton* b = area_->Button(slot)) b->setText(NumberText(t));
}

void TableDialog::Table_Del_button_clicked() {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithTitle("DEL TABLE", kDescRetry, 0, &yes);
  // Only an answer of 1 deletes; yes starts at 0, so an answer that is never set counts as no.
  if (yes != 1) return;
  const int slot = getSelTableIdx();
  if (slot < 0) return;
  // The zeroed record frees the slot. The button goes only after the write, so a table that could
  // not be deleted stays visible.
  if (int rc = WriteTableMng(floor_, slot, table_mng{}); rc < 0) {
    ShowError(rc);
    return;
  }
  area_->RemoveButton(slot);
}

// Goes slot by slot, record first and then button. When a write fails, the earlier deletions stand
// and the remaining buttons still match their records.
void TableDialog::Table_DelAll_button_clicked() {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithTitle("DEL TABLE", kDescRetry, 0, &yes);
  if (yes != 1) return;
  for (int s = 0; s < kFloorSlots; ++s) {
    table_mng t;
    if (ReadTableMng(floor_, s, &t) < 0 || !InUse(t)) continue;
    if (int rc = WriteTableMng(floor_, s, table_mng{}); rc < 0) {
      ShowError(rc);
      return;
    }
    area_->RemoveButton(s);
  }
}

void TableDialog::Table_Location_buttonGroup_clicked(int id) {
  const int slot = getSelTableIdx();
  if (slot < 0) return;
  doTouchBuzzer();
  if (id == 4) return;  // MOVE: its toggle does the work
  QPushButton* b = area_->Button(slot);
  if (b == nullptr) return;
  const int x = b->x(), y = b->y(), w = b->width(), h = b->height();
  switch (id) {
    case 0:
      if (y >= kStep) b->move(x, y - kStep);
      break;
    case 1:
      if (x >= kStep) b->move(x - kStep, y);
      break;
    case 2:
      // An 80 wide table at x 570 gives 650 < 655 and moves to 575, where the test fails, so 5
      // pixels stay free on this side and below. Left and up can go right down to 0.
      if (x + w < kAreaWidth - kStep) b->move(x + kStep, y);
      break;
    case 3:
      if (y + h < kAreaHeight - kStep) b->move(x, y + kStep);
      break;
    default:
      return;
  }
  DoTableSave(slot);
}

// Runs for the operator's tap and also for setChecked in mousePressEvent, which keeps flag and
// button in step.
void TableDialog::Table_Move_button_toggled(bool on) { moveFlag_ = on; }

// With MOVE on, puts the selected element where the free floor is touched; a press on an enabled
// table button is taken by that button. A touch outside the area changes nothing and leaves MOVE
// on for another try.
void TableDialog::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (!moveFlag_) return;
  const int slot = getSelTableIdx();
  if (slot < 0) return;
  // The event comes in dialog coordinates; this takes off the area's offset of (5, 35), so (308,
  // 238) becomes (303, 203).
  const QPoint at = area_->mapFrom(this, event->position().toPoint());
  int u = at.x(), v = at.y();
  if (u <= 0 || v <= 0 || u >= kAreaWidth || v >= kAreaHeight) return;
  doTouchBuzzer();
  // The touch is meant as the table's centre, so near an edge it is pulled inwards: u = 10 becomes
  // 45 and ends as x 5, u = 650 becomes 615 and ends as x 575.
  if (u < kTouchHalfW)
    u = kTouchHalfW + kStep;
  else if (u > kAreaWidth - kTouchHalfW)
    u = kAreaWidth - kTouchHalfW - kStep;
  if (v < kTouchHalfH)
    v = kTouchHalfH + kStep;
  else if (v > kAreaHeight - kTouchHalfH)
    v = kAreaHeight - kTouchHalfH - kStep;
  // From centre to top left corner, rounded down to the grid: (303, 203) gives 263 / 5 * 5 = 260
  // and 173 / 5 * 5 = 170.
  if (QPushButton* b = area_->Button(slot))
    b->move((u - kTouchHalfW) / kStep * kStep, (v - kTouchHalfH) / kStep * kStep);
  DoTableSave(slot);
  moveFlag_ = false;
  move_->setChecked(false);
}

void TableDialog::Table_ButtonType_button_clicked() {
  doTouchBuzzer();
  const int slot = getSelTableIdx();
  if (slot < 0) return;
  TableBtnTypeDlg choice(this, "TableBtnTypeDlg", true, Qt::FramelessWindowHint);
  if (choice.exec() != QDialog::Accepted) return;
  const int code = choice.getType();
  table_mng t;
  if (ReadTableMng(floor_, slot, &t) < 0) return;
  if (code == kShapePicture) {
    char name[TableBtnTypeDlg::kImgNameLen] = {};
    choice.getImgName(name);
    // A picture carries an image name instead of a number. Clearing number and track takes it out
    // of the tracking file's count and of the duplicate checks.
    std::memcpy(t.name, name, sizeof t.name);
    std::memset(t.table_no, 0, sizeof t.table_no);
    t.track = 0;
    t.status = uint8_t(t.status | kTblPicture);
  } else {
    // A picture becoming a table again needs its number and tracking file:
    // a table without them could never be served.
    if (t.status & kTblPicture) {
      // Cancelling returns before the write below, so the stored element stays a picture.
      if (!AskNewTable(&t)) return;
      std::memset(t.name, 0, sizeof t.name);
    }
    t.status = uint8_t(t.status & ~kTblPicture);
  }
  SetShapeCode(t, code);
  if (int rc = WriteTableMng(floor_, slot, t); rc < 0) {
    ShowError(rc);
    return;
  }
  TableDisplay(floor_);
}

void TableDialog::Table_Background_button_clicked() {
  doTouchBuzzer();
  TableBtnTypeDlg choice(this, "TableBtnTypeDlg", true, Qt::FramelessWindowHint);
  choice.setBackground();
  if (choice.exec() != QDialog::Accepted) return;
  table_floor f;
  if (ReadTableFloor(floor_, &f) < 0) return;
  f.background = uint8_t(choice.getType());
  if (int rc = WriteTableFloor(floor_, f); rc < 0) {
    ShowError(rc);
    return;
  }
  area_->SetBackground(f.background);
}

void TableDialog::Table_floor_button_clicked() {
  doTouchBuzzer();
  // These arrays own the characters that entries points to, so they must live until DspPopupMenu
  // has returned.
  QByteArray texts[kFloors];
  const char* entries[kFloors];
  for (int f = 0; f < kFloors; ++f) {
    texts[f] = fromUniString(FloorText(f)).toLatin1();
    entries[f] = texts[f].constData();
  }
  const int chosen = DspPopupMenu(kFloors, "FLOOR", entries, 0, 0, 2, 280, kPopupCentre, kPopupCentre);
  if (chosen < 0 || chosen >= kFloors) return;
  floor_ = chosen;
  floorButton_->setText(FloorText(floor_));
  TableDisplay(floor_);
}

void TableDialog::Table_FloorInfo_button_clicked() {
  doTouchBuzzer();
  FloorInfo names(this, "FloorInfo", true, Qt::FramelessWindowHint);
  if (names.exec() != QDialog::Accepted) return;
  // The shown floor may have a new name now, so its text is read from the store again.
  floorButton_->setText(FloorText(floor_));
}

// Shared by the CLOSE button and the close key, so both store the selected element's position
// before the dialog ends.
void TableDialog::Table_Close_button_clicked() {
  doTouchBuzzer();
  if (const int slot = getSelTableIdx(); slot >= 0) DoTableSave(slot);
  accept();
}

// Other keys are dropped, not passed to the base class: a QDialog takes Enter as a click on its
// default button, which here is the selected table, and Escape as a reject that would bypass the
// close handler.
void TableDialog::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(event)) Table_Close_button_clicked();
}
