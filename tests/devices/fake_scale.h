// A scale on a pseudo-terminal: serial port `port` is programmed as a SCALE
// of the given type, and a thread answers each command the terminal sends
// with what the test's function returns for it ("" for no answer).
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/record_files.h"

class FakeScale {
 public:
  using Answer = std::function<std::string(const std::string& command)>;

  FakeScale(int port, int type, Answer answer) : answer_(std::move(answer)) {
    EXPECT_TRUE(pty_.ok());
    pty_.UseFor(port);
    uint8_t rec[kPortRecSize];
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevScale);
    rec[kPortType] = uint8_t(type);
    EXPECT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    InitSerialPorts();
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeScale() {
    stop_ = true;
    thread_.join();
    CloseSerialPorts();
  }
  FakeScale(const FakeScale&) = delete;
  FakeScale& operator=(const FakeScale&) = delete;

  // The commands received so far, one per burst of bytes.
  std::vector<std::string> Commands() {
    std::lock_guard lock(mu_);
    return commands_;
  }

 private:
  void Run() {
    while (!stop_) {
      // The terminal writes a command byte by byte: a quiet 30 ms ends it.
      const std::string command = pty_.Read(SIZE_MAX, 30);
      if (command.empty()) continue;
      std::string reply;
      {
        std::lock_guard lock(mu_);
        commands_.push_back(command);
        reply = answer_(command);
      }
      if (!reply.empty()) pty_.Write(reply);
    }
  }

  Pty pty_;
  Answer answer_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> commands_;
  std::thread thread_;
};
