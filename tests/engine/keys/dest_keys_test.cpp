// Destination keys, SPLIT PAY, RCPT ON/OFF and RECEIPT as the cashier meets
// them, and the tax-block division that a split payment shares with tendering.
#include "engine/keys/dest_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tender.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/tender_data.h"

namespace {

constexpr int kPluKey = 167, kDest3 = 103, kReceipt = 206, kRcptOnOff = 196;

// Tests press keys two ways: Key() and Keyed() go through the dispatcher, as a cashier's key
// would, while Direct() calls one handler, so the code it returns is seen by itself.
class DestKeysTest : public RegisterTest {
 protected:
  // The base fixture comes first because ctx_ and the key helpers are used here. Employee 1 is
  // signed on so that each test starts ready to sell, and the closing Lines() takes away the
  // sign-on output, leaving later checks with only what the test itself shows.
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }
  // Rings PLUs 1..n of the default programming, 1.00 each.
  void Sale(int n) {
    for (int i = 1; i <= n; ++i) ASSERT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0) << i;
  }
  // The decimal point is passed on as a flag and a count of the digits behind it: "2.5" gives
  // uwDecimals 1, while "500" has no point and leaves both as Event() made them.
  int Keyed(int code, const char* digits) {
    key_event ev = Event(code, digits);
    if (const char* dot = std::strchr(digits, '.')) {
      ev.ubFlags |= kKeyEvDecimalPoint;
      ev.uwDecimals = uint16_t(std::strlen(dot + 1));
    }
    return ProcessKeys(ctx_, &ev, 1);
  }
  // Reads, edits and writes back the whole record, so fields the edit does not touch keep their
  // programming. Key codes count from 1 and records from 0, hence code - 1. It is static so that
  // lambdas without captures can call it, and a failed ASSERT here leaves only this helper, not
  // the test.
  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // The handler straight, to see its answer before the dispatcher shows it.
  int Direct(int (*handler)(remote_global*, key_event*), int code, const char* digits = "") {
    // Unlike Keyed(), only the decimal flag is set here; uwDecimals stays as Event() made it.
    key_event ev = Event(code, digits);
    if (std::strchr(digits, '.')) ev.ubFlags |= kKeyEvDecimalPoint;
    return handler(ctx_, &ev);
  }
};

TEST_F(DestKeysTest, DestinationStartsTheSaleAndSetsPeriodAndPriceLevel) {
  Fkey(kDest3, [](func_key& k) {
    k.ubStatus3 = 2;     // "KP PERIOD OVERRIDE"
    // The level is packed decimal: 0x12 means level 12, not 18.
    k.ubStatus4 = 0x12;  // "PRICE LEVEL(0-20)": 12
  });
  ASSERT_EQ(SetOpt(level::kPriceLevel, 0), 0);  // STAY DOWN
  // The stored default starts at 1, so finding 12 afterwards proves that with STAY DOWN the key
  // writes its level to the option as well as to the context.
  ASSERT_EQ(SetOptBcd(level::kDefaultPriceLevel, 1), 0);
  ASSERT_EQ(ctx_->ubState, ST_READY);
  ASSERT_EQ(Key(kDest3), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->xTransOpt.ubDestination, 3);
  EXPECT_EQ(ctx_->ubKpPeriod, 2);
  EXPECT_EQ(ctx_->ubPriceLevel, 12);
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 12);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: DESTINATION3"));
}

TEST_F(DestKeysTest, APopUpPriceLevelOptionLeavesTheDefaultLevel) {
  Fkey(kDest3, [](func_key& k) { k.ubStatus4 = 0x03; });
  ASSERT_EQ(SetOpt(level::kPriceLevel, 1), 0);  // TRANS. POPUP
  ASSERT_EQ(SetOptBcd(level::kDefaultPriceLevel, 1), 0);
  ASSERT_EQ(Key(kDest3), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 3);
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 1);
}

TEST_F(DestKeysTest, DestinationWithAnOpenCheckMarksItsHeader) {
  Sale(1);
  std::vector<uint8_t> check(kCheckHeadSize, 0);
  // The context borrows a local buffer as the open check. The handler's answer is kept in rc and
  // the pointer and flags are put back before the ASSERT, because a failing ASSERT returns at once
  // and would leave ctx_ pointing at freed memory.
  uint8_t* const saved = ctx_->pubPbal;
  ctx_->pubPbal = check.data();
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
  key_event ev = Event(kDest3);
  const int rc = RegFuncDest(ctx_, &ev);
  ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 0;
  ctx_->pubPbal = saved;
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(reinterpret_cast<check_head*>(check.data())->ubDestination, 3);
}

TEST_F(DestKeysTest, RefusedDestinationKeysChangeNothing) {
  Sale(5);  // 5.00
  ctx_->xTransOpt.ubDestination = 1;
  const uint8_t exempt = ctx_->aubTaxExempt[0];
  const struct {
    const char* what;
    const char* digits;
    // A plain function pointer, so the lambdas cannot capture; they get the context as an
    // argument.
    void (*arrange)(remote_global*);
    int rc;
  } cases[] = {
      {"digits keyed", "5", [](remote_global*) {}, -4},
      {"no destination permission", "", [](remote_global* c) { c->aubAuth[kAuthPermBase + 2] &= uint8_t(~0x04); }, -83},
      {"recalled check after a tray subtotal", "",
       [](remote_global* c) {
         c->ulTendFlags |= kTfTraySubtotal;
         c->ubTendStep = 4;
       },
       -59},
      {"over the key's limit", "",
       [](remote_global*) {
         // One cent under the 5.00 sale, the smallest excess that must be refused.
         Fkey(kDest3, [](func_key& k) { std::memcpy(k.aubAmount, "\x00\x00\x04\x99", 4); });  // 4.99
       },
       -26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copying the context back undoes what a case did to ctx_, but not a function key record
    // written to the file. The limit case therefore stands last; placed earlier, its 4.99 would
    // still apply to the cases after it.
    const remote_global before = *ctx_;
    c.arrange(ctx_);
    EXPECT_EQ(Direct(RegFuncDest, kDest3, c.digits), c.rc);
    EXPECT_EQ(ctx_->xTransOpt.ubDestination, 1);
    EXPECT_EQ(ctx_->aubTaxExempt[0], exempt);
    EXPECT_FALSE(Has(Lines(), "box NOTIFICATION: DESTINATION3"));
    *ctx_ = before;
  }
  // At the limit itself the key is taken.
  Fkey(kDest3, [](func_key& k) { std::memcpy(k.aubAmount, "\x00\x00\x05\x00", 4); });
  // 5.00 against a limit of 5.00 passes: only an amount above the limit is refused.
  EXPECT_EQ(Direct(RegFuncDest, kDest3), 0);
  EXPECT_EQ(ctx_->xTransOpt.ubDestination, 3);
}

TEST(MulSplitTaxes, DividesTruncatingTowardsZeroAndMultipliesBack) {
  tax_blk block{};
  block.axAble[0].aslTaxable[0] = 1000;
  block.axAble[0].slTotal = -1000;
  block.axAble[6].slTotal = 7;
  block.aslTax[0][6] = -7;
  block.aslTax[1][0] = INT32_MIN + 1;
  block.aslTax[1][6] = 100;
  tax_blk divided = block;
  // The last argument chooses the direction: 0 divides, 1 multiplies. Division drops the fraction
  // on both sides of zero, so -7 / 3 gives -2, where rounding down would give -3.
  MulSplitTaxes(&divided, 3, 0);
  EXPECT_EQ(divided.axAble[0].aslTaxable[0], 333);
  EXPECT_EQ(divided.axAble[0].slTotal, -333);
  EXPECT_EQ(divided.axAble[6].slTotal, 2);  // the last record is divided too
  EXPECT_EQ(divided.aslTax[0][6], -2);
  EXPECT_EQ(divided.aslTax[1][0], (INT32_MIN + 1) / 3);
  EXPECT_EQ(divided.aslTax[1][6], 33);  // and the last value of the second set
  // Multiplying back does not restore the lost cents: 1000 became 333 and returns as 999. A caller
  // that needs the exact total has to account for the remainder itself.
  MulSplitTaxes(&divided, 3, 1);
  EXPECT_EQ(divided.axAble[0].aslTaxable[0], 999);
  EXPECT_EQ(divided.aslTax[1][6], 99);

  tax_blk same = block;
  MulSplitTaxes(&same, 0, 0);  // nothing to divide by
  EXPECT_EQ(std::memcmp(&same, &block, sizeof block), 0);
}

TEST_F(DestKeysTest, SplitPayRefusesBadPayerCounts) {
  Sale(10);
  const struct {
    const char* digits;
    // The fraction has its own answer, -99, distinct from the -51 of a count out of range.
    int rc;
  } cases[] = {{"1", -51}, {"21", -51}, {"0", -51}, {"2.5", -99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, c.digits), c.rc);
    EXPECT_EQ(ctx_->ubSplitCnt, 0);
  }
  // The upper bound, 20, is accepted. This must follow the refusals, since an active split makes
  // the next SPLIT PAY answer -67 whatever its count.
  EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, "20"), 0);
  EXPECT_EQ(ctx_->ubSplitCnt, 20);
  EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, "2"), -67);  // one split at a time
}

TEST_F(DestKeysTest, SplitPayRefusedAfterATraySubtotalAndOverTheShareLimit) {
  Sale(10);
  ctx_->ulTendFlags |= kTfTraySubtotal;
  EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, "2"), -67);
  // Cleared again, otherwise the limit checks below would meet -67 instead of their own answers.
  ctx_->ulTendFlags &= ~kTfTraySubtotal;
  Fkey(kFcSplitPay, [](func_key& k) { std::memcpy(k.aubAmount, "\x00\x00\x03\x00", 4); });  // 3.00 a share
  // The limit is held against one share, not the total: 10.00 among 3 is at least 3.33 each, over
  // 3.00, while among 4 it is 2.50 and passes, though the sale itself is above the limit.
  EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, "3"), -26);
  EXPECT_EQ(ctx_->ubSplitCnt, 0);
  EXPECT_EQ(Direct(RegFuncSplitPay, kFcSplitPay, "4"), 0);  // 2.50 a share
}

TEST_F(DestKeysTest, ThreePayersShareTheDueAndTheLastTakesTheRemainder) {
  Sale(10);  // 10.00
  // Set beforehand so that the 0 expected below can only come from the split key.
  ctx_->xPendReg.ubSubtotal = 1;
  ASSERT_EQ(Key(kFcSplitPay, "3"), 0);
  EXPECT_EQ(ctx_->ubSplitCnt, 3);
  EXPECT_EQ(ctx_->ubSplitIdx, 0);
  // 1000 / 3 is 333 for the first two, and the last gets 1000 - 2 * 333 = 334, so the shares add
  // up to the due exactly.
  EXPECT_EQ(ctx_->aslSplitAmt[0], 333);
  EXPECT_EQ(ctx_->aslSplitAmt[1], 333);
  EXPECT_EQ(ctx_->aslSplitAmt[2], 334);
  EXPECT_EQ(ctx_->xPendReg.ubSubtotal, 0);  // a subtotal is required again
  tax_blk divided;
  std::memcpy(&divided, ctx_->aubSplitTaxBlk, sizeof divided);
  EXPECT_EQ(divided.axAble[TAX_REC_SALE].slTotal, 333);

  // Each payer pays his share; the third pays 3.34 and closes the sale.
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_SPLTEND);
  // Entry 0 is the payer whose turn it is: the paid share is dropped and the rest move down, so
  // this 333 is the second payer's.
  EXPECT_EQ(ctx_->aslSplitAmt[0], 333);
  // 5.00 is more than the second share of 3.33, yet the excess does not reduce what the third
  // payer owes, still 3.34.
  ASSERT_EQ(Keyed(kFcCash, "500"), 0);
  EXPECT_EQ(ctx_->aslSplitAmt[0], 334);
  // The last payer's share of the tax block takes the remainder as well.
  std::memcpy(&divided, ctx_->aubSplitTaxBlk, sizeof divided);
  EXPECT_EQ(divided.axAble[TAX_REC_SALE].slTotal, 334);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSplitCnt, 0);
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

TEST_F(DestKeysTest, ReceiptOnOffFlipsTheStoredFlagForBothContexts) {
  // The bit has the inverse sense, set meaning receipts off. The other bits of the byte are kept
  // aside to show that the key flips this one alone.
  const uint8_t others = pxData[sysvar::kSysFlags] & uint8_t(~kSysRcptOff);
  pxData[sysvar::kSysFlags] &= uint8_t(~kSysRcptOff);
  ASSERT_EQ(Key(kRcptOnOff), 0);
  EXPECT_TRUE(pxData[sysvar::kSysFlags] & kSysRcptOff);
  EXPECT_EQ(ctx_->ubReceiptOff, 1);
  EXPECT_EQ(GetORDpxgp()->ubReceiptOff, 1);
  EXPECT_EQ(pxData[sysvar::kSysFlags] & uint8_t(~kSysRcptOff), others);
  ASSERT_EQ(Key(kRcptOnOff), 0);
  EXPECT_FALSE(pxData[sysvar::kSysFlags] & kSysRcptOff);
  EXPECT_EQ(ctx_->ubReceiptOff, 0);
  EXPECT_EQ(GetORDpxgp()->ubReceiptOff, 0);
}

TEST_F(DestKeysTest, TheReceiptOffSettingOutlivesARestart) {
  for (const uint8_t off : {1, 0}) {
    SCOPED_TRACE(off ? "off" : "on");
    pxData[sysvar::kSysFlags] = uint8_t((pxData[sysvar::kSysFlags] & ~kSysRcptOff) | (off ? kSysRcptOff : 0));
    // Both contexts start with the opposite of the stored flag, so they can agree with it
    // afterwards only if InitSmsMain() loads it.
    ctx_->ubReceiptOff = GetORDpxgp()->ubReceiptOff = uint8_t(!off);
    InitSmsMain(0, 1);
    EXPECT_EQ(ctx_->ubReceiptOff, off);
    EXPECT_EQ(GetORDpxgp()->ubReceiptOff, off);
  }
}

TEST_F(DestKeysTest, ReceiptKeyAnswersByWhatTheLastTransactionLeft) {
  ctx_->ubState = ST_READY;
  // With no receipt due and no sale under way the key is refused with -23, unlike the case below,
  // where it is accepted without output.
  ctx_->ulTendFlags &= ~kTfReceiptDue;
  EXPECT_EQ(Direct(RegFuncReceipt, kReceipt), -23);
  // During a sale without a saved print block: taken, nothing printed.
  ctx_->ubState = ST_START;
  ctx_->ubTendSetAside = 0;
  const uint16_t printed = ctx_->uwPrnLineCnt;
  EXPECT_EQ(Direct(RegFuncReceipt, kReceipt), 0);
  EXPECT_EQ(ctx_->uwPrnLineCnt, printed);
}

}  // namespace
