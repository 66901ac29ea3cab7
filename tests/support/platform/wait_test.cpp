// The waits of the test support: a condition met later, one never met, and
// a child that ends or hangs.
#include "support/platform/wait.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(SupportWait, WaitsForTheConditionAndNamesWhatNeverCame) {
  std::atomic<bool> set{false};
  std::thread later([&] {
    std::this_thread::sleep_for(milliseconds(20));
    set = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return set.load(); }, "the flag"));
  // A thread must be joined before its destructor runs, or the program terminates; the EXPECT
  // above lets the test get here even when it fails.
  later.join();

  const ::testing::AssertionResult never = WaitUntil([] { return false; }, "the flag", milliseconds(20));
  EXPECT_FALSE(never);
  EXPECT_STREQ(never.message(), "still not so after 20 ms: the flag");
}

TEST(SupportWait, ChildEndsWithItsStatusOrIsKilledWhenItHangs) {
  int status = 0;
  const pid_t quick = fork();
  // _exit ends the child without the exit handlers and stream flushes it inherited from the test
  // program.
  if (quick == 0) _exit(7);
  ASSERT_EQ(WaitChild(quick, &status), quick);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);

  const pid_t hung = fork();
  if (hung == 0) {
    // Without a signal pause() does not return, so the 20 ms bound runs out and WaitChild has to
    // kill.
    pause();
    _exit(0);
  }
  EXPECT_EQ(WaitChild(hung, &status, milliseconds(20)), 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // 0 here would mean a child still running, its pid one left unreaped.
  EXPECT_EQ(waitpid(hung, &status, WNOHANG), -1) << "reaped";
}

}  // namespace
