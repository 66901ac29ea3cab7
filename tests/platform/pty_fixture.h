// A pseudo-terminal standing in for a serial device: serial port n's device
// path setting points at its slave side, and the test reads what the
// terminal sent from the master side.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/settings.h"

class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      if (const char* name = ptsname(master_)) slave_ = name;
    }
    // The layer sets the line raw when it opens it; until then a slave
    // opened here keeps the line from hanging up between opens.
    if (!slave_.empty()) hold_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (hold_ >= 0) ::close(hold_);
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return master_ >= 0 && !slave_.empty(); }
  const std::string& slave() const { return slave_; }
  void UseFor(int port) const { SetSetting("serial.port" + std::to_string(port) + ".path", slave_); }

  // Reads until `count` bytes came or nothing more comes within timeout_ms.
  std::string Read(size_t count, int timeout_ms = 2000) const {
    std::string out;
    while (out.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) break;
      char buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out;
  }
  // Everything that is waiting, after a short quiet time.
  std::string Drain(int quiet_ms = 100) const { return Read(SIZE_MAX, quiet_ms); }
  // Sends bytes to the terminal, as the device would.
  bool Write(const std::string& bytes) const {
    return ::write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }

 private:
  int master_ = -1;
  int hold_ = -1;
  std::string slave_;
};

// A loopback plug on the pseudo-terminal: what the port sends comes back.
class LoopbackPlug {
 public:
  explicit LoopbackPlug(const Pty& pty) : thread_([this, &pty] {
      while (!stop_) {
        const std::string s = pty.Read(1, 20);
        if (!s.empty()) pty.Write(s);
      }
    }) {}
  ~LoopbackPlug() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
