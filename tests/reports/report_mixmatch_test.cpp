// The mix and match report body over promotion totals written for the test.
#include <gtest/gtest.h>

#include "engine/sale/mix_match.h"
#include "reports/body_fixture.h"

namespace {

// Sets up three promotion tables, one for each type tag the tests expect, and checks the closing
// lines of report 11 over counters written per test. SetUp runs the base fixture first, then
// replaces the allocation record with a changed copy and writes the tables. Counts here are whole
// numbers, not hundredths, and amounts are in cents.
class MixMatchReportTest : public ReportBodyTest {
 protected:
  void SetUp() override {
    ReportBodyTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.uwMnmTables = 3;
    a.ubMnmLvl = 0x02;
    ASSERT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &a, sizeof a), 0);
    Table(0, "ANY 2 SAVE", MNM_MIXMATCH);
    Table(1, "SELECT PAIR DISCOUNT", MNM_SELECTALL);
    Table(2, "REFUNDED", MNM_FIXED);
  }
  static void Table(int k, const char* name, uint8_t type) {
    mnm_table t{};
    // The zeroed t leaves zeros after a shorter name; a name must fit acDesc.
    std::memcpy(t.acDesc, name, std::strlen(name));
    t.ubType = type;
    ASSERT_EQ(PutFileRec(F_MNM_TBL, uint16_t(k), 1, &t, sizeof t), 0);
  }
  static constexpr int kMnm1 = 140;
};

TEST_F(MixMatchReportTest, SharesOfTheDiscountTotalTagsAndCutDescriptors) {
  PutCounter(kMnm1, 0, 0, 2, 200);
  PutCounter(kMnm1, 1, 0, 0, 50);    // no count, an amount: not skipped
  PutCounter(kMnm1, 2, 0, 1, -100);  // refunded: no share, lowers the total
  std::vector<std::string> lines;
  ASSERT_EQ(Show(11, &lines), 0);
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  // The total is 200 + 50 - 100 = 150, so the shares are 200/150 = 133.33 and 50/150 = 33.33.
  EXPECT_EQ(tail, (std::vector<std::string>{"001(MM) ANY 2 SAVE    2     $2.00 133.33",
                                            "002(SD) SELECT PAIR   0     $0.50  33.33",
                                            "003(FP) REFUNDED      1     -1.00",
                                            "TOTAL                 3     $1.50"}));
}

TEST_F(MixMatchReportTest, ANegativeTotalSuppressesEveryShareAndZeroTablesAreSkipped) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  PutCounter(kMnm1, 0, 0, 1, 100);
  PutCounter(kMnm1, 2, 0, 1, -300);
  std::vector<std::string> lines;
  ASSERT_EQ(Show(11, &lines), 0);
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  // 100 - 300 gives -200, so even the positive first table shows no share. Table 2 has neither
  // count nor amount and is skipped.
  EXPECT_EQ(tail, (std::vector<std::string>{"001(MM) ANY 2 SAVE    1     $1.00", "003(FP) REFUNDED      1     -3.00",
                                            "TOTAL                 2     -2.00"}));
}

}  // namespace
