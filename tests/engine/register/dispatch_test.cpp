// Key dispatch: the engine-wide guards, the table lookup with its code
// folding, the handler's result and the after-key sequence, and the
// "OBRSM" lock of key entry.
#include "engine/register/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/serial_rx.h"
#include "engine/register/state_tables.h"
#include "engine/register_fixture.h"
#include "platform/kernel.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/semaphores.h"
#include "support/platform/wait.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCursorDown = 91;  // accepted in most states by a handler that changes nothing
constexpr int kNoRow = 270;      // a code no table has a row for

class DispatchTest : public RegisterTest {
 protected:
  void State(uint8_t state) { ctx_->ubState = ctx_->ubPreState = state; }
};

TEST_F(DispatchTest, KeysWithoutARowGetTheDefaultRowOfTheirState) {
  const struct {
    uint8_t state;
    int rc;
    const char* shown;
  } cases[] = {
      {ST_NULL, -17, "err -17 ENTER EMPLOYEE CODE"},
      {ST_READY, -67, "err -67 WRONG SEQUENCE"},
      {ST_START, -67, "err -67 WRONG SEQUENCE"},
      {ST_PRIINQ, -67, "err -67 WRONG SEQUENCE"},
  };
  for (const auto& c : cases) {
    State(c.state);
    ctx_->uwLastCode = 5;
    EXPECT_EQ(Key(kNoRow), c.rc) << StateName(c.state);
    EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{c.shown});
    EXPECT_EQ(ctx_->ubState, c.state);  // a failed default row keeps the state
    EXPECT_EQ(ctx_->uwLastCode, 5);
  }
}

TEST_F(DispatchTest, PaidRecallTakesOnlyReceiptClearDoneAndPaidRecall) {
  for (int code : {18, 50, kNoRow, kCursorDown}) {
    State(ST_PAIDRECALL);
    EXPECT_EQ(Key(code), 0) << code;
    EXPECT_TRUE(Lines().empty()) << code;
    EXPECT_EQ(ctx_->ubState, ST_PAIDRECALL);
    EXPECT_EQ(ctx_->uwLastCode, 0);
  }
  // CLEAR reaches the default row; the context is put back in Ready.
  ctx_->pxItemzTbl->count = 3;
  Key(24);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->pxItemzTbl->count, 0);
}

TEST_F(DispatchTest, RowsAcceptAKeyWithOrWithoutDigitsAsTheirFlagsSay) {
  State(ST_READY);
  EXPECT_EQ(Key(kCursorDown), 0);
  EXPECT_EQ(Key(kCursorDown, "5"), -67);  // the cursor row takes no digits
  State(ST_RAPO);
  EXPECT_EQ(Key(125), -67);  // MISC TEND7 folds to the row of 119, which needs digits
  EXPECT_EQ(ctx_->ubState, ST_READY);  // CLEAR leaves RaPo without an overlay list
  Lines();
  State(ST_RAPO);
  EXPECT_EQ(Key(125, "500"), 0);  // found: its handler takes the amount
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
  EXPECT_EQ(ctx_->ubState, ST_RAPO);
}

TEST_F(DispatchTest, CodeRangesFoldToTheCodeOfTheirRow) {
  const struct {
    int code;
    unsigned source;
    int folded;
  } cases[] = {
      {119, 1, 119}, {125, 1, 119}, {134, 1, 119}, {157, 1, 157}, {166, 1, 157}, {151, 1, 151},
      {155, 1, 151}, {203, 1, 201}, {1, 1, 1},     {12, 1, 1},     {35, 1, 1},     {13, 1, 13},
      {230, 1, 225}, {217, 1, 214}, {236, 1, 235}, {67, 1, 64},    {222, 1, 219},  {200, 1, 197},
      {254, 1, 251}, {234, 1, 232}, {145, 1, 136}, {45, 1, 41},    {45, 3, 45},    {18, 6, 41},
      {125, 6, 119}, {63, 1, 59},   {499, 1, 401}, {189, 1, 170},  {30, 1, 26},    {657, 1, 601},
      {800, 1, 601}, {110, 1, 101}, {111, 1, 111}, {801, 1, 801},  {1001, 1, 1001}, {0, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldCode(c.code, c.source), c.folded) << c.code << "/" << c.source;
}

TEST_F(DispatchTest, AllowedKeysWhileANumberIsMissing) {
  const struct {
    int code, allowed;
  } cases[] = {
      {17, 0},  {18, 1},  {19, 1},  {20, 0},  {22, 1},  {23, 1},  {37, 1},  {40, 1},  {50, 1},
      {51, 0},  {146, 0}, {147, 1}, {150, 0}, {151, 1}, {156, 1}, {157, 0}, {169, 1}, {170, 1},
      {189, 1}, {190, 0}, {195, 1}, {196, 1}, {200, 0}, {201, 1}, {205, 1}, {206, 1}, {213, 1},
      {231, 1}, {234, 0}, {235, 1}, {238, 1}, {239, 0}, {240, 1}, {241, 0}, {242, 1}, {243, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedKey(c.code), c.allowed) << c.code;
}

TEST_F(DispatchTest, ASuccessfulKeyIsRememberedAndMovesToTheRowsNextState) {
  State(ST_START);
  ctx_->uwLastCodeInState = 7;
  EXPECT_EQ(Key(kCursorDown), 0);  // next state Start written: the in-state copy starts again
  EXPECT_EQ(ctx_->uwLastCode, kCursorDown);
  EXPECT_EQ(ctx_->uwLastCodeInState, 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Key(37), 0);  // DONE keeps the state (24)
  EXPECT_EQ(ctx_->uwLastCode, 37);
  EXPECT_EQ(ctx_->uwLastCodeInState, 37);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(DispatchTest, AFailedKeyShowsItsErrorAndPutsTheContextRight) {
  State(ST_READY);
  ctx_->ubRedispatch = 0;
  ctx_->ubDeferredNote = 1;
  std::strcpy(ctx_->acDeferredNote, "CALL MANAGER");
  ctx_->uwLastCode = 18;
  EXPECT_EQ(Key(kNoRow), -67);
  const std::vector<std::string> lines = Lines();
  const std::vector<std::string> shown = Tagged(lines, "err");
  ASSERT_EQ(shown, std::vector<std::string>{"err -67 WRONG SEQUENCE"});
  const auto err = std::find(lines.begin(), lines.end(), shown[0]);
  EXPECT_NE(std::find(err, lines.end(), "note CALL MANAGER"), lines.end());  // the kept note after it
  EXPECT_EQ(ctx_->ubDeferredNote, 0);
  EXPECT_EQ(ctx_->uwLastCode, 18);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_TRUE(ctx_->aubDispBlk[4] & 0x10);  // RegClear ran
  EXPECT_EQ(ctx_->ubRedispatch, 0);
}

TEST_F(DispatchTest, ARefusedFirstKeyAfterASaleLeavesItsReceiptPrintable) {
  State(ST_READY);
  ctx_->ubSaleEnd = 1;
  std::memset(ctx_->aubTendPrnPrev, 0x5A, kTendPrnSize);
  EXPECT_EQ(Key(kNoRow), -67);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->ubTendSetAside, 0);
  EXPECT_EQ(std::memcmp(ctx_->aubTendPrn, ctx_->aubTendPrnPrev, kTendPrnSize), 0);
  // An accepted key ends the finished sale for good.
  EXPECT_EQ(Key(kCursorDown), 0);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
  EXPECT_EQ(ctx_->ubTendSetAside, 0);
}

TEST_F(DispatchTest, KeysOfThePersonAreDroppedSilentlyWhileAMacroPlays) {
  const struct {
    const char* what;
    int sub;
    uint16_t macno;
    int code;
    bool table_pay;
    int rc;
    bool handled;
  } cases[] = {
      {"a person's key", 0, 3, kCursorDown, false, -302, false},
      {"the macro's own key", kSubCodeEngine, 3, kCursorDown, false, 0, true},
      {"the payment-by-seat screen", 0, 3, kCursorDown, true, 0, true},
      {"a touch PLU during macro 99", 0, 99, 1001, false, 0, true},  // reaches the PLU handler
      {"another key during macro 99", 0, 99, kCursorDown, false, -302, false},
  };
  for (const auto& c : cases) {
    State(ST_START);
    ctx_->ubTablePayMark = c.table_pay;
    uwMacLevel = 1;
    auwMacno[0] = c.macno;
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    const int rc = Key(c.code, "", c.sub);
    // A dropped key shows nothing; a handled one may show only its handler's answer.
    const std::vector<std::string> shown = Lines();
    if (c.code == 1001) {
      EXPECT_NE(rc, -302) << c.what;
    } else {
      EXPECT_EQ(rc, c.rc) << c.what;
      EXPECT_TRUE(c.handled ? Tagged(shown, "err").empty() : shown.empty()) << c.what;
    }
    // Only a key that reached its handler can have failed there.
    const std::vector<uint16_t> t = Traced();
    const bool handled = TracedMark(74) || std::find(t.begin(), t.end(), kTrError) != t.end();
    EXPECT_EQ(handled, c.handled) << c.what;
    InitMacro();
  }
}

TEST_F(DispatchTest, OffModeIgnoresEveryKey) {
  bridge_.ChangeMode(kModeOff);
  Lines();
  State(ST_NULL);
  EXPECT_EQ(Key(kNoRow), 0);
  EXPECT_EQ(Key(37), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ctx_->uwLastCode, 0);
}

TEST_F(DispatchTest, ADallasKeyDuringASaleStartsTheKeyCheck) {
  const struct {
    uint8_t state;
    bool clerk_interrupt;
    bool checked;
  } cases[] = {
      {ST_START, false, true}, {ST_START, true, false},  {ST_RETURN, true, true},
      {ST_READY, false, false}, {ST_NULL, false, false},
  };
  for (const auto& c : cases) {
    State(c.state);
    ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, c.clerk_interrupt), 0);
    const int rc = Key(801);
    const bool timer = bridge_.TakeTimer(MainTimer::kDallas);
    EXPECT_EQ(timer, c.checked) << StateName(c.state) << c.clerk_interrupt;
    if (c.checked) {
      EXPECT_EQ(rc, -302);
    }
    Lines();
  }
}

TEST_F(DispatchTest, GuardsRefuseWhatTheSaleStillNeeds) {
  struct Case {
    const char* what;
    std::function<void(remote_global*)> setup;
    uint8_t state;
    int code;
    int sub;
    unsigned source;
    int rc;  // 0: the guard lets the key pass
    const char* shown;
  };
  auto guest_key = [](remote_global*) { SetStatus(56, 0x04); };
  auto open_check = [](uint8_t opt) {
    return [opt](remote_global* c) {
      c->ubChkOpen1 = c->ubChkOpen2 = 1;
      c->xTransOpt.ubFlags = opt;
    };
  };
  auto endorse = [](remote_global* c) {
    c->ubEndorsePending = 1;
    SetStatus(21, 0, 0, 0x04);
  };
  auto non_add = [](remote_global*) { SetStatus(147, 0x80); };
  auto check_no = [](remote_global* c) { c->ubEmpFlags = kEmpCheckReq; };
  const Case cases[] = {
      {"guest count", guest_key, ST_START, kCursorDown, 0, 1, -19, "errbox -19 ENTER GUEST COUNT"},
      {"guest count: GUEST #", guest_key, ST_START, 56, 0, 1, 0, nullptr},
      {"guest count: CANCEL", guest_key, ST_START, 16, 0, 1, 0, nullptr},
      {"guest count: macro step", guest_key, ST_START, kCursorDown, kSubCodeEngine, 1, 0, nullptr},
      {"guest count: other source", guest_key, ST_START, kCursorDown, 0, 3, 0, nullptr},
      {"guest count: held", [](remote_global* c) { SetStatus(56, 0x04); c->uwGuests = 2; }, ST_START,
       kCursorDown, 0, 1, 0, nullptr},
      {"guest count: Null", guest_key, ST_NULL, kNoRow, 0, 1, 0, nullptr},
      {"table number", open_check(kTransOptTableReq), ST_START, kCursorDown, 0, 1, -21,
       "errbox -21 ENTER TABLE#"},
      {"table number: TABLE 2", open_check(kTransOptTableReq), ST_START, 220, 0, 1, 0, nullptr},
      {"check guest count", open_check(kTransOptGuestReq), ST_START, kCursorDown, 0, 1, -19,
       "errbox -19 ENTER GUEST COUNT"},
      {"check guest count: GUEST #", open_check(kTransOptGuestReq), ST_START, 56, 0, 1, 0, nullptr},
      {"endorsement", endorse, ST_START, kCursorDown, 0, 1, -148, "errbox -148 CHEQUE ENDORSEMENT REQUIRED"},
      {"endorsement: CHK ENDORSE", endorse, ST_START, 23, 0, 1, 0, nullptr},
      {"endorsement: any code of source 4", endorse, ST_START, 23, 0, 4, -148, nullptr},
      {"non-add: Ready", non_add, ST_READY, kCursorDown, 0, 1, -42, "errbox -42 NON ADD# REQUIRED"},
      {"non-add: Ready, allowed key", non_add, ST_READY, 206, 0, 1, 0, nullptr},
      {"non-add: in a sale", non_add, ST_START, 37, 0, 1, -42, nullptr},
      {"non-add: CANCEL", non_add, ST_START, 16, 0, 1, 0, nullptr},
      {"non-add: entered", [](remote_global* c) { SetStatus(147, 0x80); c->xTransOpt.ubFlags = kTransOptNonAdd; },
       ST_START, kCursorDown, 0, 1, 0, nullptr},
      {"check number", check_no, ST_START, kCursorDown, 0, 1, -12, "errbox -12 CHECK# REQUIRED !"},
      {"check number: by RECALL CHK3", [](remote_global*) { SetStatus(199, 0x40); }, ST_START, kCursorDown, 0, 1,
       -12, nullptr},
      {"check number: digit", check_no, ST_START, 1, 0, 1, 0, nullptr},
      {"check number: RECALL CHK2",
       [](remote_global* c) {
         c->ubEmpFlags = kEmpCheckReq;
         SetOptBcd(smode::kCheckRegister[1], 1);  // not refused for want of a check master
       },
       ST_START, 198, 0, 1, 0, nullptr},
      {"check number: allowed key", check_no, ST_START, 18, 0, 1, 0, nullptr},
      {"check number: check open", [](remote_global* c) { c->ubEmpFlags = kEmpCheckReq; c->ubChkOpen1 = 1; },
       ST_START, kCursorDown, 0, 1, 0, nullptr},
      {"check number: RaPo", check_no, ST_RAPO, kCursorDown, 0, 1, 0, nullptr},
  };
  // The report blocks are laid out before the copy: a case that posts would
  // lay them out otherwise, and the copy put back would drop that block.
  RamFileTab(ctx_);
  const remote_global clean = *ctx_;
  for (const auto& c : cases) {
    State(c.state);
    ctx_->swEmpNo = c.state == ST_NULL ? 0 : 1;
    c.setup(ctx_);
    ctx_->ubTendSetAside = 1;
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    const int rc = Key(c.code, "", c.sub, c.source);
    const std::vector<std::string> boxes = Tagged(Lines(), "errbox");
    if (c.rc != 0) {
      EXPECT_EQ(rc, c.rc) << c.what;
      if (c.shown) {
        EXPECT_EQ(boxes, std::vector<std::string>{c.shown}) << c.what;
      }
      EXPECT_EQ(ctx_->ubSaleEnd, 1) << c.what;  // the last receipt came back
      EXPECT_FALSE(TracedMark(74)) << c.what;
      EXPECT_EQ(ctx_->ubState, c.state) << c.what;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.what << ": " << rc;
    }
    for (int code : {21, 56, 147, 199}) SetStatus(code, 0);
    *ctx_ = clean;
  }
}

TEST_F(DispatchTest, PizzaPairingStillPendingAdmitsOnlyTenderKeys) {
  for (int code : {kCursorDown, 37, 218}) {
    State(ST_START);
    ctx_->ubPizzaPending = 1;
    EXPECT_EQ(Key(code), -67) << code;
    EXPECT_EQ(Tagged(Lines(), "err"), std::vector<std::string>{"err -67 WRONG SEQUENCE"});
  }
  for (int code : {18, 21, 16, 125, 215}) {
    State(ST_START);
    ctx_->ubPizzaPending = 1;
    Key(code);
    EXPECT_EQ(ctx_->ubPizzaPending, 0) << code;
    EXPECT_FALSE(Has(Lines(), "err -67 WRONG SEQUENCE")) << code;
  }
  State(ST_READY);  // no sale open: nothing is held back
  ctx_->ubPizzaPending = 1;
  EXPECT_EQ(Key(kCursorDown), 0);
}

TEST_F(DispatchTest, WorkBeforeTheLookup) {
  // The first key of a sale starts it; the receipt keys do not.
  for (auto [code, moved] : {std::pair{kCursorDown, true}, std::pair{206, false}, std::pair{240, false}}) {
    State(ST_READY);
    ctx_->uwItemCnt = 5;
    ctx_->uwPrevItemCnt = 0;
    ctx_->aubTaxBlk[0] = 1;
    Key(code);
    EXPECT_EQ(ctx_->uwPrevItemCnt, moved ? 5 : 0) << code;
    EXPECT_EQ(ctx_->aubTaxBlk[0], moved ? 0 : 1) << code;
  }
  // The print line counter starts again outside a sale, except for the
  // receipt and employee keys.
  const struct {
    uint8_t state;
    int code;
    uint16_t lines;
  } counts[] = {{ST_READY, kCursorDown, 0}, {ST_NULL, kNoRow, 0}, {ST_READY, 206, 7},
                {ST_READY, 45, 7},          {ST_START, kCursorDown, 7}};
  for (const auto& c : counts) {
    State(c.state);
    ctx_->uwPrnLineCnt = 7;
    Key(c.code);
    EXPECT_EQ(ctx_->uwPrnLineCnt, c.lines) << StateName(c.state) << " " << c.code;
  }
  // Void mode marks the transaction. A tender settles mix and match once; a
  // refused one (as all are here, with no sale) leaves it open, and a sale
  // settled before stays settled.
  State(ST_START);
  ctx_->ubVoidMode = 1;
  Key(kCursorDown);
  EXPECT_TRUE(ctx_->ulTransKind & 0x200);
  for (auto [state, code] : {std::tuple{ST_START, 18}, std::tuple{ST_START, 125}, std::tuple{ST_START, 135},
                             std::tuple{ST_CHARGE, 135}, std::tuple{ST_START, kCursorDown}}) {
    State(state);
    ctx_->ubMnmSettled = ctx_->ubMnmFinal = 0;
    EXPECT_LT(Key(code, "100"), 0) << code;
    EXPECT_EQ(ctx_->ubMnmSettled, 0) << code;
    EXPECT_EQ(ctx_->ubMnmFinal, 0) << code;
    State(state);
    ctx_->ubMnmSettled = 1;
    Key(code, "100");
    EXPECT_EQ(ctx_->ubMnmSettled, 1) << code;
  }
}

TEST_F(DispatchTest, AfterTheKeyTheScreenKnowsWhichPagesAreAllowed) {
  const struct {
    uint8_t state;
    bool check;
    int code;
    uint8_t pages;
  } cases[] = {{ST_NULL, false, kNoRow, 2},
               {ST_READY, false, kCursorDown, 0},
               {ST_START, false, kCursorDown, 1},
               {ST_START, true, kCursorDown, 0}};
  for (const auto& c : cases) {
    State(c.state);
    ctx_->ubChkOpen1 = c.check;
    Key(c.code);
    EXPECT_EQ(bridge_.PagesAllowed(), c.pages) << StateName(c.state);
  }
}

TEST_F(DispatchTest, TheSeatMarkLastsOnlyThroughSeatAndSubtotalKeys) {
  for (auto [code, kept] : {std::pair{kCursorDown, false}, std::pair{218, true}, std::pair{37, false}}) {
    State(ST_START);
    ctx_->xTransOpt.ubSeatMark = 1;
    Key(code);
    EXPECT_EQ(ctx_->xTransOpt.ubSeatMark, kept) << code;
  }
}

TEST_F(DispatchTest, TableServiceOpensTheTableMapFromReady) {
  ASSERT_EQ(SetOpt(smode::kUseGraphicTable, 1), 0);
  State(ST_READY);
  EXPECT_EQ(Key(kCursorDown), -302);  // nothing chosen
  EXPECT_TRUE(Has(Lines(), "tables -> cancel (no answer queued)"));
  EXPECT_EQ(ctx_->ubTableOpened, 0);
  bridge_.QueueAnswer("219");
  Key(kCursorDown);
  // The link pass runs the key the map chose: TABLE 1 without its number is
  // refused, and the map opens again from Ready.
  const std::vector<std::string> shown = Lines();
  EXPECT_TRUE(Has(shown, "tables -> 219"));
  EXPECT_TRUE(Has(shown, "err -67 WRONG SEQUENCE"));
  EXPECT_EQ(ctx_->ubTableOpened, 0);
  // Not for the list keys, nor while keys are played, nor with clerk interrupt.
  State(ST_READY);
  Lines();
  Key(268);
  ctx_->ubPlayback = 1;
  Key(kCursorDown);
  ctx_->ubPlayback = 0;
  ASSERT_EQ(SetOpt(gen::kAllowClerkInterrupt, 1), 0);
  Key(kCursorDown);
  EXPECT_TRUE(Tagged(Lines(), "tables").empty());
}

TEST_F(DispatchTest, KeyEntryWaitsForAKeyHoldingTheLockButNotForAnUntakenScan) {
  State(ST_READY);
  std::atomic<bool> held{false}, released{false};
  std::atomic<int> dallas_blocked{-1};
  std::thread scanner([&] {
    SemLock lock(ObrSem());
    ubObrSm = 2;  // a key of another task holds "OBRSM"
    held = true;
    // Held until the key has come and blocked the Dallas keys.
    (void)WaitUntil([] { return ubBlockDallas == 1; }, "the Dallas keys blocked");
    dallas_blocked = ubBlockDallas;
    released = true;
    ubObrSm = 0;
  });
  while (!held) std::this_thread::yield();
  EXPECT_EQ(Key(kCursorDown), 0);
  EXPECT_TRUE(released) << "the key ran while the other task held the lock";
  scanner.join();
  EXPECT_EQ(dallas_blocked, 1);  // Dallas keys wait while the key waits
  EXPECT_EQ(ubBlockDallas, 0);
  EXPECT_EQ(ubObrSm, 0);
  ULONG count = 0;
  ASSERT_EQ(sm_count(ObrSem(), &count), ERR_OK);
  EXPECT_EQ(count, 1u);
  // A scanned line the screen never took holds the lock for nothing: the
  // key releases that hold and runs at once.
  ASSERT_EQ(WaitSemaphore4Obr(), 0);
  ASSERT_EQ(ubObrSm, 1);
  const auto stale = std::chrono::steady_clock::now();
  EXPECT_EQ(Key(kCursorDown), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - stale, 5s);
  EXPECT_EQ(ubObrSm, 0);
  ASSERT_EQ(sm_count(ObrSem(), &count), ERR_OK);
  EXPECT_EQ(count, 1u);
  // Without the lock the dispatch runs at once.
  SemLock other(ObrSem());
  key_event ev = Event(kCursorDown);
  EXPECT_EQ(ProcessKeys(ctx_, &ev, 0), 0);
}

}  // namespace
