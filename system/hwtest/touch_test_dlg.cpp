/*
 * Draws into an off-screen image and lets an event filter copy that image to the frame at each
 * repaint, so what has been drawn survives a redraw. Mouse events that the frame does not use
 * reach the dialog's handlers, where a press opens a trail, moves extend it and the release ends
 * it. A single-shot timer started by init() adds the grid shortly after the dialog is set up. The
 * button and the close keys end the test through the same slot.
 */
#include "system/hwtest/touch_test_dlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "store/input_rings.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

constexpr int kWidth = 800, kHeight = 480;
constexpr int kGridBottom = 435;  // the band below is the close button's
constexpr int kArm = 5;
const QColor kFrameColour(166, 215, 255);

}  // namespace

TouchTestDlg::TouchTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "TouchTestDlg", "TOUCH TEST");
  frame_ = new QFrame(this);
  frame_->setObjectName("S_TouchTest_mainframe");
  frame_->installEventFilter(this);
  close_ = hwtest::MakeTestButton(frame_, "S_TouchTest_button_Close", QRect(5, 440, 790, 35));
  grid_ = new QTimer(this);
  grid_->setSingleShot(true);
  languageChange();
  connect(close_, &QPushButton::clicked, this, &TouchTestDlg::S_TouchTest_button_Close_clicked);
  connect(grid_, &QTimer::timeout, this, &TouchTestDlg::drawLine);
  // Must follow languageChange(), which empties the close caption that init() fills in.
  init();
}

void TouchTestDlg::languageChange() {
  setWindowTitle("TOUCH TEST");
  close_->setText(QString());
}

void TouchTestDlg::init() {
  setGeometry(0, 0, kWidth, kHeight);
  frame_->setGeometry(0, 0, kWidth, kHeight);
  canvas_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
  canvas_.fill(kFrameColour);
  pressed_ = false;
  setFont(VeraMono(14));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  grid_->start(kGridMs);
}

bool TouchTestDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::Paint) {
    // Returning true below ends the event here, so the frame's own paint handler cannot draw over
    // the image.
    QPainter p(frame_);
    p.drawImage(0, 0, canvas_);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TouchTestDlg::drawLine() {
  QPainter p(&canvas_);
  p.setPen(QColor(255, 255, 255));
  // At a pitch of 20 this gives 22 horizontal lines, from 0 to 420; the next loop gives 40
  // vertical ones, from 0 to 780.
  for (int y = 0; y <= 420; y += kPitch) p.drawLine(0, y, kWidth, y);
  for (int x = 0; x <= 780; x += kPitch) p.drawLine(x, 0, x, kGridBottom);
  p.end();
  frame_->update();
}

void TouchTestDlg::drawCross(QMouseEvent* event, unsigned char kind) {
  const QPoint at = event->position().toPoint();
  QPainter p(&canvas_);
  p.setPen(kind == 0 ? QColor(0, 255, 0) : QColor(0, 0, 255));
  p.drawLine(at.x() - kArm, at.y(), at.x() + kArm, at.y());
  p.drawLine(at.x(), at.y() - kArm, at.x(), at.y() + kArm);
  p.end();
  frame_->update();
}

void TouchTestDlg::mousePressEvent(QMouseEvent* event) {
  doTouchBuzzer();
  pressed_ = true;
  drawCross(event, 0);
}

void TouchTestDlg::mouseMoveEvent(QMouseEvent* event) {
  // The touch that opened the test may still be held: only a touch that
  // began here leaves a trail.
  if (pressed_) drawCross(event, 0);
}

void TouchTestDlg::mouseReleaseEvent(QMouseEvent* event) {
  // A release without a press here, such as the end of the touch that opened the test, leaves no
  // blue cross.
  if (!pressed_) return;
  pressed_ = false;
  drawCross(event, 1);
}

void TouchTestDlg::S_TouchTest_button_Close_clicked() {
  doTouchBuzzer();
  grid_->stop();
  done(0);
}

void TouchTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_TouchTest_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunTouchTest(QWidget* parent) {
  TouchTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
