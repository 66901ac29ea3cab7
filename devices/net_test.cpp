#include "devices/net_test.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "devices/device_layer.h"
#include "devices/net_printer.h"
#include "devices/net_setup.h"
#include "platform/console.h"
#include "platform/net_watch.h"
#include "platform/settings.h"
#include "store/file_watch.h"
#include "store/reg_num.h"

std::atomic<uint8_t> ubIrcTestflag{0};

namespace {

constexpr uint8_t DLE = 0x10, STX = 0x02, ETX = 0x03;
constexpr uint8_t kRequest = 0xA1, kAnswer = 0xA2;
constexpr int kRequestLen = 7;
constexpr int kDatagramMax = 40;
constexpr int kEchoBacklog = 32;
constexpr int kRounds = 100;
// How soon an own address that could not be bound is tried again the first
// time; each failure in a row doubles the wait up to kLongestCheckMs. A
// change of what the address is made of (a setting, the register number)
// wakes the echo server at once; while it listens (or has no address) it
// still looks every kLongestCheckMs.
constexpr int kAddressCheckMs = 1000;
constexpr int kLongestCheckMs = 8000;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits for `events` on fd or the stop signal: 1 ready, 0 time-out or a
// byte on `moved_fd` (read off; -1: none) (timeout_ms < 0 waits without
// limit), -1 stop requested or a failed wait.
int WaitReady(int fd, short events, int timeout_ms, int wake_fd, int moved_fd = -1) {
  pollfd p[3] = {{fd, events, 0}, {wake_fd, POLLIN, 0}, {moved_fd, POLLIN, 0}};
  for (;;) {
    const int r = ::poll(p, 3, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || p[1].revents) return -1;
    if (p[2].revents) {
      char sink[64];
      while (::read(moved_fd, sink, sizeof sink) > 0) {
      }
      if (!p[0].revents) return 0;
    }
    if (r == 0) return 0;
    return 1;
  }
}

// Written to when the own address may have moved; open for the process's
// life, so a watch never writes to a descriptor closed meanwhile.
int g_moved[2] = {-1, -1};

void AddressMayHaveMoved() {
  if (g_moved[1] < 0) return;
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_moved[1], &b, 1);
}

// -1: the programmed data (with the register number) attached anew.
void DataWritten(int file) {
  if (file < 0) AddressMayHaveMoved();
}

// The pipe and the watches, once. The read end, -1 when the pipe cannot be
// had (the address is then looked at on the time-outs only).
int MovedFd() {
  static const bool made = [] {
    if (::pipe2(g_moved, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    AddNetWatch(AddressMayHaveMoved);
    AddFileChangeWatch(DataWritten);
    return true;
  }();
  return made ? g_moved[0] : -1;
}

int BoundPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

bool MakeAddress(const std::string& host, long port, sockaddr_in* sa) {
  *sa = sockaddr_in{};
  sa->sin_family = AF_INET;
  sa->sin_port = htons(uint16_t(port));
  return port >= 0 && port <= 65535 && ::inet_pton(AF_INET, host.c_str(), &sa->sin_addr) == 1;
}

// This terminal's own address: base + register number, where the other
// terminals' line tests connect. false while it is not known.
bool OwnAddress(in_addr* a) { return TerminalAddress(GetRegNum(), a) == 0 && a->s_addr != 0; }

// A listening socket on `own`; -1 when it cannot be opened (the reason goes
// to the console when `report`).
int OpenEchoSocket(in_addr own, bool report) {
  char host[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &own, host, sizeof host);
  const long port = SettingInt("net.test_port", 2010);
  sockaddr_in sa;
  if (!MakeAddress(host, port, &sa)) {
    if (report) ConsolePrintf("line test: bad echo port %ld\n\r", port);
    return -1;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, kEchoBacklog) != 0) {
    if (report) ConsolePrintf("line test: echo server on %s port %ld: %s\n\r", host, port, std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

// The echo server's listening socket, kept on this terminal's own address
// only: a new register number moves it, and an address that cannot be bound
// yet (no register number before a first start's set-up, not yet on the
// interface) is tried again. Used by one thread at a time.
class EchoListener {
 public:
  // Listens on the own address unless it does already; `port` gets the
  // bound port (0 while not listening). false while it cannot; the reason
  // goes to the console once for each address.
  bool Update(std::atomic<int>& port);
  int fd() const { return fd_; }
  // How long the echo server may wait before the next Update.
  int WaitMs() const { return fd_ < 0 && addr_ != 0 ? retry_ms_ : kLongestCheckMs; }
  // Stops listening and forgets the address.
  void Close(std::atomic<int>& port) {
    CloseFd(fd_);
    port = 0;
    addr_ = 0;
    tried_ = false;
  }

 private:
  int fd_ = -1;
  uint32_t addr_ = 0;  // the address fd_ is (or is to be) bound to; 0 none
  bool tried_ = false;
  int retry_ms_ = kAddressCheckMs;
};

bool EchoListener::Update(std::atomic<int>& port) {
  in_addr own{};
  const uint32_t want = OwnAddress(&own) ? own.s_addr : 0;
  if (want == addr_ && fd_ >= 0) return true;
  const bool report = want != addr_ || !tried_;
  if (want != addr_) {
    // The old address is another terminal's now.
    Close(port);
    addr_ = want;
  }
  tried_ = true;
  if (want == 0) {
    // A terminal with no number yet has no address either: nothing to say.
    if (report && GetRegNum() != 0)
      ConsolePrintf("line test: no address of this terminal (register %d, net.peer_base %s)\n\r", GetRegNum(),
                    Setting("net.peer_base", "192.168.0.10").c_str());
    return false;
  }
  fd_ = OpenEchoSocket(own, report);
  if (fd_ < 0) {
    retry_ms_ = report ? kAddressCheckMs : std::min(retry_ms_ * 2, kLongestCheckMs);
    return false;
  }
  retry_ms_ = kAddressCheckMs;
  port = BoundPort(fd_);
  return true;
}

// The two service threads, their sockets and the pipe that wakes them.
struct Services {
  std::mutex mu;
  bool running = false;
  int wake[2] = {-1, -1};
  EchoListener echo_listen;
  int udp_fd = -1;
  std::atomic<int> echo_port{0}, udp_port{0};
  std::thread echo, udp;

  void Stop();
  // The process may end while they run: they must not outlive the sockets.
  ~Services() { Stop(); }
};

Services& Svc() {
  static Services s;
  return s;
}

void Services::Stop() {
  std::lock_guard lock(mu);
  if (!running) return;
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake[1], &b, 1);
  if (echo.joinable()) echo.join();
  if (udp.joinable()) udp.join();
  echo_listen.Close(echo_port);
  CloseFd(udp_fd);
  CloseFd(wake[0]);
  CloseFd(wake[1]);
  udp_port = 0;
  running = false;
}

int OpenDiscoverySocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    ConsolePrintf("\r\n** socket **\r\n: %s\n\r", std::strerror(errno));
    return -1;
  }
  sockaddr_in sa;
  const std::string host = Setting("net.discovery_bind", "255.255.255.255");
  const int on = 1;
  if (!MakeAddress(host, SettingInt("net.discovery_port", 2001), &sa) ||
      ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ConsolePrintf("discovery: cannot listen on %s: %s\n\r", host.c_str(), std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends all of data on a non-blocking link, giving up when the peer takes
// nothing for idle_ms or a stop is asked.
bool SendAllWaiting(int fd, const uint8_t* data, size_t length, int idle_ms, int wake_fd) {
  size_t done = 0;
  while (done < length) {
    if (WaitReady(fd, POLLOUT, idle_ms, wake_fd) <= 0) return false;
    const ssize_t n = ::send(fd, data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// One link at a time; each chunk goes straight back. A link silent for the
// idle time is closed so that one stuck peer cannot keep the others out.
void IRCTest_Listenthread(Services* s) {
  uint8_t buf[kTestPacketLen];
  const int wake_fd = s->wake[0];
  const int moved_fd = MovedFd();
  for (;;) {
    s->echo_listen.Update(s->echo_port);
    // Without a socket (fd -1) this only waits for the next look or a move.
    const int wait_ms = moved_fd < 0 ? kAddressCheckMs : s->echo_listen.WaitMs();
    const int r = WaitReady(s->echo_listen.fd(), POLLIN, wait_ms, wake_fd, moved_fd);
    if (r < 0) return;
    if (r == 0) continue;
    const int link = ::accept4(s->echo_listen.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (link < 0) {
      // A failed accept is tried again; out of descriptors the pending link
      // keeps the socket readable, so pause rather than spin.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        if (WaitReady(wake_fd, POLLIN, 100, wake_fd) != 0) return;
      continue;
    }
    const int idle_ms = int(std::clamp(SettingInt("net.test_idle_ms", 3000), 1L, 3600000L));
    for (;;) {
      if (WaitReady(link, POLLIN, idle_ms, wake_fd) <= 0) break;
      const ssize_t n = ::recv(link, buf, sizeof buf, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) break;
      if (!SendAllWaiting(link, buf, size_t(n), idle_ms, wake_fd)) break;
    }
    ::close(link);
  }
}

// Requests of any other size or content are not answered.
void IRC_BroadRecvthread(int udp_fd, int wake_fd) {
  uint8_t buf[kDatagramMax];
  for (;;) {
    // Only a datagram or the stop ends the wait.
    const int r = WaitReady(udp_fd, POLLIN, -1, wake_fd);
    if (r < 0) return;
    if (r == 0) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // MSG_TRUNC gives the datagram's real length, so a longer one whose
    // first bytes look right is still refused.
    const ssize_t n = ::recvfrom(udp_fd, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0 || n > kDatagramMax || from.sin_family != AF_INET) continue;
    if (broad_udp_check(buf, int(n)) != 0) continue;
    char text[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) udp_irc(text);
  }
}

}  // namespace

int broad_udp_check(const uint8_t* packet, int length) {
  if (packet == nullptr || length != kRequestLen) return 1;
  const int reg = GetRegNum();
  const bool ok = packet[0] == DLE && packet[1] == STX && packet[2] == kRequest && packet[4] == reg &&
                  packet[5] == DLE && packet[6] == ETX;
  return ok ? 0 : 1;
}

int udp_irc(const char* address) {
  sockaddr_in sa;
  if (address == nullptr || !MakeAddress(address, SettingInt("net.discovery_answer_port", 2002), &sa)) return 1;
  const uint8_t answer[6] = {DLE, STX, kAnswer, uint8_t(GetRegNum()), DLE, ETX};
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 1;
  // The asker takes the answer's source as this terminal's address: send it
  // from the own address where this host has it (several terminals on one
  // host, or several interfaces), else from whatever the route gives.
  sockaddr_in own{};
  own.sin_family = AF_INET;
  if (OwnAddress(&own.sin_addr)) ::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own);
  const ssize_t n = ::sendto(fd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::close(fd);
  return n == ssize_t(sizeof answer) ? 0 : 1;
}

int IRCTest_Threadinit() {
  if (SettingInt("net.test_threads", 1) == 0) return 0;
  Services& s = Svc();
  std::lock_guard lock(s.mu);
  if (s.running) return 0;
  if (::pipe2(s.wake, O_CLOEXEC) != 0) {
    ConsolePrintf("line test: %s\n\r", std::strerror(errno));
    return -1;
  }
  s.running = true;
  // The echo thread runs even when it cannot listen yet: it listens as soon
  // as the own address can be bound.
  const bool echo_ok = s.echo_listen.Update(s.echo_port);
  s.echo = std::thread(IRCTest_Listenthread, &s);
  s.udp_fd = OpenDiscoverySocket();
  if (s.udp_fd >= 0) {
    s.udp_port = BoundPort(s.udp_fd);
    s.udp = std::thread(IRC_BroadRecvthread, s.udp_fd, s.wake[0]);
  }
  return echo_ok && s.udp_fd >= 0 ? 0 : -1;
}

void IRCTest_Threadstop() { Svc().Stop(); }

int IrcEchoPort() { return Svc().echo_port; }
int IrcDiscoveryPort() { return Svc().udp_port; }

int IRC_SystemTest(int reg) {
  ubIrcTestflag = 1;
  int fd = -1;
  auto finish = [&fd](int rc) {
    if (fd >= 0) ::close(fd);
    ubIrcTestflag = 0;
    return rc;
  };
  in_addr peer{};
  sockaddr_in sa{};
  if (TerminalAddress(reg, &peer) != 0) return finish(1);
  sa.sin_family = AF_INET;
  sa.sin_addr = peer;
  const long port = SettingInt("net.test_port", 2010);
  if (port <= 0 || port > 65535) return finish(1);
  sa.sin_port = htons(uint16_t(port));
  fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return finish(1);
  const int connect_s = int(std::max(1L, SettingInt("net.test_connect_s", 5)));
  if (connect_nonb(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa, connect_s) != 0) {
    fd = -1;  // connect_nonb closed it
    return finish(1);
  }
  const int recv_s = int(std::max(1L, SettingInt("net.test_recv_s", 5)));
  // A peer that stops reading fails the send instead of holding the dialog.
  const timeval tv{recv_s, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

  uint8_t echo[kTestPacketLen];
  for (int round = 0; round < kRounds; ++round) {
    ssize_t sent;
    do sent = ::send(fd, Test_Packet, kTestPacketLen, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != kTestPacketLen) return finish(2);
    // The echo may come back in parts; all 1024 bytes are compared.
    if (receive_nonb(fd, echo, kTestPacketLen, recv_s) != kTestPacketLen) return finish(3);
    if (std::memcmp(echo, Test_Packet, kTestPacketLen) != 0) return finish(4);
  }
  return finish(0);
}

int getIrcTestFlag() { return ubIrcTestflag; }
