/*
 * Draws the elements of a floor as push buttons, with image files where they can be loaded and
 * palette colours where they cannot. AddButton creates the button for a slot, and SetTableFace or
 * SetPictureFace then gives it its look; DrawElement does both and shows it. The slot number is at
 * once the index in buttons_ and the id in group_, so additions and removals have to change both
 * together. A touch travels from the group's idClicked straight to elementClicked with that
 * number.
 */
#include "gui/tableservice/floor_drawing.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "engine/checkfile/check_number.h"
#include "entry/fonts.h"
#include "gui/main_window.h"
#include "platform/data_root.h"
#include "reports/report_names.h"

const char tableFilename[28][20] = {
    "tableshape1_1.gif", "tableshape2_1.gif", "tableshape3_1.gif", "tableshape4_1.gif", "tableshape5_1.gif",
    "tableshape6_1.gif", "tableshape7_1.gif", "tableshape1_2.gif", "tableshape2_2.gif", "tableshape3_2.gif",
    "tableshape4_2.gif", "tableshape5_2.gif", "tableshape6_2.gif", "tableshape7_2.gif", "tableshape1_3.gif",
    "tableshape2_3.gif", "tableshape3_3.gif", "tableshape4_3.gif", "tableshape5_3.gif", "tableshape6_3.gif",
    "tableshape7_3.gif", "tableshape1_4.gif", "tableshape2_4.gif", "tableshape3_4.gif", "tableshape4_4.gif",
    "tableshape5_4.gif", "tableshape6_4.gif", "tableshape7_4.gif"};

const char backFilename[7][20] = {"tableback_1.jpg", "tableback_2.jpg", "tableback_3.jpg", "tableback_4.jpg",
                                  "tableback_5.jpg", "tableback_6.jpg", "tableback_7.jpg"};

const int backcolor[8][3] = {{217, 245, 255}, {170, 255, 0},   {255, 195, 255}, {195, 195, 145},
                             {200, 200, 200}, {255, 200, 180}, {255, 255, 128}, {255, 255, 255}};

const uint16_t uw_TblbtnClr[5] = {8, 12, 14, 3, 6};

namespace {

constexpr int kAreaFontPixels = 10;

QColor Rgb(const int (&rgb)[3]) { return QColor(rgb[0], rgb[1], rgb[2]); }

// The image of a name in the image folder; null when absent or unreadable.
QPixmap LoadImage(const std::string& name) {
  const QString path = TableImagePath(name);
  QPixmap image;
  if (!path.isEmpty()) image.load(path);
  return image;
}

// Being flat keeps the style from drawing a bevel over the image brush. The mask cuts the button
// to the outline found in the image, so touches outside that outline miss it.
void SetImageFace(QPushButton* button, const QPixmap& image) {
  QPalette colours = button->palette();
  colours.setBrush(QPalette::Button, QBrush(image));
  colours.setBrush(QPalette::Window, QBrush(image));
  button->setPalette(colours);
  button->setFlat(true);
  button->setAutoFillBackground(true);
  button->setMask(image.createHeuristicMask(true));
}

// Undoes the flat look of an image face but leaves a mask in place, so the caller clears it first.
// The colour indexes buttonColor unchecked.
void SetColourFace(QPushButton* button, int colour) {
  QPalette colours = button->palette();
  colours.setColor(QPalette::Button, Rgb(buttonColor[colour]));
  colours.setColor(QPalette::Window, Rgb(buttonColor[colour]));
  button->setPalette(colours);
  button->setFlat(false);
  button->setAutoFillBackground(true);
}

}  // namespace

QString TableImagePath(const std::string& name) {
  if (name.empty()) return {};
  const std::string folder = ImageDir();
  // A result other than 0 counts as not found, and the empty path then makes callers fall back to
  // a colour or an empty button.
  if (find_file(folder.c_str(), name.c_str(), 0) != 0) return {};
  return QString::fromStdString(folder + "/" + name);
}

FloorArea::FloorArea(QWidget* parent) : QFrame(parent), group_(new QButtonGroup(this)) {
  setFont(VeraMono(kAreaFontPixels));
  setAutoFillBackground(true);
  connect(group_, &QButtonGroup::idClicked, this, &FloorArea::elementClicked);
}

// Codes 1 to 7 try their image first: code 3 loads tableback_3.jpg and falls back to backcolor[3].
// Code 0 has a colour but no image, and codes outside 0..7 take the colour of code 0.
void FloorArea::SetBackground(int code) {
  QPalette colours = palette();
  QPixmap image;
  if (code >= 1 && code <= 7) image = LoadImage(backFilename[code - 1]);
  if (!image.isNull())
    colours.setBrush(QPalette::Window, QBrush(image));
  else
    colours.setBrush(QPalette::Window, Rgb(backcolor[code >= 0 && code < 8 ? code : 0]));
  setPalette(colours);
}

void FloorArea::Clear() {
  // Iterates by reference so that the null reaches the array. The buttons are destroyed at once,
  // so pointers obtained earlier from Button or DrawElement become invalid.
  for (QPushButton*& b : buttons_) {
    if (b == nullptr) continue;
    group_->removeButton(b);
    delete b;
    b = nullptr;
  }
}

// Returns null for a slot out of range, which callers must check. A button already in the slot is
// destroyed, and pointers to it with it.
QPushButton* FloorArea::AddButton(int slot, const table_mng& t, const QString& text) {
  if (slot < 0 || slot >= kFloorSlots) return nullptr;
  if (buttons_[slot] != nullptr) {
    group_->removeButton(buttons_[slot]);
    delete buttons_[slot];
  }
  auto* b = new QPushButton(text, this);
  // Without focus and default role the button does not take key presses such as Enter away from
  // the dialog.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setObjectName(QStringLiteral("Table_%1").arg(slot));
  const ShapeSize size = TableShapeSize(ShapeCode(t));
  b->setGeometry(t.x, t.y, size.width, size.height);
  group_->addButton(b, slot);
  buttons_[slot] = b;
  return b;
}

QPushButton* FloorArea::Button(int slot) const {
  return slot >= 0 && slot < kFloorSlots ? buttons_[slot] : nullptr;
}

void FloorArea::RemoveButton(int slot) {
  QPushButton* b = Button(slot);
  if (b == nullptr) return;
  group_->removeButton(b);
  delete b;
  buttons_[slot] = nullptr;
}

// The number is set as text for pictures too; SetPictureFace removes it again. The button is shown
// last, once its face is complete.
QPushButton* FloorArea::DrawElement(int slot, const table_mng& t) {
  char number[16] = {};
  MakeCheckNo(t.table_no, number);
  QPushButton* b = AddButton(slot, t, QStringLiteral("#") + QString::fromLatin1(number));
  if (b == nullptr) return nullptr;
  if (IsPicture(t))
    SetPictureFace(b, t);
  else
    SetTableFace(b, ShapeCode(t), kDspFree, false);
  b->show();
  return b;
}

// The image index is state * 7 + shape: state 2 with shape 4 gives entry 18, tableshape5_3.gif.
// Reserved tables have no image and take a colour. When an image loads, the alarm is recorded in
// the property but does not change the look. The properties keep the state as passed, even when
// the colour falls back to that of a free table.
void FloorArea::SetTableFace(QPushButton* button, int shape, int display_state, bool alarm) {
  button->setProperty("displayState", display_state);
  button->setProperty("alarm", alarm);
  QPixmap image;
  if (display_state >= 0 && display_state < 4 && shape >= 0 && shape < 7)
    image = LoadImage(tableFilename[display_state * 7 + shape]);
  if (!image.isNull()) {
    SetImageFace(button, image);
    return;
  }
  // A mask left from an earlier image would go on clipping the coloured button.
  button->clearMask();
  const int state = display_state >= 0 && display_state < 5 ? display_state : kDspFree;
  SetColourFace(button, alarm ? kAlarmColour : uw_TblbtnClr[state]);
}

// Replaces the size AddButton took from the shape code: the image's own size applies, or 80 x 60
// when the image is missing or either side exceeds kMaxPictureSide.
void FloorArea::SetPictureFace(QPushButton* button, const table_mng& t) {
  button->setText(QString());
  const QPixmap image = LoadImage(FieldText(t.name));
  if (!image.isNull() && image.width() <= kMaxPictureSide && image.height() <= kMaxPictureSide) {
    button->setGeometry(t.x, t.y, image.width(), image.height());
    SetImageFace(button, image);
  } else {
    button->clearMask();
    button->setGeometry(t.x, t.y, 80, 60);
  }
}
