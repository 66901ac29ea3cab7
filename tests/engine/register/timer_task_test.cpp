#include "devices/device_layer.h"
#include "engine/handheld/handheld.h"
#include "engine/register/timer_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/register/bridge_script.h"
#include "engine/register/screen_keys.h"
#include "engine/timeact/scheduler.h"
#include "engine/register/handoff.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/script_runner.h"
#include "devices/card_reader.h"
#include "engine/engine_fixture.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

namespace {

date_time g_clock{};
int g_drawers = 0x07;

int FakeClock(date_time* dt) {
  *dt = g_clock;
  return 0;
}
int FakeDrawers(remote_global*) { return g_drawers; }

class TimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetBridge(&bridge_);
    g_clock = date_time{};
    g_clock.year = 2024;
    g_clock.month = 6;
    g_clock.day = 15;
    g_clock.hour = 12;
    g_clock.minute = 30;
    g_drawers = 0x07;
    st_.read_clock = FakeClock;
    st_.drawer_status = FakeDrawers;
    ResetGlobals();
  }
  void TearDown() override {
    ResetGlobals();
    SetBridge(nullptr);
    EngineTest::TearDown();
  }
  static void ResetGlobals() {
    slBuzzerCount = 0;
    ubTimerJob = 0;
    uwTimerCnt = 0;
    uwTimerWatchdog = 0;
    slDelayedErr = 0;
    ub_CheckPrtSts = 0;
    ubReceiptSts = 0;
    ubJournalSts = 0;
    ubDelayStart = 0;
    ubSkipMode = 0;
    ClearEventBuff();
    xEventCon.ubFlags = 0;
    ClearTempSerialBuff();
    xMsgQueue.uwRead = xMsgQueue.uwWrite = 0;
    InitMacro();
    Shell().SetOrderBlock(0);
    ubOrdPort = 0;
    xOrderWaitTimer = date_time{};
    xEcrGP.ubFlags = 0;
    xEcrGP.ubOffMode = 0;
    xEcrGP.ubPlayback = 0;
    xOrdGP.ubFlags = 0;
  }

  void Passes(int n) {
    for (int i = 0; i < n; ++i) TimerPass(st_);
  }
  void SlowSteps(int n) { Passes(50 * n); }

  int Count(const std::string& line) {
    for (auto& l : bridge_.TakeLines()) lines_.push_back(l);
    return int(std::count(lines_.begin(), lines_.end(), line));
  }

  ScriptBridge bridge_;
  timer_state st_;
  std::vector<std::string> lines_;
};

TEST_F(TimerTest, ABuzzerOf1000MsLasts100Passes) {
  slBuzzerCount = 1000 / 10;
  Passes(99);
  EXPECT_EQ(slBuzzerCount, 1);
  Passes(1);
  EXPECT_EQ(slBuzzerCount, 0);
  Passes(3);
  EXPECT_EQ(slBuzzerCount, 0);
}

TEST_F(TimerTest, HandheldKeepAliveAfterMoreThan17Seconds) {
  const struct {
    int last, now;
    bool sent;
  } cases[] = {
      {10, 28, true},   // 18 s
      {10, 27, false},  // 17 s
      {10, 10, true},   // the same second counts 60
      {50, 8, true},    // over the minute: 18 s
      {50, 7, false},
  };
  xOrdGP.ubFlags = 0x01;
  ubOrdPort = 2;
  for (const auto& c : cases) {
    xOrderWaitTimer = date_time{};
    xOrderWaitTimer.second = uint8_t(c.last);
    g_clock.second = uint8_t(c.now);
    SlowSteps(1);
    // A sent keep-alive stores the time it was sent.
    EXPECT_EQ(xOrderWaitTimer.minute == g_clock.minute, c.sent) << c.last << " " << c.now;
  }
}

TEST_F(TimerTest, NoKeepAliveWithoutAHandheldOrderOrPort) {
  g_clock.second = 40;
  for (int flags : {0, 1}) {
    xOrdGP.ubFlags = uint8_t(flags);
    ubOrdPort = uint8_t(flags ? 0 : 2);
    SlowSteps(1);
    EXPECT_EQ(xOrderWaitTimer.minute, 0) << flags;
  }
}

TEST_F(TimerTest, AHandOffCodeIsTakenRunAndFinished) {
  ASSERT_EQ(PutEventBuff(HO_PC_MESSAGE), 0);
  ASSERT_EQ(PutEventBuff(HO_DELAYED_ERR), 0);
  Passes(1);
  EXPECT_EQ(ubDelayStart, HO_PC_MESSAGE);
  EXPECT_TRUE(xEventCon.ubFlags & 0x01);
  EXPECT_EQ(uwTimerWatchdog, 1);
  EXPECT_EQ(Count("timer handoff"), 1);
  ASSERT_TRUE(bridge_.TakeTimer(MainTimer::kHandOff));
  ubDelayStart = 0;  // the slot ran the code
  Passes(1);
  EXPECT_FALSE(xEventCon.ubFlags & 0x01);
  Passes(1);
  EXPECT_EQ(ubDelayStart, HO_DELAYED_ERR);
}

TEST_F(TimerTest, ASecondTimeoutWhileTheCodeRunsLeavesItInFlight) {
  ubDelayStart = 0xF0;  // a code is running (a box it shows is up)
  uwTimerWatchdog = 3;
  RegLoopHandler(GetECRpxgp());
  EXPECT_EQ(ubDelayStart, 0xF0);
  EXPECT_EQ(uwTimerWatchdog, 3);
  ubDelayStart = 0;
  uwTimerWatchdog = 0;
}

TEST_F(TimerTest, AnArmedHandOffTimerIsRestartedEveryFivePasses) {
  ASSERT_EQ(PutEventBuff(HO_PC_MESSAGE), 0);
  Passes(1);
  EXPECT_EQ(Count("timer handoff"), 1);
  Passes(5);
  EXPECT_EQ(Count("timer handoff"), 2);
  Passes(5);
  EXPECT_EQ(Count("timer handoff"), 3);
  xEcrGP.ubPlayback = 1;  // not while a macro plays
  Passes(10);
  EXPECT_EQ(Count("timer handoff"), 3);
}

TEST_F(TimerTest, WatchdogDropsAWaitingCodeAfter5AndARunningOneAfter41) {
  const struct {
    uint8_t delay;
    int kept_steps;
  } cases[] = {{HO_PC_MESSAGE, 3}, {0xF0, 39}};
  for (const auto& c : cases) {
    ResetGlobals();
    ASSERT_EQ(PutEventBuff(HO_PC_MESSAGE), 0);
    Passes(1);  // taken: the watchdog starts at 1
    bridge_.TakeTimer(MainTimer::kHandOff);
    ubDelayStart = c.delay;
    std::strcpy(xEcrGP.acEntry, "123");
    xEcrGP.ubEntryCnt = 3;
    SlowSteps(c.kept_steps);
    EXPECT_EQ(ubDelayStart, c.delay);
    EXPECT_EQ(uwTimerWatchdog, c.kept_steps + 1);
    SlowSteps(1);
    EXPECT_EQ(ubDelayStart, 0) << int(c.delay);
    EXPECT_EQ(uwTimerWatchdog, 0);
    EXPECT_FALSE(xEventCon.ubFlags & 0x01);
    EXPECT_EQ(xEcrGP.ubEntryCnt, 0);
    EXPECT_STREQ(xEcrGP.acEntry, "");
  }
}

TEST_F(TimerTest, SlowJobsKeepTheirRhythmWhileAKeyHandlerRuns) {
  xEventCon.ubFlags = 0x02;
  xEcrGP.ubPlayback = 1;  // the bit is not given up while a macro plays
  ubDelayStart = 0xF0;
  uwTimerWatchdog = 1;
  Passes(500);
  EXPECT_EQ(uwTimerWatchdog, 11);  // once per 50 passes, not once per pass
  EXPECT_EQ(ubDelayStart, 0xF0);
  EXPECT_TRUE(xEventCon.ubFlags & 0x02);
}

TEST_F(TimerTest, AStuckKeyHandlerBitIsClearedAfter50PassesWhenIdle) {
  xEventCon.ubFlags = 0x02;
  Passes(50);
  EXPECT_TRUE(xEventCon.ubFlags & 0x02);
  Passes(1);
  EXPECT_FALSE(xEventCon.ubFlags & 0x02);
}

TEST_F(TimerTest, PrinterStatusLatch) {
  const struct {
    uint8_t receipt_printer, journal_printer, receipt, journal, latched;
  } cases[] = {
      {1, 0, 0x82, 0x00, 2},  // PAPER END
      {1, 0, 0x80, 0x00, 0},  // a report without an error
      {1, 0, 0x02, 0x00, 0},  // no report
      {0, 0, 0x82, 0x00, 0},  // no receipt printer
      {1, 0, 0x00, 0x81, 0},  // no journal printer: its status is ignored
      {1, 1, 0x00, 0x81, 1},
      {1, 1, 0x84, 0x81, 1},  // the lowest bit wins over the printer
      {1, 1, 0x81, 0x82, 1},
      {1, 0, 0x88, 0x00, 4},
      {1, 0, 0x90, 0x00, 5},
      {1, 0, 0xA0, 0x00, 6},
  };
  for (const auto& c : cases) {
    ub_CheckPrtSts = 0;
    ubSkipMode = 0;
    xSysCfg.ubSysRp = c.receipt_printer;
    xSysCfg.ubJournal = c.journal_printer;
    ubReceiptSts = c.receipt;
    ubJournalSts = c.journal;
    CheckPrtSts();
    EXPECT_EQ(ub_CheckPrtSts, c.latched) << std::hex << int(c.receipt) << " " << int(c.journal);
    EXPECT_EQ(ubSkipMode, c.latched ? 1 : 0);
  }
}

TEST_F(TimerTest, APrinterErrorIsLatchedOnceAndClearedByAReport) {
  xSysCfg.ubSysRp = 1;
  xSysCfg.ubJournal = 0;
  ubReceiptSts = 0x82;
  Passes(1);
  EXPECT_EQ(ub_CheckPrtSts, 2);
  EXPECT_EQ(Count("timer printer"), 1);
  ubReceiptSts = 0x81;  // a second error while latched
  Passes(3);
  EXPECT_EQ(ub_CheckPrtSts, 2);
  EXPECT_EQ(Count("timer printer"), 1);
  ubReceiptSts = 0x80;
  Passes(1);
  EXPECT_EQ(ub_CheckPrtSts, 0);

  // Nothing new is latched while a hand-off code is pending.
  ubDelayStart = HO_PC_MESSAGE;
  ubReceiptSts = 0x82;
  CheckPrtSts();
  EXPECT_EQ(ub_CheckPrtSts, 0);
}

TEST_F(TimerTest, AReportWithOtherBitsOnlyDropsTheKeysOfTheLatch) {
  xSysCfg.ubSysRp = 1;
  ubReceiptSts = 0x82;
  CheckPrtSts();
  ASSERT_EQ(ub_CheckPrtSts, 2);
  xMsgQueue.uwWrite = 3;  // keys pressed while the error stood
  ubDelayStart = HO_DELAYED_ERR;
  slDelayedErr = -212;
  ubReceiptSts = 0xC0;
  CheckPrtSts();
  EXPECT_EQ(ub_CheckPrtSts, 0);
  EXPECT_EQ(xMsgQueue.uwRead, 3);
  EXPECT_EQ(ubDelayStart, 0);
  EXPECT_EQ(slDelayedErr, 0);
}

class ParkedOrderTest : public TimerTest {
 protected:
  void SetUp() override {
    TimerTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.uwDelivery = 10;
    ASSERT_GE(Apply(a), 0);
  }
  static void Park(int r, const char* time, uint8_t state) {
    uint8_t rec[669] = {};
    rec[4] = uint8_t(r + 1);  // account number
    std::memcpy(rec + 9, time, 4);
    rec[657] = state;
    ASSERT_EQ(PutFileRec(F_DELIVERY, uint16_t(r), 1, rec), 0);
  }
  static uint8_t State(int r) {
    uint8_t rec[669] = {};
    EXPECT_EQ(GetFileRec(F_DELIVERY, uint16_t(r), 1, rec), 1);
    return rec[657];
  }
};

TEST_F(TimerTest, WithoutDeliveryAccountsTheParkedOrderScanDoesNothing) {
  ASSERT_EQ(int(MemAllocRec()->uwDelivery), 0);
  for (int i = 0; i < 10; ++i) CheckParkedOrder(st_);
  EXPECT_EQ(st_.uwParkAlarm, 0);
  EXPECT_EQ(st_.uwParkNext, 0);
}

TEST_F(ParkedOrderTest, AnOrderIsDueFromItsParkTimeOn) {
  const struct {
    const char* time;
    uint8_t state;
    bool due;
  } cases[] = {
      {"1230", 0x01, true},
      {"1229", 0x01, true},
      {"0000", 0x01, true},
      {"1231", 0x01, false},
      {"12a0", 0x01, false},  // never due
      {"1230", 0x00, false},  // served
      {"1230", 0x02, true},   // announced already: stays due
  };
  for (const auto& c : cases) {
    Park(0, c.time, c.state);
    st_ = timer_state{};
    st_.read_clock = FakeClock;
    st_.uwParkAlarm = 1800;  // the next due order is announced
    CheckParkedOrder(st_);
    EXPECT_EQ(State(0), c.due ? 0x02 : c.state) << c.time << " " << int(c.state);
    EXPECT_EQ(Count("note ORDER IN PARK, PRESS LIST CHECK"), c.due ? 1 : 0) << c.time;
    lines_.clear();
  }
}

TEST_F(ParkedOrderTest, TheFirstAnnouncementWaitsFor1800RecordsExamined) {
  Park(0, "1200", 0x01);
  for (int i = 0; i < 1799; ++i) CheckParkedOrder(st_);
  EXPECT_EQ(State(0), 0x01);
  CheckParkedOrder(st_);
  EXPECT_EQ(State(0), 0x02);
  EXPECT_EQ(Count("note ORDER IN PARK, PRESS LIST CHECK"), 1);
  // Still due: announced again after as many more.
  for (int i = 0; i < 1799; ++i) CheckParkedOrder(st_);
  EXPECT_EQ(Count("note ORDER IN PARK, PRESS LIST CHECK"), 1);
  CheckParkedOrder(st_);
  EXPECT_EQ(Count("note ORDER IN PARK, PRESS LIST CHECK"), 2);
}

TEST_F(ParkedOrderTest, TheScanTakesFiveRecordsAPassAndStartsAgain) {
  for (int r = 0; r < 7; ++r) Park(r, "1300", 0x01);  // none due yet
  CheckParkedOrder(st_);
  EXPECT_EQ(st_.uwParkNext, 5);
  CheckParkedOrder(st_);
  EXPECT_EQ(st_.uwParkNext, 0);  // the end of the file was reached
  CheckParkedOrder(st_);
  EXPECT_EQ(st_.uwParkNext, 5);
  // A due order holds the scan on its records.
  Park(6, "1200", 0x01);
  CheckParkedOrder(st_);
  CheckParkedOrder(st_);
  EXPECT_EQ(st_.uwParkNext, 5);
}

class ProjectionTest : public TimerTest {
 protected:
  void SetUp() override {
    TimerTest::SetUp();
    date_time noon{};
    noon.year = 2024;
    noon.month = 6;
    noon.day = 15;
    noon.hour = 12;
    ASSERT_EQ(ClockSet(noon), 0);
    today_ = CalcDay(&noon);
    groups_ = MemAllocRec()->uwPmixGroups;
    ASSERT_GT(groups_, 0);
    ASSERT_NE(FileAddr(F_PMIXPRJ1), nullptr);
    ASSERT_EQ(int(paxFileTab[F_PMIXPRJ1].max), 29 * groups_);
  }
  void Fill() {
    std::vector<uint8_t> rec(paxFileTab[F_PMIXPRJ1].size, 0xAA);
    for (int r = 0; r < 29 * groups_; ++r) ASSERT_EQ(PutFileRec(F_PMIXPRJ1, uint16_t(r), 1, rec.data()), 0);
  }
  // The day slots whose records are all zero.
  std::vector<int> Cleared() {
    std::vector<int> out;
    const int size = paxFileTab[F_PMIXPRJ1].size;
    const uint8_t* base = FileAddr(F_PMIXPRJ1);
    for (int s = 0; s < 29; ++s) {
      const uint8_t* p = base + size_t(s) * groups_ * size;
      if (std::all_of(p, p + size_t(groups_) * size, [](uint8_t b) { return b == 0; })) out.push_back(s);
    }
    return out;
  }
  void Set(int day, int slot) {
    SetPgmU32(sysvar::kPrjDay, uint32_t(day));
    pxData[sysvar::kPrjDaySlot] = uint8_t(slot);
  }
  int today_ = 0;
  int groups_ = 0;
};

TEST_F(ProjectionTest, TheDayRingFollowsTheCalendar) {
  const struct {
    int days_since;  // today minus the stored day
    int slot, new_slot;
    std::vector<int> cleared;
  } cases[] = {
      {3, 0, 3, {3}},      // forward by 3: only the new slot is cleared
      {30, 27, 28, {28}},  // forward past a whole ring
      {-1, 0, 28, {28}},   // back by 1 from slot 0
      {-1, 5, 4, {}},      // back by 1 from slot 5: kept
      {-5, 5, 0, {}},
      {-6, 5, 28, {28}},
      {0, 7, 7, {}},       // the same day
  };
  for (const auto& c : cases) {
    Fill();
    Set(today_ - c.days_since, c.slot);
    AdjPmixPrj();
    EXPECT_EQ(pxData[sysvar::kPrjDaySlot], c.new_slot) << c.days_since << " " << c.slot;
    EXPECT_EQ(int32_t(GetPgmU32(sysvar::kPrjDay)), today_);
    EXPECT_EQ(Cleared(), c.cleared) << c.days_since << " " << c.slot;
  }
}

TEST_F(ProjectionTest, AKeyScriptClockStepMovesTheDayAtOnce) {
  Fill();
  Set(today_, 5);
  ScriptRunner run(bridge_, true);
  std::string error;
  ASSERT_TRUE(run.Step("clock 2024-06-13 09:00", &error)) << error;
  EXPECT_EQ(pxData[sysvar::kPrjDaySlot], 3) << "two days back: kept, no slot cleared";
  EXPECT_TRUE(Cleared().empty());
  ASSERT_TRUE(run.Step("clock 2024-06-14 09:00", &error)) << error;
  EXPECT_EQ(pxData[sysvar::kPrjDaySlot], 4);
  EXPECT_EQ(Cleared(), std::vector<int>{4}) << "the day entered is cleared before the script sells into it";
}

TEST_F(ProjectionTest, NothingMovesWithoutProjections) {
  alloc_para a = *MemAllocRec();
  a.ubFlags1 &= uint8_t(~kAllocProjection);
  ASSERT_GE(Apply(a), 0);
  Set(today_ - 2, 4);
  AdjPmixPrj();
  EXPECT_EQ(pxData[sysvar::kPrjDaySlot], 4);
  EXPECT_EQ(int32_t(GetPgmU32(sysvar::kPrjDay)), today_ - 2);
}

TEST_F(TimerTest, AnOpenDrawerRaisesTheAlarmAfterItsTime) {
  ubTimerJob = kTimerJobDrawer;
  uwTimerCnt = 10;
  g_drawers = 0x06;  // drawer 1 open
  SlowSteps(9);
  EXPECT_EQ(slDelayedErr, 0);
  SlowSteps(1);
  EXPECT_EQ(slDelayedErr, -48);
  EXPECT_TRUE(EventWaiting());
  Passes(1);
  EXPECT_EQ(ubDelayStart, HO_DELAYED_ERR);
}

TEST_F(TimerTest, ClosingTheDrawerStartsTheAlarmTimeAgain) {
  ubTimerJob = kTimerJobDrawer;
  uwTimerCnt = 10;
  g_drawers = 0x03;
  SlowSteps(9);
  g_drawers = 0x07;
  SlowSteps(1);
  g_drawers = 0x03;
  SlowSteps(9);
  EXPECT_EQ(slDelayedErr, 0);
  SlowSteps(1);
  EXPECT_EQ(slDelayedErr, -48);
}

TEST_F(TimerTest, NoDrawerAlarmWhenNotArmedOrInOffMode) {
  uwTimerCnt = 1;
  g_drawers = 0;
  SlowSteps(3);
  EXPECT_EQ(slDelayedErr, 0);
  ubTimerJob = kTimerJobDrawer;
  xEcrGP.ubOffMode = 1;
  SlowSteps(3);
  EXPECT_EQ(slDelayedErr, 0);
}

TEST_F(TimerTest, TheOrderSignalBlockIsClearedAfterThreeSlowSteps) {
  Shell().SetOrderBlock(4);
  SlowSteps(2);
  EXPECT_EQ(Shell().OrderBlock(), 4);
  SlowSteps(1);
  EXPECT_EQ(Shell().OrderBlock(), 0);
  // Not while the own context replays a handheld order.
  Shell().SetOrderBlock(4);
  st_.ubOrderBlock = 0;
  xEcrGP.ubFlags = 0x01;
  SlowSteps(5);
  EXPECT_EQ(Shell().OrderBlock(), 4);
}

TEST_F(TimerTest, AMacroOrDeliveryReplayAsksTheGuiForTheNextStep) {
  auwMacno[0] = 3;
  uwMacLevel = 1;
  ubMacroStop = 1;  // a dialog waits
  Passes(3);
  EXPECT_FALSE(EventWaiting());
  EXPECT_EQ(ubDelayStart, 0);
  ubMacroStop = 0;
  Passes(2);
  EXPECT_EQ(ubDelayStart, HO_MACRO);

  ResetGlobals();
  uwDeliverCnt = 2;
  Passes(2);
  EXPECT_EQ(ubDelayStart, HO_MACRO);
}

// The task's ticks on a test's clock: every sleep of the task moves it, and
// the input set for a tick comes during that tick, as from another task.
ULONG g_tick = 0;
ULONG g_input_tick = 0;
void (*g_input)() = nullptr;
void CountTicks(ULONG ticks) {
  for (ULONG i = 0; i < ticks; ++i)
    if (++g_tick == g_input_tick && g_input != nullptr) g_input();
}

TEST_F(TimerTest, IdlePassesAreWaitedOutAndAnInputWakesThePassOfItsTick) {
  const struct {
    const char* what;
    void (*input)();
  } cases[] = {
      {"buzzer", [] { doBuzzerSound(12, 1910, 50); }},  // 5 ticks
      {"hand-off code", [] { PutEventBuff(HO_PC_MESSAGE); }},
      {"scanner line", [] { PutTempSerialBuff(GetECRpxgp(), "4711", 4); }},
      {"Dallas key", [] {
         const uint8_t rec[kDallasRecLen] = {0x01, 0x22};
         PutDallasQue(rec);
       }},
  };
  SetSleepSource(CountTicks);
  for (const auto& c : cases) {
    ResetGlobals();
    st_ = timer_state{};
    st_.read_clock = FakeClock;
    st_.drawer_status = FakeDrawers;
    TimerIdleWait(1);  // takes the wake the set-up left
    g_tick = 0;
    g_input_tick = 70;
    g_input = c.input;
    std::vector<ULONG> passes;  // the tick of each pass
    int buzzer_off = 0;         // the tick the buzzer stopped on
    while (g_tick < 150) {
      TimerStep(st_);
      passes.push_back(g_tick);
      if (buzzer_off == 0 && g_tick >= 70 && slBuzzerCount == 0) buzzer_off = int(g_tick);
      // The 50-pass boundaries stay on their ticks.
      EXPECT_EQ(st_.uwPass, g_tick % 50) << c.what << " tick " << g_tick;
    }
    ASSERT_GE(passes.size(), 3u) << c.what;
    EXPECT_EQ(passes[0], 50u) << c.what;  // nothing to do: one wait to the boundary
    EXPECT_EQ(passes[1], 70u) << c.what;  // the input's own tick
    if (std::string(c.what) == "buzzer") {
      EXPECT_EQ(buzzer_off, 74) << "five passes, 70 to 74";
      EXPECT_EQ(passes, (std::vector<ULONG>{50, 70, 71, 72, 73, 74, 100, 150}));
    }
    uint8_t rec[kDallasRecLen];
    while (getDallasStruct(rec) == 0) {
    }
  }
  SetSleepSource(nullptr);
  g_input = nullptr;
  ResetGlobals();
}

// The terminal's clock on the task's ticks: 100 ticks a second from
// 2024-06-15 12:30:00 (a Saturday) on.
long long TickHost() { return 1718454600LL + g_tick / 100; }

timer_state* g_st = nullptr;  // the task's state in a TimerQuietTest

// Time-activated macro 1 at hh:mm on every day, unrepeated.
void ProgramMacro1(uint8_t hh, uint8_t mm) {
  uint8_t rec[6] = {hh, mm, 0, 0, 0xEE, 0x02};
  ASSERT_EQ(PutFileRec(F_TIMEACT_MACRO, 0, 1, rec), 0);
}

// The slow steps with nothing to do are waited out as well, up to the last
// one before the clock's minute can move on; every slow job that is armed,
// or that the clock can bring, still runs on the tick it runs on.
class TimerQuietTest : public TimerTest {
 protected:
  void SetUp() override {
    TimerTest::SetUp();
    ASSERT_NE(FileAddr(F_TIMEACT_MACRO), nullptr);
    ASSERT_GT(int(paxFileTab[F_TIMEACT_MACRO].max), 0);
    ready_ = pxData[sysvar::kSysFlags];
    pxData[sysvar::kSysFlags] |= sysvar::kSysMainReady;
    SetHostClockSource(TickHost);
    SetSleepSource(CountTicks);
    g_st = &st_;
    Restart();
  }
  // Tick 0 at 12:30:00, nothing armed, no macro programmed.
  void Restart() {
    ResetGlobals();
    SetDrawerAlarm(0);
    g_drawers = 0x07;
    ProgramMacro1(0x99, 0x99);
    InitTimeActTbl();
    ClearTimeActState();
    g_input = nullptr;
    g_tick = 0;
    date_time start{};
    start.year = 2024, start.month = 6, start.day = 15, start.hour = 12, start.minute = 30;
    ASSERT_EQ(ClockSet(start), 0);
    TimerIdleWait(1);  // takes the wakes of the set-up
    g_tick = 0;
    st_ = timer_state{};
    st_.read_clock = FakeClock;
    st_.drawer_status = FakeDrawers;
  }
  void TearDown() override {
    SetDrawerAlarm(0);
    SetSleepSource(nullptr);
    g_input = nullptr;
    g_st = nullptr;
    SetHostClockSource(nullptr);
    pxData[sysvar::kSysFlags] = ready_;
    ClearTimeActState();
    TimerTest::TearDown();
  }
  // Steps until tick `end` or until `done` holds; the tick of each pass.
  std::vector<ULONG> Steps(ULONG end, bool (*done)() = nullptr) {
    std::vector<ULONG> passes;
    while (g_tick < end && !(done && done())) {
      TimerStep(st_);
      passes.push_back(g_tick);
      EXPECT_EQ(st_.uwPass, g_tick % 50) << "tick " << g_tick;
    }
    return passes;
  }
  uint8_t ready_ = 0;
};

bool MacroQueued() { return uwMacroLayer != 0; }

TEST_F(TimerQuietTest, QuietSlowStepsAreWaitedOutUntilTheMinuteCanMoveOn) {
  ProgramMacro1(0x12, 0x31);
  // Tick 50: the first slow step starts the day. Then the clock is at
  // 12:30:00: the steps up to 12:30:58 have nothing to do and are waited
  // out, 10 s at most at a time; the ones in the last two seconds run, and
  // the macro fires on the first step of 12:31.
  EXPECT_EQ(Steps(7000, MacroQueued), (std::vector<ULONG>{50, 1100, 2150, 3200, 4250, 5300, 5850, 5900, 5950, 6000}));
  EXPECT_EQ(uwMacroLayer, 1);
}

TEST_F(TimerQuietTest, WhatArmsASlowJobWakesTheTaskAndTheJobRunsOnTheNextStep) {
  const struct {
    const char* what;
    void (*setup)();
    void (*input)();    // at tick 70
    bool (*acted)();    // the slow job has run
  } cases[] = {
      {"hand-off watchdog", [] {}, [] { SetMainTimer(); }, [] { return uwTimerWatchdog > 1; }},
      {"drawer alarm",
       [] {
         SetOpt(drawer::kActivateOpenAlarm, 1);
         SetOptBcd(drawer::kOpenAlarmTime, 100);
         g_drawers = 0;
       },
       [] { SetDrawerAlarm(1); }, [] { return g_st->uwDrawer > 0; }},
      {"clock set", [] { ProgramMacro1(0x12, 0x45); },
       [] {
         date_time t{};
         t.year = 2024, t.month = 6, t.day = 15, t.hour = 12, t.minute = 45;
         ClockSet(t);
       },
       MacroQueued},
      {"time-activation reset", [] {},
       [] {
         ProgramMacro1(0x12, 0x30);  // a programmed time already past: not examined again
         InitTimeActTbl();
       },
       MacroQueued},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    g_input_tick = 70;
    g_input = c.input;
    std::vector<ULONG> passes;
    while (g_tick < 200 && !c.acted()) {
      TimerStep(st_);
      passes.push_back(g_tick);
    }
    EXPECT_EQ(passes, (std::vector<ULONG>{50, 70, 100}));
    EXPECT_TRUE(c.acted());
    Restart();
  }
}

}  // namespace
