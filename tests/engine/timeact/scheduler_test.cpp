// The time-activation pass as the timer task runs it: the clock is set,
// the pass runs, and what it left for the GUI task (pending levels, the
// macro queue, hand-off codes, the notice) is read back. One table of
// scenarios over the window rules: catch-up after the terminal was off,
// rank of activation and end times, repeat intervals, date mode, the clock
// set back within a day and on a new date, an open sale, a full queue and
// a full hand-off ring.
#include "engine/timeact/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store/recording_bridge.h"
#include "engine/core/time_act.h"
#include "engine/engine_fixture.h"
#include "platform/clock.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

// A programmed entry: table (F_TIMEACT_*), record, activation, end time and
// level (level tables) or repeat (macros), day selector.
struct SchedEntry {
  int file, record;
  int hh, mm;
  int end_hh = 99, end_mm = 99, end_level = 0;
  int repeat = 0;
  uint8_t day0 = 0xEE, day1 = 0x02;
};

// One pass: the clock, the sale state, and what must be pending after it
// (the price and screen slots; the macros taken from the queue; whether the
// notice shows). A pending level is taken (cleared) after each check, as
// the GUI task would.
struct SchedPass {
  const char* at;
  uint8_t state;
  uint16_t price, screen;
  std::vector<uint16_t> macros;
  bool notice = false;
};

struct SchedCase {
  const char* name;
  std::vector<SchedEntry> entries;
  std::vector<SchedPass> passes;
};

class SchedulerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    SetBridge(&bridge_);
    pxData[sysvar::kSysFlags] |= 0x08;
    for (int f = F_TIMEACT_KEYBD; f <= F_TIMEACT_STRING; ++f) {
      const uint8_t* p = FileAddr(f);
      ASSERT_NE(p, nullptr);
      tables_.emplace_back(p, p + size_t(paxFileTab[f].max) * paxFileTab[f].size);
    }
    Fresh();
  }
  // Nothing programmed, nothing examined, nothing pending: as after the
  // default programming.
  void Fresh() {
    for (int f = F_TIMEACT_KEYBD; f <= F_TIMEACT_STRING; ++f)
      std::copy(tables_[f - F_TIMEACT_KEYBD].begin(), tables_[f - F_TIMEACT_KEYBD].end(), FileAddr(f));
    std::fill(pxData + sysvar::kTimeActLastMin, pxData + sysvar::kTimeActLastMin + 2 * kLastMinEntries, 0xFF);
    ClearTimeActState();
    ClearEventBuff();
    ubDelayStart = 0;
    ubTimeActFail = 0;
    xEcrGP.ubState = ST_NULL;
  }
  void TearDown() override {
    ClearTimeActState();
    ClearEventBuff();
    SetBridge(nullptr);
    EngineTest::TearDown();
  }
  static void Program(const SchedEntry& e) {
    if (e.file == F_TIMEACT_MACRO) {
      const uint8_t rec[6] = {Bcd(e.hh), Bcd(e.mm), Bcd(e.repeat / 100), Bcd(e.repeat % 100), e.day0, e.day1};
      ASSERT_EQ(PutFileRec(e.file, uint16_t(e.record), 1, rec), 0);
    } else {
      const uint8_t rec[8] = {Bcd(e.hh), Bcd(e.mm), e.day0, e.day1, Bcd(e.end_hh), Bcd(e.end_mm), 0,
                              Bcd(e.end_level)};
      ASSERT_EQ(PutFileRec(e.file, uint16_t(e.record), 1, rec), 0);
    }
  }
  static void SetClock(const char* at) {
    int y, mo, d, h, mi;
    ASSERT_EQ(std::sscanf(at, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << at;
    ASSERT_EQ(ClockSet(date_time{0, uint8_t(mi), uint8_t(h), 0, uint8_t(d), uint8_t(mo), uint16_t(y)}), 0) << at;
  }
  bool NoticeShown() {
    bool shown = false;
    for (const std::string& l : bridge_.TakeLines()) shown = shown || l == "note TIME ACTIVATED OPERATION !!";
    return shown;
  }
  RecordingBridge bridge_;
  std::vector<std::vector<uint8_t>> tables_;
};

TEST_F(SchedulerTest, WindowRules) {
  constexpr int P = F_TIMEACT_PRICE, S = F_TIMEACT_KEYBD, M = F_TIMEACT_MACRO;
  const SchedCase cases[] = {
      {"the latest activation of the time the terminal was off wins",
       {{P, 2, 9, 0}, {P, 4, 11, 0}},
       {{"2026-03-02 08:00", ST_NULL, 0, 0, {}}, {"2026-03-02 12:00", ST_NULL, 5, 0, {}}}},
      {"back on between the two activations",
       {{P, 2, 9, 0}, {P, 4, 11, 0}},
       {{"2026-03-02 08:00", ST_NULL, 0, 0, {}}, {"2026-03-02 10:30", ST_NULL, 3, 0, {}}}},
      {"an end time ranks by its record's activation",
       {{P, 4, 11, 0, 14, 0, 1}, {P, 6, 12, 0}},
       {{"2026-03-02 11:30", ST_NULL, 5, 0, {}},
        {"2026-03-02 13:59", ST_NULL, 7, 0, {}},
        {"2026-03-02 14:00", ST_NULL, 1, 0, {}}}},
      {"an end time and a later activation in one window",
       {{P, 4, 11, 0, 14, 0, 1}, {P, 6, 12, 0}},
       {{"2026-03-02 11:30", ST_NULL, 5, 0, {}}, {"2026-03-02 14:05", ST_NULL, 7, 0, {}}}},
      {"a macro repeats every 15 minutes, once for a missed stretch",
       {{M, 0, 10, 0, 99, 99, 0, 15}},
       {{"2026-03-02 10:00", ST_NULL, 0, 0, {1}},
        {"2026-03-02 10:05", ST_NULL, 0, 0, {}},
        {"2026-03-02 10:15", ST_NULL, 0, 0, {1}},
        {"2026-03-02 11:02", ST_NULL, 0, 0, {1}},
        {"2026-03-02 11:03", ST_NULL, 0, 0, {}}}},
      {"the clock set back within a day fires nothing twice; a new date does",
       {{P, 1, 11, 0}, {M, 2, 11, 0}},
       {{"2026-03-02 11:30", ST_NULL, 2, 0, {3}},
        {"2026-03-02 10:30", ST_NULL, 0, 0, {}},
        {"2026-03-02 11:00", ST_NULL, 0, 0, {}},
        {"2026-03-02 11:45", ST_NULL, 0, 0, {}},
        {"2026-03-03 00:05", ST_NULL, 0, 0, {}},
        {"2026-03-03 11:00", ST_NULL, 2, 0, {3}}}},
      {"date mode: February 29 only in a leap year; Saturday only on weekday 6",
       {{P, 0, 10, 0, 99, 99, 0, 0, 0x21, 29 << 3}, {M, 0, 10, 0, 99, 99, 0, 0, 0x00, 0x02}},
       {{"2027-02-28 10:00", ST_NULL, 0, 0, {}},
        {"2027-03-01 10:00", ST_NULL, 0, 0, {}},
        {"2028-02-29 10:00", ST_NULL, 1, 0, {}},
        {"2028-03-04 10:00", ST_NULL, 0, 0, {1}}}},
      {"a screen change due in an open sale waits, one notice",
       {{S, 12, 9, 0}},
       {{"2026-03-02 09:00", ST_START, 0, 0, {}, true},
        {"2026-03-02 09:01", ST_START, 0, 0, {}, false},
        {"2026-03-02 09:02", ST_NULL, 0, 13, {}}}},
      {"an hour of 99 never fires, minute 99 fires 99 minutes past the hour",
       {{P, 0, 99, 0}, {P, 1, 10, 99}},
       {{"2026-03-02 11:38", ST_NULL, 0, 0, {}}, {"2026-03-02 11:39", ST_NULL, 2, 0, {}}}},
  };
  for (const SchedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const SchedEntry& e : c.entries) ASSERT_NO_FATAL_FAILURE(Program(e));
    for (const SchedPass& p : c.passes) {
      SCOPED_TRACE(p.at);
      ASSERT_NO_FATAL_FAILURE(SetClock(p.at));
      xEcrGP.ubState = p.state;
      NoticeShown();
      FuncTimeAct(&xEcrGP);
      EXPECT_EQ(TimeActPending(0), p.price);
      EXPECT_EQ(TimeActPending(1), p.screen);
      uint16_t queue[kTimeMacroQueue];
      const int n = TakeTimeMacros(queue);
      EXPECT_EQ(std::vector<uint16_t>(queue, queue + n), p.macros);
      EXPECT_EQ(NoticeShown(), p.notice);
      ClearTimeActPending(0, p.price);
      ClearTimeActPending(1, p.screen);
      ClearEventBuff();
    }
  }
}

TEST_F(SchedulerTest, NinetyNineMacrosFillTheQueueAndAFullQueueKeepsAFiringDue) {
  for (int r = 0; r < 99; ++r) ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_MACRO, r, 10, 0}));
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:00"));
  FuncTimeAct(&xEcrGP);
  EXPECT_EQ(uwMacroLayer, 99);
  ASSERT_TRUE(EventWaiting());

  // While the queue is full a further firing waits, its window open.
  ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_MACRO, 0, 10, 5}));
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:05"));
  FuncTimeAct(&xEcrGP);
  EXPECT_EQ(uwMacroLayer, 99);
  EXPECT_EQ(TimeActLastMin(kLastMinMacros), 600);
  uint16_t queue[kTimeMacroQueue];
  ASSERT_EQ(TakeTimeMacros(queue), 99);
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:07"));
  FuncTimeAct(&xEcrGP);
  ASSERT_EQ(TakeTimeMacros(queue), 1);
  EXPECT_EQ(queue[0], 1);
}

TEST_F(SchedulerTest, AFullHandOffRingDropsNoFiring) {
  ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_PRICE, 3, 10, 0}));
  ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_MACRO, 4, 10, 0}));
  while (PutEventBuff(HO_DALLAS) == 0) {
  }
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:00"));
  FuncTimeAct(&xEcrGP);
  EXPECT_EQ(TimeActPending(0), 4);
  EXPECT_EQ(uwMacroLayer, 1);

  // The ring empties; the next pass hands both over.
  ClearEventBuff();
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:01"));
  FuncTimeAct(&xEcrGP);
  std::vector<int> codes;
  uint8_t read = 0, write = 0;
  while (TakeEventBuff(&read, &write)) {
    codes.push_back(ubDelayStart);
    ubDelayStart = 0;
    ChkEventBuff();
  }
  EXPECT_NE(std::find(codes.begin(), codes.end(), HO_TIME_PRICE), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), HO_TIME_MACRO), codes.end());
  EXPECT_EQ(TimeActPending(0), 4);
  EXPECT_EQ(uwMacroLayer, 1);
}

TEST_F(SchedulerTest, NothingRunsBeforeTheMainWindowIsReady) {
  ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_PRICE, 0, 10, 0}));
  ASSERT_NO_FATAL_FAILURE(Program({F_TIMEACT_MACRO, 0, 10, 0}));
  pxData[sysvar::kSysFlags] &= uint8_t(~0x08);
  ASSERT_NO_FATAL_FAILURE(SetClock("2026-03-02 10:00"));
  FuncTimeAct(&xEcrGP);
  EXPECT_EQ(TimeActPending(0), 0);
  EXPECT_EQ(uwMacroLayer, 0);
  EXPECT_EQ(TimeActLastMin(kLastMinPrice), -1);
  pxData[sysvar::kSysFlags] |= 0x08;
  FuncTimeAct(&xEcrGP);
  EXPECT_EQ(TimeActPending(0), 1);
  EXPECT_EQ(uwMacroLayer, 1);
}

}  // namespace
