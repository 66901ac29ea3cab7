// Another terminal of a test installation, on loopback: terminal n listens
// on 127.0.0.(10 + n) at the port it sets as "net.port". It keeps every
// request it reads and answers each, on the request's link, with what
// `answer` makes of it (an empty answer: the link is closed unanswered).
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "platform/settings.h"

class PeerTerminal {
 public:
  using Answer = std::function<std::vector<uint8_t>(const ni_packet& request)>;
  explicit PeerTerminal(Answer answer, int terminal = 2) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    const std::string host = "127.0.0." + std::to_string(10 + terminal);
    ::inet_pton(AF_INET, host.c_str(), &sa.sin_addr);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    SetSetting("net.port", std::to_string(ntohs(sa.sin_port)));
    thread_ = std::thread([this] { Run(); });
  }
  ~PeerTerminal() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  PeerTerminal(const PeerTerminal&) = delete;
  PeerTerminal& operator=(const PeerTerminal&) = delete;

  std::vector<ni_packet> requests() {
    std::lock_guard l(mu_);
    return requests_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int link = ::accept(fd_, nullptr, nullptr);
      if (link < 0) continue;
      ni_packet request{};
      if (NiReadPacket(link, &request, 3) >= 0) {
        {
          std::lock_guard l(mu_);
          requests_.push_back(request);
        }
        const std::vector<uint8_t> a = answer_(request);
        if (!a.empty()) ::send(link, a.data(), a.size(), MSG_NOSIGNAL);
      }
      ::close(link);
    }
  }

  Answer answer_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<ni_packet> requests_;
  std::thread thread_;
};

// An answer packet: the request's command, answer flag and origin bits.
inline std::vector<uint8_t> Reply(const ni_packet& request, const std::vector<uint8_t>& payload,
                                  uint16_t extra_flags = 0) {
  std::vector<uint8_t> out(kNiHeadLen + payload.size());
  const uint16_t flags = uint16_t((request.flags & kNiOrigins) | 0x0D | extra_flags);
  const uint16_t length = uint16_t(payload.size());
  std::memcpy(&out[0], &request.command, 2);
  std::memcpy(&out[2], &flags, 2);
  std::memcpy(&out[4], &length, 2);
  std::copy(payload.begin(), payload.end(), out.begin() + kNiHeadLen);
  return out;
}

// The standard answer: result at payload 1-4, extra at 5-6.
inline std::vector<uint8_t> Result(const ni_packet& request, int32_t result, uint16_t extra = 0) {
  std::vector<uint8_t> p(9, 0);
  std::memcpy(&p[1], &result, 4);
  std::memcpy(&p[5], &extra, 2);
  return Reply(request, p, result < 0 ? kNiError : 0);
}
