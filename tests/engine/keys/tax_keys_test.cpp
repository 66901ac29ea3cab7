// TAX SHIFT, TAX EXEMPT, TIP and CHEQUE CASH as the cashier meets them: the
// taxes of the next items, the amount due with and without the exemption,
// tip lines on an open check, and a cheque cashing with its drawer totals.
#include "engine/keys/tax_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/checkfile/check_store.h"
#include "engine/register_fixture.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/tender_data.h"
#include "support/store/totals.h"

namespace {

constexpr int kPluKey = 167, kSubtotal = 218, kXTime = 244, kNewCheck1 = 251;
constexpr int kTaxShift1 = 225, kTaxShift3 = 227;
constexpr int kFinCashInDrawer = 102, kFinChequeInDrawer = 103;

using Total = std::pair<long, long>;

class TaxKeysTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // This terminal keeps the guest checks of track 1.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    ASSERT_EQ(Key(40, "1"), 0);
    // Tax 1: an add-on tax of 10 %; PLU 1 (status group 1) is not taxed.
    const uint8_t rate[3] = {0x01, 0x00, 0x00};
    uint8_t tax[224] = {};
    ASSERT_EQ(GetFileRec(F_TAXTBL, 0, 1, tax), 1);
    std::memcpy(tax, rate, 3);
    ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, tax), 0);
    Lines();
  }

  template <typename F>
  static void Fkey(int code, F edit) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    edit(k);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  static void Bcd4(uint32_t value, uint8_t* bcd) {
    for (int i = 3; i >= 0; --i, value /= 100) bcd[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  int Keyed(int code, const char* digits) {
    key_event ev = Event(code, digits);
    if (const char* dot = std::strchr(digits, '.')) {
      ev.ubFlags |= kKeyEvDecimalPoint;
      ev.uwDecimals = uint16_t(std::strlen(dot + 1));
    }
    return ProcessKeys(ctx_, &ev, 1);
  }
  const tax_able& Sale() { return TransTaxBlk(ctx_)->axAble[TAX_REC_SALE]; }
  // The amount due as the tender would take it; the exempt set the tender
  // would grow is left as it was.
  int32_t Due() {
    tax_blk block = *TransTaxBlk(ctx_);
    tax_able taxable{};
    const uint8_t kept = ctx_->aubTaxExempt[0];
    EXPECT_EQ(GetTendAmount(ctx_, &block, &taxable, 0), 0);
    ctx_->aubTaxExempt[0] = kept;
    return taxable.slTotal + block.aslTax[1][kTaxCount];
  }
};

TEST_F(TaxKeysTest, TaxShiftFlipsTheSetAndItsMirror) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kTaxShift3), 0);
  EXPECT_EQ(ctx_->xPendReg.ubTaxShift, 0x04);
  EXPECT_EQ(ctx_->ubTaxShiftMirror, 0x08);
  ASSERT_EQ(Key(kTaxShift3), 0);
  EXPECT_EQ(ctx_->xPendReg.ubTaxShift, 0x00);
  EXPECT_EQ(ctx_->ubTaxShiftMirror, 0x00);
}

TEST_F(TaxKeysTest, ItemPopUpShiftsOnlyTheNextItem) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kTaxShift1), 0);
  EXPECT_TRUE(Has(Lines(), "note TAX SHIFT1"));
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Sale().aslTaxable[0], 100);
  EXPECT_EQ(Sale().slTotal, 300);
}

TEST_F(TaxKeysTest, TransPopUpShiftsTheRestOfTheSaleUntilPressedAgain) {
  ASSERT_EQ(SetOpt(gen::kTaxShift, 1), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kTaxShift1), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Sale().aslTaxable[0], 200);
  // Pressed again after items, the key switches the tax back off (the
  // transaction's set is flipped, not the emptied one of the next item).
  ASSERT_EQ(Key(kTaxShift1), 0);
  EXPECT_EQ(ctx_->aubTaxShiftTrans[0] & 0x3F, 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Sale().aslTaxable[0], 200);
  // The shift ends with the sale.
  ASSERT_EQ(Key(kTaxShift1), 0);
  ASSERT_EQ(Key(kFcCash), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Sale().aslTaxable[0], 0);
}

TEST_F(TaxKeysTest, TaxExemptNeedsASubtotalAndTogglesTheTax) {
  Fkey(kFcTaxExempt, [](func_key& k) { k.ubStatus1 = 0x02; });  // exempts tax 1
  ASSERT_EQ(Key(kTaxShift1), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Key(kFcTaxExempt), -56);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Due(), 110);
  ASSERT_EQ(Key(kFcTaxExempt), 0);
  EXPECT_EQ(ctx_->ubState, ST_EXMPT);
  EXPECT_EQ(Due(), 100);
  ASSERT_EQ(Key(kFcTaxExempt), 0);
  EXPECT_EQ(Due(), 110);
}

TEST_F(TaxKeysTest, ARefusedTaxExemptLeavesTheSwitchAsItWas) {
  Fkey(kFcTaxExempt, [](func_key& k) {
    k.ubStatus1 = 0x02;
    Bcd4(5, k.aubAmount);  // HALO 0.05, below the 0.10 of tax
  });
  ASSERT_EQ(Key(kTaxShift1), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Key(kFcTaxExempt), -26);
  EXPECT_EQ(ctx_->ubTaxExemptOn, 0);
  EXPECT_EQ(Due(), 110);
}

TEST_F(TaxKeysTest, TheExemptionsCompulsoryValidationHoldsForTheTender) {
  Fkey(kFcTaxExempt, [](func_key& k) {
    k.ubStatus1 = 0x02;
    k.ubStatus2 = 0x04;  // "COMPULSORY VALIDATION?"
  });
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcTaxExempt), 0);
  // A refused key takes the sale back to Start; the item after it empties
  // the pending record, the exemption stays.
  ASSERT_EQ(Key(kPluKey, "1"), -67);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_TRUE(xValBuf.ubFlags & kValPending);
}

class TipTest : public TaxKeysTest {
 protected:
  void SetUp() override {
    TaxKeysTest::SetUp();
    // TIP1: a preset 15 percent tip; TIP2: an open amount tip, limit 50.00.
    Fkey(kFcTip1, [](func_key& k) {
      Bcd4(15, k.aubAmount);
      k.ubStatus1 = 0x02;
      k.ubStatus2 = 0;
    });
    Fkey(kFcTip1 + 1, [](func_key& k) {
      Bcd4(5000, k.aubAmount);
      k.ubStatus1 = 0;
      k.ubStatus2 = 0x40;
    });
    // TIP3: an open amount tip without a limit.
    Fkey(kFcTip3, [](func_key& k) {
      std::memset(k.aubAmount, 0, sizeof k.aubAmount);
      k.ubStatus1 = 0;
      k.ubStatus2 = 0x40;
    });
  }
  void OpenCheckWith20() {
    ASSERT_EQ(Key(kNewCheck1, "12"), 0);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Key(kPluKey, "1"), 0);
    Lines();
  }
  const itm_tip* LastLine() {
    itemz_tbl* t = ctx_->pxItemzTbl;
    return reinterpret_cast<const itm_tip*>(ItemRec(t, t->count - 1));
  }
};

TEST_F(TipTest, PercentTipOfTheNetSaleIsAddedAsATipLine) {
  OpenCheckWith20();
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcTip1), 0);
  const itm_tip* tip = LastLine();
  EXPECT_EQ(tip->aubHead[0], ITM_TIP);
  EXPECT_EQ(tip->aubHead[3], 0x08);
  EXPECT_EQ(tip->uwCode, kFcTip1);
  EXPECT_EQ(tip->slAmount, 300);
  EXPECT_EQ(Sale().slTotal, 2300);
}

TEST_F(TipTest, OpenTipTakesTheKeyedAmount) {
  OpenCheckWith20();
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Keyed(kFcTip1 + 1, "250"), 0);
  EXPECT_EQ(LastLine()->slAmount, 250);
  EXPECT_EQ(Sale().slTotal, 2250);
}

TEST_F(TipTest, AVoidModeTipTakesTheAmountOff) {
  OpenCheckWith20();
  ASSERT_EQ(Key(kSubtotal), 0);
  ctx_->ubVoidMode = 1;
  ASSERT_EQ(Keyed(kFcTip1 + 1, "250"), 0);
  ctx_->ubVoidMode = 0;
  EXPECT_EQ(LastLine()->aubHead[3], 0x08 | 0x04);
  EXPECT_EQ(LastLine()->slAmount, 250);
  EXPECT_TRUE(Has(Lines(), "note TIP2                     -2.50"));
  EXPECT_EQ(Sale().slTotal, 1750);
}

TEST_F(TipTest, ATipAfterAddedChecksClosesTheAdding) {
  OpenCheckWith20();
  ASSERT_EQ(Key(kSubtotal), 0);
  ctx_->ubState = ST_ADDCHK;
  ctx_->ubAddcFlags |= kAddcAdded;
  ASSERT_EQ(Key(kFcTip1), 0);
  EXPECT_EQ(ctx_->ubState, ST_ADDCHK);
  EXPECT_TRUE(ctx_->ubAddcFlags & kAddcTip);
}

TEST_F(TipTest, AMiscTenderTipBindsOnlyItsOwnSale) {
  Fkey(kFcTip1, [](func_key& k) { k.ubStatus2 = 0x04; });  // "MUST BE PAID BY MISC TEND AFTER TIP?"
  OpenCheckWith20();
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kFcTip1), 0);
  EXPECT_EQ(Key(kFcCash), -131);
  ASSERT_EQ(Key(kFcMiscTend1), 0);
  ASSERT_EQ(ctx_->ubState, ST_READY);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Key(kFcCash), 0);
}

TEST_F(TipTest, RefusalsAddNoLine) {
  EXPECT_EQ(Key(kFcTip1), -67);  // no guest check open
  OpenCheckWith20();
  const int lines = ctx_->pxItemzTbl->count;
  EXPECT_EQ(Key(kFcTip1), -56);               // no subtotal
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Keyed(kFcTip1 + 1, "15.5"), -67);  // decimals
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Keyed(kFcTip3, "120000"), -51);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Keyed(kFcTip1 + 1, "5001"), -26);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Key(kFcTip1 + 1), -4);  // an open tip needs an amount
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Keyed(kFcTip1, "5"), -4);  // a preset tip takes none
  EXPECT_EQ(ctx_->pxItemzTbl->count, lines);
  ASSERT_EQ(Keyed(kXTime, "2"), 0);
  EXPECT_EQ(Key(kFcTip1), -67);  // right after X/TIME
  EXPECT_EQ(Sale().slTotal, 2000);
}

TEST(TipPercent, RoundsHalfUpOnTheFirstDroppedDigit) {
  const struct {
    int32_t base, percent, tip;
  } cases[] = {{2000, 15, 300}, {1003, 15, 150}, {1004, 15, 151}, {-1004, 15, -151}, {0, 99, 0}};
  for (const auto& c : cases) EXPECT_EQ(TipPercent(c.base, c.percent), c.tip) << c.base;
}

class ChequeCashTest : public TaxKeysTest {
 protected:
  void SetUp() override {
    TaxKeysTest::SetUp();
    Fkey(kFcChequeCash, [](func_key& k) { Bcd4(3000, k.aubAmount); });
    ASSERT_EQ(ctx_->ubState, ST_READY);
  }
};

TEST_F(ChequeCashTest, AboveTheHaloNeedsTheOverrideOption) {
  const Total cash = Fin(kFinCashInDrawer), cheque = Fin(kFinChequeInDrawer);
  EXPECT_EQ(Keyed(kFcChequeCash, "5000"), -26);
  EXPECT_EQ(Fin(kFinCashInDrawer), cash);
  EXPECT_EQ(Fin(kFinChequeInDrawer), cheque);
  EXPECT_EQ(Keyed(kFcChequeCash, "50.00"), -99);
}

TEST_F(ChequeCashTest, CashesTheChequeIntoTheDrawerTotalsBothWays) {
  Fkey(kFcChequeCash, [](func_key& k) { k.ubStatus1 = 0x04; });  // manager may override the HALO
  const Total cash = Fin(kFinCashInDrawer), cheque = Fin(kFinChequeInDrawer);
  ASSERT_EQ(Keyed(kFcChequeCash, "5000"), 0);
  EXPECT_EQ(Fin(kFinCashInDrawer), Total(cash.first, cash.second - 5000));
  EXPECT_EQ(Fin(kFinChequeInDrawer), Total(cheque.first + 1, cheque.second + 5000));
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(xValBuf.ubKind, 8);
  const int32_t validated = xValBuf.slAmount;
  EXPECT_EQ(validated, 5000);

  ctx_->ubVoidMode = 1;
  ASSERT_EQ(Keyed(kFcChequeCash, "2000"), 0);
  ctx_->ubVoidMode = 0;
  EXPECT_EQ(Fin(kFinCashInDrawer), Total(cash.first, cash.second - 3000));
  EXPECT_EQ(Fin(kFinChequeInDrawer), Total(cheque.first + 2, cheque.second + 3000));
}

}  // namespace
