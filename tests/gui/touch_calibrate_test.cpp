// Touch calibration: the map fitted from five touches, its file, the window
// an installer touches, and the map applied to the touches that follow.
#include "gui/touch_calibrate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "entry/dialog_fixture.h"
#include "gui/pointer_calibration.h"
#include "main_window_fixture.h"
#include "platform/data_root.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"

namespace {

using D = PointerCalibrationData;

// A panel mounted slightly skewed and scaled: the raw point it reports for
// a touch at screen point p.
QPoint Skewed(QPoint p) {
  // Each coordinate is rounded to a whole pixel. For (30, 30), x is 27 + 0.9 + 40 = 67.9, so 68,
  // and y is -0.6 + 27.6 + 15 = 42.
  return QPoint(int(std::lround(0.9 * p.x() + 0.03 * p.y() + 40)), int(std::lround(-0.02 * p.x() + 0.92 * p.y() + 15)));
}

// Takes the corners in the order they are touched, down the left side and back up the right. The
// screen points stay unset, since the callers only have the panel's points judged against each
// other.
D Corners(QPoint tl, QPoint bl, QPoint br, QPoint tr) {
  D d;
  d.devPoints[D::TopLeft] = tl;
  d.devPoints[D::BottomLeft] = bl;
  d.devPoints[D::BottomRight] = br;
  d.devPoints[D::TopRight] = tr;
  d.devPoints[D::Center] = QPoint(500, 500);
  return d;
}

D SkewedPanel(int w, int h) {
  D d;
  // The order has to be that of the D indices, because each place is stored under its loop index.
  // The corners lie 30 px inside the edges, where the window puts its cross-hairs.
  const QPoint screen[5] = {{30, 30}, {30, h - 30}, {w - 30, h - 30}, {w - 30, 30}, {w / 2, h / 2}};
  for (int i = 0; i < 5; ++i) {
    d.screenPoints[i] = screen[i];
    d.devPoints[i] = Skewed(screen[i]);
  }
  return d;
}

void Spit(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Opening the stream truncates an existing file, so the text replaces the old map completely,
  // and an empty text leaves an empty file.
  std::ofstream(path) << text;
}

TEST(PointerSanityCheck, OppositeSidesMayDifferByFivePercentOfTheirMean) {
  // The arithmetic is in whole numbers. Heights 800 and 841 average 820, and a twentieth of that
  // is 41, so a difference of 41 still passes. With 842 the average is 821, the limit stays 41 and
  // the difference of 42 fails.
  const struct {
    const char* what;
    D data;
    bool passes;
  } cases[] = {
      {"plausible rectangle", Corners({100, 100}, {100, 900}, {900, 905}, {905, 95}), true},
      {"right side 65 longer", Corners({100, 100}, {100, 900}, {900, 960}, {905, 95}), false},
      {"top 90 wider", Corners({100, 100}, {100, 900}, {900, 905}, {990, 95}), false},
      {"heights 800/841: diff 41 = avg 820 / 20", Corners({100, 100}, {100, 900}, {900, 941}, {900, 100}), true},
      {"heights 800/842: diff 42 > avg 821 / 20", Corners({100, 100}, {100, 900}, {900, 942}, {900, 100}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(PointerSanityCheck(c.data), c.passes) << c.what;
}

TEST(PointerTransformFit, FiveSkewedTouchesGiveBackTheScreenPoints) {
  for (const QSize screen : {QSize(800, 480), QSize(800, 600)}) {
    const D d = SkewedPanel(screen.width(), screen.height());
    PointerTransform t;
    ASSERT_TRUE(ComputePointerTransform(d, &t));
    // Three of these points went into the fit. The last two did not, so they show that the map
    // also holds between the touched places.
    for (const QPoint p : {d.screenPoints[0], d.screenPoints[2], d.screenPoints[4], QPoint(200, 100), QPoint(700, 400)}) {
      const QPoint got = t.Map(Skewed(p));
      // Both Skewed and the map yield whole pixels, so an exact return cannot be asked for. The
      // two pixels are the x and y errors added together.
      EXPECT_LE((got - p).manhattanLength(), 2) << p.x() << "," << p.y() << " came out " << got.x() << "," << got.y();
    }
  }
}

TEST(PointerTransformFit, PointsThatSpanNoPlaneGiveNoMap) {
  D alike = SkewedPanel(800, 480);
  for (QPoint& p : alike.devPoints) p = QPoint();
  D inLine = SkewedPanel(800, 480);
  // These points all lie on the line y = 2x, so they say nothing about movement across it and two
  // axes cannot be solved from them.
  for (int i = 0; i < 5; ++i) inLine.devPoints[i] = QPoint(10 * i, 20 * i);
  for (const D& d : {alike, inLine}) {
    // Preset to recognisable values, so that a failed fit that had already written into its result
    // would show.
    PointerTransform t{7, 0, 0, 0, 7, 0, 7};
    EXPECT_FALSE(ComputePointerTransform(d, &t));
    EXPECT_EQ(t.a, 7) << "left as it was";
  }
}

class TouchCalibrateTest : public DialogTest {
 protected:
  void TearDown() override {
    // The map is shared by the whole process, so it is dropped before the base class cleans up.
    // Otherwise the next test's clicks would be moved by it.
    touch::ClearCalibration();
    DialogTest::TearDown();
  }

  // Runs DspTouchCalibrate; `step` is called with the window each time its
  // cross-hair rests, and with the count of steps so far, until the window
  // closes. A window still open long after (hung, not slow) is rejected and
  // the test fails.
  static void RunCalibration(const std::function<void(Calibrate*, int)>& step) {
    int steps = 0;
    // A QPointer turns null when its object is destroyed, which is how the check at the end tells
    // a deleted window from one merely hidden.
    QPointer<Calibrate> seen;
    Answers answers;
    answers.Then("Calibrate", [&](QDialog& d) {
      auto* c = static_cast<Calibrate*>(&d);
      seen = c;
      // The cross-hair glides from place to place; it is looked at until it rests.
      auto* rest = new QTimer(c);
      // The timer is a child of the window and the window is also the connection's context, so no
      // tick can reach the locals captured here once the window is gone.
      QObject::connect(rest, &QTimer::timeout, c, [&, c] {
        // The count goes up only when a step is made. Ticks during a glide are skipped, so step n
        // sees the window waiting for its touch n.
        if (!c->gliding()) step(c, steps++);
      });
      rest->start(5);
    });
    DspTouchCalibrate();
    EXPECT_TRUE(seen.isNull()) << "the window deletes itself";
  }

  // A touch at a raw panel point, delivered as the panel delivers it: to the
  // window under it, through the application.
  static void Touch(QWindow* window, QPoint raw) {
    // QTest wants a position inside the window, while the panel reports one on the screen.
    const QPoint local = window->mapFromGlobal(raw);
    QTest::mousePress(window, Qt::LeftButton, {}, local);
    QTest::mouseRelease(window, Qt::LeftButton, {}, local);
  }

  // A press or release sent straight to the window (no button bookkeeping).
  static void Send(QWidget* w, QEvent::Type type, QPoint global) {
    // The last button argument is the state after the event: held for a press, none for a release,
    // as Qt reports it for a real mouse.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so callers can check the window's state
    // on the next line.
    QCoreApplication::sendEvent(w, &e);
  }
};

TEST_F(TouchCalibrateTest, FiveTouchesAtTheCrossHairsCalibrateTheTouchesThatFollow) {
  ASSERT_FALSE(std::filesystem::exists(PointerCalPath()));
  touch::LoadCalibration();
  QPoint asked[5];
  RunCalibration([&](Calibrate* c, int n) {
    // A rest with n = 5 would mean that five good touches did not close the window. It also guards
    // the index into asked.
    ASSERT_LT(n, 5) << "the series passed: the window should have closed";
    ASSERT_EQ(c->location(), n);
    // Noted before the touch, because the touch sends the cross-hair on to the next place.
    asked[n] = c->crosshair();
    Touch(c->windowHandle(), Skewed(c->crosshair()));
  });
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(asked[D::TopLeft], QPoint(30, 30));
  EXPECT_EQ(asked[D::BottomLeft], QPoint(30, screen.height() - 30));
  EXPECT_EQ(asked[D::BottomRight], QPoint(screen.width() - 30, screen.height() - 30));
  EXPECT_EQ(asked[D::TopRight], QPoint(screen.width() - 30, 30));
  EXPECT_EQ(asked[D::Center], QPoint(screen.width() / 2, screen.height() / 2));

  PointerTransform stored;
  ASSERT_TRUE(ReadPointerCal(PointerCalPath(), &stored)) << ReadText(PointerCalPath());
  // The map in force must be the one written, or the touches would behave differently after a
  // restart.
  EXPECT_EQ(stored, touch::Current());
  struct stat st {};
  ASSERT_EQ(stat(PointerCalPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  for (const auto& entry : std::filesystem::directory_iterator(EtcDir()))
    EXPECT_EQ(entry.path().filename().string(), "pointercal") << "no temporary file left";

  // The installer touches button A; the skewed panel reports a point on B.
  QWidget screenWidget(nullptr, Qt::FramelessWindowHint);
  screenWidget.setGeometry(0, 0, screen.width(), screen.height());
  auto* a = new QPushButton("A", &screenWidget);
  auto* b = new QPushButton("B", &screenWidget);
  // For (100, 400) the panel reports x = 90 + 12 + 40 = 142 and y = -2 + 368 + 15 = 381. The 40 px
  // buttons centred on the two points start at x = 80 and x = 122, so they do not overlap and a
  // click tells which point was used.
  const QPoint touched(100, 400), reported = Skewed(touched);
  a->setGeometry(touched.x() - 20, touched.y() - 20, 40, 40);
  b->setGeometry(reported.x() - 20, reported.y() - 20, 40, 40);
  ASSERT_FALSE(a->geometry().intersects(b->geometry()));
  int clickedA = 0, clickedB = 0;
  QObject::connect(a, &QPushButton::clicked, [&] { ++clickedA; });
  QObject::connect(b, &QPushButton::clicked, [&] { ++clickedB; });
  screenWidget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screenWidget));
  // The raw point lies on B. The fitted map brings it back to within a few pixels of the centre of
  // A, well inside its 20 px half width.
  Touch(screenWidget.windowHandle(), reported);
  EXPECT_EQ(clickedA, 1);
  EXPECT_EQ(clickedB, 0);

  // After a restart the stored map is read again.
  touch::ClearCalibration();
  touch::LoadCalibration();
  EXPECT_EQ(touch::Current(), stored);
}

TEST_F(TouchCalibrateTest, TouchesOnADialogOpenedByATouchAreMappedToo) {
  // The panel reports every touch 100 px left of where it was made.
  ASSERT_TRUE(WritePointerCal(PointerCalPath(), PointerTransform{65536, 0, 100 * 65536, 0, 65536, 0, 65536}));
  // The third number is the x offset and the last the common divisor, so x becomes (65536 x + 100
  // * 65536) / 65536 = x + 100 and y is unchanged.
  touch::LoadCalibration();

  QWidget screenWidget(nullptr, Qt::FramelessWindowHint);
  screenWidget.setGeometry(0, 0, 600, 300);
  auto* open = new QPushButton("OPEN", &screenWidget);
  open->setGeometry(200, 100, 40, 40);
  int clickedA = 0, clickedB = 0;
  // The dialog is created and run inside the click handler, so its touches arrive while the
  // release that opened it is still being handled.
  QObject::connect(open, &QPushButton::clicked, [&] {
    QDialog dialog(&screenWidget, Qt::FramelessWindowHint);
    dialog.setGeometry(0, 0, 600, 300);
    auto* a = new QPushButton("A", &dialog);  // where the installer touches
    auto* b = new QPushButton("B", &dialog);  // where the panel reports it
    a->setGeometry(400, 100, 40, 40);
    b->setGeometry(300, 100, 40, 40);
    QObject::connect(a, &QPushButton::clicked, [&] { ++clickedA; });
    QObject::connect(b, &QPushButton::clicked, [&] { ++clickedB; });
    Run(dialog, [&] {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      // The raw point lies on B, which covers x from 300 to 339. Moved by 100 it becomes 420, on
      // A.
      Touch(dialog.windowHandle(), QPoint(320, 120));
      dialog.accept();
    });
  });
  screenWidget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screenWidget));
  // Raw x 120 is left of the button. Only the mapped 220 falls on OPEN, so the dialog opens only
  // if this touch is mapped as well.
  Touch(screenWidget.windowHandle(), QPoint(120, 120));
  EXPECT_EQ(clickedA, 1);
  EXPECT_EQ(clickedB, 0);
}

TEST_F(TouchCalibrateTest, EscapeLeavesTheOldFileAndMapAndTheWindowTakesRawTouches) {
  const PointerTransform old{65536, 0, 10 * 65536, 0, 65536, 0, 65536};  // 10 px to the right
  ASSERT_TRUE(WritePointerCal(PointerCalPath(), old));
  const std::string oldText = ReadText(PointerCalPath());
  touch::LoadCalibration();
  ASSERT_EQ(touch::Current(), old);

  // The first touch is taken and the next step leaves, so this also covers a series given up
  // halfway: neither the file nor the map may change.
  RunCalibration([&](Calibrate* c, int n) {
    if (n == 0) {
      // This is what the skewed panel reports for the cross-hair at (30, 30). With the old map
      // applied it would be stored as (78, 42).
      Touch(c->windowHandle(), QPoint(68, 42));
      EXPECT_EQ(c->data().devPoints[D::TopLeft], QPoint(68, 42)) << "raw, not moved by the old map";
    } else {
      QTest::keyClick(c, Qt::Key_Escape);
    }
  });
  EXPECT_EQ(ReadText(PointerCalPath()), oldText);
  EXPECT_EQ(touch::Current(), old);
}

TEST_F(TouchCalibrateTest, GlideRulesForPressesAndReleases) {
  // Made directly and not through DspTouchCalibrate, so the test owns the window and deletes it at
  // the end.
  QPointer<Calibrate> c = new Calibrate;
  c->show();
  // Both presses count towards the one release: x is (100 + 200) / 2 = 150 and y is (100 + 300) /
  // 2 = 200.
  Send(c, QEvent::MouseButtonPress, QPoint(100, 100));
  Send(c, QEvent::MouseButtonPress, QPoint(200, 300));
  Send(c, QEvent::MouseButtonRelease, QPoint(200, 300));
  EXPECT_EQ(c->data().devPoints[D::TopLeft], QPoint(150, 200)) << "two presses before the release are averaged";
  EXPECT_EQ(c->location(), 1);
  ASSERT_TRUE(c->gliding());

  Send(c, QEvent::MouseButtonPress, QPoint(40, 400));
  Send(c, QEvent::MouseButtonRelease, QPoint(40, 400));
  EXPECT_EQ(c->location(), 1) << "a release during the glide does nothing";
  ASSERT_TRUE(WaitFor([&] { return !c->gliding(); }));
  EXPECT_EQ(c->crosshair(), c->data().screenPoints[D::BottomLeft]);

  // A release at rest moves the series on even with no press counted, and then stores (0, 0). Had
  // the press made during the glide been kept, (40, 400) would stand there.
  Send(c, QEvent::MouseButtonRelease, QPoint(40, 400));
  EXPECT_EQ(c->data().devPoints[D::BottomLeft], QPoint(0, 0)) << "the press made during the glide was dropped";
  EXPECT_EQ(c->location(), 2);
  delete c;
}

TEST_F(TouchCalibrateTest, ARefusedSeriesStartsAgainAtTheTopLeftAndStoresNothing) {
  touch::LoadCalibration();
  const struct {
    const char* what;
    std::function<void(Calibrate*, int)> touch;
    const char* line;
  } cases[] = {
      {"bottom right 55 too low",
       [](Calibrate* c, int n) {
         // The left side is 800 high and the right 960 - 95 = 865. Their average is 832, which
         // allows 41, so the difference of 65 has the series refused after the fifth touch.
         const QPoint raw[5] = {{100, 100}, {100, 900}, {900, 960}, {905, 95}, {500, 500}};
         Send(c, QEvent::MouseButtonPress, raw[n]);
         Send(c, QEvent::MouseButtonRelease, raw[n]);
       },
       " diff > avg / 20 : False"},
      // All five at (0, 0) pass the corner check but fit no map.
      {"releases without touches", [](Calibrate* c, int) { Send(c, QEvent::MouseButtonRelease, QPoint(300, 300)); },
       " diff <= avg / 20 : OK"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The capture starts before the window exists and is new for each case, so the text searched
    // below belongs to this series alone.
    ConsoleCapture console;
    QPointer<Calibrate> c = new Calibrate;
    c->show();
    for (int n = 0; n < 5; ++n) {
      // Presses and releases during a glide are ignored, so each touch has to wait for the
      // cross-hair to rest.
      ASSERT_TRUE(WaitFor([&] { return !c->gliding(); }));
      k.touch(c, n);
    }
    ASSERT_FALSE(c.isNull()) << "the window stays open";
    EXPECT_EQ(c->location(), 0);
    ASSERT_TRUE(WaitFor([&] { return !c->gliding(); }));
    EXPECT_EQ(c->crosshair(), QPoint(30, 30));
    // Both cases end in the same state, and the console line tells them apart. The second gets
    // past the corner check, where 0 <= 0 / 20 holds, and is refused by the fit.
    EXPECT_NE(console.text().find(k.line), std::string::npos) << console.text();
    EXPECT_FALSE(std::filesystem::exists(PointerCalPath()));
    EXPECT_TRUE(touch::Current().IsIdentity()) << "touches stay raw while the window is open";
    delete c;
  }
}

TEST_F(TouchCalibrateTest, AnAbsentOrBrokenFileMeansNoCorrection) {
  const PointerTransform good{65536, 0, 10 * 65536, 0, 65536, 0, 65536};
  const char* broken[] = {
      "",
      "65536 0 0 0 65536 0",            // six numbers
      "65536 0 0 0 65536 0 65536 7",    // eight
      "65536 0 0 0 65536 0 x",          // not a number
      "65536 0 0 0 65536 0 0",          // no divisor
      "0 0 5 0 0 7 65536",              // every touch on one point
      "99999999999 0 0 0 65536 0 65536",  // out of range
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    // A good map is loaded anew for every broken text. The identity found afterwards therefore
    // shows that a failed load drops the map in force and does not just leave it alone.
    ASSERT_TRUE(WritePointerCal(PointerCalPath(), good));
    touch::LoadCalibration();
    ASSERT_EQ(touch::Current(), good);
    Spit(PointerCalPath(), text);
    touch::LoadCalibration();
    EXPECT_TRUE(touch::Current().IsIdentity());
  }
  std::filesystem::remove(PointerCalPath());
  touch::LoadCalibration();
  EXPECT_TRUE(touch::Current().IsIdentity());
}

// Has the same need to drop the shared map, but on top of the main window, which receives the key.
class TouchCalibrateKeyTest : public MainWindowTest {
 protected:
  void TearDown() override {
    touch::ClearCalibration();
    MainWindowTest::TearDown();
  }
};

TEST_F(TouchCalibrateKeyTest, F4ThenYesOpensTheCalibrationWindow) {
  bool opened = false;
  Answers answers;
  answers.Yes().Then("Calibrate", [&](QDialog& c) {
    opened = true;
    // The window has to be closed from within the script, since keyClick does not return while it
    // is up.
    c.reject();
  });
  QTest::keyClick(win_, Qt::Key_F4);
  EXPECT_TRUE(opened);
}

}  // namespace
