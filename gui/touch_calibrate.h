// The touch calibration window: five cross-hairs touched in turn, a check
// that the corner touches form a plausible rectangle, then the new map
// stored and applied. It covers the screen and holds the mouse until a
// series passes; touches on it arrive uncalibrated.
#pragma once
#include <QDialog>
#include <QPoint>

#include "gui/pointer_calibration.h"

class QTimer;

class Calibrate : public QDialog {
  Q_OBJECT

 public:
  // The flags given are widened to a frameless tool window that stays on top
  // and deletes itself when it closes; exec() returns rejected.
  explicit Calibrate(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = {});
  // Closed without a passed series (Escape): the stored map is in force again.
  ~Calibrate() override;

  // What the operator is asked for: index 0 to 4 of the cross-hair, where it
  // is drawn, and whether it is still gliding there.
  int location() const { return location_; }
  QPoint crosshair() const { return crossPos_; }
  bool gliding() const;
  const PointerCalibrationData& data() const { return cd_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void timeout();

 private:
  QPoint fromDevice(const QPoint& p) const;
  bool sanityCheck();
  void moveCrosshair(QPoint pt);

  PointerCalibrationData cd_;
  int location_ = 0;
  QPoint crossPos_;
  QPoint penPos_;  // (0, 0): no touch since the last glide
  QTimer* timer_ = nullptr;
  int dx_ = 0, dy_ = 0;
  bool calibrated_ = false;
};

// Opens the calibration window and runs it until it closes.
void DspTouchCalibrate();
