// The back office's pre-poll on this terminal (terminal 1) with terminal 2
// played by the test on loopback: the request as the PC frames it, the
// collection in the timer task's place, its failures and the commands that
// read or clear what it collected. The frames the PC sees are the net.pc_link
// and net.pc_poll process tests'.
#include "engine/remote/pc_poll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_fixture.h"
#include "net/fake_terminal.h"
#include "net/pc_link.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

namespace {

constexpr int kGrp1 = 109, kGrpC = 287, kFin1 = 110;
constexpr int kKindGroups = 0, kKindDaily = 6;

struct Reset {
  int terminal, file, report, level;
  bool operator==(const Reset&) const = default;
};
std::vector<Reset> g_resets;
int g_lists = 0;
int g_list_result = 0;

int PrintList() {
  ++g_lists;
  return g_list_result;
}
int ResetOne(int terminal, int file, int report, int level) {
  g_resets.push_back({terminal, file, report, level});
  return 0;
}

// A pre-poll command in ON_RPACK: the kind request bytes, the range.
void Request(std::initializer_list<std::pair<int, uint8_t>> kinds, int first, int last) {
  std::memset(ON_RPACK, 0, 120);
  ON_RPACK[0] = kPcDle;
  ON_RPACK[1] = kPcStx;
  ON_RPACK[2] = 0xC1;
  for (auto [kind, req] : kinds) ON_RPACK[3 + kind] = req;
  ON_RPACK[105] = ToBcdByte(first);
  ON_RPACK[106] = ToBcdByte(last);
}

// A totals record whose first pair holds count and amount.
std::vector<uint8_t> Totals(int file, int32_t count, int32_t amount) {
  const alloc_para* a = MemAllocRec();
  const int w1 = CountSize(*a), w2 = CounterSize(*a) - w1;
  std::vector<uint8_t> rec(paxFileTab[file].size, 0);
  EXPECT_EQ(BcdChg(LF, &count, 4, rec.data(), uint16_t(w1)), 0);
  EXPECT_EQ(BcdChg(LF, &amount, 4, rec.data() + w1, uint16_t(w2)), 0);
  return rec;
}

bool SemFree() {
  const ULONG sem = EngineSemId(SEM_REPC);
  if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return false;
  Mysm_v(sem);
  return true;
}

class PcPollTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    SetSetting("net.installation_id", "");
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
    ClearPrePoll();
    g_resets.clear();
    g_lists = 0;
    g_list_result = 0;
    SetPrePollReports({&PrintList, &ResetOne});
    // A group total on this terminal: group 1, count 2, amount 3.00.
    const std::vector<uint8_t> rec = Totals(kGrp1, 2, 300);
    ASSERT_EQ(PutFileRec(kGrp1, 0, 1, rec.data(), rec.size()), 0);
  }
  void TearDown() override {
    SetPrePollReports({});
    ClearPrePoll();
    EngineTest::TearDown();
  }

  // Terminal 2 answers every record request with records equal to ours.
  std::unique_ptr<FakeTerminal> Terminal2() {
    return std::make_unique<FakeTerminal>(2, [](const ni_packet& r) {
      std::vector<uint8_t> p(r.data, r.data + 9);
      const int file = r.data[1] | r.data[2] << 8, first = r.data[3] | r.data[4] << 8,
                count = r.data[7] | r.data[8] << 8;
      std::vector<uint8_t> rec(paxFileTab[file].size);
      for (int i = 0; i < count; ++i) {
        GetFileRec(file, uint16_t(first + i), 1, rec.data(), rec.size());
        p.insert(p.end(), rec.begin(), rec.end());
      }
      return NiReply(r, p);
    });
  }

  std::vector<uint8_t> Rec(int file, int i) {
    std::vector<uint8_t> rec(paxFileTab[file].size);
    EXPECT_GE(GetFileRec(file, uint16_t(i), 1, rec.data(), rec.size()), 0);
    return rec;
  }
};

TEST_F(PcPollTest, TheRequestTakesItsRangeInOrderWithinOneToThirtyTwo) {
  struct Case {
    int first, last, want_first, want_last;
  } cases[] = {{0, 40, 1, 32}, {5, 2, 2, 5}, {7, 7, 7, 7}};
  for (const Case& c : cases) {
    ClearPrePoll();
    Request({{kKindGroups, kKindReqOn}}, c.first, c.last);
    EXPECT_EQ(PrePollPrs(1), 0);
    const pre_poll p = GetPrePoll();
    EXPECT_EQ(p.ubState, PP_REQUESTED);
    EXPECT_EQ(p.uwMode, kPrePollReset);
    EXPECT_EQ(p.ubFirstReg, c.want_first);
    EXPECT_EQ(p.ubLastReg, c.want_last);
    for (int t = 1; t <= 32; ++t)
      EXPECT_EQ(p.aubRegFlag[t - 1], t >= c.want_first && t <= c.want_last ? kRegToCollect : 0)
          << c.first << "-" << c.last << " terminal " << t;
    EXPECT_EQ(p.aubKindReq[kKindGroups], kKindReqOn);
  }
}

// Whether the timer task was woken since the last look (the look takes the
// wake): its idle wait then ends after its first tick.
bool TimerWoken() {
  SetSleepSource([](ULONG) {});
  const bool woken = TimerIdleWait(2) == 1;
  SetSleepSource(nullptr);
  return woken;
}

TEST_F(PcPollTest, ARequestWakesTheTimerTaskThatCollects) {
  TimerWoken();
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(1), 0);
  EXPECT_TRUE(TimerWoken());
  EXPECT_FALSE(PollPrsQuiet());
  PollPrs();
  EXPECT_TRUE(PollPrsQuiet());
}

TEST_F(PcPollTest, ARequestIsRefusedWhileOneIsPendingOrItsResetResultsAreUnread) {
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(1), 0);
  Request({{kKindDaily, kKindReqOn}}, 2, 2);
  EXPECT_EQ(PrePollPrs(0), -7) << "still requested";
  EXPECT_EQ(GetPrePoll().ubFirstReg, 1) << "the pending request is kept";

  PollPrs();
  ASSERT_EQ(GetPrePoll().ubState, PP_DONE);
  EXPECT_EQ(PrePollPrs(0), -7) << "collected with reset, not read yet";
  UpdatePrePoll([](pre_poll& p) { p.aubKindReq[kKindGroups] |= kKindReqRead; });
  EXPECT_EQ(PrePollPrs(0), 0);
  EXPECT_EQ(GetPrePoll().uwMode, kPrePollNoReset);

  // A read-only collection never waits to be read; a consolidated report collecting refuses.
  PollPrs();
  EXPECT_EQ(PrePollPrs(0), 0);
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_CONSOLIDATING; });
  EXPECT_EQ(PrePollPrs(0), -7);
}

TEST_F(PcPollTest, CollectionAddsTheRangeStampsPrintsAndResetsWhatWasAsked) {
  auto t2 = Terminal2();
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  // Groups at level 1, printed in the list; daily sales asked at level 1, where there are none.
  Request({{kKindGroups, kKindReqOn | kKindReqPrint}, {kKindDaily, kKindReqOn}}, 1, 2);
  ASSERT_EQ(PrePollPrs(1), 0);
  PollPrs();
  const pre_poll p = GetPrePoll();
  EXPECT_EQ(p.ubState, PP_DONE);
  EXPECT_EQ(p.ubReportRun, 1);
  EXPECT_NE(std::memcmp(p.aubDate, "\0\0\0\0", 4), 0) << "stamped";
  EXPECT_EQ(p.aubKindReq[kKindDaily] & kKindReqOn, 0) << "not enabled at its level: dropped";
  EXPECT_EQ(xConSt[0], 0x80) << "groups collected, daily sales not";
  EXPECT_TRUE(SemFree());
  EXPECT_EQ(ulProtectStatusReq.load(), 0u);

  EXPECT_EQ(Rec(kGrpC, 0), Totals(kGrpC, 4, 600)) << "this terminal's and terminal 2's groups added";
  EXPECT_EQ(paxFileTab[kGrpC].used, paxFileTab[kGrp1].used);
  EXPECT_EQ(g_lists, 1);
  EXPECT_EQ(g_resets, (std::vector<Reset>{{1, kGrp1, 17, 0}, {2, kGrp1, 17, 0}}));
}

TEST_F(PcPollTest, ATerminalThatFailsIsMarkedAndTheNextPassGoesOnWithoutIt) {
  // Terminal 2 is not there: only terminal 3 listens, on the test's port.
  FakeTerminal t3(3, [](const ni_packet&) { return std::vector<uint8_t>{}; });
  Request({{kKindGroups, kKindReqOn}}, 1, 2);
  ASSERT_EQ(PrePollPrs(1), 0);
  EXPECT_EQ(PollPrsSub(), -47);
  pre_poll p = GetPrePoll();
  EXPECT_EQ(p.ubState, PP_REQUESTED);
  EXPECT_EQ(p.aubRegFlag[1], kRegFailed);
  EXPECT_EQ(ulProtectStatusReq.load(), 0u);
  PollPrs();
  p = GetPrePoll();
  EXPECT_EQ(p.ubState, PP_DONE);
  EXPECT_EQ(Rec(kGrpC, 0), Rec(kGrp1, 0));
  EXPECT_EQ(g_resets, (std::vector<Reset>{{1, kGrp1, 17, 0}})) << "no reset where nothing was collected";

  // A list that fails resets nothing.
  UpdatePrePoll([](pre_poll& q) { q.aubKindReq[kKindGroups] |= kKindReqRead; });
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(1), 0);
  g_resets.clear();
  g_list_result = -57;
  PollPrs();
  EXPECT_TRUE(g_resets.empty());
}

TEST_F(PcPollTest, ACollectionWaitsWhileAConsolidatedReportHoldsTheSemaphore) {
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(0), 0);
  const ULONG sem = EngineSemId(SEM_REPC);
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);
  PollPrs();
  EXPECT_EQ(GetPrePoll().ubState, PP_REQUESTED);
  EXPECT_EQ(ResetTotal(), -45) << "the collected files are in use";
  Mysm_v(sem);
  PollPrs();
  EXPECT_EQ(GetPrePoll().ubState, PP_DONE);
}

// A key of the register holds the key path's lock while it runs: a sale
// posted between this terminal's collection and its reset would be in
// neither, so the collection waits for the key to end.
TEST_F(PcPollTest, ACollectionWaitsWhileAKeyOfTheRegisterRuns) {
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(1), 0);
  const ULONG keys = ObrSem();
  ASSERT_EQ(sm_p(keys, SM_NOWAIT, 0), ERR_OK);
  PollPrs();
  EXPECT_EQ(GetPrePoll().ubState, PP_REQUESTED);
  EXPECT_EQ(g_lists, 0);
  EXPECT_TRUE(g_resets.empty());
  EXPECT_TRUE(SemFree()) << "the consolidation semaphore is not kept meanwhile";
  Mysm_v(keys);
  PollPrs();
  EXPECT_EQ(GetPrePoll().ubState, PP_DONE);
  EXPECT_EQ(g_resets, (std::vector<Reset>{{1, kGrp1, 17, 0}}));
  ASSERT_EQ(sm_p(keys, SM_NOWAIT, 0), ERR_OK) << "the key path's lock is given back";
  Mysm_v(keys);
}

TEST_F(PcPollTest, CollectedFilesAreReadOnlyWhenDoneAndClearedByTheReset) {
  EXPECT_EQ(TotalPoll(kGrpC), -45) << "nothing collected";
  EXPECT_EQ(TotalPoll(50), -69) << "not a totals file";
  Request({{kKindGroups, kKindReqOn}}, 1, 1);
  ASSERT_EQ(PrePollPrs(0), 0);
  EXPECT_EQ(TotalPoll(kGrpC), -45) << "requested, not collected yet";
  PollPrs();
  EXPECT_EQ(TotalPoll(288), -69) << "FINC was not asked for";
  EXPECT_EQ(TotalPoll(97), -69) << "PLU_STK is no collected file";
  EXPECT_EQ(TotalPoll(kFin1), -69) << "a level file";
  EXPECT_EQ(TotalPoll(362), -69) << "no grand totals asked for";

  ASSERT_NE(Rec(kGrpC, 0), std::vector<uint8_t>(paxFileTab[kGrpC].size, 0));
  UpdatePrePoll([](pre_poll& q) { q.ubState = PP_CONSOLIDATING; });
  EXPECT_EQ(ResetTotal(), -45);
  UpdatePrePoll([](pre_poll& q) { q.ubState = PP_DONE; });
  EXPECT_EQ(ResetTotal(), 0);
  EXPECT_EQ(Rec(kGrpC, 0), std::vector<uint8_t>(paxFileTab[kGrpC].size, 0));
  EXPECT_EQ(GetPrePoll().ubState, PP_NONE);
  EXPECT_EQ(xConSt[0], 0);
}

TEST_F(PcPollTest, ZCounterSlotsOfFilesByKind) {
  for (auto [file, slot] : {std::pair{kGrp1, 0}, {kFin1, 1}, {288, 1}, {113, 46}, {97, 50}, {56, 56}, {1, 99}})
    EXPECT_EQ(Fnum2ZcntInx(file), slot) << file;
}

}  // namespace
