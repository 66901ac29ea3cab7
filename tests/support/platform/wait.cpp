// Waiting in tests for what another thread or a child process does.
#include "support/platform/wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
// How often a condition is looked at: short against what the tests wait for.
constexpr std::chrono::milliseconds kLook{1};
}  // namespace

::testing::AssertionResult WaitUntil(const std::function<bool()>& met, const std::string& what,
                                     std::chrono::milliseconds bound) {
  const Clock::time_point end = Clock::now() + bound;
  while (!met()) {
    if (Clock::now() > end)
      return ::testing::AssertionFailure() << "still not so after " << bound.count() << " ms: " << what;
    std::this_thread::sleep_for(kLook);
  }
  return ::testing::AssertionSuccess();
}

pid_t WaitChild(pid_t pid, int* status, std::chrono::milliseconds bound) {
  pid_t got = 0;
  if (WaitUntil([&] { return (got = waitpid(pid, status, WNOHANG)) != 0; }, "the child ends", bound)) return got;
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return 0;
}
