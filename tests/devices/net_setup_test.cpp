// Network set-up off the board: the host commands each address mode would
// run (logged, not run), the name-server and DHCP client files, and the
// addresses read from the interface list ("lo").
#include "devices/net_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/store_fixture.h"
#include "support/platform/files.h"

namespace {

// The host commands logged off the board, one per element.
std::vector<std::string> Commands(const std::string& console) {
  // Text that comes before each logged command. It must match the console message exactly, or the
  // list comes back empty and the tests that expect no command would pass without proving
  // anything.
  static const std::string kMark = "host command not run (not on the board): ";
  std::vector<std::string> out;
  // Each round steps past the mark, takes the text up to the "\n\r" that ends the message and
  // searches on from there. If the ending is missing, the rest of the text is taken.
  for (size_t at = console.find(kMark); at != std::string::npos; at = console.find(kMark, at)) {
    at += kMark.size();
    out.push_back(console.substr(at, console.find("\n\r", at) - at));
  }
  return out;
}

// Gives the permission bits, or -1 when the file cannot be examined, which equals no real mode.
// stat() follows links, so for a link this is the mode of its target.
int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class NetSetupTest : public StoreTest {
 protected:
  // Set in the constructor so that it is in place before StoreTest::SetUp runs.
  NetSetupTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetSetting("platform.board", "0");
    SetSetting("net.interface", "eth0");
    SetSetting("net.peer_base", "127.0.0.10");
    SetSetting("net.dhcp_reject", "127.0.0.2");
    // Both files are redirected into the test's own folder, so the name-server and DHCP files of
    // the host are left alone.
    SetSetting("net.resolv_conf", EtcDir() + "/resolv.conf");
    SetSetting("net.dhclient_conf", EtcDir() + "/dhclient.conf");
  }
  // Byte 116 and the five addresses of the system-mode options.
  static void Network(int flags, std::array<std::array<uint8_t, 4>, 5> addresses) {
    uint8_t* s = FileAddr(F_SMODE_OPT);
    ASSERT_NE(s, nullptr);
    s[116] = uint8_t(flags);
    // The order is address, mask, gateway, name server 1, name server 2, four bytes each from byte
    // 117, so the gateway starts at 125. Entries a caller leaves out are zero, which means not
    // programmed. The tests pass flags 0x00 for the fixed address, 0x02 for programmed addresses
    // and 0x06 for DHCP.
    for (int i = 0; i < 5; ++i) std::memcpy(s + 117 + 4 * i, addresses[size_t(i)].data(), 4);
  }
};

TEST_F(NetSetupTest, FixedAddressFollowsTheRegisterNumber) {
  Network(0x00, {});
  for (const auto& [reg, address] : {std::pair{1, "127.0.0.11"}, {5, "127.0.0.15"}, {32, "127.0.0.42"}}) {
    // A new capture in each round, so the list holds the commands of this register number alone.
    ConsoleCapture console;
    EXPECT_EQ(SetRegister(reg), 0);
    EXPECT_EQ(GetRegNum(), reg);
    EXPECT_EQ(Commands(console.text()),
              (std::vector<std::string>{"/usr/sbin/dhclient -r", std::string("/sbin/ifconfig eth0 ") + address}));
  }
  // The fixed address follows the peer base, as the other terminals see it.
  SetSetting("net.peer_base", "127.0.1.10");
  ConsoleCapture console;
  EXPECT_EQ(SetRegister(3), 0);
  EXPECT_EQ(Commands(console.text()).back(), "/sbin/ifconfig eth0 127.0.1.13");
}

TEST_F(NetSetupTest, BadRegisterNumberChangesNothing) {
  // A valid number is stored first, so that a refused one can be seen to leave 7 in place. The
  // loop then tries both sides of the range 1 to 32.
  ASSERT_EQ(SetRegister(7), 0);
  for (int reg : {0, 33, -1}) {
    ConsoleCapture console;
    EXPECT_EQ(SetRegister(reg), -51) << reg;
    EXPECT_EQ(GetRegNum(), 7);
    EXPECT_TRUE(Commands(console.text()).empty()) << reg;
  }
}

TEST_F(NetSetupTest, DhcpStartsTheClient) {
  Network(0x06, {{{127, 0, 0, 5}}});  // the programmed address does not count under DHCP
  ConsoleCapture console;
  EXPECT_EQ(SetRegister(2), 0);
  // The interface is brought up before the client starts on it, and no address is given to
  // ifconfig.
  EXPECT_EQ(Commands(console.text()), (std::vector<std::string>{"/sbin/ifconfig eth0 up", "/usr/sbin/dhclient -nw eth0",
                                                                 "/etc/init.d/network.sh restart"}));
}

TEST_F(NetSetupTest, ProgrammedAddressMaskGatewayAndNameServers) {
  Network(0x02, {{{127, 1, 2, 3}, {255, 255, 255, 0}, {127, 1, 2, 254}, {127, 0, 0, 53}, {127, 0, 0, 54}}});
  ConsoleCapture console;
  EXPECT_EQ(SetRegister(4), 0);
  // The order matters: the DHCP lease is released before the address is set, and the old default
  // route is deleted before the new gateway is added, so that two default routes do not stand side
  // by side.
  EXPECT_EQ(Commands(console.text()),
            (std::vector<std::string>{"/usr/sbin/dhclient -r", "/sbin/ifconfig eth0 127.1.2.3 netmask 255.255.255.0",
                                      "/sbin/route del default", "/sbin/route add default gw 127.1.2.254"}));
  const std::string resolv = EtcDir() + "/resolv.conf";
  EXPECT_EQ(ReadText(resolv), "search localhost\nnameserver 127.0.0.53\nnameserver 127.0.0.54\n");
  EXPECT_EQ(Mode(resolv), 0644);
}

TEST_F(NetSetupTest, UnsetAddressesAreLeftOut) {
  // Server 2 counts only after server 1; an unset address or gateway is not
  // applied (0.0.0.0 would take the terminal off the network).
  Network(0x02, {{{0, 0, 0, 0}, {255, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {127, 0, 0, 9}}});
  ConsoleCapture console;
  EXPECT_EQ(SetRegister(4), 0);
  EXPECT_EQ(Commands(console.text()), (std::vector<std::string>{"/usr/sbin/dhclient -r", "/sbin/route del default"}));
  EXPECT_EQ(ReadText(EtcDir() + "/resolv.conf"), "search localhost\n");
}

TEST_F(NetSetupTest, NameServerFileBehindALinkKeepsTheLink) {
  Network(0x02, {{{127, 1, 2, 3}, {255, 0, 0, 0}, {}, {127, 0, 0, 53}}});
  const std::string link = EtcDir() + "/resolv.conf", target = EtcDir() + "/resolv.real";
  std::ofstream(target) << "old\n";
  // symlink() fails when the name is taken. The result is ignored because the file need not exist
  // yet.
  std::remove(link.c_str());
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(SetRegister(4), 0);
  struct stat st {};
  // lstat() looks at the link itself; stat() would follow it and report a regular file whether or
  // not the link had survived.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The old text is gone from the target, so the file was rewritten through the link and not
  // appended to.
  EXPECT_EQ(ReadText(target), "search localhost\nnameserver 127.0.0.53\n");
  std::remove(link.c_str());
}

TEST_F(NetSetupTest, UnwritableNameServerFileIsReported) {
  Network(0x02, {{{127, 1, 2, 3}, {255, 0, 0, 0}}});
  // The folder "missing" does not exist, so the file cannot be created there.
  SetSetting("net.resolv_conf", EtcDir() + "/missing/resolv.conf");
  ConsoleCapture console;
  EXPECT_EQ(SetRegister(6), kErrNetSetting);
  EXPECT_EQ(GetRegNum(), 6);  // the number is stored all the same
  EXPECT_NE(console.text().find("cannot write"), std::string::npos);
}

TEST_F(NetSetupTest, BadInterfaceSettingIsRefused) {
  // An empty name, one with characters a shell would read as a second command, and one of 29
  // characters where Linux allows 15. Each is refused before the first command, so even the DHCP
  // release is not logged.
  for (const char* name : {"", "eth0; reboot", "a-name-far-too-long-for-linux"}) {
    SetSetting("net.interface", name);
    ConsoleCapture console;
    EXPECT_EQ(SetRegister(1), kErrNetSetting) << name;
    EXPECT_TRUE(Commands(console.text()).empty()) << name;
  }
}

TEST_F(NetSetupTest, DhcpClientFileIsWrittenWhole) {
  // The loopback interface is present on a Linux host and its hardware address is all zeros, which
  // makes the client identifier below predictable.
  SetSetting("net.interface", "lo");
  const std::string path = EtcDir() + "/dhclient.conf";
  ASSERT_EQ(MakeDhcpSetFile(), 0);
  // Statements are indented by 11 spaces and the continued request line by 23. The whole text is
  // compared, so a change to a single space in the writer fails here.
  const std::string in(11, ' ');
  EXPECT_EQ(ReadText(path), "interface \"lo\" {\n" + in + "send host-name \"zoq900\";\n" + in +
                             "send dhcp-client-identifier 00:00:00:00:00:00;\n" + in + "send dhcp-lease-time 3600;\n" +
                             in + "request subnet-mask, broadcast-address, time-offset, routers,\n" +
                             std::string(23, ' ') + "domain-name, domain-name-servers, host-name;\n" + in +
                             "require subnet-mask, domain-name-servers;\n" + in +
                             "script \"/sbin/dhclient-script\";\n"
                             "timeout 60;\nretry 60;\nreboot 10;\nselect-timeout 5;\ninitial-interval 2;\n"
                             "reject 127.0.0.2;\n}\n");
  EXPECT_EQ(Mode(path), 0644);

  // No hardware address: an error, and the file written before stands.
  const std::string before = ReadText(path);
  // The hardware address has to be read before the file is opened for writing; otherwise this
  // failure would leave an empty or half-written file behind.
  SetSetting("net.interface", "nosuch9");
  ConsoleCapture console;
  EXPECT_EQ(MakeDhcpSetFile(), 1);
  EXPECT_NE(console.text().find("ioctl failed"), std::string::npos);
  EXPECT_EQ(ReadText(path), before);

  SetSetting("net.interface", "lo");
  // Now the address can be read but the file cannot be opened. The result is again 1, so the
  // console message is what tells the two failures apart.
  SetSetting("net.dhclient_conf", EtcDir() + "/missing/dhclient.conf");
  EXPECT_EQ(MakeDhcpSetFile(), 1);
  EXPECT_NE(console.text().find("file open error"), std::string::npos);
}

TEST_F(NetSetupTest, AddressesFromTheInterfaceList) {
  // Room for the longest dotted address, 15 characters, and the closing zero.
  char ip[16] = {};
  ASSERT_EQ(GetIfIp("lo", ip, sizeof ip), 0);
  EXPECT_STREQ(ip, "127.0.0.1");
  SetSetting("net.interface", "lo");
  char own[16] = {};
  ASSERT_EQ(GetOwnIp(own, sizeof own), 0);
  EXPECT_STREQ(own, "127.0.0.1");
  char tiny[4];
  EXPECT_EQ(GetIfIp("lo", tiny, sizeof tiny), -1);
  EXPECT_EQ(GetIfIp("nosuch9", ip, sizeof ip), -1);
  uint8_t mac[6];
  EXPECT_EQ(GetIfHwAddr("nosuch9", mac), -1);
}

TEST_F(NetSetupTest, TerminalAddressIsBasePlusNumber) {
  SetSetting("net.peer_base", "127.0.0.10");
  in_addr a{};
  ASSERT_EQ(TerminalAddress(1, &a), 0);
  EXPECT_EQ(ntohl(a.s_addr), 0x7F00000Bu);
  ASSERT_EQ(TerminalAddress(32, &a), 0);
  EXPECT_EQ(ntohl(a.s_addr), 0x7F00002Au);
  EXPECT_EQ(TerminalAddress(0, &a), -1);
  EXPECT_EQ(TerminalAddress(33, &a), -1);
  // The number 1 is valid, so the -1 here comes from the base, which does not parse as an address.
  SetSetting("net.peer_base", "not.an.address");
  EXPECT_EQ(TerminalAddress(1, &a), -1);
}

}  // namespace
