// Jobs handed to the register task: run there, between keys, with their
// result handed back; a job the register task does not take in time is
// answered busy and never runs.
#include "engine/core/register_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/register/handoff.h"
#include "engine/register_fixture.h"
#include "store/input_rings.h"
#include "support/platform/wait.h"

namespace {

class RegisterJobTest : public RegisterTest {
 protected:
  // The register task: takes hand-offs while `take` is set, until `stop`.
  void StartRegisterTask() {
    task_ = std::thread([this] {
      ServeRegisterJobs();
      served_ = true;
      while (!stop_) {
        uint8_t r = 0, w = 0;
        if (take_ && TakeEventBuff(&r, &w)) {
          task_id_ = std::this_thread::get_id();
          RegLoopHandler(GetECRpxgp());
          ++handled_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the task's idle between looks
      }
    });
    while (!served_) std::this_thread::yield();
  }
  void TearDown() override {
    stop_ = true;
    if (task_.joinable()) task_.join();
    // The stand-in register task is gone: later tests run their jobs at once.
    EndRegisterJobs();
    RegisterTest::TearDown();
  }

  static int Count(remote_global*, void* arg) {
    ++*static_cast<std::atomic<int>*>(arg);
    return 42;
  }

  std::thread task_;
  std::atomic<bool> served_{false}, stop_{false}, take_{true};
  std::atomic<int> handled_{0};  // hand-offs taken and run
  std::thread::id task_id_;
};

TEST_F(RegisterJobTest, WithoutARegisterTaskTheJobRunsAtOnce) {
  std::atomic<int> runs{0};
  EXPECT_EQ(RunInRegisterTask(Count, &runs, 1), 42);
  EXPECT_EQ(runs, 1);
}

TEST_F(RegisterJobTest, TheJobRunsInTheRegisterTaskAndItsResultComesBack) {
  StartRegisterTask();
  std::atomic<int> runs{0};
  EXPECT_EQ(RunInRegisterTask(Count, &runs, 200), 42);
  EXPECT_EQ(runs, 1);
  EXPECT_NE(task_id_, std::this_thread::get_id());
}

TEST_F(RegisterJobTest, AJobNotTakenInTimeIsBusyAndNeverRuns) {
  take_ = false;
  StartRegisterTask();
  std::atomic<int> runs{0};
  EXPECT_EQ(RunInRegisterTask(Count, &runs, 5), kRegisterJobBusy);
  // The register task comes back: the code left in the ring runs nothing.
  take_ = true;
  ASSERT_TRUE(WaitUntil([&] { return handled_ == 1; }, "the code left in the ring handled"));
  EXPECT_EQ(runs, 0);
  // And the next job is served.
  EXPECT_EQ(RunInRegisterTask(Count, &runs, 200), 42);
  EXPECT_EQ(runs, 1);
}

}  // namespace
