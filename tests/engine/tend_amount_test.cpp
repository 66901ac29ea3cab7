/*
 * Checks the amount handling around a tender: rounding, limits of tender keys, clearing of the
 * sale variables, and the validation text. Most cases first program options or function key
 * records, then call the engine function, which takes its rules from that stored data. The global
 * contexts xEcrGP and xOrdGP and the buffer xValBuf are shared state, so a test sets the fields it
 * depends on before the call. Programming must come before the call it is meant to affect.
 */
#include "engine/tend_amount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/context.h"
#include "engine/func_key.h"
#include "engine/options.h"
#include "engine/record_files.h"
#include "engine/sysvars.h"
#include "engine/tax.h"
#include "engine_fixture.h"

namespace {

// Amounts whose last digits lie in low..high, both ends included, get those digits replaced by
// value. A value of 10 or 100 carries into the next place: with {8, 9, 10}, 128 becomes 120 + 10 =
// 130.
struct RoundEntry {
  int low, high, value;
};

class TendAmountTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // MakeValidMsg writes into this global, so text and flags from an earlier test must not
    // remain.
    xValBuf = {};
  }

  // Programs the rounding table; entries not given are cleared.
  static void Table(std::initializer_list<RoundEntry> entries) {
    // At most five entries fit. A failing ASSERT here leaves only this helper, and the calling
    // test goes on.
    int i = 0;
    for (const RoundEntry& e : entries) {
      ASSERT_EQ(SetOptBcd(gen::kRoundingStart[i], e.low), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingEnd[i], e.high), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingValue[i], e.value), 0);
      ++i;
    }
    // A test may program several tables in a row. A leftover entry ending in 9 or 99 would still
    // count as part of the next, shorter table.
    for (; i < 5; ++i) {
      ASSERT_EQ(SetOptBcd(gen::kRoundingStart[i], 0), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingEnd[i], 0), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingValue[i], 0), 0);
    }
  }
};

TEST_F(TendAmountTest, RoundsTheLastDigitByTheTable) {
  // The sign is set aside while rounding: -128 has last digit 8, goes to 130 and comes back as
  // -130. INT32_MIN stays as it is, since its rounded magnitude 2147483650 does not fit.
  Table({{0, 2, 0}, {3, 7, 5}, {8, 9, 10}});
  const struct {
    int32_t in, out;
  } cases[] = {
      {123, 125}, {128, 130}, {-121, -120}, {998, 1000}, {120, 120}, {0, 0},
      {-128, -130}, {2147483639, 2147483640}, {INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(TendRoundAmt(c.in), c.out) << c.in;
}

TEST_F(TendAmountTest, RoundsTheLastTwoDigitsWhenTheTableEndsIn99) {
  // A last entry ending in 99 makes the remainder two digits: 1250 leaves 50, which gives 1200 +
  // 100 = 1300.
  Table({{0, 49, 0}, {50, 99, 100}});
  EXPECT_EQ(TendRoundAmt(1249), 1200);
  EXPECT_EQ(TendRoundAmt(1250), 1300);
  EXPECT_EQ(TendRoundAmt(-1275), -1300);
}

TEST_F(TendAmountTest, LeavesAnAmountTheTableDoesNotCover) {
  // No entry ends in 09 or 99: no rounding at all.
  Table({{0, 2, 0}, {3, 7, 5}});
  EXPECT_EQ(TendRoundAmt(123), 123);
  // A remainder outside every entry in use.
  Table({{5, 9, 10}});
  EXPECT_EQ(TendRoundAmt(123), 123);
  // Entries above the last one ending in 09/99 are not used.
  Table({{0, 9, 0}, {3, 7, 5}});
  EXPECT_EQ(TendRoundAmt(123), 120);
}

TEST_F(TendAmountTest, AResultBeyondThe32BitRangeLeavesTheAmount) {
  // INT32_MAX would become 2147483600 + 100 = 2147483700, which is too large, so the amount is
  // returned unrounded.
  Table({{0, 99, 100}});
  EXPECT_EQ(TendRoundAmt(INT32_MAX), INT32_MAX);
  EXPECT_EQ(TendRoundAmt(-INT32_MAX), -INT32_MAX);
  EXPECT_EQ(TendRoundAmt(1250), 1300);
}

// Writes the option bytes of a function key: HALO (packed BCD), status 2 and 3.
void TenderKey(int code, uint32_t halo_bcd, uint8_t st2, uint8_t st3) {
  // The record is read first so that fields not set here keep their programmed content. Records
  // count from 0, key codes from 1.
  func_key k{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
  // The lowest byte goes last, so the hex literal reads as decimal digits: 0x00001000 is stored as
  // 00 00 10 00, an amount of 1000.
  for (int i = 3; i >= 0; --i, halo_bcd >>= 8) k.aubAmount[i] = uint8_t(halo_bcd);
  k.ubStatus2 = st2;
  k.ubStatus3 = st3;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
}

TEST_F(TendAmountTest, TenderLimits) {
  // With the password at 0 the cheque's under-tender passes; with 1234 programmed below, the same
  // call returns -32.
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 0), 0);
  TenderKey(kFcCash, 0x00001000, 0x08 | 0x20, 0);  // HALO 10.00, amount compulsory, no under-tender
  TenderKey(kFcCheque, 0x00000500, 0x40, 0x02);    // HALO 5.00 on the change, manager for under-tender
  TenderKey(120, 0x90000500, 0, 0);                // MISC TEND2: the eighth digit is not part of the HALO
  TenderKey(19, 0x00000100, 0x08 | 0x20, 0);       // not a tender key
  // Mode 0 tests the compulsory amount, mode 1 under-tendering and mode 2 the HALO, which compares
  // magnitudes. A HALO on the change applies only with halo_kind 1, so cheque 9999 passes with 0
  // while 501 fails with 1.
  const struct {
    int key;
    int32_t amount;
    int mode, halo_kind, rc;
  } cases[] = {
      {kFcCash, 0, 0, 0, -3},      {kFcCash, 1, 0, 0, 0},         {kFcCheque, 0, 0, 0, 0},
      {kFcCash, 5, 1, 0, -71},     {kFcCheque, 5, 1, 0, 0},       {120, 5, 1, 0, 0},
      {kFcCash, 1000, 2, 0, 0},    {kFcCash, 1001, 2, 0, -26},    {kFcCash, -1001, 2, 0, -26},
      {kFcCheque, 9999, 2, 0, 0},  {kFcCheque, 501, 2, 1, -26},   {kFcCheque, 500, 2, 1, 0},
      {120, 501, 2, 0, -26},       {120, 500, 2, 0, 0},           {19, 0, 0, 0, 0},
      {19, 5, 1, 0, 0},            {19, 9999, 2, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckTendAmt(&xEcrGP, c.key, c.amount, c.mode, nullptr, c.halo_kind), c.rc)
        << c.key << " " << c.amount << " mode " << c.mode;
  // With a manager password and nobody to grant the authority.
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  xEcrGP.swEmpNo = 0;
  EXPECT_EQ(CheckTendAmt(&xEcrGP, kFcCheque, 5, 1, nullptr, 0), -32);
}

TEST_F(TendAmountTest, ClearingTheSaleVariablesLeavesNothingToPostAgain) {
  remote_global* ctx = &xEcrGP;
  // Some entries sit in the last slot of their array, so clearing only the front would be noticed.
  ctx->axFinCntl[0] = {1, 998};
  ctx->axEmpCntl[kEmpCntls - 1] = {1, 5};
  ctx->axGrpCntl[3] = {2, 7};
  ctx->axDailyCntl[kDailyCntls - 1] = {1, 9};
  std::memset(ctx->aubTaxBlk, 0x11, sizeof ctx->aubTaxBlk);
  std::memset(ctx->aubTaxPending, 0x22, sizeof ctx->aubTaxPending);
  std::memset(ctx->aubKitchen, 0x33, sizeof ctx->aubKitchen);
  ctx->xTransOpt.ubDestination = 4;
  ClrRegVariables(ctx, 0, nullptr);
  const auto zero = [](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
  };
  EXPECT_TRUE(zero(ctx->axFinCntl, sizeof ctx->axFinCntl));
  EXPECT_TRUE(zero(ctx->axEmpCntl, sizeof ctx->axEmpCntl));
  EXPECT_TRUE(zero(ctx->axGrpCntl, sizeof ctx->axGrpCntl));
  EXPECT_TRUE(zero(ctx->axDailyCntl, sizeof ctx->axDailyCntl));
  // The taxable records come first in the block; the bytes from this offset on must keep their
  // 0x11 fill.
  const size_t taxable = sizeof(tax_able) * TAX_REC_COUNT;
  EXPECT_TRUE(zero(ctx->aubTaxBlk, taxable));
  // The tax amounts behind the taxable records stay for the receipt.
  EXPECT_EQ(ctx->aubTaxBlk[taxable], 0x11);
  EXPECT_EQ(ctx->aubTaxBlk[sizeof ctx->aubTaxBlk - 1], 0x11);
  EXPECT_TRUE(zero(ctx->aubTaxPending, sizeof ctx->aubTaxPending));
  EXPECT_TRUE(zero(ctx->aubKitchen, sizeof ctx->aubKitchen));
  // The destination is not among the cleared variables.
  EXPECT_EQ(ctx->xTransOpt.ubDestination, 4);
}

TEST(TendAmount, DrawerNumberOutsideOneToSevenIsOne) {
  const struct {
    int in, out;
  } cases[] = {{1, 1}, {4, 4}, {7, 7}, {0, 1}, {8, 1}, {-3, 1}};
  for (const auto& c : cases) EXPECT_EQ(GetDrwNo(c.in), c.out) << c.in;
}

TEST(TendAmount, ContextMatch) {
  // Number 0 stands for xEcrGP and 1 for xOrdGP; another number or a null context matches nothing.
  EXPECT_EQ(CheckPxgpMatch(&xEcrGP, 0), 1);
  EXPECT_EQ(CheckPxgpMatch(&xOrdGP, 0), 0);
  EXPECT_EQ(CheckPxgpMatch(&xOrdGP, 1), 1);
  EXPECT_EQ(CheckPxgpMatch(&xEcrGP, 5), 0);
  EXPECT_EQ(CheckPxgpMatch(nullptr, 0), 0);
}

TEST_F(TendAmountTest, ValidationTextHoldsTheDescriptorAndTheAmount) {
  SetPgmU32(sysvar::kConsNo, 4711);
  xValBuf.ubFlags = kValTextReq | kValPending;
  MakeValidMsg("CASH      ", 4, 150);
  // The line is 34 characters wide with the amount at the right edge: 4 + 25 + 5. Only the first 4
  // characters of the descriptor are taken.
  EXPECT_EQ(std::string(xValBuf.acText), "CASH" + std::string(25, ' ') + "$1.50");
  // The request flag gives way to the ready flag, while the pending flag is left alone.
  EXPECT_EQ(xValBuf.ubFlags, kValTextReady | kValPending);
  EXPECT_EQ(uint32_t{xValBuf.ulConsNo}, 4711u);
  EXPECT_EQ(int32_t{xValBuf.slAmount}, 150);

  // A length past the text's end stops at its terminator; a descriptor too
  // long for the line is cut, the amount kept whole.
  MakeValidMsg("TIP", 20, -5);
  EXPECT_EQ(std::string(xValBuf.acText), "TIP" + std::string(26, ' ') + "-0.05");
  const std::string wide(60, 'X');
  MakeValidMsg(wide.c_str(), 60, 123456);
  const std::string text = xValBuf.acText;
  ASSERT_EQ(text.size(), 34u);
  // The amount keeps a blank before it, so 25 places remain for the descriptor.
  EXPECT_EQ(text.substr(25), " $1234.56");
}

}  // namespace
