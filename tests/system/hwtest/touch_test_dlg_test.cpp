// TOUCH TEST: the grid drawn after opening, green crosses for a press and
// its drag, a blue one for the release, and nothing for a touch that did
// not begin in the test.
#include "system/hwtest/touch_test_dlg.h"

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "entry/dialog_fixture.h"
#include "store/input_rings.h"

namespace {

class TouchTestDlgTest : public DialogTest {
 protected:
  static QImage Picture(TouchTestDlg& d) { return Child<QFrame>(&d, "S_TouchTest_mainframe")->grab().toImage(); }
  static QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
};

const QColor kTouchWhite(255, 255, 255), kTouchGreen(0, 255, 0), kTouchBlue(0, 0, 255), kTouchGround(166, 215, 255);

TEST_F(TouchTestDlgTest, GridThenCrossesForPressDragAndRelease) {
  TouchTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  ASSERT_TRUE(WaitFor([&] { return At(Picture(dlg), 30, 20) == kTouchWhite; })) << "the grid comes after 100 ms";
  QImage img = Picture(dlg);
  EXPECT_EQ(At(img, 20, 430), kTouchWhite) << "vertical lines reach y 435";
  EXPECT_EQ(At(img, 20, 437), kTouchGround) << "the band of the close button stays free";
  EXPECT_EQ(At(img, 31, 31), kTouchGround);

  QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(105, 105));
  QMouseEvent move(QEvent::MouseMove, QPointF(205, 105), dlg.mapToGlobal(QPointF(205, 105)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &move);
  QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(305, 105));
  img = Picture(dlg);
  EXPECT_EQ(At(img, 110, 105), kTouchGreen) << "the press";
  EXPECT_EQ(At(img, 105, 100), kTouchGreen);
  EXPECT_EQ(At(img, 205, 109), kTouchGreen) << "the drag";
  EXPECT_EQ(At(img, 300, 105), kTouchBlue) << "the release";
  EXPECT_EQ(At(img, 305, 110), kTouchBlue);
  EXPECT_EQ(At(img, 111, 105), kTouchGround) << "arms of 5 pixels";
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_TouchTest_button_Close"), Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// The touch that chose the test may still be held when it opens: its drag
// and release are not the test's.
TEST_F(TouchTestDlgTest, StartsWithNothingPressed) {
  TouchTestDlg dlg;
  dlg.show();
  QMouseEvent move(QEvent::MouseMove, QPointF(205, 205), dlg.mapToGlobal(QPointF(205, 205)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &move);
  QTest::mouseRelease(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(305, 305));
  const QImage img = Picture(dlg);
  EXPECT_NE(At(img, 205, 205), kTouchGreen);
  EXPECT_NE(At(img, 305, 305), kTouchBlue);
  EXPECT_NE(At(img, 300, 305), kTouchBlue);
}

}  // namespace
