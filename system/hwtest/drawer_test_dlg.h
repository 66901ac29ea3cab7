// DRAWER TEST: the three cash drawers fired half a second after the dialog
// opens, then whether each is open or closed, ten times a second.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

class DrawerTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kDrawers = 3;
  static constexpr int kStartMs = 500, kStatusMs = 100;

  explicit DrawerTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  virtual void DrawerStatus();
  virtual void S_DrawerTest_button_Close_clicked();
  virtual void languageChange();
  void DoDrawerTest();

 private:
  void init();

  QTimer* start_ = nullptr;
  QTimer* status_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* name_[kDrawers] = {};
  QLabel* value_[kDrawers] = {};
  QPushButton* close_ = nullptr;
};
