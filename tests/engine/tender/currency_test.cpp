// Foreign currency: conversion arithmetic under both base currencies, the
// CURR.CONV keys, a tender keyed in a foreign currency, and the foreign lines
// of the receipt with their print options.
#include "engine/tender/currency.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/print.h"
#include "engine/register_fixture.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tender.h"
#include "store/options.h"
#include "store/tender_data.h"

namespace {

// Amounts are converted between the home currency and numbered foreign ones, by calling the
// conversion functions directly and by pressing keys on a register that has been set up and signed
// on. A test first chooses the base currency and writes rates into the function key records, then
// rings a sale, because the conversion key works on the subtotal standing at that moment. What the
// key stores in ctx_ is then used by the tender and compared with the arithmetic of the receipt.
// The last tests set the print options and catch the foreign lines in memory instead of on paper.
constexpr int kPluKey = 167;
constexpr int kLocal = 0, kEuro = 1;

class CurrencyTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }
  // Caught() points ctx_ at a buffer of its own, so collection is switched off here before the
  // base class tears the register down.
  void TearDown() override {
    ctx_->ubPaidCollect = 0;
    ctx_->pubPaidLines = nullptr;
    RegisterTest::TearDown();
  }
  // CURR.CONV n: RATE (8 BCD digits) and its decimal position.
  static void Rate(int n, uint32_t rate, int decimals) {
    // The record is read, changed and written back, so the key's other settings survive. Key code
    // 26 is currency 1 and a record's index is its code less one, hence 25 + n - 1.
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(25 + n - 1), 1, &k), 1);
    // Two decimal digits go into each byte, filled from the last byte backward. A rate of 12345
    // gives 0x45, then 0x23, then 0x01, and the first byte stays 0x00; with 4 decimals it reads as
    // 1.2345.
    for (int i = 3; i >= 0; --i, rate /= 100) k.aubAmount[i] = uint8_t((rate / 10 % 10) << 4 | rate % 10);
    k.ubStatus3 = uint8_t(decimals);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(25 + n - 1), 1, &k), 0);
  }
  static void Base(int euro) { ASSERT_EQ(SetOpt(gen::kBaseCurrency, euro), 0); }
  void Sale(int n) {
    for (int i = 1; i <= n; ++i) ASSERT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0) << i;
  }
  // Calls the key's handler without the key loop, so a test can compare the handler's own return
  // code.
  int Direct(int code, const char* digits = "") {
    key_event ev = Event(code, digits);
    return RegFuncConv(ctx_, &ev);
  }
  // Lines printed through the print filter, caught in the paid-order area.
  std::vector<std::string> Caught(int kind, int32_t amount, int currency) {
    // The buffer lives only as long as this call, so the pointer in ctx_ is cleared before
    // returning. The line count stays in ctx_ and is read afterwards.
    std::vector<uint8_t> area(size_t(kPaidLinesMax) * kPaidLineLen, 0);
    ctx_->pubPaidLines = area.data();
    ctx_->uwPaidLineCnt = 0;
    ctx_->ubPaidCollect = 1;
    uint16_t counter = 0;
    EXPECT_EQ(PrtForeign1(ctx_, kind, amount, 0, &counter, kLineNormal, 0, currency), 0);
    ctx_->ubPaidCollect = 0;
    ctx_->pubPaidLines = nullptr;
    std::vector<std::string> out;
    // A line that fills its whole slot need not end in a NUL, so the length is bounded by
    // kPaidLineLen.
    for (int i = 0; i < ctx_->uwPaidLineCnt; ++i)
      out.emplace_back(reinterpret_cast<const char*>(area.data()) + size_t(i) * kPaidLineLen,
                       strnlen(reinterpret_cast<const char*>(area.data()) + size_t(i) * kPaidLineLen, kPaidLineLen));
    return out;
  }
};

TEST_F(CurrencyTest, ConversionsRoundHalfUpOnTheFirstDroppedDigit) {
  // With the euro as base the amount is multiplied by the currency's own rate: 1000 x 1.2345 =
  // 1234.5, kept as 1235. With a local base it is divided by rate 1, and for another currency then
  // multiplied by that currency's rate: 1000 / 7.0 x 3.0 = 428.57, kept as 429. The exact halves,
  // such as 1004 / 8 = 125.5 giving 126, pin the rounding direction.
  const struct {
    const char* what;
    int base;
    int n;
    uint32_t rate;
    int decimals;
    uint32_t rate1;  // CURR.CONV1 (for n > 1)
    int decimals1;
    int32_t home;
    int32_t foreign;
  } cases[] = {
      {"euro base multiplies", kEuro, 1, 12345, 4, 0, 0, 1000, 1235},
      {"a negative amount rounds away from zero", kEuro, 1, 12345, 4, 0, 0, -1000, -1235},
      {"below half rounds down", kEuro, 2, 12344, 4, 1, 0, 1000, 1234},
      {"euro base ignores rate 1", kEuro, 3, 5, 1, 4, 0, 1001, 501},
      {"local base divides by rate 1", kLocal, 1, 4, 0, 0, 0, 1000, 250},
      {"local base, six-place rate 1", kLocal, 1, 195583, 5, 0, 0, 1000, 511},
      {"local base, half exactly", kLocal, 1, 8, 0, 0, 0, 1004, 126},
      {"other currencies go through currency 1", kLocal, 3, 2, 0, 4, 0, 1000, 500},
      {"... with decimals on both rates", kLocal, 2, 30, 1, 70, 1, 1000, 429},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Base(c.base);
    if (c.n == 1) {
      Rate(1, c.rate, c.decimals);
    } else {
      // Rate 1 is written under the euro base too, so a conversion that wrongly used it would
      // show: 1001 x 0.5 is 501 only if the 4 is ignored.
      Rate(1, c.rate1, c.decimals1);
      Rate(c.n, c.rate, c.decimals);
    }
    int32_t out = -1;
    ASSERT_EQ(Total2Forn25(ctx_, c.home, c.n, &out), 0);
    EXPECT_EQ(out, c.foreign);
    // Base2Foreign takes no currency number and is compared for currency 1 only, where it has to
    // agree with the receipt's conversion.
    if (c.n == 1) {
      ASSERT_EQ(Base2Foreign(c.home, &out), 0);
      EXPECT_EQ(out, c.foreign);
    }
  }
  EXPECT_EQ(ctx_->ubConvNo, 0);  // a receipt's conversion leaves no currency active
}

TEST_F(CurrencyTest, ForeignAmountsConvertBackToHome) {
  // The way back inverts the formula: divide by the rate under the euro base, or multiply by rate
  // 1 and divide by the currency's own rate under a local base, as in 100 x 7 / 3 = 233.33.
  // Rounding happens in each direction, so 1235 comes back as 1000 although 1000.40 was computed.
  const struct {
    int base;
    int n;
    uint32_t rate;
    int decimals;
    uint32_t rate1;
    int32_t foreign;
    int32_t home;
  } cases[] = {
      {kEuro, 1, 12345, 4, 0, 2000, 1620},  // 1620.09
      {kEuro, 1, 12345, 4, 0, 1235, 1000},  // 1000.40
      {kLocal, 1, 4, 0, 0, 250, 1000},
      {kLocal, 3, 2, 0, 4, 500, 1000},
      {kLocal, 2, 3, 0, 7, 100, 233},  // 233.33
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.n) + " " + std::to_string(c.foreign));
    Base(c.base);
    Rate(1, c.n == 1 ? c.rate : c.rate1, c.n == 1 ? c.decimals : 0);
    if (c.n != 1) Rate(c.n, c.rate, c.decimals);
    int32_t home = -1;
    ASSERT_EQ(Foreign2Home(c.foreign, c.n, &home), 0);
    EXPECT_EQ(home, c.home);
  }
}

TEST_F(CurrencyTest, RatesThatCannotConvert) {
  uint8_t rate[kRealSize];
  // A rate of zero is refused with -44, while a decimal position out of range gives -51.
  // MkConvRate is given the key code, 27 for currency 2.
  Rate(2, 0, 0);
  EXPECT_EQ(MkConvRate(27, rate), -44);
  Rate(2, 15, 7);  // decimal position beyond 6
  EXPECT_EQ(MkConvRate(27, rate), -51);
  // With a local base, currency 3 needs currency 1's rate as well.
  Base(kLocal);
  Rate(1, 0, 0);
  Rate(3, 2, 0);
  int32_t out = 0;
  EXPECT_EQ(Total2Forn25(ctx_, 1000, 3, &out), -44);
  EXPECT_EQ(Total2Forn25(ctx_, 1000, 6, &out), -51);
  // Only rate 1 changes before the same call is repeated, which shows that the earlier -44 came
  // from it and not from currency 3.
  Rate(1, 4, 0);
  EXPECT_EQ(Total2Forn25(ctx_, 1000, 3, &out), 0);
}

TEST_F(CurrencyTest, TheKeyShowsTheSubtotalInItsCurrency) {
  Base(kEuro);
  Rate(2, 12345, 4);
  Sale(10);  // 10.00
  // 10.00 x 1.2345 = 12.345, stored as 1235.
  ASSERT_EQ(Key(27), 0);
  EXPECT_EQ(ctx_->ubConvNo, 2);
  EXPECT_EQ(ctx_->slForeignDue, 1235);
  EXPECT_EQ(ctx_->uwLastCode, 27);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(CurrencyTest, UnderALocalBaseTheKeyConvertsAsTheReceiptDoes) {
  Base(kLocal);
  Rate(1, 4, 0);
  Rate(3, 2, 0);
  Sale(10);
  ASSERT_EQ(Key(26), 0);
  int32_t receipt = 0;
  ASSERT_EQ(Base2Foreign(1000, &receipt), 0);
  EXPECT_EQ(ctx_->slForeignDue, 250);
  EXPECT_EQ(ctx_->slForeignDue, receipt);
  // A second conversion key replaces the first: the due goes from 1000 / 4 = 250 to 1000 / 4 x 2 =
  // 500, still computed from the home subtotal.
  ASSERT_EQ(Key(28), 0);
  ASSERT_EQ(Total2Forn25(ctx_, 1000, 3, &receipt), 0);
  EXPECT_EQ(ctx_->slForeignDue, 500);
  EXPECT_EQ(ctx_->slForeignDue, receipt);
}

TEST_F(CurrencyTest, AfterAPartPaymentTheKeyConvertsTheBalance) {
  Base(kEuro);
  Rate(1, 12345, 4);
  Sale(10);
  ASSERT_EQ(Key(kFcCash, "400"), 0);
  ASSERT_EQ(ctx_->ubState, ST_SPLTEND);
  ASSERT_EQ(Key(26), 0);
  EXPECT_EQ(ctx_->slForeignDue, 741);  // 6.00 x 1.2345 = 7.407
  // The balance paid in the currency closes the sale without change.
  ASSERT_EQ(Key(kFcCash, "741"), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  int32_t change = -1;
  std::memcpy(&change, &TendPrnBlk(ctx_)->aslHead[kTpWordChange], 4);
  EXPECT_EQ(change, 0);
}

// The cash keyed equals the due shown before the last item. Were it compared with that older
// figure, the sale would close with 1.00 unpaid; its home value of 10.00 against 11.00 leaves a
// split tender instead.
TEST_F(CurrencyTest, AnItemRungAfterTheKeyIsNotPaidByTheOlderForeignDue) {
  Base(kEuro);
  Rate(1, 12345, 4);
  Sale(10);
  ASSERT_EQ(Key(26), 0);  // 12.35 in currency 1
  ASSERT_EQ(Key(kPluKey, "1"), 0);  // 11.00 now: 13.58
  ASSERT_EQ(Key(kFcCash, "1235"), 0);
  EXPECT_EQ(ctx_->ubState, ST_SPLTEND);
  ASSERT_EQ(TendPrnBlk(ctx_)->ubTendCnt, 1);
  int32_t home = 0;  // the block is packed: read through a copy
  std::memcpy(&home, &TendEntries(ctx_)[0].slTendered, 4);
  EXPECT_EQ(home, 1000);  // the home value of 12.35
  EXPECT_EQ(ctx_->slAmountDue, 100);
}

TEST_F(CurrencyTest, RefusedKeysLeaveNoCurrencyActive) {
  Sale(10);
  Rate(2, 0, 0);
  EXPECT_EQ(Direct(27), -44);
  // The rate is made valid first, so that the keyed digits alone cause the -67.
  Rate(2, 12345, 4);
  EXPECT_EQ(Direct(27, "5"), -67);
  EXPECT_EQ(ctx_->ubConvNo, 0);
  EXPECT_EQ(ctx_->slForeignDue, 0);
}

TEST_F(CurrencyTest, ATenderInTheCurrencyGivesChangeInHomeUnits) {
  Base(kEuro);
  Rate(1, 12345, 4);
  Sale(10);
  ASSERT_EQ(Key(26), 0);  // due 12.35 in currency 1
  ASSERT_EQ(Key(kFcCash, "2000"), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  const tend_prn_blk* blk = TendPrnBlk(ctx_);
  // The block is packed: its values are read through a copy.
  int32_t vals[4] = {};
  std::memcpy(vals, blk->aslVal, sizeof vals);
  // 20.00 less the due of 12.35, both in currency 1.
  EXPECT_EQ(vals[2], 765);  // the foreign change kept for the receipt
  int32_t change = 0;
  std::memcpy(&change, &blk->aslHead[kTpWordChange], 4);
  EXPECT_EQ(change, 620);  // 20.00 / 1.2345 = 16.20 home, less 10.00
  EXPECT_EQ(ctx_->slForeignTend, 2000);
  EXPECT_EQ(vals[1], 1620);  // tendered, in home units
  // The finished tender leaves no currency, change or home amount behind.
  EXPECT_EQ(ctx_->ubConvNo, 0);
  EXPECT_EQ(ctx_->slForeignChange, 0);
  EXPECT_EQ(ctx_->slHomeTend, 0);

  // The next sale is paid at home again, without the foreign change.
  Sale(1);
  // No conversion key is pressed here, so 5.00 is a home amount: less 1.00 it gives 4.00 change,
  // and the foreign change slot must be back at zero.
  ASSERT_EQ(Key(kFcCash, "500"), 0);
  std::memcpy(&change, &blk->aslHead[kTpWordChange], 4);
  EXPECT_EQ(change, 400);
  std::memcpy(vals, blk->aslVal, sizeof vals);
  EXPECT_EQ(vals[2], 0);
  EXPECT_EQ(ctx_->ubConvNo, 0);
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

// Kinds 0 to 2 are total, tender and change under the currency 1 options; kinds 3 to 5 are the
// same three under the all-currency options. An all-currency bit also turns on the matching lower
// kind, so all_total prints kinds 0 and 3.
TEST_F(CurrencyTest, EachLineKindPrintsUnderTheBitsThatNameIt) {
  struct Bits {
    int f1_total, f1_tender, f1_change, all_total, all_tender, all_change;
  };
  // All six options are written for each row, so nothing carries over from the row before.
  auto set = [](const Bits& b) {
    ASSERT_EQ(SetOpt(print::kForeign1Total, b.f1_total), 0);
    ASSERT_EQ(SetOpt(print::kForeign1Tender, b.f1_tender), 0);
    ASSERT_EQ(SetOpt(print::kForeign1Change, b.f1_change), 0);
    ASSERT_EQ(SetOpt(print::kAllCurrencyTotal, b.all_total), 0);
    ASSERT_EQ(SetOpt(print::kAllCurrencyTender, b.all_tender), 0);
    ASSERT_EQ(SetOpt(print::kAllCurrencyChange, b.all_change), 0);
  };
  const struct {
    Bits bits;
    bool prints[6];  // kinds 0..5
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, {false, false, false, false, false, false}},
      {{1, 0, 0, 0, 0, 0}, {true, false, false, false, false, false}},
      {{0, 1, 0, 0, 0, 0}, {false, true, false, false, false, false}},
      {{0, 0, 1, 0, 0, 0}, {false, false, true, false, false, false}},
      {{0, 0, 0, 1, 0, 0}, {true, false, false, true, false, false}},
      {{0, 0, 0, 0, 1, 0}, {false, true, false, false, true, false}},
      {{0, 0, 0, 0, 0, 1}, {false, false, true, false, false, true}},
  };
  for (const auto& c : cases) {
    set(c.bits);
    for (int kind = 0; kind < 6; ++kind) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " bits " + std::to_string(c.bits.f1_total) +
                   std::to_string(c.bits.f1_tender) + std::to_string(c.bits.f1_change) +
                   std::to_string(c.bits.all_total) + std::to_string(c.bits.all_tender) +
                   std::to_string(c.bits.all_change));
      EXPECT_EQ(Caught(kind, 100, 1).size(), c.prints[kind] ? 1u : 0u);
    }
  }
}

TEST_F(CurrencyTest, TheLineHoldsTheSymbolInTenColumnsThenTheAmount) {
  ASSERT_EQ(SetOpt(print::kForeign1Total, 1), 0);
  ASSERT_EQ(SetOpt(print::kAllCurrencyTotal, 1), 0);
  // A symbol shorter than its field: "$" and NULs.
  std::memcpy(FileAddr(F_PRINT_OPT) + print::kConvCurrencySymbol[1].byte, "$\0\0", 3);
  // The amount starts after sixteen characters whatever the symbol's length, so the NULs behind
  // "$" have to come out as blanks and not end the line early.
  EXPECT_EQ(Caught(3, 123456, 2), std::vector<std::string>{"      $         1234.56"});
  EXPECT_EQ(Caught(0, -5, 2), std::vector<std::string>{"      $         -0.05"});
  std::memcpy(FileAddr(F_PRINT_OPT) + print::kHomeCurrencySymbol.byte, "EUR", 3);
  // Currency 0 selects the home symbol.
  EXPECT_EQ(Caught(0, 100, 0), std::vector<std::string>{"      EUR       1.00"});
}

}  // namespace
