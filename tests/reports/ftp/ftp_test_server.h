// Starts tests/reports/ftp/ftp_test_server.py (pyftpdlib) on a free port of
// 127.0.0.1 for the FTP tests; stopped with the object.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/child.h"

namespace ftptest {

inline constexpr const char* kPython = "/usr/bin/python3";
inline constexpr const char* kUser = "clerk";
inline constexpr const char* kPassword = "Pw7secret";

inline bool HavePyftpdlib() { return RunProgram({kPython, "-c", "import pyftpdlib"}, 20000) == 0; }

// A TCP port on 127.0.0.1 that nothing listens on right now, below 10000:
// the programmed port has four digits.
inline int FreePort() {
  static int next = 2100 + int(getpid() % 7000);
  for (int tries = 0; tries < 7000; ++tries) {
    const int port = next;
    next = next >= 9999 ? 2100 : next + 1;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (free) return port;
  }
  return 0;
}

inline bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// The server for kUser / kPassword serving `dir`; drop_after >= 0 makes it
// drop the connection once a stored file has brought more bytes.
struct Server {
  int port = 0;
  pid_t pid = -1;
  void Start(const std::string& dir, long drop_after = -1) {
    const int number = FreePort();
    ASSERT_NE(number, 0);
    port = number;
    std::vector<std::string> args = {kPython, ZOQ_FTP_TEST_SERVER, std::to_string(number), dir, kUser, kPassword};
    if (drop_after >= 0) {
      args.push_back("--drop-after");
      args.push_back(std::to_string(drop_after));
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid, kPython, &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Listening(number) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(Listening(number)) << "FTP server did not start on 127.0.0.1:" << number;
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

}  // namespace ftptest
