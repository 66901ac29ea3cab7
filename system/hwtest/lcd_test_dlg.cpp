/*
 * Paints nested frames from the outside in on a timer, then goes on to plain full-screen colours.
 * colorTest is the timer's state machine, driven by step_, while mousePressEvent counts touches in
 * manual mode and ends the test at once in timed mode. init resets the mode to 0, so setMode has
 * to follow construction, as it does in RunLcdTest.
 */
#include "system/hwtest/lcd_test_dlg.h"

#include <QColor>
#include <QFrame>
#include <QMouseEvent>
#include <QTimer>
#include <array>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "store/input_rings.h"

namespace {

struct Rgb {
  int r, g, b;
};
// The colour of frames 2 to 10 at steps 1 to 9.
constexpr Rgb kNested[9] = {{0, 255, 0},     {0, 0, 255},   {0, 0, 0},     {170, 85, 255}, {170, 85, 0},
                            {255, 170, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 0}};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
// Step 0 paints nothing, since init has already made the outermost frame red. The closing step is
// reached on tick 31, and 31 * 200 ms gives 6.2 s.
constexpr int kLastNestedStep = 9, kWholeScreenStep = 10, kTimedEndStep = 30;
constexpr int kClosingTouch = 5;

}  // namespace

LcdTestDlg::LcdTestDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("LcdTestDlg");
  setModal(true);
  QWidget* outer = this;
  // Each frame is the child of the one before, so it is drawn on top of it and placed relative to
  // it.
  for (int i = 0; i < kFrames; ++i) {
    frames_[i] = new QFrame(outer);
    frames_[i]->setObjectName(QString("S_LcdTestFrame%1").arg(i + 1));
    outer = frames_[i];
  }
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &LcdTestDlg::colorTest);
  languageChange();
  init();
}

void LcdTestDlg::languageChange() { setWindowTitle("LCD TEST"); }

void LcdTestDlg::init() {
  setFixedSize(800, 480);
  frames_[0]->setGeometry(0, 0, 800, 480);
  // Every frame leaves a 20 pixel border of its parent visible: the second is 760 by 440, the last
  // 400 by 80.
  for (int i = 1; i < kFrames; ++i) frames_[i]->setGeometry(20, 20, 760 - 40 * (i - 1), 440 - 40 * (i - 1));
  mode_ = step_ = touches_ = 0;
  Paint(0, kRed.r, kRed.g, kRed.b);
  timer_->start(kStepMs);
}

void LcdTestDlg::setMode(unsigned char mode) { mode_ = mode; }

void LcdTestDlg::Paint(int frame, int r, int g, int b) { Fill(frames_[frame], QColor(r, g, b)); }

// Every frame has to be painted, because the inner ones cover the middle of the outer ones.
void LcdTestDlg::PaintAll(int r, int g, int b) {
  for (int i = 0; i < kFrames; ++i) Paint(i, r, g, b);
}

void LcdTestDlg::Finish() {
  timer_->stop();
  accept();
}

void LcdTestDlg::colorTest() {
  const int s = step_;
  if (s >= 1 && s <= kLastNestedStep) {
    const Rgb c = kNested[s - 1];
    Paint(s, c.r, c.g, c.b);
  } else if (s >= kWholeScreenStep && mode_ == 0) {
    // Manual mode ends its timed part here with a white innermost frame; from now on only touches
    // change the picture.
    timer_->stop();
    Paint(kFrames - 1, kWhite.r, kWhite.g, kWhite.b);
    return;
  } else if (s >= kTimedEndStep) {
    step_ = 0;
    Finish();
    return;
  } else if (s >= kWholeScreenStep && (s - kWholeScreenStep) % 5 == 0) {
    // A new colour every fifth step: 10, 15, 20 and 25 give indexes 0 to 3. Step 30 would give 4,
    // past the array, so the closing branch must be tested first.
    const Rgb c = std::array<Rgb, 4>{kRed, kGreen, kBlue, kWhite}[size_t((s - kWholeScreenStep) / 5)];
    PaintAll(c.r, c.g, c.b);
  }
  ++step_;
}

void LcdTestDlg::mousePressEvent(QMouseEvent*) {
  doTouchBuzzer();
  if (mode_ == 1) {
    Finish();
    return;
  }
  ++touches_;
  switch (touches_) {
    case 1:
      // The first touch may come while the nested colours are still running, and a further tick
      // would paint over the red.
      timer_->stop();
      PaintAll(kRed.r, kRed.g, kRed.b);
      break;
    case 2: PaintAll(kGreen.r, kGreen.g, kGreen.b); break;
    case 3: PaintAll(kBlue.r, kBlue.g, kBlue.b); break;
    case 4: PaintAll(kWhite.r, kWhite.g, kWhite.b); break;
    default:
      if (touches_ >= kClosingTouch) {
        accept();
      }
      break;
  }
}

void LcdTestDlg::reject() {
  timer_->stop();
  QDialog::reject();
}

namespace hwtest {

void RunLcdTest(QWidget* parent, uint8_t mode) {
  LcdTestDlg dlg(parent);
  dlg.setMode(mode);
  dlg.exec();
}

}  // namespace hwtest
