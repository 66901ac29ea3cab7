// The floor plan designer "TABLE MANAGEMENT" of the system menu: the five
// floors of the floor plan laid out by touch. Tables are added one at a time
// or as a grid, numbered, moved by the arrow buttons or by a touch on the
// floor, shaped or turned into pictures, and deleted; each floor gets its
// background and its name. Every change is written into the floor plan at
// once; there is no save or cancel for the screen as a whole.
//
// The selection is the element whose button is marked as the default
// button; the marked button's position is written whenever it moves.
// GUI thread only.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"
#include "store/floor_plan.h"

class FloorArea;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

class TableDialog : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kAreaWidth = 660, kAreaHeight = 400;

  explicit TableDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                       Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~TableDialog() override;

  int CurrentFloor() const { return floor_; }
  FloorArea* Area() const { return area_; }

 public slots:
  // The lowest slot of the shown floor in use whose button is marked; -1.
  virtual int getSelTableIdx();
  // Elements over all five floors in use with this tracking file.
  virtual int getTrackCount(int track);
  virtual void Table_New_button_clicked();
  virtual void Table_double_button_clicked();
  // Writes the position of a slot's button into the slot.
  virtual void DoTableSave(int slot);
  virtual void TableButtonGrp_clicked(int slot);
  virtual void Table_Location_buttonGroup_clicked(int id);
  virtual void Table_Del_button_clicked();
  virtual void Table_DelAll_button_clicked();
  virtual void Table_Edit_button_clicked();
  virtual void Table_FloorInfo_button_clicked();
  virtual void TableDisplay(int floor);
  virtual void Table_Close_button_clicked();
  virtual void Table_Move_button_toggled(bool on);
  virtual void Table_ButtonType_button_clicked();
  virtual void Table_Background_button_clicked();
  virtual void Table_floor_button_clicked();

 protected:
  virtual void languageChange();
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Checks allocated to a tracking file (0 for a file outside 1..4).
  static int AllocatedChecks(int track);
  // "%d. %s" of a floor: its number and name.
  static QString FloorText(int floor);
  void Mark(int slot);
  void Unmark();
  // Asks the number and tracking file of a table to be (a new table, or a
  // picture turned back into one) into *t and checks the tracking file's
  // room; false when cancelled or refused.
  bool AskNewTable(table_mng* t);
  static void ShowError(int code);

  QFrame* main_ = nullptr;
  QLabel* title_ = nullptr;
  FloorArea* area_ = nullptr;
  QFrame* bottom_ = nullptr;
  QLabel* floorLabel_ = nullptr;
  QPushButton* floorButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QPushButton* gridButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QFrame* attr_ = nullptr;
  QGroupBox* location_ = nullptr;
  QButtonGroup* locationGrp_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* left_ = nullptr;
  QPushButton* right_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* move_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* del_ = nullptr;
  QPushButton* delAll_ = nullptr;
  QPushButton* shape_ = nullptr;
  QPushButton* background_ = nullptr;
  QPushButton* floorInfo_ = nullptr;

  int floor_ = 0;
  bool moveFlag_ = false;
};
