// SERIAL & IRC LOOPBACK: a port whose plug (a pseudo-terminal that sends
// back what it gets) is in place shows SUCC, a port without one FAIL, the
// network row SUCC on a free port and FAIL when the port is taken; CLOSE
// between two steps ends the run with the later rows empty.
#include "system/hwtest/loopback_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "devices/serial_port.h"
#include "entry/dialog_fixture.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "store/record_files.h"
#include "support/entry/timers.h"

namespace {

// A TCP port on 127.0.0.1, listened on while `hold` (else free again).
class LoopbackPortHold {
 public:
  // The port field of the zeroed address is 0, so the kernel picks a free port and getsockname
  // reads its number back. If a step of the chain fails, port() stays 0, which the test rejects
  // before using it.
  explicit LoopbackPortHold(bool hold) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd_, 1) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) == 0)
      port_ = ntohs(sa.sin_port);
    // The number is kept after the close: port() then names a port that nothing listens on.
    if (!hold) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LoopbackPortHold() {
    // A port released in the constructor left fd_ at -1, so it is not closed a second time.
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1, port_ = 0;
};

class LoopbackDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Ports count from 1, their records and ptys_ from 0. Each record is read, changed in its kind
    // byte and written back, which keeps its other fields. InitSerialPorts follows once all four
    // ports have their device and record.
    for (int port = 1; port <= 4; ++port) {
      ASSERT_TRUE(ptys_[port - 1].ok());
      ptys_[port - 1].UseFor(port);
      uint8_t rec[kPortRecSize];
      ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
      rec[kPortKind] = kDevPrinter;
      ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    }
    InitSerialPorts();
  }
  void TearDown() override {
    CloseSerialPorts();
    DialogTest::TearDown();
  }
  // Reads the rows in step order; the labels count from 1, so entry 0 is Serial1. A step that has
  // not run gives an empty string.
  static std::vector<std::string> Results(LoopbackDlg& dlg) {
    std::vector<std::string> out;
    for (int i = 1; i <= LoopbackDlg::kSteps; ++i)
      out.push_back(dlg.findChild<QLabel*>(QString("S_Loopback_Serial%1_Result_Label").arg(i))->text().toStdString());
    return out;
  }
  Pty ptys_[4];
};

TEST_F(LoopbackDlgTest, PluggedPortsSucceedAndTheOthersFail) {
  const struct {
    const char* what;
    bool portTaken;
    const char* irc;
  } cases[] = {{"free network port", false, "SUCC"}, {"network port taken", true, "FAIL"}};
  for (const auto& c : cases) {
    LoopbackPortHold hold(c.portTaken);
    ASSERT_GT(hold.port(), 0);
    SetSetting("net.loopback_port", std::to_string(hold.port()));
    // The plugs sit on ports 1 and 3, hence SUCC, FAIL, SUCC, FAIL for the serial rows in both
    // cases; only the fifth row follows portTaken.
    LoopbackPlug plug1(ptys_[0]), plug3(ptys_[2]);
    LoopbackDlg dlg(nullptr);
    EXPECT_EQ(dlg.findChild<QLabel*>("S_Loopback_Label_Serial5")->text(), "IRC");
    EXPECT_EQ(Results(dlg), std::vector<std::string>(5)) << "nothing before the first step";
    Run(dlg, [&] {
      // Close is clicked only when the last row has text, so all five results are in before the
      // dialog ends.
      When(dlg, [&] { return !Results(dlg).back().empty(); },
           [&] { QTest::mouseClick(Child<QPushButton>(&dlg, "S_Loopback_button_Close"), Qt::LeftButton); });
    });
    EXPECT_EQ(Results(dlg), (std::vector<std::string>{"SUCC", "FAIL", "SUCC", "FAIL", c.irc})) << c.what;
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
}

TEST_F(LoopbackDlgTest, CloseBetweenStepsLeavesTheLaterRowsEmpty) {
  LoopbackPlug plug1(ptys_[0]);
  LoopbackDlg dlg(nullptr);
  Run(dlg, [&] {
    When(dlg, [&] { return !Results(dlg)[0].empty(); }, [&] { Key(&dlg, 1037); });
  });
  // This waits longer than one step after the dialog has closed: a step still scheduled would run
  // now and fill the second row.
  AdvanceTimers(&dlg, LoopbackDlg::kStepMs + 200);
  EXPECT_EQ(Results(dlg), (std::vector<std::string>{"SUCC", "", "", "", ""}));
}

}  // namespace
