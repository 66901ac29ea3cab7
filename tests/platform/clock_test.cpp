/*
 * Sets and reads the terminal clock, which is the host time plus an offset stored in
 * etc/clock_offset under the data root. Each test gets its own temporary root, so offsets do not
 * leak between tests. The offset is loaded again after the root changes, which the tests use to
 * check the stored file.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/data_root.h"
#include "test_support.h"

namespace {

// The data root is global to the process, so the earlier one is put back after each test.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DataRoot();
    SetDataRoot(root_.path());
  }
  void TearDown() override { SetDataRoot(saved_); }

  TempRoot root_;
  std::string saved_;
};

date_time At(int y, int mo, int d, int h, int mi, int s) {
  return date_time{static_cast<uint8_t>(s), static_cast<uint8_t>(mi), static_cast<uint8_t>(h), 0,
                   static_cast<uint8_t>(d),  static_cast<uint8_t>(mo), static_cast<uint16_t>(y)};
}

TEST_F(ClockTest, SetMovesTheTerminalClockAndPersistsTheOffset) {
  EXPECT_EQ(ClockOffset(), 0);
  const time_t host_before = time(nullptr);
  // Starting at second 30 leaves 29 seconds before the minute turns, so a slow run still reads
  // 23:59.
  ASSERT_EQ(ClockSet(At(2030, 2, 28, 23, 59, 30)), 0);
  EXPECT_LE(std::abs(time(nullptr) - host_before), 5) << "the host clock is untouched";

  date_time now{};
  int weekday = ClockRead(&now);
  EXPECT_EQ(now.year, 2030);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 28);
  EXPECT_EQ(now.hour, 23);
  EXPECT_EQ(now.minute, 59);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.second, 30);
  EXPECT_EQ(weekday, 4);  // 28 Feb 2030 is a Thursday
  EXPECT_EQ(now.weekday, 4);

  const long long offset = ClockOffset();
  std::ifstream in(root_.file("etc/clock_offset"));
  long long stored = 0;
  ASSERT_TRUE(in >> stored);
  EXPECT_EQ(stored, offset);

  // Another root has its own offset; coming back reads the stored one.
  TempRoot other;
  // Switching roots drops the loaded offset, so the last check compares a value that came from the
  // file.
  SetDataRoot(other.path());
  EXPECT_EQ(ClockOffset(), 0);
  SetDataRoot(root_.path());
  EXPECT_EQ(ClockOffset(), offset);
}

TEST_F(ClockTest, UnreadableOffsetFileMeansHostTime) {
  MakeDataRootDirs();
  // The file must be written before the first ClockOffset() under this root. The number in front
  // of the x is not used: the whole text is refused.
  std::ofstream(root_.file("etc/clock_offset")) << "12x";
  ConsoleCapture console;
  EXPECT_EQ(ClockOffset(), 0);
  EXPECT_NE(console.text().find("clock_offset"), std::string::npos);
}

// A stored offset that no date the clock can be set to gives is refused
// with a console line, and the host time is used; the dates at both ends of
// the settable range still come back from the file.
TEST_F(ClockTest, AnOffsetOutOfRangeIsRefused) {
  MakeDataRootDirs();
  // The first two are the ends of the 64-bit range and the third does not fit in it. The last two
  // fit, but 300000000000 seconds is about 9500 years, which leads beyond the settable years
  // either way.
  const char* refused[] = {"9223372036854775807", "-9223372036854775808", "99999999999999999999",
                           "300000000000", "-300000000000"};
  // The offset is read again when the data root changes.
  TempRoot other;
  // Asking for the offset under the other root makes sure that one is loaded, so the way back has
  // to read the file again.
  auto reload = [&] {
    SetDataRoot(other.path());
    ClockOffset();
    SetDataRoot(root_.path());
  };
  date_time host{};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    std::ofstream(root_.file("etc/clock_offset")) << text << "\n";
    ConsoleCapture console;
    reload();
    EXPECT_EQ(ClockOffset(), 0);
    EXPECT_NE(console.text().find("clock_offset"), std::string::npos) << console.text();
    date_time now{};
    ClockRead(&now);
    const time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    // One year of slack covers a new year that begins between the two readings.
    EXPECT_LE(std::abs(now.year - (tm.tm_year + 1900)), 1);
  }
  // Each date lies an hour inside its end of the range, so the running clock cannot leave the year
  // during the test.
  for (const date_time& end : {At(9999, 12, 31, 23, 0, 0), At(1900, 1, 1, 1, 0, 0)}) {
    ASSERT_EQ(ClockSet(end), 0);
    const long long offset = ClockOffset();
    reload();
    EXPECT_EQ(ClockOffset(), offset) << end.year;
    ClockRead(&host);
    EXPECT_EQ(host.year, end.year);
  }
}

TEST_F(ClockTest, ImpossibleDatesAreRefusedAndChangeNothing) {
  // A valid date first gives a known offset, so a refused call that altered it would show.
  ASSERT_EQ(ClockSet(At(2031, 6, 15, 12, 0, 0)), 0);
  const long long offset = ClockOffset();
  // 2100 is no leap year, being divisible by 100 but not by 400; 2000 below is one.
  const date_time bad[] = {
      At(2023, 2, 29, 0, 0, 0),  At(2100, 2, 29, 0, 0, 0), At(2024, 4, 31, 0, 0, 0),
      At(2024, 13, 1, 0, 0, 0),  At(2024, 0, 1, 0, 0, 0),  At(2024, 1, 0, 0, 0, 0),
      At(2024, 1, 32, 0, 0, 0),  At(2024, 1, 1, 24, 0, 0), At(2024, 1, 1, 0, 60, 0),
      At(2024, 1, 1, 0, 0, 60),  At(0, 1, 1, 0, 0, 0),
  };
  for (const date_time& dt : bad) {
    EXPECT_EQ(ClockSet(dt), -1) << int(dt.year) << "-" << int(dt.month) << "-" << int(dt.day) << " "
                                << int(dt.hour) << ":" << int(dt.minute) << ":" << int(dt.second);
  }
  EXPECT_EQ(ClockOffset(), offset);
  EXPECT_EQ(ClockSet(At(2024, 2, 29, 0, 0, 0)), 0);
  EXPECT_EQ(ClockSet(At(2000, 2, 29, 23, 59, 59)), 0);
}

}  // namespace
