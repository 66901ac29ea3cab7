// TOUCH TEST: a 20-pixel grid over the screen and a cross at every point
// the panel reports, green for a press and a drag, blue for the release.
// Grid and crosses accumulate on the frame's picture until the test closes.
#pragma once
#include <QDialog>

class QKeyEvent;
#include <QImage>

#include "entry/macro_hold.h"

class QFrame;
class QMouseEvent;
class QPushButton;
class QTimer;

class TouchTestDlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr int kGridMs = 100;
  static constexpr int kPitch = 20;

  explicit TouchTestDlg(QWidget* parent = nullptr, const char* name = nullptr);

 protected:
  // DONE and Escape close the test as its close button does.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  virtual void S_TouchTest_button_Close_clicked();
  virtual void languageChange();
  void drawLine();

 private:
  void init();
  // kind 0: a green cross (press, drag), 1: a blue one (release).
  void drawCross(QMouseEvent* event, unsigned char kind);

  QFrame* frame_ = nullptr;
  QPushButton* close_ = nullptr;
  QTimer* grid_ = nullptr;
  QImage canvas_;        // what has been painted on the frame
  bool pressed_ = false;  // a press began here: only then do drags and the release count
};
