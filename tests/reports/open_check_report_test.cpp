// Open check reports: the checks of each tracking file as its master keeps
// them, by track and for one employee.
#include "reports/report_bodies_fixture.h"
#include "reports/report_open_checks.h"
#include "reports/report_reset.h"
#include "store/reg_num.h"

namespace {

// Each test runs a report to the screen list and compares its lines, the first five of which are
// the header. SetUp makes this register the keeper of track 1 and stores three checks around a
// free slot; a test that needs another keeper programs register 2 and plays it with
// FakeCheckMaster. Reports 40 to 43 list one track each, 44 and 45 the checks of one employee, and
// 46 all four tracks.
class OpenCheckReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    NameEmployees();
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    // Slot 1 is free: the listing passes it over, the track total adds it.
    PutCheck(F_CHK_TBL1, 0, 101, 1, 1250, 0, 12, 3);
    // Totals are signed cents: 1250 - 300 + 400 gives the track total of 13.50, so the void
    // check's negative amount counts too.
    PutCheck(F_CHK_TBL1, 2, 102, 0, -300, kChkFlagTraining | kChkFlagVoid, 7, 1);
    PutCheck(F_CHK_TBL1, 3, 103, 2, 400, kChkFlagTraining, 1234, 2);
  }
  // A check takes two lines: table, guests, opening time and marks, then number, name and total.
  // The 12:05 comes from MakeCheck.
  static const std::vector<std::string>& Track1() {
    static const std::vector<std::string> lines = {
        "                             IRC REG#01",
        "0012           3           12:05",
        "         101     ANNA             $12.50",
        "0007           1           12:05  [V][T]",  // void mark and training check side by side
        "         102                       -3.00",  // no employee, no name
        "1234           2           12:05     [T]",  // a training employee's check
        "         103     BEN               $4.00",
        "",
        "TRACK#1 TOTAL                     $13.50",
        "",
    };
    return lines;
  }
};

TEST_F(OpenCheckReportTest, ATrackListsEveryOpenCheckWithItsMarksAndTheTrackTotal) {
  std::vector<std::string> lines;
  ASSERT_EQ(Run(40, &lines), 0);
  std::vector<std::string> expected = {
      "OPEN CHECK FOR TRACK 1 REPORT", "X1 REPORT                           0001", "",
      "TBL#  CHECK#  G# EMPLOYEE   TIME   TOTAL", std::string(40, '_')};
  expected.insert(expected.end(), Track1().begin(), Track1().end());
  EXPECT_EQ(lines, expected) << Joined(lines);
  EXPECT_EQ(aubActiveOpchk[0], 1);
  EXPECT_EQ(aubActiveOpchk[1], 0);
}

TEST_F(OpenCheckReportTest, TracksWithoutMasterOrDataEndTheOneTrackReportAndAreNamedInTheAllTracksReport) {
  std::vector<std::string> lines;
  // No register is programmed for track 4, so the run ends with -146, but only after the register
  // line is out.
  EXPECT_EQ(Run(43, &lines), -146);
  EXPECT_EQ(lines.back(), "                             IRC REG#00") << "after the register line";

  // Track 2 of this terminal has no slots; track 3's master refuses to read.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[1], 1), 0);
  ASSERT_EQ(Run(41, &lines), 0);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
            (std::vector<std::string>{"                             IRC REG#01", "",
                                      "TRACK#2 TOTAL                      $0.00", ""}));
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[2], 2), 0);
  // The master still tells its count of checks but refuses each slot read with -69; the report
  // returns its own -125 instead.
  FakeCheckMaster master({MakeCheck(301, 1, 100)}, -69);
  EXPECT_EQ(Run(42, &lines), -125);

  // Here a failing track prints a line and the run goes on, returning 0. Level 2 is asked so that
  // the level checks at the end can show one left behind in the single-track reports.
  ASSERT_EQ(Run(46, &lines, 2), 0);
  std::vector<std::string> tail(lines.begin() + 5, lines.end());
  std::vector<std::string> expected = Track1();
  for (const char* l : {"                             IRC REG#01", "", "TRACK#2 TOTAL                      $0.00", "",
                        "                             IRC REG#02", "TRACK#3 NO DATA IN REG#02",
                        "                             IRC REG#00", "TRACK#4 CHECK REG#00 REQUIRED"})
    expected.push_back(l);
  EXPECT_EQ(tail, expected) << Joined(lines);
  EXPECT_EQ(aubActiveOpchk[0], 1);
  // Track 2 had no checks but could be read, so it is active; track 3 is not.
  EXPECT_EQ(aubActiveOpchk[1], 1);
  EXPECT_EQ(aubActiveOpchk[2], 0);
  for (int r = 40; r <= 43; ++r) EXPECT_EQ(ModeLevel(RepHalf(r, 0)->ubMode), 0) << "lent for the run only: " << r;
}

TEST_F(OpenCheckReportTest, AZWhileChecksAreOpenNeedsTheOption) {
  ASSERT_EQ(SetOpt(report::kAllowZOfOpenCheck, 0), 0);
  std::vector<std::string> lines;
  EXPECT_EQ(Run(46, &lines, 0, 1), -90);
  EXPECT_TRUE(lines.empty());
  xOptXz.uwEmpNo = 1;
  EXPECT_EQ(Run(44, &lines, 0, 1), -90);
  EXPECT_EQ(Run(40, &lines, 0, 1), 0) << "a single track makes no such test";
  ASSERT_EQ(SetOpt(report::kAllowZOfOpenCheck, 1), 0);
  EXPECT_EQ(Run(46, &lines, 0, 1), 0);
}

TEST_F(OpenCheckReportTest, OneEmployeesChecksInTheNormalAndTheCompactForm) {
  std::vector<std::string> lines;
  xOptXz.uwEmpNo = 2;
  ASSERT_EQ(Run(44, &lines), 0);
  // Only check 103 belongs to employee 2, and the track total covers just that one.
  std::vector<std::string> track1(lines.begin() + 5, lines.begin() + 13);
  const std::vector<std::string> expected = {
      "                             IRC REG#01",
      "1234           2           12:05     [T]",
      "         103     BEN               $4.00",
      "",
      "",
      "",
      "TRACK#1 TOTAL                      $4.00",
      "",
  };
  EXPECT_EQ(track1, expected) << Joined(lines);

  // Bit 0x80 of the mode picks the compact form, which drops the blank lines: entries 0, 1, 2 and
  // 6 of the normal form remain.
  RepHalf(44, 0)->ubMode |= 0x80;
  ASSERT_EQ(Run(44, &lines), 0);
  std::vector<std::string> compact(lines.begin() + 5, lines.begin() + 9);
  EXPECT_EQ(compact, (std::vector<std::string>{expected[0], expected[1], expected[2], expected[6]})) << Joined(lines);

  // An employee without open checks: register lines and zero totals.
  xOptXz.uwEmpNo = 4;
  ASSERT_EQ(Run(44, &lines), 0);
  EXPECT_NE(Joined(lines).find("TRACK#1 TOTAL                      $0.00"), std::string::npos) << Joined(lines);

  // Report 45 takes the employee from the context, not from the run options, which still name 4.
  ctx_->swEmpNo = 0;
  EXPECT_EQ(Run(45, &lines), -17);
  ctx_->swEmpNo = 1;
  ASSERT_EQ(Run(45, &lines), 0);
  EXPECT_NE(Joined(lines).find("TRACK#1 TOTAL                     $12.50"), std::string::npos) << Joined(lines);
}

TEST_F(OpenCheckReportTest, AnotherMastersChecksAfterAFreedSlotAreListed) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 2), 0);
  // Two checks are in use over three slots, so a reader that took the count for the number of
  // slots would miss check 202.
  FakeCheckMaster master({MakeCheck(201, 1, 500), check_head{}, MakeCheck(202, 2, 250)});
  std::vector<std::string> lines;
  ASSERT_EQ(Run(40, &lines), 0);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("         201     ANNA              $5.00"), std::string::npos) << all;
  EXPECT_NE(all.find("         202     BEN               $2.50"), std::string::npos) << all;
  EXPECT_NE(all.find("TRACK#1 TOTAL                      $7.50"), std::string::npos) << all;
  // Neither pass asks for slot 3, which the master would refuse with -51.
  EXPECT_EQ(master.reads(), 6) << "three slots for the total, three for the list";
}

}  // namespace
