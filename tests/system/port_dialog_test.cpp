// The port definition page, driven as an installer would: edits go to the
// working copy and reach file PORT_TBL and the network printer addresses
// only through the port button or OK; the rows follow the kind of port;
// the device selection and the address entry have their own effects.
#include "system/port_dlg.h"

#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "devices/net_printer.h"
#include "devices/port_def.h"
#include "devices/serial_port.h"
#include "engine/core/engine_state.h"
#include "entry/dialog_fixture.h"
#include "platform/pty_fixture.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "support/entry/answers.h"
#include "system/device_sel_dlg.h"
#include "system/port_sel_dlg.h"

namespace {

// The scripted screen, with dotted addresses for the address entry (the
// script's number entry takes one point at most).
class PortBridge : public ScriptBridge {
 public:
  std::deque<std::string> addresses;
  int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                  uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) override {
    if (dot != 255) return ScriptBridge::GetNumInput(title, result, size, text, min, max, length, echo, dot, scan, mode);
    if (addresses.empty()) return -302;
    std::snprintf(result, size, "%s", addresses.front().c_str());
    addresses.pop_front();
    return 0;
  }
};

class PortDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&screen_);
    ubOrdInit = 0;
  }
  void TearDown() override {
    CloseSerialPorts();
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  static port_para Stored(int port) {
    port_para r{};
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 1);
    return r;
  }
  static void Store(int port, const port_para& r) { ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, &r), 0); }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static QString Text(QWidget* d, const char* name) {
    if (auto* b = d->findChild<QPushButton*>(name)) return b->text();
    return Child<QLabel>(d, name)->text();
  }
  static bool Shown(QWidget* d, const char* name) { return Child<QWidget>(d, name)->isVisible(); }
  static bool On(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->isChecked(); }

  // Clicks `button` of `d`; the dialog it opens, `opened`, is answered by
  // clicking `answer` in turn.
  static void ClickAnswered(QWidget* d, const char* button, const char* opened,
                            std::initializer_list<const char*> answer) {
    Answers answers;
    answers.Click(opened, answer);
    Click(d, button);
  }

  // The page on port `port`, run until `step` closes it; its exec() result.
  static int Page(int port, const std::function<void(S_DefPortDlg&)>& step) {
    S_DefPortDlg d;
    d.setCurrentPort(port - 1);
    d.S_DefPort_Port_Display();
    return Run(d, [&] { step(d); });
  }

  PortBridge screen_;
};

// Every field of a serial port edited, stored on OK; the journal-printer
// bit of port 1 and the spare byte survive.
TEST_F(PortDialogTest, EditsReachTheFileOnOk) {
  port_para r = Stored(1);
  r.ubLine = kLineJournal | kLineCut;  // 8N1, cut
  r.ubPrt = 0;
  r.ubSpare = 0x77;
  Store(1, r);
  for (const char* a : {"KITCHEN", "19200", "EVEN", "5", "2", "12", "40", "QUADRUPLE"}) screen_.QueueAnswer(a);
  const port_para before = Stored(1);
  const int rc = Page(1, [&](S_DefPortDlg& d) {
    for (const char* b : {"S_DefPort_PortDesc_button", "S_DefPort_Baudrate_button", "S_DefPort_Parity_button",
                          "S_DefPort_Databits_8_button", "S_DefPort_Stopbits_1_button", "S_DefPort_Retries_button",
                          "S_DefPort_Ffeed_button", "S_DefPort_Bfeed_button", "S_DefPort_MaxSlipl_button",
                          "S_DefPort_Logosize_button", "S_DefPort_Cutting_Yes_button", "S_DefPort_Upside_button",
                          "S_DefPort_PrintBitmap_Yes_button", "S_DefPort_KickDrawer_Yes_button", "S_DefPort_RF"})
      Click(&d, b);
    struct Shown {
      const char* button;
      const char* text;
      bool on;
    } shown[] = {
        {"S_DefPort_Databits_8_button", "7", false}, {"S_DefPort_Stopbits_1_button", "2", false},
        {"S_DefPort_Cutting_Yes_button", "NO", false}, {"S_DefPort_Upside_button", "YES", true},
        {"S_DefPort_PrintBitmap_Yes_button", "YES", true}, {"S_DefPort_KickDrawer_Yes_button", "YES", true},
    };
    for (const auto& s : shown) {
      EXPECT_EQ(Text(&d, s.button), s.text) << s.button;
      EXPECT_EQ(On(&d, s.button), s.on) << s.button;
    }
    EXPECT_EQ(Text(&d, "S_DefPort_PortDesc_button"), "KITCHEN");
    EXPECT_EQ(Text(&d, "S_DefPort_Baudrate_button"), "19200");
    EXPECT_EQ(Text(&d, "S_DefPort_Parity_button"), "EVEN");
    EXPECT_EQ(Text(&d, "S_DefPort_Retries_button"), "05");
    EXPECT_EQ(Text(&d, "S_DefPort_Logosize_button"), "QUADRUPLE");
    EXPECT_TRUE(On(&d, "S_DefPort_RF"));
    const port_para now = Stored(1);
    EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0) << "nothing is stored before OK";
    Click(&d, "S_DefPort_Yes_button");
  });
  EXPECT_EQ(rc, QDialog::Accepted);
  EXPECT_EQ(screen_.PendingAnswers(), 0u);
  const port_para s = Stored(1);
  EXPECT_EQ(std::string(s.aubDesc, 12), std::string("KITCHEN\0\0\0\0\0", 12));
  EXPECT_EQ(std::memcmp(s.aubBaud, "\x01\x92\x00", 3), 0);
  EXPECT_EQ(s.ubLine, kLineJournal | kLine7Bits | kLine2Stop | (1 << kLineParityShift) | kLineUpside);
  EXPECT_EQ(s.ubPrt, (3 << kPrtLogoShift) | kPrtBitmap | kPrtKick | kPrtRf);
  EXPECT_EQ(s.ubRetry, 0x05);
  EXPECT_EQ(s.ubFeedBefore, 0x02);
  EXPECT_EQ(s.ubFeedAfter, 0x12);
  EXPECT_EQ(s.ubSlipLines, 0x40);
  EXPECT_EQ(s.ubSpare, 0x77);
  EXPECT_EQ(ubMacroStop, 0);
}

// A cancelled entry or popup changes nothing, and CANCEL drops the edits.
TEST_F(PortDialogTest, CancelledEntriesAndCancelChangeNothing) {
  const port_para before = Stored(2);
  screen_.QueueAnswer("cancel");
  screen_.QueueAnswer("cancel");
  screen_.QueueAnswer("DISCARDED");
  const int rc = Page(2, [&](S_DefPortDlg& d) {
    const QString baud = Text(&d, "S_DefPort_Baudrate_button");
    Click(&d, "S_DefPort_Baudrate_button");
    Click(&d, "S_DefPort_Retries_button");
    EXPECT_EQ(Text(&d, "S_DefPort_Baudrate_button"), baud);
    EXPECT_EQ(Text(&d, "S_DefPort_Retries_button"), "03");
    Click(&d, "S_DefPort_PortDesc_button");
    Click(&d, "S_DefPort_No_button");
  });
  EXPECT_EQ(rc, QDialog::Rejected);
  const port_para after = Stored(2);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0);
  EXPECT_EQ(ubMacroStop, 0);

  // Escape from a keyboard closes the page as CANCEL does, hold released.
  const int escaped = Page(2, [&](S_DefPortDlg& d) {
    EXPECT_EQ(ubMacroStop, 1);
    Key(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(escaped, QDialog::Rejected);
  EXPECT_EQ(ubMacroStop, 0);
}

// The port button stores what was edited before the chooser opens, so a
// later CANCEL keeps it; the rows follow the port: address only on Ethernet
// ports, RF only on serial ports, with each port's own state.
TEST_F(PortDialogTest, PortButtonStoresAndRowsFollowThePort) {
  port_para p2 = Stored(2);
  p2.ubPrt = kPrtRf;
  Store(2, p2);
  screen_.QueueAnswer("BAR");
  Page(1, [&](S_DefPortDlg& d) {
    EXPECT_TRUE(Shown(&d, "S_DefPort_RF"));
    EXPECT_FALSE(On(&d, "S_DefPort_RF"));
    EXPECT_FALSE(Shown(&d, "S_DefPort_Ip_button"));
    Click(&d, "S_DefPort_PortDesc_button");
    ClickAnswered(&d, "S_DefPort_Port_button", "PortSelDlg", {"Port_Sel_Grp2_Btn1"});
    EXPECT_EQ(Text(&d, "S_DefPort_Port_button"), "ETHERNET PORT#1");
    EXPECT_FALSE(Shown(&d, "S_DefPort_RF"));
    EXPECT_TRUE(Shown(&d, "S_DefPort_Ip_button"));
    EXPECT_TRUE(Shown(&d, "S_DefPort_Ip_label"));
    ClickAnswered(&d, "S_DefPort_Port_button", "PortSelDlg", {"Port_Sel_Grp1_Btn2"});
    EXPECT_EQ(Text(&d, "S_DefPort_Port_button"), "SERIAL PORT#2");
    EXPECT_TRUE(Shown(&d, "S_DefPort_RF"));
    EXPECT_TRUE(On(&d, "S_DefPort_RF"));
    EXPECT_FALSE(Shown(&d, "S_DefPort_Ip_button"));
    Click(&d, "S_DefPort_No_button");
  });
  EXPECT_EQ(std::string(Stored(1).aubDesc), "BAR");
}

TEST_F(PortDialogTest, InternalPrintersKeepTheirLineAndDevice) {
  port_para r = Stored(13);
  r.ubDevice = 1;
  r.ubDevType = 1;
  Store(13, r);
  Page(13, [&](S_DefPortDlg& d) {
    for (const char* b : {"S_DefPort_Baudrate_button", "S_DefPort_Parity_button", "S_DefPort_Databits_8_button",
                          "S_DefPort_Stopbits_1_button", "S_DefPort_KickDrawer_Yes_button", "S_DefPort_Device_button"})
      EXPECT_FALSE(Child<QPushButton>(&d, b)->isEnabled()) << b;
    EXPECT_TRUE(Child<QPushButton>(&d, "S_DefPort_Retries_button")->isEnabled());
    EXPECT_FALSE(Shown(&d, "S_DefPort_Upside_button"));
    EXPECT_EQ(Text(&d, "S_DefPort_Upside_label"), "");
    EXPECT_EQ(Text(&d, "S_DefPort_Device_button"), "PRINTER");
    EXPECT_EQ(Text(&d, "S_DefPort_DeviceType_label"), "");
    EXPECT_EQ(Text(&d, "S_DefPort_DeviceName_label"), "");
    EXPECT_FALSE(Shown(&d, "S_DefPort_RF"));
    EXPECT_FALSE(Shown(&d, "S_DefPort_Ip_button"));
    Click(&d, "S_DefPort_No_button");
  });
  Page(3, [&](S_DefPortDlg& d) {
    EXPECT_TRUE(Shown(&d, "S_DefPort_Upside_button"));
    EXPECT_EQ(Text(&d, "S_DefPort_Upside_label"), "PRINT UPSIDE DOWN");
    EXPECT_TRUE(Child<QPushButton>(&d, "S_DefPort_Device_button")->isEnabled());
    Click(&d, "S_DefPort_No_button");
  });
}

// An address is stored as four octets; an entry of 0 on any Ethernet port
// clears all seven; an address that is not whole is refused.
TEST_F(PortDialogTest, NetworkPrinterAddresses) {
  uint8_t* table = EtherPrtIPTable();
  ASSERT_NE(table, nullptr);
  std::memset(table, 0, 28);
  screen_.addresses = {"127.0.0.5", "300.1.2.3", "10.0.0"};
  Page(7, [&](S_DefPortDlg& d) {  // Ethernet port 2
    Click(&d, "S_DefPort_Ip_button");
    EXPECT_EQ(Text(&d, "S_DefPort_Ip_button"), "127.0.0.5");
    Click(&d, "S_DefPort_Ip_button");
    Click(&d, "S_DefPort_Ip_button");
    EXPECT_EQ(Text(&d, "S_DefPort_Ip_button"), "127.0.0.5");
    Click(&d, "S_DefPort_Yes_button");
  });
  EXPECT_EQ(std::memcmp(table + 4, "\x7F\x00\x00\x05", 4), 0);
  EXPECT_EQ(Tagged(screen_.TakeLines(), "errbox").size(), 2u) << "both bad entries were refused";

  for (int e = 0; e < 7; ++e) std::memcpy(table + 4 * e, "\x7F\x00\x00\x09", 4);
  screen_.addresses = {"0"};
  Page(12, [&](S_DefPortDlg& d) {  // Ethernet port 7
    Click(&d, "S_DefPort_Ip_button");
    EXPECT_EQ(Text(&d, "S_DefPort_Ip_button"), "0.0.0.0");
    Click(&d, "S_DefPort_Yes_button");
  });
  const uint8_t zero[28] = {};
  EXPECT_EQ(std::memcmp(table, zero, 28), 0);
}

// OK closes the open network printer links, except those of a port holding
// printer type 1 or 2 whose line or address was changed on the page.
TEST_F(PortDialogTest, OkClosesNetworkPrinterLinksNotChangedForTypes1And2) {
  port_para r = Stored(7);  // Ethernet port 2
  r.ubDevice = 1;
  r.ubDevType = 1;
  Store(7, r);
  int links[2];
  ASSERT_EQ(::pipe(links), 0);
  fd_eth0 = links[0];
  fd_eth1 = links[1];
  screen_.QueueAnswer("9600");
  Page(7, [&](S_DefPortDlg& d) {
    Click(&d, "S_DefPort_Baudrate_button");
    Click(&d, "S_DefPort_Yes_button");
  });
  EXPECT_EQ(fd_eth0, 0) << "unchanged port: link closed";
  EXPECT_EQ(fd_eth1, links[1]) << "changed port of printer type 1: link kept";
  bixolon_close(1);
}

// The system menu's loop: the chooser, the page for the chosen port, the
// address texts rebuilt after the page, and the chooser again until closed.
TEST_F(PortDialogTest, MenuLoopRebuildsAddressTexts) {
  std::memset(EtherPrtIPTable(), 0, 28);
  screen_.addresses = {"127.0.0.44"};
  Answers answers;
  answers.Click("PortSelDlg", {"Port_Sel_Grp2_Btn3"})
      .Then("S_DefPortDlg",
            [](QDialog& d) {
              EXPECT_EQ(Text(&d, "S_DefPort_Port_button"), "ETHERNET PORT#3");
              Click(&d, "S_DefPort_Ip_button");
              Click(&d, "S_DefPort_Yes_button");
            })
      .Click("PortSelDlg", {"Port_Sel_Close_button"});
  DefinePorts(nullptr);
  EXPECT_STREQ(aubEtherPrtIP[2], "127.0.0.44");
}

// Choosing the built-in pole display (here kept by OK on a port that holds
// it) sets the line to 19200 baud, no parity, 8 data bits, 1 stop bit.
TEST_F(PortDialogTest, BuiltInPoleDisplaySetsItsLine) {
  port_para r = Stored(1);
  r.ubDevice = 8;
  r.ubDevType = 3;
  std::memcpy(r.aubBaud, "\x00\x24\x00", 3);
  r.ubLine = kLineJournal | kLine7Bits | kLine2Stop | (2 << kLineParityShift);
  Store(1, r);
  Page(1, [&](S_DefPortDlg& d) {
    ClickAnswered(&d, "S_DefPort_Device_button", "S_DeviceSelDlg", {"S_DeviceSel_Yes_button"});
    EXPECT_EQ(Text(&d, "S_DefPort_Device_button"), "POLE DISPLAY");
    EXPECT_EQ(Text(&d, "S_DefPort_DeviceName_label"), "BUILTIN POLE");
    EXPECT_EQ(Text(&d, "S_DefPort_Baudrate_button"), "19200");
    EXPECT_EQ(Text(&d, "S_DefPort_Parity_button"), "NONE");
    EXPECT_EQ(Text(&d, "S_DefPort_Databits_8_button"), "8");
    EXPECT_EQ(Text(&d, "S_DefPort_Stopbits_1_button"), "1");
    Click(&d, "S_DefPort_Yes_button");
  });
  const port_para s = Stored(1);
  EXPECT_EQ(std::memcmp(s.aubBaud, "\x01\x92\x00", 3), 0);
  EXPECT_EQ(s.ubLine, kLineJournal);
}

// A PC-link port gets its modem reset and set to answer, also when the
// port was disabled until now (its device file not yet open); a cancelled
// selection leaves the record as it was.
TEST_F(PortDialogTest, PollingInitialisesTheModem) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(2);
  port_para r = Stored(2);
  r.ubDevice = 0;
  Store(2, r);
  SetPortParm(0);
  Page(2, [&](S_DefPortDlg& d) {
    ClickAnswered(&d, "S_DefPort_Device_button", "S_DeviceSelDlg",
                  {"S_DeviceSel_Device_4_button" /* POLLING */, "S_DeviceSel_No_button"});
    EXPECT_EQ(pty.Drain(), "") << "cancelled: no modem set-up";
    ClickAnswered(&d, "S_DefPort_Device_button", "S_DeviceSelDlg",
                  {"S_DeviceSel_Device_4_button", "S_DeviceSel_Yes_button"});
    EXPECT_EQ(Text(&d, "S_DefPort_Device_button"), "POLLING");
    Click(&d, "S_DefPort_No_button");
  });
  EXPECT_EQ(pty.Read(13, 3000), "ATZ\r\nATS0=1\r\n");
  EXPECT_TRUE(Tagged(screen_.TakeLines(), "errbox").empty());
  EXPECT_EQ(Stored(2).ubDevice, 0) << "CANCEL drops the choice";
}

// OK starts the handheld order task only when a serial port holds its base station.
TEST_F(PortDialogTest, OkStartsHandheldOrdersForTheBaseStation) {
  struct Case {
    int port, kind, type;
    uint8_t started;
  } cases[] = {
      {3, 0, 0, 0},   // no ETC port
      {3, 11, 1, 0},  // ETC "NO DEVICE" (type 1)
      {6, 11, 0, 0},  // not a serial port
      {3, 11, 0, 1},
      {4, 11, 2, 1},
  };
  for (const Case& c : cases) {
    for (int port : {3, 4, 6}) {
      port_para clear = Stored(port);
      clear.ubDevice = 0;
      Store(port, clear);
    }
    port_para r = Stored(c.port);
    r.ubDevice = uint8_t(c.kind);
    r.ubDevType = uint8_t(c.type);
    Store(c.port, r);
    ubOrdInit = 0;
    Page(1, [&](S_DefPortDlg& d) { Click(&d, "S_DefPort_Yes_button"); });
    EXPECT_EQ(ubOrdInit, c.started) << c.port << " " << c.kind << "/" << c.type;
  }
}

// The download needs stored images and a confirmation; once confirmed, the
// receipt's image list is cleared whatever the download gave.
TEST_F(PortDialogTest, BitmapDownload) {
  uint8_t* list = pxData + sysvar::kBitmapPrintList;
  struct Case {
    uint16_t images;
    const char* answer;
    const char* error;  // the error box's code, "" none
    bool cleared;
  } cases[] = {
      {0, nullptr, "errbox -37", false},
      {300, nullptr, "errbox -51", false},
      {2, "no", "", false},
      {2, "yes", "errbox -45", true},  // port 3 holds no printer
  };
  for (const Case& c : cases) {
    paxFileTab[F_BIT_MAP].used = c.images;
    std::memset(list, 1, 99);
    if (c.answer) screen_.QueueAnswer(c.answer);
    Page(3, [&](S_DefPortDlg& d) {
      Click(&d, "S_DefPort_Bitmap_button");
      Click(&d, "S_DefPort_No_button");
    });
    const auto errors = Tagged(screen_.TakeLines(), "errbox");
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u) << c.images;
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << c.images;
    }
    EXPECT_EQ(list[0] == 0 && list[98] == 0, c.cleared) << c.images << " " << (c.answer ? c.answer : "");
  }
  paxFileTab[F_BIT_MAP].used = 0;
}

}  // namespace
