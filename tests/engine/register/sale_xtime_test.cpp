// The X/TIME key as a cashier meets it: quantities with and without a
// decimal point, split prices, multiple multiplication, the limits, and the
// line that takes the pending quantity.
#include "engine/register/screen_keys.h"
#include "engine/sale/xtime.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/plu_sale_fixture.h"
#include "store/options.h"

namespace {

constexpr int kXTime = 244;

class XTimeTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    Plu(12, 100);
  }
  int XTime(const char* digits) { return Key(kXTime, digits); }
  const reg_pend& Pend() { return ctx_->xPendReg; }
  void AllowSplit(bool on) { SetStatus(kXTime, on ? 0x02 : 0x00); }
};

TEST_F(XTimeTest, TheKeyedQuantityIsPendingUntilTheNextPlu) {
  struct Case {
    const char* digits;
    int32_t mult;
    int decimals;
    int32_t amount;  // of the PLU at 1.00
  } cases[] = {
      {"2.5", 25, 1, 250},
      {"2", 200, 2, 200},   // whole units count with two decimals
      {"0.125", 125, 3, 13},
      {"12345", 1234500, 2, 1234500},
  };
  // Each quantity on a PLU of its own (all at 1.00): a line of another
  // quantity does not take it in.
  uint64_t plu = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    Plu(plu, 100);
    ASSERT_EQ(XTime(c.digits), 0);
    EXPECT_EQ(Pend().slMult, c.mult);
    EXPECT_EQ(Pend().ubMultDec, c.decimals);
    EXPECT_TRUE(Pend().ubFlags & kPendMult);
    EXPECT_EQ(ctx_->ubState, ST_MULTI);
    EXPECT_TRUE(Has(Lines(), std::string("note ") + c.digits + " X/TIME"));
    const int line = Count();
    const int32_t before = Total();
    ASSERT_EQ(Ring(plu++), 0);
    EXPECT_EQ(Rec(line)->slMult, c.mult);
    EXPECT_EQ(Rec(line)->ubDecimals & 0x0F, c.decimals);
    EXPECT_EQ(Total() - before, c.amount);
    EXPECT_EQ(Pend().slMult, 0);  // the line took it
  }
}

TEST_F(XTimeTest, RefusedEntriesLeaveThePendingQuantityAsItWas) {
  ASSERT_EQ(SetOptBcd(gen::kQtyLimitForXTime, 5000), 0);  // 5.000
  struct Case {
    const char* digits;
    int rc;
  } cases[] = {
      {"123456", -51},  // six digits
      {"1.2345", -51},  // four decimals
      {"0", -51},       // a zero quantity would sell one item
      {"0.00", -51},
      {"5.001", -26},   // over the limit
      {"6", -26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(XTime(c.digits), c.rc);
    EXPECT_EQ(Pend().slMult, 0);
    EXPECT_FALSE(Pend().ubFlags & kPendMult);
  }
  // At the limit it passes; a refused second press keeps the first.
  ASSERT_EQ(XTime("5"), 0);
  EXPECT_EQ(XTime("1.2345"), -51);
  EXPECT_EQ(XTime("7"), -26);
  EXPECT_EQ(Pend().slMult, 500);
  EXPECT_EQ(Pend().slDiv, 0);
  EXPECT_TRUE(Pend().ubFlags & kPendMult);
}

// CLEAR gives up the pending quantity and split price; the next PLU sells
// one at its price.
TEST_F(XTimeTest, ClearDropsThePendingQuantity) {
  AllowSplit(true);
  ASSERT_EQ(XTime("3"), 0);
  ASSERT_EQ(XTime("2"), 0);
  key_event clear{};
  RegClearKeyProc(ctx_, &clear);
  EXPECT_EQ(Pend().slMult, 0);
  EXPECT_EQ(Pend().slDiv, 0);
  EXPECT_FALSE(Pend().ubFlags & kPendMult);
  EXPECT_NE(ctx_->ubState, ST_MULTI);
  ASSERT_EQ(Ring(12), 0);
  EXPECT_EQ(Rec(0)->slMult, 0);
  EXPECT_EQ(Total(), 100);
}

TEST_F(XTimeTest, ASecondPressGivesASplitPriceWhenTheKeyAllowsIt) {
  EXPECT_EQ(XTime("3"), 0);
  EXPECT_EQ(XTime("2"), -100);  // split pricing not allowed
  EXPECT_EQ(Pend().slDiv, 0);
  EXPECT_EQ(Pend().slMult, 300);

  ctx_->xPendReg = reg_pend{};
  AllowSplit(true);
  ASSERT_EQ(XTime("3"), 0);
  Lines();
  ASSERT_EQ(XTime("2"), 0);
  EXPECT_TRUE(Has(Lines(), "note 3/2 X/TIME"));
  EXPECT_EQ(Pend().slDiv, 200);
  EXPECT_EQ(Pend().ubDivDec, 2);
  EXPECT_EQ(XTime("2"), -67);  // a divisor is pending already
  EXPECT_EQ(Pend().slDiv, 200);
  // Three sold at the price of a pack of two.
  ASSERT_EQ(Ring(12), 0);
  EXPECT_EQ(Rec(0)->slMult, 300);
  EXPECT_EQ(Rec(0)->slDiv, 200);
  EXPECT_EQ(Total(), 150);

  // The operands show as keyed.
  ASSERT_EQ(XTime("1.5"), 0);
  Lines();
  ASSERT_EQ(XTime("4"), 0);
  EXPECT_TRUE(Has(Lines(), "note 15/4 X/TIME"));
  EXPECT_EQ(Pend().slMult, 15);
  EXPECT_EQ(Pend().ubMultDec, 1);
  EXPECT_EQ(Pend().slDiv, 400);
}

TEST_F(XTimeTest, MultipleMultiplicationMultipliesTheQuantityAgain) {
  Option(gen::kAllowMultipleMultiplication, 1);
  Option(gen::kRoundingOnSplitPrice, 0);  // up at .5
  AllowSplit(true);                       // the option wins over split pricing
  struct Case {
    const char* first;
    const char* second;
    const char* third;  // "" none
    int32_t mult;
    int decimals;
  } cases[] = {
      {"2", "1.5", "", 3, 0},        // the product 3.0 has no fraction digits
      {"2", "1.25", "", 25, 1},
      {"2", "1.25", "1.5", 375, 2},  // the running product is multiplied again
      {"1.333", "1.5", "", 2000, 3}, // 1.9995 keeps three decimals, rounded
      {"0.5", "0.5", "0.5", 125, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second + " " + c.third);
    ctx_->xPendReg = reg_pend{};
    ASSERT_EQ(XTime(c.first), 0);
    Lines();
    ASSERT_EQ(XTime(c.second), 0);
    EXPECT_TRUE(Has(Lines(), std::string("note ") + c.second + " X/TIME"));
    if (c.third[0] != '\0') {
      ASSERT_EQ(XTime(c.third), 0);
    }
    EXPECT_EQ(Pend().slMult, c.mult);
    EXPECT_EQ(Pend().ubMultDec, c.decimals);
    EXPECT_EQ(Pend().slDiv, 0);
  }
  // Rounded down by the option.
  Option(gen::kRoundingOnSplitPrice, 2);
  ctx_->xPendReg = reg_pend{};
  ASSERT_EQ(XTime("1.333"), 0);
  ASSERT_EQ(XTime("1.5"), 0);
  EXPECT_EQ(Pend().slMult, 1999);
  // A product that rounds to nothing is refused and changes nothing.
  ctx_->xPendReg = reg_pend{};
  ASSERT_EQ(XTime("0.001"), 0);
  EXPECT_EQ(XTime("0.001"), -51);
  EXPECT_EQ(Pend().slMult, 1);
  EXPECT_EQ(Pend().ubMultDec, 3);
}

TEST_F(XTimeTest, WithoutDigitsOnlyTheInformationScreenOpens) {
  ASSERT_EQ(XTime(""), 0);
  EXPECT_TRUE(Has(Lines(), "xtime"));
  EXPECT_EQ(Pend().slMult, 0);
  EXPECT_FALSE(Pend().ubFlags & kPendMult);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(XTimeTest, TheKeyReplacesDirectMultiplication) {
  Option(gen::kDirectMultEnable, 1);
  ASSERT_EQ(SetOptBcd(gen::kDirectMultMaxDigit, 5), 0);
  KbdKey(5, 12);
  // Digits straight before a preset PLU key are its quantity.
  std::strcpy(ctx_->acMultText, "4");
  ASSERT_EQ(Key(kKbdPlu, "4", 5), 0);
  EXPECT_EQ(Rec(0)->slMult, 400);
  EXPECT_EQ(Total(), 400);
  // After X/TIME they are not taken a second time.
  std::strcpy(ctx_->acMultText, "3");
  ASSERT_EQ(XTime("3"), 0);
  EXPECT_EQ(ctx_->acMultText[0], '\0');
  ASSERT_EQ(Key(kKbdPlu, "", 5), 0);
  EXPECT_EQ(Rec(1)->slMult, 300);
  EXPECT_EQ(Total(), 700);
}

}  // namespace
