/*
 * Builds tasks, event bits, counting semaphores and tick sleeps on standard threads, mutexes and
 * condition variables. Creating an object puts it in a shared table and gives out an identifier;
 * later calls look the pointer up under the table's mutex, then work under the object's own mutex,
 * so a blocked task does not hold up the table. A thread becomes a task through t_start or
 * t_adopt, which set the thread-local t_self that ev_receive depends on. The timer's idle wait
 * stands apart, with its own mutex and wake flag.
 */
#include "platform/kernel.h"
#include "platform/kernel_probe.h"
#include "platform/timer_wake.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Task and semaphore identifiers come from separate ranges, so an identifier
// of the wrong kind is reported as unknown rather than silently accepted.
constexpr ULONG kTaskIdBase = 0x00010000;
constexpr ULONG kSemIdBase = 0x00100000;
// An identifier is its base plus the index in the table. This limit keeps the highest task
// identifier at 0x00010FFF, well below the first semaphore's.
constexpr size_t kMaxTasks = 4096;
constexpr size_t kMaxSems = 65536;

// name, prio and tid are set before the task enters the table and do not change afterwards, so
// they are read without a lock; mu guards pending and waiting.
struct Task {
  std::string name;
  ULONG prio = 0;
  ULONG tid = 0;
  bool started = false;  // guarded by Kernel::mu
  std::mutex mu;
  std::condition_variable cv;
  ULONG pending = 0;  // event bits sent and not yet received
  bool waiting = false;  // blocked in ev_receive with `pending` looked at
};

// mu guards count and waiters; name and the object's place in the table stay fixed after creation.
struct Sem {
  std::string name;
  std::mutex mu;
  std::condition_variable cv;
  ULONG count = 0;
  ULONG waiters = 0;  // callers blocked in sm_p
};

// Objects are never deleted, so a pointer found once stays valid for the
// life of the process; the kernel itself is never destroyed either, because
// detached task threads may still be waiting in it while statics go away.
struct Kernel {
  std::mutex mu;
  std::vector<std::unique_ptr<Task>> tasks;
  std::vector<std::unique_ptr<Sem>> sems;
  // A name made again names the newest object (tests lay out a terminal anew).
  std::unordered_map<std::string, ULONG> task_names;
  std::unordered_map<std::string, ULONG> sem_names;
};

Kernel& K() {
  static Kernel* k = new Kernel;
  return *k;
}

// Null on a thread that is not a kernel task.
thread_local Task* t_self = nullptr;

// tid 0 means the calling task and may give null. The lock is needed because a concurrent t_create
// can move the vector's storage; the Task itself stays where it is, so the pointer can be used
// after unlocking.
Task* FindTask(ULONG tid) {
  if (tid == 0) return t_self;
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  if (tid < kTaskIdBase || tid - kTaskIdBase >= k.tasks.size()) return nullptr;
  return k.tasks[tid - kTaskIdBase].get();
}

Sem* FindSem(ULONG smid) {
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  if (smid < kSemIdBase || smid - kSemIdBase >= k.sems.size()) return nullptr;
  return k.sems[smid - kSemIdBase].get();
}

Clock::time_point Deadline(ULONG ticks) {
  // Widened to 64 bits before multiplying: 500,000,000 ticks are 5,000,000,000 ms, more than a
  // ULONG holds.
  return Clock::now() + std::chrono::milliseconds(static_cast<uint64_t>(ticks) * kTickMs);
}

// With wanted 0x6 and pending 0x2, EV_ANY is met, but EV_ALL still lacks 0x4.
bool EventsMet(ULONG pending, ULONG wanted, ULONG flags) {
  return (flags & EV_ANY) ? (pending & wanted) != 0 : (pending & wanted) == wanted;
}

void RunTask(Task* task, TaskEntry entry, std::array<ULONG, 4> args) {
  t_self = task;
  // Linux allows 15 characters and a terminating zero, and refuses a longer name outright instead
  // of cutting it.
  pthread_setname_np(pthread_self(), task->name.substr(0, 15).c_str());
  entry(args[0], args[1], args[2], args[3]);
}

}  // namespace

ULONG t_create(const char* name, ULONG prio, ULONG, ULONG, ULONG, ULONG* tid) {
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  if (k.tasks.size() >= kMaxTasks) return ERR_OBJTFULL;
  auto task = std::make_unique<Task>();
  task->name = name ? name : "";
  task->prio = prio;
  task->tid = kTaskIdBase + static_cast<ULONG>(k.tasks.size());
  k.task_names[task->name] = task->tid;
  if (tid) *tid = task->tid;
  k.tasks.push_back(std::move(task));
  return ERR_OK;
}

ULONG t_start(ULONG tid, ULONG, TaskEntry entry, const ULONG args[4]) {
  // FindTask would turn 0 into the caller, so 0 is refused here first.
  Task* task = tid ? FindTask(tid) : nullptr;
  if (!task || !entry) return ERR_OBJID;
  {
    Kernel& k = K();
    std::lock_guard lock(k.mu);
    if (task->started) return ERR_ACTIVE;
    // Tested and set under one lock, so of two simultaneous starts only one creates a thread. It
    // is never cleared: a task whose entry has returned cannot be started again.
    task->started = true;
  }
  // Copied by value, since the caller's array may be gone before the new thread reads it.
  std::array<ULONG, 4> a{};
  if (args) std::copy(args, args + 4, a.begin());
  // The terminal has no orderly stop: task threads run detached for the life
  // of the process.
  std::thread(RunTask, task, entry, a).detach();
  return ERR_OK;
}

ULONG t_adopt(ULONG tid) {
  Task* task = tid ? FindTask(tid) : nullptr;
  if (!task) return ERR_OBJID;
  if (t_self) return ERR_ACTIVE;
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  if (task->started) return ERR_ACTIVE;
  task->started = true;
  // From here on event calls made by this thread act on the adopted task.
  t_self = task;
  return ERR_OK;
}

ULONG t_ident(const char* name, ULONG, ULONG* tid) {
  if (!name) {
    if (tid) *tid = t_self ? t_self->tid : 0;
    return ERR_OK;
  }
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  auto it = k.task_names.find(name);
  if (it == k.task_names.end()) return ERR_OBJNF;
  if (tid) *tid = it->second;
  return ERR_OK;
}

ULONG t_priority(ULONG tid, ULONG* prio) {
  Task* task = FindTask(tid);
  if (!task) return ERR_OBJID;
  if (prio) *prio = task->prio;
  return ERR_OK;
}

ULONG ev_send(ULONG tid, ULONG events) {
  Task* task = FindTask(tid);
  if (!task) return ERR_OBJID;
  {
    std::lock_guard lock(task->mu);
    task->pending |= events;
    // Otherwise TaskWaitsForEvents could still report the task as idle after the send, before its
    // thread had run. If the new bits are not enough, the receiver's own check sets the flag
    // again.
    task->waiting = false;  // until it has looked at them
  }
  task->cv.notify_all();
  return ERR_OK;
}

ULONG ev_receive(ULONG events, ULONG flags, ULONG timeout, ULONG* events_r) {
  Task* self = t_self;
  if (events_r) *events_r = 0;
  if (!self) return ERR_OBJID;
  std::unique_lock lock(self->mu);
  // Must come before the wait: with EV_ALL an empty set of events would count as met at once.
  if (events == 0) {  // a query: report what is pending, take nothing
    if (events_r) *events_r = self->pending;
    return ERR_OK;
  }
  // Runs with the lock held, at the first look and after each wake-up, so `waiting` follows the
  // latest answer.
  auto met = [&] {
    const bool ok = EventsMet(self->pending, events, flags);
    self->waiting = !ok;
    return ok;
  };
  if (!met()) {
    if (flags & EV_NOWAIT) {
      self->waiting = false;
      return ERR_NOEVS;
    }
    if (timeout == 0) {
      self->cv.wait(lock, met);
    } else if (!self->cv.wait_until(lock, Deadline(timeout), met)) {
      // The last failed check left the flag set, but the task is no longer waiting.
      self->waiting = false;
      return ERR_TIMEOUT;
    }
  }
  // Only requested bits are taken: pending 0x7 with events 0x5 returns 0x5 and leaves 0x2 for a
  // later call.
  ULONG got = self->pending & events;
  self->pending &= ~got;
  if (events_r) *events_r = got;
  return ERR_OK;
}

ULONG sm_create(const char* name, ULONG count, ULONG, ULONG* smid) {
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  if (k.sems.size() >= kMaxSems) return ERR_OBJTFULL;
  auto sem = std::make_unique<Sem>();
  sem->name = name ? name : "";
  sem->count = count;
  ULONG id = kSemIdBase + static_cast<ULONG>(k.sems.size());
  k.sem_names[sem->name] = id;
  if (smid) *smid = id;
  k.sems.push_back(std::move(sem));
  return ERR_OK;
}

ULONG sm_ident(const char* name, ULONG, ULONG* smid) {
  if (!name) return ERR_OBJNF;
  Kernel& k = K();
  std::lock_guard lock(k.mu);
  auto it = k.sem_names.find(name);
  if (it == k.sem_names.end()) return ERR_OBJNF;
  if (smid) *smid = it->second;
  return ERR_OK;
}

// Takes one unit, blocking while the count is 0. Waiters have no fixed order, and priorities play
// no part; a task that arrives at the right moment can take a unit before one just woken, which
// then goes on waiting.
ULONG sm_p(ULONG smid, ULONG flags, ULONG timeout) {
  Sem* sem = FindSem(smid);
  if (!sem) return ERR_OBJID;
  std::unique_lock lock(sem->mu);
  auto available = [&] { return sem->count > 0; };
  if (!available()) {
    if (flags & SM_NOWAIT) return ERR_NOSEM;
    ++sem->waiters;
    bool got = true;
    if (timeout == 0) {
      sem->cv.wait(lock, available);
    } else {
      got = sem->cv.wait_until(lock, Deadline(timeout), available);
    }
    --sem->waiters;
    if (!got) return ERR_TIMEOUT;
  }
  --sem->count;
  return ERR_OK;
}

ULONG sm_v(ULONG smid) {
  Sem* sem = FindSem(smid);
  if (!sem) return ERR_OBJID;
  {
    std::lock_guard lock(sem->mu);
    ++sem->count;
  }
  // One unit was added, so waking one waiter is enough.
  sem->cv.notify_one();
  return ERR_OK;
}

ULONG sm_count(ULONG smid, ULONG* count) {
  Sem* sem = FindSem(smid);
  if (!sem) return ERR_OBJID;
  std::lock_guard lock(sem->mu);
  if (count) *count = sem->count;
  return ERR_OK;
}

bool TaskWaitsForEvents(ULONG tid) {
  Task* task = tid ? FindTask(tid) : nullptr;
  if (!task) return false;
  std::lock_guard lock(task->mu);
  return task->waiting;
}

// A waiter that has been notified but has not yet run again is still counted.
ULONG SemWaiters(ULONG smid) {
  Sem* sem = FindSem(smid);
  if (!sem) return 0;
  std::lock_guard lock(sem->mu);
  return sem->waiters;
}

namespace {
std::atomic<void (*)(ULONG)> g_sleep{nullptr};
}  // namespace

void SetSleepSource(void (*sleep)(ULONG ticks)) { g_sleep = sleep; }

ULONG tm_wkafter(ULONG ticks) {
  // Zero ticks only yield the processor, even while a sleep source is set.
  if (auto* sleep = g_sleep.load(); sleep != nullptr && ticks != 0) {
    sleep(ticks);
  } else if (ticks == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<uint64_t>(ticks) * kTickMs));
  }
  return ERR_OK;
}

namespace {
std::mutex g_idleMu;
std::condition_variable g_idleCv;
// Stays set until a wait consumes it, so a wake sent before the wait begins is not lost; several
// wakes before that count as one.
bool g_woken = false;

bool TakeWake() {
  std::lock_guard lock(g_idleMu);
  return std::exchange(g_woken, false);
}
}  // namespace

void TimerWake() {
  {
    std::lock_guard lock(g_idleMu);
    g_woken = true;
  }
  g_idleCv.notify_all();
}

// Waits up to the given ticks or until TimerWake, and returns the whole ticks that count as
// passed, from 1 to the requested number (0 is raised to 1).
ULONG TimerIdleWait(ULONG ticks) {
  ticks = std::max<ULONG>(ticks, 1);
  if (auto* sleep = g_sleep.load(); sleep != nullptr) {
    // With a sleep source the time moves one tick per call, and a wake is looked for after each
    // tick.
    for (ULONG t = 1;; ++t) {
      sleep(1);
      const bool woken = TakeWake();
      if (woken || t == ticks) return t;
    }
  }
  const auto tick = std::chrono::milliseconds(kTickMs);
  const Clock::time_point start = Clock::now();
  bool woken = false;
  {
    std::unique_lock lock(g_idleMu);
    woken = g_idleCv.wait_until(lock, start + tick * ticks, [] { return g_woken; });
    g_woken = false;
  }
  if (!woken) return ticks;
  // The rest of the tick the wake came in.
  const auto ticks_begun = static_cast<ULONG>((Clock::now() - start) / tick) + 1;
  // A wake 34 ms into a wait of 10 ticks gives 34 / 10 + 1 = 4, so the call sleeps on to 40 ms and
  // returns 4. The minimum covers a thread that resumes after the whole wait has passed.
  const ULONG done = std::min(ticks, ticks_begun);
  std::this_thread::sleep_until(start + tick * done);
  return done;
}

// Draining and posting happen under the semaphore's own mutex, so no other
// task's sm_v can slip in between and leave a count of 2.
ULONG Mysm_p(ULONG smid) {
  Sem* sem = FindSem(smid);
  if (!sem) return ERR_OBJID;
  std::lock_guard lock(sem->mu);
  sem->count = 0;
  return ERR_OK;
}

ULONG Mysm_v(ULONG smid) {
  Sem* sem = FindSem(smid);
  if (!sem) return ERR_OBJID;
  {
    std::lock_guard lock(sem->mu);
    // Set, not incremented, so posting twice without a take between still leaves 1.
    sem->count = 1;
  }
  sem->cv.notify_one();
  return ERR_OK;
}

// A count of 2 goes to 1 in sm_p, to 0 in the drain, and back to 1 when the scope ends. On a
// time-out or an unknown identifier nothing is drained, so the caller must look at ok().
SemLock::SemLock(ULONG smid, ULONG timeout) : smid_(smid), rc_(sm_p(smid, SM_WAIT, timeout)) {
  if (rc_ == ERR_OK) Mysm_p(smid_);
}

SemLock::~SemLock() {
  // Posting without having taken the semaphore would release a lock that another task holds.
  if (rc_ == ERR_OK) Mysm_v(smid_);
}
