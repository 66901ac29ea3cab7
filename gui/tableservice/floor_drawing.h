// How a floor of the floor plan is drawn, for the designer and the table
// map alike: the image names and colour tables, the floor background, and
// the floor area whose buttons stand for the elements of one floor.
#pragma once
#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "store/floor_plan.h"

class QButtonGroup;
class QPushButton;

// Shape images: entry (k - 1) x 7 + (s - 1) is "tableshape<s>_<k>.gif", s the
// shape code + 1, k the image state 1..4 (1 the plain image; the table map
// uses its display state + 1).
extern const char tableFilename[28][20];
// Floor backgrounds: entry n - 1 is "tableback_<n>.jpg" for background code n.
extern const char backFilename[7][20];
// Floor background colours by background code (red, green, blue).
extern const int backcolor[8][3];
// Touch-key colour (buttonColor index) of each display state of the table map.
extern const uint16_t uw_TblbtnClr[5];

// Display states of a table on the map.
inline constexpr int kDspFree = 0, kDspOpen = 1, kDspPrinted = 2, kDspSelected = 3, kDspReserved = 4;
inline constexpr int kAlarmColour = 7;       // buttonColor of a table waiting too long
inline constexpr int kMaxPictureSide = 400;  // larger pictures are not shown

// Path of an image in the image folder when the folder holds an entry of
// exactly that name (so a name never reaches outside it); empty otherwise.
QString TableImagePath(const std::string& name);

// The floor area: a frame on which each element of the shown floor is a
// button; a touch on one reports its slot (elementClicked). Table buttons
// take the area's font, "vera_mono" at 10 points.
class FloorArea : public QFrame {
  Q_OBJECT

 public:
  explicit FloorArea(QWidget* parent = nullptr);

  // The background of a floor's code: its image when present, else its colour.
  void SetBackground(int code);

  // Removes every element button.
  void Clear();
  // A new button for slot 0..29 (replacing one there), placed at the
  // element's position with the size of its shape, with `text`; not shown
  // yet. The caller gives it its face.
  QPushButton* AddButton(int slot, const table_mng& t, const QString& text);
  // The button of a slot, null when the slot has none.
  QPushButton* Button(int slot) const;
  // Removes and destroys the button of a slot, if it has one.
  void RemoveButton(int slot);
  bool Present(int slot) const { return Button(slot) != nullptr; }
  QButtonGroup* Group() const { return group_; }

  // The designer's drawing of one element: a table as "#<number>" with its
  // plain face, a picture by the picture rule; added and shown.
  QPushButton* DrawElement(int slot, const table_mng& t);

  // Faces. A table's: the shape image of image state display_state + 1 with
  // its heuristic mask when present, else the colour of the display state
  // (the alarm colour instead when `alarm`). The state is kept in the
  // button's "displayState" property, the alarm in "alarm".
  static void SetTableFace(QPushButton* button, int shape, int display_state, bool alarm);
  // A picture element's: no text; its image at its own size when present and
  // at most 400 x 400, else an empty 80 x 60 button; placed at the element's
  // position.
  static void SetPictureFace(QPushButton* button, const table_mng& t);

 signals:
  void elementClicked(int slot);

 private:
  QButtonGroup* group_;
  std::array<QPushButton*, kFloorSlots> buttons_{};
};
