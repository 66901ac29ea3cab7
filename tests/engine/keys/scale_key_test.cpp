// The SCALE key as a cashier meets it: a weight keyed by hand, a tare by
// number or keyed by hand against a scale on a pseudo-terminal, the
// refusals, and the weighed PLU sold afterwards; and the conversions
// between a weight and the digit text of a key event.
#include "engine/sale/item_weight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/fake_scale.h"
#include "devices/scale.h"
#include "engine/plu_sale_fixture.h"
#include "engine/register_fixture.h"
#include "engine/tender/receipt_items.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/itemz.h"
#include "store/options.h"

namespace {

constexpr int kScaleKey = 208;
// SCALE key status: manual weight, no tare, manager for tare, tare compulsory, kg.
constexpr uint8_t kManual = 0x04, kNoTare = 0x08, kTareMgr = 0x20, kTareReq = 0x40, kKg = 0x80;

std::string Weight(const std::string& w6) { return "\n" + w6 + "kg\r\nS00\r\x03"; }

std::string RText(const uint8_t* r) {
  char text[48] = {};
  BcdChg(RA, r, 16, text, sizeof text);
  return text;
}

class ScaleKeyTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    SetSetting("scale.timeout_ms", "2000");
  }
  static void Tare(int n, uint32_t thousandths) {
    uint8_t rec[4] = {};
    PutBcd(thousandths, rec, 3);
    ASSERT_EQ(PutFileRec(F_TARE, uint16_t(n - 1), 1, rec), 0);
  }
  // A PLU of the scaleable status group.
  static void ScalePlu(uint64_t code, int32_t price) {
    Plu(code, price);
    uint8_t bcd[9] = {};
    PutBcd(code, bcd, 9);
    price_plu_main p{};
    int position = 0;
    ASSERT_GE(SrhPLU(&p, bcd, &position), 0);
    PutBcd(kScale, p.aubStatus, 2);
    ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
  }
  // SCALE through RegFuncScaleSub, keeping the event it leaves.
  int Scale(const char* digits, key_event* out = nullptr) {
    key_event ev = Event(kScaleKey, digits);
    const int rc = RegFuncScaleSub(ctx_, &ev);
    if (out) *out = ev;
    return rc;
  }
  reg_pend& Pend() { return ctx_->xPendReg; }
  bool Held() { return Pend().ubFlags & kPendWeight; }
};

TEST_F(ScaleKeyTest, WeightTextConversions) {
  struct Real {
    const char* weight;
    const char* text;
    int decimals;
  };
  for (const Real& c : {Real{"1.1", "11", 1}, Real{"0.25", "025", 2}, Real{"12", "12", 0},
                        Real{"1.2345", "12345", 4}, Real{"0.005", "0005", 3}}) {
    uint8_t r[16] = {};
    ASSERT_EQ(BcdChg(AR, c.weight, uint16_t(std::strlen(c.weight)), r, 16), 0);
    key_event ev = Event(kScaleKey, "999999");
    ASSERT_EQ(Float2Str(r, &ev), 0);
    EXPECT_STREQ(ev.acDigits, c.text) << c.weight;
    EXPECT_EQ(ev.uwDecimals, c.decimals) << c.weight;
    EXPECT_EQ(bool(ev.ubFlags & kKeyEvDecimalPoint), c.decimals > 0) << c.weight;
  }

  struct Text {
    const char* text;
    int preset_decimals;
    const char* digits;
    int decimals;
    int rc;
    const char* weight;
  };
  // MngScaleInput drops the point; MakeWgtInfo stores the weight, taking the
  // event's decimals when the text has no point.
  for (const Text& c : {Text{"1.250", 0, "1250", 3, 0, "1.25"}, Text{".5", 0, "5", 1, 0, "0.5"},
                        Text{"12", 1, "12", 1, 0, "1.2"}, Text{"0.000", 0, "0000", 3, -157, ""},
                        Text{"1a", 0, "1a", 0, -4, ""}}) {
    key_event ev = Event(kScaleKey, c.text);
    ev.uwDecimals = uint16_t(c.preset_decimals);
    std::memset(xSclWeight, 0, sizeof xSclWeight);
    EXPECT_EQ(MakeWgtInfo(&ev), c.rc) << c.text;
    EXPECT_STREQ(ev.acDigits, c.digits) << c.text;
    EXPECT_EQ(ev.uwDecimals, c.decimals) << c.text;
    if (c.rc == 0) {
      EXPECT_EQ(RText(xSclWeight), c.weight) << c.text;
    }
  }
}

TEST_F(ScaleKeyTest, WeightKeyedByHand) {
  struct Case {
    uint8_t status;
    const char* digits;
    int rc;
    int32_t held;
  };
  const Case cases[] = {
      {kManual | kKg, "1.5", 0, 1500},  {kManual | kKg, "1.234", 0, 1234}, {kManual | kKg, "1.2345", -51, 0},
      {kManual, "1.25", 0, 1250},       {kManual, "1.255", -51, 0},        {kManual | kKg, "25", -142, 0},
      {kKg, "1.5", -39, 0},             {kManual | kKg, "0.00", -157, 0},
  };
  const uint8_t state = ctx_->ubState;
  for (const Case& c : cases) {
    Pend() = reg_pend{};
    ctx_->ubState = state;
    SetStatus(kScaleKey, c.status);
    EXPECT_EQ(Key(kScaleKey, c.digits), c.rc) << c.digits;
    EXPECT_EQ(Held(), c.rc == 0) << c.digits;
    if (c.rc != 0) continue;
    EXPECT_EQ(Pend().slWeight, c.held) << c.digits;
    EXPECT_EQ(Pend().ubWeightDec, uint8_t(0x80 | (std::strlen(c.digits) - 2))) << c.digits;
    EXPECT_EQ(ctx_->ubState, ST_SCALE);
    EXPECT_EQ(bool(Pend().ubFlags2 & kPend2WeightLb), !(c.status & kKg));
  }
  // 15 keyed is tare 15, not a weight: with no scale attached it fails there.
  Pend() = reg_pend{};
  SetStatus(kScaleKey, kManual | kKg);
  EXPECT_EQ(Key(kScaleKey, "15"), -29);
  EXPECT_FALSE(Held());
}

TEST_F(ScaleKeyTest, AKeyedWeightSellsTheNextScalePlu) {
  ScalePlu(7, 400);
  SetStatus(kScaleKey, kManual | kKg);
  ASSERT_EQ(Key(kScaleKey, "1.5"), 0);
  ASSERT_EQ(Ring(7), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Qty(0), 1500);
  EXPECT_EQ(Aux(0)->slAmount, 600);
  EXPECT_FALSE(Rec(0)->ubFlag3 & kItm3Pound);
  EXPECT_FALSE(Held());

  SetStatus(kScaleKey, kManual);  // pounds
  ASSERT_EQ(Key(kScaleKey, "0.25"), 0);
  ASSERT_EQ(Ring(7), 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Qty(1), 250);
  EXPECT_EQ(Aux(1)->slAmount, 100);
  EXPECT_TRUE(Rec(1)->ubFlag3 & kItm3Pound);
  EXPECT_EQ((Rec(1)->ubFlag3 >> 4) & 0x03, 2);
}

TEST_F(ScaleKeyTest, TareByNumberIsTakenOffTheScaleReading) {
  FakeScale scale(1, 0, [](const std::string&) { return Weight(" 1.250"); });
  Tare(5, 150);
  SetStatus(kScaleKey, kKg);
  bridge_.QueueAnswer("yes");
  key_event ev{};
  ASSERT_EQ(Scale("5", &ev), 0);
  EXPECT_EQ(Pend().slWeight, 1100);
  EXPECT_STREQ(ev.acDigits, "11");
  EXPECT_EQ(ev.uwDecimals, 1);
  EXPECT_EQ(Pend().ubWeightDec, 1);
  EXPECT_EQ(RText(xSclWeight), "1.1");
  EXPECT_EQ(ctx_->ubState, ST_SCALE);

  // A tare above the weight: the cashier reads that the weight is under,
  // and nothing is held.
  Pend() = reg_pend{};
  ctx_->ubState = ctx_->ubPreState;
  Tare(6, 2000);
  bridge_.QueueAnswer("yes");
  Lines();
  EXPECT_EQ(Key(kScaleKey, "6"), -95);
  EXPECT_TRUE(Has(Lines(), "err -95 UNDER WEIGHT"));
  EXPECT_FALSE(Held());
  EXPECT_NE(ctx_->ubState, ST_SCALE);
}

TEST_F(ScaleKeyTest, TareKeyedByHandTakesTwoPresses) {
  FakeScale scale(1, 0, [](const std::string&) { return Weight(" 1.250"); });
  SetStatus(kScaleKey, kKg);
  Tare(20, 200);
  ctx_->ubState = ST_START;
  EXPECT_EQ(Scale("20"), 0);
  EXPECT_TRUE(Pend().ubFlags2 & kPend2TareByHand);
  EXPECT_FALSE(Held());
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Scale("3"), -39);          // a tare weight needs decimals
  EXPECT_EQ(Scale("0.3"), -26);        // above the limit of tare 20
  EXPECT_EQ(Scale("0.3001"), -174);    // too many decimals
  EXPECT_TRUE(scale.Commands().empty());
  Tare(20, 500);
  bridge_.QueueAnswer("yes");
  ASSERT_EQ(Scale("0.3"), 0);
  EXPECT_EQ(Pend().slWeight, 950);
  EXPECT_EQ(scale.Commands().size(), 1u);
}

TEST_F(ScaleKeyTest, AWeightBoxNobodyAnswersEndsTheWeighing) {
  // Should the terminal keep weighing, the sixth reading brings a NO.
  int readings = 0;
  FakeScale scale(1, 0, [&](const std::string&) {
    if (++readings == 5) bridge_.QueueAnswer("no");
    return Weight(" 1.250");
  });
  SetStatus(kScaleKey, kKg);
  EXPECT_EQ(Scale(""), -302);
  EXPECT_FALSE(Held());
  EXPECT_EQ(scale.Commands().size(), 1u);
  // The handheld context has no box: its first reading stands.
  key_event ev = Event(kScaleKey, "");
  EXPECT_EQ(RegScale(&xOrdGP, &ev, 0, 0), 2);
  EXPECT_EQ(RText(xSclWeight), "1.25");
  EXPECT_EQ(scale.Commands().size(), 2u);
}

TEST_F(ScaleKeyTest, Refusals) {
  struct Case {
    const char* what;
    uint8_t status;
    const char* digits;
    int rc;
  };
  const Case cases[] = {
      {"tare not allowed", kNoTare | kManual | kKg, "5", -130},
      {"tare needs a manager", kTareMgr | kManual | kKg, "5", -32},
      {"tare compulsory", kTareReq | kManual | kKg, "1.5", -58},
  };
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  for (const Case& c : cases) {
    Pend() = reg_pend{};
    SetStatus(kScaleKey, c.status);
    EXPECT_EQ(Scale(c.digits), c.rc) << c.what;
    EXPECT_FALSE(Held()) << c.what;
  }
  // SCALE after X/TIME.
  Pend() = reg_pend{};
  SetStatus(kScaleKey, kManual | kKg);
  Pend().slMult = 200;
  EXPECT_EQ(Scale("1.5"), -27);
  EXPECT_FALSE(Held());
}

TEST_F(ScaleKeyTest, AScalePluWeighsWithoutAQuestion) {
  FakeScale scale(1, 0, [](const std::string&) { return Weight(" 1.250"); });
  ScalePlu(8, 200);
  Tare(5, 150);
  uint8_t g[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(kScale - 1), 1, g), 1);
  g[14] |= 0x20;  // auto scale
  g[20] = 0x05;   // auto tare 5
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(kScale - 1), 1, g), 0);
  ASSERT_EQ(Ring(8), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Qty(0), 1100);
  EXPECT_EQ(Aux(0)->slAmount, 220);
  EXPECT_EQ(bridge_.PendingAnswers(), 0u);
  EXPECT_TRUE(Has(Lines(), "note 1.250 kg"));
}

}  // namespace

// The SCALE key's reading of a weight: a scale on a pseudo-terminal read
// until the operator confirms the weight (or motion refuses it), and a
// weight keyed by hand, in kilograms or pounds.
namespace {

// Type 0: LF, six weight characters, the unit, then the status after "S".
std::string Usa(const std::string& weight6, const std::string& unit, const std::string& status) {
  return "\n" + weight6 + unit + "\r\nS" + status + "\r\x03";
}

std::string R(const uint8_t* r) {
  char text[48] = {};
  BcdChg(RA, r, 16, text, sizeof text);
  return text;
}

class ScaleTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    SetSetting("scale.timeout_ms", "2000");
  }
};

TEST_F(ScaleTest, RegScaleAsksTheOperatorAndWeighsAgainUntilAnswered) {
  int reading = 0;
  FakeScale scale(1, 0, [&](const std::string&) {
    return ++reading == 1 ? Usa(" 1.250", "kg", "10") : Usa(" 1.250", "kg", "00");
  });
  key_event item{};
  bridge_.QueueAnswer("cancel");  // no answer: weigh again
  bridge_.QueueAnswer("yes");
  EXPECT_EQ(RegScale(ctx_, &item, 0, 0), 2);
  EXPECT_EQ(R(xSclWeight), "1.25");
  EXPECT_EQ(item.acDigits[0], '\0');
  const auto lines = Lines();
  EXPECT_TRUE(Has(lines, "ask SCALE MOTION -> cancel")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "ask 1.250 kg -> yes"));
  EXPECT_TRUE(Has(lines, "note 1.250 kg"));

  bridge_.QueueAnswer("no");
  EXPECT_EQ(RegScale(ctx_, &item, 0, 0), -302);
}

TEST_F(ScaleTest, RegScaleNeverEndsWithAnEarlierWeight) {
  // A first reading in motion taken at once is the motion, not the weight
  // of an earlier item still in xSclWeight.
  FakeScale scale(1, 0, [](const std::string&) { return Usa(" 2.000", "kg", "10"); });
  key_event item{};
  EXPECT_EQ(RegScale(ctx_, &item, 0, 1), -93);
  EXPECT_TRUE(Has(Lines(), "note SCALE MOTION"));
  bridge_.QueueAnswer("yes");
  EXPECT_EQ(RegScale(ctx_, &item, 0, 0), -93);
}

TEST_F(ScaleTest, RegScaleTakesAKeyedWeight) {
  key_event item{};
  std::strcpy(item.acDigits, "1.5");
  EXPECT_EQ(RegScale(ctx_, &item, 0, -998), -157);
  EXPECT_EQ(R(xSclWeight), "1.5");
  EXPECT_TRUE(Has(Lines(), "note 1.5 kg"));
  ctx_->xPendReg.ubFlags2 |= kPend2WeightLb;
  std::strcpy(item.acDigits, "2.25");
  EXPECT_EQ(RegScale(ctx_, &item, 0, -998), -157);
  EXPECT_TRUE(Has(Lines(), "note 2.25 lb"));
}

}  // namespace
