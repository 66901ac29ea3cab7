// Power failure while a report clocks employees out: a child clocks one
// employee in and out for ever and is killed at random instants. After each
// restart the employee's day and his level-2 record must agree: every pair
// reached both levels or neither.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/kill_child.h"
#include "engine/timeclock/time_clock.h"
#include "engine/timeclock/time_punch.h"
#include "platform/clock.h"
#include "platform/sram.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

long long g_now = 1'000'000'000LL;

class TimePunchKill : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.ubClkLvl = 0x02 | 0x04;
    a.uwTimeEntries = 4;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, GetRegNum()), 0);
    ASSERT_EQ(SetOptBcd(timekeep::kOvertimeHours, 0), 0);
    uint8_t rate[64] = {0x12, 0x50};
    ASSERT_EQ(PutFileRec(F_PAYRATE, 0, 1, rate, paxFileTab[F_PAYRATE].size), 0);
    uint8_t emp[kEmpRecSize] = {};
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 1);
    emp[41] = 0x01;  // slot 1 at rate 1
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 0);
  }

  std::vector<uint8_t> Rec(int level) {
    const int file = kClkFile[level - 1];
    std::vector<uint8_t> rec(paxFileTab[file].size, 0);
    EXPECT_EQ(GetFileRec(file, 0, 1, rec.data(), rec.size()), 1);
    return rec;
  }

  // Clocks employee 1 in and out for ever, half a minute a punch, writing a
  // byte after each clock-out; a full day starts its punches again.
  [[noreturn]] void PunchForever(int done_fd) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    SetHostClockSource([] { return g_now += 30; });
    for (;;) {
      uint8_t job = 1;
      const int rc = XzTimeInOut(1, &job, 1);
      if (rc == kErrBufferFull) {
        std::vector<uint8_t> day = Rec(1);
        std::fill(day.begin() + kClkDayHead, day.end(), 0);
        SetClkCount(day.data(), 0);
        if (PutFileRec(F_CLKIO1, 0, 1, day.data(), day.size()) != 0) _exit(3);
        continue;
      }
      if (rc < 0) _exit(4);
      char done = 1;
      if (GetTmioStatus(1) == 0 && ::write(done_fd, &done, 1) != 1) _exit(6);
    }
  }
};

TEST_F(TimePunchKill, EveryPairReachesBothLevelsOrNeither) {
  std::mt19937 rng{std::random_device{}()};
  int rollbacks = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    SramUnmap();
    const kill_result k = KillChildAtRandom([&](int fd) { PunchForever(fd); }, rng, 3000);
    ASSERT_TRUE(k.stepped) << "the child never finished a pair";
    ASSERT_TRUE(k.killed) << "the child stopped by itself: " << k.exit_code;
    std::error_code ec;
    if (std::filesystem::file_size(root_.file("sram.undo"), ec) > 0 && !ec) ++rollbacks;
    ASSERT_FALSE(Restart());
    const std::vector<uint8_t> day = Rec(1), week = Rec(2);
    ASSERT_EQ(std::vector<uint8_t>(day.begin(), day.begin() + 3), std::vector<uint8_t>(week.begin(), week.begin() + 3))
        << "regular time of the day and of level 2";
    ASSERT_EQ(std::vector<uint8_t>(day.begin() + kClkPay, day.begin() + kClkPay + 5),
              std::vector<uint8_t>(week.begin() + kClkPay, week.begin() + kClkPay + 5))
        << "pay of the day and of level 2";
  }
  RecordProperty("rollbacks", rollbacks);
}

}  // namespace
