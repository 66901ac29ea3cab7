// Starts tests/reports/ftp/ftp_test_server.py (pyftpdlib) on a free port of
// 127.0.0.1 for the FTP tests, stopped with the object, and holds ports on
// which nothing listens.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/child.h"
#include "zoq_test_paths.h"

namespace ftptest {

inline constexpr const char* kPython = "/usr/bin/python3";
inline constexpr const char* kUser = "clerk";
inline constexpr const char* kPassword = "Pw7secret";

inline bool HavePyftpdlib() { return RunProgram({kPython, "-c", "import pyftpdlib"}, 20000) == 0; }

// Where tests side by side start looking for a port: apart by process.
inline int FirstPort() {
  static int next = 2100 + int(getpid() % 7000);
  const int port = next;
  next = next >= 9999 ? 2100 : next + 1;
  return port;
}

// A port of 127.0.0.1 below 10000 (the programmed port has four digits) on
// which nothing listens for as long as the object lives: its socket is bound
// and never listens, so connections are refused and no other test can take
// it. Listen() turns it into a server that takes connections and never
// greets.
struct ClosedPort {
  int port = 0;
  int fd = -1;
  ClosedPort() {
    for (int tries = 0; tries < 7900 && fd < 0; ++tries) {
      const int number = FirstPort();
      fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(uint16_t(number));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        port = number;
      } else {
        close(fd);
        fd = -1;
      }
    }
  }
  bool Listen() { return fd >= 0 && listen(fd, 4) == 0; }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  ~ClosedPort() {
    if (fd >= 0) close(fd);
  }
};

// The server for kUser / kPassword serving `dir`; drop_after >= 0 makes it
// drop the connection once a stored file has brought more bytes. The server
// takes the first free port itself and tells it on its standard output.
struct Server {
  int port = 0;
  pid_t pid = -1;
  void Start(const std::string& dir, long drop_after = -1) {
    std::vector<std::string> args = {kPython, ZOQ_FTP_TEST_SERVER, std::to_string(FirstPort()), dir, kUser, kPassword};
    if (drop_after >= 0) {
      args.push_back("--drop-after");
      args.push_back(std::to_string(drop_after));
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, kPython, &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    close(out[1]);
    if (spawned != 0) pid = -1;
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (spawned == 0 && line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
      char buf[32];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
    close(out[0]);
    ASSERT_EQ(spawned, 0);
    port = std::atoi(line.c_str());
    ASSERT_GT(port, 0) << "the FTP server did not start: " << line;
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace ftptest
