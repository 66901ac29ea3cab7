/*
 * Runs a program from an argument vector, can collect its output through a pipe, and turns the way
 * it ended into one status number. RunChild prepares the descriptors, spawns, and passes the pid
 * and the pipe's read end to WaitChild, which loops until the child has ended or its time is up.
 * RunProgram keeps only the status, and RunHostCommand puts the board check in front of that.
 * RunChild owns both pipe ends and closes them on its error paths too.
 */
#include "platform/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/console.h"
#include "platform/settings.h"

extern char** environ;

namespace {

// Waits for pid up to deadline (no deadline when timeout_ms is 0), reading
// the capture pipe meanwhile so a chatty child never blocks on it.
int WaitChild(pid_t pid, int fd, std::string* out, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // The child may have written between the last read and its exit, so the pipe is emptied once
      // more. Its read end is non-blocking, so a grandchild that still holds the write end cannot
      // stall this loop.
      if (fd >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) out->append(buf, size_t(n));
      }
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A child ended by SIGTERM (15) gives 143.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (done < 0 && errno != EINTR) return -1;
    if (timeout_ms > 0 && clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // The kill alone would leave a zombie; this wait reaps the child, and starts again when a
      // signal interrupts it.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return -2;
    }
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      // Waits 10 ms at most, so the exit and deadline checks above keep running while the child is
      // silent.
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) out->append(buf, size_t(n));
      }
    } else {
      usleep(5000);
    }
  }
}

}  // namespace

child_result RunChild(const std::vector<std::string>& argv, bool capture, int timeout_ms) {
  child_result result;
  if (argv.empty() || argv[0].empty()) return result;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the vector by this null. The pointers before it borrow from
  // argv, which outlives the call.
  args.push_back(nullptr);

  int pipefd[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    if (pipe2(pipefd, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return result;
    }
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDERR_FILENO);
  }
  // Descriptors opened without close-on-exec (by any thread) must not stay
  // open in a child, least of all in a daemon such as the DHCP client.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (capture) close(pipefd[1]);
  if (rc != 0) {
    if (capture) close(pipefd[0]);
    return result;
  }
  if (capture) fcntl(pipefd[0], F_SETFL, fcntl(pipefd[0], F_GETFL) | O_NONBLOCK);
  result.status = WaitChild(pid, capture ? pipefd[0] : -1, &result.output, timeout_ms);
  if (capture) close(pipefd[0]);
  return result;
}

int RunProgram(const std::vector<std::string>& argv, int timeout_ms) { return RunChild(argv, false, timeout_ms).status; }

bool OnBoard() { return SettingInt("platform.board", 0) == 1; }

int RunHostCommand(const std::vector<std::string>& argv, int timeout_ms) {
  if (OnBoard()) return RunProgram(argv, timeout_ms);
  std::string line;
  for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
  ConsoleTrace("host command not run (not on the board): %s\n\r", line.c_str());
  return 0;
}
