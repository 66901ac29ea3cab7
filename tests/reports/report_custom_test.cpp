// The custom report: programmed lines of financial and time period totals,
// cut lines, red marks and subtotals that add or subtract the lines above.
#include "reports/report_body_fixture.h"
#include "reports/report_custom.h"
#include "store/errors.h"

namespace {

constexpr int kCustom = 65;
constexpr int kCus1 = 137;

class CustomReportTest : public ItemsBodyTest {
 protected:
  // Line i: descriptor, source, total number, red mark, subtotal effect;
  // its count and amount in the custom totals.
  static void Line(int i, const char* desc, int source, int number, bool red, int effect, int64_t count = 0,
                   int64_t amount = 0) {
    uint8_t rec[24] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    rec[17] = ToBcdByte(source);
    Bcd(uint64_t(number), rec + 18, 2);
    rec[20] = uint8_t((red ? 0x02 : 0) | (effect << 2));
    ASSERT_EQ(PutFileRec(F_CUSTOM_RPT, uint16_t(i), 1, rec, sizeof rec), 0);
    std::vector<uint8_t> tot(paxFileTab[kCus1].size, 0);
    Signed(count, tot.data(), CountBytes());
    Signed(amount, tot.data() + CountBytes(), AmountBytes());
    ASSERT_EQ(PutFileRec(kCus1, uint16_t(i), 1, tot.data(), tot.size()), 0);
  }
  void SetUp() override {
    ItemsBodyTest::SetUp();
    for (int i = 0; i < kCustomRptLines; ++i) Line(i, "", 0, 0, false, 0);
  }
};

TEST_F(CustomReportTest, LinesCutLinesAndSubtotals) {
  Line(0, "PLU LEVEL", 1, 4, false, 1, 1250, 5000);   // financial total 3: a count with decimals
  Line(1, "DINNER", 2, 5, false, 1, 7, 2500);         // time period total
  Line(2, "NOT ADDED", 1, 42, false, 0, 3, 100);      // financial 41: no count column, effect 0
  Line(3, "SUBTOTAL", 0, 999, false, 0);
  Line(4, "SUB AGAIN", 0, 999, false, 0);              // right after a subtotal: covers nothing
  Line(5, "", 0, 998, true, 0);                        // a red cut line
  Line(6, "REFUNDS", 2, 7, false, 2, 2, 300);          // subtracted
  Line(7, "ITEMS", 1, 1, false, 3, 100, 50);           // effect 3: never adds, still two decimals
  Line(8, "NET", 0, 999, true, 0);
  Line(9, "", 0, 0, false, 1, 5, 5);                   // empty
  Line(10, "NOTHING", 0, 5, false, 1, 5, 5);           // source 0: empty as well
  Line(11, "LUNCH", 2, 1, false, 1, 4, 400);
  Line(12, "NO AMOUNT", 1, 102, false, 1, 6, 600);     // financial 101: a count, no amount
  Line(13, "BY PERIOD", 0, 999, false, 0);
  Line(14, "ZERO", 2, 2, false, 0);                    // no zero skip
  const std::vector<std::string> lines = Run(kCustom);
  const std::vector<std::string> want = {
      "CUSTOM REPORT",
      "X1 REPORT                           0001",
      "",
      "DESCRIPTOR            COUNT        TOTAL",
      std::string(40, '_'),
      "PLU LEVEL             12.50       $50.00",
      "DINNER                    7       $25.00",
      "NOT ADDED                          $1.00",
      "SUBTOTAL              19.50       $75.00",
      "SUB AGAIN                 0        $0.00",
      std::string(40, '-'),
      "REFUNDS                   2        $3.00",
      "ITEMS                  1.00        $0.50",
      "NET                   -2.00        -3.00",
      "LUNCH                     4        $4.00",
      "NO AMOUNT                 6",
      "BY PERIOD                10        $4.00",
      "ZERO                      0        $0.00",
  };
  EXPECT_EQ(lines, want) << Dump(lines);

}

TEST_F(CustomReportTest, SubtotalStartsAfterTheNearestSubtotal) {
  Line(2, "S1", 0, 999, false, 0);
  Line(6, "S2", 0, 999, false, 0);
  EXPECT_EQ(SrhSubtlStart(0), 0);
  EXPECT_EQ(SrhSubtlStart(2), 0);
  EXPECT_EQ(SrhSubtlStart(6), 3);
  EXPECT_EQ(SrhSubtlStart(9), 7);
  EXPECT_EQ(PrtRptCount(40), 1);
  EXPECT_EQ(PrtRptCount(41), 0);
  EXPECT_EQ(PrtRptCount(150), 0);
  EXPECT_EQ(PrtRptAmount(101), 0);
  EXPECT_EQ(PrtRptAmount(102), 1);
}

TEST_F(CustomReportTest, ANetworkRunHasNoTotalsFile) {
  rep_half* h = RepHalf(kCustom, 0);
  h->ubMode = WithNetwork(h->ubMode, 2);
  xOptXz.ubJobMode = kJobModeDisplay;
  EXPECT_EQ(XzRptCusRep(kCustom), kErrWrongFile);
  EXPECT_TRUE(Tagged(Lines(), "rpt").empty());
}

}  // namespace
