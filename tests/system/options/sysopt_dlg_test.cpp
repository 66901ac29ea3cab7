// The system option dialog driven as an installer would: each edit lands on
// its bytes of the stored record only with OK, CANCEL (or DONE) leaves the
// record as it was, entries that would harm the terminal are refused, and
// the network settings reach the terminal's own address set-up (whose host
// commands are only logged off the board).
#include "system/options/s_systemoptdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/register/macro.h"
#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "store/default_pgm.h"
#include "store/keyscript_on_root.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/smode_opt.h"
#include "system/options/smode_opt_edit.h"

namespace {

using Record = std::array<uint8_t, 300>;

// The scripted screen, with dotted addresses typed as they are (the
// script's number entry takes one point at most), and each number entry's
// title and echo kept.
class SysOptBridge : public ScriptBridge {
 public:
  struct Entry {
    std::string title;
    uint8_t echo;
  };
  std::deque<std::string> addresses;
  std::vector<Entry> entries;

  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override {
    entries.push_back({title, echo});
    if (dot != 255) return ScriptBridge::GetNumInput(title, result, size, text, min, max, length, echo, dot, scan, mode);
    if (addresses.empty()) return -302;
    std::snprintf(result, size, "%s", addresses.front().c_str());
    addresses.pop_front();
    return 0;
  }
};

class SysOptDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&screen_);
    // The terminal's own network: loopback addresses, files under the data
    // root, host commands logged and not run.
    SetSetting("platform.board", "0");
    SetSetting("net.interface", "eth0");
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.resolv_conf", EtcDir() + "/resolv.conf");
    SetSetting("net.dhclient_conf", EtcDir() + "/dhclient.conf");
    ctx_->swEmpNo = 0;
    ASSERT_EQ(SetRegNum(1), 0);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  static Record Stored() {
    Record r{};
    EXPECT_EQ(GetFileRec(F_SMODE_OPT, 0, 1, r.data(), r.size()), 1);
    return r;
  }
  static void Store(const Record& r) { ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, r.data(), r.size()), 0); }

  // Touches a button as the installer would: its page first, then the button.
  static void Touch(S_SystemOptDlg& d, const char* name) {
    auto* b = Child<QPushButton>(&d, name);
    if (b == nullptr) return;
    for (QWidget* w = b; w != nullptr; w = w->parentWidget()) {
      const int page = d.S_SysOpt_TabWidget->indexOf(w);
      if (page >= 0) {
        d.S_SysOpt_TabWidget->setCurrentIndex(page);
        break;
      }
    }
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static QString Text(QObject* d, const char* name) {
    if (auto* b = d->findChild<QPushButton*>(name)) return b->text();
    return Child<QLabel>(d, name)->text();
  }

  // Opens the dialog, touches `buttons` in turn, then `close`; exec()'s result.
  int Session(std::initializer_list<const char*> buttons, const char* close = "S_SysOpt_Yes_button") {
    S_SystemOptDlg d;
    return Run(d, [&] {
      for (const char* b : buttons) Touch(d, b);
      if (close) Touch(d, close);
    });
  }

  SysOptBridge screen_;
};

// Every field the dialog edits, touched and confirmed with OK, changes the
// stored record at its own offsets and nowhere else.
TEST_F(SysOptDlgTest, EachEditLandsAtItsOffsetsOnOk) {
  struct Change {
    int offset;
    std::vector<uint8_t> bytes;
  };
  struct Case {
    std::vector<const char*> buttons;
    std::vector<std::string> answers;
    std::vector<std::string> addresses;
    std::vector<Change> changes;
  };
  const std::string name = std::string("SHOP 1") + std::string(6, '\0');
  const std::vector<uint8_t> shop(name.begin(), name.end());
  const Case cases[] = {
      {{"S_SysOpt_StoreNo_button"}, {"123456"}, {}, {{1, {0x12, 0x34, 0x56}}}},
      {{"S_SysOpt_StoreNo_button"}, {"42"}, {}, {{1, {0x00, 0x00, 0x42}}}},
      {{"S_SysOpt_StoreName_button"}, {"SHOP 1"}, {}, {{47, shop}}},
      {{"S_SysOpt_FromIRC_button"}, {"3", "7"}, {}, {{4, {0x03, 0x07}}}},
      {{"S_SysOpt_RetryIRC_button"}, {"5"}, {}, {{6, {0x05}}}},
      {{"S_SysOpt_Decimal_button"}, {"3"}, {}, {{0, {0x26}}}},
      {{"S_SysOpt_Z1Passwd_button"}, {"1111"}, {}, {{16, {0x11, 0x11}}}},
      {{"S_SysOpt_Z2Passwd_button"}, {"2222"}, {}, {{18, {0x22, 0x22}}}},
      {{"S_SysOpt_Z3Passwd_button"}, {"3333"}, {}, {{20, {0x33, 0x33}}}},
      {{"S_SysOpt_Z4Passwd_button"}, {"4444"}, {}, {{22, {0x44, 0x44}}}},
      {{"S_SysOpt_Z5Passwd_button"}, {"5555"}, {}, {{24, {0x55, 0x55}}}},
      {{"S_SysOpt_XPasswd_button"}, {"1234"}, {}, {{26, {0x12, 0x34}}}},
      {{"S_SysOpt_SysPasswd_button"}, {"9876"}, {}, {{28, {0x98, 0x76}}}},
      {{"S_SysOpt_SendPluDesc_button"}, {}, {}, {{0, {0x2C}}}},
      {{"S_SysOpt_HoldTmInOut_button"}, {"9"}, {}, {{7, {0x09}}}},
      {{"S_SysOpt_HoldCheck1_button", "S_SysOpt_HoldCheck2_button", "S_SysOpt_HoldCheck3_button",
        "S_SysOpt_HoldCheck4_button"},
       {"1", "2", "3", "4"},
       {},
       {{8, {0x01, 0x02, 0x03, 0x04}}}},
      {{"S_SysOpt_HoldBackCheck1_button", "S_SysOpt_HoldBackCheck2_button", "S_SysOpt_HoldBackCheck3_button",
        "S_SysOpt_HoldBackCheck4_button"},
       {"5", "6", "7", "32"},
       {},
       {{12, {0x05, 0x06, 0x07, 0x32}}}},
      {{"S_SysOpt_HoldKpOrderNo_button"}, {"12"}, {}, {{30, {0x12}}}},
      {{"S_SysOpt_HoldClkInt_button"}, {"31"}, {}, {{31, {0x31}}}},
      {{"S_SysOpt_DispPrnErr_button"}, {}, {}, {{0, {0x04}}}},
      {{"S_SysOpt_Table_button"}, {}, {}, {{0, {0xA4}}}},
      {{"S_SysOpt_Etc2_button"}, {"3"}, {}, {{42, {0x03}}}},
      {{"S_SysOpt_Etc3_button"}, {"4"}, {}, {{35, {0x04}}}},
      {{"S_SysOpt_PCEther_button", "S_SysOpt_PCCommPort_label_button"}, {"8030"}, {}, {{32, {0x80, 0x30}}, {35, {0x08}}}},
      {{"S_SysOpt_Opt5_1_button"}, {}, {}, {{59, {0x05}}}},
      {{"S_SysOpt_Opt5_2_button"}, {"5"}, {}, {{59, {0x14}}}},
      {{"S_SysOpt_Opt5_3_button"}, {"1000"}, {}, {{62, {0xE8, 0x03}}}},
      {{"S_SysOpt_Opt5_4_button"}, {"500"}, {}, {{60, {0xF4, 0x01}}}},
      {{"S_SysOpt_Opt5_8_button"}, {"3"}, {}, {{59, {0x64}}}},
      {{"S_SysOpt_SetNetwork_Yes_button", "S_SysOpt_Dhcp_Yes_button"}, {}, {}, {{116, {0x06}}}},
      {{"S_SysOpt_SetNetwork_Yes_button", "S_SysOpt_IPAddress_button", "S_SysOpt_SubnetMask_button",
        "S_SysOpt_Gateway_button", "S_SysOpt_DnsServer1_button", "S_SysOpt_DnsServer2_button"},
       {},
       {"127.1.2.3", "255.255.255.0", "127.1.2.254", "127.0.0.53", "127.0.0.54"},
       {{116, {0x02}},
        {117, {127, 1, 2, 3, 255, 255, 255, 0, 127, 1, 2, 254, 127, 0, 0, 53, 127, 0, 0, 54}}}},
  };
  SetDefaultOption();
  const Record fresh = Stored();
  ASSERT_EQ(fresh[0], 0x24);
  ASSERT_EQ(fresh[59], 0x04);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons.front());
    Store(fresh);
    for (const std::string& a : c.answers) screen_.QueueAnswer(a);
    screen_.addresses.assign(c.addresses.begin(), c.addresses.end());
    S_SystemOptDlg d;
    const int rc = Run(d, [&] {
      for (const char* b : c.buttons) Touch(d, b);
      EXPECT_EQ(Stored(), fresh) << "nothing is stored before OK";
      Touch(d, "S_SysOpt_Yes_button");
    });
    EXPECT_EQ(rc, QDialog::Accepted);
    Record want = fresh;
    for (const Change& ch : c.changes) std::copy(ch.bytes.begin(), ch.bytes.end(), want.begin() + ch.offset);
    EXPECT_EQ(Stored(), want);
    EXPECT_EQ(screen_.PendingAnswers(), 0u);
    EXPECT_TRUE(screen_.addresses.empty());
  }
  EXPECT_EQ(ubMacroStop, 0);
}

// The record's fields lie at the offsets of its layout.
TEST_F(SysOptDlgTest, RecordFieldsLieAtTheLayoutOffsets) {
  struct Field {
    const char* name;
    size_t offset, width, at, size;
  };
#define ZOQ_FIELD(member, at, size) {#member, offsetof(smode_opt, member), sizeof(smode_opt::member), at, size}
  const Field fields[] = {
      ZOQ_FIELD(ubOption0, 0, 1),          ZOQ_FIELD(aubStoreNo, 1, 3),        ZOQ_FIELD(ubIrcFromReg, 4, 1),
      ZOQ_FIELD(ubIrcToReg, 5, 1),         ZOQ_FIELD(ubIrcRetries, 6, 1),      ZOQ_FIELD(ubTimeInOutReg, 7, 1),
      ZOQ_FIELD(aubCheckReg, 8, 4),        ZOQ_FIELD(aubBackupCheckReg, 12, 4), ZOQ_FIELD(aubZPasswd, 16, 10),
      ZOQ_FIELD(aubXPasswd, 26, 2),        ZOQ_FIELD(aubSysClerkPasswd, 28, 2), ZOQ_FIELD(ubKpOrderReg, 30, 1),
      ZOQ_FIELD(ubClerkIntReg, 31, 1),     ZOQ_FIELD(aubPcPort, 32, 2),        ZOQ_FIELD(ubReserved34, 34, 1),
      ZOQ_FIELD(ubOption35, 35, 1),        ZOQ_FIELD(aubReserved36, 36, 4),    ZOQ_FIELD(aubMgrPasswd, 40, 2),
      ZOQ_FIELD(ubDeliveryTrack, 42, 1),   ZOQ_FIELD(aubReserved43, 43, 4),    ZOQ_FIELD(acStoreName, 47, 12),
      ZOQ_FIELD(ubOption59, 59, 1),        ZOQ_FIELD(uwDrawerOpenTime, 60, 2), ZOQ_FIELD(uwDrawerOpenDelay, 62, 2),
      ZOQ_FIELD(acFtpServer, 64, 30),      ZOQ_FIELD(aubFtpPort, 94, 2),       ZOQ_FIELD(acFtpUser, 96, 10),
      ZOQ_FIELD(acFtpPasswd, 106, 10),     ZOQ_FIELD(ubNetFlags, 116, 1),      ZOQ_FIELD(aubIpAddress, 117, 4),
      ZOQ_FIELD(aubSubnetMask, 121, 4),    ZOQ_FIELD(aubGateway, 125, 4),      ZOQ_FIELD(aubDnsServer1, 129, 4),
      ZOQ_FIELD(aubDnsServer2, 133, 4),    ZOQ_FIELD(aubReserved137, 137, 163),
  };
#undef ZOQ_FIELD
  size_t next = 0;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.offset, f.at);
    EXPECT_EQ(f.width, f.size);
    EXPECT_EQ(f.offset, next) << "the fields follow each other without a gap";
    next = f.offset + f.width;
  }
  EXPECT_EQ(next, 300u);
  EXPECT_EQ(paxFileTab[F_SMODE_OPT].size, int(sizeof(smode_opt)));
}

// CANCEL and the DONE key leave the stored record as it was, whatever was
// edited; only the drawer timing is brought into its ranges on opening.
TEST_F(SysOptDlgTest, CancelLeavesTheRecordUntouchedButTheDrawerRepair) {
  SetDefaultOption();
  Record before = Stored();
  before[59] = 0x1C | 0x60;  // drawer count 7, sales area 3
  const uint16_t time = 600, delay = 50;
  std::memcpy(&before[60], &time, 2);
  std::memcpy(&before[62], &delay, 2);
  for (const char* close : {"S_SysOpt_No_button", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(close ? close : "DONE key");
    Store(before);
    for (const char* a : {"654321", "1234", "5", "9"}) screen_.QueueAnswer(a);
    S_SystemOptDlg d;
    EXPECT_EQ(Text(&d, "S_SysOpt_Opt5_4_button"), "200");
    EXPECT_EQ(Text(&d, "S_SysOpt_Opt5_3_button"), "100");
    EXPECT_EQ(Text(&d, "S_SysOpt_Opt5_2_button"), "1");
    EXPECT_EQ(ubMacroStop, 1);
    const int rc = Run(d, [&] {
      for (const char* b : {"S_SysOpt_StoreNo_button", "S_SysOpt_XPasswd_button", "S_SysOpt_Opt5_2_button",
                            "S_SysOpt_HoldTmInOut_button", "S_SysOpt_Table_button", "S_SysOpt_SetNetwork_Yes_button"})
        Touch(d, b);
      if (close) Touch(d, close);
      else Key(&d, 1037);
    });
    EXPECT_EQ(rc, QDialog::Rejected);
    Record want = before;
    want[59] = 0x04 | 0x60;  // count 1, the other bits kept
    const uint16_t repaired_time = 200, repaired_delay = 100;
    std::memcpy(&want[60], &repaired_time, 2);
    std::memcpy(&want[62], &repaired_delay, 2);
    EXPECT_EQ(Stored(), want);
    EXPECT_EQ(ubMacroStop, 0);
  }
}

// A typed address is stored as typed, or refused with an error: never a
// silent 0.0.0.0, never a group taken modulo 256.
TEST_F(SysOptDlgTest, AddressesAreStoredAsTypedOrRefused) {
  struct Case {
    const char* typed;
    bool taken;
    std::array<uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {"127.0.0.5", true, {127, 0, 0, 5}},   {"127.1.2.3", true, {127, 1, 2, 3}},
      {"127.000.0.009", true, {127, 0, 0, 9}}, {"0", true, {0, 0, 0, 0}},
      {"", true, {0, 0, 0, 0}},              {"1.2", false, {}},
      {"1..5.6", false, {}},                 {"256.1.1.1", false, {}},
      {"1.2.3.300", false, {}},              {"1.2.3.4.5", false, {}},
      {"1.2.3.4.", false, {}},               {"1.2.3.1234", false, {}},
      {"5", false, {}},
  };
  SetDefaultOption();
  Record before = Stored();
  before[116] = 0x02;
  const uint8_t old[4] = {127, 0, 0, 9};
  std::memcpy(&before[117], old, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Store(before);
    screen_.addresses = {c.typed};
    screen_.TakeLines();
    S_SystemOptDlg d;
    bool flagged = false;
    QString shown;
    Run(d, [&] {
      Touch(d, "S_SysOpt_IPAddress_button");
      flagged = d.applyNetwork();
      shown = Text(&d, "S_SysOpt_IPAddress_button");
      Touch(d, "S_SysOpt_Yes_button");
    });
    const Record after = Stored();
    const std::vector<std::string> lines = screen_.TakeLines();
    const bool refused = std::find(lines.begin(), lines.end(), "errbox -116 CHECK NETWORK SETTING") != lines.end();
    if (c.taken) {
      EXPECT_FALSE(refused);
      EXPECT_TRUE(flagged);
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), after.begin() + 117));
      char text[20];
      std::snprintf(text, sizeof text, "%d.%d.%d.%d", c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
      EXPECT_EQ(shown, QString::fromLatin1(text));
    } else {
      EXPECT_TRUE(refused);
      EXPECT_FALSE(flagged) << "a refused address applies nothing";
      EXPECT_EQ(after, before);
      EXPECT_EQ(shown, "127.0.0.9");
    }
  }
  // A first group of 0 is read as typed, not as "no address" (the parser
  // alone: such an address is never stored or applied here).
  uint8_t parsed[4] = {9, 9, 9, 9};
  ASSERT_TRUE(ParseIpAddress("0.1.2.3", parsed));
  EXPECT_EQ(std::vector<uint8_t>(parsed, parsed + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
}

// The store name names a folder of the backups: a name that could leave it
// is refused, and a shorter name keeps no tail of the longer one.
TEST_F(SysOptDlgTest, StoreNameIsCheckedAndReplacedWhole) {
  struct Case {
    const char* typed;
    bool taken;
  };
  const Case cases[] = {
      {"AB", true},       {"A B-C_9", true},  {"", true},       {"../ETC", false}, {"..", false},
      {"A/B", false},     {"A\\B", false},    {"X.Y", false},   {"A;RM -R", false}, {"$(ID)", false},
      {"NAME*", false},
  };
  SetDefaultOption();
  Record before = Stored();
  std::memcpy(&before[47], "LONGSTORENAM", 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Store(before);
    screen_.QueueAnswer(c.typed);
    screen_.TakeLines();
    Session({"S_SysOpt_StoreName_button"});
    const Record after = Stored();
    const std::vector<std::string> lines = screen_.TakeLines();
    const bool refused = std::find(lines.begin(), lines.end(), "errbox -4 BAD VALUE") != lines.end();
    EXPECT_EQ(refused, !c.taken);
    char want[12] = {};
    std::memcpy(want, c.taken ? c.typed : "LONGSTORENAM", std::min<size_t>(12, std::strlen(c.taken ? c.typed : "LONGSTORENAM")));
    EXPECT_EQ(0, std::memcmp(after.data() + 47, want, 12));
  }
  EXPECT_TRUE(SmodeStoreNameValid("STORE 12-A_B"));
  EXPECT_FALSE(SmodeStoreNameValid("THIRTEEN CHRS"));
}

// Passwords are typed with the password echo and never shown on their buttons.
TEST_F(SysOptDlgTest, PasswordsAreEchoedAndShownAsAsterisks) {
  SetDefaultOption();
  screen_.QueueAnswer("4321");
  screen_.QueueAnswer("0042");
  S_SystemOptDlg d;
  for (const char* b : {"S_SysOpt_XPasswd_button", "S_SysOpt_Z1Passwd_button", "S_SysOpt_Z5Passwd_button",
                        "S_SysOpt_SysPasswd_button"})
    EXPECT_EQ(Text(&d, b), "****") << b;
  Run(d, [&] {
    Touch(d, "S_SysOpt_XPasswd_button");
    Touch(d, "S_SysOpt_SysPasswd_button");
    EXPECT_EQ(Text(&d, "S_SysOpt_XPasswd_button"), "****");
    EXPECT_EQ(Text(&d, "S_SysOpt_SysPasswd_button"), "****");
    Touch(d, "S_SysOpt_Yes_button");
  });
  ASSERT_EQ(screen_.entries.size(), 2u);
  EXPECT_EQ(screen_.entries[0].title, "7.  PASSWORD (0000=NO PASSWORD) - X");
  EXPECT_EQ(screen_.entries[1].title, "SYSTEM\nCLERK");
  for (const auto& e : screen_.entries) EXPECT_NE(e.echo, 0) << e.title;
  for (const std::string& line : screen_.TakeLines()) {
    EXPECT_EQ(line.find("4321"), std::string::npos) << line;
    EXPECT_EQ(line.find("0042"), std::string::npos) << line;
  }
  EXPECT_EQ(OptBcdValue(smode::kXPassword), 4321);
  EXPECT_EQ(OptBcdValue(smode::kSystemClerkPassword), 42);
}

// The network settings reach this terminal's own address set-up; off the
// board its host commands are logged, never run. Options that are not the
// network's apply nothing.
TEST_F(SysOptDlgTest, NetworkSettingsSetTheTerminalsOwnAddress) {
  const std::string kMark = "host command not run (not on the board): ";
  auto commands = [&](const std::string& console) {
    std::vector<std::string> out;
    for (size_t at = console.find(kMark); at != std::string::npos; at = console.find(kMark, at)) {
      at += kMark.size();
      out.push_back(console.substr(at, console.find("\n\r", at) - at));
    }
    return out;
  };
  SetDefaultOption();
  {
    ConsoleCapture console;
    screen_.QueueAnswer("7777");
    Session({"S_SysOpt_Z3Passwd_button"});
    EXPECT_TRUE(commands(console.text()).empty()) << console.text();
  }
  {
    ConsoleCapture console;
    screen_.addresses = {"127.1.2.3", "255.255.255.0", "127.1.2.254", "127.0.0.53"};
    Session({"S_SysOpt_SetNetwork_Yes_button", "S_SysOpt_IPAddress_button", "S_SysOpt_SubnetMask_button",
             "S_SysOpt_Gateway_button", "S_SysOpt_DnsServer1_button"});
    EXPECT_EQ(commands(console.text()),
              (std::vector<std::string>{"/usr/sbin/dhclient -r", "/sbin/ifconfig eth0 127.1.2.3 netmask 255.255.255.0",
                                        "/sbin/route del default", "/sbin/route add default gw 127.1.2.254"}));
  }
  {
    // Back to the fixed address, with a new register number.
    ConsoleCapture console;
    screen_.QueueAnswer("5");
    Session({"S_SysOpt_SetNetwork_Yes_button", "S_SysOpt_RegNum_button"});
    EXPECT_EQ(GetRegNum(), 5);
    EXPECT_EQ(commands(console.text()),
              (std::vector<std::string>{"/usr/sbin/dhclient -r", "/sbin/ifconfig eth0 127.0.0.15"}));
  }
}

// The open dialog: five pages, its texts, the hidden rows, and the buttons
// enabled by the network and PC link settings.
TEST_F(SysOptDlgTest, OpenFormShowsFivePagesAndFollowsTheEnableRules) {
  SetDefaultOption();
  QtWarnings warnings;
  S_SystemOptDlg d;
  EXPECT_TRUE(QtWarnings::Take().empty()) << "every button reaches the slot of its name";
  ASSERT_EQ(d.S_SysOpt_TabWidget->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.S_SysOpt_TabWidget->tabText(i), QStringLiteral("OPTION#%1").arg(i + 1));
  EXPECT_EQ(d.S_SysOpt_TabWidget->indexOf(d.S_SysOpt_Tab6), -1);
  EXPECT_EQ(Text(&d, "S_SysOpt_Title_Label"), "S-MODE SYSTEM OPTIONS");
  EXPECT_EQ(Text(&d, "S_SysOpt_Yes_button"), "OK");
  EXPECT_EQ(Text(&d, "S_SysOpt_No_button"), "CANCEL");
  EXPECT_EQ(Text(&d, "S_SysOpt_FrontPower_lable"), "15. RESERVED");
  EXPECT_EQ(Text(&d, "S_SysOpt_SysPasswd_lable"), "SYSTEM\nCLERK");
  EXPECT_EQ(Text(&d, "S_SysOpt_SetNetwork_lable"), "# NETWORK SETTING?");
  EXPECT_EQ(Text(&d, "S_SysOpt_DnsServer1_lable"), "  DNS SERVERS#1");
  EXPECT_EQ(Text(&d, "S_SysOpt_Decimal_button"), "2");
  EXPECT_EQ(Text(&d, "S_SysOpt_DispPrnErr_button"), "YES");
  EXPECT_TRUE(d.S_SysOpt_DispPrnErr_button->isChecked());
  EXPECT_EQ(Text(&d, "S_SysOpt_PCEther_button"), "SERIAL");
  EXPECT_EQ(Text(&d, "S_SysOpt_Opt5_8_button"), "NOT USE");
  EXPECT_EQ(Text(&d, "S_SysOpt_RegNum_button"), "01");
  EXPECT_EQ(Text(&d, "S_SysOpt_IPAddress_button"), "0.0.0.0");
  for (const char* hidden : {"S_SysOpt_FrontPower_button", "S_SysOpt_StrRepPwd_button", "S_SysOpt_CrsNet_layout",
                             "S_SysOpt_Etc5_Layout", "S_SysOpt_Opt5_6_layout", "S_SysOpt_Week_GBtn"})
    EXPECT_TRUE(Child<QWidget>(&d, hidden)->isHidden()) << hidden;

  struct Case {
    const char* touch;
    bool dhcp, addresses, port;
  };
  const Case steps[] = {
      {nullptr, false, false, false},
      {"S_SysOpt_SetNetwork_Yes_button", true, true, false},
      {"S_SysOpt_Dhcp_Yes_button", true, false, false},
      {"S_SysOpt_PCEther_button", true, false, true},
      {"S_SysOpt_SetNetwork_Yes_button", false, false, true},
  };
  Run(d, [&] {
    for (const Case& s : steps) {
      SCOPED_TRACE(s.touch ? s.touch : "opened");
      if (s.touch) Touch(d, s.touch);
      EXPECT_EQ(d.S_SysOpt_Dhcp_Yes_button->isEnabled(), s.dhcp);
      for (QPushButton* b : {d.S_SysOpt_IPAddress_button, d.S_SysOpt_SubnetMask_button, d.S_SysOpt_Gateway_button,
                             d.S_SysOpt_DnsServer1_button, d.S_SysOpt_DnsServer2_button})
        EXPECT_EQ(b->isEnabled(), s.addresses);
      EXPECT_EQ(d.S_SysOpt_PCCommPort_label_button->isEnabled(), s.port);
    }
    EXPECT_EQ(Text(&d, "S_SysOpt_PCEther_button"), "ETHERNET");
    Key(&d, Qt::Key_Escape);
  });
}

// Confirming FROM opens TO at once; a cancelled TO keeps the new FROM, and
// a cancelled FROM opens nothing.
TEST_F(SysOptDlgTest, FromRegisterLeadsToTheToRegister) {
  SetDefaultOption();
  screen_.QueueAnswer("3");
  screen_.QueueAnswer("cancel");
  Session({"S_SysOpt_FromIRC_button"});
  EXPECT_EQ(OptBcdValue(smode::kIrcFromRegister), 3);
  EXPECT_EQ(OptBcdValue(smode::kIrcToRegister), 0);
  screen_.entries.clear();
  screen_.QueueAnswer("cancel");
  screen_.QueueAnswer("9");
  Session({"S_SysOpt_FromIRC_button"});
  EXPECT_EQ(screen_.entries.size(), 1u);
  EXPECT_EQ(screen_.PendingAnswers(), 1u);
  EXPECT_EQ(OptBcdValue(smode::kIrcFromRegister), 3);
}

// The factory passwords of the manager and the system clerk come from the
// settings; a setting that is no 4-digit number gives the factory value.
TEST_F(SysOptDlgTest, FactoryPasswordsComeFromTheSettings) {
  SetSetting("manager_password_default", "4321");
  SetSetting("smode_password_default", "1357");
  SetDefaultOption();
  EXPECT_EQ(OptBcdValue(smode::kManagerPassword), 4321);
  EXPECT_EQ(OptBcdValue(smode::kSystemClerkPassword), 1357);
  SetSetting("manager_password_default", "12345");
  SetSetting("smode_password_default", "-1");
  SetDefaultOption();
  EXPECT_EQ(OptBcdValue(smode::kManagerPassword), kFactoryManagerPassword);
  EXPECT_EQ(OptBcdValue(smode::kSystemClerkPassword), kFactorySModePassword);
  SetSetting("manager_password_default", "");
  SetSetting("smode_password_default", "");
}

}  // namespace

namespace {

// The clerk-interrupt holder with an employee signed on: the employee's
// check is made on the new holder before the record is written; a holder
// that cannot make it is shown, the record keeps the old holder and the
// dialog stays open with its edits.
TEST_F(SysOptDlgTest, ClerkInterruptHolderTakesTheEmployeesCheckFirst) {
  SetDefaultOption();
  ctx_->swEmpNo = 1;
  // This terminal becomes the holder: the check is made on it.
  screen_.QueueAnswer("01");
  EXPECT_EQ(Session({"S_SysOpt_HoldClkInt_button"}), QDialog::Accepted);
  EXPECT_EQ(OptBcdValue(smode::kClerkInterruptRegister), 1);
  EXPECT_EQ(ctx_->ubClkChkOpen, 1);

  // A holder that is off line: refused, nothing written, the dialog stays.
  screen_.TakeLines();
  screen_.QueueAnswer("07");
  screen_.QueueAnswer("4321");
  S_SystemOptDlg d;
  bool stayed = false;
  const int rc = Run(d, [&] {
    Touch(d, "S_SysOpt_HoldClkInt_button");
    Touch(d, "S_SysOpt_XPasswd_button");
    Touch(d, "S_SysOpt_Yes_button");
    stayed = d.isVisible();
    EXPECT_EQ(Text(&d, "S_SysOpt_HoldClkInt_button"), "07");
    Touch(d, "S_SysOpt_No_button");
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(rc, QDialog::Rejected);
  EXPECT_EQ(OptBcdValue(smode::kClerkInterruptRegister), 1);
  EXPECT_EQ(OptBcdValue(smode::kXPassword), 0);
  bool shown = false;
  for (const std::string& line : screen_.TakeLines()) shown = shown || line.rfind("errbox -", 0) == 0;
  EXPECT_TRUE(shown);

  // No holder any more: the employee's check is deleted from the old one.
  screen_.QueueAnswer("00");
  EXPECT_EQ(Session({"S_SysOpt_HoldClkInt_button"}), QDialog::Accepted);
  EXPECT_EQ(OptBcdValue(smode::kClerkInterruptRegister), 0);
  EXPECT_EQ(ctx_->ubClkChkOpen, 0);
  ctx_->swEmpNo = 0;
}

}  // namespace

namespace {

// An entry cancelled or a list left without a choice changes neither the
// field nor its button, and OK then stores the record as it was.
TEST_F(SysOptDlgTest, CancelledEntriesChangeNothing) {
  SetDefaultOption();
  Record before = Stored();
  before[116] = 0x02;  // the address buttons enabled
  Store(before);
  const char* buttons[] = {"S_SysOpt_StoreNo_button", "S_SysOpt_StoreName_button", "S_SysOpt_Decimal_button",
                           "S_SysOpt_XPasswd_button", "S_SysOpt_Opt5_8_button",    "S_SysOpt_Opt5_3_button",
                           "S_SysOpt_Etc3_button",    "S_SysOpt_IPAddress_button", "S_SysOpt_RegNum_button"};
  // The address entry has no answer: it is closed as cancelled.
  for (size_t i = 1; i < std::size(buttons); ++i) screen_.QueueAnswer("cancel");
  S_SystemOptDlg d;
  std::vector<QString> shown;
  for (const char* b : buttons) shown.push_back(Text(&d, b));
  const int rc = Run(d, [&] {
    for (const char* b : buttons) Touch(d, b);
    for (size_t i = 0; i < std::size(buttons); ++i) EXPECT_EQ(Text(&d, buttons[i]), shown[i]) << buttons[i];
    EXPECT_FALSE(d.applyNetwork());
    Touch(d, "S_SysOpt_Yes_button");
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(screen_.PendingAnswers(), 0u);
}

}  // namespace


namespace {

// What OK stores is what the register meets: a decimal position chosen in
// the dialog shapes the amounts the next key script shows.
TEST_F(SysOptDlgTest, ChosenDecimalPositionShapesTheRegistersAmounts) {
  const char* kKeys = "clock 2026-12-13 10:30\ndigits 1\nkey 40\ndigits 1234\n";
  const KeyscriptRun before = KeyscriptOnRoot(root_.path(), kKeys);
  EXPECT_NE(before.shown.find("entry 12.34\n"), std::string::npos) << before.shown;
  screen_.QueueAnswer("0");
  EXPECT_EQ(Session({"S_SysOpt_Decimal_button"}), QDialog::Accepted);
  ASSERT_EQ(Opt(smode::kDecimalPosition), 0);
  const KeyscriptRun after = KeyscriptOnRoot(root_.path(), kKeys);
  EXPECT_NE(after.shown.find("entry 1234.\n"), std::string::npos) << after.shown;
  EXPECT_EQ(after.shown.find("12.34"), std::string::npos) << after.shown;
}

}  // namespace
