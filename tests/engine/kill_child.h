// Runs a child that works in a loop, writing a byte to `done_fd` after each
// whole step, and kills it at a random instant once it has done one.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

struct kill_result {
  bool stepped = false;  // the child reported its first step in time
  bool killed = false;   // the child died by the kill, not by itself
  int exit_code = 0;    // its exit status otherwise
  long steps = 0;       // whole steps it reported
};

// `work` runs in the child and never returns. The kill comes 0 to
// `max_delay_us` microseconds after the first step.
inline kill_result KillChildAtRandom(const std::function<void(int done_fd)>& work, std::mt19937& rng,
                                     int max_delay_us) {
  kill_result r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    work(fds[1]);
    _exit(99);
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  r.stepped = poll(&p, 1, 60000) == 1;
  if (r.stepped)  // real time on purpose: the kill lands anywhere in what follows
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, max_delay_us)(rng)));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  r.killed = WIFSIGNALED(status);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  char buf[256];
  for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) r.steps += got;
  close(fds[0]);
  return r;
}
