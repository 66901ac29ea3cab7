/*
 * Drives the macro player as an operator does: a macro is stored in the program file, a key opens
 * its level, RunMacro plays the steps, and the trace in the system variables shows which codes
 * were dispatched. Opening and playing are separate calls, so tests can check the level in
 * between. A semaphore is held while a macro plays and must be free once playback ends. This state
 * is global, so the fixture resets it around each test.
 */
#include "engine/register/macro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/register/bridge_script.h"
#include "engine/register/dispatch.h"
#include "engine/core/trace.h"
#include "engine/engine_fixture.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

class MacroTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetBridge(&bridge_);
    InitMacro();
    Mysm_v(MacSem());
    ClearTrace();
  }
  // Some tests end with a macro still at level 1; the reset keeps it from reaching the next test,
  // and the bridge is unregistered before the member bridge_ is destroyed.
  void TearDown() override {
    InitMacro();
    SetBridge(nullptr);
    EngineTest::TearDown();
  }

  // Old entries stay in the trace, which does no harm because Dispatched stops at the write index.
  static void ClearTrace() {
    SetPgmU16(sysvar::kSuperMacroIdx, 0);
    SetPgmU16(sysvar::kSuperMacroWrap, 0);
  }

  // Programs macro n with its steps (key codes) and options.
  static void Program(int n, std::initializer_list<int> steps, uint8_t flags = 0) {
    func_macro rec{};
    int i = 0;
    // Packs each step as four BCD digits in two bytes: 601 becomes 0x06 0x01, 117 becomes 0x01
    // 0x17. Steps not listed stay zero.
    for (int code : steps) {
      rec.aubStep[i][0] = uint8_t((code / 1000) << 4 | (code / 100) % 10);
      rec.aubStep[i][1] = uint8_t(((code / 10) % 10) << 4 | code % 10);
      ++i;
    }
    std::snprintf(rec.acName, sizeof rec.acName, "MACRO%d", n);
    rec.ubFlags = flags;
    ASSERT_EQ(PutFileRec(F_MACRO, uint16_t(n - 1), 1, &rec), 0);
  }

  // A key of the operator.
  static int Press(int code, const char* digits = "") {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(code);
    std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", digits);
    return ProcessKeysServ(&xEcrGP, &ev, 0);
  }

  // The keys and digits dispatched so far, as the trace holds them, with
  // the errors shown as their (negative) codes.
  static std::vector<int> Dispatched() {
    std::vector<int> out;
    const int n = TraceWriteIndex();
    auto at = [](int i) { return GetPgmU16(sysvar::kSuperMacro + 2 * uint32_t(i)); };
    for (int i = 0; i < n; ++i) {
      const uint16_t v = at(i);
      // An error takes two entries, a marker and the code as an unsigned 16-bit value: 65519 reads
      // back as -17. Taking both here keeps the code from being read as a key.
      if (v == kTrError && i + 1 < n) out.push_back(int16_t(at(++i)));
      else if (v < kTrBridgeMark) out.push_back(v);
    }
    return out;
  }

  static bool MacFree() {
    ULONG count = 0;
    sm_count(MacSem(), &count);
    return count == 1;
  }

  std::vector<std::string> Lines() { return bridge_.TakeLines(); }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  ScriptBridge bridge_;
};

using Keys = std::vector<int>;

TEST_F(MacroTest, ANestedMacroReturnsToTheCallersNextStep) {
  Program(1, {601, 2, 117, 603});  // SCREEN 1, MACRO # 2, SCREEN 3
  Program(2, {602});
  ASSERT_EQ(Press(401), 0);
  EXPECT_EQ(uwMacLevel, 1);
  EXPECT_EQ(auwMacno[0], 1);
  EXPECT_FALSE(MacFree());
  EXPECT_TRUE(Has(Lines(), "note MACRO1"));
  RunMacro(&xEcrGP);
  // Lists are keyed as FUNC.LIST# and traced as 600 + list.
  EXPECT_EQ(Dispatched(), (Keys{401, 601, 2, 117, 602, 603}));
  EXPECT_EQ(uwMacLevel, 0);
  EXPECT_EQ(xEcrGP.ubPlayback, 0);
  EXPECT_TRUE(MacFree());
}

TEST_F(MacroTest, AMacroOfFiftyStepsEndsAfterTheFiftieth) {
  Program(4, {601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601,
              601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601,
              601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 601, 602});
  ASSERT_EQ(Press(404), 0);
  RunMacro(&xEcrGP);
  const Keys keys = Dispatched();
  ASSERT_EQ(keys.size(), 51u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 601), 49);
  EXPECT_EQ(keys.back(), 602);
  EXPECT_EQ(uwMacLevel, 0);
  EXPECT_TRUE(MacFree());
}

TEST_F(MacroTest, MacroNumberMustBe1To99) {
  Program(2, {602});
  const struct {
    const char* digits;
    // The order counts: 2 comes last so that auwMacno[0] can be checked after the loop. InitMacro
    // drops the macro started by the case before, which would refuse the key with -302.
    int result;
  } cases[] = {{"100", -51}, {"0", -51}, {"99", 0}, {"2", 0}};
  for (const auto& c : cases) {
    InitMacro();
    EXPECT_EQ(Press(117, c.digits), c.result) << c.digits;
  }
  EXPECT_TRUE(Has(Lines(), "err -51 RANGE OVER"));
  EXPECT_EQ(auwMacno[0], 2);
}

TEST_F(MacroTest, AFailedKeyStopsAllPlayback) {
  Program(5, {601, 406, 603});
  Program(6, {18, 604});  // CASH without an employee: -17
  ASSERT_EQ(Press(405), 0);
  Lines();
  RunMacro(&xEcrGP);
  // Macro 6 fails at its first step, so neither its 604 nor the 603 waiting in macro 5 is
  // dispatched.
  EXPECT_EQ(Dispatched(), (Keys{405, 601, 406, 18, -17}));
  EXPECT_EQ(uwMacLevel, 0);
  EXPECT_TRUE(MacFree());
  EXPECT_TRUE(Has(Lines(), "note ENTER EMPLOYEE CODE"));
}

TEST_F(MacroTest, KeysOfTheOperatorAreRefusedWhileAMacroPlays) {
  Program(1, {601});
  ASSERT_EQ(Press(401), 0);
  Lines();
  EXPECT_EQ(Press(602), -302);
  EXPECT_EQ(Press(18), -302);
  EXPECT_EQ(Lines(), std::vector<std::string>{});  // -302 is never shown
  EXPECT_EQ(uwMacLevel, 1);
}

TEST_F(MacroTest, AMacroThatKeepsCallingItselfStopsAtTenLevels) {
  Program(7, {407});
  ASSERT_EQ(Press(407), 0);
  RunMacro(&xEcrGP);
  const Keys keys = Dispatched();
  // The operator's key opens level 1 and the keys of levels 1 to 9 open levels 2 to 10. The key
  // from level 10 is still traced, then refused with -51, which ends all levels.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 407), 11);  // the operator's and ten from the levels
  EXPECT_EQ(uwMacLevel, 0);
  EXPECT_TRUE(MacFree());
  EXPECT_TRUE(Has(Lines(), "err -51 RANGE OVER"));
}

// Macro 99 (the one that also marks the trace's replay start) included.
TEST_F(MacroTest, AMacroThatNeedsAManagerIsRefusedWithoutOne) {
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);  // nobody answers its box
  for (int macno : {8, 99}) {
    SCOPED_TRACE(macno);
    // A start value that neither macro would write here, so it shows whether a refused macro 99
    // touched the mark.
    SetPgmU16(sysvar::kTraceReplayStart, 0xFFFF);
    Program(macno, {601}, kMacroManager);
    EXPECT_EQ(Press(400 + macno), -32);
    EXPECT_EQ(uwMacLevel, 0);
    EXPECT_TRUE(MacFree());
    EXPECT_EQ(GetPgmU16(sysvar::kTraceReplayStart), 0xFFFF);
  }
}

TEST_F(MacroTest, Macro99KeepsTheTracesReplayStart) {
  // The trace holds 1000 entries, so 1005 wrap it and leave the index, and with it the oldest
  // entry, at 5. Below, a single entry without a wrap gives 0, not the index 1.
  for (int i = 0; i < 1005; ++i) PutDbgSuperMacro4Ghost(1);
  SetPgmU16(sysvar::kTraceReplayStart, 0xFFFF);
  ASSERT_EQ(StartMacro(&xEcrGP, 99, 499), 0);
  // Wrapped: where the trace stood when the macro started.
  EXPECT_EQ(GetPgmU16(sysvar::kTraceReplayStart), 5);
  InitMacro();
  ClearTrace();
  PutDbgSuperMacro4Ghost(1);
  ASSERT_EQ(StartMacro(&xEcrGP, 99, 499), 0);
  EXPECT_EQ(GetPgmU16(sysvar::kTraceReplayStart), 0);
}

TEST_F(MacroTest, PlaybackWaitsWhileADialogIsOpen) {
  Program(1, {601});
  ASSERT_EQ(Press(401), 0);
  ubMacroStop = 1;
  RunMacro(&xEcrGP);
  EXPECT_EQ(Dispatched(), Keys{401});
  EXPECT_EQ(uwMacLevel, 1);
  ubMacroStop = 0;
  RunMacro(&xEcrGP);
  EXPECT_EQ(Dispatched(), (Keys{401, 601}));
  EXPECT_EQ(uwMacLevel, 0);
}

TEST_F(MacroTest, DeliveryItemsAreKeyedWithTheirQuantity) {
  const uint8_t plu7[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x07};
  std::memcpy(aubDeliveryPlu[2], plu7, 9);
  auwDeliveryCnt[2] = 3;
  auwDeliveryCnt[4] = 1;
  uwDeliverCnt = 2;
  // Taken before playback, as for a macro; RunMacro gives it back, which MacFree checks below.
  Mysm_p(MacSem());
  RunMacro(&xEcrGP);
  // X/TIME with the quantity first; it fails without an employee signed
  // on, and the rest of the delivery is dropped.
  EXPECT_EQ(Dispatched(), (Keys{3, 244, -17}));
  EXPECT_EQ(uwDeliverCnt, 0);
  EXPECT_EQ(auwDeliveryCnt[4], 0);
  EXPECT_TRUE(MacFree());

  // The code in slot 2 is still there, so only the counts are set. With a quantity of 1 no X/TIME
  // is keyed, just the code and 167.
  auwDeliveryCnt[2] = 1;
  uwDeliverCnt = 1;
  ClearTrace();
  RunMacro(&xEcrGP);
  // The parentheses matter: 18 entries of value 10, the code under which a digit 0 is traced.
  // Braces would make a list of two.
  Keys want(18, 10);  // the 18-digit code: seventeen zeros and 7
  want[17] = 7;
  want.push_back(167);
  want.push_back(-17);
  EXPECT_EQ(Dispatched(), want);
}

}  // namespace
