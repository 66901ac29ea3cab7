// Taxes: rounding, the three tax kinds, tax 6 inside the others, exemption
// and VAT in the sum, posting of lines into the accumulators, tax status of
// PLUs and keys, and the tax table's stored and edit forms.
#include "engine/sale/tax.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/register_fixture.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

void PutBcd(uint64_t value, uint8_t* bcd, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
}
uint64_t GetBcd(const uint8_t* bcd, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v * 100 + (bcd[i] >> 4) * 10 + (bcd[i] & 0x0F);
  return v;
}

class TaxTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    for (int k = 1; k <= kTaxCount; ++k) SetTax(k, 0, TAX_ADDON);
  }

  static tax_rec Rec(int tax) {
    tax_rec r{};
    EXPECT_EQ(GetFileRec(F_TAXTBL, uint16_t(tax - 1), 1, &r), 1);
    return r;
  }
  static void Put(int tax, const tax_rec& r) { ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(tax - 1), 1, &r), 0); }
  // Rate in thousandths of a percent.
  static void SetTax(int tax, uint32_t rate, int kind, uint8_t byte3_extra = 0, uint8_t byte4 = 0) {
    tax_rec r{};
    PutBcd(rate, r.aubRate, 3);
    r.ubKind = uint8_t(kind << 1 | byte3_extra);
    r.ubInside5 = byte4;
    Put(tax, r);
  }
  // A tax table in stored form: widths of the non-repeating then the repeating breaks.
  static void SetTable(int tax, uint32_t notax, uint32_t first, std::vector<uint32_t> nr, std::vector<uint32_t> rep) {
    tax_rec r{};
    r.ubKind = TAX_TABLE << 1;
    PutBcd(notax, r.aubNotaxAmt, 3);
    PutBcd(first, r.aubFtaxAmt, 2);
    PutBcd(nr.size(), &r.ubNrBreaks, 1);
    PutBcd(rep.size(), &r.ubRBreaks, 1);
    uint32_t tn = 0, tr = 0, i = 0;
    for (uint32_t w : nr) PutBcd(w, r.aubBreaks[i++], 2), tn += w;
    for (uint32_t w : rep) PutBcd(w, r.aubBreaks[i++], 2), tr += w;
    PutBcd(tn, r.aubNrTtl, 3);
    PutBcd(tr, r.aubRTtl, 3);
    Put(tax, r);
  }
  static void SetKeyTaxes(int code, uint8_t byte20, uint8_t byte21 = 0, uint8_t byte22 = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = byte20;
    k.ubStatus2 = byte21;
    k.ubStatus3 = byte22;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // Status group n (1-based) with its option bytes 12..15.
  static void SetGroup(int n, uint8_t b12, uint8_t b13 = 0, uint8_t b14 = 0, uint8_t b15 = 0) {
    uint8_t g[36] = {};
    g[12] = b12, g[13] = b13, g[14] = b14, g[15] = b15;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 0);
  }
  static int32_t Tax(int tax, int32_t amount) {
    const tax_rec r = Rec(tax);
    int32_t out = -12345;
    EXPECT_EQ(TaxCal(tax, amount, r.aubRate, (r.ubKind >> 1) & 3, &out), 0);
    return out;
  }
  static itemz_rec Plu(uint8_t taxes, uint16_t group = 0) {
    itemz_rec l{};
    l.ubType = ITM_PLU;
    l.ubTax = taxes;
    l.uwStatus = group;
    return l;
  }
};

// Member bits of the tax sets: taxes 1..6.
constexpr uint8_t kM1 = 0x02, kM2 = 0x04, kM3 = 0x08, kM6 = 0x80;

TEST_F(TaxTest, RoundingFollowsTheOptionOfEachKind) {
  struct Case {
    int kind;
    int option;  // value of the kind's option
    int32_t value;
    uint8_t last, frac;
    int32_t want;
  };
  const Case cases[] = {
      // Kind 0 is always "UP AT .5", whatever the options say.
      {ROUND_HALF_UP, 2, 8, 0x8C, 0x50, 9},
      {ROUND_HALF_UP, 2, 8, 0x8C, 0x49, 8},
      // "UP AT .5", "ALWAYS UP", "ALWAYS DOWN" and 3 (acts like down).
      {ROUND_TAX, 0, 8, 0x8C, 0x25, 8},
      {ROUND_TAX, 0, 8, 0x8C, 0x50, 9},
      {ROUND_TAX, 1, 8, 0x8C, 0x25, 9},
      {ROUND_TAX, 1, 8, 0x8C, 0x09, 8},  // below a tenth of the unit: dropped
      {ROUND_TAX, 2, 8, 0x8C, 0x99, 8},
      {ROUND_TAX, 3, 8, 0x8C, 0x99, 8},
      {ROUND_SPLIT, 0, 33, 0x3C, 0x33, 33},
      {ROUND_SPLIT, 1, 33, 0x3C, 0x33, 34},
      {ROUND_PERCENT, 1, 12, 0x2C, 0x10, 13},
      {ROUND_PERCENT, 2, 12, 0x2C, 0x90, 12},
      // Negative values round their magnitude.
      {ROUND_TAX, 0, -8, 0x8D, 0x50, -9},
      {ROUND_TAX, 1, -8, 0x8D, 0x10, -9},
      {ROUND_TAX, 2, -8, 0x8D, 0x90, -8},
      // -0.5: integer part 0, sign nibble negative.
      {ROUND_HALF_UP, 0, 0, 0x0D, 0x50, -1},
      {ROUND_HALF_UP, 0, 0, 0x0D, 0x40, 0},
      {ROUND_HALF_UP, 0, 0, 0x00, 0x50, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(tax::kTaxRoundingFactor, c.kind == ROUND_TAX ? c.option : 0), 0);
    ASSERT_EQ(SetOpt(gen::kRoundingOnSplitPrice, c.kind == ROUND_SPLIT ? c.option : 0), 0);
    ASSERT_EQ(SetOpt(gen::kRoundingOnPercent, c.kind == ROUND_PERCENT ? c.option : 0), 0);
    if (c.kind == ROUND_HALF_UP) {
      ASSERT_EQ(SetOpt(tax::kTaxRoundingFactor, c.option), 0);
      ASSERT_EQ(SetOpt(gen::kRoundingOnSplitPrice, c.option), 0);
    }
    EXPECT_EQ(RoundFunc(c.value, c.last, c.frac, c.kind), c.want)
        << "kind " << c.kind << " option " << c.option << " value " << c.value << " frac " << int(c.frac);
  }
}

TEST_F(TaxTest, AddOnAndIncludedTaxesRoundByTheTaxOption) {
  SetTax(1, 8250, TAX_ADDON);
  SetTax(2, 20000, TAX_VAT);
  struct Case {
    int option, tax;
    int32_t amount, want;
  };
  const Case cases[] = {
      {0, 1, 100, 8},     {1, 1, 100, 9},     {2, 1, 100, 8},      // 8.25
      {0, 1, 1000, 83},   {1, 1, 1000, 83},   {2, 1, 1000, 82},    // 82.5
      {0, 1, -100, -8},   {1, 1, -100, -9},   {0, 1, -1000, -83},  // sign of the amount
      {0, 1, 0, 0},       {0, 1, 2000000000, 165000000},
      {0, 2, 120, 20},    {0, 2, -120, -20},                       // 20 % included in 120
      {0, 2, 100, 17},    {1, 2, 100, 17},    {2, 2, 100, 16},     // 16.67
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(tax::kTaxRoundingFactor, c.option), 0);
    EXPECT_EQ(Tax(c.tax, c.amount), c.want) << "tax " << c.tax << " amount " << c.amount << " option " << c.option;
  }
}

TEST_F(TaxTest, TaxTableStepsThroughItsBreaks) {
  // Untaxed up to 10, first step 1, widths 10 and 15, no repeating part.
  SetTable(3, 10, 1, {10, 15}, {});
  // The same with two repeating widths 5 and 10 behind them.
  SetTable(4, 10, 1, {10, 15}, {5, 10});
  // The table's steps are whole units: the rounding option plays no part.
  ASSERT_EQ(SetOpt(tax::kTaxRoundingFactor, 1), 0);
  struct Case {
    int tax;
    int32_t amount, want;
  };
  const Case cases[] = {
      {3, 0, 0},   {3, 10, 0},  {3, 11, 1},  {3, 20, 1},  {3, 21, 2},  {3, 35, 2},
      {3, 36, 2},  {3, 5000, 2}, {3, -21, -2},
      {4, 35, 2},  {4, 36, 3},  {4, 40, 3},  {4, 41, 4},  {4, 50, 4},  {4, 51, 5},
      {4, 65, 6},  {4, 66, 7},  {4, -51, -5},
  };
  for (const Case& c : cases) EXPECT_EQ(Tax(c.tax, c.amount), c.want) << "tax " << c.tax << " amount " << c.amount;

  SetTable(5, 10, 1, {}, {});  // no breaks at all: never taxed
  EXPECT_EQ(Tax(5, 500), 0);
}

TEST_F(TaxTest, ADamagedTaxRecordIsAnErrorNotATax) {
  SetTable(3, 10, 1, {10, 15}, {});
  tax_rec r = Rec(3);
  r.aubBreaks[0][1] = 0x1A;  // not a digit
  Put(3, r);
  int32_t out = 7;
  EXPECT_EQ(TaxCal(3, 30, r.aubRate, TAX_TABLE, &out), -4);
  SetTax(1, 0, TAX_ADDON);
  r = Rec(1);
  r.aubRate[2] = 0xF0;
  Put(1, r);
  EXPECT_LT(EachTaxCal(1, 100, 0, &out), 0);
  EXPECT_EQ(TaxCal(1, INT32_MIN, Rec(2).aubRate, TAX_ADDON, &out), -51);
}

TEST_F(TaxTest, TaxSixIsLeviedInsideTheTaxesItsRecordNames) {
  SetTax(1, 10000, TAX_ADDON);
  SetTax(2, 10000, TAX_ADDON);
  SetTax(5, 10000, TAX_ADDON);
  // Tax 6 at 5 %, inside tax 1 (byte 3 bit 3) and tax 5 (byte 4 bit 1).
  SetTax(6, 5000, TAX_ADDON, 0x08, 0x02);
  struct Case {
    int tax;
    int32_t taxable, inside, want;
  };
  const Case cases[] = {
      {1, 1000, 1000, 105},   // 10 % of 1000 + 50
      {1, 1000, 400, 102},    // 10 % of 1000 + 20
      {1, 1000, 0, 100},
      {2, 1000, 1000, 100},   // tax 6 is not inside tax 2
      {5, 1000, 1000, 105},
      {6, 1000, 1000, 50},    // tax 6 alone
      {1, 0, 1000, 0},        // nothing taxable
      {1, -1000, -1000, -105},
  };
  for (const Case& c : cases) {
    int32_t out = -1;
    ASSERT_EQ(EachTaxCal(c.tax, c.taxable, c.inside, &out), 0);
    EXPECT_EQ(out, c.want) << "tax " << c.tax << " taxable " << c.taxable << " inside " << c.inside;
  }
}

TEST_F(TaxTest, AllTaxesHonourExemptionAndKeepVatOutOfTheSum) {
  SetTax(1, 10000, TAX_ADDON);
  SetTax(2, 5000, TAX_ADDON);
  SetTax(3, 20000, TAX_VAT);
  SetTax(6, 1000, TAX_ADDON, 0x08);  // inside tax 1
  tax_able t{};
  t.aslTaxable[0] = 1000;
  t.aslTaxable[1] = 1000;
  t.aslTaxable[2] = 1200;
  t.aslTaxable[5] = 1000;
  t.aslInTax6[0] = 1000;
  ctx_->aubTaxExempt[0] = 0x02;  // tax 2 exempt
  struct Case {
    int flags;
    int32_t want[7];
  };
  const Case cases[] = {
      {0, {101, 0, 200, 0, 0, 10, 111}},      // tax 2 exempted; VAT kept out of the sum
      {2, {101, 50, 200, 0, 0, 10, 161}},     // other flags keep the exempt tax
      {100, {101, 0, 200, 0, 0, 10, 311}},    // VAT counted
      {104, {101, 50, 200, 0, 0, 10, 361}},
  };
  for (const Case& c : cases) {
    int32_t a[7];
    ASSERT_EQ(GetTaxAmt(ctx_, &t, a, c.flags), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], c.want[i]) << "flags " << c.flags << " amount " << i;
  }
}

TEST_F(TaxTest, APluLinePostsItsTaxesIntoTheSaleTrayAndDiscountRecords) {
  SetGroup(1, 0, 0, 0, 0x20);   // allows discounts
  SetGroup(2, 0, 0x80, 0, 0);   // hash
  SetKeyTaxes(193, kM1);        // "BUY1 GET1 FREE" taxable by tax 1
  tax_blk acc{};
  const int32_t work[2] = {100, 0};

  itemz_rec a = Plu(0x21, 1);  // taxes 1 and 6, discountable
  Tax2Able(ctx_, work, &a, &acc, 500, 0);
  itemz_rec b = Plu(0x01, 0);  // tax 1, no group
  Tax2Able(ctx_, work, &b, &acc, -200, 0);
  itemz_rec c = Plu(0x23, 1);  // taxes 1, 2, 6 in promo mode: tax 1 belongs to the promotion key
  c.ubFlag30 = kItm30Promo;
  Tax2Able(ctx_, work, &c, &acc, 300, 0);
  itemz_rec h = Plu(0x02, 2);  // hash, tax 2
  Tax2Able(ctx_, work, &h, &acc, 70, 0);
  itemz_rec w = h;             // hash in waste mode: not in the hash record
  w.ubFlag30 = kItm30Waste;
  Tax2Able(ctx_, work, &w, &acc, 5, 0);
  itemz_rec p{};               // a percent line adds only to the sale and tray totals
  p.ubType = ITM_PCNT;
  Tax2Able(ctx_, work, &p, &acc, -40, 0);

  for (int r : {TAX_REC_SALE, TAX_REC_TRAY}) {
    const tax_able& x = acc.axAble[r];
    EXPECT_EQ(x.aslTaxable[0], 300) << r;           // 500 - 200; not the promo line
    EXPECT_EQ(x.aslTaxable[1], 300 + 70 + 5) << r;
    EXPECT_EQ(x.aslTaxable[5], 800) << r;
    EXPECT_EQ(x.aslInTax6[0], 800) << r;            // promo line: tax 6 not with the key's, so inside
    EXPECT_EQ(x.aslInTax6[1], 300) << r;
    EXPECT_EQ(x.slTotal, 500 - 200 + 300 + 70 + 5 - 40) << r;
  }
  for (int r : {TAX_REC_DISC, TAX_REC_TRAY_DISC}) {
    const tax_able& x = acc.axAble[r];
    EXPECT_EQ(x.aslTaxable[0], 500) << r;
    EXPECT_EQ(x.aslTaxable[1], 300) << r;
    EXPECT_EQ(x.slTotal, 800) << r;
  }
  EXPECT_EQ(acc.axAble[TAX_REC_HASH].aslTaxable[1], 70);
  EXPECT_EQ(acc.axAble[TAX_REC_HASH].slTotal, 70);
  EXPECT_EQ(acc.axAble[TAX_REC_FOODSTAMP].slTotal, 0);
  EXPECT_EQ(acc.axAble[TAX_REC_SPARE].slTotal, 0);
}

TEST_F(TaxTest, ANettedLineTakesTheTaxesItSharesWithItsPercentKey) {
  SetGroup(1, 0, 0, 0x04, 0x20);       // food-stamp bit, discountable
  SetKeyTaxes(158, kM1 | kM2 | kM6);   // "%2" taxable by 1, 2, 6
  tax_blk acc{};
  itemz_rec l = Plu(0x80 | 0x25, 1);   // taxes 1, 3, 6, netted
  l.ubFlag2 = 2 << 4;                  // by percent key 2 (code 158)
  Tax2Able(ctx_, nullptr, &l, &acc, 400, 0);
  for (int r : {TAX_REC_SALE, TAX_REC_TRAY, TAX_REC_DISC, TAX_REC_TRAY_DISC}) {
    const tax_able& x = acc.axAble[r];
    EXPECT_EQ(x.aslTaxable[0], 400) << r;
    EXPECT_EQ(x.aslTaxable[2], 0) << r;  // the key is not taxable by 3
    EXPECT_EQ(x.aslTaxable[5], 400) << r;
    EXPECT_EQ(x.aslInTax6[0], 400) << r;
    EXPECT_EQ(x.aslInTax6[2], 0) << r;
    EXPECT_EQ(x.slTotal, 400) << r;
  }
  // The stored status never carries the food-stamp bit: the record gets the total only.
  EXPECT_EQ(acc.axAble[TAX_REC_FOODSTAMP].aslTaxable[0], 0);
  EXPECT_EQ(acc.axAble[TAX_REC_FOODSTAMP].slTotal, 400);

  // A discount share through UpdateTaxable goes into the food-stamp record with its taxes.
  tax_blk d{};
  UpdateTaxable(ctx_, &d, &l, 158, -50, 0);
  EXPECT_EQ(d.axAble[TAX_REC_SALE].aslTaxable[0], -50);
  EXPECT_EQ(d.axAble[TAX_REC_FOODSTAMP].aslTaxable[0], -50);
  EXPECT_EQ(d.axAble[TAX_REC_HASH].slTotal, 0);
  EXPECT_EQ(d.axAble[TAX_REC_TRAY_DISC].slTotal, -50);
}

TEST_F(TaxTest, ADiscountAmountFollowsTheTaxesOfItsSource) {
  SetKeyTaxes(160, kM1 | kM2, 0, 0);        // "%4" taxable by 1 and 2
  SetKeyTaxes(161, kM1 | kM6, 0, 0x40);     // "%5" food-stamp eligible, taxable by 1 and 6
  itemz_rec l = Plu(0x01);
  tax_blk src{};
  src.axAble[0].aslTaxable[0] = 1000;        // only tax 1 has a taxable amount
  src.axAble[0].aslInTax6[0] = 1000;
  src.axAble[0].slTotal = 1000;
  src.axAble[2].slTotal = 0;

  tax_blk acc{};
  UpdateTaxableAmt(ctx_, &l, &src, &acc, 160, -100, 0, 0, 0);
  EXPECT_EQ(acc.axAble[0].aslTaxable[0], -100);
  EXPECT_EQ(acc.axAble[0].aslTaxable[1], 0);  // no source amount of tax 2
  EXPECT_EQ(acc.axAble[0].aslInTax6[0], 0);   // the key is not taxable by 6
  EXPECT_EQ(acc.axAble[0].slTotal, -100);

  tax_blk fs{};
  UpdateTaxableAmt(ctx_, &l, &src, &fs, 161, -100, 1, 0, 0);
  EXPECT_EQ(fs.axAble[0].aslTaxable[0], -100);
  EXPECT_EQ(fs.axAble[0].aslInTax6[0], -100);
  EXPECT_EQ(fs.axAble[0].slTotal, -100);
  // Mode 1 without a food-stamp key posts the total only; nothing when the source total is 0.
  tax_blk m1{};
  UpdateTaxableAmt(ctx_, &l, &src, &m1, 160, -100, 1, 0, 0);
  UpdateTaxableAmt(ctx_, &l, &src, &m1, 160, -100, 1, 0, 2);
  EXPECT_EQ(m1.axAble[0].aslTaxable[0], 0);
  EXPECT_EQ(m1.axAble[0].slTotal, -100);
  EXPECT_EQ(m1.axAble[2].slTotal, 0);
}

TEST_F(TaxTest, AccumulatorsAddAndRemoveWholeRecords) {
  tax_blk a{}, b{};
  for (int r = 0; r < TAX_REC_COUNT; ++r) {
    for (int k = 0; k < 6; ++k) a.axAble[r].aslTaxable[k] = r * 100 + k;
    for (int k = 0; k < 5; ++k) a.axAble[r].aslInTax6[k] = -(r * 100 + k);
    a.axAble[r].slTotal = 1000 + r;
  }
  for (int i = 0; i < 7; ++i) a.aslTax[0][i] = i + 1, a.aslTax[1][i] = 10 * (i + 1);

  AddTaxes(&a, &b, 1);
  AddTaxes(&a, &b, 1);
  AddTaxes(&a, &b, -1);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

  tax_able one{};
  AddOneTaxable(&a.axAble[3], &one, 2, 0);
  EXPECT_EQ(one.aslTaxable[5], 610);
  EXPECT_EQ(one.aslInTax6[4], -608);
  EXPECT_EQ(one.slTotal, 0);  // without the total
  AddOneTaxable(&a.axAble[3], &one, -1, 1);
  EXPECT_EQ(one.slTotal, -1003);

  int32_t amounts[7] = {};
  AddOneTaxAmt(a.aslTax[1], amounts, 3, 0);
  EXPECT_EQ(amounts[5], 180);
  EXPECT_EQ(amounts[6], 0);
  AddOneTaxAmt(a.aslTax[1], amounts, 1, 1);
  EXPECT_EQ(amounts[6], 70);

  std::memcpy(ctx_->aubTaxBlk, &a, sizeof a);
  tax_blk copy{};
  TaxBackup(ctx_, &copy);
  EXPECT_EQ(std::memcmp(&copy, &a, sizeof a), 0);
  EXPECT_EQ(TransTaxBlk(ctx_)->axAble[2].slTotal, 1002);
}

TEST_F(TaxTest, APluStatusComesFromItsGroupTheShiftKeysAndTakeOut) {
  uint8_t grp[36] = {};
  grp[12] = kM1 | kM3;  // taxes 1 and 3
  grp[14] = 0x04;       // the food-stamp bit
  price_plu_main plu{};
  plu.ubGroup = 0x07;
  uint8_t group_rec[16] = {};
  group_rec[13] = kM2 | kM6;  // take-out rates 2 and 6
  ASSERT_EQ(PutFileRec(F_GROUP, 6, 1, group_rec), 0);

  struct Case {
    int trans_popup;    // "42. TAX SHIFT:" TRANS. POP UP
    uint8_t item_shift, trans_shift;
    int destination, take_out_opt;
    uint8_t group;
    uint8_t want;
  };
  const Case cases[] = {
      {0, 0x00, 0x00, 0, 0, 0x07, 0x45},
      {0, 0x03, 0x3F, 0, 0, 0x07, 0x46},  // item shift flips taxes 1 and 2
      {0, 0x40, 0x00, 0, 0, 0x07, 0x05},  // shift bit 6 flips the food-stamp bit
      {1, 0x03, 0x10, 0, 0, 0x07, 0x55},  // the transaction's shift byte is used instead
      {0, 0x03, 0x00, 2, 1, 0x07, 0x22},  // take out: the group's take-out rates, bit 6 clear
      {0, 0x00, 0x00, 2, 0, 0x07, 0x45},  // take out not allowed to shift
      {0, 0x00, 0x00, 1, 1, 0x07, 0x45},  // eat in
      {0, 0x00, 0x00, 2, 1, 0x00, 0x45},  // no group
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(gen::kTaxShift, c.trans_popup), 0);
    ASSERT_EQ(SetOpt(gen::kAllowTaxShiftByTakeOut, c.take_out_opt), 0);
    ctx_->aubTaxShiftTrans[0] = c.trans_shift;
    ctx_->xTransOpt.ubDestination = uint8_t(c.destination);
    plu.ubGroup = c.group;
    uint8_t st = 0xFF;
    MakeTaxSt(ctx_, &st, c.item_shift, grp, &plu);
    EXPECT_EQ(st, c.want) << "shift " << int(c.item_shift) << " destination " << c.destination;
    EXPECT_EQ(ctx_->ubLastPluTax, c.want);
  }
}

TEST_F(TaxTest, TheStatusByteOfALineKeepsItsOtherBits) {
  const uint8_t st = 0x40 | 0x25;
  itemz_rec l{};
  l.ubType = ITM_PLU2;
  l.ubTax = 0x80 | 0x1F;
  Tax2Itemz(&st, &l);
  EXPECT_EQ(l.ubTax, 0x80 | 0x25);  // bit 7 kept, bit 6 not stored
  uint8_t back = 0;
  Itemz2Tax(&l, &back);
  EXPECT_EQ(back, 0x80 | 0x25);

  itemz_rec t{};
  t.ubType = ITM_TAXBYTE;
  t.ubGroup = 0xC0;
  Tax2Itemz(&st, &t);
  EXPECT_EQ(t.ubGroup, 0xE5);
  Itemz2Tax(&t, &back);
  EXPECT_EQ(back, 0xA5);  // bit 6 is never read back

  itemz_rec m{};
  m.ubType = ITM_MNM;
  m.ubTax = 0x03;
  Itemz2Tax(&m, &back);
  EXPECT_EQ(back, 0x03);
  itemz_rec f{};
  f.ubType = ITM_FUNC;
  f.ubTax = 0x03;
  Tax2Itemz(&st, &f);
  EXPECT_EQ(f.ubTax, 0x03);  // only PLU and tax-byte lines carry a status
  Itemz2Tax(&f, &back);
  EXPECT_EQ(back, 0);

  EXPECT_EQ(GetItemzTaxType(&l), 2);
  EXPECT_EQ(GetItemzTaxType(&t), 4);
  EXPECT_EQ(GetItemzTaxType(&m), 0);
}

TEST_F(TaxTest, KeysAndArraysSpreadTheirTaxSets) {
  SetKeyTaxes(157, kM1 | kM6);
  SetKeyTaxes(193, kM3);
  SetKeyTaxes(215, kM2);
  SetKeyTaxes(233, 0x04 | 0x80, 0x02);  // tip: taxes 1 and 5 in byte 20, 6 in byte 21
  SetKeyTaxes(230, 0xFE);               // TAX SHIFT6 has no tax status
  struct Case {
    int code;
    uint8_t want;
  };
  for (const Case& c : std::initializer_list<Case>{{157, 0x21}, {193, 0x04}, {215, 0x02}, {233, 0x31}, {230, 0}, {0, 0},
                                                    {801, 0}}) {
    uint8_t st = 0xFF;
    FuncKey2Tax(c.code, &st);
    EXPECT_EQ(st, c.want) << "code " << c.code;
  }

  uint8_t grp[36] = {};
  grp[12] = kM2 | kM6;
  const uint8_t status = 0x29;
  struct ArrayCase {
    const uint8_t* src;
    int kind;
    uint8_t want[6];
  };
  const ArrayCase arrays[] = {
      {&status, 0, {1, 0, 0, 1, 0, 1}}, {&status, 2, {1, 0, 0, 1, 0, 1}}, {&status, 5, {1, 0, 0, 1, 0, 1}},
      {grp, 1, {0, 1, 0, 0, 0, 1}},     {&status, 4, {0, 0, 0, 0, 0, 0}}, {&status, 3, {0, 0, 0, 0, 0, 0}},
  };
  for (const ArrayCase& c : arrays) {
    uint8_t a[6];
    std::memset(a, 9, sizeof a);
    MakeTaxArray(ctx_, c.src, a, 6, c.kind);
    EXPECT_EQ(std::memcmp(a, c.want, 6), 0) << "kind " << c.kind;
  }
}

TEST_F(TaxTest, TheTaxTableEditFormHoldsAbsoluteBreaks) {
  // Edit form: untaxed 10, breaks 20, 35 (non-repeating), 40, 50 (repeating).
  tax_rec e{};
  e.ubKind = TAX_TABLE << 1;
  PutBcd(10, e.aubNotaxAmt, 3);
  PutBcd(1, e.aubFtaxAmt, 2);
  PutBcd(2, &e.ubNrBreaks, 1);
  PutBcd(2, &e.ubRBreaks, 1);
  const uint32_t abs[] = {20, 35, 40, 50};
  for (int i = 0; i < 4; ++i) PutBcd(abs[i], e.aubBreaks[i], 2);
  std::memset(e.aubNrTtl, 0x99, 6);  // stale totals are replaced
  e.aubRest[0] = 0x5A;
  Put(4, e);
  ASSERT_EQ(BuildTaxTable(3), 0);
  tax_rec s = Rec(4);
  const uint32_t widths[] = {10, 15, 5, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetBcd(s.aubBreaks[i], 2), widths[i]) << i;
  EXPECT_EQ(GetBcd(s.aubNrTtl, 3), 25u);
  EXPECT_EQ(GetBcd(s.aubRTtl, 3), 15u);
  EXPECT_EQ(s.aubRest[0], 0x5A);
  EXPECT_EQ(Tax(4, 51), 5);  // the same table as the stored one above

  ASSERT_EQ(AnalTaxTable(&s), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetBcd(s.aubBreaks[i], 2), abs[i]) << i;

  // Errors leave the record as it was; equal breaks are a width of 0.
  struct Case {
    uint32_t notax;
    std::vector<uint32_t> breaks;
    int want;
  };
  const Case cases[] = {{60, {50, 70}, -170}, {10, {50, 40}, -171}, {10, {50, 50}, 0}, {50, {50}, 0}};
  for (const Case& c : cases) {
    tax_rec r{};
    PutBcd(c.notax, r.aubNotaxAmt, 3);
    PutBcd(c.breaks.size(), &r.ubNrBreaks, 1);
    for (size_t i = 0; i < c.breaks.size(); ++i) PutBcd(c.breaks[i], r.aubBreaks[i], 2);
    Put(2, r);
    EXPECT_EQ(BuildTaxTable(1), c.want) << c.notax;
    const tax_rec after = Rec(2);
    if (c.want < 0) EXPECT_EQ(std::memcmp(&after, &r, sizeof r), 0);
    else EXPECT_EQ(GetBcd(after.aubBreaks[c.breaks.size() - 1], 2), 0u);
  }
  EXPECT_EQ(BuildTaxTable(6), -51);

  // An edit form that does not fit four digits is refused.
  tax_rec big{};
  PutBcd(999990, big.aubNotaxAmt, 3);
  PutBcd(1, &big.ubNrBreaks, 1);
  PutBcd(20, big.aubBreaks[0], 2);
  EXPECT_EQ(AnalTaxTable(&big), -51);
  EXPECT_EQ(GetBcd(big.aubBreaks[0], 2), 20u);
}

}  // namespace
