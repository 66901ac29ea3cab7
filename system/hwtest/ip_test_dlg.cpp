/*
 * Runs the system's ping command against an address the operator enters and lists its output line
 * by line. It also shows the register's own address and can renew it by DHCP when the system
 * option allows. The child process ping_ is the central state: the TEST slot creates it,
 * GetPingTest reads it, and StopPing is the one place that ends and drops it. Without an address
 * of its own the screen disables the ping controls. Starting a process and waiting for a lease
 * both block the GUI thread.
 */
#include "system/hwtest/ip_test_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "devices/device_layer.h"
#include "devices/net_setup.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "platform/child.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// aubIPTestDesc.
constexpr const char* kTitle = "NETWORK PING TEST";
constexpr const char* kIpAddress = "IP ADDRESS";
constexpr const char* kPingAddress = "PING ADDRESS";
constexpr const char* kTest = "TEST";
constexpr const char* kStop = "STOP";
constexpr const char* kClear = "CLEAR";
constexpr const char* kAskDhcp = "GET IP ADDRESS BY DHCP?";
// Stands as the target until the operator enters an address.
constexpr const char* kNoTarget = "0.0.0.0";
constexpr const char* kDhclient = "/usr/sbin/dhclient";
constexpr int kAddressMode = 255;  // GetNumInput: a dotted address
constexpr int kLeaseWaitS = 6;

// The interface's address as text; false when it has none.
bool OwnAddress(char* out, size_t len) {
  // Cleared first, so the text is empty if the lookup fails without writing anything.
  std::memset(out, 0, len);
  return GetOwnIp(out, len) == 0;
}

}  // namespace

S_IPTestDlg::S_IPTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "S_IPTestDlg", kTitle);
  QFrame* frame = hwtest::MakeTestFrame(this, "IPTest_Frame", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "IPTest_Label");
  auto* rows = new QWidget(frame);
  rows->setObjectName("IPTest_GBtn");
  rows->setGeometry(5, 40, 790, 81);
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  // Builds one caption and button row, sharing the width 1 to 2, and stores both widgets in the
  // members passed by reference. The empty rectangles are fine because the layout sets the
  // geometry.
  auto row = [&](const char* box, const char* label, const char* button, QLabel*& l, QPushButton*& b) {
    auto* w = new QWidget(rows);
    w->setObjectName(box);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    l = hwtest::MakeTestLabel(w, label, QRect());
    b = hwtest::MakeTestButton(w, button, QRect());
    h->addWidget(l, 1);
    h->addWidget(b, 2);
    rowsLayout->addWidget(w);
  };
  row("IPTest_IPNo_hBox", "IPTest_IPNo_Lbl", "IPTest_IPNo_Btn", ipLabel_, ipNo_);
  row("IPTest_PingIP_hBox", "IPTest_PingIP_Lbl", "IPTest_PingIP_Btn", pingLabel_, pingIp_);
  auto* middle = new QFrame(frame);
  middle->setObjectName("IPTest_Opt_Frame");
  middle->setGeometry(5, 130, 790, 300);
  auto* middleLayout = new QHBoxLayout(middle);
  middleLayout->setObjectName("IPTest_Opt_FrameLayout");
  middleLayout->setSpacing(6);
  list_ = new QListWidget(middle);
  list_->setObjectName("IPTest_DspBox");
  list_->setFont(VeraMono(10));
  list_->setFocusPolicy(Qt::NoFocus);
  middleLayout->addWidget(list_, 4);
  auto* buttons = new QWidget(middle);
  buttons->setObjectName("IPTest_PingTest_GBtn");
  auto* buttonsLayout = new QVBoxLayout(buttons);
  test_ = hwtest::MakeTestButton(buttons, "IPTest_PingTest_Btn", QRect());
  stop_ = hwtest::MakeTestButton(buttons, "IPTest_PingStop_Btn", QRect());
  clear_ = hwtest::MakeTestButton(buttons, "IPTest_TestClear_Btn", QRect());
  for (QPushButton* b : {test_, stop_, clear_}) {
    b->setMinimumHeight(60);
    buttonsLayout->addWidget(b);
  }
  middleLayout->addWidget(buttons, 1);
  auto* end = new QFrame(frame);
  end->setObjectName("IPTest_Frame_End");
  end->setGeometry(5, 440, 790, 35);
  auto* endLayout = new QHBoxLayout(end);
  endLayout->setObjectName("IPTest_Frame_EndLayout");
  endLayout->setContentsMargins(0, 0, 0, 0);
  endLayout->setSpacing(10);
  close_ = hwtest::MakeTestButton(end, "IPTest_Close", QRect());
  endLayout->addWidget(close_);
  // Blanks all texts, so it has to run before init fills them.
  languageChange();
  connect(ipNo_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_IPNo_Btn_clicked);
  connect(pingIp_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_PingIP_Btn_clicked);
  connect(test_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_PingTest_Btn_clicked);
  connect(stop_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_PingStop_Btn_clicked);
  connect(clear_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_TestClear_Btn_clicked);
  connect(close_, &QPushButton::clicked, this, &S_IPTestDlg::IPTest_Close_clicked);
  init();
}

// Covers ways of closing that bypass the CLOSE slot. After that slot ping_ is already null and the
// call does nothing.
S_IPTestDlg::~S_IPTestDlg() { StopPing(); }

void S_IPTestDlg::languageChange() {
  setWindowTitle(kTitle);
  for (QLabel* l : {title_, ipLabel_, pingLabel_}) l->clear();
  for (QPushButton* b : {ipNo_, pingIp_, test_, stop_, clear_, close_}) b->setText(QString());
}

void S_IPTestDlg::init() {
  title_->setText(hwtest::LabelText(kTitle));
  ipLabel_->setText(hwtest::LabelText(kIpAddress));
  pingLabel_->setText(hwtest::LabelText(kPingAddress));
  std::snprintf(target_, sizeof target_, "%s", kNoTarget);
  pingIp_->setText(hwtest::ButtonText(target_));
  test_->setText(hwtest::ButtonText(kTest));
  stop_->setText(hwtest::ButtonText(kStop));
  clear_->setText(hwtest::ButtonText(kClear));
  char own[40];
  // With an address, STOP stays disabled until a ping is started. Without one the address button
  // and CLOSE remain usable, so DHCP can still be tried.
  if (OwnAddress(own, sizeof own)) {
    ipNo_->setText(hwtest::ButtonText(own));
    stop_->setEnabled(false);
  } else {
    NoAddress();
  }
  close_->setText(hwtest::ButtonText(apubYesNo[5]));
}

void S_IPTestDlg::NoAddress() {
  for (QPushButton* b : {pingIp_, test_, stop_, clear_}) b->setEnabled(false);
}

void S_IPTestDlg::IPTest_IPNo_Btn_clicked() {
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  // Checked before anything is touched: with the DHCP option off, the current lease and settings
  // stay as they are.
  if (!Opt(smode::kDhcp)) {
    DispErr(ctx, kErrSystemOption);
    return;
  }
  uint8_t yes = 0;
  // The answer starts at 0 and only 1 goes on, so leaving the question unanswered counts as no.
  AreUSureWithMsg(kAskDhcp, 0, &yes, 0);
  if (yes != 1) return;
  // The running client is released and ended through its own command,
  // never by killing processes of a name.
  RunHostCommand({kDhclient, "-r", NetInterface()});
  if (OnBoard()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The settings file is written before SetRegister is called. A failure of either step reports an
  // error and leaves the shown address and the buttons as they were.
  if (MakeDhcpSetFile() != 0) {
    DispErr(ctx, kErrNetSetting);
    return;
  }
  // Here only a negative result is a failure, whereas MakeDhcpSetFile fails on any non-zero one.
  if (SetRegister(GetRegNum()) < 0) {
    DispErr(ctx, kErrNetSetting);
    return;
  }
  // The client needs a while for its lease; off the board nothing ran.
  if (OnBoard()) std::this_thread::sleep_for(std::chrono::seconds(kLeaseWaitS));
  char own[40];
  if (OwnAddress(own, sizeof own)) {
    ipNo_->setText(hwtest::ButtonText(own));
    stop_->setEnabled(false);
  } else {
    ipNo_->setText(" ");
    NoAddress();
  }
}

void S_IPTestDlg::IPTest_PingIP_Btn_clicked() {
  doTouchBuzzer();
  // The current target is offered as the starting text, while the input goes to a separate buffer.
  // Cancelling therefore leaves target_ unchanged.
  char text[kAddressLen + 1];
  std::snprintf(text, sizeof text, "%s", target_);
  char entered[kAddressLen + 1] = {};
  if (GetNumInput(kPingAddress, entered, sizeof entered, text, 0, 0, kAddressLen, 0, kAddressMode, 0,
                  kAddressMode) != 0)
    return;
  // Takes effect at the next TEST; a ping already running keeps the address it was started with.
  std::snprintf(target_, sizeof target_, "%s", entered);
  pingIp_->setText(hwtest::ButtonText(target_));
}

void S_IPTestDlg::IPTest_PingTest_Btn_clicked() {
  doTouchBuzzer();
  // While a ping runs only STOP makes sense, so TEST and CLEAR are off. The STOP slot puts the
  // three buttons back.
  test_->setEnabled(false);
  stop_->setEnabled(true);
  clear_->setEnabled(false);
  list_->clear();
  // Nothing reacts when ping ends by itself, so the previous process object may still be here.
  // Dropping it first keeps one process at a time.
  StopPing();
  ping_ = new QProcess(this);
  // Its complaints (an unknown name, no route) are shown too.
  ping_->setProcessChannelMode(QProcess::MergedChannels);
  // The address is ping's one argument; no shell reads it.
  const QStringList args{QString::fromLatin1(target_)};
  // Each try may block for up to 3 seconds to start and 1 more to clean up. The same process
  // object is reused, so it must be stopped before the next start.
  for (int i = 0; i < kStartTries; ++i) {
    ping_->start("ping", args);
    if (ping_->waitForStarted(3000)) {
      connect(ping_, &QProcess::readyReadStandardOutput, this, &S_IPTestDlg::GetPingTest);
      return;
    }
    ping_->kill();
    ping_->waitForFinished(1000);
  }
  // Reached only when no try succeeded, so TEST is enabled again for another attempt.
  DispErr(GetECRpxgp(), kErrBadCommand);
  test_->setEnabled(true);
  clear_->setEnabled(true);
}

void S_IPTestDlg::GetPingTest() {
  if (ping_ == nullptr) return;
  // Caps the work done for one signal at kReadMax bytes.
  const QByteArray read = ping_->readAllStandardOutput().left(kReadMax);
  int from = 0;
  // Lists the newline-ended lines. For "a\nbc\n" the first newline is at 1 and from becomes 2; the
  // next is at 4 and from becomes 5, where the search finds nothing and the loop ends.
  for (int nl = read.indexOf('\n'); nl >= 0; nl = read.indexOf('\n', from)) {
    const QByteArray line = read.mid(from, nl - from);
    // Passing the list as parent appends the item and gives the list ownership, so clear() deletes
    // it.
    auto* item = new QListWidgetItem(hwtest::LabelText(line.constData()), list_);
    list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    from = nl + 1;
  }
}

void S_IPTestDlg::StopPing() {
  if (ping_ == nullptr) return;
  // Disconnected first, because waiting for the process can still deliver output signals, and
  // GetPingTest must not add lines during shutdown.
  ping_->disconnect(this);
  if (ping_->state() != QProcess::NotRunning) {
    ping_->kill();
    ping_->waitForFinished(3000);
  }
  // Deletion waits for the event loop, which is safer for an object that may still have events
  // pending. Clearing the pointer at once makes a second StopPing return immediately.
  ping_->deleteLater();
  ping_ = nullptr;
}

void S_IPTestDlg::IPTest_PingStop_Btn_clicked() {
  doTouchBuzzer();
  StopPing();
  test_->setEnabled(true);
  stop_->setEnabled(false);
  clear_->setEnabled(true);
}

void S_IPTestDlg::IPTest_TestClear_Btn_clicked() {
  doTouchBuzzer();
  list_->clear();
}

void S_IPTestDlg::IPTest_Close_clicked() {
  doTouchBuzzer();
  // A ping left running would outlive the dialog.
  StopPing();
  done(0);
}

void S_IPTestDlg::keyPressEvent(QKeyEvent* event) {
  // DONE and Escape go through the CLOSE slot, so the ping is stopped before the dialog ends.
  if (hwtest::IsCloseKey(event->key())) IPTest_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunPingTest(QWidget* parent) {
  S_IPTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
