// The labour reports over punches put straight into the time-clock records:
// sales and labour by period (a pair across midnight, the overtime start
// inside a pair, paid breaks, an open pair up to now, this terminal's own
// sales in a local run), labour by job code without employees, and the time
// keeping report's employee line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_punch.h"
#include "net/fake_terminal.h"
#include "platform/settings.h"
#include "reports/report_fixture.h"
#include "reports/report_reset.h"
#include "reports/report_timeclock.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/reg_num.h"

namespace {

// Report numbers, which go into xOptXz.uwRptNo and select the report's half through RepHalf.
constexpr int kLabour = 22, kSalesLabour = 23, kTimeKeep = 51;

// Flags 0x02 stand for job slot 1 and 0x04 for job slot 2, both without the break bit. An out time
// of 0:00 means still clocked in, so a pair ending exactly at midnight cannot be written this way.
struct PairSpec {
  int in_h, in_m, out_h, out_m;
  uint8_t flags;  // job slot << 1 | break
};

// Tests write pairs with Punches and periods with Periods, print with Run, and pick single lines
// out of the paper with BlockLine. The shared employee 1 earns 10.00 an hour, so the expected
// costs follow directly from the hours.
class LabourReportTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.ubClkLvl = 0x02 | 0x04;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    // Naming this register as the one that keeps the time clock makes the reports read the local
    // records; RemoteMasterTest later names terminal 2 instead.
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    ASSERT_EQ(SetOpt(report::kTimeKeepingMinutes, 0), 0);
    uint8_t rate[64] = {0x10, 0x00};  // pay rate 1: 10.00 an hour
    ASSERT_EQ(PutFileRec(F_PAYRATE, 0, 1, rate, paxFileTab[F_PAYRATE].size), 0);
    uint8_t emp[kEmpRecSize] = {};
    // The record is read, changed and put back, so the fields not touched here, such as the name,
    // keep what the fixture gave them.
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 1);
    std::memcpy(emp + 12, "123-45-6789", 11);
    emp[35] = 0x01;  // slot 1: job code 1, pay rate 1
    emp[41] = 0x01;
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 0);
  }

  // Employee 1's level-1 record: the pairs given, on 8 May, the last one
  // open when its out time is 0:00.
  void Punches(std::initializer_list<PairSpec> pairs) {
    // Starts from zeros, so pairs from an earlier call are gone. The list must hold at least one
    // pair, as its last element is read below.
    std::vector<uint8_t> rec(paxFileTab[F_CLKIO1].size, 0);
    int n = 0;
    for (const PairSpec& p : pairs) {
      uint8_t* e = rec.data() + kClkDayHead + kPunchSize * n++;
      e[kPunchInHour] = ToBcdByte(p.in_h);
      e[kPunchInMin] = ToBcdByte(p.in_m);
      e[kPunchOutHour] = ToBcdByte(p.out_h);
      e[kPunchOutMin] = ToBcdByte(p.out_m);
      e[kPunchFlags] = p.flags;
      e[kPunchInMonth] = 0x05;  // 8 May, the fixture's day
      e[kPunchInDay] = 0x08;
      // An open pair gets no out date either. A closed one gets 8 May for both ends, even when it
      // runs across midnight and its out time is the smaller one.
      if (p.out_h != 0 || p.out_m != 0) {
        e[kPunchOutMonth] = 0x05;
        e[kPunchOutDay] = 0x08;
      }
    }
    const PairSpec& last = *(pairs.end() - 1);
    // The count is of punches, not pairs: two closed pairs give 4, a single open pair gives 2 - 1
    // = 1. An odd count is what marks somebody as clocked in.
    SetClkCount(rec.data(), uint16_t(2 * n - (last.out_h == 0 && last.out_m == 0 ? 1 : 0)));
    ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 0);
  }

  // The periods in use, each "hh:mm-hh:mm" of start and end; the others
  // are not in use.
  void Periods(std::initializer_list<std::pair<int, int>> spans) {
    // Every period is zeroed first, so none from the fixture or an earlier call stays in use
    // beside the given ones.
    const int n = MemAllocRec()->uwTimePeriods;
    for (int p = 0; p < n; ++p) {
      uint8_t rec[8] = {};
      ASSERT_EQ(PutFileRec(F_TIME_PER, uint16_t(p), 1, rec, sizeof rec), 0);
    }
    int p = 0;
    for (const auto& [from, to] : spans) {
      // Times come as hhmm numbers: 2359 splits into 23 and 59, and a plain 59 into 0 and 59,
      // which is 00:59.
      uint8_t rec[8] = {ToBcdByte(from / 100), ToBcdByte(from % 100), ToBcdByte(to / 100), ToBcdByte(to % 100), 0x02};
      ASSERT_EQ(PutFileRec(F_TIME_PER, uint16_t(p++), 1, rec, sizeof rec), 0);
    }
  }

  // Prints an X report and returns its text. The options are cleared first so that nothing from an
  // earlier run carries over, and the level goes both into the job mode and into the report's own
  // half.
  std::string Run(int report, int level = 0) {
    xOptXz = xz_opt{};
    xOptXz.uwRptNo = uint16_t(report);
    xOptXz.ubJobMode = WithLevel(0, level);
    RepHalf(report, 0)->ubMode = WithLevel(0, level);
    // Removed so that the text returned belongs to this run alone. The check below is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::filesystem::remove(PaperPath(13));
    EXPECT_EQ(PrintXzReport(ctx_, 0), 0);
    return ReadText(PaperPath(13));
  }

  // The line (trailing blanks cut) that holds `label` in the period block
  // whose first line is `title`.
  static std::string BlockLine(const std::string& paper, const std::string& title, const std::string& label) {
    std::vector<std::string> lines;
    std::istringstream in(paper);
    // Cutting trailing blanks turns a line of blanks into an empty one, and an empty line is what
    // ends a block in the search below.
    for (std::string l; std::getline(in, l);) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      lines.push_back(l);
    }
    auto at = std::find(lines.begin(), lines.end(), title);
    // A missing block or label comes back as a text in angle brackets, so the failing comparison
    // names what was not found.
    if (at == lines.end()) return "<no block " + title + ">";
    // Stops at the first empty line, so a label is not taken from the next block by mistake.
    for (auto l = at; l != lines.end() && !l->empty(); ++l)
      if (l->find(label) != std::string::npos) return *l;
    return "<no " + label + ">";
  }
};

// Of the four hours from 22:00 to 02:00, each valid period takes one. A period includes its last
// minute, so 23:00 to 23:59 counts a full 1:00. The total is 2:00 and $20.00, because hours
// outside the periods are left out.
TEST_F(LabourReportTest, APairAcrossMidnightFallsIntoThePeriodsOnBothSides) {
  Periods({{2300, 2359}, {0, 59}, {2300, 59}});
  Punches({{22, 0, 2, 0, 0x02}});
  const std::string paper = Run(kSalesLabour);
  EXPECT_EQ(BlockLine(paper, "23:00 - 23:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $10.00");
  EXPECT_EQ(BlockLine(paper, "00:00 - 00:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $10.00");
  EXPECT_EQ(paper.find("23:00 - 00:59"), std::string::npos) << "a period ending before it starts gets nothing";
  EXPECT_EQ(BlockLine(paper, "TOTAL", "HRS LBR"), "  HRS LBR:   2:00  LABOR COST:    $20.00");
}

// Seven hours are done by 15:00, so the eighth ends at 16:00, in the middle of the second pair.
// The hour before costs 10.00, the hour after 10.00 x 1.5 = 15.00.
TEST_F(LabourReportTest, OvertimeCostsFromTheMinuteTheDaysLimitIsPassed) {
  Periods({{1500, 1559}, {1600, 1659}});
  Punches({{8, 0, 15, 0, 0x02}, {15, 0, 17, 0, 0x02}});  // 7 hours, then 15:00-17:00
  const std::string paper = Run(kSalesLabour);
  EXPECT_EQ(BlockLine(paper, "15:00 - 15:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $10.00");
  EXPECT_EQ(BlockLine(paper, "16:00 - 16:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $15.00");
}

// The break flag sits on the pair that ends with the break. Unpaid, the period counts from 12:30,
// 0:30 or $5.00; paid, the half hour from 12:00 is added, giving 1:00 and $10.00.
TEST_F(LabourReportTest, APaidBreakCountsOnlyWithTheAuthorityToPayIt) {
  Periods({{1200, 1259}});
  Punches({{9, 0, 12, 0, 0x02 | kPunchBreak}, {12, 30, 15, 0, 0x02}});
  EXPECT_EQ(BlockLine(Run(kSalesLabour), "12:00 - 12:59", "HRS LBR"), "  HRS LBR:   0:30  LABOR COST:     $5.00");
  uint8_t auth[kAuthRecSize] = {};
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 1);
  // Set with an OR so that the employee's other authorities in this byte stay as they are.
  auth[18] |= 0x02;  // "31. PAID BREAKS"
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, 0, 1, auth, sizeof auth), 0);
  EXPECT_EQ(BlockLine(Run(kSalesLabour), "12:00 - 12:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $10.00");
}

// Counted from 14:00 to the fixture's 15:30: a full first period and half of the second.
TEST_F(LabourReportTest, AnOpenPairCountsUpToTheClockOfThisTerminal) {
  Periods({{1400, 1459}, {1500, 1559}});
  Punches({{14, 0, 0, 0, 0x02}});  // still in at 15:30
  const std::string paper = Run(kSalesLabour);
  EXPECT_EQ(BlockLine(paper, "14:00 - 14:59", "HRS LBR"), "  HRS LBR:   1:00  LABOR COST:    $10.00");
  EXPECT_EQ(BlockLine(paper, "15:00 - 15:59", "HRS LBR"), "  HRS LBR:   0:30  LABOR COST:     $5.00");
}

TEST_F(LabourReportTest, ALocalRunTakesTheSalesOfThisTerminalNotAnEarlierCollection) {
  Periods({{1400, 1459}});
  Punches({{14, 0, 15, 0, 0x02}});
  // Builds a sales counter: a BCD count followed by a BCD amount in cents, each as wide as
  // CalBcdDigit tells. The length does not depend on the values, which is why counter(0, 0) can
  // serve for the size.
  auto counter = [](int count, int amount) {
    int amount_bytes = 0;
    const int count_bytes = CalBcdDigit(1, &amount_bytes);
    std::vector<uint8_t> c(size_t(count_bytes + amount_bytes), 0);
    const int32_t n = count, a = amount;
    BcdChg(LF, &n, 4, c.data(), uint16_t(count_bytes));
    BcdChg(LF, &a, 4, c.data() + count_bytes, uint16_t(amount_bytes));
    return c;
  };
  // This terminal's own time-period sales, and what a network run left.
  ASSERT_EQ(PutFileRec(111, 0, 1, counter(4, 2000).data(), counter(0, 0).size()), 0);
  // This file is filled where it exists. Its 9 customers and $999.00 differ from the local 4 and
  // $20.00, so the paper shows which source was read.
  if (FileAddr(289) != nullptr) {
    ASSERT_EQ(PutFileRec(289, 0, 1, counter(9, 99900).data(), counter(0, 0).size()), 0);
  }
  const std::string paper = Run(kSalesLabour);
  EXPECT_EQ(BlockLine(paper, "14:00 - 14:59", "CUST:"), "  CUST:         4  NET SALES:     $20.00");

  // The time keeping report's expected tips: 10 % of this terminal's
  // employee sales.
  ASSERT_EQ(SetOptBcd(timekeep::kTipReportingPercent, 100000), 0);
  // The record is larger than one counter, so the counter is copied to its front and the rest
  // stays zero.
  std::vector<uint8_t> cash(paxFileTab[112].size, 0);
  const std::vector<uint8_t> sold = counter(3, 4550);
  std::copy(sold.begin(), sold.end(), cash.begin());
  ASSERT_EQ(PutFileRec(112, 0, 1, cash.data(), cash.size()), 0);
  if (FileAddr(290) != nullptr) {
    const std::vector<uint8_t> old = counter(9, 99900);
    // Has the same length as the counter before it, so it replaces that one completely in the
    // reused buffer.
    std::copy(old.begin(), old.end(), cash.begin());
    ASSERT_EQ(PutFileRec(290, 0, 1, cash.data(), cash.size()), 0);
  }
  const std::string tk = Run(kTimeKeep);
  // 10 % of $45.50 is $4.55; the earlier collection's $999.00 would have given $99.90.
  EXPECT_NE(tk.find("TOTAL TIPS       $0.00    TIP%     $4.55"), std::string::npos) << tk;
}

TEST_F(LabourReportTest, TheTimeKeepingReportNeverPrintsTheWholeSocialSecurityNumber) {
  Punches({{8, 0, 12, 0, 0x02 | kPunchEdited}});
  std::vector<uint8_t> rec(paxFileTab[F_CLKIO1].size, 0);
  ASSERT_EQ(GetFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 1);
  // Punches writes pairs and the count but no worked time, so the four hours from 8:00 to 12:00
  // are entered by hand.
  rec[kClkRegular + 1] = 0x04;  // 4:00 on slot 1
  ASSERT_EQ(PutFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 0);
  const std::string paper = Run(kTimeKeep);
  EXPECT_EQ(paper.find("123-45"), std::string::npos);
  EXPECT_NE(paper.find("001*  *******6789  1 EMPLOYEE      $0.00"), std::string::npos) << paper;
  uint8_t emp[kEmpRecSize] = {};
  // Masking must happen on the way out and leave the stored number as it was.
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(emp + 12), 11), "123-45-6789") << "the record keeps it whole";

  // On the screen too: the same line.
  xOptXz = xz_opt{};
  xOptXz.uwRptNo = kTimeKeep;
  xOptXz.ubJobMode = kJobModeDisplay;
  xOptXz.ubDest = kDestScreen;
  RepHalf(kTimeKeep, 0)->ubMode = 0;
  Lines();
  ASSERT_EQ(XZReportRun(kTimeKeep, 0, 0, 0), 0);
  const std::vector<std::string> shown = ReportLines();
  ASSERT_GE(shown.size(), 6u);
  // The masked number has to be found first: on a list without the employee's line the none_of
  // below would pass by itself.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](const std::string& l) { return l.find("*******6789") != std::string::npos; }));
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                           [](const std::string& l) { return l.find("123-45") != std::string::npos; }));
}

TEST_F(LabourReportTest, LabourByJobCodeWithoutEmployeesAveragesZero) {
  // Changes the count in the file table, so the employee that SetUp wrote no longer takes part.
  paxFileTab[F_CASHIER].used = 0;  // no employee record in use
  const std::string paper = Run(kLabour);
  // Even with nobody to average over, the report must run through and print its average line and a
  // total of zero.
  EXPECT_NE(paper.find("AVG. DAILY LABOR COST"), std::string::npos) << paper;
  EXPECT_NE(paper.find("TOTAL TIME WORKED                   0.00"), std::string::npos) << paper;
}

}  // namespace

namespace {

// Employee 1 clocked in since 14:00 on job slot 2 (the clock stands at 15:30).
class TimeKeepZTest : public LabourReportTest {
 protected:
  // Prepares a Z run: ubXZ is 1 and half 1 of the report is set, where Run uses half 0 for an X.
  void SetUp() override {
    LabourReportTest::SetUp();
    Punches({{14, 0, 0, 0, 0x04}});
    xOptXz = xz_opt{};
    xOptXz.uwRptNo = kTimeKeep;
    xOptXz.ubXZ = 1;
    RepHalf(kTimeKeep, 1)->ubMode = 0;
  }
  // Reads the record from the store at each call, so a test sees what the last step wrote and not
  // an older copy.
  std::vector<uint8_t> Day() {
    std::vector<uint8_t> rec(paxFileTab[F_CLKIO1].size, 0);
    EXPECT_EQ(GetFileRec(F_CLKIO1, 0, 1, rec.data(), rec.size()), 1);
    return rec;
  }
};

// The count of 1 shows that the refusal comes before any clock-out is written.
TEST_F(TimeKeepZTest, IsRefusedWhileSomebodyIsClockedInUnlessTheOptionsAllowIt) {
  ASSERT_EQ(SetOpt(report::kTimeKeepingZ1WhileClockedIn, 0), 0);
  EXPECT_EQ(XZReportRun(kTimeKeep, 0, 0, 1), kErrZ1TimeKeeping);
  EXPECT_EQ(ClkCount(Day().data()), 1) << "nobody is clocked out";
}

TEST_F(TimeKeepZTest, ClocksOutBeforeTheReportAndInAgainOnTheSameJobAfterTheReset) {
  ASSERT_EQ(SetOpt(report::kTimeKeepingZ1WhileClockedIn, 1), 0);
  ASSERT_EQ(SetOpt(timekeep::kReclockAroundZ1, 1), 0);
  ASSERT_EQ(XZReportRun(kTimeKeep, 0, 0, 1), 0);
  std::vector<uint8_t> day = Day();
  EXPECT_EQ(ClkCount(day.data()), 2);
  EXPECT_EQ(day[kClkDayHead + kPunchOutHour], 0x15);
  EXPECT_EQ(day[kClkDayHead + kPunchOutMin], 0x30);
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x04) << "a Z's clock-out is not taken back: no report mark";
  // Worked time takes three BCD bytes a job slot, so bytes 3 to 5 are slot 2: 14:00 to 15:30 is
  // 1:30.
  EXPECT_EQ(std::vector<uint8_t>(day.begin() + 3, day.begin() + 6), (std::vector<uint8_t>{0, 0x01, 0x30}));

  // The report run by itself leaves the employee clocked out; it is the reset that clears the day
  // and then clocks in again.
  ASSERT_EQ(ResetRep(F_CLKIO1, kTimeKeep, &xOptXz, 0, 1), 0);
  day = Day();
  EXPECT_EQ(ClkCount(day.data()), 1) << "clocked in again";
  // The new pair starts at 15:30, the minute the old one was closed, so no working time is lost
  // between the two.
  EXPECT_EQ(day[kClkDayHead + kPunchInHour], 0x15);
  EXPECT_EQ(day[kClkDayHead + kPunchInMin], 0x30);
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x04) << "on job slot 2";
  EXPECT_EQ(std::vector<uint8_t>(day.begin(), day.begin() + 36), std::vector<uint8_t>(36, 0)) << "times reset";
}

TEST_F(TimeKeepZTest, AnXRunOpensAgainAPairThatHasNoJob) {
  // Replaces the pair from SetUp by an open one on job slot 0.
  Punches({{14, 0, 0, 0, 0x00}});
  Run(kTimeKeep);
  EXPECT_EQ(ClkCount(Day().data()), 2);
  // Argument 1 opens again the pairs an X run has closed; argument 0, used in the next test, is
  // the closing step.
  ASSERT_EQ(DoXTimeInOut4Report(1), 0);
  const std::vector<uint8_t> day = Day();
  EXPECT_EQ(ClkCount(day.data()), 1) << "clocked in again";
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x00);
  // The time booked when the pair was closed is taken back, or it would count twice at the real
  // clock-out.
  EXPECT_EQ(std::vector<uint8_t>(day.begin(), day.begin() + 3), std::vector<uint8_t>(3, 0));
  EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{}) << "no error box for the missing job";
}

TEST_F(TimeKeepZTest, AnEmployeeBeyondTheMarksIsRefusedNotMarked) {
  xOptXz.ubXZ = 0;
  xOptXz.uwEmpNo = 1000;
  // The refusal must come before anything is written, so the pair of employee 1 stays open.
  EXPECT_EQ(DoXTimeInOut4Report(0), -51);
  EXPECT_EQ(ClkCount(Day().data()), 1);
}

}  // namespace

namespace {

// The time-keeping register is terminal 2, played on loopback: it keeps the
// time-clock records the requests read and write, and its clock stands at
// 16:45 on 8 May.
class RemoteMasterTest : public LabourReportTest {
 protected:
  void SetUp() override {
    LabourReportTest::SetUp();
    SetSetting("net.peer_base", "127.0.0.10");
    // One second and no retries keep a test short when an answer does not come.
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
    // Must follow the base SetUp, which names this register as the time-clock keeper.
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 2), 0);
    // Employee 1 on the master: clocked in at 14:00 on job slot 1.
    std::vector<uint8_t> day(paxFileTab[F_CLKIO1].size, 0);
    // In 14:00, no out time, flags for job slot 1, in date 05/08, no out date: the same byte order
    // that Punches writes through the kPunch offsets.
    const uint8_t punch[9] = {0x14, 0x00, 0, 0, 0x02, 0x05, 0x08, 0, 0};
    std::memcpy(day.data() + kClkDayHead, punch, sizeof punch);
    SetClkCount(day.data(), 1);
    // Stored before the fake terminal exists, so no request can arrive while the map is filled
    // without the lock.
    records_[{F_CLKIO1, 0}] = day;
    master_ = std::make_unique<FakeTerminal>(2, [this](const ni_packet& r) { return Serve(r); });
  }
  // The terminal goes first, as its handler uses this object's records and lock.
  void TearDown() override {
    master_.reset();
    LabourReportTest::TearDown();
  }

  // Plays the master's side: 0x3907 asks for the clock, 0x3207 writes a record, and any other
  // command is answered as a read. File number and first record stand in bytes 1 to 4, low byte
  // first; record data starts at byte 9.
  std::vector<uint8_t> Serve(const ni_packet& r) {
    std::lock_guard l(mu_);
    const int file = r.data[1] | r.data[2] << 8, first = r.data[3] | r.data[4] << 8;
    // A file number outside the table gets size 0, so the table is not read beyond its ends.
    const int size = file >= 1 && file < kFileCount ? paxFileTab[file].size : 0;
    if (r.command == 0x3907) {  // the clock
      std::vector<uint8_t> p(12, 0);
      // 16:45 differs from this terminal's 15:30 on purpose: the hours on the paper then tell
      // whose clock was used.
      const date_time now{0, 45, 16, 4, 8, 5, 2014};
      std::memcpy(p.data() + 4, &now, sizeof now);
      return NiReply(r, p);
    }
    std::vector<uint8_t>& rec = records_[{file, first}];
    // A record nobody has written yet is created here and reads as zeros.
    rec.resize(size_t(size), 0);
    if (r.command == 0x3207) {
      std::copy(r.data + 9, r.data + 9 + size, rec.begin());
      return NiResult(r, 0);
    }
    // A read answer repeats the nine header bytes of the request before the record.
    std::vector<uint8_t> p(r.data, r.data + 9);
    p.insert(p.end(), rec.begin(), rec.end());
    return NiReply(r, p);
  }
  // Returns a copy made under the lock. A record that was never asked for comes back empty, which
  // the test checks before it looks inside.
  std::vector<uint8_t> Record(int file, int index) {
    std::lock_guard l(mu_);
    return records_[{file, index}];
  }

  // Guards records_, which the terminal's handler and the test both use.
  std::mutex mu_;
  std::map<std::pair<int, int>, std::vector<uint8_t>> records_;
  std::unique_ptr<FakeTerminal> master_;
};

TEST_F(RemoteMasterTest, AnXRunClosesTheOpenPairOnTheMasterAndOpensItAgain) {
  // 1 means clocked in, as the master's record says; the same is expected again at the end.
  EXPECT_EQ(GetTmioStatus(1), 1);
  const std::string paper = Run(kTimeKeep);
  // The paper shows the pair as still open although the run has closed it in the record, since
  // that clock-out is temporary.
  EXPECT_NE(paper.find("  05/08 14:00 - --/-- --:-- JOB#1"), std::string::npos) << paper;
  // 14:00 to 16:45 is 2.75 hours; this terminal's own clock would have given 1.50.
  EXPECT_NE(paper.find(" JOB#1          2.75 REG"), std::string::npos) << "14:00 to the master's 16:45\n" << paper;
  std::vector<uint8_t> day = Record(F_CLKIO1, 0);
  ASSERT_FALSE(day.empty());
  EXPECT_EQ(ClkCount(day.data()), 2);
  // 0x02 for job slot 1 plus 0x80, the mark that tells a clock-out by the report from one by the
  // employee.
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x82) << "closed by the report";
  // The whole hours of 2:45, in BCD.
  EXPECT_EQ(Record(kClkFile[1], 0)[1], 0x02) << "level 2 on the master took the pair";

  // The closed pairs stay pending after the print until the call with 1 opens them again.
  ASSERT_TRUE(TimeKeepXPending());
  ASSERT_EQ(DoXTimeInOut4Report(1), 0);
  day = Record(F_CLKIO1, 0);
  EXPECT_EQ(ClkCount(day.data()), 1) << "clocked in again";
  EXPECT_EQ(day[kClkDayHead + kPunchFlags], 0x02);
  // The out hour and minute, bytes 2 and 3 of the pair, must be zero again, so that it reads as
  // open.
  EXPECT_EQ(std::vector<uint8_t>(day.begin() + kClkDayHead + 2, day.begin() + kClkDayHead + 4),
            std::vector<uint8_t>(2, 0));
  EXPECT_EQ(std::vector<uint8_t>(day.begin(), day.begin() + 3), std::vector<uint8_t>(3, 0));
  const std::vector<uint8_t> week = Record(kClkFile[1], 0);
  EXPECT_EQ(std::vector<uint8_t>(week.begin(), week.begin() + 3), std::vector<uint8_t>(3, 0))
      << "the pair taken back from level 2 too";
  EXPECT_EQ(GetTmioStatus(1), 1);
}

}  // namespace
