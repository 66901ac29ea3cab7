/*
 * Exercises the kernel layer's tasks, events, semaphores and timer waits with real threads.
 * StartTask files a body under a slot number, and Trampoline, the entry of the started task,
 * fetches it, runs it and completes the future that Finish waits on. Where a test needs another
 * thread to be blocked first, it polls the probe calls TaskWaitsForEvents and SemWaiters instead
 * of sleeping for a guessed time.
 */
#include "platform/kernel.h"
#include "platform/kernel_probe.h"
#include "platform/timer_wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/platform/wait.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Runs a body as a kernel task; the future completes when the body returns.
struct TaskRun {
  std::function<void()> body;
  std::promise<void> done;
};

// Guards g_runs and g_next_run.
std::mutex g_runs_mu;
// Task arguments are plain ULONG values, so a body travels as its slot number and waits here until
// the task picks it up.
std::map<ULONG, std::shared_ptr<TaskRun>> g_runs;
ULONG g_next_run = 1;

// Each slot serves one start, as its entry is erased here. A slot without an entry would give a
// null run, so the tests pass null arguments only where t_start must refuse.
void Trampoline(ULONG slot, ULONG, ULONG, ULONG) {
  std::shared_ptr<TaskRun> run;
  {
    std::lock_guard lock(g_runs_mu);
    run = g_runs[slot];
    g_runs.erase(slot);
  }
  // Runs without the lock, so that bodies can run side by side and other tasks can be started
  // meanwhile. A failed ASSERT only returns from the body, so the future still completes.
  run->body();
  run->done.set_value();
}

std::future<void> StartTask(const std::string& name, std::function<void()> body, ULONG* tid_out = nullptr) {
  auto run = std::make_shared<TaskRun>();
  run->body = std::move(body);
  auto fut = run->done.get_future();
  ULONG slot;
  {
    std::lock_guard lock(g_runs_mu);
    slot = g_next_run++;
    // Must be stored before t_start, since the task may run at once and look for it.
    g_runs[slot] = run;
  }
  ULONG tid = 0;
  EXPECT_EQ(t_create(name.c_str(), 100, 0, 0, 0, &tid), ERR_OK);
  if (tid_out) *tid_out = tid;
  const ULONG args[4] = {slot, 0, 0, 0};
  EXPECT_EQ(t_start(tid, 2, Trampoline, args), ERR_OK);
  return fut;
}

// The time limit turns a deadlock into a failure. The ASSERT leaves only this function; the
// calling test goes on.
void Finish(std::future<void>& f) { ASSERT_EQ(f.wait_for(10s), std::future_status::ready) << "task hung"; }

long long MsSince(SteadyClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - t).count();
}

TEST(Kernel, EventsSentBeforeReceiveAreKeptAndTakenByMask) {
  auto f = StartTask("EVQ1", [] {
    ULONG self = 0, got = 0;
    ASSERT_EQ(t_ident(nullptr, 0, &self), ERR_OK);
    ASSERT_NE(self, 0u);
    // 0x5 sets bits 0x1 and 0x4. The calls below take 0x1, then fail on 0x6 as a whole without
    // losing 0x4, then take 0x4, until nothing is pending.
    ASSERT_EQ(ev_send(self, 0x5), ERR_OK);

    EXPECT_EQ(ev_receive(0, EV_NOWAIT, 0, &got), ERR_OK);  // query takes nothing
    EXPECT_EQ(got, 0x5u);
    EXPECT_EQ(ev_receive(0x1, EV_ANY | EV_NOWAIT, 0, &got), ERR_OK);
    EXPECT_EQ(got, 0x1u);
    EXPECT_EQ(ev_receive(0x6, EV_ALL | EV_NOWAIT, 0, &got), ERR_NOEVS);  // 0x2 missing
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(ev_receive(0x6, EV_ANY | EV_NOWAIT, 0, &got), ERR_OK);
    EXPECT_EQ(got, 0x4u);
    EXPECT_EQ(ev_receive(0xFFFFFFFF, EV_ANY | EV_NOWAIT, 0, &got), ERR_NOEVS);

    auto t0 = SteadyClock::now();
    // Three ticks last at least 30 ms, so a tick is 10 ms.
    EXPECT_EQ(ev_receive(0x8, EV_ANY | EV_WAIT, 3, &got), ERR_TIMEOUT);
    EXPECT_GE(MsSince(t0), 30);
  });
  Finish(f);
}

// One of the two wanted bits must not release the task, and a bit outside its mask must not appear
// in the result.
TEST(Kernel, ReceiveAllWaitsForEveryBitAcrossThreads) {
  std::atomic<bool> returned{false};
  std::atomic<ULONG> got{0};
  ULONG tid = 0;
  auto f = StartTask("EVQ2", [&] {
    ULONG r = 0;
    EXPECT_EQ(ev_receive(0x3, EV_ALL | EV_WAIT, 0, &r), ERR_OK);
    got = r;
    returned = true;
  }, &tid);
  EXPECT_EQ(ev_send(tid, 0x1), ERR_OK);
  // Only once the task is seen waiting does the check of `returned` mean anything; before that it
  // might simply not have run yet.
  ASSERT_TRUE(WaitUntil([&] { return TaskWaitsForEvents(tid); }, "EVQ2 waits with 0x1 pending"));
  EXPECT_FALSE(returned);
  // 0x2 completes the mask 0x3.
  EXPECT_EQ(ev_send(tid, 0x2 | 0x10), ERR_OK);
  Finish(f);
  EXPECT_EQ(got, 0x3u);  // 0x10 stays pending

  auto g = StartTask("EVQ3", [] {
    ULONG r = 0;
    EXPECT_EQ(ev_receive(0x40, EV_ANY | EV_WAIT, 0, &r), ERR_OK);
  }, &tid);
  ASSERT_TRUE(WaitUntil([&] { return TaskWaitsForEvents(tid); }, "EVQ3 waits"));
  EXPECT_EQ(ev_send(tid, 0x40), ERR_OK);
  Finish(g);
  EXPECT_FALSE(TaskWaitsForEvents(tid));
}

// The test's own thread is no kernel task: it gets id 0 without an error, but it cannot receive
// events.
TEST(Kernel, CallsOutsideTasksAndUnknownIds) {
  ULONG tid = 123, got = 7;
  EXPECT_EQ(t_ident(nullptr, 0, &tid), ERR_OK);
  EXPECT_EQ(tid, 0u);
  EXPECT_EQ(ev_receive(0x1, EV_ANY | EV_NOWAIT, 0, &got), ERR_OBJID);
  EXPECT_EQ(ev_send(0x7FFFFFFF, 1), ERR_OBJID);
  EXPECT_EQ(t_ident("NO-SUCH-TASK", 0, &tid), ERR_OBJNF);
  EXPECT_EQ(sm_ident("NO-SUCH-SEM", 0, &tid), ERR_OBJNF);

  ULONG smid = 0;
  ASSERT_EQ(sm_create("KUNK", 1, 0, &smid), ERR_OK);
  ULONG task = 0;
  // The task has the semaphore's name on purpose and is never started; only its id is needed.
  ASSERT_EQ(t_create("KUNK", 10, 0, 0, 0, &task), ERR_OK);
  // A task id is not a semaphore id and the other way round.
  EXPECT_EQ(sm_p(task, SM_NOWAIT, 0), ERR_OBJID);
  EXPECT_EQ(sm_v(task), ERR_OBJID);
  EXPECT_EQ(Mysm_p(task), ERR_OBJID);
  EXPECT_EQ(Mysm_v(task), ERR_OBJID);
  EXPECT_EQ(ev_send(smid, 1), ERR_OBJID);
  EXPECT_EQ(t_start(smid, 2, Trampoline, nullptr), ERR_OBJID);
}

// Names count in full: EFT and EFTCOMP are separate objects, and the partial name EFTC finds
// neither.
TEST(Kernel, LongNamesPrioritiesAndStartOnce) {
  ULONG a = 0, b = 0, found = 0, prio = 0;
  ASSERT_EQ(sm_create("EFT", 1, 0, &a), ERR_OK);
  ASSERT_EQ(sm_create("EFTCOMP", 1, 0, &b), ERR_OK);
  EXPECT_EQ(sm_ident("EFTCOMP", 0, &found), ERR_OK);
  EXPECT_EQ(found, b);
  EXPECT_EQ(sm_ident("EFT", 0, &found), ERR_OK);
  EXPECT_EQ(found, a);
  EXPECT_EQ(sm_ident("EFTC", 0, &found), ERR_OBJNF);
  ULONG again = 0;
  ASSERT_EQ(sm_create("EFTCOMP", 1, 0, &again), ERR_OK);
  EXPECT_NE(again, b);
  EXPECT_EQ(sm_ident("EFTCOMP", 0, &found), ERR_OK);
  EXPECT_EQ(found, again) << "the newest of a name";

  ULONG tid = 0;
  auto f = StartTask("A-VERY-LONG-TASK-NAME", [] {}, &tid);
  Finish(f);
  // A finished task can still be found by name and keeps its priority, but it cannot be started
  // again.
  EXPECT_EQ(t_ident("A-VERY-LONG-TASK-NAME", 0, &found), ERR_OK);
  EXPECT_EQ(found, tid);
  EXPECT_EQ(t_priority(tid, &prio), ERR_OK);
  EXPECT_EQ(prio, 100u);
  EXPECT_EQ(t_start(tid, 2, Trampoline, nullptr), ERR_ACTIVE);
}

// t_adopt makes the calling thread the body of a task that was created but not started. From then
// on the thread has the task's id and its events.
TEST(Kernel, AdoptedThreadIsTheTask) {
  ULONG tid = 0;
  ASSERT_EQ(t_create("ECRT-ADOPT", 220, 0, 0, 0, &tid), ERR_OK);
  std::thread([tid] {
    ULONG self = 0, got = 0;
    ASSERT_EQ(t_adopt(tid), ERR_OK);
    EXPECT_EQ(t_ident(nullptr, 0, &self), ERR_OK);
    EXPECT_EQ(self, tid);
    // Id 0 addresses the calling task.
    EXPECT_EQ(ev_send(0, 0x2), ERR_OK);
    EXPECT_EQ(ev_receive(0x2, EV_ANY | EV_NOWAIT, 0, &got), ERR_OK);
    EXPECT_EQ(got, 0x2u);
  }).join();
  // The adopting thread has ended by now, yet the task can be neither adopted nor started again.
  EXPECT_EQ(t_adopt(tid), ERR_ACTIVE);
  EXPECT_EQ(t_start(tid, 2, Trampoline, nullptr), ERR_ACTIVE);
}

TEST(Kernel, SemaphoreNoWaitAndTimeout) {
  ULONG smid = 0, count = 9;
  ASSERT_EQ(sm_create("KSTO", 1, 0, &smid), ERR_OK);
  // Takes the only count, so the next call finds none and the one after it waits its five ticks,
  // at least 50 ms, in vain.
  EXPECT_EQ(sm_p(smid, SM_NOWAIT, 0), ERR_OK);
  EXPECT_EQ(sm_p(smid, SM_NOWAIT, 0), ERR_NOSEM);
  auto t0 = SteadyClock::now();
  EXPECT_EQ(sm_p(smid, SM_WAIT, 5), ERR_TIMEOUT);
  EXPECT_GE(MsSince(t0), 50);
  EXPECT_EQ(sm_count(smid, &count), ERR_OK);
  EXPECT_EQ(count, 0u);

  // A blocked taker is woken by a post from another thread.
  EXPECT_EQ(SemWaiters(smid), 0u) << "the timed-out wait is over";
  // Posts only after the main thread is blocked; an earlier post would just raise the count and
  // test no wake-up.
  std::thread poster([smid] {
    (void)WaitUntil([smid] { return SemWaiters(smid) == 1; }, "the taker blocked");
    sm_v(smid);
  });
  EXPECT_EQ(sm_p(smid, SM_WAIT, 0), ERR_OK);
  poster.join();
  EXPECT_EQ(SemWaiters(smid), 0u);
}

TEST(Kernel, SemLockExcludesTasks) {
  ULONG smid = 0;
  ASSERT_EQ(sm_create("KLCK", 1, 0, &smid), ERR_OK);
  // Static also lets the task bodies use it without capturing it.
  static int shared;  // deliberately not atomic: only the lock keeps it whole
  shared = 0;
  constexpr int kTasks = 4, kRounds = 500;
  std::vector<std::future<void>> runs;
  for (int t = 0; t < kTasks; ++t) {
    runs.push_back(StartTask("KLCK" + std::to_string(t), [smid] {
      for (int i = 0; i < kRounds; ++i) {
        SemLock lock(smid);
        ASSERT_TRUE(lock.ok());
        int v = shared;
        // Yielding between the read and the write invites another task in; without the lock,
        // additions would be lost and the sum would fall short of 4 * 500 = 2000.
        std::this_thread::yield();
        shared = v + 1;
      }
    }));
  }
  for (auto& r : runs) Finish(r);
  EXPECT_EQ(shared, kTasks * kRounds);
  ULONG count = 0;
  sm_count(smid, &count);
  // Back at the initial count: every lock was released exactly once.
  EXPECT_EQ(count, 1u);
}

// A SemLock that never got the semaphore must not post it when destroyed, or a second task could
// enter while the first still holds it.
TEST(Kernel, SemLockTimeoutLeavesTheHolderAlone) {
  ULONG smid = 0, count = 9;
  ASSERT_EQ(sm_create("KLTO", 1, 0, &smid), ERR_OK);
  SemLock held(smid);
  ASSERT_TRUE(held.ok());
  std::thread([smid] {
    SemLock lock(smid, 2);
    EXPECT_FALSE(lock.ok());
    EXPECT_EQ(lock.rc(), ERR_TIMEOUT);
  }).join();
  sm_count(smid, &count);
  EXPECT_EQ(count, 0u);  // the failed lock posted nothing
}

TEST(Kernel, MysmDrainAndPostNeverExceedOne) {
  ULONG smid = 0, count = 0;
  ASSERT_EQ(sm_create("KMYS", 0, 0, &smid), ERR_OK);
  // Plain posts add up to 3; Mysm_v brings that down to exactly 1.
  for (int i = 0; i < 3; ++i) sm_v(smid);
  EXPECT_EQ(Mysm_v(smid), ERR_OK);
  sm_count(smid, &count);
  EXPECT_EQ(count, 1u);

  // Three more posts make 4, sm_p takes one, and Mysm_p clears the remaining 3.
  for (int i = 0; i < 3; ++i) sm_v(smid);
  EXPECT_EQ(sm_p(smid, SM_WAIT, 0), ERR_OK);
  EXPECT_EQ(Mysm_p(smid), ERR_OK);
  sm_count(smid, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Mysm_p(smid), ERR_OK);  // nothing left is not an error

  // Releases racing with plain posts still leave at most one count once the
  // last call is a release.
  std::vector<std::thread> threads;
  // Set only after the posting threads are joined, so the watcher samples the count during the
  // whole race.
  std::atomic<bool> over{false};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([smid] {
      for (int i = 0; i < 2000; ++i) Mysm_v(smid);
    });
  }
  std::thread watcher([&] {
    ULONG c = 0;
    while (!over) {
      sm_count(smid, &c);
      EXPECT_LE(c, 1u);
    }
  });
  for (auto& t : threads) t.join();
  over = true;
  watcher.join();
  sm_count(smid, &count);
  EXPECT_EQ(count, 1u);
}

// Five ticks of 10 ms give the lower bound of 50 ms.
TEST(Kernel, WakeAfterSleepsRoughlyTheTicks) {
  auto t0 = SteadyClock::now();
  EXPECT_EQ(tm_wkafter(5), ERR_OK);
  long long ms = MsSince(t0);
  EXPECT_GE(ms, 50);
  EXPECT_LT(ms, 10000);  // ticks, not seconds; a loaded machine may be slow to wake it
  EXPECT_EQ(tm_wkafter(0), ERR_OK);
}

// A wake is remembered until a wait takes it, so one sent just before the wait is not lost.
TEST(Kernel, AWakeEndsTheIdleWaitEvenWhenItCameFirst) {
  TimerIdleWait(1);  // takes a wake left by another test
  // Without a wake the full length is returned; a wait that is cut short returns less.
  EXPECT_EQ(TimerIdleWait(2), 2u);  // nothing wakes it
  TimerWake();
  EXPECT_EQ(TimerIdleWait(1000), 1u);  // the wake came before the wait
  std::thread waker([] { TimerWake(); });
  // The wake may come before or during this wait; both must end it early.
  EXPECT_LT(TimerIdleWait(1000), 1000u);
  waker.join();
}

}  // namespace
