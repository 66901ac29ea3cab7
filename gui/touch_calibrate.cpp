#include "gui/touch_calibrate.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "devices/device_layer.h"
#include "platform/console.h"

namespace {

constexpr int kInset = 30, kGlideMs = 30, kGlideSteps = 10;

}  // namespace

Calibrate::Calibrate(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  if (name != nullptr) setObjectName(name);
  setModal(modal);
  setAttribute(Qt::WA_DeleteOnClose);

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize desk = screen != nullptr ? screen->size() : QSize(800, 480);
  setGeometry(0, 0, desk.width(), desk.height());
  ConsoleTrace("%d %d\n", desk.width(), desk.height());

  const int w = desk.width(), h = desk.height();
  using D = PointerCalibrationData;
  cd_.screenPoints[D::TopLeft] = QPoint(kInset, kInset);
  cd_.screenPoints[D::BottomLeft] = QPoint(kInset, h - kInset);
  cd_.screenPoints[D::BottomRight] = QPoint(w - kInset, h - kInset);
  cd_.screenPoints[D::TopRight] = QPoint(w - kInset, kInset);
  cd_.screenPoints[D::Center] = QPoint(w / 2, h / 2);
  crossPos_ = fromDevice(cd_.screenPoints[D::TopLeft]);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &Calibrate::timeout);

  // Touches on this window are raw panel points.
  touch::ClearCalibration();
  grabMouse();
}

Calibrate::~Calibrate() {
  if (mouseGrabber() == this) releaseMouse();
  if (!calibrated_) touch::LoadCalibration();
}

bool Calibrate::gliding() const { return timer_->isActive(); }

// The panel is mounted unrotated: its points need no turning to become screen points.
QPoint Calibrate::fromDevice(const QPoint& p) const { return p; }

bool Calibrate::sanityCheck() { return PointerSanityCheck(cd_); }

void Calibrate::moveCrosshair(QPoint pt) {
  crossPos_ = pt;
  update();
}

void Calibrate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QPoint pt = mapFromGlobal(crossPos_);
  p.drawRect(pt.x() - 1, pt.y() - 8, 2, 7);
  p.drawRect(pt.x() - 1, pt.y() + 1, 2, 7);
  p.drawRect(pt.x() - 8, pt.y() - 1, 7, 2);
  p.drawRect(pt.x() + 1, pt.y() - 1, 7, 2);
}

void Calibrate::mousePressEvent(QMouseEvent* event) {
  doTouchBuzzer();
  const QPoint dev = event->globalPosition().toPoint();
  // Touches held before the release are averaged, the later ones weighing more.
  penPos_ = penPos_.isNull() ? dev : QPoint((penPos_.x() + dev.x()) / 2, (penPos_.y() + dev.y()) / 2);
  ConsoleTrace("mousePressEvent(%d, %d)\n", penPos_.x(), penPos_.y());
}

void Calibrate::mouseReleaseEvent(QMouseEvent*) {
  if (timer_->isActive()) return;
  cd_.devPoints[location_] = penPos_;
  if (location_ < PointerCalibrationData::LastLocation) {
    ++location_;
  } else {
    if (sanityCheck()) {
      for (int i = 0; i <= PointerCalibrationData::LastLocation; ++i) {
        const QPoint d = cd_.devPoints[i], s = cd_.screenPoints[i];
        ConsoleTrace("dev %4x:%4x, scr %4x:%4x \n", unsigned(d.x()), unsigned(d.y()), unsigned(s.x()),
                      unsigned(s.y()));
      }
      // Points that fit no map (all alike, on one line) are asked for again.
      if (touch::Calibrate(cd_)) {
        calibrated_ = true;
        releaseMouse();
        hide();
        close();
        return;
      }
    }
    location_ = 0;
  }
  const QPoint target = fromDevice(cd_.screenPoints[location_]);
  dx_ = (target.x() - crossPos_.x()) / kGlideSteps;
  dy_ = (target.y() - crossPos_.y()) / kGlideSteps;
  timer_->start(kGlideMs);
}

void Calibrate::timeout() {
  const QPoint target = fromDevice(cd_.screenPoints[location_]);
  QPoint next = crossPos_ + QPoint(dx_, dy_);
  bool arrivedX = false, arrivedY = false;
  if (std::abs(crossPos_.x() - target.x()) <= std::abs(dx_)) {
    next.setX(target.x());
    arrivedX = true;
  }
  if (std::abs(crossPos_.y() - target.y()) <= std::abs(dy_)) {
    next.setY(target.y());
    arrivedY = true;
  }
  if (arrivedX && arrivedY) {
    penPos_ = QPoint();  // touches made during the glide are dropped
    timer_->stop();
  }
  moveCrosshair(next);
}

void DspTouchCalibrate() {
  // Deletes itself when it closes.
  auto* window = new Calibrate(nullptr, nullptr, false, {});
  window->exec();
}
