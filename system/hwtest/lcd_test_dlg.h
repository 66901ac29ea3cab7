// LCD TEST: eleven nested frames painted in fixed colours one after the
// other, then whole-screen colours. Manual mode (0, from the menu) stops
// with the nested colours and steps through red, green, blue and white at
// each touch, closing at the fifth; timed mode (1, the aging test) shows the
// whole-screen colours by itself and closes after about 6.2 s or at a touch.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QFrame;
class QMouseEvent;
class QTimer;

class LcdTestDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit LcdTestDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);
  // Closing by any other way ends the test as its own close does.
  void reject() override;

  static constexpr int kFrames = 11;
  static constexpr int kStepMs = 200;

 public slots:
  virtual void setMode(unsigned char mode);
  virtual void languageChange();
  virtual void colorTest();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void init();
  void PaintAll(int r, int g, int b);
  void Paint(int frame, int r, int g, int b);
  void Finish();

  QFrame* frames_[kFrames];
  QTimer* timer_;
  uint8_t step_ = 0;
  uint8_t mode_ = 0;
  uint8_t touches_ = 0;
};

namespace hwtest {
// Runs the LCD test over `parent` in `mode` until it closes.
void RunLcdTest(QWidget* parent, uint8_t mode);
}  // namespace hwtest
