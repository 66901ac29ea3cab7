// The system-mode memory clear level by level: what each level clears and
// what it leaves, the holders of the shared files (00 is this terminal), a
// clerk still signed on, the trace mark, and a clear cut short at any
// instant leaving each file cleared or as it was.
#include "reports/backup/mem_clear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/itemz_fixture.h"
#include "engine/kill_child.h"
#include "platform/pwfail.h"
#include "platform/sram.h"
#include "store/bcd.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/reg_num.h"
#include "store/startup.h"
#include "store/sysvars.h"

namespace {

constexpr int kGrp1 = 109, kFin1 = 110, kPlu1 = 114;

class MemClearTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.ubClkLvl = 0x02;  // time keeping
    a.uwTimeEntries = 24;
    a.ubFlags3 |= 0x02;  // clerk interrupt
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    for (int f : {113, 156, 192, 225, 258})
      if (FileAddr(f) != nullptr && paxFileTab[f].max > 0) clockFile_ = f;
    ASSERT_NE(clockFile_, 0);
    ASSERT_NE(FileAddr(F_CLK_INT), nullptr);
  }
  static uint8_t* At(int file, int rec) { return FileAddr(file) + size_t(rec) * paxFileTab[file].size; }
  static int Records(int file) { return std::min<int>(4, paxFileTab[file].max); }
  // The first records of `file` given non-zero bytes; false when the
  // allocation holds no such file.
  static bool Fill(int file) {
    if (FileAddr(file) == nullptr || paxFileTab[file].max == 0) return false;
    for (int r = 0; r < Records(file); ++r) std::memset(At(file, r), 0x11, paxFileTab[file].size);
    return true;
  }
  static bool IsZero(int file) {
    for (int r = 0; r < Records(file); ++r) {
      const uint8_t* p = At(file, r);
      if (!std::all_of(p, p + paxFileTab[file].size, [](uint8_t b) { return b == 0; })) return false;
    }
    return true;
  }
  static bool BytesZero(uint32_t offset, uint32_t n) {
    return std::all_of(pxData + offset, pxData + offset + n, [](uint8_t b) { return b == 0; });
  }
  static void SetHolder(const OptBcd& o, int reg) { ASSERT_EQ(SetOptBcd(o, reg), 0); }
  int clockFile_ = 0;  // the time keeping file of the allocation
  static std::string CheckNo(int track) {
    char digits[11] = {};
    Bcd2Str(digits, pxData + sysvar::kAutoCheckNo + 5 * uint32_t(track), 10);
    return digits;
  }
  // Totals, grand totals, counters, journal, check file 1 and its number,
  // time keeping and the PLU file all holding something.
  void FillAll() {
    for (int f : {kGrp1, kFin1, kPlu1, int(F_PLU_STK), int(F_EJ), int(F_CHK_TBL1), int(F_PD_RECAL),
                  int(F_CLK_INT), int(F_PMIXPRJ1)})
      Fill(f);
    std::memset(pxData + sysvar::kGrandTotals, 0x12, 60);
    std::memset(pxData + sysvar::kZCounters, 0x01, 990);
    std::memset(pxData + sysvar::kPrePoll, 0x05, 175);
    std::memset(pxData + sysvar::kAutoCheckNo, 0x99, 20);
    SetPgmU32(sysvar::kEjRingPos, 77);
    SetPgmU32(sysvar::kGlobalOrderNo, 512);
  }
};

TEST_F(MemClearTest, EachLevelClearsItsShareAndLeavesTheRest) {
  AddPlu(4711, 250);
  ASSERT_GT(PluCount(), 0);
  FillAll();
  Fill(clockFile_);

  // Level 2: totals and counters, not the time keeping, the grand totals or the PLUs.
  ASSERT_EQ(SmodeMemClear(2), 0);
  EXPECT_TRUE(IsZero(kGrp1));
  EXPECT_TRUE(IsZero(kFin1));
  EXPECT_TRUE(IsZero(kPlu1));
  EXPECT_TRUE(IsZero(F_PLU_STK));
  EXPECT_TRUE(IsZero(F_EJ));
  EXPECT_EQ(GetPgmU32(sysvar::kEjRingPos), 0u);
  EXPECT_TRUE(BytesZero(sysvar::kZCounters, 990));
  EXPECT_FALSE(IsZero(clockFile_)) << "time keeping is not a total";
  EXPECT_FALSE(BytesZero(sysvar::kGrandTotals, 60));
  EXPECT_GT(PluCount(), 0);
  EXPECT_EQ(Traced().back(), 2) << "the trace holds the level after its mark";
  EXPECT_EQ(Traced()[Traced().size() - 2], kTrMemClear);

  // Level 1 takes the grand totals too; level 3 alone does the same.
  ASSERT_EQ(SmodeMemClear(1), 0);
  EXPECT_TRUE(BytesZero(sysvar::kGrandTotals, 60));

  // Tracking #1 (held here): the file and its numbering start again.
  SetHolder(smode::kCheckRegister[0], GetRegNum());
  ASSERT_EQ(SmodeMemClear(4), 0);
  EXPECT_TRUE(IsZero(F_CHK_TBL1));
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 0);
  EXPECT_EQ(CheckNo(0), "0000000001");

  // Paid recall, projections, pre-poll, journal, consecutive number, global order number.
  ASSERT_EQ(SmodeMemClear(8), 0);
  EXPECT_TRUE(IsZero(F_PD_RECAL));
  pxData[sysvar::kPrjDaySlot] = 9;
  ASSERT_EQ(SmodeMemClear(9), 0);
  EXPECT_EQ(pxData[sysvar::kPrjDaySlot], 0);
  EXPECT_TRUE(IsZero(F_PMIXPRJ1));
  ASSERT_EQ(SmodeMemClear(12), 0);
  EXPECT_TRUE(BytesZero(sysvar::kPrePoll, 175));
  ASSERT_EQ(SmodeMemClear(15), 0);
  EXPECT_EQ(GetPgmU32(sysvar::kConsNo), 0u);
  ASSERT_EQ(SmodeMemClear(17), 0);
  EXPECT_EQ(GetPgmU32(sysvar::kGlobalOrderNo), 0u);

  // Level 13: the PLU file is empty and a new PLU takes the first record.
  ASSERT_EQ(SmodeMemClear(13), 0);
  EXPECT_EQ(PluCount(), 0);
  EXPECT_EQ(GetPgmU16(sysvar::kPluFreeHead), 0xFFFF);
  EXPECT_EQ(AddPlu(12, 100), 0);

  // Outside 1..17 nothing happens.
  Fill(kGrp1);
  EXPECT_EQ(SmodeMemClear(0), 0);
  EXPECT_EQ(SmodeMemClear(18), 0);
  EXPECT_FALSE(IsZero(kGrp1));
}

TEST_F(MemClearTest, SharedFilesAreClearedOnlyWhereTheyAreHeld) {
  const int self = GetRegNum() & 0xFF;
  const int other = self == 2 ? 3 : 2;
  struct Case {
    int level;
    const OptBcd* holder;
    int file;
    int refusal;
  };
  const Case cases[] = {
      {4, &smode::kCheckRegister[0], F_CHK_TBL1, -125},
      {10, &smode::kTimeInOutRegister, clockFile_, -126},
      {11, &smode::kClerkInterruptRegister, F_CLK_INT, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ASSERT_TRUE(Fill(c.file));
    const std::string number = c.level <= 7 ? CheckNo(c.level - 4) : "";
    SetHolder(*c.holder, other);
    EXPECT_EQ(SmodeMemClear(c.level), c.refusal);
    EXPECT_FALSE(IsZero(c.file)) << "another register's file was cleared";
    if (c.level <= 7) {
      EXPECT_EQ(CheckNo(c.level - 4), number);
    }
    SetHolder(*c.holder, 0);  // 00: nobody else holds it
    EXPECT_EQ(SmodeMemClear(c.level), 0);
    EXPECT_TRUE(IsZero(c.file));
    Fill(c.file);
    SetHolder(*c.holder, self);
    EXPECT_EQ(SmodeMemClear(c.level), 0);
    EXPECT_TRUE(IsZero(c.file));
  }

  // Level 16 passes over what is held elsewhere without a word.
  for (const OptBcd* h : {&smode::kCheckRegister[0], &smode::kCheckRegister[1], &smode::kCheckRegister[2],
                          &smode::kCheckRegister[3], &smode::kTimeInOutRegister, &smode::kClerkInterruptRegister})
    SetHolder(*h, other);
  FillAll();
  Fill(clockFile_);
  EXPECT_EQ(SmodeMemClear(16), 0);
  EXPECT_TRUE(IsZero(kFin1));
  EXPECT_TRUE(IsZero(F_PD_RECAL));
  EXPECT_TRUE(BytesZero(sysvar::kGrandTotals, 60));
  EXPECT_FALSE(IsZero(F_CHK_TBL1));
  EXPECT_FALSE(IsZero(clockFile_));
  EXPECT_FALSE(IsZero(F_CLK_INT));
}

TEST_F(MemClearTest, AClerkSignedOnUnderClerkInterruptKeepsTheClerkFile) {
  ASSERT_TRUE(Fill(F_CLK_INT));
  SetHolder(smode::kClerkInterruptRegister, GetRegNum());
  ctx_->ubClkChkOpen = 1;
  EXPECT_EQ(SmodeMemClear(11), -63);
  EXPECT_FALSE(IsZero(F_CLK_INT));
  Fill(kFin1);
  EXPECT_EQ(SmodeMemClear(16), -63) << "reported after everything else";
  EXPECT_TRUE(IsZero(kFin1));
  EXPECT_FALSE(IsZero(F_CLK_INT));
  ctx_->ubClkChkOpen = 0;
}

// A child fills tracking file 1 and sets its check number in a bracket,
// then clears them with level 4, again and again, and is killed at a random
// instant: after the restart the file and its numbering are either both as
// filled or both cleared, never half.
class MemClearKill : public MemClearTest {
 protected:
  [[noreturn]] void ClearForever(int done_fd) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    LoadProgrammedData(0);
    for (;;) {
      {
        PowerFailGuard guard;
        for (int r = 0; r < paxFileTab[F_CHK_TBL1].max; ++r) guard.fill(At(F_CHK_TBL1, r), 0x22, paxFileTab[F_CHK_TBL1].size);
        guard.fill(pxData + sysvar::kAutoCheckNo, 0x55, 5);
      }
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(4);
      if (SmodeMemClear(4) != 0) _exit(3);
      if (::write(done_fd, &done, 1) != 1) _exit(4);
    }
  }
  static bool AllOf(int file, uint8_t value) {
    const uint8_t* p = At(file, 0);
    return std::all_of(p, p + size_t(paxFileTab[file].max) * paxFileTab[file].size,
                       [value](uint8_t b) { return b == value; });
  }
};

TEST_F(MemClearKill, EachFileIsClearedOrAsItWasAfterAKillAtAnyInstant) {
  ASSERT_NE(FileAddr(F_CHK_TBL1), nullptr);
  SetHolder(smode::kCheckRegister[0], GetRegNum());
  std::mt19937 rng{std::random_device{}()};
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result run = KillChildAtRandom([&](int fd) { ClearForever(fd); }, rng, 3000);
    ASSERT_TRUE(run.stepped);
    ASSERT_TRUE(run.killed) << run.exit_code;
    ASSERT_FALSE(Restart());
    const bool cleared = AllOf(F_CHK_TBL1, 0);
    if (cleared) {
      EXPECT_EQ(CheckNo(0), "0000000001");
    } else {
      EXPECT_TRUE(AllOf(F_CHK_TBL1, 0x22)) << "the check file was half cleared";
      EXPECT_EQ(CheckNo(0), "5555555555");
    }
  }
}

}  // namespace
