// Another terminal of a test installation, played by the test: terminal n
// listens on 127.0.0.(10 + n), keeps every request it reads and answers each
// with what its `answer` makes of it (nothing: no answer, the link closed).
// It takes one request a link, or with `whole_links` every request of a link
// until the peer closes it.
// Tests set "net.peer_base" to 127.0.0.10; every address is on loopback.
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

class FakeTerminal {
 public:
  using Answer = std::function<std::vector<uint8_t>(const ni_packet& request)>;
  // Listens on `port`, or with port 0 on a free one, which becomes the
  // setting "net.port" (terminals of one test share it).
  FakeTerminal(int n, Answer answer, int port = 0, bool whole_links = false)
      : answer_(std::move(answer)), whole_links_(whole_links) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    const std::string host = "127.0.0." + std::to_string(10 + n);
    ::inet_pton(AF_INET, host.c_str(), &sa.sin_addr);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0) << host;
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    if (port == 0) SetSetting("net.port", std::to_string(port_));
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  int port() const { return port_; }
  std::vector<ni_packet> requests() {
    std::lock_guard l(mu_);
    return requests_;
  }
  // The links accepted so far.
  int links() const { return links_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int link = ::accept(fd_, nullptr, nullptr);
      if (link < 0) continue;
      ++links_;
      ni_packet request{};
      while (!stop_ && NiReadPacket(link, &request, 3) >= 0) {
        {
          std::lock_guard l(mu_);
          requests_.push_back(request);
        }
        const std::vector<uint8_t> a = answer_(request);
        if (a.empty()) break;
        ::send(link, a.data(), a.size(), MSG_NOSIGNAL);
        if (!whole_links_) break;
      }
      ::close(link);
    }
  }

  Answer answer_;
  bool whole_links_;
  std::atomic<int> links_{0};
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<ni_packet> requests_;
  std::thread thread_;
};

// An answer packet: the request's command, the answer flag and the
// request's origin bits.
inline std::vector<uint8_t> NiReply(const ni_packet& request, const std::vector<uint8_t>& payload,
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
inline std::vector<uint8_t> NiResult(const ni_packet& request, int32_t result, uint16_t extra = 0) {
  std::vector<uint8_t> p(9, 0);
  std::memcpy(&p[1], &result, 4);
  std::memcpy(&p[5], &extra, 2);
  return NiReply(request, p, result < 0 ? kNiError : 0);
}
