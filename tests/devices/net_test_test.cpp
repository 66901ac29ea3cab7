// The network line test on loopback: terminal n lives at 127.0.0.(10 + n).
// The echo server and the discovery answer of this process, and fake peers
// that corrupt, cut short or keep silent.
#include "devices/net_test.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_layer.h"
#include "platform/settings.h"
#include "store/reg_num.h"
#include "store/store_fixture.h"
#include "support/platform/wait.h"

namespace {

sockaddr_in Addr(const char* ip, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, ip, &sa.sin_addr);
  return sa;
}

int PortOf(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

// A peer's echo server that misbehaves in one way, for one link.
class FakePeer {
 public:
  enum Kind { kCorrupt, kCloseEarly, kSilent };
  FakePeer(const char* ip, Kind kind) : kind_(kind) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in sa = Addr(ip, 0);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 && listen(fd_, 4) == 0) port_ = PortOf(fd_);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakePeer() {
    shutdown(fd_, SHUT_RDWR);  // wakes a pending accept
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  int flag_seen() const { return flag_seen_; }

 private:
  void Run() {
    const int link = accept(fd_, nullptr, nullptr);
    if (link < 0) return;
    uint8_t buf[kTestPacketLen];
    size_t got = 0;
    while (got < sizeof buf) {
      const ssize_t n = recv(link, buf + got, sizeof buf - got, 0);
      if (n <= 0) break;
      got += size_t(n);
    }
    flag_seen_ = getIrcTestFlag();
    if (kind_ == kCorrupt) {
      buf[700] ^= 0x01;
      send(link, buf, got, MSG_NOSIGNAL);
    } else if (kind_ == kCloseEarly) {
      send(link, buf, got / 2, MSG_NOSIGNAL);
    } else {
      pollfd p{link, POLLIN, 0};
      poll(&p, 1, 3000);  // until the client gives up and closes
    }
    close(link);
  }
  Kind kind_;
  int fd_ = -1, port_ = 0;
  std::atomic<int> flag_seen_{-1};
  std::thread thread_;
};

class NetLineTest : public StoreTest {
 protected:
  NetLineTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    for (int i = 0; i < kTestPacketLen; ++i) Test_Packet[i] = uint8_t(i);
    SetSetting("net.test_threads", "1");
    SetSetting("net.peer_base", "127.0.0.10");  // this process is terminal 1: 127.0.0.11
    SetSetting("net.test_port", "0");
    SetSetting("net.discovery_bind", "127.0.0.1");
    SetSetting("net.discovery_port", "0");
    SetSetting("net.test_recv_s", "1");
    SetSetting("net.test_connect_s", "1");
  }
  void TearDown() override {
    IRCTest_Threadstop();
    StoreTest::TearDown();
  }
  void Start() {
    ASSERT_EQ(IRCTest_Threadinit(), 0);
    ASSERT_GT(IrcEchoPort(), 0);
    SetSetting("net.test_port", std::to_string(IrcEchoPort()));
  }
  // A client link to the echo server.
  int Connect() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in sa = Addr("127.0.0.11", IrcEchoPort());
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa), 0);
    return fd;
  }
  // 0 when a link to ip:port opens, else the errno of the refusal.
  static int TryConnect(const char* ip, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in sa = Addr(ip, port);
    const int rc = connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : errno;
    close(fd);
    return rc;
  }
  // The echo server looks for a new address of its own about once a second.
  static ::testing::AssertionResult Eventually(const std::function<bool()>& done) {
    return WaitUntil(done, "the echo server's address");
  }
};

TEST_F(NetLineTest, PassesAgainstTheEchoServer) {
  Start();
  EXPECT_EQ(IRC_SystemTest(1), 0);
  EXPECT_EQ(getIrcTestFlag(), 0);
  EXPECT_EQ(IRC_SystemTest(1), 0);  // the server takes the next link
}

TEST_F(NetLineTest, FailuresAreReportedByTheirCode) {
  // Nothing listens at terminal 2; 0 and 33 are no terminals at all.
  {
    FakePeer unused("127.0.0.1", FakePeer::kSilent);
    SetSetting("net.test_port", std::to_string(unused.port()));
    for (int reg : {2, 0, 33}) {
      EXPECT_EQ(IRC_SystemTest(reg), 1) << reg;
      EXPECT_EQ(getIrcTestFlag(), 0);
    }
  }
  const struct {
    FakePeer::Kind kind;
    int expected;
  } cases[] = {{FakePeer::kCorrupt, 4}, {FakePeer::kCloseEarly, 3}, {FakePeer::kSilent, 3}};
  for (const auto& c : cases) {
    FakePeer peer("127.0.0.13", c.kind);
    ASSERT_GT(peer.port(), 0);
    SetSetting("net.test_port", std::to_string(peer.port()));
    EXPECT_EQ(IRC_SystemTest(3), c.expected) << c.kind;
    EXPECT_EQ(getIrcTestFlag(), 0);
    EXPECT_EQ(peer.flag_seen(), 1) << c.kind;
  }
}

TEST_F(NetLineTest, EchoServerReturnsLongDataAndDropsAnIdlePeer) {
  SetSetting("net.test_idle_ms", "200");
  Start();
  // A peer that connects and says nothing holds the server only for the
  // idle time.
  const int idle = Connect();
  const int fd = Connect();
  std::vector<uint8_t> out(5000), back(out.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(i * 7);
  ASSERT_EQ(send(fd, out.data(), out.size(), MSG_NOSIGNAL), ssize_t(out.size()));
  size_t got = 0;
  while (got < back.size()) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 3000), 1);
    const ssize_t n = recv(fd, back.data() + got, back.size() - got, 0);
    ASSERT_GT(n, 0);
    got += size_t(n);
  }
  EXPECT_EQ(back, out);
  pollfd p{idle, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 3000), 1);
  uint8_t b;
  EXPECT_EQ(recv(idle, &b, 1, 0), 0);  // closed by the server
  close(idle);
  close(fd);
}

TEST_F(NetLineTest, DiscoveryAnswersOnlyRequestsForThisRegister) {
  Start();
  const int me = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in local = Addr("127.0.0.1", 0);
  ASSERT_EQ(bind(me, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  SetSetting("net.discovery_answer_port", std::to_string(PortOf(me)));
  const sockaddr_in to = Addr("127.0.0.1", IrcDiscoveryPort());
  auto send_request = [&](std::vector<uint8_t> d) {
    ASSERT_EQ(sendto(me, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), ssize_t(d.size()));
  };
  // Not answered: another register, a longer datagram, a wrong command, too short.
  send_request({0x10, 0x02, 0xA1, 0x00, 0x02, 0x10, 0x03});
  send_request({0x10, 0x02, 0xA1, 0x00, 0x01, 0x10, 0x03, 0x00});
  send_request({0x10, 0x02, 0xA2, 0x00, 0x01, 0x10, 0x03});
  send_request({0x10, 0x02, 0xA1, 0x00, 0x01});
  send_request({0x10, 0x02, 0xA1, 0x55, 0x01, 0x10, 0x03});
  // The first answer to arrive is the one to the last request.
  pollfd p{me, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 3000), 1);
  uint8_t answer[16];
  ASSERT_EQ(recv(me, answer, sizeof answer, 0), 6);
  EXPECT_EQ(std::vector<uint8_t>(answer, answer + 6), (std::vector<uint8_t>{0x10, 0x02, 0xA2, 0x01, 0x10, 0x03}));
  EXPECT_EQ(poll(&p, 1, 200), 0);
  close(me);
}

TEST_F(NetLineTest, StartsOnceAndOnlyWhenAsked) {
  SetSetting("net.test_threads", "0");
  EXPECT_EQ(IRCTest_Threadinit(), 0);
  EXPECT_EQ(IrcEchoPort(), 0);
  SetSetting("net.test_threads", "1");
  Start();
  const int port = IrcEchoPort();
  EXPECT_EQ(IRCTest_Threadinit(), 0);
  EXPECT_EQ(IrcEchoPort(), port);
  IRCTest_Threadstop();
  EXPECT_EQ(IrcEchoPort(), 0);
}

TEST_F(NetLineTest, EchoServerListensOnlyOnTheOwnAddress) {
  Start();
  const int port = IrcEchoPort();
  EXPECT_EQ(TryConnect("127.0.0.11", port), 0);
  for (const char* other : {"127.0.0.99", "127.0.0.1", "127.0.0.12"})
    EXPECT_EQ(TryConnect(other, port), ECONNREFUSED) << other;

  // Renumbered, the terminal's address is another: the server moves there.
  ASSERT_EQ(SetRegNum(2), 0);
  EXPECT_TRUE(Eventually([&] { return TryConnect("127.0.0.12", port) == 0; }));
  EXPECT_EQ(TryConnect("127.0.0.11", port), ECONNREFUSED);
  EXPECT_EQ(IRC_SystemTest(2), 0);
}

// The echo server cannot listen: the reason is on the console, the
// discovery answer runs, and the server listens once the cause is gone.
TEST_F(NetLineTest, EchoServerThatCannotListenSaysWhyAndRecovers) {
  // A listener of someone else's on the port of terminal 1.
  const int occupant = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in own = Addr("127.0.0.11", 0);
  ASSERT_EQ(bind(occupant, reinterpret_cast<const sockaddr*>(&own), sizeof own), 0);
  ASSERT_EQ(listen(occupant, 1), 0);
  const std::string taken = std::to_string(PortOf(occupant));

  const struct {
    const char* key;
    const char* bad;
    const char* good;  // nullptr: the occupant goes away instead
    const char* reason;
  } cases[] = {
      {"net.peer_base", "no address", "127.0.0.10", "no address of this terminal"},
      {"net.test_port", "70000", "0", "bad echo port"},
      {"net.test_port", taken.c_str(), nullptr, "Address already in use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    SetSetting("net.test_port", "0");
    SetSetting(c.key, c.bad);
    {
      ConsoleCapture console;
      EXPECT_EQ(IRCTest_Threadinit(), -1);
      EXPECT_NE(console.text().find(c.reason), std::string::npos) << console.text();
    }
    EXPECT_EQ(IrcEchoPort(), 0);
    EXPECT_GT(IrcDiscoveryPort(), 0);
    if (c.good) SetSetting(c.key, c.good);
    else close(occupant);
    ASSERT_TRUE(Eventually([] { return IrcEchoPort() > 0; }));
    SetSetting("net.test_port", std::to_string(IrcEchoPort()));
    EXPECT_EQ(IRC_SystemTest(1), 0);
    IRCTest_Threadstop();
  }
}

}  // namespace

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// While its own address cannot be bound, the echo server tries again less
// and less often, not every second; a new setting reaches it at once.
TEST_F(NetLineTest, EchoServerThatCannotBindBacksOffAndFollowsASetting) {
  // The port the server wants on its own address (127.0.0.11) is held by
  // another listener, so every bind fails; nothing leaves the loopback.
  SetSetting("net.peer_base", "127.0.0.10");
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in held = Addr("127.0.0.11", 2010);
  const int bound = bind(holder, reinterpret_cast<const sockaddr*>(&held), sizeof held) == 0 ? 0 : errno;
  ASSERT_TRUE(bound == 0 || bound == EADDRINUSE) << bound;
  if (bound == 0) {
    ASSERT_EQ(listen(holder, 1), 0);
  }
  // Every try reads the echo port; one that is no number says so each time
  // and the default port, the held one, is taken.
  SetSetting("net.test_port", "echo");
  ConsoleCapture console;
  EXPECT_EQ(IRCTest_Threadinit(), -1);
  const auto tries = [&] { return Count(console.text(), "setting net.test_port"); };
  // Tries at the start, at the thread's start, then 2 s and 6 s later. Real
  // time: the echo server's back-off is a time-out of its wait on the socket.
  for (int i = 0; i < 225 && tries() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LT(tries(), 5u) << console.text();

  close(holder);
  SetSetting("net.test_port", "0");
  ASSERT_TRUE(Eventually([] { return IrcEchoPort() > 0; }));
  SetSetting("net.test_port", std::to_string(IrcEchoPort()));
  EXPECT_EQ(IRC_SystemTest(1), 0);
}

}  // namespace
