/*
 * Tests the clock functions in two settings. Most tests put a fake device under them, whose
 * reading, failures and last write are held in one global that is renewed for each test. The last
 * fixture uses the terminal clock with a temporary data root, so that setting the time changes an
 * offset file there and can be read back. Together they fix the result codes, the computed weekday
 * and what a record holds after a failed read.
 */
#include "devices/clock_date.h"

#include <gtest/gtest.h>
#include <linux/rtc.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/data_root.h"
#include "platform/test_support.h"
#include "support/platform/files.h"

namespace {

// Takes the fields in reading order and stores them in the record's order, which begins with the
// seconds. The weekday is 0 unless a test needs another value.
date_time At(int y, int mo, int d, int h, int mi, int s, int wd = 0) {
  return date_time{uint8_t(s), uint8_t(mi), uint8_t(h), uint8_t(wd), uint8_t(d), uint8_t(mo), uint16_t(y)};
}

// A clock device whose reading, failures and last write the test controls.
struct FakeRtc {
  // Reset as a whole in SetUp, so a failure switched on by one test cannot reach the next.
  rtc_time now{};
  bool read_fails = false;
  bool write_fails = false;
  int writes = 0;
  rtc_time written{};
};
FakeRtc fake;

int FakeRead(rtc_time* tm) {
  if (fake.read_fails) return -1;
  *tm = fake.now;
  return 0;
}
int FakeWrite(const rtc_time* tm) {
  // Counted before the failure is reported, so `writes` gives the attempts and not the successes.
  ++fake.writes;
  fake.written = *tm;
  return fake.write_fails ? -1 : 0;
}
constexpr rtc_device kFakeRtc{FakeRead, FakeWrite};

// rtc_time counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11. The
// weekday is passed separately so that a test can make it disagree with the date.
void SetFakeNow(int y, int mo, int d, int h, int mi, int s, int chip_wday) {
  fake.now = rtc_time{};
  fake.now.tm_year = y - 1900;
  fake.now.tm_mon = mo - 1;
  fake.now.tm_mday = d;
  fake.now.tm_hour = h;
  fake.now.tm_min = mi;
  fake.now.tm_sec = s;
  fake.now.tm_wday = chip_wday;
}

class ClockDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakeRtc{};
    RtcSetDevice(&kFakeRtc);
  }
  // Puts the default device back, since the device setting outlives the fixture.
  void TearDown() override { RtcSetDevice(TerminalRtc()); }
};

// The result is 0 for a valid date, or 2 to 7 for year, month, day, hour, minute and second,
// tested in that order. 30 April 2030 at 24:60:60 has three bad fields and gives 5 for the hour.
// The years run from 2000 to 2100.
TEST_F(ClockDateTest, CheckGivesTheFirstFailingField) {
  struct Case {
    date_time dt;
    int want;
  } cases[] = {
      {At(2100, 2, 29, 12, 0, 0), 4},  // 2100 is no leap year
      {At(2000, 2, 29, 12, 0, 0), 0},  // 2000 is one
      {At(2024, 2, 29, 0, 0, 0), 0},
      {At(2023, 2, 29, 0, 0, 0), 4},
      {At(2101, 1, 1, 0, 0, 0), 2},
      {At(1999, 12, 31, 23, 59, 59), 2},
      {At(2030, 0, 0, 0, 0, 0), 3},  // month before day
      {At(2030, 13, 1, 0, 0, 0), 3},
      {At(2030, 4, 31, 0, 0, 0), 4},
      {At(2030, 4, 0, 0, 0, 0), 4},
      {At(2030, 4, 30, 24, 60, 60), 5},
      {At(2030, 4, 30, 23, 60, 60), 6},
      {At(2030, 4, 30, 23, 59, 60), 7},
      {At(2100, 12, 31, 23, 59, 59), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RTC_Check(&c.dt, 1), c.want)
        << c.dt.year << "-" << int(c.dt.month) << "-" << int(c.dt.day) << " " << int(c.dt.hour) << ":"
        << int(c.dt.minute) << ":" << int(c.dt.second);
  }
  EXPECT_EQ(fake.writes, 0) << "mode 1 only checks";
}

// Modes 0 and 1 need a device and return 1 without one, even for a bad date. Mode 2 checks the
// date alone, so 31 April still gives 4.
TEST_F(ClockDateTest, CheckWithoutAClockDevice) {
  RtcSetDevice(nullptr);
  const date_time good = At(2030, 4, 30, 12, 0, 0);
  const date_time bad = At(2030, 4, 31, 12, 0, 0);
  EXPECT_EQ(RTC_Check(&good, 0), 1);
  EXPECT_EQ(RTC_Check(&bad, 1), 1) << "the device is tested first";
  EXPECT_EQ(RTC_Check(&good, 2), 0);
  EXPECT_EQ(RTC_Check(&bad, 2), 4);
  EXPECT_EQ(RTC_Write(&good), 1);
  date_time dt = At(2001, 2, 3, 4, 5, 6, 6);
  const date_time before = dt;
  EXPECT_EQ(RTCRead(&dt), 0);
  EXPECT_EQ(std::memcmp(&dt, &before, sizeof dt), 0) << "the record keeps what it held";
}

TEST_F(ClockDateTest, CheckMode0WritesTheClock) {
  // Weekday 200 is out of range on purpose: the check passes it and the write hands it on.
  const date_time dt = At(2031, 7, 15, 8, 30, 45, 200);
  EXPECT_EQ(RTC_Check(&dt, 0), 0);
  ASSERT_EQ(fake.writes, 1);
  // 2031 - 1900 is 131, and July is month 6 when January is 0.
  EXPECT_EQ(fake.written.tm_year, 131);
  EXPECT_EQ(fake.written.tm_mon, 6);
  EXPECT_EQ(fake.written.tm_mday, 15);
  EXPECT_EQ(fake.written.tm_hour, 8);
  EXPECT_EQ(fake.written.tm_min, 30);
  EXPECT_EQ(fake.written.tm_sec, 45);
  EXPECT_EQ(fake.written.tm_wday, 200) << "the weekday byte reaches the clock unchanged";

  fake.write_fails = true;
  EXPECT_EQ(RTC_Check(&dt, 0), 1);
  EXPECT_EQ(RTC_Write(&dt), 1);
  const date_time invalid = At(2031, 2, 30, 0, 0, 0);
  EXPECT_EQ(RTC_Check(&invalid, 0), 4);
  // One good write and two failing ones make 3; the call with 30 February adds none.
  EXPECT_EQ(fake.writes, 3) << "an invalid date is never written";
}

// RTCRead returns the weekday it worked out from the date, not an error code. A result of 0 can
// therefore mean Sunday or that nothing could be read.
TEST_F(ClockDateTest, ReadComputesTheWeekdayAndFallsBackToTheLastGoodReading) {
  date_time dt = At(2001, 2, 3, 4, 5, 6, 6);
  const date_time before = dt;
  fake.read_fails = true;
  EXPECT_EQ(RTCRead(&dt), 0);
  EXPECT_EQ(std::memcmp(&dt, &before, sizeof dt), 0) << "no good reading yet: the record is left alone";

  fake.read_fails = false;
  SetFakeNow(2026, 12, 13, 13, 45, 7, 5);  // a Sunday; the chip says Friday
  EXPECT_EQ(RTCRead(&dt), 0);
  EXPECT_EQ(dt.year, 2026);
  EXPECT_EQ(dt.month, 12);
  EXPECT_EQ(dt.day, 13);
  EXPECT_EQ(dt.hour, 13);
  EXPECT_EQ(dt.minute, 45);
  EXPECT_EQ(dt.second, 7);
  EXPECT_EQ(dt.weekday, 0);

  // The fake now holds a different date, so a match with `dt` can only come from the remembered
  // reading and not from the device.
  SetFakeNow(2027, 1, 1, 0, 0, 0, 0);
  fake.read_fails = true;
  date_time again{};
  EXPECT_EQ(RTCRead(&again), 0);
  EXPECT_EQ(std::memcmp(&again, &dt, sizeof dt), 0) << "a failing read gives the last good reading";

  fake.read_fails = false;
  EXPECT_EQ(RTCRead(&again), 5);  // 1 January 2027 is a Friday
}

TEST_F(ClockDateTest, SchedulerHelpers) {
  SetFakeNow(2026, 12, 17, 13, 45, 59, 0);  // a Thursday
  uint16_t minutes = 0;
  uint8_t weekday = 9;
  EXPECT_EQ(SchTime(&minutes, &weekday), 4);
  // Minutes since midnight: 13 * 60 + 45 is 825, and the 59 seconds are dropped without rounding.
  EXPECT_EQ(minutes, 13 * 60 + 45);
  EXPECT_EQ(weekday, 4);

  // The two bytes are hours and minutes in BCD, so 0x23 0x59 is 23 * 60 + 59 = 1439. The range is
  // not checked: 0x99 0x99 gives 99 * 60 + 99 = 6039.
  struct {
    uint8_t hhmm[2];
    int want;
  } times[] = {{{0x23, 0x59}, 1439}, {{0x00, 0x00}, 0}, {{0x12, 0x05}, 725}, {{0x99, 0x99}, 6039}};
  for (const auto& t : times) EXPECT_EQ(GetActMin(t.hhmm), t.want) << std::hex << int(t.hhmm[0]) << int(t.hhmm[1]);

  // Century years are leap years only when 400 divides them, which separates 2000 and 2400 from
  // 1900 and 2100.
  for (auto [year, leap] : {std::pair{2000, 1}, {2100, 0}, {1900, 0}, {2024, 1}, {2026, 0}, {2400, 1}})
    EXPECT_EQ(check_year(year), leap) << year;
}

TEST_F(ClockDateTest, SetDateLeavesTheHostClockAndLogsTheBoardCommand) {
  SetFakeNow(2026, 3, 4, 5, 6, 7, 0);
  ConsoleCapture console;
  EXPECT_EQ(SetDate(), 0);
  // The digits are month, day, hour, minute and year, with the seconds after the dot: 4 March
  // 2026, 05:06:07.
  EXPECT_NE(console.text().find("date 030405062026.07"), std::string::npos) << console.text();
}

// The default device is the terminal clock: setting it moves the stored
// offset, never the host clock, and a date it cannot hold is refused whole.
class TerminalRtcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DataRoot();
    // The clock offset is kept under the data root, so a temporary root keeps the test away from
    // the real one.
    SetDataRoot(root_.path());
    RtcSetDevice(TerminalRtc());
  }
  void TearDown() override { SetDataRoot(saved_); }

  TempRoot root_;
  std::string saved_;
};

TEST_F(TerminalRtcTest, SetAndReadBack) {
  const time_t host_before = time(nullptr);
  const date_time dt = At(2032, 2, 29, 22, 15, 0, 3);
  ASSERT_EQ(RTC_Check(&dt, 0), 0);
  EXPECT_LE(std::abs(time(nullptr) - host_before), 5) << "the host clock is untouched";

  date_time now{};
  EXPECT_EQ(RTCRead(&now), 0);  // 29 February 2032 is a Sunday
  EXPECT_EQ(now.year, 2032);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);
  EXPECT_EQ(now.hour, 22);
  EXPECT_EQ(now.minute, 15);
  // The clock keeps running after it was set to second 0, so a few seconds may have passed by the
  // time it is read.
  EXPECT_LT(now.second, 10);
  EXPECT_EQ(now.weekday, 0);

  // Comparing the stored text shows that a refused date leaves the offset exactly as it was, not
  // merely close to it.
  const std::string before = ReadText(root_.file("etc/clock_offset"));
  // RTC_Write itself checks nothing: the terminal clock refuses the day.
  const date_time bad = At(2033, 2, 30, 0, 0, 0);
  EXPECT_EQ(RTC_Write(&bad), 1);
  const std::string after = ReadText(root_.file("etc/clock_offset"));
  EXPECT_EQ(after, before) << "the clock keeps its time";
  RTCRead(&now);
  EXPECT_EQ(now.year, 2032);
}

}  // namespace
