// The time-period report bodies over period totals written for the test:
// which periods print and which count in the totals, the zero skip, the
// guest column title, the groups of a period and the tracking files.
#include <gtest/gtest.h>

#include "reports/body_fixture.h"
#include "reports/report_bodies.h"

namespace {

class TimePeriodReportTest : public ReportBodyTest {
 protected:
  // File numbers of the totals the reports read: Show(2) takes the first, Show(25) the second.
  // Records in both go by period number from 0.
  static constexpr int kTime1 = 111, kGrTm1 = 115;
  static void Period(int p, std::initializer_list<uint8_t> bytes) {
    uint8_t rec[8] = {};
    // The record is read first so that bytes beyond the given list keep their stored values. The
    // list may hold at most the eight bytes of the buffer.
    ASSERT_GE(GetFileRec(F_TIME_PER, uint16_t(p), 1, rec, sizeof rec), 0);
    int i = 0;
    for (uint8_t b : bytes) rec[i++] = b;
    ASSERT_EQ(PutFileRec(F_TIME_PER, uint16_t(p), 1, rec, sizeof rec), 0);
  }
};

TEST_F(TimePeriodReportTest, UnusedAndUntimedPeriodsPrintNoLineButAnUntimedOneCounts) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipTimePeriod, 1), 0);
  Period(1, {0x01, 0x00, 0x01, 0x59, 0x00});  // not in use
  Period(2, {0x99, 0x99, 0x02, 0x59, 0x02});  // no start time
  // The bytes are start hour and minute, then end hour and minute, in packed BCD, with the in-use
  // flag fifth: 0x22 0x00 0x01 0x59 prints as 22:00 - 01:59.
  Period(3, {0x22, 0x00, 0x01, 0x59, 0x02});  // across midnight
  PutCounter(kTime1, 1, 0, 5, 500);
  PutCounter(kTime1, 2, 0, 2, 200);
  PutCounter(kTime1, 3, 0, 1, 100);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(2, &lines), 0);
  EXPECT_TRUE(Contains(lines, "22:00 - 01:59             1        $1.00"));
  EXPECT_FALSE(Contains(lines, "01:00 - 01:59             5        $5.00"));
  // 2 + 1 = 3 and $2.00 + $1.00 = $3.00; with period 1 counted it would be 8 and $8.00.
  EXPECT_EQ(lines.back(), "TOTAL                     3        $3.00") << "periods 2 and 3, not the unused one";
}

TEST_F(TimePeriodReportTest, WithoutZeroSkipEveryUsablePeriodPrintsAndGuestsChangeTheTitle) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipTimePeriod, 0), 0);
  ASSERT_EQ(SetOpt(rptprt::kTimeReportCountsGuests, 1), 0);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(2, &lines), 0);
  EXPECT_TRUE(Contains(lines, "TIME PERIOD        #/GUESTS        TOTAL"));
  int periods = 0;
  // A period line has a colon at index 2 and " - " at index 5, as in "00:00 - 00:59", which is 13
  // characters long. The length test comes first so that short lines are never indexed.
  for (const std::string& l : lines) periods += l.size() > 13 && l[2] == ':' && l.substr(5, 3) == " - ";
  const int allocated = MemAllocRec()->uwTimePeriods;
  EXPECT_EQ(periods, allocated);
  EXPECT_TRUE(Contains(lines, "00:00 - 00:59             0        $0.00"));
}

TEST_F(TimePeriodReportTest, GroupsOfAPeriodWithTheAverageAndTheGrandTotal) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipTimePeriod, 1), 0);
  // Width of one count and amount pair. Group g of a period starts at (g - 1) * counter, and the
  // pair at index 99 holds the whole period.
  const int counter = CountBytes() + AmountBytes();
  // Counts in this file carry two decimals, so 300 prints as 3. Group 2 stays zero and is skipped.
  PutCounter(kGrTm1, 10, 0 * counter, 300, 450);   // group 1: 3 for 4.50
  PutCounter(kGrTm1, 10, 2 * counter, 100, 250);   // group 3: 1 for 2.50
  PutCounter(kGrTm1, 10, 99 * counter, 400, 700);  // the period: 4 for 7.00
  std::vector<std::string> lines;
  ASSERT_EQ(Show(25, &lines), 0);
  // The average is amount over count: $7.00 / 4 = 1.75. Only one period has sales, so the grand
  // total repeats its figures.
  const std::vector<std::string> want = {"10:00-10:59       4        $7.00    1.75",
                                         "  DESCRIPTOR          COUNT        TOTAL",
                                         "  GROUP1                  3        $4.50",
                                         "  GROUP3                  1        $2.50",
                                         "",
                                         "",
                                         std::string(40, '_'),
                                         "TOTAL             4        $7.00    1.75",
                                         "",
                                         "",
                                         std::string(40, '_')};
  // Stops the test on a short report, where the iterator below would fall before the start of the
  // lines.
  ASSERT_GE(lines.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - long(want.size()), lines.end()), want);
}

TEST_F(TimePeriodReportTest, ATrackingFileNotAllocatedIsInactive) {
  alloc_para a = *MemAllocRec();
  // With one tracking file allocated, report 36 has its file and report 37 does not. The second
  // check accepts any result but -29, so it says nothing about what report 36 prints.
  a.uwTrackFiles = 1;
  StoreMemAllocRec(a);
  EXPECT_EQ(XzRptTra2ByTimPer(37), -29);
  EXPECT_NE(XzRptTra1ByTimPer(36), -29);
}

}  // namespace
