// Sale lifecycle of a register context: the saved state around prompts,
// starting a transaction, the CLEAR reset and the set-aside receipt.
#include "engine/sale/sale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/register/state_tables.h"
#include "engine/register_fixture.h"
#include "store/options.h"

namespace {

// The fixture copies the whole context once start-up is done, so that each row of a table-driven
// test can begin from the same state through Fresh(). The copy is one struct assignment: the item
// tables reached through pxItemzTbl and pxVxItemz are shared, not copied, so a test that depends
// on their contents has to set them again after Fresh().
class SaleTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    clean_ = *ctx_;
  }
  // The context as the start-up left it.
  void Fresh() { *ctx_ = clean_; }

  remote_global clean_;
};

TEST_F(SaleTest, ClearGoesBackToTheStateSavedBeforeAPrompt) {
  // ST_MODI stands for the open prompt and is not among the saved states, so a result of ST_MODI
  // means RegClear left the state as it was. The last row shows this: ST_MULTI is saved, yet the
  // context does not go back to it.
  const struct {
    uint8_t saved, after;
  } cases[] = {
      {ST_READY, ST_READY}, {ST_START, ST_START}, {ST_SPLTEND, ST_SPLTEND}, {ST_NULL, ST_NULL},
      {ST_XREADY, ST_READY},  // manager authority is asked; Ready whatever the answer
      {ST_MULTI, ST_MODI},    // any other saved state leaves the state alone
  };
  for (const auto& c : cases) {
    Fresh();
    ctx_->ubState = ST_MODI;
    ctx_->ubPreState = c.saved;
    RegClear(ctx_, 0);
    EXPECT_EQ(ctx_->ubState, c.after) << StateName(c.saved);
  }
}

// SavePreStatus runs once, yet two returns are tested. The refused key has to leave ubPreState at
// ST_START, or the CLEAR in the second half would have nothing to go back to. InputManager answers
// 1 for that CLEAR, having dealt with it itself.
TEST_F(SaleTest, ARefusedKeyInAModifierPromptReturnsToTheSale) {
  ctx_->ubState = ST_START;
  SavePreStatus(ctx_);
  ctx_->ubState = ST_MODI;  // the modifier key's prompt
  EXPECT_EQ(Key(270), -67);
  EXPECT_EQ(ctx_->ubState, ST_START);
  key_event ev;
  ctx_->ubState = ST_MODI;
  EXPECT_EQ(InputManager(ctx_, &ev, IK_FUNC, 0, 24), 1);  // CLEAR
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(SaleTest, OnlyReadyStartAndAnAuthorisedXReadyAreSaved) {
  // With a password set and no answer queued, the authority check for ST_XREADY fails, which is
  // why that row expects nothing to be saved.
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);  // nobody answers its box
  const struct {
    uint8_t state;
    bool saved;
  } cases[] = {{ST_READY, true}, {ST_START, true}, {ST_XREADY, false}, {ST_MODI, false}, {ST_NULL, false}};
  for (const auto& c : cases) {
    // ST_SPLTEND is not a state in the table, so finding it afterwards proves that SavePreStatus
    // did not write.
    ctx_->ubPreState = ST_SPLTEND;
    ctx_->ubState = c.state;
    SavePreStatus(ctx_);
    EXPECT_EQ(ctx_->ubPreState, c.saved ? c.state : uint8_t(ST_SPLTEND)) << StateName(c.state);
  }
}

TEST_F(SaleTest, InitSaleTransStartsANewTransaction) {
  ASSERT_EQ(SetOpt(gen::kDefaultDestination, 3), 0);
  // The transaction options go in every mode: the sale variables are
  // cleared with them (ClrRegVariables), the destination set anew.
  const struct {
    // The mode decides only about the finished sale: 0 closes it and 10 keeps ubSaleEnd. Whether
    // the item tables are emptied depends on the state instead, and of these rows only ST_START
    // keeps them.
    int mode;
    uint8_t state;
    bool sale_end_kept, tables_emptied;
  } cases[] = {
      {0, ST_READY, false, true},
      {10, ST_READY, true, true},
      {0, ST_START, false, false},
      {10, ST_NULL, true, true},
  };
  for (const auto& c : cases) {
    Fresh();
    ctx_->ubState = c.state;
    ctx_->ubSaleEnd = 1;
    ctx_->xTransOpt.ubFlags = kTransOptGuestReq;
    ctx_->xTransOpt.uwPizzaCnt = 2;
    // These counts lie behind pointers that Fresh() does not reset, so every row has to fill them
    // again.
    ctx_->pxItemzTbl->count = ctx_->pxVxItemz->count = 4;
    ctx_->pxItemzTbl->computed = 4;
    ctx_->ulItemCounter = 9;
    ctx_->aubTableNo[0] = 0x12;
    ctx_->uwGuests = 3;
    ctx_->uwPrnLineCnt = 8;
    ctx_->ubPizzaPending = 1;
    Lines();
    InitSaleTrans(ctx_, c.mode);
    const std::string what = std::to_string(c.mode) + " " + StateName(c.state);
    EXPECT_EQ(ctx_->ubSaleEnd, c.sale_end_kept ? 1 : 0) << what;
    // The two flags move in opposite directions: clearing ubSaleEnd sets the receipt aside, and
    // keeping it leaves the receipt where it is.
    EXPECT_EQ(ctx_->ubTendSetAside, c.sale_end_kept ? 0 : 1) << what;  // the finished sale's receipt
    EXPECT_EQ(ctx_->xTransOpt.ubFlags, 0) << what;
    EXPECT_EQ(ctx_->xTransOpt.uwPizzaCnt, 0) << what;
    EXPECT_EQ(ctx_->xTransOpt.ubDestination, 3) << what;
    EXPECT_EQ(ctx_->pxItemzTbl->count, c.tables_emptied ? 0 : 4) << what;
    EXPECT_EQ(ctx_->pxVxItemz->count, c.tables_emptied ? 0 : 4) << what;
    EXPECT_EQ(ctx_->pxItemzTbl->computed, c.tables_emptied ? 0 : 4) << what;
    EXPECT_EQ(ctx_->ulItemCounter, c.tables_emptied ? 0u : 9u) << what;
    EXPECT_EQ(ctx_->aubTableNo[0], 0) << what;
    EXPECT_EQ(ctx_->uwGuests, 0) << what;
    EXPECT_EQ(ctx_->uwPrnLineCnt, 0) << what;
    EXPECT_EQ(ctx_->ubPizzaPending, 0) << what;
    // The register display starts again only outside a sale.
    EXPECT_EQ(Has(Lines(), "clear"), c.state != ST_START) << what;
  }
}

TEST_F(SaleTest, ASetAsideReceiptComesBackUnlessAnotherTerminalHoldsTheClerk) {
  // The receipt stays away only when the option is on and the holder is another terminal. Holder 2
  // blocks it in the fourth row but not in the last, where the option is off, and holder 0 blocks
  // nothing.
  const struct {
    bool set_aside, clerk_interrupt;
    int holder;
    bool back;
  } cases[] = {
      {true, false, 0, true}, {false, false, 0, false}, {true, true, 0, true}, {true, true, 2, false},
      {true, false, 2, true},
  };
  for (const auto& c : cases) {
    Fresh();
    ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, c.clerk_interrupt), 0);
    ASSERT_EQ(SetOptBcd(smode::kClerkInterruptRegister, c.holder), 0);
    ctx_->ubTendSetAside = c.set_aside;
    // A recognisable byte in the saved block, looked up at offset 100 below, shows that the
    // contents came back and not just the flag.
    std::memset(ctx_->aubTendPrnPrev, 0x33, kTendPrnSize);
    ReturnTendPrn(ctx_);
    EXPECT_EQ(ctx_->ubSaleEnd, c.back) << c.set_aside << c.clerk_interrupt << c.holder;
    EXPECT_EQ(ctx_->aubTendPrn[100], c.back ? 0x33 : 0);
    // A successful return uses up the set-aside flag. A blocked one keeps it, so the receipt can
    // still be fetched later.
    EXPECT_EQ(ctx_->ubTendSetAside, c.set_aside && !c.back);
  }
}

TEST_F(SaleTest, ClearInAnAddCheckDropsTheCollectedChecks) {
  // Both steps start from the same open checks and five items, so the step alone decides between a
  // full drop back to Ready and no change at all.
  for (uint8_t step : {0, 1}) {
    Fresh();
    ctx_->ubState = ctx_->ubPreState = ST_ADDCHK;
    ctx_->ubAddChkStep = step;
    ctx_->ubChkOpen1 = ctx_->ubChkOpen2 = 1;
    ctx_->xTransOpt.ubCombinedCnt = 2;
    ctx_->pxItemzTbl->count = 5;
    RegClear(ctx_, 0);
    const bool dropped = step != 1;  // at step 1 the checks are still being collected
    EXPECT_EQ(ctx_->ubState, dropped ? ST_READY : ST_ADDCHK) << int(step);
    EXPECT_EQ(ctx_->ubChkOpen1, dropped ? 0 : 1);
    EXPECT_EQ(ctx_->xTransOpt.ubCombinedCnt, dropped ? 0 : 2);
    EXPECT_EQ(ctx_->pxItemzTbl->count, dropped ? 0 : 5);
  }
}

TEST_F(SaleTest, ClearResetsTheDisplayBlockButKeepsASplitTenderAmount) {
  for (uint8_t state : {ST_START, ST_SPLTEND}) {
    Fresh();
    ctx_->ubState = ctx_->ubPreState = state;
    const int32_t amount = 4321;
    // The amount fills the first four bytes of a plain byte block, so it is moved with memcpy. The
    // rest is set to 0xFF to make any byte the reset misses show up.
    std::memcpy(ctx_->aubDispBlk, &amount, 4);
    std::memset(ctx_->aubDispBlk + 4, 0xFF, kDispBlkSize - 4);
    RegClear(ctx_, 0);
    int32_t kept;
    std::memcpy(&kept, ctx_->aubDispBlk, 4);
    EXPECT_EQ(kept, state == ST_SPLTEND ? amount : 0) << StateName(state);
    EXPECT_EQ(ctx_->aubDispBlk[4], 0x10);  // only the reset bit
    EXPECT_EQ(ctx_->aubDispBlk[kDispBlkSize - 1], 0);
  }
}

TEST_F(SaleTest, ClearDropsASplitPaymentOnlyWhenNothingWasPaid) {
  // Three conditions must hold together for the drop: a payment count above zero, an index still
  // at 0, and a state other than ST_SPLTEND. Rows two to four each break one of them.
  const struct {
    uint8_t state;
    uint8_t count, index;
    bool dropped;
  } cases[] = {{ST_START, 3, 0, true}, {ST_START, 3, 1, false}, {ST_SPLTEND, 3, 0, false}, {ST_START, 0, 0, false}};
  for (const auto& c : cases) {
    Fresh();
    ctx_->ubState = ctx_->ubPreState = c.state;
    ctx_->ubSplitCnt = c.count;
    ctx_->ubSplitIdx = c.index;
    ctx_->aslSplitAmt[1] = 500;
    ctx_->ubSeatPayView = 1;
    RegClear(ctx_, 0);
    // ubSplitCleared reports that a split was really dropped, so it stays 0 in the last row, where
    // there was none to drop.
    EXPECT_EQ(ctx_->ubSplitCleared, c.dropped) << StateName(c.state) << int(c.index);
    EXPECT_EQ(ctx_->ubSplitCnt, c.dropped ? 0 : c.count);
    EXPECT_EQ(ctx_->aslSplitAmt[1], c.dropped ? 0 : 500);
    EXPECT_EQ(ctx_->ubSeatPayView, c.dropped ? 0 : 1);
  }
}

// CLEAR closes the sale in the same way as InitSaleTrans in mode 0: the end flag goes and the
// receipt is set aside for ReturnTendPrn.
TEST_F(SaleTest, ClearEndsAFinishedSale) {
  ctx_->ubState = ctx_->ubPreState = ST_READY;
  ctx_->ubSaleEnd = 1;
  RegClear(ctx_, 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(ctx_->ubTendSetAside, 1);
}

TEST_F(SaleTest, ClearLeavesRecdAcctAndPaidRecallForReady) {
  const struct {
    uint8_t state;
    uint32_t overlay;
    uint8_t after;
    bool done;
  } cases[] = {
      {ST_RAPO, 0, ST_READY, true},
      {ST_RAPO, 1, ST_RAPO, false},  // an overlay list is shown: stay
      {ST_PAIDRECALL, 0, ST_READY, false},
  };
  for (const auto& c : cases) {
    Fresh();
    // Written in every row, so the 1 of the second row does not carry over into the third.
    SetPgmU32(sysvar::kFuncListOverlay, c.overlay);
    ctx_->ubState = ctx_->ubPreState = c.state;
    ctx_->pxItemzTbl->count = ctx_->pxVxItemz->count = 2;
    Lines();
    RegClear(ctx_, 0);
    EXPECT_EQ(ctx_->ubState, c.after) << StateName(c.state) << c.overlay;
    // The saved state has to follow the new one, or the next CLEAR would lead back into the screen
    // just left.
    EXPECT_EQ(ctx_->ubPreState, c.after);
    EXPECT_EQ(Has(Lines(), "done"), c.done);
    if (c.state == ST_PAIDRECALL) {
      EXPECT_EQ(ctx_->pxItemzTbl->count, 0);
      EXPECT_EQ(ctx_->pxVxItemz->count, 0);
    }
  }
}

// The second argument of RegClear asks for the sign-on line: the fixed text when nobody is signed
// on, the employee's name otherwise. With 0 no note is written. Each Lines() call takes away what
// was shown so far, so each check sees one RegClear.
TEST_F(SaleTest, ClearWithTheSignOnLineShowsWhoIsSignedOn) {
  ctx_->ubState = ctx_->ubPreState = ST_NULL;
  RegClear(ctx_, 1);
  EXPECT_EQ(Tagged(Lines(), "note"), std::vector<std::string>{"note EMPLOYEE SIGN ON"});
  ctx_->ubState = ctx_->ubPreState = ST_READY;
  ctx_->swEmpNo = 4;
  std::memcpy(ctx_->acEmpName, "ALICE", 5);
  RegClear(ctx_, 1);
  EXPECT_EQ(Tagged(Lines(), "note"), std::vector<std::string>{"note ALICE"});
  RegClear(ctx_, 0);
  EXPECT_TRUE(Tagged(Lines(), "note").empty());
}

// The non-add flag survives CLEAR in both states, while the seat flag survives only inside a sale.
TEST_F(SaleTest, ClearKeepsTheNonAddNumberAndDropsTheSeatBitOutsideASale) {
  for (uint8_t state : {ST_READY, ST_START}) {
    Fresh();
    ctx_->ubState = ctx_->ubPreState = state;
    ctx_->xTransOpt.ubFlags = kTransOptNonAdd | kTransOptSeat;
    ctx_->uwLastCodeInState = 91;
    RegClear(ctx_, 0);
    EXPECT_TRUE(ctx_->xTransOpt.ubFlags & kTransOptNonAdd) << StateName(state);
    EXPECT_EQ(bool(ctx_->xTransOpt.ubFlags & kTransOptSeat), state == ST_START);
    EXPECT_EQ(ctx_->uwLastCodeInState, 0);
  }
  // A sale that demands a non-add number goes on after a refused key.
  SetStatus(147, 0x80);
  ctx_->ubState = ctx_->ubPreState = ST_START;
  ctx_->xTransOpt.ubFlags = kTransOptNonAdd;
  // The refusal runs the same clearing. If it dropped the non-add flag, the sale would ask for the
  // number again and refuse the item key that follows.
  EXPECT_EQ(Key(270), -67);
  EXPECT_EQ(Key(91), 0);
}

TEST_F(SaleTest, TheFirstKeyOfASaleMovesTheItemCounterUnlessItIsAListOrSignOnKey) {
  // A moved counter goes to uwPrevItemCnt and restarts at 0, so 6 and 1 become 0 and 6. The moving
  // codes 39, 51 and 242 sit right beside the excluded 40, 50 and 243 to catch a range that is off
  // by one.
  const struct {
    int code;
    bool moved;
  } cases[] = {{0, false},  {37, false},  {40, false},  {45, false},  {50, false}, {98, false},
               {196, false}, {243, false}, {268, false}, {269, false}, {18, true},  {39, true},
               {51, true},   {242, true}};
  for (const auto& c : cases) {
    Fresh();
    ctx_->uwItemCnt = 6;
    ctx_->uwPrevItemCnt = 1;
    ctx_->ubMnmBackup = ctx_->ubMnmSettled = ctx_->ubMnmFinal = 1;
    ctx_->ubClearPressed = 1;
    ctx_->ubPrnState = 2;
    std::memset(ctx_->aubTaxBlk, 1, kTaxBlkSize);
    std::memset(ctx_->aubKitchen, 1, kKitchenBlkSize);
    InitAtStartOfSale(ctx_, c.code);
    EXPECT_EQ(ctx_->uwPrevItemCnt, c.moved ? 6 : 1) << c.code;
    EXPECT_EQ(ctx_->uwItemCnt, c.moved ? 0 : 6) << c.code;
    // Combined with OR, the result is zero only if every flag is. These resets apply to all codes,
    // also those that leave the counter alone.
    EXPECT_EQ(ctx_->ubMnmBackup | ctx_->ubMnmSettled | ctx_->ubMnmFinal, 0);
    EXPECT_EQ(ctx_->ubClearPressed | ctx_->ubPrnState, 0);
    // The last byte of each block shows that the clearing reaches its end.
    EXPECT_EQ(ctx_->aubTaxBlk[kTaxBlkSize - 1] | ctx_->aubKitchen[kKitchenBlkSize - 1], 0);
  }
}

TEST_F(SaleTest, MixAndMatchIsSettledOnceWhenABackupIsHeld) {
  // Only a backup value of 1 triggers work: it becomes 2 and the settled flag ends at 1. The
  // values 0 and 2 pass through unchanged, so a second call does nothing.
  for (auto [backup, settled, after] : {std::tuple{1, 0, 2}, std::tuple{1, 1, 2}, std::tuple{0, 0, 0},
                                        std::tuple{2, 0, 2}}) {
    ctx_->ubMnmBackup = uint8_t(backup);
    ctx_->ubMnmSettled = uint8_t(settled);
    MnmDone(ctx_);
    EXPECT_EQ(ctx_->ubMnmBackup, after) << backup << settled;
    EXPECT_EQ(ctx_->ubMnmSettled, backup == 1 ? 1 : settled);
  }
}

}  // namespace
