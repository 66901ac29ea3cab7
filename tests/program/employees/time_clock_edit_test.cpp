// The time clock edit dialogs of the report page, opened as the report menu
// opens them: a manager corrects an employee's day (punches, job, break,
// tips) and the totals of a longer period; the records of every level on
// the master after each save, the printed change and the time keeping
// report; what an entry refuses; saves that fail, or that the permission
// no longer allows, store nothing; every way out releases the macro
// hold-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/register/engine_init.h"
#include "engine/timeclock/time_clock.h"
#include "platform/clock.h"
#include "program/employees/x_tmclkeditxz1dlg.h"
#include "program/employees/x_tmclkeditxz25dlg.h"
#include "program/items/item_dlg_fixture.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

constexpr int kTimeKeepReport = 51;
// The daily dialog shows five entries a page, so seven entries leave a second page with only two.
constexpr int kEntries = 7;

// Three BCD bytes: hundreds of hours, hours, and the part below an hour. That last part is minutes
// for regular time and hundredths for overtime, so ClkDur(8, 30) is 8:30 while ClkDur(1, 50)
// compared with an overtime field is 1.50 hours.
std::vector<uint8_t> ClkDur(int hours, int minor) {
  return {ToBcdByte(hours / 100), ToBcdByte(hours % 100), ToBcdByte(minor)};
}

// Fills punch m, counted from 0, in a raw day record. The caller's flags replace the whole flag
// byte. In these tests 0x02 goes with the job in slot 1 and 0x04 with the job in slot 2. No year
// is stored.
void SetPunch(uint8_t* rec, int m, int in_mon, int in_day, int in_h, int in_m, int out_mon, int out_day, int out_h,
              int out_m, uint8_t flags) {
  uint8_t* p = rec + kClkDayHead + kPunchSize * m;
  p[kPunchInHour] = ToBcdByte(in_h);
  p[kPunchInMin] = ToBcdByte(in_m);
  p[kPunchOutHour] = ToBcdByte(out_h);
  p[kPunchOutMin] = ToBcdByte(out_m);
  p[kPunchFlags] = flags;
  p[kPunchInMonth] = ToBcdByte(in_mon);
  p[kPunchInDay] = ToBcdByte(in_day);
  p[kPunchOutMonth] = ToBcdByte(out_mon);
  p[kPunchOutDay] = ToBcdByte(out_day);
}

// A terminal that is its own time-keeping master with levels 1 to 5 and
// seven time entries; employee 1 ANNA (job codes 1 COOK and 2 WAITER at
// 12.50 and 10.00 an hour) signed on, her level allowed to edit the time
// clock. Her day: 08:00-12:00 on COOK out for a break, 12:30-17:00 on COOK.
class TimeClockEditDlgTest : public ItemDlgTest {
 protected:
  void SetUp() override {
    ItemDlgTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);  // the receipt printer on port 13
    // A host clock that stands still keeps the date set below from moving during a test. The year
    // matters too: 2014 is no leap year, which the 29 February case relies on.
    SetHostClockSource([] { return 1'000'000'000LL; });
    ASSERT_EQ(ClockSet(date_time{0, 0, 18, 4, 8, 5, 2014}), 0);
    Allocate([](alloc_para& a) {
      a.ubClkLvl = 0x02 | 0x04 | 0x08 | 0x20 | 0x40;
      a.uwTimeEntries = kEntries;
      a.uwEmployees = 25;
    });
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 1), 0);
    // With this set to 0 the whole day counts as regular time, so the expected hours below need no
    // overtime share.
    ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 0), 0);
    ASSERT_EQ(SetOpt(print::kRcptAfterClockEdit, 1), 0);
    for (int r = 0; r < 2; ++r) {
      // The buffers take their size from the file table, so a whole record is written, with zeros
      // after the fields set here.
      std::vector<uint8_t> rate(paxFileTab[F_PAYRATE].size, 0);
      rate[0] = r == 0 ? 0x12 : 0x10;
      rate[1] = r == 0 ? 0x50 : 0x00;
      ASSERT_EQ(PutFileRec(F_PAYRATE, uint16_t(r), 1, rate.data(), rate.size()), 0);
      std::vector<uint8_t> job(paxFileTab[F_JOBCODE].size, 0);
      std::memcpy(job.data(), r == 0 ? "COOK" : "WAITER", r == 0 ? 4 : 6);
      ASSERT_EQ(PutFileRec(F_JOBCODE, uint16_t(r), 1, job.data(), job.size()), 0);
    }
    cashier_rec emp{};
    std::memcpy(emp.acName, "ANNA", 4);
    emp.ubAuthLevel = 1;
    uint8_t* raw = reinterpret_cast<uint8_t*>(&emp);
    // Job codes and pay rates are parallel lists, one byte a slot, holding numbers that count from
    // 1. The value 1 therefore means record 0 of F_JOBCODE or F_PAYRATE, written by the loop
    // above.
    raw[35] = 0x01, raw[36] = 0x02;  // job codes of slots 1 and 2
    raw[41] = 0x01, raw[42] = 0x02;  // their pay rates
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &emp, sizeof emp), 0);
    Permit(true);
    GetECRpxgp()->swEmpNo = 1;

    std::vector<uint8_t> day(paxFileTab[F_CLKIO1].size, 0);
    SetPunch(day.data(), 0, 5, 8, 8, 0, 5, 8, 12, 0, 0x02 | kPunchBreak);
    SetPunch(day.data(), 1, 5, 8, 12, 30, 5, 8, 17, 0, 0x02);
    // The stored sums must match the punches, because a save passes on the difference from them:
    // 4:00 + 4:30 = 8:30, and 8.5 hours x 12.50 = 106.25.
    const std::vector<uint8_t> worked = ClkDur(8, 30);
    std::copy(worked.begin(), worked.end(), day.begin() + kClkRegular);
    day[kClkPay + 2] = 0x01, day[kClkPay + 3] = 0x06, day[kClkPay + 4] = 0x25;  // 106.25
    SetClkCount(day.data(), 4);
    ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, day.data(), day.size()), 0);
    // The period records start with 10:00 regular hours and no pay, and have no punches, only the
    // head. Levels 2 to 5 start out equal, so one expected value serves for all four.
    std::vector<uint8_t> week(kClkHead, 0);
    const std::vector<uint8_t> ten = ClkDur(10, 0);
    std::copy(ten.begin(), ten.end(), week.begin() + kClkRegular);
    for (int level = 2; level <= 5; ++level)
      ASSERT_EQ(PutFileRec(kClkFile[level - 1], 0, 1, week.data(), week.size()), 0);
  }
  // The signed-on employee and the clock source are global state, so both are put back before the
  // next test runs.
  void TearDown() override {
    GetECRpxgp()->swEmpNo = 0;
    SetHostClockSource(nullptr);
    ItemDlgTest::TearDown();
  }

  // "19. ALLOW TIME CLOCK EDIT" of authority level 1.
  static void Permit(bool on) {
    std::vector<uint8_t> auth(paxFileTab[F_AUTH_OPT].size, 0);
    // Only one bit of the record is changed, so it is read first and the other permissions are
    // written back as they were.
    ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, auth.data(), auth.size()), 1);
    auth[15] = on ? uint8_t(auth[15] | 0x04) : uint8_t(auth[15] & ~0x04);
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, auth.data(), auth.size()), 0);
  }

  // Levels count from 1 and kClkFile from 0: Level(1) is the day, Level(2) to Level(5) are the
  // longer periods.
  std::vector<uint8_t> Level(int level) { return Record(kClkFile[level - 1], 0); }
  // Copies n bytes from offset `at`. Nothing checks the range, so at + n must not pass the end of
  // the record.
  static std::vector<uint8_t> Part(const std::vector<uint8_t>& rec, int at, int n) {
    return {rec.begin() + at, rec.begin() + at + n};
  }

  // Runs the daily edit for employee 1 as the report menu runs it, the
  // steps acting on it while it stands; false when it did not run.
  bool RunDaily(const std::function<void(QDialog&)>& step) {
    Answers answers;
    // The step has to be registered before the dialog is opened, because the call below returns
    // only after the dialog has closed.
    answers.Always("QDialog", step);
    RunTMClkEditXZ1Dlg(nullptr, 1, 25, 1);
    EXPECT_FALSE(answers.hung());
    // Exactly one dialog must have been shown. A record that cannot be read gives none, and the
    // result is false.
    return answers.shown().size() == 1;
  }
  // The same for the totals dialog of a level from 2 to 5; the level picks the record that is
  // edited.
  bool RunTotals(int level, const std::function<void(QDialog&)>& step) {
    Answers answers;
    answers.Always("QDialog", step);
    RunTMClkEditXZ25Dlg(nullptr, 1, 25, 1, level);
    EXPECT_FALSE(answers.hung());
    return answers.shown().size() == 1;
  }

  // The time keeping report of `level` (0 the day) on the screen list.
  std::vector<std::string> TimeKeepingReport(int level) {
    // Earlier output is dropped first, and the options are reset below, so that neither leaks into
    // this report.
    rec_.TakeLines();
    xOptXz = xz_opt{};
    xOptXz.uwRptNo = kTimeKeepReport;
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    RepHalf(kTimeKeepReport, 0)->ubMode = 0;
    // The report counts its levels from 0, one less than Level(): 0 is the day and 1 the X/Z2
    // period.
    EXPECT_EQ(XZReportRun(kTimeKeepReport, level, 0, 0), 0);
    std::vector<std::string> lines;
    for (const std::string& l : rec_.TakeLines())
      if (l.rfind("rpt", 0) == 0) lines.push_back(l.size() > 4 ? l.substr(4) : "");
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // Puts the lines into one string, used as the message when a check on the report fails.
  static std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

TEST_F(TimeClockEditDlgTest, AManagerCorrectsTheDayAndEveryLevelTheReportAndThePaperFollow) {
  // Copy of the stored day, used to show that edits stay in the dialog until SAVE.
  const std::vector<uint8_t> before = Level(1);
  // The checks run inside the step, since the dialog's widgets exist only while the run call is
  // under way.
  ASSERT_TRUE(RunDaily([&](QDialog& d) {
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Label"), "TIME CLOCK EDIT X/Z1(DAILY)");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Desc_Lbl"), "#01 ANNA");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Date_Lbl"), "DATE : THU  08-05-2014");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_In_a"), "05/08 08:00");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Out_b"), "05/08 17:00");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Brk_a"), "YES");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_JobNo_b"), "01");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_JobDesc_Lbl_b"), "COOK");
    EXPECT_EQ(ubMacroStop, 1);
    // The second punch ends at 18:15 on WAITER, the break becomes a plain
    // clock-out, 5.00 tips.
    rec_.QueueAnswer("05081815");
    // Times are keyed as month, day, hour and minute, two digits each: 05081815 is 05/08 18:15.
    // The answer is queued before the click that asks for it.
    Click(&d, "TMClkEditXZ1_Out_b");
    rec_.QueueAnswer("2");
    Click(&d, "TMClkEditXZ1_JobNo_b");
    // The break button toggles at once and asks nothing, so no answer is queued; a spare one would
    // be taken by the next question.
    Click(&d, "TMClkEditXZ1_Brk_a");
    rec_.QueueAnswer("5.00");
    Click(&d, "TMClkEditXZ1_Tip_Btn");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Out_b"), "05/08 18:15");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_JobDesc_Lbl_b"), "WAITER");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Brk_a"), "NO");
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_Tip_Btn"), "5.00");
    EXPECT_EQ(Level(1), before) << "nothing is stored before SAVE";
    Click(&d, "TMClkEditXZ1_Save");
  }));
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_TRUE(Errors().empty());

  const std::vector<uint8_t> day = Level(1);
  // Hours are kept by job slot, three bytes each. COOK keeps 08:00 to 12:00, 4:00, and WAITER gets
  // 12:30 to 18:15, 5:45.
  EXPECT_EQ(Part(day, kClkRegular, 6), (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x00, 0x05, 0x45}));
  EXPECT_EQ(Part(day, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0x01, 0x07, 0x50}));  // 50.00 + 57.50
  EXPECT_EQ(Part(day, kClkTips, 5), (std::vector<uint8_t>{0, 0, 0, 0x05, 0x00}));
  // Two punches were changed but none added or removed, so the count stays at 4.
  EXPECT_EQ(ClkCount(day.data()), 4);
  // The break bit is gone and the edited bit is set, while 0x02 still names COOK.
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x02 | kPunchEdited);
  // The job moved from slot 1 to slot 2, so 0x04 has replaced 0x02.
  EXPECT_EQ(day[kClkDayHead + kPunchSize + kPunchFlags], 0x04 | kPunchEdited);
  // The levels above receive the change, not the new day. COOK goes from 8:30 to 4:00, which takes
  // 4:30 off their 10:00 and leaves 5:30. Pay goes from 106.25 to 107.50, which adds 1.25 to zero.
  for (int level = 2; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const std::vector<uint8_t> rec = Level(level);
    // 10:00 - 4:30 on COOK, + 5:45 on WAITER, pay + 1.25, tips + 5.00.
    EXPECT_EQ(Part(rec, kClkRegular, 6), (std::vector<uint8_t>{0x00, 0x05, 0x30, 0x00, 0x05, 0x45}));
    EXPECT_EQ(Part(rec, kClkPay, 5), (std::vector<uint8_t>{0, 0, 0, 0x01, 0x25}));
    EXPECT_EQ(Part(rec, kClkTips, 5), (std::vector<uint8_t>{0, 0, 0, 0x05, 0x00}));
  }

  const std::string paper = Paper("receipt.txt");
  EXPECT_NE(paper.find("BEFORE"), std::string::npos) << paper;
  // The paper lists the punches before and after. The first punch appears with break 1 as it was,
  // and again with break 0 and a star as it is now.
  EXPECT_NE(paper.find("  05/08 08:00      1    01  COOK"), std::string::npos) << paper;
  EXPECT_NE(paper.find("* 05/08 08:00      0    01  COOK"), std::string::npos) << paper;
  EXPECT_NE(paper.find("* 05/08 12:30      0    02  WAITER"), std::string::npos) << paper;
  EXPECT_NE(paper.find("  - 05/08 18:15"), std::string::npos) << paper;
  EXPECT_NE(paper.find("  TIPS :        5.00"), std::string::npos) << paper;

  const std::vector<std::string> report = TimeKeepingReport(0);
  EXPECT_TRUE(Has(report, "ANNA")) << Join(report);
  EXPECT_TRUE(Has(report, "18:15")) << Join(report);
  EXPECT_TRUE(Has(report, " WAITER         5:45 REG")) << Join(report);
  EXPECT_TRUE(Has(report, "$5.00")) << Join(report);
}

TEST_F(TimeClockEditDlgTest, RefusedEntriesAreAskedAgainAndPagesWrap) {
  // Each case queues its answers and clicks one button. A refused entry makes the dialog ask
  // again, so a case with an error needs a second answer: a good value, or "cancel" to keep what
  // was there.
  struct Case {
    const char* what;
    std::vector<const char*> answers;  // the last one accepted, or a cancel
    const char* button;
    // A null pointer means that the first answer is accepted without an error.
    const char* error;
    // The button's text afterwards; 00/00 00:00 is a punch that is still empty.
    const char* shown;
  } cases[] = {
      {"two to six digits", {"123", "cancel"}, "TMClkEditXZ1_In_c", "BAD VALUE", "00/00 00:00"},
      {"day 32", {"01320800", "cancel"}, "TMClkEditXZ1_In_c", "RANGE OVER", "00/00 00:00"},
      {"31 April", {"04310800", "cancel"}, "TMClkEditXZ1_In_c", "RANGE OVER", "00/00 00:00"},
      {"minute 60", {"01011260", "cancel"}, "TMClkEditXZ1_In_c", "RANGE OVER", "00/00 00:00"},
      {"hour 24", {"01012400", "cancel"}, "TMClkEditXZ1_In_c", "RANGE OVER", "00/00 00:00"},
      {"29 February outside a leap year", {"02290800", "cancel"}, "TMClkEditXZ1_In_c", "RANGE OVER",
       "00/00 00:00"},
      {"seven digits: a one-digit month", {"1052359"}, "TMClkEditXZ1_In_c", nullptr, "01/05 23:59"},
      {"in after out on the same date", {"05081730", "05081600"}, "TMClkEditXZ1_In_b", "RANGE OVER",
       "05/08 16:00"},
      {"out before in", {"05081200", "05081800"}, "TMClkEditXZ1_Out_b", "RANGE OVER", "05/08 18:00"},
      {"the year changes", {"12312200"}, "TMClkEditXZ1_In_d", nullptr, "12/31 22:00"},
      {"a job code she does not have", {"7", "2"}, "TMClkEditXZ1_JobNo_a", "BAD VALUE", "02"},
  };
  // All cases run in one dialog and build on each other. Entry b gets its in time of 16:00 before
  // its out time is tried, so 12:00 is refused there and 18:00 accepted. Reordering the cases
  // changes the results.
  ASSERT_TRUE(RunDaily([&](QDialog& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      for (const char* a : c.answers) rec_.QueueAnswer(a);
      Click(&d, c.button);
      // Reading the errors after each click keeps the count of one tied to the case at hand.
      const std::vector<std::string> errors = Errors();
      if (c.error == nullptr) EXPECT_TRUE(errors.empty());
      else EXPECT_TRUE(errors.size() == 1 && errors[0].find(c.error) != std::string::npos) << errors.size();
      EXPECT_EQ(Text(&d, c.button), c.shown);
    }
    // Seven entries: page 1 shows entries 6 and 7, the last without a break button.
    Key(&d, 1000 + 96);
    EXPECT_TRUE(Shown(&d, "TMClkEditXZ1_In_b"));
    EXPECT_TRUE(Shown(&d, "TMClkEditXZ1_Brk_a"));
    EXPECT_FALSE(Shown(&d, "TMClkEditXZ1_Brk_b"));
    EXPECT_FALSE(Shown(&d, "TMClkEditXZ1_In_c"));
    Key(&d, Qt::Key_PageDown);
    // Entry c still holds the time keyed before paging, so turning pages does not lose unsaved
    // edits.
    EXPECT_EQ(Text(&d, "TMClkEditXZ1_In_c"), "01/05 23:59");
    Click(&d, "TMClkEditXZ1_Close");
  }));
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(TimeClockEditDlgTest, ASaveThatFailsOrIsNoLongerAllowedStoresNothingAndAppliesOnceLater) {
  // Both records are kept, to prove that a refused save writes neither the day nor the period
  // above it.
  const std::vector<uint8_t> day = Level(1), week = Level(2);
  ASSERT_TRUE(RunDaily([&](QDialog& d) {
    // A punch with times but no job.
    rec_.QueueAnswer("05081900");
    Click(&d, "TMClkEditXZ1_In_c");
    Click(&d, "TMClkEditXZ1_Save");
    std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("JOB CODE REQUIRED"), std::string::npos);
    // The answer 0 empties the punch again. Left as it was, it would stop the saves below at the
    // missing job code.
    rec_.QueueAnswer("0");
    Click(&d, "TMClkEditXZ1_In_c");

    // The permission taken away while the dialog stands.
    rec_.QueueAnswer("05081800");
    Click(&d, "TMClkEditXZ1_Out_b");
    // The permission is checked again at SAVE and not only on opening, so withdrawing it now must
    // block the save.
    Permit(false);
    Click(&d, "TMClkEditXZ1_Save");
    errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("INVALID AUTHORITY LEVEL"), std::string::npos);
    Permit(true);

    // The employee record cannot be read.
    const uint16_t used = paxFileTab[F_CASHIER].used;
    // With a used count of 0, record 0 lies beyond the file and reading the employee fails. The
    // count is restored right after the click, so the last save can succeed.
    paxFileTab[F_CASHIER].used = 0;
    Click(&d, "TMClkEditXZ1_Save");
    paxFileTab[F_CASHIER].used = used;
    EXPECT_EQ(Errors().size(), 1u);
    // Neither record may have changed: a save that fails must not leave the day written and the
    // levels behind, or the other way round.
    EXPECT_EQ(Level(1), day);
    EXPECT_EQ(Level(2), week);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays with its edits";

    // The only edit left is the later clock-out, and it has survived three refused saves.
    Click(&d, "TMClkEditXZ1_Save");
  }));
  EXPECT_TRUE(Errors().empty());
  // 17:00 -> 18:00 on COOK: one hour more on every level, once.
  EXPECT_EQ(Part(Level(1), kClkRegular, 3), ClkDur(9, 30));
  // 10:00 plus one hour is 11:00. Had a refused save already added its change, the hour would be
  // counted more than once.
  EXPECT_EQ(Part(Level(2), kClkRegular, 3), ClkDur(11, 0));
  EXPECT_EQ(Part(Level(5), kClkRegular, 3), ClkDur(11, 0));

  // The same day saved again: nothing more reaches the levels above.
  const std::vector<uint8_t> week_after = Level(2);
  // A save passes on the difference between the edited and the stored day. The day is now stored
  // as edited, so that difference is zero.
  ASSERT_TRUE(RunDaily([&](QDialog& d) { Click(&d, "TMClkEditXZ1_Save"); }));
  EXPECT_EQ(Level(2), week_after);
  EXPECT_EQ(Part(Level(1), kClkRegular, 3), ClkDur(9, 30));
}

TEST_F(TimeClockEditDlgTest, EveryWayOutReleasesTheHoldOffAndStoresNothing) {
  const std::vector<uint8_t> day = Level(1), totals = Level(3);
  // The three ways out are the Escape key, key 1037 and the Close button.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    // The button's name is passed in because the two dialogs name their Close buttons differently.
    auto leave = [how](QDialog& d, const char* close) {
      if (how == 0) Key(&d, Qt::Key_Escape);
      else if (how == 1) Key(&d, 1000 + 37);
      else Click(&d, close);
    };
    ASSERT_TRUE(RunDaily([&](QDialog& d) {
      // An edit is pending when the dialog is left, so an exit that saved would change the record
      // and fail the checks at the end.
      rec_.QueueAnswer("9.99");
      Click(&d, "TMClkEditXZ1_Tip_Btn");
      leave(d, "TMClkEditXZ1_Close");
    }));
    EXPECT_EQ(ubMacroStop, 0);
    ASSERT_TRUE(RunTotals(3, [&](QDialog& d) {
      EXPECT_EQ(ubMacroStop, 1);
      // Hours are keyed as four digits and minutes as two: 000100 is 0001:00.
      rec_.QueueAnswer("000100");
      Click(&d, "TMClkEditXZ25_Reg_Btn_a");
      leave(d, "TMClkEditXZ25_Close");
    }));
    EXPECT_EQ(ubMacroStop, 0);
  }
  EXPECT_EQ(Level(1), day);
  EXPECT_EQ(Level(3), totals);
}

TEST_F(TimeClockEditDlgTest, ARecordThatCannotBeReadIsShownAndTheDialogDoesNotRun) {
  paxFileTab[F_CLKIO1].used = 0;  // record 0 lies beyond the file
  // Index 3 is the file of level 4. Level 3 stays readable, and the last check uses it to show
  // that the dialog still opens for a good record.
  paxFileTab[kClkFile[3]].used = 0;
  EXPECT_FALSE(RunDaily([](QDialog& d) { d.reject(); }));
  EXPECT_EQ(Errors().size(), 1u);
  // The hold-off must also be clear when the dialog could not open at all.
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(RunTotals(4, [](QDialog& d) { d.reject(); }));
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_TRUE(RunTotals(3, [](QDialog& d) { d.reject(); }));
}

TEST_F(TimeClockEditDlgTest, AManagerCorrectsThePeriodTotalsAndTheLevelsAboveFollow) {
  // Sets a weekly limit of 40 regular hours, which applies to the level 2 totals edited first.
  ASSERT_EQ(SetOpt(timekeep::kOvertimePerWeek, 1), 0);
  ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 40), 0);
  ASSERT_TRUE(RunTotals(2, [&](QDialog& d) {
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Label"), "TIME CLOCK EDIT X/Z2");
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Desc_Lbl"), "#01 ANNA");
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_JobDesc_b"), "WAITER");
    // The employee has no job code in slot 3, so its description is empty.
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_JobDesc_c"), "");
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Reg_Btn_a"), "0010:00");
    // Hours and minutes count against the weekly limit of 40 hours.
    struct Case {
      const char* entry;
      const char* error;
    } cases[] = {{"004001", "OVER REGULAR HOURS PER WEEK"},
                 {"004059", "OVER REGULAR HOURS PER WEEK"},
                 {"001260", "RANGE OVER"}};
    // "cancel" answers the question that is asked again after the refusal, so the stored 10:00
    // stays. 40:01 is one minute over the limit, which shows that minutes count; 12:60 fails
    // because of its minutes, not the limit.
    for (const Case& c : cases) {
      rec_.QueueAnswer(c.entry);
      rec_.QueueAnswer("cancel");
      Click(&d, "TMClkEditXZ25_Reg_Btn_a");
      const std::vector<std::string> errors = Errors();
      EXPECT_TRUE(errors.size() == 1 && errors[0].find(c.error) != std::string::npos) << c.entry;
    }
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Reg_Btn_a"), "0010:00");
    // Exactly 40:00 is still allowed.
    rec_.QueueAnswer("004000");
    Click(&d, "TMClkEditXZ25_Reg_Btn_a");
    // Overtime is keyed in the same six digits but read as hundredths: 000150 is 0001.50, one and
    // a half hours.
    rec_.QueueAnswer("000150");
    Click(&d, "TMClkEditXZ25_Ot_Btn_b");
    rec_.QueueAnswer("20.00");
    Click(&d, "TMClkEditXZ25_Tip_Btn");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Reg_Btn_a"), "0040:00");
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Ot_Btn_b"), "0001.50");
    EXPECT_EQ(Text(&d, "TMClkEditXZ25_Tip_Btn"), "20.00");
    Click(&d, "TMClkEditXZ25_Save");
  }));
  EXPECT_EQ(ubMacroStop, 0);
  const std::vector<uint8_t> two = Level(2);
  EXPECT_EQ(Part(two, kClkRegular, 3), ClkDur(40, 0));
  // The offset of 3 skips slot 1, so this is the overtime of WAITER.
  EXPECT_EQ(Part(two, kClkOvertime + 3, 3), ClkDur(1, 50));
  // 40 x 12.50 + 1.5 x 10.00 x 1.5 (the default factor) ... as the pay arithmetic gives it.
  const std::vector<uint8_t> pay = Part(two, kClkPay, 5);
  // Here the pay need only be non-zero. The exact amount is then required on the levels above,
  // which started from the same zero pay and received the same change.
  EXPECT_NE(pay, std::vector<uint8_t>(5, 0));
  for (int level = 3; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const std::vector<uint8_t> rec = Level(level);
    // The change of +30:00 is added to their 10:00, which gives the 40:00 of level 2.
    EXPECT_EQ(Part(rec, kClkRegular, 3), ClkDur(40, 0));
    EXPECT_EQ(Part(rec, kClkOvertime + 3, 3), ClkDur(1, 50));
    EXPECT_EQ(Part(rec, kClkPay, 5), pay);
    EXPECT_EQ(Part(rec, kClkTips, 5), (std::vector<uint8_t>{0, 0, 0, 0x20, 0x00}));
  }
  EXPECT_NE(Paper("receipt.txt").find(" WAITER       0000:00   REG 0001.50    OT"), std::string::npos)
      << Paper("receipt.txt");

  // At level 3 the weekly limit does not apply; a save there leaves level 2.
  ASSERT_TRUE(RunTotals(3, [&](QDialog& d) {
    // The same entry was refused at level 2.
    rec_.QueueAnswer("004059");
    Click(&d, "TMClkEditXZ25_Reg_Btn_a");
    EXPECT_TRUE(Errors().empty());
    Click(&d, "TMClkEditXZ25_Save");
  }));
  // Changes go upwards only: levels 3 and 4 gain the 0:59, while level 2, below the edited one,
  // keeps its 40:00.
  EXPECT_EQ(Part(Level(3), kClkRegular, 3), ClkDur(40, 59));
  EXPECT_EQ(Part(Level(4), kClkRegular, 3), ClkDur(40, 59));
  EXPECT_EQ(Part(Level(2), kClkRegular, 3), ClkDur(40, 0));

  const std::vector<std::string> report = TimeKeepingReport(1);
  EXPECT_TRUE(Has(report, "ANNA")) << Join(report);
  EXPECT_TRUE(Has(report, "20.00")) << Join(report);
}

}  // namespace
