// The names of the five floors, edited in a copy of the floor records and
// written on OK; clearing a name clears the whole floor record, background
// included. GUI thread only.
#pragma once
#include <QDialog>
#include <array>

#include "entry/macro_hold.h"
#include "store/floor_plan.h"

class QButtonGroup;
class QKeyEvent;
class QPushButton;

class FloorInfo : public EntryDialog {
  Q_OBJECT

 public:
  explicit FloorInfo(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                     Qt::WindowFlags flags = Qt::FramelessWindowHint);
  ~FloorInfo() override;

 public slots:
  virtual void FloorInfo_Ok_button_clicked();
  virtual void FloorInfo_Cancel_button_clicked();
  virtual void FloorInfo_Desc_Btn_clicked(int floor);

 protected:
  virtual void languageChange();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void End(bool ok);

  std::array<table_floor, kFloors> axFloorTemp{};
  std::array<QPushButton*, kFloors> names_{};
  QButtonGroup* group_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
