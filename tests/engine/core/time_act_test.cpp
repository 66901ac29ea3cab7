// The firing rule of the time-activated entries: the window (last, now],
// the repeat steps, the day selector, and the hooks of the timed string
// reports before the reports install them.
#include "engine/core/time_act.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "platform/clock.h"

namespace {

constexpr uint8_t kEveryDay[2] = {0xEE, 0x02};

TEST(TimeActTest, FiresOnceInTheWindowAndAtRepeatSteps) {
  const uint8_t ten[2] = {0x10, 0x00};
  const uint8_t every15[2] = {0x00, 0x15};
  const uint8_t bad[2] = {0x00, 0x1A};
  struct Case {
    const uint8_t* repeat;
    int16_t now, last;
    int fires;
  } cases[] = {
      {nullptr, 600, 599, 1}, {nullptr, 600, 600, 0}, {nullptr, 599, -1, 0}, {nullptr, 601, -1, 1},
      {nullptr, 700, 600, 0},  // no repeat: fired once that day
      {every15, 615, 600, 1},  {every15, 614, 600, 0}, {every15, 662, 605, 1}, {every15, 599, -1, 0},
      {bad, 615, 600, 0},      // a repeat that is not BCD is no repeat
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsTimeActNow(ten, c.repeat, c.now, c.last, 2, kEveryDay), c.fires) << c.now << " after " << c.last;
  const uint8_t disabled[2] = {0x99, 0x99};
  EXPECT_EQ(IsTimeActNow(disabled, nullptr, 1439, -1, 2, kEveryDay), 0);
  const uint8_t late[2] = {0x10, 0x99};  // 10:99 is minute 699
  EXPECT_EQ(IsTimeActNow(late, nullptr, 699, 698, 2, kEveryDay), 1);
}

TEST(TimeActTest, DaySelectorByWeekday) {
  const uint8_t sunday_saturday[2] = {0x02, 0x02};
  const uint8_t weekdays[2] = {0xEC, 0x00};  // Monday to Friday
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(IsActWeek(day, sunday_saturday), day == 0 || day == 6 ? 1 : 0) << day;
    EXPECT_EQ(IsActWeek(day, weekdays), day >= 1 && day <= 5 ? 1 : 0) << day;
  }
  EXPECT_EQ(IsActWeek(7, kEveryDay), 0);
}

class TimeActDateTest : public EngineTest {};

TEST_F(TimeActDateTest, DaySelectorByDate) {
  ASSERT_EQ(ClockSet(date_time{0, 0, 10, 0, 8, 5, 2014}), 0);
  const uint8_t may8[2] = {0x51, 8 << 3};
  const uint8_t may9[2] = {0x51, 9 << 3};
  const uint8_t no_month[2] = {0x01, 8 << 3};
  EXPECT_EQ(IsActWeek(4, may8), 1);
  EXPECT_EQ(IsActWeek(4, may9), 0);
  EXPECT_EQ(IsActWeek(4, no_month), 0);
}

TEST(TimeActTest, StringReportHooksDoNothingUntilInstalled) {
  SetTimedStringReports(nullptr, nullptr);
  EXPECT_EQ(RunTimedStringCheck(nullptr, 600, 1), 0);
  RunTimedStringAction(nullptr);
  static int calls = 0;
  SetTimedStringReports([](remote_global*, int now, int) { return now == 600 ? -23 : 0; },
                        [](remote_global*) { ++calls; });
  EXPECT_EQ(RunTimedStringCheck(nullptr, 600, 1), -23);
  RunTimedStringAction(nullptr);
  EXPECT_EQ(calls, 1);
  SetTimedStringReports(nullptr, nullptr);
}

}  // namespace
