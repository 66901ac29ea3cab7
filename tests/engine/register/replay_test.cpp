#include "engine/register/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/register/script_runner.h"
#include "engine/register_fixture.h"

namespace {

class ReplayTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    std::fill(std::begin(auwReplayBuf), std::end(auwReplayBuf), uint16_t(0));
  }

  static void Buffer(std::initializer_list<uint16_t> codes) {
    std::fill(std::begin(auwReplayBuf), std::end(auwReplayBuf), uint16_t(0));
    std::copy(codes.begin(), codes.end(), auwReplayBuf);
  }
  static void Trace(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) PutSuperMacro(c);
  }
  static std::vector<uint16_t> Loaded() {
    std::vector<uint16_t> out(std::begin(auwReplayBuf), std::end(auwReplayBuf));
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
  }

  // Plays key-script steps as the cashier keys them.
  void Play(ScriptRunner& run, std::initializer_list<const char*> steps) {
    std::string error;
    for (const char* step : steps) ASSERT_TRUE(run.Step(step, &error)) << step << ": " << error;
  }
};

TEST_F(ReplayTest, TheReaderStepsOverWhatIsNoKey) {
  const struct {
    std::vector<uint16_t> buffer;
    int position, code, length, plu;
  } cases[] = {
      {{9986, 31000, 630, 25}, 0, 25, 4, 0},          // a stamp and its date and time
      {{37, 7, 450, 1005}, 0, 1005, 4, 4},            // DONE's argument, a macro key, a PLU key
      {{9041}, 0, 9041, 1, 8040},                     // the last PLU key
      {{9042}, 0, 9042, 1, 0},                        // beyond the PLU keys
      {{1001}, 0, 1001, 1, 0},                        // the first
      {{9984, 3, 9985, 2, 9987, 65519, 9988, 9989, 9990, 9991, 9992, 9993, 18}, 0, 18, 13, 0},
      {{5, 10, 167}, 1, 10, 1, 0},                    // from a position inside
      {{9990, 0, 25}, 0, 0, 2, 0},                    // a 0 ends the level
  };
  for (const auto& c : cases) {
    Buffer({});
    std::copy(c.buffer.begin(), c.buffer.end(), auwReplayBuf);
    int plu = -1, length = 0;
    EXPECT_EQ(GetReplayKey(c.position, &plu, &length), c.code) << c.buffer.front();
    EXPECT_EQ(length, c.length) << c.buffer.front();
    EXPECT_EQ(plu, c.plu) << c.buffer.front();
  }
}

TEST_F(ReplayTest, TheReaderNeverStepsBeyondTheBuffer) {
  std::fill(std::begin(auwReplayBuf), std::end(auwReplayBuf), uint16_t(9986));  // stamps to the end
  int plu = -1, length = 0;
  EXPECT_EQ(GetReplayKey(kReplayLen - 2, &plu, &length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(GetReplayKey(kReplayLen, &plu, &length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(GetReplayKey(-1, &plu, &length), 0);
  auwReplayBuf[kReplayLen - 1] = 18;
  EXPECT_EQ(GetReplayKey(kReplayLen - 1, &plu, &length), 18);
  EXPECT_EQ(length, 1);
}

TEST_F(ReplayTest, TheBufferIsTheTraceOldestFirstWithoutWhatDoesNotReplay) {
  // Progress marks, a sign-on record with its employee, DONE and the old
  // memory kept go; an error keeps its code and a selection its index (which
  // look like marks), a mode change its stamp.
  Trace({40055, 5, 167, 9987, 65471, 30790, 9981, 37, 9982, 9990, kTrStamp, 1001 + 41, 9985, 40001, 18});
  const std::vector<uint16_t> traced = Traced();
  ASSERT_EQ(traced.size(), 18u);  // the sign-on record and the stamp carry their values
  LoadReplayBuf();
  std::vector<uint16_t> want = {5, 167, 9987, 65471};
  want.insert(want.end(), traced.begin() + 10, traced.begin() + 14);  // 9990, 9986, date, time
  want.insert(want.end(), {1042, 9985, 40001, 18});
  EXPECT_EQ(Loaded(), want);

  // A wrapped trace: the oldest entry is the one after the write index.
  for (int i = 0; i < kTraceLen - 2; ++i) PutSuperMacro(40001);
  Trace({601, 602, 603});
  LoadReplayBuf();
  EXPECT_EQ(Loaded(), (std::vector<uint16_t>{601, 602, 603}));
}

TEST_F(ReplayTest, AMacroOfSource100ReplaysTheSaleOfTheTrace) {
  ScriptRunner run(bridge_, true);
  ASSERT_EQ(Key(40, "1"), 0);  // the sign-on's code is traced masked: it is no key to replay
  ctx_->ubPriceLevel = 1;
  ctx_->ubKbdLevel = 1;
  SetPgmU16(sysvar::kSuperMacroIdx, 0);
  Lines();
  // Touch PLU keys, a keyed code, the mode lock turned in the sale, CASH 5.00.
  Play(run, {"key 1001 41", "plu 5", "mode X", "mode REG", "key 1001 42", "digits 500", "key 18",
             "total 110 87"});
  const std::vector<std::string> sale = Lines();
  ASSERT_TRUE(Has(sale, "row 1    1  PLU5                         $1.00"));
  ASSERT_TRUE(Has(sale, "line1 TOTAL      3.00  CASH       5.00   CHANGE     2.00"));
  ASSERT_TRUE(Has(sale, "total 110 87: 1 300"));

  ASSERT_EQ(StartMacro(ctx_, kMacroPc, 0), 0);
  run.Settle();
  Play(run, {"total 110 87"});
  const std::vector<std::string> replay = Lines();
  for (const char* line : {"row 0    1  PLU1                         $1.00", "row 1    1  PLU5                         $1.00",
                           "row 2    1  PLU2                         $1.00",
                           "line1 TOTAL      3.00  CASH       5.00   CHANGE     2.00", "total 110 87: 2 600"})
    EXPECT_TRUE(Has(replay, line)) << line << "\n" << ::testing::PrintToString(replay);
  EXPECT_EQ(uwMacLevel, 0);
  EXPECT_FALSE(IsMacroPlaying());
}

}  // namespace
