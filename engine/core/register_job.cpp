#include "engine/core/register_job.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store/context.h"
#include "store/input_rings.h"

namespace {

enum class State { kIdle, kPosted, kRunning, kDone };

struct Slot {
  std::mutex mu;
  std::condition_variable cv;
  State state = State::kIdle;
  RegisterJob job = nullptr;
  void* arg = nullptr;
  int result = 0;
  bool serving = false;
  std::thread::id task;
};

Slot& TheSlot() {
  static Slot slot;
  return slot;
}

}  // namespace

void ServeRegisterJobs() {
  Slot& s = TheSlot();
  std::lock_guard lock(s.mu);
  s.serving = true;
  s.task = std::this_thread::get_id();
}

void EndRegisterJobs() {
  Slot& s = TheSlot();
  std::lock_guard lock(s.mu);
  s.serving = false;
  s.task = std::thread::id();
}

int RunInRegisterTask(RegisterJob job, void* arg, int wait_ticks) {
  Slot& s = TheSlot();
  std::unique_lock lock(s.mu);
  if (!s.serving || s.task == std::this_thread::get_id()) {
    lock.unlock();
    return job(GetECRpxgp(), arg);
  }
  // One job at a time: the request task serves one packet after the other.
  if (s.state == State::kPosted || s.state == State::kRunning) return kRegisterJobBusy;
  s.state = State::kPosted;
  s.job = job;
  s.arg = arg;
  if (PutEventBuff(HO_REGISTER_JOB) < 0) {
    s.state = State::kIdle;
    return kRegisterJobBusy;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10L * wait_ticks);
  s.cv.wait_until(lock, until, [&] { return s.state != State::kPosted; });
  if (s.state == State::kPosted) {
    // Not taken: withdrawn; the code left in the ring finds nothing to run.
    s.state = State::kIdle;
    return kRegisterJobBusy;
  }
  // Taken: the job works on what the caller holds, so it is waited for.
  s.cv.wait(lock, [&] { return s.state == State::kDone; });
  s.state = State::kIdle;
  return s.result;
}

void RunRegisterJob(remote_global* ctx) {
  Slot& s = TheSlot();
  std::unique_lock lock(s.mu);
  if (s.state != State::kPosted) return;
  s.state = State::kRunning;
  const RegisterJob job = s.job;
  void* arg = s.arg;
  lock.unlock();
  const int result = job(ctx, arg);
  lock.lock();
  s.result = result;
  s.state = State::kDone;
  s.cv.notify_all();
}
