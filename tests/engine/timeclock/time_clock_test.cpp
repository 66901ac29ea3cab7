// The time clock's arithmetic (worked time of a punch, durations, pay) and
// its records on the time-keeping master: punches with their levels and
// overtime, and the saving of an edited day.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_punch.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

// Builds punches and durations as packed BCD bytes, hands them to the time clock's functions and
// compares the bytes that come back. The first tests need only the arithmetic; the later ones run
// on a register that acts as its own master and keeps five levels of totals. There a test plants
// records straight in the level files, clocks a punch or saves an edit, and reads the files again.
// Where the time of day matters the host clock is replaced, which has to happen before ClockSet
// and be undone at the end. Employees and levels count from 1, the records in a file from 0.
std::vector<uint8_t> Punch(int in_mon, int in_day, int in_h, int in_m, int out_mon, int out_day, int out_h, int out_m,
                           int slot = 1, uint8_t flags = 0) {
  std::vector<uint8_t> p(kPunchSize, 0);
  p[kPunchInHour] = ToBcdByte(in_h);
  p[kPunchInMin] = ToBcdByte(in_m);
  p[kPunchOutHour] = ToBcdByte(out_h);
  p[kPunchOutMin] = ToBcdByte(out_m);
  p[kPunchFlags] = uint8_t(flags | slot << 1);
  p[kPunchInMonth] = ToBcdByte(in_mon);
  p[kPunchInDay] = ToBcdByte(in_day);
  p[kPunchOutMonth] = ToBcdByte(out_mon);
  p[kPunchOutDay] = ToBcdByte(out_day);
  return p;
}

// HHHH:MM or HHHH.hh as 3 packed bytes.
std::vector<uint8_t> Dur(int hours, int minor) {
  // The first byte holds the hundreds of hours and the second the rest, so 119 hours become 01 19.
  // The last byte is minutes or hundredths depending on the field compared, which is why 75 is a
  // legal value for it.
  return {ToBcdByte(hours / 100), ToBcdByte(hours % 100), ToBcdByte(minor)};
}

// The result starts as zeros, so a comparison with Dur(0, 0) alone does not show whether
// GetTimeDiff wrote anything.
std::vector<uint8_t> Diff(const std::vector<uint8_t>& punch) {
  std::vector<uint8_t> out(3, 0);
  GetTimeDiff(punch.data(), out.data());
  return out;
}

// The dates decide whether a punch counts at all; one that does counts every
// whole day between them (the year taken from the clock: 15 May 2026).
TEST(TimeArithmetic, WorkedTimeOfAPunchCountsOnlyWhatTheDatesAllow) {
  TempRoot root;  // the clock keeps its offset under the data root
  SetDataRoot(root.path());
  // A constant source stops time, so the year GetTimeDiff reads stays the one given to ClockSet.
  SetHostClockSource([] { return 1'000'000'000LL; });
  ASSERT_EQ(ClockSet(date_time{0, 0, 12, 5, 15, 5, 2026}), 0);
  // An out date in the following month counts only in some cases: 28 March 10:00 to 2 April 9:00
  // is five days less an hour, 119:00, while 5 March to 7 April, where the out day is past the in
  // day, gives zero. An out month before the in month gives zero too, except from December to
  // January. Without dates, an out time earlier than the in time is taken as one midnight passed,
  // so 23:00 to 1:15 is 2:15.
  struct Case {
    const char* what;
    std::vector<uint8_t> punch, worked;
  } cases[] = {
      {"same date", Punch(5, 8, 8, 50, 5, 8, 9, 15), Dur(0, 25)},
      {"the year end", Punch(12, 31, 22, 30, 1, 1, 6, 10), Dur(7, 40)},
      {"a month later, a later day", Punch(3, 5, 10, 0, 4, 7, 11, 0), Dur(0, 0)},
      {"a month end", Punch(3, 28, 10, 0, 4, 2, 9, 0), Dur(119, 0)},
      {"midnight, same month", Punch(5, 8, 22, 0, 5, 9, 2, 0), Dur(4, 0)},
      {"two midnights are a day more", Punch(5, 8, 22, 0, 5, 10, 6, 0), Dur(32, 0)},
      {"the same time next day", Punch(5, 8, 8, 0, 5, 9, 8, 0), Dur(24, 0)},
      {"no dates, one midnight", Punch(0, 0, 23, 0, 0, 0, 1, 15), Dur(2, 15)},
      {"in and out at one time", Punch(5, 8, 8, 0, 5, 8, 8, 0), Dur(0, 0)},
      {"out month before in month", Punch(6, 1, 8, 0, 5, 30, 9, 0), Dur(0, 0)},
      {"February of a leap year", Punch(2, 28, 20, 0, 3, 1, 4, 0), Dur(8, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(Diff(c.punch), c.worked) << c.what;
  // 2028 is a leap year: 29 February lies between.
  ASSERT_EQ(ClockSet(date_time{0, 0, 12, 5, 15, 5, 2028}), 0);
  // The same punch gave 8:00 under 2026; the extra day in February adds 24 hours.
  EXPECT_EQ(Diff(Punch(2, 28, 20, 0, 3, 1, 4, 0)), Dur(32, 0));
  SetHostClockSource(nullptr);
}

TEST(TimeArithmetic, DurationsAddAndSubtractNeverBelowZeroNorPastFourHourDigits) {
  // The 0xAA filling proves that the zero result below was really written. The last argument of
  // BcdTimeCal picks the operation, 0 to subtract and 1 to add.
  std::vector<uint8_t> out(3, 0xAA);
  ASSERT_EQ(BcdTimeCal(Dur(3, 10).data(), Dur(4, 0).data(), out.data(), 3, 0), 0);
  EXPECT_EQ(out, Dur(0, 0));
  // Minutes carry at 60: 45 and 30 make 75, which is one hour and 15 minutes.
  ASSERT_EQ(BcdTimeCal(Dur(7, 45).data(), Dur(1, 30).data(), out.data(), 3, 1), 0);
  EXPECT_EQ(out, Dur(9, 15));
  // A sum too large for the four hour digits still returns 0, so a caller can't tell it from a
  // true zero by the return value.
  ASSERT_EQ(BcdTimeCal(Dur(9999, 30).data(), Dur(0, 30).data(), out.data(), 3, 1), 0);
  EXPECT_EQ(out, Dur(0, 0)) << "10000 hours do not fit";
  // The low half of the first byte is ten, which is no decimal digit, so the input is refused with
  // -4.
  std::vector<uint8_t> bad = {0x0A, 0x00, 0x00};
  out = Dur(1, 1);
  EXPECT_EQ(BcdTimeCal(bad.data(), Dur(1, 0).data(), out.data(), 3, 1), -4);
  EXPECT_EQ(out, Dur(1, 1)) << "an error leaves the result alone";
}

TEST(TimeArithmetic, MinutesBecomeHundredthsRoundedHalfUp) {
  // A minute is 5/3 of a hundredth of an hour: 1 minute is 1.67 and becomes 2, 20 minutes are
  // 33.33 and become 33, 59 are 98.33 and become 98. The fraction is a third or two thirds, so
  // whole minutes never land on an exact half.
  const std::pair<std::vector<uint8_t>, int32_t> cases[] = {
      {Dur(7, 30), 750}, {Dur(0, 1), 2}, {Dur(0, 20), 33}, {Dur(0, 40), 67}, {Dur(0, 59), 98}};
  for (const auto& [t, hundredths] : cases) {
    int32_t v = 0;
    ASSERT_EQ(BcdTime2Long(t.data(), 3, &v), 0);
    EXPECT_EQ(v, hundredths);
  }
  std::vector<uint8_t> t = Dur(1, 15);
  // Source and result are the same buffer, so the conversion has to work in place. 15 minutes
  // become 25 hundredths and the hours stay.
  ASSERT_EQ(BcdTime2PerRate(t.data(), 3, t.data()), 0);
  EXPECT_EQ(t, Dur(1, 25));
}

// A terminal that holds its own time-clock records (levels 1 to 5), two
// employees on job slots 1 and 2 with pay rates 1250 and 1000.
class TimeClockTest : public EngineTest {
 protected:
  // The order matters: the layout must exist before the level files can be addressed, and the
  // clock source must be in place before ClockSet. The clock starts at 8 May 2014, 8:00, the date
  // the punches of these tests carry.
  void SetUp() override {
    EngineTest::SetUp();
    alloc_para a = *MemAllocRec();
    // One bit stands for one level, but the bits are not contiguous: 0x10 is left out between the
    // third and the fourth.
    a.ubClkLvl = 0x02 | 0x04 | 0x08 | 0x20 | 0x40;
    a.uwTimeEntries = 3;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    ASSERT_NE(FileAddr(F_CLKIO1), nullptr);
    ASSERT_NE(FileAddr(kClkFile[1]), nullptr);
    // Naming this register as the master keeps the records local, so the tests can read and write
    // the level files directly.
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    // The factor is kept in tenths, so 15 means one and a half times the rate.
    ASSERT_EQ(SetOptBcd(timekeep::kOvertimeFactor, 15), 0);
    for (int r = 0; r < 2; ++r) {
      uint8_t rate[64] = {};
      const int v = r == 0 ? 1250 : 1000;
      // A rate is four packed digits, two of them after the point: 1250 is stored as 12 50.
      rate[0] = ToBcdByte(v / 100);
      rate[1] = ToBcdByte(v % 100);
      ASSERT_EQ(PutFileRec(F_PAYRATE, uint16_t(r), 1, rate, paxFileTab[F_PAYRATE].size), 0);
    }
    for (int e = 0; e < 2; ++e) {
      uint8_t emp[kEmpRecSize] = {};
      std::memcpy(emp, e == 0 ? "ANNA" : "BORIS", e == 0 ? 4 : 5);
      emp[34] = 1;                  // authority level 1
      emp[35] = 0x01, emp[36] = 0x02;  // job codes of slots 1 and 2
      // Pay rates are numbered from 1, so number 1 means record 0 of the rate file and 0 is left
      // to mean no rate.
      emp[41] = 0x01, emp[42] = 0x02;  // pay rates of slots 1 and 2
      ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(e), 1, emp, sizeof emp), 0);
    }
    SetHostClockSource([] { return g_now; });
    g_now = 1'000'000'000LL;
    date_time start{0, 0, 8, 0, 8, 5, 2014};
    ASSERT_EQ(ClockSet(start), 0);
  }
  // The replaced source goes first, so the base class tears down without the test's clock.
  void TearDown() override {
    SetHostClockSource(nullptr);
    EngineTest::TearDown();
  }
  // Static because the clock source is a lambda without captures; SetUp resets it, so no test
  // inherits the time of another.
  static inline long long g_now = 0;
  static void Advance(int minutes) { g_now += 60LL * minutes; }

  // The buffer takes its size from the file table, since a level 1 record carries punches after
  // its totals and is longer than the others. A failed read is reported but still returns the
  // zeroed buffer.
  std::vector<uint8_t> Rec(int level, int employee) {
    const int file = kClkFile[level - 1];
    std::vector<uint8_t> rec(paxFileTab[file].size, 0);
    EXPECT_EQ(GetFileRec(file, uint16_t(employee - 1), 1, rec.data(), rec.size()), 1);
    return rec;
  }
  // Writes past the time clock's own code, so a total planted here is not carried to other levels
  // and no pay is worked out for it.
  void Put(int level, int employee, const std::vector<uint8_t>& rec) {
    ASSERT_EQ(PutFileRec(kClkFile[level - 1], uint16_t(employee - 1), 1, rec.data(), rec.size()), 0);
  }
  // The caller must keep at + n within the record, as nothing here checks it.
  static std::vector<uint8_t> Field(const std::vector<uint8_t>& rec, int at, int n) {
    return {rec.begin() + at, rec.begin() + at + n};
  }
};

TEST_F(TimeClockTest, PayIsRegularTimePlusOvertimeAtTheFactorRoundedHalfUp) {
  std::vector<uint8_t> emp(kEmpRecSize, 0);
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp.data(), emp.size()), 1);
  std::vector<uint8_t> rec(kClkHead, 0);
  // Regular time is kept as hours and minutes but overtime as hours and hundredths, so this is
  // 8:00 and 1.25 hours. Pay is 8 x 12.50 + 1.25 x 12.50 x 1.5 = 123.4375, which rounds to 123.44.
  const std::vector<uint8_t> eight = Dur(8, 0), ot = Dur(1, 25);
  std::copy(eight.begin(), eight.end(), rec.begin() + kClkRegular);
  std::copy(ot.begin(), ot.end(), rec.begin() + kClkOvertime);
  ASSERT_EQ(CalcClkPay(rec.data(), emp.data()), 0);
  EXPECT_EQ(Field(rec, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0x01, 0x23, 0x44}));  // 12343.75

  emp[41] = 0;  // slot 1 without a pay rate earns nothing
  ASSERT_EQ(CalcClkPay(rec.data(), emp.data()), 0);
  EXPECT_EQ(Field(rec, kClkPay, 5), std::vector<uint8_t>(5, 0));
}

TEST_F(TimeClockTest, AClockOutCutsDailyOvertimeAndCarriesThePairToLevelTwo) {
  ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 8), 0);
  std::vector<uint8_t> day = Rec(1, 1);
  // With 7:30 already worked and a threshold of 8 hours, the 1:15 punch below splits into 0:30 of
  // regular time and 0:45, or 0.75 hours, of overtime.
  const std::vector<uint8_t> before = Dur(7, 30);
  std::copy(before.begin(), before.end(), day.begin() + kClkRegular);
  Put(1, 1, day);

  // The job is passed by pointer because it works both ways: a clock-in reads the slot from it,
  // and a clock-out writes back the slot it closed. The last argument is 0 for in and 1 for out.
  uint8_t job = 1;
  ASSERT_EQ(XzTimeInOut(1, &job, 0), 0);
  EXPECT_EQ(GetTmioStatus(1), 1);
  Advance(75);
  job = 0;
  ASSERT_EQ(XzTimeInOut(1, &job, 1), 0);
  EXPECT_EQ(job, 1) << "the slot of the pair closed";
  EXPECT_EQ(GetTmioStatus(1), 0);

  day = Rec(1, 1);
  // An in and an out count separately, so an odd count means the employee is clocked in and an
  // even one that he is out.
  EXPECT_EQ(ClkCount(day.data()), 2);
  EXPECT_EQ(Field(day, kClkDayHead, kPunchSize), Punch(5, 8, 8, 0, 5, 8, 9, 15, 1, kPunchReport));
  EXPECT_EQ(Field(day, kClkRegular, 3), Dur(8, 0));
  EXPECT_EQ(Field(day, kClkOvertime, 3), Dur(0, 75));
  // 8 x 12.50 + 0.75 x 12.50 x 1.5 = 114.0625
  EXPECT_EQ(Field(day, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0x01, 0x14, 0x06}));
  const std::vector<uint8_t> week = Rec(2, 1);
  // Level 2 shows 0:30 and not 8:00, because only the new pair is carried up; the 7:30 was planted
  // on level 1 alone.
  EXPECT_EQ(Field(week, kClkRegular, 3), Dur(0, 30));
  EXPECT_EQ(Field(week, kClkOvertime, 3), Dur(0, 75));
}

TEST_F(TimeClockTest, AClockInWithEveryEntryUsedIsRefusedAndWritesNothing) {
  std::vector<uint8_t> day = Rec(1, 2);
  SetClkCount(day.data(), 6);  // three pairs of three entries
  Put(1, 2, day);
  uint8_t job = 1;
  EXPECT_EQ(XzTimeInOut(2, &job, 0), kErrBufferFull);
  EXPECT_EQ(Rec(1, 2), day);
}

TEST_F(TimeClockTest, AnEmployeeOutsideTheFileIsRefused) {
  uint8_t job = 1;
  EXPECT_EQ(XzTimeInOut(0, &job, 0), -51);
  // Employee numbers start at 1, so the last valid one equals the number of records used and the
  // next is already outside.
  EXPECT_EQ(XzTimeInOut(paxFileTab[F_CASHIER].used + 1, &job, 0), -51);
}

TEST_F(TimeClockTest, WithoutAMasterNothingIsClockedIn) {
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 0), 0);
  uint8_t job = 1;
  EXPECT_EQ(XzTimeInOut(1, &job, 0), kErrTimeInOutRegRequired);
  EXPECT_EQ(GetTmioStatus(1), kErrTimeInOutRegRequired);
}

TEST_F(TimeClockTest, SavingAnEditedDayRecomputesItAndCarriesTheDifferenceUp) {
  ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 8), 0);
  std::vector<uint8_t> old_day = Rec(1, 1);
  std::vector<uint8_t> week = Rec(2, 1);
  const std::vector<uint8_t> ten = Dur(10, 0);
  std::copy(ten.begin(), ten.end(), week.begin() + kClkRegular);
  Put(2, 1, week);

  // 9:30 worked on slot 1, then clocked in again on slot 2.
  std::vector<uint8_t> day = old_day;
  // 7:00 to 16:30 is 9:30, cut at the daily threshold into 8:00 regular and 1.50 hours of
  // overtime.
  const std::vector<uint8_t> worked = Punch(5, 8, 7, 0, 5, 8, 16, 30, 1);
  const std::vector<uint8_t> open = Punch(5, 8, 17, 0, 0, 0, 0, 0, 2);
  std::copy(worked.begin(), worked.end(), day.begin() + kClkDayHead);
  std::copy(open.begin(), open.end(), day.begin() + kClkDayHead + kPunchSize);
  ASSERT_EQ(SaveTimeClockEdit(1, day.data(), old_day.data(), 1, GetRegNum()), 0);
  // The save works out the count from the punches: two for the closed pair and one for the open
  // one.
  EXPECT_EQ(ClkCount(day.data()), 3) << "the open punch leaves him clocked in";
  EXPECT_EQ(Field(day, kClkRegular, 3), Dur(8, 0));
  EXPECT_EQ(Field(day, kClkOvertime, 3), Dur(1, 50));
  EXPECT_EQ(Field(day, kClkRegular + 3, 3), Dur(0, 0)) << "the open punch is not timed";
  week = Rec(2, 1);
  // The 10:00 already on level 2 stay and the day's 8:00 are added to them.
  EXPECT_EQ(Field(week, kClkRegular, 3), Dur(18, 0));
  EXPECT_EQ(Field(week, kClkOvertime, 3), Dur(1, 50));
  // The planted 10:00 had no pay, so equal amounts show that the pay is carried up as a difference
  // and not worked out again from the week's hours.
  EXPECT_EQ(Field(week, kClkPay, 5), Field(day, kClkPay, 5));

  // Every punch cleared again: the higher level loses what it gained, and
  // a decrease stops at zero.
  std::vector<uint8_t> cleared = day;
  // Only the punches are zeroed; the head still holds the old totals and count, and the save must
  // recompute these from the empty punches.
  std::fill(cleared.begin() + kClkDayHead, cleared.end(), 0);
  std::vector<uint8_t> head = day;
  ASSERT_EQ(SaveTimeClockEdit(1, cleared.data(), head.data(), 1, GetRegNum()), 0);
  EXPECT_EQ(ClkCount(cleared.data()), 0);
  week = Rec(2, 1);
  // 18:00 less the day's 8:00 leaves the planted 10:00, and 1.50 less 1.50 leaves no overtime.
  EXPECT_EQ(Field(week, kClkRegular, 3), Dur(10, 0));
  EXPECT_EQ(Field(week, kClkOvertime, 3), Dur(0, 0));
}

TEST_F(TimeClockTest, APunchWithTimesButNoJobIsRefused) {
  std::vector<uint8_t> old_day = Rec(1, 1);
  std::vector<uint8_t> day = old_day;
  const std::vector<uint8_t> p = Punch(5, 8, 7, 0, 5, 8, 8, 0, 0);
  ASSERT_GE(day.size(), kClkDayHead + p.size());
  std::copy(p.begin(), p.end(), day.begin() + kClkDayHead);
  // Taken after the punch went in, so the comparison below shows that a refused save doesn't touch
  // the caller's record either.
  const std::vector<uint8_t> edited = day;
  EXPECT_EQ(SaveTimeClockEdit(1, day.data(), old_day.data(), 1, GetRegNum()), kErrJobCodeRequired);
  EXPECT_EQ(day, edited);
  EXPECT_EQ(Rec(2, 1), std::vector<uint8_t>(kClkHead, 0));
}

}  // namespace

namespace {

TEST_F(TimeClockTest, APaidBreakIsTheGapAfterGoingOutForItOnTheJobBeforeIt) {
  std::vector<uint8_t> emp(kEmpRecSize, 0);
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp.data(), emp.size()), 1);
  std::vector<uint8_t> day = Rec(1, 1);
  // He leaves slot 2 for the break at 12:00 and comes back on slot 1 at 12:30, so the two jobs
  // differ and the test can tell which one the 0:30 goes to.
  const std::vector<uint8_t> a = Punch(5, 8, 9, 0, 5, 8, 12, 0, 2, kPunchBreak);
  const std::vector<uint8_t> b = Punch(5, 8, 12, 30, 5, 8, 15, 0, 1);
  std::copy(a.begin(), a.end(), day.begin() + kClkDayHead);
  std::copy(b.begin(), b.end(), day.begin() + kClkDayHead + kPunchSize);
  SetClkCount(day.data(), 4);
  work_info info[2] = {};
  ASSERT_EQ(GetWorkTime(day.data(), emp.data(), info), 0);
  // Only the last pair is timed, 12:30 to 15:00; the three hours before the break are not part of
  // the result.
  EXPECT_EQ(std::vector<uint8_t>(info[0].aubTime, info[0].aubTime + 3), Dur(2, 30));
  EXPECT_EQ(info[0].ubSlot, 1);
  EXPECT_EQ(info[1].ubSlot, 0) << "no paid breaks for authority level 1 yet";

  uint8_t auth[kAuthRecSize] = {};
  // Record 0 belongs to authority level 1, the level the fixture gives both employees.
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 1);
  auth[18] |= 0x02;  // "31. PAID BREAKS"
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 0);
  // Cleared so that a value left from the first call can't pass for a result of the second.
  std::memset(info, 0, sizeof info);
  ASSERT_EQ(GetWorkTime(day.data(), emp.data(), info), 0);
  EXPECT_EQ(std::vector<uint8_t>(info[1].aubTime, info[1].aubTime + 3), Dur(0, 30));
  EXPECT_EQ(info[1].ubSlot, 2) << "credited to the job before the break";
  EXPECT_EQ(info[1].ubRate, 2);

  emp[34] = 0;
  EXPECT_EQ(GetWorkTime(day.data(), emp.data(), info), kErrAuthNotLinked);
}

TEST_F(TimeClockTest, WeeklyOvertimeIsCutAtLevelTwoAndNeverGoesBack) {
  ASSERT_EQ(SetOpt(timekeep::kOvertimePerWeek, 1), 0);
  ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 40), 0);
  std::vector<uint8_t> week = Rec(2, 1);
  const std::vector<uint8_t> t = Dur(38, 0);
  std::copy(t.begin(), t.end(), week.begin() + kClkRegular);
  Put(2, 1, week);
  std::vector<uint8_t> old_day = Rec(1, 1);
  std::vector<uint8_t> day = old_day;
  // 3:15 on top of the planted 38:00 makes 41:15, so level 2 keeps 40:00 and takes 1.25 hours as
  // overtime, while the day itself stays all regular.
  const std::vector<uint8_t> p = Punch(5, 8, 8, 0, 5, 8, 11, 15, 1);
  std::copy(p.begin(), p.end(), day.begin() + kClkDayHead);
  ASSERT_EQ(SaveTimeClockEdit(1, day.data(), old_day.data(), 1, GetRegNum()), 0);
  EXPECT_EQ(Field(day, kClkRegular, 3), Dur(3, 15)) << "no daily overtime";
  week = Rec(2, 1);
  EXPECT_EQ(Field(week, kClkRegular, 3), Dur(40, 0));
  EXPECT_EQ(Field(week, kClkOvertime, 3), Dur(1, 25));

  std::vector<uint8_t> undone = day;
  std::fill(undone.begin() + kClkDayHead, undone.end(), 0);
  ASSERT_EQ(SaveTimeClockEdit(1, undone.data(), day.data(), 1, GetRegNum()), 0);
  week = Rec(2, 1);
  // The whole 3:15 of the day is taken from regular time, 40:00 to 36:45, because the day's record
  // holds no overtime to take back; the 1.25 hours on level 2 stay.
  EXPECT_EQ(Field(week, kClkRegular, 3), Dur(36, 45));
  EXPECT_EQ(Field(week, kClkOvertime, 3), Dur(1, 25));
}

TEST_F(TimeClockTest, ATotalsEditChangesOnlyTheLevelsAboveIt) {
  std::vector<uint8_t> old3 = Rec(3, 1);
  std::vector<uint8_t> rec3 = old3;
  // On a level above 1 there are no punches to recompute from, so the edit changes the hours
  // themselves and the save works out the pay: one hour at 12.50.
  const std::vector<uint8_t> t = Dur(1, 0);
  std::copy(t.begin(), t.end(), rec3.begin() + kClkRegular);
  ASSERT_EQ(SaveTimeClockEdit(3, rec3.data(), old3.data(), 1, GetRegNum()), 0);
  EXPECT_EQ(Field(rec3, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0, 0x12, 0x50}));
  EXPECT_EQ(Field(Rec(2, 1), kClkRegular, 3), Dur(0, 0));
  EXPECT_EQ(Rec(3, 1), rec3) << "the edited record is stored with the levels above it";
  for (int level : {4, 5}) {
    EXPECT_EQ(Field(Rec(level, 1), kClkRegular, 3), Dur(1, 0)) << level;
    EXPECT_EQ(Field(Rec(level, 1), kClkPay, 5), (std::vector<uint8_t>{0, 0, 0, 0x12, 0x50})) << level;
  }
  std::vector<uint8_t> old5 = Rec(5, 1), rec5 = old5;
  // Durations lie three bytes apart, one for each slot. Pay grows by 10.00, the rate of slot 2, to
  // 22.50.
  std::copy(t.begin(), t.end(), rec5.begin() + kClkRegular + 3);  // one more hour on slot 2
  ASSERT_EQ(SaveTimeClockEdit(5, rec5.data(), old5.data(), 1, GetRegNum()), 0);
  EXPECT_EQ(Field(rec5, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0, 0x22, 0x50}));
  EXPECT_EQ(Field(Rec(4, 1), kClkRegular + 3, 3), Dur(0, 0));
}

}  // namespace

namespace {

// The dialog keeps its old copy after a save: saving the same edit again
// (after the first went through, or after it failed part way) must not add
// the difference to the higher levels a second time.
TEST_F(TimeClockTest, ASaveRepeatedWithTheSameOldCopyAddsTheDifferenceOnce) {
  const std::vector<uint8_t> old_day = Rec(1, 1);
  std::vector<uint8_t> day = old_day;
  const std::vector<uint8_t> p = Punch(5, 8, 7, 0, 5, 8, 10, 15, 1);
  std::copy(p.begin(), p.end(), day.begin() + kClkDayHead);
  for (int save = 0; save < 2; ++save) {
    // A fresh copy for each save, because the save writes totals and count into the record it is
    // given, and the repeat must start from the same edit.
    std::vector<uint8_t> edit = day;
    ASSERT_EQ(SaveTimeClockEdit(1, edit.data(), old_day.data(), 1, GetRegNum()), 0);
    EXPECT_EQ(Rec(1, 1), edit) << "the edited record is stored with its levels";
  }
  // 7:00 to 10:15 is 3:15; a difference added twice would show 6:30.
  for (int level = 2; level <= 5; ++level) EXPECT_EQ(Field(Rec(level, 1), kClkRegular, 3), Dur(3, 15)) << level;

  // A totals edit repeated the same way.
  std::vector<uint8_t> old3 = Rec(3, 1);
  std::vector<uint8_t> three = old3;
  // Level 3 goes from 3:15 to 5:15, so level 4 gains 2:00 and also reaches 5:15. A second gain
  // would make it 7:15.
  std::vector<uint8_t> more = Dur(5, 15);
  std::copy(more.begin(), more.end(), three.begin() + kClkRegular);
  for (int save = 0; save < 2; ++save) {
    std::vector<uint8_t> edit = three;
    ASSERT_EQ(SaveTimeClockEdit(3, edit.data(), old3.data(), 1, GetRegNum()), 0);
  }
  EXPECT_EQ(Field(Rec(4, 1), kClkRegular, 3), Dur(5, 15));
  EXPECT_EQ(Field(Rec(2, 1), kClkRegular, 3), Dur(3, 15)) << "below the edited level nothing changes";
}

}  // namespace

namespace {

// Records written together: when a later write fails, what was written
// before it is put back, so the master holds all of the batch or none.
TEST_F(TimeClockTest, ABatchCutShortPutsBackWhatItHadWritten) {
  // An entry carries both the bytes the file has now and the bytes to write, so a failure further
  // on can be undone without reading the file again.
  ClkWrite batch[2] = {};
  batch[0].file = kClkFile[1];
  batch[0].size = kClkHead;
  const std::vector<uint8_t> before = Rec(2, 1);
  std::copy(before.begin(), before.end(), batch[0].before);
  std::copy(before.begin(), before.end(), batch[0].data);
  const std::vector<uint8_t> hours = Dur(7, 30);
  std::copy(hours.begin(), hours.end(), batch[0].data + kClkRegular);
  batch[1].file = 0;  // no such file: its write fails
  batch[1].size = kClkHead;
  EXPECT_LT(PutClkBatch(GetRegNum(), 1, batch, 2), 0);
  EXPECT_EQ(Rec(2, 1), before);
  // The same first entry without the failing one is accepted, which shows that it was the second
  // that stopped the batch.
  ASSERT_EQ(PutClkBatch(GetRegNum(), 1, batch, 1), 0);
  EXPECT_EQ(Field(Rec(2, 1), kClkRegular, 3), Dur(7, 30));
}

}  // namespace
