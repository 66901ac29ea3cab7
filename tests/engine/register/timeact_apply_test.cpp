// The GUI-task steps of the time-activated changes, each run as the
// hand-off runner runs its code: the question where the entry asks, the
// level in the register context, the programmed default, the display, and
// the macros played in the order they fired.
#include "engine/timeact/apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/register/bridge_script.h"
#include "engine/register/handoff.h"
#include "engine/core/macro_state.h"
#include "engine/engine_fixture.h"
#include "engine/timeact/scheduler.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// Starts each test from price and keyboard level 1, outside off mode, with no change pending. The
// script bridge stands in for the display: it records what is shown and answers questions from its
// queue.
class TimeActApplyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be tested
    // for here.
    if (HasFatalFailure()) return;
    SetBridge(&bridge_);
    ClearTimeActState();
    ClearEventBuff();
    ubDelayStart = 0;
    xEcrGP.ubState = ST_NULL;
    xEcrGP.ubOffMode = 0;
    xEcrGP.ubPriceLevel = 1;
    xEcrGP.ubKbdLevel = 1;
  }
  void TearDown() override {
    ClearTimeActState();
    // The bridge is a member of the fixture, so it is unhooked before it is destroyed.
    SetBridge(nullptr);
    EngineTest::TearDown();
  }
  // Sets the prompt flag of a level record (byte 3) or a macro record (byte 5).
  static void Ask(int file, int record) {
    // Records count from 0: record 3 belongs to price level 4, record 6 to macro 7. The record is
    // read first so that its other bytes survive the write.
    uint8_t rec[8] = {};
    ASSERT_EQ(GetFileRec(file, uint16_t(record), 1, rec, sizeof rec), 1);
    rec[file == F_TIMEACT_MACRO ? 5 : 3] |= 0x01;
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec, size_t(paxFileTab[file].size)), 0);
  }
  // Runs a hand-off code as the main window's runner does.
  void RunCode(uint8_t code) {
    // Puts the code straight into the slot RegLoopHandler works from, so no timer pass or event
    // queue is involved.
    ubDelayStart = code;
    RegLoopHandler(&xEcrGP);
  }
  std::vector<std::string> Lines() { return bridge_.TakeLines(); }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  ScriptBridge bridge_;
};

TEST_F(TimeActApplyTest, PriceLevelAppliedShownAndKeptAsTheDefault) {
  // Slot 0 holds the price level, 1 the screen level and 2 the keyboard level; a slot at 0 has
  // nothing pending.
  SetTimeActPending(0, 4);
  // Discards the lines recorded so far, so that the later check sees just those of the run.
  Lines();
  RunCode(HO_TIME_PRICE);
  EXPECT_EQ(xEcrGP.ubPriceLevel, 4);
  EXPECT_EQ(pxData[sysvar::kTimeActLvlMark], 2);
  EXPECT_EQ(pxData[sysvar::kTimeActPrcLvl], 4);
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 4);
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[3], 0x04);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("line2 K1P04", 0) == 0; }))
      << ::testing::PrintToString(lines);
  EXPECT_EQ(TimeActPending(0), 0);
}

TEST_F(TimeActApplyTest, PriceLevelRefusedLeavesTheLevelAndClearsTheSlot) {
  ASSERT_NO_FATAL_FAILURE(Ask(F_TIMEACT_PRICE, 3));
  SetTimeActPending(0, 4);
  // The answer must be queued before the code runs, because the question is asked during the run.
  bridge_.QueueAnswer("no");
  Lines();
  RunCode(HO_TIME_PRICE);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "ask TIME ACTIVATE PRICE LEVEL#4 -> no")) << ::testing::PrintToString(lines);
  EXPECT_EQ(xEcrGP.ubPriceLevel, 1);
  EXPECT_EQ(pxData[sysvar::kTimeActLvlMark], 0);
  EXPECT_EQ(TimeActPending(0), 0);
}

TEST_F(TimeActApplyTest, LevelsWaitInOffMode) {
  SetTimeActPending(0, 4);
  SetTimeActPending(2, 2);
  xEcrGP.ubOffMode = 1;
  RunCode(HO_TIME_PRICE);
  RunCode(HO_TIME_KBD);
  // Off mode postpones a level change: both slots keep their values after their codes have run.
  EXPECT_EQ(TimeActPending(0), 4);
  EXPECT_EQ(TimeActPending(2), 2);
  xEcrGP.ubOffMode = 0;
  RunCode(HO_TIME_KBD);
  EXPECT_EQ(xEcrGP.ubKbdLevel, 2);
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[7], 0x02);
  EXPECT_EQ(pxData[sysvar::kTimeActLvlMark], 3);
  EXPECT_EQ(pxData[sysvar::kTimeActKbdLvl], 2);
  EXPECT_EQ(TimeActPending(2), 0);
}

TEST_F(TimeActApplyTest, ScreenLevelWaitsForTheDialogThenShowsTheList) {
  // The slot holds the screen level plus one, as 0 means empty: 13 stands for level 12, and 1 for
  // level 0.
  SetTimeActPending(1, 13);  // screen level 12
  bridge_.SetFocus(false);
  RunCode(HO_TIME_SCREEN);
  EXPECT_EQ(TimeActPending(1), 13) << "a dialog covers the main window";
  bridge_.SetFocus(true);
  Lines();
  RunCode(HO_TIME_SCREEN);
  EXPECT_TRUE(Has(Lines(), "keys 12"));
  EXPECT_EQ(GetFuncListNum(xEcrGP.aswFuncList[0]), 12);
  EXPECT_EQ(xEcrGP.uwFuncListLevel, 0);
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[5], 0x00);
  // The default is kept as four BCD digits over bytes 5 and 6, so level 12 becomes 00 12.
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[6], 0x12);
  EXPECT_EQ(TimeActPending(1), 0);

  // The MAIN screen (level 0) is written as 0000.
  SetTimeActPending(1, 1);
  RunCode(HO_TIME_SCREEN);
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[5], 0x00);
  // Byte 6 still held 0x12 from the step before, so a zero here shows that level 0 was really
  // written.
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[6], 0x00);
}

TEST_F(TimeActApplyTest, MacrosPlayInFiringOrderAndARefusedOneIsDropped) {
  ASSERT_NO_FATAL_FAILURE(Ask(F_TIMEACT_MACRO, 6));
  // Queued in the order they are to fire; one run of the code below works through all three.
  for (uint16_t n : {5, 7, 9}) ASSERT_TRUE(QueueTimeMacro(n));
  bridge_.QueueAnswer("no");
  Lines();
  RunCode(HO_TIME_MACRO);
  std::vector<std::string> shown;
  // Keeps notes and questions in one list, so their order relative to each other is checked too.
  for (const std::string& l : Lines())
    if (l.rfind("note ", 0) == 0 || l.rfind("ask ", 0) == 0) shown.push_back(l);
  char m5[32] = {}, m9[32] = {};
  // A macro's description is found under function code 400 plus its number: 405 for macro 5, 409
  // for macro 9.
  GetFuncDesc(m5, 405, 0, 0, 0);
  GetFuncDesc(m9, 409, 0, 0, 0);
  const std::vector<std::string> want = {"note " + std::string(m5), "ask TIME ACTIVATE MACRO# 7 -> no", "note " + std::string(m9)};
  EXPECT_EQ(shown, want);
  EXPECT_EQ(uwMacroLayer, 0);
  EXPECT_FALSE(IsMacroPlaying());
}

TEST_F(TimeActApplyTest, MacrosQueuedInOffModeAreDiscarded) {
  ASSERT_TRUE(QueueTimeMacro(5));
  xEcrGP.ubOffMode = 1;
  Lines();
  RunCode(HO_TIME_MACRO);
  for (const std::string& l : Lines()) EXPECT_NE(l.rfind("note ", 0), 0u) << l;
  // Unlike a pending level, a queued macro does not outlast off mode: the queue is emptied without
  // a note being shown.
  EXPECT_EQ(uwMacroLayer, 0);
}

}  // namespace
