// LCD TEST and CONTRAST: the nested colours and the touches of the manual
// mode, the whole-screen colours and the self-closing of the timed mode,
// and the contrast's steps, bounds and bar.
#include "system/hwtest/lcd_test_dlg.h"

#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "devices/device_layer.h"
#include "entry/dialog_fixture.h"
#include "system/hwtest/contrast_dlg.h"

namespace {

// Checks LCD TEST by the palette colours of its eleven frames, and CONTRAST by the device value
// and its bar. WholeScreen reduces the frames to one colour, or to an invalid one while they
// differ, which lets the tests tell a full-screen colour from the nested picture. Manual mode
// moves on by touches, timed mode by itself under a sampling timer.
class LcdDlgTest : public DialogTest {
 protected:
  // Frames are numbered from 1, as in their object names; a number without a frame would
  // dereference null.
  static QColor Colour(QWidget& dlg, int frame) {
    return dlg.findChild<QFrame*>(QString("S_LcdTestFrame%1").arg(frame))->palette().color(QPalette::Window);
  }
  // The colour of every frame, when all eleven have one; invalid otherwise.
  static QColor WholeScreen(QWidget& dlg) {
    const QColor c = Colour(dlg, 1);
    for (int f = 2; f <= LcdTestDlg::kFrames; ++f)
      if (Colour(dlg, f) != c) return QColor();
    return c;
  }
  static void Touch(QWidget& dlg) { QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(400, 240)); }
};

TEST_F(LcdDlgTest, ManualModeShowsTheNestedColoursThenOneColourATouch) {
  LcdTestDlg dlg(nullptr);
  EXPECT_EQ(dlg.findChild<QFrame*>("S_LcdTestFrame11")->size(), QSize(400, 80));
  std::vector<QColor> screens;
  Run(dlg, [&] {
    // Waits for the last nested colour, on frame 11, before touching, so the touches start from
    // the full picture.
    When(dlg, [&] { return Colour(dlg, 11) == Qt::white; }, [&] {
      const std::vector<QColor> nested = {Qt::red, QColor(0, 255, 0), Qt::blue, Qt::black, QColor(170, 85, 255),
                                          QColor(170, 85, 0), QColor(255, 170, 255), Qt::magenta, Qt::cyan,
                                          Qt::yellow, Qt::white};
      // Frame numbers start at 1 and the list at 0: frame 5 is held against nested[4], QColor(170,
      // 85, 255).
      for (int f = 1; f <= LcdTestDlg::kFrames; ++f) EXPECT_EQ(Colour(dlg, f), nested[size_t(f - 1)]) << f;
      for (int touch = 1; touch <= 4; ++touch) {
        Touch(dlg);
        screens.push_back(WholeScreen(dlg));
      }
      EXPECT_EQ(ubMacroStop.load(), 1);
      // The fifth touch ends the dialog; the four before it each brought one whole-screen colour.
      Touch(dlg);
    });
  });
  EXPECT_EQ(screens, (std::vector<QColor>{Qt::red, QColor(0, 255, 0), Qt::blue, Qt::white}));
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(LcdDlgTest, TimedModeShowsTheScreenColoursAndClosesItself) {
  {
    LcdTestDlg dlg(nullptr);
    dlg.setMode(1);
    std::vector<QColor> seen;
    // Declared after dlg and seen, so it is destroyed before them and its lambda cannot fire on
    // dead references.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      const QColor c = WholeScreen(dlg);
      // Sampling every 10 ms meets the same colour many times, so only a change is stored, and
      // mixed frames are passed over.
      if (c.isValid() && (seen.empty() || seen.back() != c)) seen.push_back(c);
    });
    look.start(10);
    EXPECT_EQ(Run(dlg), QDialog::Accepted);
    EXPECT_EQ(seen, (std::vector<QColor>{Qt::red, QColor(0, 255, 0), Qt::blue, Qt::white}));
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  // A touch ends it at once.
  LcdTestDlg dlg(nullptr);
  dlg.setMode(1);
  // One touch is enough in this mode, where manual mode takes five.
  EXPECT_EQ(Run(dlg, [&] { Touch(dlg); }), QDialog::Accepted);
}

TEST_F(LcdDlgTest, ContrastStepsStayWithinOneToEleven) {
  // The contrast outlives the dialog, so the value found is put back at the end.
  const int saved = getContrastValue();
  ContrastDlg dlg(nullptr);
  dlg.show();
  auto* bar = Child<QProgressBar>(&dlg, "S_Contrast_progressBar");
  auto* up = Child<QPushButton>(&dlg, "S_Contrast_Up_button");
  auto* down = Child<QPushButton>(&dlg, "S_Contrast_Down_button");
  EXPECT_EQ(up->text(), "+");
  // The bar runs against the value: contrast 7 shows as 4, contrast 11 as 0.
  EXPECT_EQ(bar->value(), 11 - saved);
  const struct {
    int from;
    QPushButton* button;
    int to;
  } cases[] = {{7, up, 6}, {7, down, 8}, {1, up, 1}, {11, down, 11}, {2, up, 1}, {10, down, 11}};
  // "+" lowers the number, 7 to 6, and stops at 1; "-" raises it and stops at 11.
  for (const auto& c : cases) {
    ASSERT_EQ(Contrast_Change(c.from), 0);
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(getContrastValue(), c.to) << c.from << " " << c.button->text().toStdString();
    // Contrast_Change sets the start value without going through the dialog, so the bar is
    // compared only where the click really moved the contrast.
    if (c.to != c.from) {
      EXPECT_EQ(bar->value(), 11 - c.to) << c.from;
    }
  }
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_Contrast_button_Close"), Qt::LeftButton);
  // 11 is where the last case, 10 and one step down, left it.
  EXPECT_EQ(getContrastValue(), 11) << "kept after CLOSE";
  EXPECT_EQ(ubMacroStop.load(), 0);
  Contrast_Change(saved);
}

}  // namespace
