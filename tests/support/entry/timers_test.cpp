// The timers moved on by the test: the order they fire in, repeats, single
// shots, a timer started anew by its own firing, and the timers left out.
// The times are long: nothing waits for them, the real clock makes none due
// meanwhile, and a slow start shifts them by far less than their distances.
#include "support/entry/timers.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <string>

namespace {

TEST(SupportTimers, FireInTheOrderTheyFallDueAsOftenAsTheTimeHolds) {
  QObject root;
  std::string fired;
  auto* repeating = new QTimer(&root);
  QObject::connect(repeating, &QTimer::timeout, [&] { fired += "r"; });
  repeating->start(100000);
  auto* once = new QTimer(&root);
  once->setSingleShot(true);
  QObject::connect(once, &QTimer::timeout, [&] {
    fired += "O";
    once->start(30000);  // due 30 s after this firing
  });
  once->start(250000);
  auto* never = new QTimer(&root);
  QObject::connect(never, &QTimer::timeout, [&] { fired += "n"; });
  QTimer outside;  // not under root
  QObject::connect(&outside, &QTimer::timeout, [&] { fired += "x"; });
  outside.start(50000);
  QTimer::singleShot(150000, [&] { fired += "s"; });

  AdvanceTimers(&root, 350000);
  // In seconds: r 100, s 150, r 200, O 250, O 280, r 300, O 310, O 340.
  EXPECT_EQ(fired, "rsrOOrOO");
  EXPECT_TRUE(repeating->isActive());
  EXPECT_TRUE(once->isActive()) << "started anew, due after the time moved";
}

}  // namespace
