// The PRICE CHG key as a cashier meets it: the two presses around the PLU,
// the sale at the new price, the permanent change by option on this and the
// other terminals, and the refusals that leave the programmed price alone.
#include "engine/register/screen_keys.h"
#include "engine/sale/price_change.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/plu_sale_fixture.h"
#include "store/options.h"
#include "store/plu_net.h"

namespace {

constexpr int kPriceChg = 256;
constexpr uint8_t kNever = 0x00, kAlways = 0x04, kPrompt = 0x08;

struct Sent {
  int operation, reg;
  int32_t price;  // of level 1
};
std::vector<Sent> g_sent;

int RecordingSender(int operation, int reg, int, const void* records, int, int, int) {
  const auto* p = static_cast<const price_plu_main*>(records);
  int32_t price = 0;
  for (uint8_t b : p->axLevel[0].aubPrice) price = price * 100 + (b >> 4) * 10 + (b & 0x0F);
  g_sent.push_back({operation, reg, price});
  return 0;
}

class PriceChangeTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    g_sent.clear();
    SetPluSender(RecordingSender);
    uint8_t* smode = FileAddr(F_SMODE_OPT);
    ASSERT_NE(smode, nullptr);
    smode[4] = 0x01;  // registers 1 and 2; this is register 1
    smode[5] = 0x02;
  }
  void TearDown() override {
    SetPluSender(nullptr);
    PluSaleTest::TearDown();
  }
  int PriceChg(const char* digits = "") { return Key(kPriceChg, digits); }
  bool Pending() { return ctx_->xPendReg.ubFlags2 & kPend2PriceChg; }
  bool Named() {
    static const uint8_t zero[9] = {};
    return std::memcmp(ctx_->aubPriceChgCode, zero, 9) != 0;
  }
};

TEST_F(PriceChangeTest, TheFirstPressMakesTheChangePendingForThePluThatFollows) {
  Plu(1, 100);                                  // no price change allowed
  Plu(2, 100, kPluPriceChange);                 // open price
  Plu(12, 100, kPluPreset | kPluPriceChange);
  SetStatus(kPriceChg, 0x02);  // "MANAGER REQUIRED?"
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  EXPECT_EQ(PriceChg(), -32);  // the password box is closed unanswered
  EXPECT_FALSE(Pending());
  SetStatus(kPriceChg, 0x00);
  EXPECT_EQ(PriceChg("5"), -4);
  EXPECT_FALSE(Pending());
  ASSERT_EQ(PriceChg(), 0);
  EXPECT_TRUE(Pending());
  EXPECT_TRUE(Has(Lines(), "note PRICE CHG"));
  EXPECT_EQ(PriceChg(), -3);      // no price
  EXPECT_EQ(PriceChg("250"), -3);  // no PLU named yet
  EXPECT_TRUE(Pending());
  EXPECT_EQ(Ring(1), -67);
  EXPECT_EQ(Ring(2), -67);
  EXPECT_TRUE(Pending());
  EXPECT_FALSE(Named());
  ASSERT_EQ(Ring(12), 0);
  EXPECT_TRUE(Named());
  EXPECT_EQ(Count(), 0);  // naming the PLU registers nothing
  EXPECT_EQ(PriceChg(), -3);
  EXPECT_TRUE(Pending());
  EXPECT_TRUE(Named());
}

TEST_F(PriceChangeTest, APluNamedForAnUnfinishedChangeIsNotTakenByTheNext) {
  SetStatus(kPriceChg, kAlways);
  Plu(12, 100, kPluPreset | kPluPriceChange);
  ASSERT_EQ(PriceChg(), 0);
  ASSERT_EQ(Ring(12), 0);
  ctx_->xPendReg = reg_pend{};  // another line was itemized in between
  ASSERT_EQ(PriceChg(), 0);
  EXPECT_EQ(PriceChg("250"), -3);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(ProgrammedPrice(12), 100);
  EXPECT_TRUE(Pending());
}

// CLEAR ends the change: the PLU named for it is forgotten and the next
// entry of it is a plain sale at its programmed price.
TEST_F(PriceChangeTest, ClearEndsAPendingChange) {
  Plu(12, 100, kPluPreset | kPluPriceChange);
  key_event clear{};
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    ASSERT_EQ(PriceChg(), 0);
    if (named) {
      ASSERT_EQ(Ring(12), 0);
    }
    RegClearKeyProc(ctx_, &clear);
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(Named());
  }
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Rec(0)->slPrice, 100);
  EXPECT_EQ(PriceChg("250"), -4);  // a first press again
}

TEST_F(PriceChangeTest, TheNewPriceSellsThePluAndIsKeptByTheOption) {
  struct Case {
    bool by_key;
    uint8_t option;
    const char* answer;  // to the PROMPT question
    int32_t programmed;  // afterwards
  } cases[] = {
      {false, kNever, "", 100},     {true, kNever, "", 100},
      {false, kAlways, "", 250},    {true, kAlways, "", 250},
      {false, kPrompt, "yes", 250}, {true, kPrompt, "no", 100},
  };
  uint64_t code = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(code));
    Plu(code, 100, kPluPreset | kPluPriceChange);
    KbdKey(5, code);
    SetStatus(kPriceChg, c.option);
    g_sent.clear();
    const int line = Count();
    const int32_t before = Total();
    ASSERT_EQ(PriceChg(), 0);
    ASSERT_EQ(c.by_key ? Key(kKbdPlu, "", 5) : Ring(code), 0);
    if (c.answer[0] != '\0') bridge_.QueueAnswer(c.answer);
    Lines();
    ASSERT_EQ(PriceChg("250"), 0);
    ASSERT_EQ(Count(), line + 1);
    EXPECT_EQ(Rec(line)->slPrice, 250);
    EXPECT_EQ(Total() - before, 250);
    EXPECT_EQ(ProgrammedPrice(code), c.programmed);
    if (c.answer[0] != '\0') {
      EXPECT_TRUE(Has(Lines(), std::string("ask PERMANENT CHANGE ON THIS PLU? -> ") + c.answer));
    }
    if (c.programmed == 250) {
      ASSERT_EQ(g_sent.size(), 1u);  // to register 2
      EXPECT_EQ(g_sent[0].operation, kPluOpChange);
      EXPECT_EQ(g_sent[0].reg, 2);
      EXPECT_EQ(g_sent[0].price, 250);
    } else {
      EXPECT_TRUE(g_sent.empty());
    }
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(Named());
    EXPECT_EQ(ctx_->slPriceChgPrice, 0);
    ++code;
  }
}

TEST_F(PriceChangeTest, ARefusedRegistrationLeavesTheProgrammedPriceAndReportsTheRefusal) {
  SetStatus(kPriceChg, kAlways);
  Plu(13, 100, kPluPreset | kPluPriceChange | kPluInactive);
  Plu(14, 100, kPluPreset | kPluPriceChange);  // a price for level 1 only
  struct Case {
    uint64_t code;
    int price_level;
    int rc;
  } cases[] = {
      {13, 1, -29},  // inactive
      {14, 2, -65},  // no price for the current level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ctx_->ubPriceLevel = 1;
    ASSERT_EQ(PriceChg(), 0);
    ASSERT_EQ(Ring(c.code), 0);
    ctx_->ubPriceLevel = uint8_t(c.price_level);
    Lines();
    EXPECT_EQ(PriceChg("250"), c.rc);
    const std::vector<std::string> errors = Tagged(Lines(), "err");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("err " + std::to_string(c.rc), 0), 0u) << errors[0];
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(ProgrammedPrice(c.code), 100);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_FALSE(Pending());
  }
}

TEST_F(PriceChangeTest, APriceThatIsNoWholeNumberOrTooLongKeepsTheChangePending) {
  SetStatus(kPriceChg, kAlways);
  Plu(12, 100, kPluPreset | kPluPriceChange);
  ASSERT_EQ(PriceChg(), 0);
  ASSERT_EQ(Ring(12), 0);
  for (const auto& [digits, rc] :
       {std::pair{"2.50", -4}, std::pair{"100000000", -51}, std::pair{"99999999999999999999", -51}}) {
    SCOPED_TRACE(digits);
    EXPECT_EQ(PriceChg(digits), rc);
    EXPECT_TRUE(Pending());
    EXPECT_TRUE(Named());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(ProgrammedPrice(12), 100);
  }
  // The largest price a PLU holds is taken.
  ASSERT_EQ(PriceChg("99999999"), 0);
  EXPECT_EQ(Rec(0)->slPrice, 99999999);
  EXPECT_EQ(ProgrammedPrice(12), 99999999);
}

TEST_F(PriceChangeTest, APendingQuantityMultipliesTheLineAtTheNewPrice) {
  Plu(12, 100, kPluPreset | kPluPriceChange);
  ASSERT_EQ(Key(244, "3"), 0);
  ASSERT_EQ(PriceChg(), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(PriceChg("250"), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Rec(0)->slMult, 300);
  EXPECT_EQ(Total(), 750);
  EXPECT_EQ(ProgrammedPrice(12), 100);  // NEVER by default
}

}  // namespace
