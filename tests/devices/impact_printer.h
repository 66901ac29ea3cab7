// An impact printer on a pseudo-terminal: the terminal asks it for its
// status (DLE EOT 2) before every write, and it answers with status(); an
// answer can also be queued to follow a given command (the slip question
// ESC v, for example). Everything else the terminal sends is kept for
// Printed().
#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pty_fixture.h"

class ImpactPrinter {
 public:
  static constexpr int kSilent = -1;
  static inline const std::string kAsk = std::string("\x10\x04\x02", 3);

  explicit ImpactPrinter(int status = 0x12) : status_(status) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ImpactPrinter() {
    stop_ = true;
    thread_.join();
  }
  ImpactPrinter(const ImpactPrinter&) = delete;
  ImpactPrinter& operator=(const ImpactPrinter&) = delete;

  bool ok() const { return pty_.ok(); }
  void UseFor(int port) const { pty_.UseFor(port); }
  // The status byte of the next answers; kSilent: no answer.
  void SetStatus(int status) { status_ = status; }
  // After the next `command`, answers `reply` once.
  void ReplyAfter(const std::string& command, const std::string& reply) {
    std::lock_guard lock(mu_);
    replies_.emplace_back(command, reply);
  }
  // What was printed (status questions left out), waiting until `count`
  // bytes came or nothing more comes within timeout_ms; taken. Bytes that
  // are due are waited for up to 30 s (a loaded machine may hold this
  // printer's thread back); without a count, a quiet 300 ms ends the wait
  // (real time: the driver writes from its own thread, on no test clock).
  std::string Printed(size_t count = SIZE_MAX, int timeout_ms = -1) {
    if (timeout_ms < 0) timeout_ms = count == SIZE_MAX ? 300 : 30000;
    auto last = std::chrono::steady_clock::now();
    size_t seen = 0;
    for (;;) {
      {
        std::lock_guard lock(mu_);
        if (printed_.size() >= count) break;
        if (printed_.size() != seen) {
          seen = printed_.size();
          last = std::chrono::steady_clock::now();
        }
      }
      if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(timeout_ms)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard lock(mu_);
    return std::exchange(printed_, std::string());
  }

 private:
  static bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }
  void Run() {
    while (!stop_) {
      const std::string got = pty_.Read(1, 10);
      if (got.empty()) continue;
      std::string answer;
      {
        std::lock_guard lock(mu_);
        printed_ += got;
        if (EndsWith(printed_, kAsk)) {
          printed_.resize(printed_.size() - kAsk.size());
          if (status_ != kSilent) answer = std::string(1, char(status_));
        } else {
          for (auto it = replies_.begin(); it != replies_.end(); ++it) {
            if (EndsWith(printed_, it->first)) {
              answer = it->second;
              replies_.erase(it);
              break;
            }
          }
        }
      }
      if (!answer.empty()) pty_.Write(answer);
    }
  }

  Pty pty_;
  std::atomic<int> status_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> replies_;
  std::string printed_;
  std::thread thread_;
};
