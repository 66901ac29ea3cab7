// The time clock key as an employee meets it: identified by number or
// clock-in code, the dialog's choice and OK, the punch and its totals on
// every level of the time-keeping master, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/register_fixture.h"
#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_io.h"
#include "engine/timeclock/time_punch.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/reg_num.h"

namespace {

// Employee 1 "ANNA" on jobs 1 and 2 (pay rate 1 = 10.00 an hour), levels 1
// to 5 of time keeping on this terminal, overtime after 8 hours a day.
class TimeIOTest : public RegisterTest {
 protected:
  // Builds on the register fixture, which supplies the simulated dialogs. The layout comes before
  // the options and records, and the clock source before ClockSet.
  void SetUp() override {
    RegisterTest::SetUp();
    // A failed ASSERT in the base class only leaves that function, so without this check the
    // set-up would go on with a register that isn't there.
    if (HasFatalFailure()) return;
    alloc_para a = *MemAllocRec();
    a.ubClkLvl = 0x02 | 0x04 | 0x08 | 0x20 | 0x40;
    // Two entries give room for two in and out pairs, which the test of the full buffer relies on.
    a.uwTimeEntries = 2;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    // Fetched after the layout is set, because the key function is called with this context; a
    // test that changes the layout fetches it again.
    ctx_ = GetECRpxgp();
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 0), 0);
    ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 8), 0);
    ASSERT_EQ(SetOptBcd(timekeep::kOvertimeFactor, 15), 0);
    uint8_t rate[64] = {0x10, 0x00};
    ASSERT_EQ(PutFileRec(F_PAYRATE, 0, 1, rate, paxFileTab[F_PAYRATE].size), 0);
    EditEmp([](cashier_rec& e) {
      std::memset(e.acName, 0, sizeof e.acName);
      std::memcpy(e.acName, "ANNA", 4);
    });
    uint8_t emp[kEmpRecSize];
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp), 1);
    emp[35] = 0x01, emp[36] = 0x02;  // job codes of slots 1 and 2
    // Both slots share one rate, so the expected pay doesn't depend on the job chosen.
    emp[41] = 0x01, emp[42] = 0x01;  // pay rate 1 on both
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp), 0);
    SetHostClockSource([] { return g_now; });
    g_now = 1'000'000'000LL;
    ASSERT_EQ(ClockSet(date_time{0, 2, 8, 0, 15, 12, 2026}), 0);  // 15 December, 08:02
  }
  void TearDown() override {
    SetHostClockSource(nullptr);
    RegisterTest::TearDown();
  }
  static inline long long g_now = 0;
  static void Advance(int minutes) { g_now += 60LL * minutes; }

  // Reads the record, lets the caller change it and writes it back whole, so fields the caller
  // leaves alone keep their values. It returns void because ASSERT needs that.
  template <class F>
  static void EditEmp(F f, int n = 1) {
    cashier_rec e{};
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &e), 1);
    f(e);
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(n - 1), 1, &e), 0);
  }
  // Changes one option bit of authority level 1 and keeps the others in the same byte.
  static void SetLevelBit(int byte, uint8_t bit, bool on) {
    uint8_t rec[kAuthRecSize] = {};
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, rec), 1);
    rec[byte] = on ? uint8_t(rec[byte] | bit) : uint8_t(rec[byte] & ~bit);
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, rec), 0);
  }
  // The key with the digits keyed, the dialog answered from `answers`.
  int Clock(const char* digits, const std::vector<std::string>& answers) {
    // The answers must be queued before the key is pressed, since the key function runs its
    // dialogs to the end before it returns.
    for (const std::string& a : answers) bridge_.QueueAnswer(a);
    key_event ev = Event(kFcTimeClock, digits);
    return RegFuncTmIO(ctx_, &ev);
  }
  static std::vector<uint8_t> Rec(int level, int n = 1) {
    const int file = kClkFile[level - 1];
    std::vector<uint8_t> rec(paxFileTab[file].size, 0);
    EXPECT_EQ(GetFileRec(file, uint16_t(n - 1), 1, rec.data(), rec.size()), 1);
    return rec;
  }
  static std::vector<uint8_t> Field(const std::vector<uint8_t>& rec, int at, int n) {
    return {rec.begin() + at, rec.begin() + at + n};
  }
  static std::vector<uint8_t> B(std::initializer_list<uint8_t> bytes) { return bytes; }
};

TEST_F(TimeIOTest, AnEmployeeClocksInAtEightAndOutAtHalfPastFiveOnEveryLevel) {
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "timeio"));
  EXPECT_TRUE(Has(lines, "tmio title 3 JOB CODE"));
  EXPECT_TRUE(Has(lines, "tmio button 0 1 JOB#1"));
  EXPECT_TRUE(Has(lines, "tmio button 1 2 JOB#2"));
  EXPECT_TRUE(Has(lines, "tmio button 2 hidden"));
  EXPECT_TRUE(Has(lines, "tmio list 0   15/12 08:02  --"));
  EXPECT_EQ(GetTmioStatus(1), 1);
  std::vector<uint8_t> day = Rec(1);
  EXPECT_EQ(ClkCount(day.data()), 1);
  // In at 08:02 with the out time empty, then the flags, then 15 December as month and day, with
  // the out date empty. The 0x02 is slot 1 shifted left by one bit.
  EXPECT_EQ(Field(day, kClkDayHead, 9), B({0x08, 0x02, 0, 0, 0x02, 0x12, 0x15, 0, 0}));

  // From 08:02, 9:28 later is 17:30. Over the 8 hour threshold that leaves 1:28, or 1.4667 hours,
  // rounded to 1.47.
  Advance(9 * 60 + 28);  // 17:30
  ASSERT_EQ(Clock("1", {"OUT", "ok"}), 0);
  lines = Lines();
  EXPECT_TRUE(Has(lines, "tmio title 3 CLOCK OUT"));
  EXPECT_TRUE(Has(lines, "tmio button 0 OUT FOR BRK"));
  EXPECT_TRUE(Has(lines, "tmio list 0   15/12 08:02  --  15/12 17:30"));
  EXPECT_EQ(GetTmioStatus(1), 0);
  // The levels all started empty, so this one pair leaves the same totals on each of them.
  for (int level = 1; level <= 5; ++level) {
    const std::vector<uint8_t> rec = Rec(level);
    SCOPED_TRACE(level);
    EXPECT_EQ(Field(rec, kClkRegular, 3), B({0x00, 0x08, 0x00}));   // 8:00
    EXPECT_EQ(Field(rec, kClkOvertime, 3), B({0x00, 0x01, 0x47})); // 1:28 as 1.47 hours
    // 8 x 10.00 + 1.47 x 10.00 x 1.5 = 102.05
    EXPECT_EQ(Field(rec, kClkPay, 5), B({0, 0, 0x01, 0x02, 0x05}));
  }
  EXPECT_EQ(ClkCount(Rec(1).data()), 2);
}

TEST_F(TimeIOTest, TheKeyRefusesWhatCannotBeClocked) {
  // The setup of a case runs just before the key and changes one condition. The digit 0 gives two
  // different results: as an employee number it is out of range, as a clock-in code it is unknown.
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* digits;
    int result;
  } cases[] = {
      {"a decimal point", [] {}, "1.", -67},
      {"employee 0", [] {}, "0", -51},
      {"beyond the file", [] {}, "9999", -51},
      {"no digits, no card reader", [] {}, "", -90},
      {"no master", [] { ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 0), 0); }, "1", kErrTimeInOutRegRequired},
      {"no level", [] { EditEmp([](cashier_rec& e) { e.ubAuthLevel = 0; }); }, "1", kErrAuthNotLinked},
      {"card required", [] { SetLevelBit(13, 0x40, true); }, "1", -201},
      {"an unknown clock-in code",
       [] { ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 1), 0); }, "424242", -163},
      {"a code of zeros is no code", [] { ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 1), 0); }, "0", -163},
      {"a manager required and none answers",
       [] {
         // The level must ask for a manager and a password must be set; with no answer queued the
         // approval fails and the key returns -32.
         SetLevelBit(18, 0x20, true);
         ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
       },
       "1", -32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    EXPECT_EQ(Clock(c.digits, {}), c.result);
    // The refusal has to come before the dialog opens, and the day's count must still be zero.
    EXPECT_FALSE(Has(Lines(), "timeio"));
    EXPECT_EQ(ClkCount(Rec(1).data()), 0);
    // Back to the fixture's programming.
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 0), 0);
    // The cases share one register, so a setting left behind would make the next case fail for the
    // wrong reason.
    EditEmp([](cashier_rec& e) { e.ubAuthLevel = 1; });
    SetLevelBit(13, 0x40, false);
    SetLevelBit(18, 0x20, false);
  }
}

TEST_F(TimeIOTest, TheClockInCodeFindsItsEmployee) {
  ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 1), 0);
  // The code is ten packed digits filled with zeros on the left, so 4711 ends the field. The copy
  // is given its length because a string copy would stop at the first zero byte.
  EditEmp([](cashier_rec& e) { std::memcpy(e.aubClockIn, "\x00\x00\x00\x47\x11", 5); });
  ASSERT_EQ(Clock("4711", {"1 JOB#1", "ok"}), 0);
  EXPECT_TRUE(Has(Lines(), "tmio title 0 CLK IN/OUT #001 ANNA"));
  EXPECT_EQ(GetTmioStatus(1), 1);
  // By fingerprint the finger names the employee, whose clock-in code then
  // finds him; no digits are needed.
  ASSERT_EQ(SetOpt(timekeep::kEmployeeTimeInOut, 2), 0);
  // The first answer goes to the finger reader and names employee 1; the other two go to the
  // dialog.
  ASSERT_EQ(Clock("", {"1", "OUT", "ok"}), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "finger -> 1"));
  EXPECT_EQ(GetTmioStatus(1), 0);
  EXPECT_EQ(Clock("", {"0"}), -51) << "no finger matched";
}

TEST_F(TimeIOTest, OkWithoutAChoiceOrCancelRecordsNothing) {
  // OK with nothing chosen shows an error and leaves the dialog open, so a second answer is needed
  // to end it. Cancelling is not an error for the key, which returns 0.
  ASSERT_EQ(Clock("1", {"ok", "cancel"}), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "errbox -195 NOTHING SELECTED"));
  EXPECT_EQ(ClkCount(Rec(1).data()), 0);
  ASSERT_EQ(Clock("1", {"1 JOB#1", "cancel"}), 0);
  EXPECT_EQ(ClkCount(Rec(1).data()), 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(TimeIOTest, ChoicesTheLevelForbidsAreRefusedAndAnotherMayBeTried) {
  SetLevelBit(18, 0x80, false);  // no "34. JOB CODE CHANGE"
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  Advance(60);
  ASSERT_EQ(Clock("1", {"OUT FOR BRK", "ok"}), 0);
  Advance(15);
  // Reads away the output so far, so the checks below see only what the next key press shows.
  Lines();
  // After the break from job 1 the refused JOB#2 doesn't close the dialog, and JOB#1 can still be
  // chosen in the same one.
  ASSERT_EQ(Clock("1", {"2 JOB#2", "1 JOB#1", "ok"}), 0);
  std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "errbox -103 JOB CODE CHANGE NOT ALLOWED"));
  EXPECT_EQ(GetTmioStatus(1), 1);
  // The second punch of the day lies one punch size after the first, and its slot shows that the
  // refused choice was not kept.
  EXPECT_EQ(PunchSlot(Rec(1).data() + kClkDayHead + kPunchSize), 1);
  // A level with paid breaks cannot go out for one at the register.
  SetLevelBit(18, 0x02, true);
  ASSERT_EQ(Clock("1", {"OUT FOR BRK", "OUT", "ok"}), 0);
  lines = Lines();
  EXPECT_TRUE(Has(lines, "errbox -83 INVALID AUTHORITY LEVEL"));
  EXPECT_EQ(GetTmioStatus(1), 0);
  // Every entry used: the key says so and shows no dialog.
  ASSERT_EQ(Clock("1", {}), 0);
  lines = Lines();
  EXPECT_TRUE(Has(lines, "err -5 BUFFER FULL"));
  EXPECT_TRUE(Tagged(lines, "tmio").empty());
}

TEST_F(TimeIOTest, TipsAreAskedAtAnOutAndAddedOnEveryLevel) {
  SetLevelBit(18, 0x40, true);  // "33. COMPULSORY TIP ENTRY"
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  Advance(60);
  // The amount is asked for after OK, so its answer comes last. 750 is 7.50, packed to the right
  // of five bytes.
  ASSERT_EQ(Clock("1", {"OUT", "ok", "750"}), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "num DECLARE CASH TIPS -> 750"));
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(Field(Rec(level), kClkTips, 5), B({0, 0, 0, 0x07, 0x50}));
}

// Per week the threshold is the week's (level 2's) regular time of the job.
TEST_F(TimeIOTest, WeeklyOvertimeCountsFromTheWeekOnEveryLevel) {
  ASSERT_EQ(SetOpt(timekeep::kOvertimePerWeek, 1), 0);
  ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 40), 0);
  std::vector<uint8_t> week = Rec(2);
  // The 38:00 are written to level 2 alone. Three hours more reach the threshold of 40 after two,
  // so each level takes 1.00 hour of overtime, but only level 2 shows 40:00 where the others show
  // 2:00.
  week[kClkRegular] = 0x00, week[kClkRegular + 1] = 0x38;  // 38:00 on job 1
  ASSERT_EQ(PutFileRec(kClkFile[1], 0, 1, week.data(), week.size()), 0);
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  Advance(180);
  ASSERT_EQ(Clock("1", {"OUT", "ok"}), 0);
  EXPECT_EQ(Field(Rec(2), kClkRegular, 3), B({0x00, 0x40, 0x00}));
  for (int level : {1, 3, 4, 5}) EXPECT_EQ(Field(Rec(level), kClkRegular, 3), B({0x00, 0x02, 0x00})) << level;
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(Field(Rec(level), kClkOvertime, 3), B({0, 0x01, 0x00})) << level;

  // Without level 2 there is no week to count from: no overtime.
  alloc_para a = *MemAllocRec();
  // Keeps levels 1 and 3 and drops the one the weekly threshold is read from.
  a.ubClkLvl = 0x02 | 0x08;
  ASSERT_GE(SetMemAllocOnProc(&a), 0);
  ctx_ = GetECRpxgp();
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
  uint8_t emp[kEmpRecSize];
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp), 1);  // a new layout gives the employees their defaults
  emp[35] = 0x01, emp[41] = 0x01;
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp), 0);
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  // 45 hours are past the threshold of 40, so overtime would show if it were counted from anything
  // else. The punch runs over two midnights, from 15 to 17 December.
  Advance(45 * 60);
  ASSERT_EQ(Clock("1", {"OUT", "ok"}), 0);
  EXPECT_EQ(Field(Rec(1), kClkOvertime, 3), B({0, 0, 0}));
  // Exactly 45:00 also shows that the 2:00 recorded before the change of layout are gone.
  EXPECT_EQ(Field(Rec(3), kClkRegular, 3), B({0x00, 0x45, 0x00}));
}

// A level with paid breaks is paid the gap after a break the day's edit
// marked, on the job before it.
TEST_F(TimeIOTest, APaidBreakCountsAtTheOutAfterIt) {
  SetLevelBit(18, 0x02, true);
  std::vector<uint8_t> day = Rec(1);
  // A closed pair from 06:00 to 07:30 on slot 1 with the break mark set. Its own 1:30 was never
  // added to any total, so the totals below hold only the new hour and the break.
  const uint8_t before_break[9] = {0x06, 0x00, 0x07, 0x30, uint8_t(kPunchBreak | 1 << 1), 0x12, 0x15, 0x12, 0x15};
  std::copy(before_break, before_break + 9, day.begin() + kClkDayHead);
  // Two means one closed pair, so the next clock-in takes the second entry and finds the marked
  // punch before it.
  SetClkCount(day.data(), 2);
  ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, day.data(), day.size()), 0);
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);  // 08:02: 32 minutes of break
  Advance(60);
  ASSERT_EQ(Clock("1", {"OUT", "ok"}), 0);
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(Field(Rec(level), kClkRegular, 3), B({0x00, 0x01, 0x32})) << level;  // 1:00 + 0:32
}

TEST_F(TimeIOTest, WithTheMasterUnreachableNothingCountsAsClocked) {
  // Picks a register number other than this one, so the master named is a register that can't be
  // reached.
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum() == 2 ? 3 : 2), 0);
  ASSERT_EQ(Clock("1", {"1 JOB#1", "ok"}), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Tagged(lines, "err").size() == 1) << "the key says so";
  EXPECT_TRUE(Tagged(lines, "tmio").empty());
  // The status is an error code and neither 0 for out nor 1 for in, so a caller must test for a
  // negative value before taking it as a state.
  EXPECT_LT(GetTmioStatus(1), 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
