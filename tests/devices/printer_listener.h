// A network printer on 127.0.0.1 for tests: accepts links one after
// another on an ephemeral port, records every byte that arrives and answers
// each status question (DLE EOT 2) with a fixed status byte, or stays silent.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PrinterListener {
 public:
  static constexpr int kSilent = -1;

  explicit PrinterListener(int status = 0x00) : status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) < 0 || ::listen(fd_, 8) < 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) < 0)
      return;
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~PrinterListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const Client& c : clients_) ::close(c.fd);
    if (fd_ >= 0) ::close(fd_);
  }
  PrinterListener(const PrinterListener&) = delete;
  PrinterListener& operator=(const PrinterListener&) = delete;

  bool ok() const { return port_ != 0; }
  // The status byte answered from now on.
  void SetStatus(int status) { status_ = status; }
  int port() const { return port_; }

  // What arrived so far, after waiting until at least `count` bytes came
  // or timeout_ms passed (a bound for a hang, never reached when they come).
  std::string Received(size_t count = 0, int timeout_ms = 30000) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return got_.size() >= count; });
    return got_;
  }
  int Links() {
    std::lock_guard<std::mutex> lock(m_);
    return links_;
  }
  // Links the terminal has closed again.
  int Closed() {
    std::lock_guard<std::mutex> lock(m_);
    return closed_;
  }

 private:
  struct Client {
    int fd;
    std::string tail;  // last bytes, to find a question split across reads
  };

  void Run() {
    while (!stop_) {
      std::vector<pollfd> p{{fd_, POLLIN, 0}};
      for (const Client& c : clients_) p.push_back({c.fd, POLLIN, 0});
      if (::poll(p.data(), p.size(), 20) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          clients_.push_back({c, {}});
          std::lock_guard<std::mutex> lock(m_);
          ++links_;
        }
      }
      for (size_t i = 1; i < p.size(); ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Client& c = clients_[i - 1];
        char buf[512];
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
          ::close(c.fd);
          c.fd = -1;
          std::lock_guard<std::mutex> lock(m_);
          ++closed_;
          continue;
        }
        Take(c, std::string(buf, size_t(n)));
      }
      std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
    }
  }

  void Take(Client& c, const std::string& bytes) {
    static const std::string kAsk("\x10\x04\x02", 3);
    std::string scan = c.tail + bytes;
    size_t questions = 0;
    for (size_t at = scan.find(kAsk); at != std::string::npos; at = scan.find(kAsk, at + 3)) ++questions;
    // Up to two uncounted bytes may begin a question that the next read ends.
    const size_t last = scan.rfind(kAsk);
    const size_t from = last == std::string::npos ? 0 : last + 3;
    const size_t keep = std::min<size_t>(2, scan.size() - from);
    c.tail = scan.substr(scan.size() - keep);
    {
      std::lock_guard<std::mutex> lock(m_);
      got_ += bytes;
    }
    cv_.notify_all();
    if (status_ != kSilent)
      for (size_t q = 0; q < questions; ++q) {
        const char s = char(status_.load());
        (void)::send(c.fd, &s, 1, MSG_NOSIGNAL);
      }
  }

  std::atomic<int> status_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<Client> clients_;
  std::mutex m_;
  std::condition_variable cv_;
  std::string got_;
  int links_ = 0, closed_ = 0;
};

// A TCP port of 127.0.0.1 that nobody listens on.
inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(fd);
  return ntohs(sa.sin_port);
}
