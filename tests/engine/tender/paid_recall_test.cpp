// PAID RECALL as the cashier meets it: paid sales brought back newest
// first, their receipt printed again, the journal view, and the refusals.
#include "engine/tender/paid_recall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/paper.h"
#include "engine/register_fixture.h"
#include "engine/sale/correction.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tender.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/tender_data.h"
#include "support/devices/paper.h"

namespace {

constexpr int kPluKey = 167, kPaidRecall = 156, kReceipt = 206, kClear = 24, kDone = 37;

class PaidRecallTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
  }

  // Rings PLUs first..last of the default programming and pays them in
  // cash: the sale's total with taxes.
  int32_t PaidSale(int first, int last) {
    for (int i = first; i <= last; ++i) EXPECT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0) << i;
    EXPECT_EQ(Key(kFcCash), 0);
    EXPECT_EQ(ctx_->ubSaleEnd, 1);
    return ctx_->slSaleTotal;
  }
  // Tax 1 at 8.25 % on status group 1, which the default PLUs use.
  static void TaxedPlus() {
    uint8_t group[36] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, 0, 1, group), 1);
    group[12] = 0x02;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, group), 0);
    tax_rec r{};
    r.aubRate[0] = 0x00;
    r.aubRate[1] = 0x82;
    r.aubRate[2] = 0x50;
    ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &r), 0);
  }
  int Count() const { return ctx_->pxItemzTbl->count; }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
  static void UseEj(bool on) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, kPaidRecall - 1, 1, &k), 1);
    constexpr uint8_t kUseEj = fk::paidrecall::kUseEj.mask;
    k.ubStatus1 = on ? uint8_t(k.ubStatus1 | kUseEj) : uint8_t(k.ubStatus1 & ~kUseEj);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, kPaidRecall - 1, 1, &k), 0);
  }
};

TEST_F(PaidRecallTest, EachPressGoesOneSaleBackAndStopsAtTheOldest) {
  const int32_t totals[3] = {PaidSale(1, 1), PaidSale(1, 2), PaidSale(1, 3)};
  // lines, total of each press: the newest first, then back to the oldest and no further.
  const struct {
    int lines;
    int32_t total;
  } presses[] = {{3, totals[2]}, {2, totals[1]}, {1, totals[0]}, {1, totals[0]}};
  for (const auto& p : presses) {
    ASSERT_EQ(Key(kPaidRecall), 0);
    EXPECT_EQ(ctx_->ubState, ST_PAIDRECALL);
    EXPECT_EQ(Count(), p.lines);
    EXPECT_EQ(ctx_->slRcptTotal, p.total);
    EXPECT_TRUE(ctx_->ulTendFlags & kTfReceiptDue);
  }
  // CLEAR leaves the recall; the next one starts from the newest again.
  ASSERT_EQ(Key(kClear), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubPaidDepth, 0);
  EXPECT_EQ(ctx_->ubPaidRecallDsp, 0);
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Errors(), "");
}

// DONE reaches the recall and ends it: the next recall starts again from
// the newest sale.
TEST_F(PaidRecallTest, DoneEndsTheRecall) {
  PaidSale(1, 1);
  PaidSale(1, 2);
  ASSERT_EQ(Key(kPaidRecall), 0);
  ASSERT_EQ(Key(kPaidRecall), 0);
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(Key(kDone), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubPreState, ST_READY);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(ctx_->ubPaidDepth, 0);
  EXPECT_EQ(ctx_->ubPaidRecallDsp, 0);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfReceiptDue);
  EXPECT_EQ(ctx_->pubPaidLines, nullptr);
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(Count(), 2);
}

TEST_F(PaidRecallTest, TheRecalledTotalCarriesItsTaxes) {
  TaxedPlus();
  const int32_t paid = PaidSale(1, 3);
  ASSERT_EQ(paid, 300 + 25);  // 8.25 % of 3.00, rounded half up
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(ctx_->slRcptTotal, paid);
}

TEST_F(PaidRecallTest, ADiscountedTaxedSaleIsRecalledAtItsTotal) {
  TaxedPlus();
  uint8_t group[36] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, 0, 1, group), 1);
  group[15] = 0x60;  // discounts and surcharges allowed
  ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, group), 0);
  func_key k{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, 157 - 1, 1, &k), 1);
  k.aubAmount[0] = 0x00;
  k.aubAmount[1] = 0x01;
  k.aubAmount[2] = 0x00;
  k.aubAmount[3] = 0x00;  // 10.000 %
  k.ubStatus1 = 0x02;  // the discount comes off tax 1's taxable amount
  k.ubStatus2 = 0;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 157 - 1, 1, &k), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(157), 0);
  ASSERT_EQ(Key(kFcCash), 0);
  const int32_t paid = ctx_->slSaleTotal;
  ASSERT_EQ(paid, 90 + 7);
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(ctx_->slRcptTotal, paid);
}

TEST_F(PaidRecallTest, ACorrectedLineAddsNothing) {
  for (int i : {1, 2}) ASSERT_EQ(Key(kPluKey, std::to_string(i).c_str()), 0);
  ASSERT_EQ(Key(kFcErrCorr), 0);
  ASSERT_EQ(Key(kFcCash), 0);
  const int32_t paid = ctx_->slSaleTotal;
  ASSERT_EQ(paid, 100);
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(ctx_->slRcptTotal, paid);
}

// The reprint is the paid receipt with its date, items, tender lines and
// trailer (consecutive number and time of the payment), marked as a reprint.
TEST_F(PaidRecallTest, ReceiptPrintsTheRecalledSaleAgain) {
  PaidSale(1, 2);
  const std::string first = Paper(13);
  PaidSale(3, 3);
  const size_t printed = Paper(13).size();
  ASSERT_EQ(Key(kPaidRecall), 0);
  ASSERT_EQ(Key(kPaidRecall), 0);
  ASSERT_EQ(Key(kReceipt), 0);
  EXPECT_EQ(ctx_->ubState, ST_PAIDRECALL);
  std::string expected = first;
  const size_t trailer = expected.find("NO.000001");
  ASSERT_NE(trailer, std::string::npos) << first;
  expected.insert(trailer, "*************** REPRINT ****************\n");
  EXPECT_EQ(Paper(13).substr(printed), expected);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PaidRecallTest, RefusalsOfAnEmptyRingAndOfTheJournalRecall) {
  EXPECT_EQ(Key(kPaidRecall), -6);
  EXPECT_EQ(ctx_->ubState, ST_READY);

  alloc_para a = *MemAllocRec();
  a.ulEjLines = 0;
  ASSERT_GE(Apply(a), 0);
  UseEj(true);
  EXPECT_EQ(Key(kPaidRecall), -86);
  a.ulEjLines = 1000;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 0), 0);
  EXPECT_EQ(Key(kPaidRecall), -90);
  ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
  Lines();
  EXPECT_EQ(Key(kPaidRecall), 0);
  EXPECT_TRUE(Has(Lines(), "paid"));
  EXPECT_EQ(ctx_->pxItemzTbl->count, 0);
  // The journal view leaves the sale state as it was: the next key sells.
  EXPECT_EQ(ctx_->ubState, ST_READY);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(Count(), 1);
}

// A kept line that can no longer be computed: the recall does not show the
// sale short of it, says why, and the next press goes on to the sale before.
TEST_F(PaidRecallTest, ALineThatCannotBeRecomputedIsReportedNotSkipped) {
  PaidSale(1, 1);
  PaidSale(1, 2);
  const file_entry& ring = paxFileTab[F_PD_RECAL];
  ASSERT_EQ(ring.used, 2);
  itemz_rec* newest = reinterpret_cast<itemz_rec*>(FileAddr(F_PD_RECAL) + size_t(ring.size));
  newest[1].uwStatus = 0;  // no status group: the line fails (-4)
  Lines();

  EXPECT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(Errors(), "err -4 BAD VALUE\n");
  EXPECT_EQ(ctx_->ubState, ST_PAIDRECALL);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfReceiptDue);
  ASSERT_EQ(Key(kPaidRecall), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ctx_->slRcptTotal, 100);
}

}  // namespace
