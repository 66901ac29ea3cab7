/*
 * Exercises the bookkeeping around a tender: rounding, key limits, the amount due after
 * exemptions, drawer pulses, the values saved for the receipt, the clearing of a sale and the ring
 * of paid sales. A test writes options, tax and function key records to the record files, sets
 * fields of the register context, calls one engine routine and compares its return code and what
 * it left in the context, the files or on the paper. TendAmountTest works on the global context,
 * TenderVarsTest adds a recording bridge and zero tax rates, and PaidOrderTest builds on that with
 * an emptied paid sale file. Records and context are shared state, so the order of programming,
 * resetting and calling matters inside a test.
 */
#include "engine/core/drawer.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/item_names.h"
#include "engine/tender/tend_amount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/drawer.h"
#include "devices/print_fixture.h"
#include "store/recording_bridge.h"
#include "engine/engine_fixture.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_post.h"
#include "platform/kernel.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/semaphores.h"
#include "store/sysvars.h"
#include "store/tender_data.h"

namespace {

// One row of the rounding table. A remainder from low to high, both included, is replaced by
// value: with {3, 7, 5} the amount 123 becomes 120 + 5 = 125. A value of 10 or 100 carries into
// the next digit.
struct RoundEntry {
  int low, high, value;
};

class TendAmountTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Empties the global validation buffer, so that flags or text from an earlier test cannot
    // satisfy a check here.
    xValBuf = {};
  }

  // Programs the rounding table; entries not given are cleared.
  static void Table(std::initializer_list<RoundEntry> entries) {
    // The index runs on through both loops, so the second one starts at the first unused row. Pass
    // at most five entries, as the first loop has no bound of its own. A failing assertion leaves
    // this helper but not the test that called it.
    int i = 0;
    for (const RoundEntry& e : entries) {
      ASSERT_EQ(SetOptBcd(gen::kRoundingStart[i], e.low), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingEnd[i], e.high), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingValue[i], e.value), 0);
      ++i;
    }
    // A row left behind would change the outcome: {8, 9, 10} ends in 9 and would switch rounding
    // on for a table that is meant to have none.
    for (; i < 5; ++i) {
      ASSERT_EQ(SetOptBcd(gen::kRoundingStart[i], 0), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingEnd[i], 0), 0);
      ASSERT_EQ(SetOptBcd(gen::kRoundingValue[i], 0), 0);
    }
  }
};

TEST_F(TendAmountTest, RoundsTheLastDigitByTheTable) {
  // The last row ends in 9, so one digit is rounded: 128 has remainder 8 and gives 120 + 10 = 130,
  // and 998 carries over to 1000.
  Table({{0, 2, 0}, {3, 7, 5}, {8, 9, 10}});
  // Negative amounts round by their magnitude and keep the sign, so -121 gives -120. 2147483639
  // becomes 2147483640, which still fits in 32 bits. INT32_MIN has no positive counterpart in 32
  // bits and comes back as it was.
  const struct {
    int32_t in, out;
  } cases[] = {
      {123, 125}, {128, 130}, {-121, -120}, {998, 1000}, {120, 120}, {0, 0},
      {-128, -130}, {2147483639, 2147483640}, {INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(TendRoundAmt(c.in), c.out) << c.in;
}

TEST_F(TendAmountTest, RoundsTheLastTwoDigitsWhenTheTableEndsIn99) {
  // A row ending in 99 makes the remainder two digits wide: 1249 leaves 49 and drops to 1200, 1250
  // leaves 50 and becomes 1200 + 100.
  Table({{0, 49, 0}, {50, 99, 100}});
  EXPECT_EQ(TendRoundAmt(1249), 1200);
  EXPECT_EQ(TendRoundAmt(1250), 1300);
  EXPECT_EQ(TendRoundAmt(-1275), -1300);
}

TEST_F(TendAmountTest, LeavesAnAmountTheTableDoesNotCover) {
  // No entry ends in 09 or 99: no rounding at all.
  Table({{0, 2, 0}, {3, 7, 5}});
  // The remainder 3 does match the row {3, 7, 5}, yet the amount stays: a matching row is not
  // enough without one that ends in 9.
  EXPECT_EQ(TendRoundAmt(123), 123);
  // A remainder outside every entry in use.
  Table({{5, 9, 10}});
  EXPECT_EQ(TendRoundAmt(123), 123);
  // Entries above the last one ending in 09/99 are not used.
  Table({{0, 9, 0}, {3, 7, 5}});
  // Remainder 3 lies in both rows. The result 120 comes from the first; the second would have
  // given 125.
  EXPECT_EQ(TendRoundAmt(123), 120);
}

TEST_F(TendAmountTest, AResultBeyondThe32BitRangeLeavesTheAmount) {
  // INT32_MAX ends in 47, so rounding would give 2147483600 + 100 = 2147483700, above the 32-bit
  // limit of 2147483647. The 1250 at the end shows that the same table does round when the result
  // fits.
  Table({{0, 99, 100}});
  EXPECT_EQ(TendRoundAmt(INT32_MAX), INT32_MAX);
  EXPECT_EQ(TendRoundAmt(-INT32_MAX), -INT32_MAX);
  EXPECT_EQ(TendRoundAmt(1250), 1300);
}

// Writes the option bytes of a function key: HALO (packed BCD), status 2 and 3.
void TenderKey(int code, uint32_t halo_bcd, uint8_t st2, uint8_t st3) {
  func_key k{};
  // The record of key n has index n - 1. It is read first, so that the fields not set here keep
  // their contents when it is written back.
  ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
  // Fills the four bytes from the last to the first, which puts the most significant digits in
  // front: 0x00001000 is stored as 00 00 10 00 and means 10.00.
  for (int i = 3; i >= 0; --i, halo_bcd >>= 8) k.aubAmount[i] = uint8_t(halo_bcd);
  k.ubStatus2 = st2;
  k.ubStatus3 = st3;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
}

TEST_F(TendAmountTest, TenderLimits) {
  // With the password at 0 the manager bit of the cheque key has no effect, and its under-tender
  // passes with 0. The same call gives -32 once the password is 1234.
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 0), 0);
  TenderKey(kFcCash, 0x00001000, 0x08 | 0x20, 0);  // HALO 10.00, amount compulsory, no under-tender
  TenderKey(kFcCheque, 0x00000500, 0x40, 0x02);    // HALO 5.00 on the change, manager for under-tender
  TenderKey(120, 0x90000500, 0, 0);                // MISC TEND2: the eighth digit is not part of the HALO
  TenderKey(19, 0x00000100, 0x08 | 0x20, 0);       // not a tender key
  // The modes test different rules: mode 0 asks whether an amount is needed (-3), mode 1 whether
  // the key may under-tender (-71), mode 2 whether the amount is within the HALO (-26). Key 19
  // carries the same bits as cash but passes in each mode.
  const struct {
    int key;
    int32_t amount;
    // A halo_kind of 1 says that the amount is the change. The cheque's limit applies to that
    // alone, so 9999 tendered passes while change of 501 is refused. The limit itself is allowed,
    // 500 passes, and the sign is ignored, as -1001 fails like 1001.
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
  // The marks sit in first, last and inner slots of the posting arrays, so a clear that covers
  // just part of an array is noticed.
  ctx->axFinCntl[0] = {1, 998};
  ctx->axEmpCntl[kEmpCntls - 1] = {1, 5};
  ctx->axGrpCntl[3] = {2, 7};
  ctx->axDailyCntl[kDailyCntls - 1] = {1, 9};
  std::memset(ctx->aubTaxBlk, 0x11, sizeof ctx->aubTaxBlk);
  std::memset(ctx->aubTaxPending, 0x22, sizeof ctx->aubTaxPending);
  std::memset(ctx->aubKitchen, 0x33, sizeof ctx->aubKitchen);
  ctx->xTransOpt.ubDestination = 4;
  ClrRegVariables(ctx, 0, nullptr);
  // Compares byte by byte, which catches a leftover in whatever field of the structures it sits.
  const auto zero = [](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0; });
  };
  EXPECT_TRUE(zero(ctx->axFinCntl, sizeof ctx->axFinCntl));
  EXPECT_TRUE(zero(ctx->axEmpCntl, sizeof ctx->axEmpCntl));
  EXPECT_TRUE(zero(ctx->axGrpCntl, sizeof ctx->axGrpCntl));
  EXPECT_TRUE(zero(ctx->axDailyCntl, sizeof ctx->axDailyCntl));
  // The tax block starts with TAX_REC_COUNT taxable records, and the clear must stop exactly
  // behind them. The first and the last byte after them are checked for the old fill of 0x11.
  const size_t taxable = sizeof(tax_able) * TAX_REC_COUNT;
  EXPECT_TRUE(zero(ctx->aubTaxBlk, taxable));
  // The tax amounts behind the taxable records stay for the receipt.
  EXPECT_EQ(ctx->aubTaxBlk[taxable], 0x11);
  EXPECT_EQ(ctx->aubTaxBlk[sizeof ctx->aubTaxBlk - 1], 0x11);
  EXPECT_TRUE(zero(ctx->aubTaxPending, sizeof ctx->aubTaxPending));
  EXPECT_TRUE(zero(ctx->aubKitchen, sizeof ctx->aubKitchen));
  EXPECT_EQ(ctx->xTransOpt.ubDestination, 4);
}

// A number out of range is mapped to drawer 1 and not refused. IoDrawer differs: given 0 or 8 it
// returns 0 and pulses nothing.
TEST(TendAmount, DrawerNumberOutsideOneToSevenIsOne) {
  const struct {
    int in, out;
  } cases[] = {{1, 1}, {4, 4}, {7, 7}, {0, 1}, {8, 1}, {-3, 1}};
  for (const auto& c : cases) EXPECT_EQ(GetDrwNo(c.in), c.out) << c.in;
}

// Index 0 belongs to xEcrGP and index 1 to xOrdGP. An unknown index or a null context is answered
// with 0, a plain mismatch.
TEST(TendAmount, ContextMatch) {
  EXPECT_EQ(CheckPxgpMatch(&xEcrGP, 0), 1);
  EXPECT_EQ(CheckPxgpMatch(&xOrdGP, 0), 0);
  EXPECT_EQ(CheckPxgpMatch(&xOrdGP, 1), 1);
  EXPECT_EQ(CheckPxgpMatch(&xEcrGP, 5), 0);
  EXPECT_EQ(CheckPxgpMatch(nullptr, 0), 0);
}

TEST_F(TendAmountTest, ValidationTextHoldsTheDescriptorAndTheAmount) {
  SetPgmU32(sysvar::kConsNo, 4711);
  // Two flags go in, to show that making the text turns the request into "ready" and leaves the
  // pending flag as it was.
  xValBuf.ubFlags = kValTextReq | kValPending;
  MakeValidMsg("CASH      ", 4, 150);
  // The line has 34 columns, descriptor left and amount right: 4 + 25 blanks + 5. The length of 4
  // drops the blanks that pad the descriptor.
  EXPECT_EQ(std::string(xValBuf.acText), "CASH" + std::string(25, ' ') + "$1.50");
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
  // The amount takes 8 columns and one blank goes before it, which leaves 25 of the 34 columns for
  // the descriptor.
  EXPECT_EQ(text.substr(25), " $1234.56");
}

// A sale in the own context with programmed taxes, keys and printers.
class TenderVarsTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    SetBridge(&bridge_);
    // Sets each rate to 0, so a test gets just the taxes it programs itself.
    for (int k = 1; k <= kTaxCount; ++k) SetTax(k, 0, TAX_ADDON);
    DrawerResetCounts();
    ctx_->xTransOpt = trans_opt{};
    ctx_->aubTaxExempt[0] = ctx_->aubTaxExempt[1] = 0;
    ctx_->ubTaxExemptOn = 0;
    ctx_->ulTendFlags = 0;
    // Throws away the lines recorded during the set-up; a test then sees what its own calls
    // displayed.
    bridge_.TakeLines();
  }

  // Packs a number from 0 to 99 into one byte, a digit in each half: 42 becomes 0x42.
  static uint8_t BcdOf(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }
  // Rate in thousandths of a percent.
  static void SetTax(int tax, uint32_t rate, int kind) {
    tax_rec r{};
    // Takes two digits at a time from the low end: 10000 gives the bytes 01 00 00, that is 10.000
    // %, and 5000 gives 00 50 00. The three bytes hold six digits, so the rate must stay below
    // 1000000.
    for (int i = 2; i >= 0; --i, rate /= 100) r.aubRate[i] = BcdOf(int(rate % 100));
    // The kind is stored one bit up, and bit 0 of the byte stays 0.
    r.ubKind = uint8_t(kind << 1);
    ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(tax - 1), 1, &r), 0);
  }
  // Replaces both status bytes and keeps the rest of the record. Leaving out s2 therefore clears
  // the second byte, which holds the open drawer option.
  static void SetKey(int code, uint8_t s1, uint8_t s2 = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = s1;
    k.ubStatus2 = s2;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // A typed view of the context's raw byte block, not a copy: writing through it changes the sale,
  // and clearing aubTaxBlk clears what it shows.
  tax_blk* Taxes() { return reinterpret_cast<tax_blk*>(ctx_->aubTaxBlk); }
  // A 16-bit S-mode option (little-endian in its record).
  static void SetU16(const OptU16& o, uint16_t v) {
    uint8_t rec[512];
    // Reads the whole record and patches two bytes of it, because other options share the same
    // record.
    ASSERT_GE(GetFileRec(o.file, 0, 1, rec), 0);
    std::memcpy(rec + o.byte, &v, 2);
    ASSERT_EQ(PutFileRec(o.file, 0, 1, rec), 0);
    // Reads the value back through the engine's own accessor, which confirms the offset and byte
    // order used by the copy above.
    ASSERT_EQ(OptU16Value(o), v);
  }

  RecordingBridge bridge_;
};

TEST_F(TenderVarsTest, AmountDueAddsTheTaxesTheExemptionsLeave) {
  SetTax(1, 10000, TAX_ADDON);  // 10 %
  SetTax(2, 5000, TAX_ADDON);   // 5 %
  SetTax(3, 20000, TAX_VAT);    // included in the price: not added
  SetKey(119, 0x04);            // MISC TEND1 exempts tax 2
  SetKey(kFcCheque, 0x02);      // CHEQUE exempts tax 1
  SetKey(103, 0x02);            // DESTINATION3 exempts tax 1
  SetKey(224, 0x02 | 0x04);     // TAX EXEMPT: taxes 1 and 2
  // The base is 1000 + 200 = 1200. Tax 1 is 10 % of 1200 = 120, and tax 2 is 5 % of 1000 = 50,
  // since the pending part carries tax 1 alone. A cheque removes the 120 and leaves 1250 due.
  struct Case {
    const char* name;
    int key;
    uint8_t destination, exempt_on;
    int32_t due;
    uint8_t exempt_set;
  } cases[] = {
      {"no exemption", kFcCash, 0, 0, 1200 + 120 + 50, 0},
      {"cheque", kFcCheque, 0, 0, 1200 + 50, 0x01},
      {"misc tender", 119, 0, 0, 1200 + 120, 0x02},
      {"destination", kFcCash, 3, 0, 1200 + 50, 0x01},
      {"destination and misc", 119, 3, 0, 1200, 0x03},
      {"tax exempt key", kFcCash, 0, 1, 1200, 0x03},
  };
  for (const Case& c : cases) {
    std::memset(ctx_->aubTaxBlk, 0, sizeof ctx_->aubTaxBlk);
    std::memset(ctx_->aubTaxPending, 0, sizeof ctx_->aubTaxPending);
    tax_able& sale = Taxes()->axAble[TAX_REC_SALE];
    sale.aslTaxable[0] = 1000;
    sale.aslTaxable[1] = 1000;
    sale.aslTaxable[2] = 1000;
    sale.slTotal = 1000;
    PendingTaxable(ctx_)->aslTaxable[0] = 200;  // mix and match not yet settled
    PendingTaxable(ctx_)->slTotal = 200;
    ctx_->xTransOpt.ubDestination = c.destination;
    ctx_->ubTaxExemptOn = c.exempt_on;
    // The set of exempted taxes only grows during a sale, so without this reset one case would
    // pass its exemptions on to the next.
    ctx_->aubTaxExempt[0] = 0;
    tax_able taxable{};
    ASSERT_EQ(GetTendAmount(ctx_, Taxes(), &taxable, c.key), 0) << c.name;
    EXPECT_EQ(taxable.slTotal + Taxes()->aslTax[1][kTaxCount], c.due) << c.name;
    // An exemption does not reduce the taxable amount. It shows in the tax total and in the
    // exemption bits, and the 1200 stays.
    EXPECT_EQ(taxable.aslTaxable[0], 1200) << c.name;
    EXPECT_EQ(ctx_->aubTaxExempt[0], c.exempt_set) << c.name;
    // The item routines' amount set is not touched.
    EXPECT_EQ(Taxes()->aslTax[0][kTaxCount], 0) << c.name;
  }
}

TEST_F(TenderVarsTest, TheExemptionOfAKey) {
  // In the key's status byte 0x02, 0x04 and 0x08 stand for taxes 1 to 3 and 0x20, 0x40 and 0x80
  // for taxes 4 to 6; 0x10 is skipped. The resulting mask has no gap, so tax 6 moves from 0x80 to
  // 0x20.
  SetKey(kFcCash, 0x80);            // tax 6
  SetKey(214, 0x08);                // STORE CHK1: tax 3
  SetKey(239, 0x20);                // TRAY SUBTL: tax 4
  SetKey(105, 0x40);                // DESTINATION5: tax 5
  SetKey(147, 0xFE);                // not a key with an exemption
  struct Case {
    // As a tender, cash gives its own exemption and wins over the destination (0x20). Not as a
    // tender it gives nothing itself, and destination 5 supplies 0x10 from key 105. The store key
    // 214 gives its exemption even without the tender flag.
    int key, tender;
    uint8_t destination;
    int mask;
  } cases[] = {
      {kFcCash, 1, 0, 0x20}, {kFcCash, 0, 0, 0},    {239, 1, 0, 0x08}, {239, 0, 0, 0},
      {214, 0, 0, 0x04},     {105, 1, 0, 0x10},     {147, 1, 0, 0},    {147, 0, 5, 0x10},
      {kFcCash, 0, 5, 0x10}, {kFcCash, 1, 5, 0x20}, {0, 0, 0, 0},      {0, 0, 5, 0x10},
  };
  for (const Case& c : cases) {
    ctx_->xTransOpt.ubDestination = c.destination;
    // Starts with all bits set, so a result of 0 proves that the mask was written and not just
    // left alone.
    uint8_t mask = 0xFF;
    EXPECT_EQ(MkKeyTaxExmtSts(ctx_, &mask, c.key, c.tender, 0), c.mask) << c.key << " " << c.tender;
    EXPECT_EQ(mask, c.mask) << c.key;
  }
  // ExemptTax adds to the sale's set; the set only grows.
  ctx_->xTransOpt.ubDestination = 0;
  ctx_->aubTaxExempt[0] = 0x01;
  ExemptTax(ctx_, 0, kFcCash);
  ExemptTax(ctx_, 4, 214);
  EXPECT_EQ(ctx_->aubTaxExempt[0], 0x01 | 0x20 | 0x04);
  // As a tender a key without an exemption does not take the destination's.
  ctx_->xTransOpt.ubDestination = 5;
  // Clears the bits collected above, which would otherwise hide whether key 147 adds one.
  ctx_->aubTaxExempt[0] = 0;
  ExemptTax(ctx_, 0, 147);
  EXPECT_EQ(ctx_->aubTaxExempt[0], 0);
}

TEST_F(TenderVarsTest, TheTaxAnExemptionLeaves) {
  SetTax(3, 20000, TAX_VAT);
  SetKey(119, 0x02);  // MISC TEND1: tax 1
  // The last entry is the sum of the six taxes, 190. The first expected result is 160, because the
  // 30 of tax 3 is VAT and already in the price.
  const int32_t taxes[kTaxCount + 1] = {100, 50, 30, 7, 0, 3, 190};
  EXPECT_EQ(GetExemptedTax(ctx_, taxes, 0), 100 + 50 + 7 + 3);
  EXPECT_EQ(GetExemptedTax(ctx_, taxes, 119), 50 + 7 + 3);
  ctx_->aubTaxExempt[1] = 0x02 | 0x20;  // second set: taxes 2 and 6
  // The key and both sets of the sale count together: from 160 the key takes tax 1 (100), and the
  // second set takes taxes 2 and 6 (50 and 3), which leaves 7.
  EXPECT_EQ(GetExemptedTax(ctx_, taxes, 119), 7);
}

TEST_F(TenderVarsTest, CreditTaxesAndExemptTaxables) {
  tax_blk* t = Taxes();
  // Only negative amounts count as credits: the -500 is copied, while the 300 next to it leaves a
  // 0. The total of a record arrives in column 11 of its credit row.
  t->axAble[0].aslTaxable[0] = -500;
  t->axAble[0].aslTaxable[1] = 300;
  t->axAble[1].slTotal = -20;
  t->axAble[2].aslTaxable[0] = -999;  // beyond the first two records
  t->aslTax[1][0] = -50;
  t->aslTax[0][6] = 10;
  MkCreditTax(ctx_, t);
  EXPECT_EQ(ctx_->aslCreditTaxable[0][0], -500);
  EXPECT_EQ(ctx_->aslCreditTaxable[0][1], 0);
  EXPECT_EQ(ctx_->aslCreditTaxable[1][11], -20);
  EXPECT_EQ(ctx_->aslCreditTaxAmt[1][0], -50);
  EXPECT_EQ(ctx_->aslCreditTaxAmt[0][6], 0);

  // Filled with ones, so each entry that turns to 0 shows exactly what a call cleared.
  tax_blk b{};
  for (auto& r : b.axAble) {
    std::fill(std::begin(r.aslTaxable), std::end(r.aslTaxable), 1);
    std::fill(std::begin(r.aslInTax6), std::end(r.aslInTax6), 1);
  }
  // The first flag clears the tax's own taxable column, the second its column in aslInTax6. Both
  // reach the first four records and leave the later ones at 1.
  ExemptTaxables(ctx_, &b, 2, 1, 0);
  ExemptTaxables(ctx_, &b, 3, 0, 1);
  ExemptTaxables(ctx_, &b, 0, 1, 1);  // no such tax: nothing
  ExemptTaxables(ctx_, &b, 7, 1, 1);
  for (int r = 0; r < TAX_REC_COUNT; ++r) {
    EXPECT_EQ(b.axAble[r].aslTaxable[1], r < 4 ? 0 : 1) << r;
    EXPECT_EQ(b.axAble[r].aslInTax6[2], r < 4 ? 0 : 1) << r;
    EXPECT_EQ(b.axAble[r].aslTaxable[2], 1) << r;
    EXPECT_EQ(b.axAble[r].aslInTax6[1], 1) << r;
  }
  // For tax 6 the second flag clears several columns of aslInTax6 instead of one; entries 0 and 4
  // were still 1 before this call.
  ExemptTaxables(ctx_, &b, 6, 0, 1);
  EXPECT_EQ(b.axAble[0].aslInTax6[0] + b.axAble[3].aslInTax6[4], 0);
}

// The waits a drawer opening holds the sale for, counted in ticks instead of
// slept while one lives (other threads sleep as ever).
std::atomic<unsigned long> g_drawer_ticks{0};
// The thread whose waits are counted. It is set before the sleep hook goes in, because the hook
// compares against it.
std::thread::id g_drawer_thread;
// Stands in for the engine's sleep. On the test's thread the ticks are just added up; on another
// thread they are turned into milliseconds and really slept, so background work keeps its timing.
void CountDrawerTicks(ULONG ticks) {
  if (std::this_thread::get_id() == g_drawer_thread) g_drawer_ticks += ticks;
  else std::this_thread::sleep_for(std::chrono::milliseconds(ticks * kTickMs));
}
// Installs the counting for as long as the object lives, and its destructor removes it even when
// an assertion leaves the test early. Keep one alive at a time: a second one resets the count, and
// its end removes the hook for both.
struct CountedDrawerWaits {
  CountedDrawerWaits() {
    g_drawer_ticks = 0;
    g_drawer_thread = std::this_thread::get_id();
    SetSleepSource(CountDrawerTicks);
  }
  ~CountedDrawerWaits() { SetSleepSource(nullptr); }
};

TEST_F(TenderVarsTest, SolenoidDrawersPulseTheProgrammedCount) {
  CountedDrawerWaits waits;
  for (int count : {1, 3, 5}) {
    DrawerResetCounts();
    ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, count), 0);
    EXPECT_EQ(IoDrawer(2), 0);
    EXPECT_EQ(DrawerOpenCount(2), count) << count;
  }
  // A count of 0 or above 5 is rewritten to 1 first.
  for (int count : {0, 6, 7}) {
    DrawerResetCounts();
    ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, count), 0);
    EXPECT_EQ(IoDrawer(3), 0);
    EXPECT_EQ(DrawerOpenCount(3), 1) << count;
    // The correction is written back to the option itself, not just applied to this opening.
    EXPECT_EQ(Opt(smode::kDrawerOpenCount), 1);
  }
  DrawerResetCounts();
  EXPECT_EQ(IoDrawer(8), 0);
  EXPECT_EQ(IoDrawer(0), 0);
  // The return code is 0 for drawers 8 and 0 as well, so the counters have to show that nothing
  // was pulsed.
  for (int d = 1; d <= kDrawerCount; ++d) EXPECT_EQ(DrawerOpenCount(d), 0);
}

// A stored drawer delay is waited inside its range, 100 to 1000 ms after
// each pulse: a record of all ones (damaged, or written by a tool) holds the
// sale for at most five pulses of one second, not five of 65 seconds.
TEST_F(TenderVarsTest, TheDrawerDelayIsWaitedInsideItsRange) {
  CountedDrawerWaits waits;
  ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, 5), 0);
  const struct {
    uint16_t stored;
    // One tick is 10 ms: a stored 250 makes 25 ticks, and five pulses wait 125. Values above 1000
    // ms wait 100 ticks, values below 100 ms wait 10.
    unsigned long ticks;  // after each pulse
  } cases[] = {{0xFFFF, 100}, {1001, 100}, {1000, 100}, {250, 25}, {100, 10}, {99, 10}, {0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SetU16(smode::kDrawerOpenDelay, c.stored);
    DrawerResetCounts();
    g_drawer_ticks = 0;
    EXPECT_EQ(IoDrawer(1), 0);
    EXPECT_EQ(DrawerOpenCount(1), 5);
    EXPECT_EQ(g_drawer_ticks, 5 * c.ticks);
  }
}

TEST_F(TenderVarsTest, APrinterDrawerNeverWaitsForItsPort) {
  const ULONG sem = EngineSemId(SEM_PRT0 + 1);
  // The test holds the semaphore of port 2 itself, and drawer 5 hangs on that port. IoDrawer must
  // return -7 at once, as waiting here would block the sale behind a print job.
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);  // port 2 prints another job
  EXPECT_EQ(IoDrawer(5), -7);
  EXPECT_EQ(DrawerOpenCount(5), 0);
  ASSERT_EQ(Mysm_v(sem), ERR_OK);
  // Kicked once its port is free, and the port is free again after it.
  SetPort(2, 1, 1, 0, 0);
  // The return code is not looked at. What counts is that the port's semaphore was given back
  // after the kick.
  IoDrawer(5);
  EXPECT_TRUE(PortFree(2));
}

TEST_F(TenderVarsTest, WhichKeysOpenTheDrawer) {
  CountedDrawerWaits waits;
  ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, 1), 0);
  SetKey(kFcCash, 0, 0x02);  // OPEN DRAWER?
  SetKey(kFcCheque, 0, 0);
  struct Case {
    const char* name;
    // Key 0 and keys without a drawer rule open the given drawer, with number 9 falling back to
    // drawer 1. Cash and cheque follow their own option bit, and the employee and store keys open
    // nothing.
    int key, drawer;
    uint8_t training;
    int train_opt, euro;
    int second;  // CURR.CONV1's drawer
    std::vector<int> opened;
  } cases[] = {
      {"key 0", 0, 2, 0, 0, 0, 0, {2}},
      {"cash with the option", kFcCash, 1, 0, 0, 0, 0, {1}},
      {"cheque without it", kFcCheque, 1, 0, 0, 0, 0, {}},
      {"employee key", 41, 1, 0, 0, 0, 0, {}},
      {"store key", 215, 1, 0, 0, 0, 0, {}},
      {"any other key", 147, 9, 0, 0, 0, 0, {1}},
      {"training", 0, 1, 1, 0, 0, 0, {}},
      {"training allowed", 0, 1, 1, 1, 0, 0, {1}},
      {"second currency", 0, 1, 0, 0, 1, 3, {1, 3}},
      {"second currency off", 0, 1, 0, 0, 0, 3, {1}},
      {"same drawer", 0, 3, 0, 0, 1, 3, {3}},
  };
  for (const Case& c : cases) {
    DrawerResetCounts();
    ctx_->ubTrainMode = c.training;
    ASSERT_EQ(SetOpt(train::kOpenDrawer, c.train_opt), 0);
    ASSERT_EQ(SetOpt(drawer::kOpenEuroAndLocal, c.euro), 0);
    func_key conv{};
    // Index 25 is the record of key 26, whose second status byte holds a drawer number here and
    // not option bits.
    ASSERT_EQ(GetFileRec(F_FUNCKEY, 25, 1, &conv), 1);
    conv.ubStatus2 = uint8_t(c.second);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, 25, 1, &conv), 0);
    OpenDrawer(ctx_, c.key, c.drawer);
    std::vector<int> opened;
    // Collects the drawers in rising order, so the expected lists must be written in that order
    // too.
    for (int d = 1; d <= kDrawerCount; ++d)
      if (DrawerOpenCount(d)) opened.push_back(d);
    EXPECT_EQ(opened, c.opened) << c.name;
  }
  ctx_->ubTrainMode = 0;
}

TEST_F(TenderVarsTest, ARemoteDrawerIsNotOpenedHere) {
  ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, 1), 0);
  ASSERT_EQ(SetOpt(drawer::kOpenRemoteDrawer, 1), 0);
  cashier_rec e{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
  e.ubRegister = 0x02;  // register 2 holds the employee's drawer
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
  // Employee 1 has the cashier record with index 0, the one changed above.
  ctx_->swEmpNo = 1;
  OpenDrawer(ctx_, 0, 1);
  EXPECT_EQ(DrawerOpenCount(1), 0);
  e.ubRegister = 0x01;  // this register
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
  // The same call as before; the register in the employee's record is the one thing that differs,
  // so it alone decides.
  OpenDrawer(ctx_, 0, 1);
  EXPECT_EQ(DrawerOpenCount(1), 1);
  ctx_->swEmpNo = 0;
}

TEST_F(TenderVarsTest, SavingTheSaleVariablesForTheReceipt) {
  ctx_->xTransOpt.ubDestination = 2;
  ctx_->aubDispBlk[7] = 0x5A;
  Taxes()->aslTax[1][kTaxCount] = 150;
  ctx_->aubTaxExempt[0] = 0x04;
  ctx_->aslSplitTaxAmt[0] = 33;
  tend_prn_blk* blk = TendPrnBlk(ctx_);
  // An old value in the block's head, to show that saving for a new receipt clears it.
  blk->aslHead[2] = 77;
  key_event ev{};
  ev.swCode = kFcCash;
  SaveRegPrnVars(ctx_, &ev, 1000, 2000, 5, 1000);
  trans_opt opts;
  std::memcpy(&opts, blk->aubTransOpt, sizeof opts);
  EXPECT_EQ(opts.ubDestination, 2);
  EXPECT_EQ(blk->aubDispBlk[7], 0x5A);
  EXPECT_EQ(reinterpret_cast<tax_blk*>(blk->aubTaxBlk)->aslTax[1][kTaxCount], 150);
  EXPECT_EQ(blk->ubTaxExempt, 0x04);
  EXPECT_EQ(int32_t{blk->aslSplitTaxAmt[0]}, 33);
  EXPECT_EQ(uint16_t{blk->uwKey}, kFcCash);
  // Copied out as bytes, so the comparison does not depend on how the field is aligned in the
  // block. The four arguments arrive in the order they were passed.
  int32_t values[4];
  std::memcpy(values, blk->aslVal, sizeof values);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{1000, 2000, 5, 1000}));
  EXPECT_EQ(int32_t{blk->aslHead[2]}, 0);
  EXPECT_EQ(blk->ubSeat, 0);

  // PRINT CHECK keeps the tax block and the seat saved with the sale.
  Taxes()->aslTax[1][kTaxCount] = 999;
  ctx_->ulTendFlags |= kTfPaySeat;
  ctx_->ubCurrentSeat = 4;
  // Key 191 is PRINT CHECK. The 999 must not reach the block, which keeps the 150 of the sale it
  // belongs to.
  ev.swCode = 191;
  SaveRegPrnVars(ctx_, &ev, 0, 0, 0, 0);
  EXPECT_EQ(reinterpret_cast<tax_blk*>(blk->aubTaxBlk)->aslTax[1][kTaxCount], 150);
  EXPECT_EQ(blk->ubSeat, 0);
  ev.swCode = kFcCheque;
  SaveRegPrnVars(ctx_, &ev, 0, 0, 0, 0);
  // The seat is saved as its number plus one, 4 becoming 5, so that 0 can mean a sale not paid by
  // seat.
  EXPECT_EQ(blk->ubSeat, 5);
  EXPECT_EQ(reinterpret_cast<tax_blk*>(blk->aubTaxBlk)->aslTax[1][kTaxCount], 999);
  // In pay by seat a store key saves nothing.
  ev.swCode = 216;
  SaveRegPrnVars(ctx_, &ev, 1, 1, 1, 1);
  EXPECT_EQ(uint16_t{blk->uwKey}, kFcCheque);
}

TEST_F(TenderVarsTest, ClearingTheSaleVariablesEndsTheSale) {
  // Byte 4 of the display block keeps its 0x10 bit over the clear and loses the others, while byte
  // 9 is cleared as a whole.
  ctx_->aubDispBlk[4] = 0x10 | 0x01;
  ctx_->aubDispBlk[9] = 0xFF;
  ctx_->xTransOpt.ubDestination = 6;
  ctx_->xTransOpt.ubFlags = kTransOptCombined;
  ctx_->xTransOpt.ubCombinedCnt = 2;
  ctx_->axCombChk[1].ubFailed = 1;
  ctx_->aubTaxExempt[0] = 0x3F;
  ctx_->aubTaxExempt[1] = 0x01;
  ctx_->ubTaxExemptOn = 1;
  ctx_->aslCreditTaxAmt[0][0] = -5;
  ctx_->aubSplitTaxBlk[100] = 1;
  ctx_->ubCurrentSeat = 3;
  // Without an employee the clear ends by asking for the sign-on, which is checked in the last
  // line displayed.
  ctx_->swEmpNo = 0;
  ClrRegVariables(ctx_, 0, nullptr);
  EXPECT_EQ(ctx_->aubDispBlk[4], 0x10);
  EXPECT_EQ(ctx_->aubDispBlk[9], 0);
  EXPECT_EQ(ctx_->xTransOpt.ubDestination, 6);
  EXPECT_EQ(ctx_->xTransOpt.ubFlags, 0);
  EXPECT_EQ(ctx_->xTransOpt.ubCombinedCnt, 0);
  EXPECT_EQ(ctx_->axCombChk[1].ubFailed, 0);
  EXPECT_EQ(ctx_->aubTaxExempt[0] | ctx_->aubTaxExempt[1] | ctx_->ubTaxExemptOn, 0);
  EXPECT_EQ(ctx_->aslCreditTaxAmt[0][0], 0);
  EXPECT_EQ(ctx_->aubSplitTaxBlk[100], 0);
  EXPECT_EQ(ctx_->ubCurrentSeat, 0);
  auto lines = bridge_.TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("EMPLOYEE SIGN ON"), std::string::npos) << lines.back();

  // The signed-on employee's name; nothing at all when quiet.
  ctx_->swEmpNo = 3;
  // The name field is 12 characters filled up with blanks, so no terminator is copied.
  std::memcpy(ctx_->acEmpName, "ANNA        ", 12);
  ClrRegVariables(ctx_, 0, nullptr);
  lines = bridge_.TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("ANNA"), std::string::npos) << lines.back();
  // The second argument asks for a quiet clear. TakeLines emptied the recording above, so a line
  // found now would come from this call.
  ClrRegVariables(ctx_, 1, nullptr);
  EXPECT_TRUE(bridge_.TakeLines().empty());
  ctx_->swEmpNo = 0;
}

// Looks straight into the paid sale file. Each test starts with no record in use and no items in
// the sale, so record numbers begin at 0.
class PaidOrderTest : public TenderVarsTest {
 protected:
  void SetUp() override {
    TenderVarsTest::SetUp();
    const alloc_para* a = MemAllocRec();
    ASSERT_NE(a, nullptr);
    lines_ = a->uwTransLines;
    // With at least two records the ring test can tell the oldest sale from the newest.
    ASSERT_GT(int{a->uwPaidRecall}, 1);
    size_ = paxFileTab[F_PD_RECAL].size;
    // A record holds lines_ item slots followed by a fixed tail. The tests find the tail at lines_
    // * kItemRecSize, so this layout must hold first.
    ASSERT_EQ(size_, size_t(kPaidTailSize + kItemRecSize * lines_));
    paxFileTab[F_PD_RECAL].used = 0;
    ctx_->pxItemzTbl->count = 0;
  }
  // n item lines, each filled with its own byte mark + i.
  void Items(int n, uint8_t mark) {
    // Items(3, 0x10) fills its lines with 0x10, 0x11 and 0x12, so the first byte of a slot tells
    // which line it came from.
    for (int i = 0; i < n; ++i)
      std::memset(ctx_->pxItemzTbl->items + size_t(i) * kItemRecSize, mark + i, kItemRecSize);
    ctx_->pxItemzTbl->count = uint16_t(n);
  }
  // Returns a copy of the record's bytes, so a record taken before a save can be compared with the
  // file after it.
  std::vector<uint8_t> Record(int r) {
    return std::vector<uint8_t>(FileAddr(F_PD_RECAL) + size_t(r) * size_, FileAddr(F_PD_RECAL) + size_t(r + 1) * size_);
  }
  int lines_ = 0;
  size_t size_ = 0;
};

TEST_F(PaidOrderTest, APaidSaleBecomesTheNewestRecord) {
  ctx_->swEmpNo = 7;
  Items(3, 0x10);
  ASSERT_EQ(SavePaidOrder(ctx_, 1, 3), 0);
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, 1);
  const auto rec = Record(0);
  EXPECT_EQ(rec[0], 0x11);                 // line 1 first
  EXPECT_EQ(rec[kItemRecSize], 0x12);
  EXPECT_EQ(rec[2 * kItemRecSize], 0);     // the lines after the last are zero
  const uint8_t* tail = rec.data() + size_t(lines_) * kItemRecSize;
  EXPECT_NE(tail[kPaidTailDate], 0);       // the date line
  uint32_t order;
  std::memcpy(&order, tail + kPaidTailOrderNo, 4);
  // The tail keeps the last six digits of the order number.
  EXPECT_EQ(order, GetulCurKpOrder(ctx_) % 1000000u);
  int16_t employee;
  std::memcpy(&employee, tail + kPaidTailEmployee, 2);
  EXPECT_EQ(employee, 7);
  EXPECT_EQ(ctx_->ubPaidCollect, 0);
  // Nothing to keep.
  EXPECT_EQ(SavePaidOrder(ctx_, 3, 3), 0);
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, 1);
  ctx_->swEmpNo = 0;
}

TEST_F(PaidOrderTest, AFullRingDropsTheOldestAndSurvivesARestart) {
  const int max = paxFileTab[F_PD_RECAL].max;
  // One sale more than the ring holds. Sale i is marked i * 2, so after the drop record 0 carries
  // 2 and the newest carries max * 2, cut to a byte.
  for (int i = 0; i < max + 1; ++i) {
    Items(1, uint8_t(i * 2));
    ASSERT_EQ(SavePaidOrder(ctx_, 0, 1), 0) << i;
  }
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, max);
  EXPECT_EQ(Record(0)[0], 2);                    // the first sale is gone
  EXPECT_EQ(Record(max - 1)[0], uint8_t(max * 2));  // the newest is last
  Restart();
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, max);
  EXPECT_EQ(Record(max - 1)[0], uint8_t(max * 2));
}

TEST_F(PaidOrderTest, LinesBeyondTheRecordAreRefusedWithTheRingUnchanged) {
  Items(2, 0x40);
  ASSERT_EQ(SavePaidOrder(ctx_, 0, 2), 0);
  const auto before = Record(0);
  Items(lines_, 0x01);
  EXPECT_EQ(SavePaidOrder(ctx_, 0, lines_), -5);  // exactly L lines: no room for the record's end
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, 1);
  EXPECT_EQ(Record(0), before);
  EXPECT_EQ(SavePaidOrder(ctx_, 1, lines_), 0);   // L - 1 lines fit
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, 2);
  // A line count beyond the sale's lines is no sale to keep.
  EXPECT_EQ(SavePaidOrder(ctx_, 0, lines_ + 5), -5);
  Items(3, 0x01);
  // Four lines would fit the record, but the sale has three, hence a code of its own. In the call
  // before both rules were broken, and the -5 for the record's size came first.
  EXPECT_EQ(SavePaidOrder(ctx_, 0, 4), -51);
  EXPECT_EQ(uint16_t{paxFileTab[F_PD_RECAL].used}, 2);
}

TEST_F(TenderVarsTest, CombinedChecksAreClosedAndTheFailedOnesPrinted) {
  uint8_t route[5] = {1, 0, 0, 0, 0};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, route), 0);
  // Builds a sale that combines n checks, numbered from 1 in the last byte of the check number.
  // All ten slots are cleared first, so failure marks of the previous step do not carry over.
  auto combine = [&](int n) {
    ctx_->xTransOpt.ubFlags = kTransOptCombined;
    ctx_->xTransOpt.ubCombinedCnt = uint8_t(n);
    for (int i = 0; i < 10; ++i) ctx_->axCombChk[i] = {};
    for (int i = 0; i < n; ++i) {
      ctx_->axCombChk[i].aubNo[4] = uint8_t(i + 1);
      ctx_->axCombChk[i].ubTrack = uint8_t(i % 4);
    }
  };
  // No check master answers yet: every close fails and is marked; mode 2
  // keeps the last check for the store key.
  combine(3);
  CloseCombineChks(ctx_, 2);
  EXPECT_EQ(ctx_->axCombChk[0].ubFailed + ctx_->axCombChk[1].ubFailed, 2);
  EXPECT_EQ(ctx_->axCombChk[2].ubFailed, 0);
  // Without the combined-checks bit nothing is closed.
  combine(3);
  ctx_->xTransOpt.ubFlags = 0;
  CloseCombineChks(ctx_, 1);
  EXPECT_EQ(ctx_->axCombChk[0].ubFailed, 0);

  // Mode 0 prints nothing while no check failed.
  combine(3);
  PrnFailedChecks(ctx_, 0);
  EXPECT_EQ(Paper(13), "");
  ctx_->axCombChk[1].ubFailed = 1;
  PrnFailedChecks(ctx_, 0);
  const std::string paper = Paper(13);
  EXPECT_NE(paper.find("** NOT CLOSED CHECKS **"), std::string::npos) << paper;
  size_t count = 0;
  // Moves the search on by one character after each hit, which counts the printed check lines: one
  // of the three checks failed, so one line is expected.
  for (size_t at = paper.find("CHECK#"); at != std::string::npos; at = paper.find("CHECK#", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << paper;
  EXPECT_EQ(ctx_->ulTendFlags & kTfReceiptDue, 0u);

  // Any other mode lists every check, "TO CHECK" before the last one.
  std::remove(PaperPath(13).c_str());
  PrnFailedChecks(ctx_, 1);
  const std::string all = Paper(13);
  const size_t from = all.find("FROM CHECK"), to = all.find("TO CHECK");
  ASSERT_NE(from, std::string::npos) << all;
  ASSERT_NE(to, std::string::npos) << all;
  EXPECT_LT(from, to);
  // The first check number after "TO CHECK" must also be the last on the paper, so exactly one
  // check follows that heading.
  EXPECT_EQ(all.find("CHECK#", to), all.rfind("CHECK#"));

  char line[41];
  // The line needs 41 bytes, 40 columns and the terminator.
  MakeCloseAdcMsg(ctx_, 0, line);
  EXPECT_EQ(std::strlen(line), 40u);
  EXPECT_EQ(std::string(line).rfind("CHECK# ", 0), 0u) << line;
}

TEST_F(TenderVarsTest, ASplitPaymentReceipt) {
  // Three tenders were taken and one is on paper already. The receipt must bring the printed count
  // up to 3, so that no tender is printed again.
  TendPrnBlk(ctx_)->ubTendCnt = 3;
  TendPrnBlk(ctx_)->ubTendPrinted = 1;
  ctx_->ulTendFlags = kTfFinishedPrint;
  ctx_->uwPrnLineCnt = 2;
  ctx_->pxItemzTbl->count = 4;
  key_event ev{};
  ev.swCode = kFcCash;
  for (int automatic : {0, 1}) {
    ASSERT_EQ(SetOpt(print::kRcptAutomatically, automatic), 0);
    PrnSeatPay(ctx_, &ev, 98, 0, 500, 0, 700);
    EXPECT_EQ(TendPrnBlk(ctx_)->ubTendPrinted, 3);
    EXPECT_EQ(ctx_->pxItemzTbl->printed, 4);
    // Both bits are tested at once: the finished mark must be gone and the receipt mark set,
    // whether or not receipts print automatically.
    EXPECT_EQ(ctx_->ulTendFlags & (kTfFinishedPrint | kTfReceiptDue), kTfReceiptDue);
    EXPECT_EQ(ctx_->uwPrnLineCnt, 0);
    EXPECT_EQ(int32_t{TendPrnBlk(ctx_)->aslVal[1]}, 500);
  }
  // The second pass began with a printed count of 3 from the first one, and that is the value put
  // aside.
  EXPECT_EQ(ctx_->ubTendPrintedPrev, 3);  // kept aside from the call before
  ctx_->pxItemzTbl->count = 0;
}

TEST_F(TenderVarsTest, ClerkInterruptRenewalAndUndoSteps) {
  // Outside clerk interrupt and for EMPLOYEE keys nothing is renewed; in it
  // the check store's answer is returned (no clerk-interrupt master set: -73).
  ctx_->ubClkChkOpen = 0;
  EXPECT_EQ(ClkIntRenew(ctx_, kFcCash), 0);
  ctx_->ubClkChkOpen = 1;
  EXPECT_EQ(ClkIntRenew(ctx_, 45), 0);
  EXPECT_EQ(ClkIntRenew(ctx_, kFcCash), -73);
  ctx_->ubClkChkOpen = 0;

  // The over-tender paid out through the card terminal comes back into the drawer.
  ClearReportCntls(ctx_);
  // After the recovery the pending 300 is 0 and the counters carry -300. Number 102 also takes
  // back one count, while 137 changes in its amount alone.
  ctx_->aubEmpRec[47] = 2;
  ctx_->slEftExtra = 300;
  RecoverEftRpt(ctx_);
  EXPECT_EQ(ctx_->slEftExtra, 0);
  EXPECT_EQ(ctx_->axFinCntl[102].count, -1);
  EXPECT_EQ(ctx_->axFinCntl[102].amount, -300);
  EXPECT_EQ(ctx_->axEmpCntl[61].amount, -300);
  EXPECT_EQ(ctx_->axFinCntl[137].amount, -300);
  EXPECT_EQ(ctx_->axFinCntl[137].count, 0);
  RecoverEftRpt(ctx_);  // nothing pending: nothing posted
  EXPECT_EQ(ctx_->axFinCntl[102].amount, -300);
  ClearReportCntls(ctx_);

  struct Case {
    int32_t prepaid;
    bool seat;
    int32_t after;
  } cases[] = {{1000, false, 700}, {1000, true, 1000}, {0, false, 0}};
  // Giving back 300 lowers a prepaid 1000 to 700 in all three totals. In pay by seat nothing
  // changes, and a total of 0 stays 0 and does not become -300.
  for (const Case& c : cases) {
    ctx_->slPrepaid = c.prepaid;
    ctx_->aslPrepaidTtl[0] = ctx_->aslPrepaidTtl[1] = c.prepaid;
    ctx_->ulTendFlags = c.seat ? kTfPaySeat : 0;
    ReturnPrepaidAmount(ctx_, &ctx_->slPrepaid, 300);
    EXPECT_EQ(ctx_->slPrepaid, c.after);
    EXPECT_EQ(ctx_->aslPrepaidTtl[0], c.after);
    EXPECT_EQ(ctx_->aslPrepaidTtl[1], c.after);
  }
  ctx_->ulTendFlags = 0;
}

}  // namespace
