// The group report body over group totals written for the test: shares of
// a sum that leaves out groups without "ADD TO GROUP TOTAL", the selected
// group that always prints.
#include <gtest/gtest.h>

#include "reports/body_fixture.h"

namespace {

// Writes group counters and flags, runs the group reports through Show and compares the printed
// lines. Each test sets up its data before Show, because the report works on what is stored when
// it runs. Records count from 0 and groups from 1, so record 4 is group 5.
class GroupReportTest : public ReportBodyTest {
 protected:
  static void AddsToTotal(int group, bool on) {
    uint8_t rec[16] = {};
    // Reading the record first keeps its other bytes; only bit 0x02 of byte 12 changes. A failed
    // ASSERT leaves this helper, not the test.
    ASSERT_GE(GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec, sizeof rec), 0);
    rec[12] = uint8_t(on ? rec[12] | 0x02 : rec[12] & ~0x02);
    ASSERT_EQ(PutFileRec(F_GROUP, uint16_t(group - 1), 1, rec, sizeof rec), 0);
  }
};

TEST_F(GroupReportTest, AGroupOutsideTheSumShowsItsShareOfTheOthers) {
  PutCounter(F_GRP1, 0, 0, 300, 300);  // group 1: 3 for 3.00
  PutCounter(F_GRP1, 1, 0, 100, 100);  // group 2: 1 for 1.00, not in the sum
  AddsToTotal(2, false);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(17, &lines), 0);
  EXPECT_TRUE(Contains(lines, "01 GROUP1           3       $3.00 100.00"));
  // Only group 1 is in the sum, so 1.00 of 3.00 gives 33.33.
  EXPECT_TRUE(Contains(lines, "02 GROUP2           1       $1.00  33.33"));
  EXPECT_EQ(lines.back(), "GROUP TOTAL         3       $3.00");
}

TEST_F(GroupReportTest, NoGroupInTheSumLeavesEveryShareEmptyAndTheTotalZero) {
  PutCounter(F_GRP1, 0, 0, 300, 300);
  AddsToTotal(1, false);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(17, &lines), 0);
  // With a sum of zero there is nothing to divide by, so the share stays blank.
  EXPECT_TRUE(Contains(lines, "01 GROUP1           3       $3.00"));
  EXPECT_EQ(lines.back(), "GROUP TOTAL         0       $0.00");
}

TEST_F(GroupReportTest, TheSelectedGroupPrintsThoughZeroAndRangesSkipZeroGroups) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipGroup, 1), 0);
  PutCounter(F_GRP1, 4, 0, 250, 500);  // group 5
  xOptXz.uwGroup = 7;
  std::vector<std::string> lines;
  ASSERT_EQ(Show(19, &lines), 0);
  ASSERT_GE(lines.size(), 2u);
  // Zero skip is on, yet group 7 prints, and the 5.00 of group 5 stays out of the total.
  EXPECT_EQ(lines[lines.size() - 2], "07 GROUP7           0       $0.00");
  EXPECT_EQ(lines.back(), "GROUP TOTAL         0       $0.00") << "no blank line before the total";
  EXPECT_EQ(xOptXz.ubJobFlagA & 0x20, 0) << "the select-group flags are cleared";

  xOptXz.uwFromGroup = 4;
  xOptXz.uwToGroup = 7;
  ASSERT_EQ(Show(18, &lines), 0);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  // Groups 4, 6 and 7 have no sales and drop out, so group 5 holds the whole sum.
  EXPECT_EQ(tail, (std::vector<std::string>{"05 GROUP5        2.50       $5.00 100.00", "",
                                            "GROUP TOTAL      2.50       $5.00"}));
}

}  // namespace
