// IRC SYSTEM TEST in one process: the range prompts refuse what is no
// register and a cancelled prompt closes the test before anything is sent;
// a peer that takes the link and never answers is counted a failure within
// the time bound, and a register that no terminal holds a time-out. The
// test between two terminal processes is tests/system/hwtest/irc_net_test.py,
// which runs IrcLineNet below as terminal 1.
#include "system/hwtest/irc_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "devices/device_layer.h"
#include "devices/net_test.h"
#include "entry/dialog_fixture.h"
#include "platform/settings.h"

namespace {

// A peer on `ip` that accepts links and never sends anything back.
class SilentIrcPeer {
 public:
  explicit SilentIrcPeer(const char* ip) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ::inet_pton(AF_INET, ip, &sa.sin_addr);
    socklen_t len = sizeof sa;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
      port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] {
      std::vector<int> links;
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
          const int link = ::accept(fd_, nullptr, nullptr);
          if (link >= 0) links.push_back(link);
          ++accepted_;
        }
      }
      for (int l : links) ::close(l);
    });
  }
  ~SilentIrcPeer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

class IrcDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (int i = 0; i < kTestPacketLen; ++i) Test_Packet[i] = uint8_t(i);
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.test_connect_s", "1");
    SetSetting("net.test_recv_s", "1");
  }
  // Register number and TO, SU, FA counts of position `pos`.
  static std::vector<std::string> Cell(IrcTestDlg& dlg, int pos) {
    std::vector<std::string> out;
    for (const char* kind : {"Regnum", "Timeout", "Success", "Fail"})
      out.push_back(
          dlg.findChild<QLabel*>(QString("S_Irc_%1_Result_Label%2").arg(kind).arg(pos))->text().toStdString());
    return out;
  }
  static std::string Status(IrcTestDlg& dlg) {
    return dlg.findChild<QLabel*>("S_Irc_Result_Label")->text().toStdString();
  }
};

TEST_F(IrcDlgTest, CancelledPromptClosesBeforeAnyVisit) {
  const struct {
    std::vector<const char*> answers;
    std::vector<std::string> lines;
  } cases[] = {
      {{"cancel"}, {"num START DESTINATION # (1~32) -> cancel"}},
      {{"0", "33", "5", "cancel"},
       {"num START DESTINATION # (1~32) -> 0 refused", "num START DESTINATION # (1~32) -> 33 refused",
        "num START DESTINATION # (1~32) -> 5", "num END DESTINATION # (1~32) -> cancel"}},
  };
  for (const auto& c : cases) {
    for (const char* a : c.answers) bridge_.QueueAnswer(a);
    IrcTestDlg dlg;
    EXPECT_EQ(Status(dlg), "IRC TESTING..");
    EXPECT_EQ(Child<QLabel>(&dlg, "S_Irc_Fail_Title_Label3")->text(), "FA");
    EXPECT_EQ(Run(dlg), QDialog::Rejected);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(ubMacroStop.load(), 0);
    EXPECT_EQ(Cell(dlg, 1), std::vector<std::string>(4, ""));
  }
}

TEST_F(IrcDlgTest, SilentPeerFailsAndAMissingTerminalTimesOut) {
  SilentIrcPeer peer("127.0.0.13");  // register 3; nothing listens for register 4
  ASSERT_GT(peer.port(), 0);
  SetSetting("net.test_port", std::to_string(peer.port()));
  bridge_.QueueAnswer("3");
  bridge_.QueueAnswer("4");
  IrcTestDlg dlg;
  Run(dlg, [&] {
    When(dlg, [&] { return !Cell(dlg, 2)[0].empty(); },
         [&] { QTest::mouseClick(Child<QPushButton>(&dlg, "S_Irc_button_Close"), Qt::LeftButton); });
  });
  EXPECT_EQ(Cell(dlg, 1), (std::vector<std::string>{"03", "000", "000", "001"}));
  EXPECT_EQ(Cell(dlg, 2), (std::vector<std::string>{"04", "001", "000", "000"}));
  EXPECT_EQ(Cell(dlg, 3), std::vector<std::string>(4, ""));
  EXPECT_EQ(peer.accepted(), 1);
  EXPECT_EQ(getIrcTestFlag(), 0);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

// Visits run by hand against registers no terminal holds (every one a
// time-out): the positions a range fills, the wrap to its first register,
// and the end after 100 cycles, with the first register above the last
// counting each visit as a cycle.
TEST_F(IrcDlgTest, RangeFillsItsPositionsAndEndsAfterAHundredCycles) {
  int unused = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    unused = ntohs(sa.sin_port);
    ::close(fd);
  }
  SetSetting("net.test_port", std::to_string(unused));
  const struct {
    const char *start, *end;
    int visits;
    std::vector<std::vector<std::string>> cells;  // positions 1, 2, ...
    const char* status;
  } cases[] = {
      {"5", "7", 4, {{"05", "002", "000", "000"}, {"06", "001", "000", "000"}, {"07", "001", "000", "000"},
                     {"", "", "", ""}}, "IRC TESTING.."},
      {"10", "5", 100, {{"10", "099", "000", "000"}, {"", "", "", ""}}, "IRC TEST END"},
      {"3", "3", 101, {{"03", "100", "000", "000"}, {"", "", "", ""}}, "IRC TEST END"},
  };
  for (const auto& c : cases) {
    bridge_.QueueAnswer(c.start);
    bridge_.QueueAnswer(c.end);
    IrcTestDlg dlg;
    dlg.show();
    auto* visits = Child<QTimer>(&dlg, "IrcTestTimer");
    ASSERT_NE(visits, nullptr);
    ASSERT_TRUE(WaitFor([&] { return visits->isActive(); }));
    visits->stop();
    for (int i = 0; i < c.visits; ++i) dlg.IrcTest();
    for (size_t pos = 0; pos < c.cells.size(); ++pos)
      EXPECT_EQ(Cell(dlg, int(pos + 1)), c.cells[pos]) << c.start << ".." << c.end << " position " << pos + 1;
    EXPECT_EQ(Status(dlg), c.status) << c.start << ".." << c.end;
    dlg.reject();
  }
}

// Terminal 1 of irc_net_test.py (which hands over the echo port in
// ZOQ_IRC_PEER): its own echo server on 127.0.0.11 and
// terminal 2, a separate process, on 127.0.0.12; register 3 is not there.
TEST_F(IrcDlgTest, LineTestBetweenTerminalProcesses) {
  // The echo port both terminals use.
  const char* port = std::getenv("ZOQ_IRC_PEER");
  if (port == nullptr) GTEST_SKIP() << "needs terminal 2 of irc_net_test.py";
  SetSetting("net.test_port", port);
  SetSetting("net.discovery_bind", "127.0.0.11");
  SetSetting("net.discovery_port", "0");
  ASSERT_EQ(IRCTest_Threadinit(), 0);
  bridge_.QueueAnswer("1");
  bridge_.QueueAnswer("3");
  IrcTestDlg dlg;
  // Two cycles: positions 1, 2, 3, then 1 again.
  Run(dlg, [&] {
    When(dlg, [&] { return Cell(dlg, 1)[2] == "002"; },
         [&] { QTest::mouseClick(Child<QPushButton>(&dlg, "S_Irc_button_Close"), Qt::LeftButton); });
  }, 60000);
  IRCTest_Threadstop();
  EXPECT_EQ(Cell(dlg, 1), (std::vector<std::string>{"01", "000", "002", "000"}));
  EXPECT_EQ(Cell(dlg, 2), (std::vector<std::string>{"02", "000", "001", "000"}));
  EXPECT_EQ(Cell(dlg, 3), (std::vector<std::string>{"03", "001", "000", "000"}));
  EXPECT_EQ(Status(dlg), "IRC TESTING..");
}

}  // namespace
