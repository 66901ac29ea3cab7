// Received on account and paid out as the cashier meets them: the block on
// the sale list, amounts per media, the key's limit, DONE with its counters,
// receipt and drawer, and the cash-in-drawer warning after a posted DONE.
#include "engine/keys/rapo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "devices/drawer.h"
#include "devices/paper.h"
#include "engine/register_fixture.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/tender_data.h"
#include "support/devices/paper.h"
#include "support/store/totals.h"

namespace {

// A function key's record in F_FUNCKEY lies one below its code, so Limit() writes key 201 to
// record 200.
constexpr int kRecdAcct1 = 201, kPaidOut2 = 152, kDone = 37;
// Level-1 financial totals lines.
constexpr int kCashInDrawer = 102, kChequeInDrawer = 103, kMisc3 = 107, kRa1 = 89, kPo2 = 95, kDrawer1 = 136;

using Total = std::pair<long, long>;  // count, amount

// Each test starts with an employee signed on, the set-up output read away and the drawer counts
// reset. The totals are read as (count, amount) pairs, and the amounts are in the smallest unit,
// so 1500 prints as 15.00.
class RapoTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);  // the internal receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    Lines();
    DrawerResetCounts();
  }

  // The key's HALO, 8 packed-BCD digits.
  static void Limit(int code, uint32_t limit) {
    func_key k = ReadFuncKey(code);
    // Fills the bytes from the last to the first, two decimal digits in each: 1000 becomes 00 00
    // 10 00. A ninth digit or higher would be dropped without notice.
    for (int i = 3; i >= 0; --i, limit /= 100) k.aubAmount[i] = uint8_t((limit / 10 % 10) << 4 | limit % 10);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // A row past the end of the list gives a text that matches no expected line, so the test fails
  // instead of reading out of bounds. `n` must not be negative.
  std::string Row(int n) {
    const std::vector<std::string> list = bridge_.SaleList();
    return n < int(list.size()) ? list[size_t(n)] : "<none>";
  }
  // Only trailing blanks go; leading ones stay, so a line that starts in the wrong column still
  // fails the comparison.
  static std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // A 40-column line: `left` from the first column, `right` ending at the last.
  static std::string RL(const std::string& left, const std::string& right) {
    // The two texts together must fit in 40 columns, because the subtraction is unsigned and would
    // wrap to a huge count. "TOTAL" and "8.00" get 31 blanks between them.
    return left + std::string(40 - left.size() - right.size(), ' ') + right;
  }
};

TEST_F(RapoTest, PaidOutPostsEachMediaNegativeAndClosesWithReceiptAndDrawer) {
  ASSERT_EQ(Key(kPaidOut2), 0);
  EXPECT_EQ(ctx_->ubState, ST_RAPO);
  ASSERT_EQ(Key(kFcCash, "1500"), 0);
  ASSERT_EQ(Key(kFcCheque, "500"), 0);
  // The paper keeps what was printed earlier, so its length before DONE marks where this receipt
  // starts.
  const std::string before = Paper(13);
  ASSERT_EQ(Key(kDone), 0);

  EXPECT_EQ(ctx_->ubState, ST_READY);
  // The amounts are keyed positive and posted negative: 1500 + 500 gives -2000. Two media still
  // count as one paid out.
  EXPECT_EQ(Fin(kPo2), Total(1, -2000));
  // Cash changes the amount in the drawer but not its count, while the cheque below is counted as
  // one piece.
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, -1500));
  EXPECT_EQ(Fin(kChequeInDrawer), Total(1, -500));
  EXPECT_EQ(Fin(kDrawer1), Total(0, -2000));
  EXPECT_EQ(DrawerOpenCount(1), 1);
  const std::string receipt = Paper(13).substr(before.size());
  EXPECT_NE(receipt.find("PAID OUT2"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("-15.00 CASH"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("-5.00 CHEQUE"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("-20.00 TOTAL"), std::string::npos) << receipt;
}

// The limit holds for the sum of the transaction, not for one amount: 300 alone is under 1000, but
// 800 + 300 = 1100 is not. The key still returns 0 and the error is only shown, so the RA/PO stays
// open with its 8.00.
TEST_F(RapoTest, AmountOverTheKeysLimitIsShownAndIgnored) {
  Limit(kRecdAcct1, 1000);
  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kFcCash, "800"), 0);
  Lines();
  EXPECT_EQ(Key(kFcCheque, "300"), 0);
  EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{"err -26 HALO OVER!"});
  EXPECT_EQ(ctx_->ubState, ST_RAPO);
  EXPECT_EQ(ctx_->aslRapoAmt[kRapoCheque], 0);
  EXPECT_EQ(Trim(Row(6)), RL("TOTAL", "8.00"));
  ASSERT_EQ(Key(kDone), 0);
  EXPECT_EQ(Fin(kRa1), Total(1, 800));
}

// One amount of 2,000,000,000 fits below the signed 32-bit maximum of 2,147,483,647; a second
// would make 4,000,000,000. The sum held before must survive the refusal.
TEST_F(RapoTest, AmountBeyondThe32BitRangeIsShownAndIgnored) {
  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kFcCash, "2000000000"), 0);
  Lines();
  EXPECT_EQ(Key(kFcCash, "2000000000"), 0);
  EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{"err -51 RANGE OVER"});
  EXPECT_EQ(ctx_->aslRapoAmt[kRapoCash], 2000000000);
  EXPECT_EQ(ctx_->ubState, ST_RAPO);
}

// The third misc tender is held in the shared misc slot during the entry, yet DONE has to post it
// to its own counter and leave cash untouched.
TEST_F(RapoTest, MiscTenderFillsItsCounterAndItsPrintSlot) {
  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kFcMiscTend1 + 2, "1234"), 0);
  EXPECT_EQ(ctx_->aslRapoAmt[kRapoMisc], 1234);
  ASSERT_EQ(Key(kDone), 0);
  EXPECT_EQ(Fin(kMisc3), Total(1, 1234));
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, 0));
  int32_t slot = 0;
  std::memcpy(&slot, &TendPrnBlk(ctx_)->xRaPo.aslAmt[4], sizeof slot);
  EXPECT_EQ(slot, 1234);
}

TEST_F(RapoTest, BlockShowsMediaLinesAndTotalTwoLinesBelow) {
  ASSERT_EQ(Key(kRecdAcct1), 0);
  // The rows are counted from the base that the opening key has set, so it is read only after that
  // key.
  const int base = ctx_->uwDispLineBase;
  EXPECT_EQ(Trim(Row(base)), RL("RECD ACCT1", "0.00"));
  ASSERT_EQ(Key(kFcCash, "1000"), 0);
  ASSERT_EQ(Key(kFcCheque, "250"), 0);
  EXPECT_EQ(Trim(Row(base + 2)), RL("CASH", "10.00"));
  EXPECT_EQ(Trim(Row(base + 3)), RL("CHEQUE", "2.50"));
  EXPECT_EQ(Trim(Row(base + 4)), RL("MISC TEND#", "0.00"));
  EXPECT_EQ(Trim(Row(base + 5)), "");
  EXPECT_EQ(Trim(Row(base + 6)), RL("TOTAL", "12.50"));
  // The register line under the list follows the RA/PO, not the empty sale.
  const std::vector<std::string> line1 = Tagged(Lines(), "line1");
  // Calling back() on an empty vector is undefined, so the test must stop here if no register line
  // was sent.
  ASSERT_FALSE(line1.empty());
  EXPECT_EQ(Trim(line1.back()), "line1 TOTAL     12.50");
}

TEST_F(RapoTest, DoneWithoutAmountsStillCountsTheTransaction) {
  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kDone), 0);
  EXPECT_EQ(Fin(kRa1), Total(1, 0));
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(RapoTest, RefusedInVoidModeAndForKeysOutsideTheTransaction) {
  ctx_->ubVoidMode = 1;
  EXPECT_EQ(Key(kRecdAcct1), -67);
  ctx_->ubVoidMode = 0;
  ASSERT_EQ(Key(kRecdAcct1), 0);
  EXPECT_EQ(Key(kFcCash, "12.5"), -4);  // not 1.25: the point needs the system's two decimals
  EXPECT_EQ(ctx_->aslRapoAmt[kRapoCash], 0);
  EXPECT_EQ(Key(kFcCash), -67);  // an amount key needs digits
}

// A refused key inside the RA/PO is cleared as CLEAR is: with a function
// list shown the RA/PO goes on and DONE posts it once, whole; without one
// the RA/PO ends and nothing of it is ever posted.
TEST_F(RapoTest, RefusedKeyNeverLeavesTheTransactionHalfPosted) {
  // `ra` and `cash` are what the case adds to the totals, not the totals themselves.
  const struct {
    uint32_t overlay;
    uint8_t state;
    Total ra, cash;
  } cases[] = {
      {1, ST_RAPO, {1, 1000}, {0, 1000}},
      {0, ST_READY, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SetPgmU32(sysvar::kFuncListOverlay, c.overlay);
    // Both cases run on the same register, so the second starts from what the first has posted.
    const Total ra = Fin(kRa1), cash = Fin(kCashInDrawer);
    ASSERT_EQ(Key(kRecdAcct1), 0);
    ASSERT_EQ(Key(kFcCash, "1000"), 0);
    EXPECT_EQ(Key(167, "1"), -67);
    EXPECT_EQ(ctx_->ubState, c.state) << c.overlay;
    EXPECT_EQ(Fin(kRa1), ra) << "nothing is posted before DONE";
    // The result is not checked, because with overlay 0 the refused key has already ended the
    // RA/PO and DONE has nothing to close.
    Key(kDone);
    EXPECT_EQ(Fin(kRa1), Total(ra.first + c.ra.first, ra.second + c.ra.second)) << c.overlay;
    EXPECT_EQ(Fin(kCashInDrawer), Total(cash.first + c.cash.first, cash.second + c.cash.second)) << c.overlay;
    EXPECT_EQ(ctx_->ubState, ST_READY);
  }
}

// Reaching the limit exactly is enough: 9000 stays quiet, and 9000 + 1000 = 10000 warns. The
// warning must not undo anything, so DONE still returns 0, posts, prints and opens the drawer a
// second time.
TEST_F(RapoTest, CashInDrawerLimitReachedIsAWarningAfterThePostedDone) {
  ASSERT_EQ(SetOptBcd(drawer::kCidAmountLimit, 10000), 0);
  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kFcCash, "9000"), 0);
  ASSERT_EQ(Key(kDone), 0);
  EXPECT_TRUE(Tagged(Lines(), "err").empty());

  ASSERT_EQ(Key(kRecdAcct1), 0);
  ASSERT_EQ(Key(kFcCash, "1000"), 0);
  const std::string before = Paper(13);
  EXPECT_EQ(Key(kDone), 0);
  EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{"err -10 CASH-IN-DRAWER EXCEEDED"});
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(Fin(kCashInDrawer), Total(0, 10000));
  EXPECT_EQ(Fin(kRa1), Total(2, 10000));
  EXPECT_GT(Paper(13).size(), before.size());
  EXPECT_EQ(DrawerOpenCount(1), 2);
}

// The block's amounts follow the system decimals.
TEST_F(RapoTest, AmountsFollowTheSystemDecimals) {
  struct Case {
    int decimals;
    std::string cash;
    std::string total;
  };
  const Case cases[] = {
      {0, RL("CASH", "1234"), RL("TOTAL", "-766")},
      {2, RL("CASH", "12.34"), RL("TOTAL", "-7.66")},
      {3, RL("CASH", "1.234"), RL("TOTAL", "-0.766")},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(smode::kDecimalPosition, c.decimals), 0);
    // The block is drawn directly, without a transaction, which allows mixed signs: 1234 - 2000 +
    // 0 = -766. With three decimals that needs a leading zero, -0.766.
    int32_t amounts[kRapoSlots] = {1234, -2000, 0};
    ShowRapo(kRecdAcct1, amounts, 1);
    const int base = ctx_->uwDispLineBase;
    EXPECT_EQ(Trim(Row(base + 2)), c.cash) << c.decimals;
    EXPECT_EQ(Trim(Row(base + 6)), c.total) << c.decimals;
  }
}

}  // namespace
