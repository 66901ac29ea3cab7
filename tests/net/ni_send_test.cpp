#include "net/ni_send.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/discovery.h"
#include "net/irc_requests.h"
#include "net/link.h"
#include "net/ni_packet.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/recording_bridge.h"
#include "store/shell_state.h"
#include "support/platform/wait.h"

namespace {

sockaddr_in Loopback(const char* host, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  ::inet_pton(AF_INET, host, &sa.sin_addr);
  return sa;
}

int BoundPort(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

ni_packet Packet(uint16_t command, uint16_t flags, std::vector<uint8_t> payload) {
  ni_packet p{};
  p.command = command;
  p.flags = flags;
  p.length = uint16_t(payload.size());
  if (!payload.empty()) std::memcpy(p.data, payload.data(), payload.size());
  return p;
}

// Terminal 2 of a test installation: a listener on 127.0.0.12 that runs
// `serve` on each link it accepts (the link is closed after it), counting
// the requests read.
class FakeTerminal {
 public:
  using Serve = std::function<void(int link, const ni_packet& request)>;
  explicit FakeTerminal(Serve serve) : serve_(std::move(serve)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = Loopback("127.0.0.12", 0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    SetSetting("net.port", std::to_string(BoundPort(fd_)));
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int requests() const { return requests_; }
  // Waits until the requester has closed `n` links and every request they
  // carried was read.
  ::testing::AssertionResult LinksDone(int n) const {
    return WaitUntil([&] { return links_ >= n; }, std::to_string(n) + " links closed");
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int link = ::accept(fd_, nullptr, nullptr);
      if (link < 0) continue;
      for (;;) {
        ni_packet request{};
        if (NiReadPacket(link, &request, 3) < 0) break;
        ++requests_;
        serve_(link, request);
        if (stop_) break;
      }
      ::close(link);
      ++links_;
    }
  }

  Serve serve_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> links_{0};
  std::thread thread_;
};

void Send(int link, const ni_packet& p) {
  ASSERT_EQ(::send(link, &p, kNiHeadLen + p.length, MSG_NOSIGNAL), ssize_t(kNiHeadLen + p.length));
}

// A standard answer to `request` with `result`, the error-result flag as given.
ni_packet Answer(const ni_packet& request, int32_t result, bool error_flag) {
  std::vector<uint8_t> payload(9, 0);
  std::memcpy(&payload[1], &result, 4);
  return Packet(request.command, uint16_t(0x0D | (error_flag ? kNiError : 0) | (request.flags & kNiOrigins)),
                payload);
}

// What the register task of a test got, and that it got it.
ULONG g_result;
std::atomic<bool> g_done{false};

class NiSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A register task an earlier test started has ended its request for good.
    g_result = ~0u;
    g_done = false;
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
    SetSetting("net.installation_id", "");
    Shell().SetOffReg(0);
  }
  // A request from the register's send buffer to terminal 2.
  int Request(uint16_t command = 0x3607) {
    NiBufferLock lock(0);
    EXPECT_TRUE(lock.ok());
    MkNiMhead(command, kNiOriginReg, &lock.tx(), 3);
    return PipeCom(-1, 2, 3, &lock.tx(), 0);
  }
};

TEST_F(NiSendTest, TheHeadCarriesTheGroupAndTheShiftedCommandExceptForIdQueryAndEcho) {
  struct Case {
    const char* id;
    uint16_t command, wire;
    uint8_t g0, g1;
  } cases[] = {
      {"", 0x3607, 0x3607, 0, 0},
      {"010205", 0x3607, 0x3602, 0x01, 0x02},
      {"010205", 0x6A07, 0x6A07, 0x01, 0x02},
      {"010205", 0x9998, 0x9998, 0x01, 0x02},
      {"010200", 0x0003, 0x0003, 0x01, 0x02},
      {"0102FF", 0x0001, 0xFF02, 0x01, 0x02},  // 16-bit arithmetic
      {"FF0000", 0x3607, 0x3607, 0, 0},        // first byte 0xFF: blank
  };
  for (const Case& c : cases) {
    SetSetting("net.installation_id", c.id);
    ni_packet p{};
    MkNiMhead(c.command, 0x0C, &p, 9);
    EXPECT_EQ(p.command, c.wire) << c.id;
    EXPECT_EQ(p.group[0], c.g0) << c.id;
    EXPECT_EQ(p.group[1], c.g1) << c.id;
    EXPECT_EQ(p.flags, 0x0C);
    EXPECT_EQ(p.length, 9);
  }
}

TEST_F(NiSendTest, OnlyThisInstallationsGroupIsTakenAndItsShiftUndone) {
  struct Case {
    const char* own;
    uint16_t wire;
    uint8_t g0, g1;
    int result;
    uint16_t served;
  } cases[] = {
      {"", 0x3607, 0, 0, 0, 0x3607},            // both blank: nothing shifted
      {"", 0x3602, 0x01, 0x02, -1, 0},          // a group to a blank terminal
      {"010205", 0x3602, 0x01, 0x02, 0, 0x3607},
      {"010205", 0x3607, 0, 0, -1, 0},          // a blank sender to a terminal with an id
      {"010205", 0x3602, 0x01, 0x03, -1, 0},    // another shop
      {"010205", 0x9998, 0x07, 0x07, 0, 0x9998},
      {"010205", 0x6A07, 0, 0, 0, 0x6A07},
      {"", 0x6A07, 0x01, 0x02, 0, 0x6A07},
      {"0000AA", 0x3607, 0, 0, 0, 0x3607},      // group 0000 is not an id: taken as blank
  };
  for (const Case& c : cases) {
    SetSetting("net.installation_id", c.own);
    ni_packet p = Packet(c.wire, 0x20, {});
    p.group[0] = c.g0;
    p.group[1] = c.g1;
    EXPECT_EQ(NiAcceptGroup(&p), c.result) << c.own << " " << std::hex << c.wire;
    if (c.result == 0) {
      EXPECT_EQ(p.command, c.served) << c.own << " " << std::hex << c.wire;
    }
  }
}

TEST_F(NiSendTest, TerminalNumberOfAnAddress) {
  // Only the address text is read: nothing is sent.
  SetSetting("net.peer_base", "127.0.0.20");
  EXPECT_EQ(GetDestNum("127.0.0.52"), 32);
  EXPECT_EQ(GetDestNum("127.0.0.21"), 1);
  EXPECT_EQ(GetDestNum(""), -20);
  SetSetting("net.peer_base", "127.0.0.10");
  EXPECT_EQ(GetDestNum("127.0.0.13"), 3);
}

TEST_F(NiSendTest, PipeComGivesTheErrorOfAnErrorAnswerAndZeroOtherwise) {
  struct Case {
    int32_t result;
    bool flag;
    int expected;
  } cases[] = {{-7, true, -7}, {-7, false, 0}, {5, false, 0}, {-69, true, -69}};
  for (const Case& c : cases) {
    FakeTerminal peer([&](int link, const ni_packet& r) { Send(link, Answer(r, c.result, c.flag)); });
    EXPECT_EQ(Request(), c.expected);
    int32_t in_slot;
    std::memcpy(&in_slot, axAppNiRxbuff[0].bytes() + 9, 4);
    EXPECT_EQ(in_slot, c.result);
  }
}

TEST_F(NiSendTest, AnAnswerOfAnotherCommandIsPassedOverForTheRightOne) {
  SetSetting("net.retries", "1");
  FakeTerminal peer([](int link, const ni_packet& r) {
    ni_packet stranger = Answer(r, 1, false);
    stranger.command = 0x1111;
    Send(link, stranger);
    Send(link, Answer(r, -51, true));
  });
  EXPECT_EQ(Request(), -51);
  EXPECT_EQ(peer.requests(), 1);
}

TEST_F(NiSendTest, NoWholeAnswerIsOfflineWithTheTerminalKept) {
  const std::function<void(int, const ni_packet&)> faults[] = {
      [](int link, const ni_packet&) { ::shutdown(link, SHUT_RDWR); },  // closed before the answer
      [](int link, const ni_packet& r) {                                   // half an answer, then closed
        const ni_packet a = Answer(r, 0, false);
        ::send(link, &a, 12, MSG_NOSIGNAL);
        ::shutdown(link, SHUT_RDWR);
      },
      [](int link, const ni_packet& r) {  // a head announcing more than 3000 bytes
        ni_packet a = Answer(r, 0, false);
        a.length = 3001;
        ::send(link, &a, kNiHeadLen + 9, MSG_NOSIGNAL);
      },
  };
  for (const auto& fault : faults) {
    FakeTerminal peer(fault);
    Shell().SetOffReg(0);
    EXPECT_EQ(Request(), kNiOffline);
    EXPECT_EQ(Shell().OffReg(), 2);
  }
}

TEST_F(NiSendTest, ASilentTerminalIsWaitedOnForEveryTryAndAskedOnce) {
  SetSetting("net.retries", "2");
  FakeTerminal peer([](int, const ni_packet&) {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Request(), kNiOffline);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(peer.LinksDone(1));
  EXPECT_EQ(peer.requests(), 1);
  EXPECT_GE(took, std::chrono::milliseconds(2900));  // three waits of a second
  EXPECT_LT(took, std::chrono::seconds(10));
}

// A check master slower than one answer wait posts a paid check (operation
// 7, the paid-check ring) once: the retry waits for its answer instead of
// handing it the request a second time on the link it is serving.
TEST_F(NiSendTest, ASlowMasterPostsARetriedPaidCheckOnce) {
  SetSetting("net.retries", "1");
  std::atomic<int> posted{0};
  FakeTerminal master([&posted](int link, const ni_packet& r) {
    // Real time: slower than the answer wait, which is a time-out on the socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ++posted;
    ni_packet a = r;
    a.flags = uint16_t(0x01 | (r.flags & (kNiOrigins | 0x0C)));
    a.length = 480;
    Send(link, a);
  });
  std::vector<uint8_t> check(468 + 56, 0);
  check[1] = 0x01;
  check[14] = 1;
  EXPECT_EQ(ChkInq(89, 198, 2, 7, check.data(), 1), 0);
  EXPECT_TRUE(master.LinksDone(1));
  EXPECT_EQ(master.requests(), 1);
  EXPECT_EQ(posted, 1);
}

TEST_F(NiSendTest, NoTerminalListeningIsOffline) {
  SetSetting("net.port", "1");  // nobody listens on port 1 of 127.0.0.12
  EXPECT_EQ(Request(), kNiOffline);
  EXPECT_EQ(Shell().OffReg(), 2);
  NiBufferLock lock(0);
  MkNiMhead(0x3607, 0x20, &lock.tx(), 3);
  EXPECT_EQ(PipeCom(-1, 33, 3, &lock.tx(), 0), kNiOffline);  // no such terminal
  EXPECT_EQ(PipeCom(-1, 2, 3001, &lock.tx(), 0), kNiOffline);  // no such payload
}

TEST_F(NiSendTest, DestinationZeroSendsTheBytesAsGiven) {
  std::vector<uint8_t> got;
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const uint8_t raw[5] = {1, 2, 3, 4, 5};
  ni_packet p{};
  std::memcpy(p.bytes(), raw, sizeof raw);
  EXPECT_EQ(AppNiSend(nullptr, fds[0], 0, 0, &p, 5, kNiSlotServer, 0), 0);
  uint8_t buf[16];
  EXPECT_EQ(::recv(fds[1], buf, sizeof buf, MSG_DONTWAIT), 5);
  EXPECT_EQ(std::memcmp(buf, raw, 5), 0);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(NiSendTest, TheStandardAnswer) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  SetSetting("net.installation_id", "010205");
  EXPECT_EQ(SendResult(fds[0], 0x3607, 3, 0x20 | 0x04, -69, 0x1234), 0);
  ni_packet a{};
  ASSERT_EQ(NiReadPacket(fds[1], &a, 1), 17);
  EXPECT_EQ(a.command, 0x3602);  // as the request came on the wire
  EXPECT_EQ(a.flags, 0x2F);      // origin kept, fragment bits not, error flag
  EXPECT_EQ(a.length, 9);
  int32_t result;
  uint16_t extra;
  std::memcpy(&result, a.data + 1, 4);
  std::memcpy(&extra, a.data + 5, 2);
  EXPECT_EQ(result, -69);
  EXPECT_EQ(extra, 0x1234);
  ::close(fds[0]);
  ::close(fds[1]);
}

// The screen of the register task while it waits: a bridge that counts the
// repaints and tries a second request from inside one, as a key run by
// the repainting window would.
class WaitingScreen : public RecordingBridge {
 public:
  void RefreshEvents(remote_global*) override {
    ++repaints;
    NiBufferLock again(0);
    if (!again.ok()) ++refused;
  }
  std::atomic<int> repaints{0}, refused{0};
};

TEST_F(NiSendTest, TheRegisterTaskWaitingRepaintsAndNamesTheTerminal) {
  FakeTerminal peer([](int link, const ni_packet& r) {
    // Real time: the requester repaints while it waits on the socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Send(link, Answer(r, 0, false));
  });
  WaitingScreen screen;
  SetBridge(&screen);
  DspNotification(GetECRpxgp(), "BEFORE");
  ULONG tid = 0;
  ASSERT_EQ(t_create("ECRT", 220, 0, 0, 0, &tid), ERR_OK);
  const ULONG args[4] = {};
  ASSERT_EQ(t_start(tid, 0,
                    [](ULONG, ULONG, ULONG, ULONG) {
                      {
                        NiBufferLock lock(0);
                        MkNiMhead(0x3607, kNiOriginReg, &lock.tx(), 3);
                        g_result = ULONG(PipeCom(-1, 2, 3, &lock.tx(), 0));
                      }
                      g_done = true;
                      for (;;) tm_wkafter(100);
                    },
                    args),
            ERR_OK);
  ASSERT_TRUE(WaitUntil([] { return g_done.load(); }, "the request has ended"));
  EXPECT_EQ(int(g_result), 0);
  EXPECT_GT(screen.repaints, 2);
  EXPECT_EQ(screen.refused, screen.repaints);
  std::vector<std::string> lines = screen.TakeLines();
  std::vector<std::string> notes;
  for (const auto& l : lines)
    if (l.rfind("note ", 0) == 0) notes.push_back(l);
  EXPECT_EQ(notes, (std::vector<std::string>{"note BEFORE", "note WAITING FOR REG:2", "note BEFORE"}));
  SetBridge(nullptr);
}

TEST_F(NiSendTest, AnotherTaskWaitsForTheBufferInsteadOfOverwritingIt) {
  std::atomic<bool> second_held{false};
  std::optional<NiBufferLock> first;
  first.emplace(0);
  ASSERT_TRUE(first->ok());
  std::thread other([&] {
    NiBufferLock second(0);
    second_held = second.ok();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // real time: only time shows it stays blocked
  EXPECT_FALSE(second_held);
  first.reset();
  other.join();
  EXPECT_TRUE(second_held);
}

// Discovery: the answer of the wanted terminal from the terminals' range is
// taken; an answer from outside the range and one of another terminal are
// passed over.
TEST_F(NiSendTest, DiscoveryTakesOnlyTheWantedTerminalsAnswerFromTheRange) {
  const int asked = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at = Loopback("127.0.0.1", 0);
  ASSERT_EQ(::bind(asked, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  SetSetting("net.discovery_target", "127.0.0.1");
  SetSetting("net.discovery_port", std::to_string(BoundPort(asked)));
  // A free port for the answers.
  const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in any = Loopback("127.0.0.1", 0);
  ::bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any);
  const int answer_port = BoundPort(probe);
  ::close(probe);
  SetSetting("net.discovery_answer_port", std::to_string(answer_port));

  std::vector<uint8_t> request;
  std::thread answerer([&] {
    uint8_t buf[64];
    pollfd p{asked, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) return;
    const ssize_t n = ::recv(asked, buf, sizeof buf, 0);
    request.assign(buf, buf + std::max<ssize_t>(n, 0));
    auto answer_from = [&](const char* host, uint8_t terminal) {
      const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in from = Loopback(host, 0);
      ::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
      const uint8_t a[6] = {0x10, 0x02, 0xA2, terminal, 0x10, 0x03};
      sockaddr_in to = Loopback("127.0.0.1", answer_port);
      ::sendto(s, a, sizeof a, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      ::close(s);
    };
    answer_from("127.0.0.99", 6);  // outside the range
    answer_from("127.0.0.15", 5);  // another terminal
    answer_from("127.0.0.16", 6);
  });
  char address[INET_ADDRSTRLEN] = {};
  EXPECT_EQ(req_broadcast_irc(6, address), 0);
  answerer.join();
  EXPECT_STREQ(address, "127.0.0.16");
  ASSERT_EQ(request.size(), 7u);
  EXPECT_EQ(request[2], 0xA1);
  EXPECT_EQ(request[4], 6);
  ::close(asked);
}

}  // namespace
