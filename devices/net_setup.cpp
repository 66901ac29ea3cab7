#include "devices/net_setup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/child.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/net_watch.h"
#include "platform/settings.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/reg_num.h"

namespace {

constexpr int kFirstReg = 1, kLastReg = 32;
// A host command that hangs must not hold the caller (a dialog) for ever.
constexpr int kHostCommandMs = 30000;
constexpr const char* kDhclient = "/usr/sbin/dhclient";
constexpr const char* kIfconfig = "/sbin/ifconfig";
constexpr const char* kRoute = "/sbin/route";

// The pauses let the board's network stack settle between commands; off the
// board nothing ran, so there is nothing to wait for.
void Settle(std::chrono::microseconds t) {
  if (OnBoard()) std::this_thread::sleep_for(t);
}

bool IsSet(const uint8_t a[4]) { return (a[0] | a[1] | a[2] | a[3]) != 0; }

std::string Dotted(const uint8_t a[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
  return text;
}

bool HostCommand(const std::vector<std::string>& argv) { return RunHostCommand(argv, kHostCommandMs) == 0; }

// Replaces `path` with `text` in one step: a temporary file beside it,
// written, synced and renamed over it, so a reader never sees half a file
// and a failure leaves the old one. Mode 0644 whatever the umask allows.
// A link (the name-server file often is one) is followed, so that the file
// the system reads gets the text and the link stays.
bool WriteWhole(const std::string& name, const std::string& text) {
  std::string path = name;
  if (char* real = ::realpath(name.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  int err = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  for (size_t done = 0; err == 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    else done += size_t(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    errno = err;
  }
  return err == 0;
}

int WithIfreq(const char* ifname, unsigned long request, ifreq* req) {
  if (ifname == nullptr || std::strlen(ifname) == 0 || std::strlen(ifname) >= IFNAMSIZ) {
    errno = EINVAL;
    return -1;
  }
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  std::memset(req, 0, sizeof *req);
  std::memcpy(req->ifr_name, ifname, std::strlen(ifname));
  const int rc = ::ioctl(s, request, req);
  const int err = errno;
  ::close(s);
  errno = err;
  return rc < 0 ? -1 : 0;
}

int FixedAddress(const std::string& ifname, int reg) {
  HostCommand({kDhclient, "-r"});
  Settle(std::chrono::milliseconds(1));
  in_addr a{};
  char text[INET_ADDRSTRLEN];
  if (TerminalAddress(reg, &a) != 0 || !::inet_ntop(AF_INET, &a, text, sizeof text)) {
    ConsolePrintf("network: setting net.peer_base is not an IPv4 address\n\r");
    return kErrNetSetting;
  }
  const bool ok = HostCommand({kIfconfig, ifname, text});
  Settle(std::chrono::milliseconds(1));
  return ok ? 0 : kErrNetSetting;
}

int StartDhcp(const std::string& ifname) {
  bool ok = HostCommand({kIfconfig, ifname, "up"});
  Settle(std::chrono::seconds(2));
  // -nw: the client goes to the background at once instead of holding the
  // caller until it has a lease.
  ok = HostCommand({kDhclient, "-nw", ifname}) && ok;
  Settle(std::chrono::seconds(1));
  HostCommand({"/etc/init.d/network.sh", "restart"});
  Settle(std::chrono::microseconds(100));
  return ok ? 0 : kErrNetSetting;
}

int ProgrammedAddress(const std::string& ifname) {
  uint8_t ip[4], mask[4], gw[4], dns1[4], dns2[4];
  OptBytes(smode::kIpAddress, ip);
  OptBytes(smode::kSubnetMask, mask);
  OptBytes(smode::kGateway, gw);
  OptBytes(smode::kDnsServer1, dns1);
  OptBytes(smode::kDnsServer2, dns2);

  HostCommand({kDhclient, "-r"});
  Settle(std::chrono::milliseconds(1));
  std::string resolv = "search localhost\n";
  // The second server counts only after the first.
  if (IsSet(dns1)) {
    resolv += "nameserver " + Dotted(dns1) + "\n";
    if (IsSet(dns2)) resolv += "nameserver " + Dotted(dns2) + "\n";
  }
  bool ok = WriteWhole(ResolvConfPath(), resolv);
  if (!ok) ConsolePrintf("network: cannot write %s: %s\n\r", ResolvConfPath().c_str(), std::strerror(errno));

  // An address of all zeros is "not set": applying it would take the
  // terminal off the network, so the interface keeps what it has.
  if (IsSet(ip)) ok = HostCommand({kIfconfig, ifname, Dotted(ip), "netmask", Dotted(mask)}) && ok;
  Settle(std::chrono::microseconds(100));
  HostCommand({kRoute, "del", "default"});
  Settle(std::chrono::microseconds(100));
  if (IsSet(gw)) ok = HostCommand({kRoute, "add", "default", "gw", Dotted(gw)}) && ok;
  return ok ? 0 : kErrNetSetting;
}

}  // namespace

std::string NetInterface() {
  const std::string name = Setting("net.interface", "eth0");
  if (name.empty() || name.size() >= IFNAMSIZ) return {};
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return {};
  return name;
}

std::string ResolvConfPath() {
  return Setting("net.resolv_conf", OnBoard() ? "/etc/resolv.conf" : EtcDir() + "/resolv.conf");
}

std::string DhclientConfPath() {
  return Setting("net.dhclient_conf", OnBoard() ? "/etc/dhcp/dhclient.conf" : EtcDir() + "/dhclient.conf");
}

int TerminalAddress(int reg, in_addr* out) {
  if (reg < kFirstReg || reg > kLastReg) return -1;
  in_addr base{};
  if (::inet_pton(AF_INET, Setting("net.peer_base", "192.168.0.10").c_str(), &base) != 1) return -1;
  out->s_addr = htonl(ntohl(base.s_addr) + uint32_t(reg));
  return 0;
}

int SetRegister(int reg) {
  if (const int rc = SetRegNum(reg); rc != 0) return rc;
  const std::string ifname = NetInterface();
  if (ifname.empty()) {
    ConsolePrintf("network: setting net.interface is not an interface name\n\r");
    return kErrNetSetting;
  }
  int rc;
  if (!Opt(smode::kNetworkSetting)) rc = FixedAddress(ifname, reg);
  else if (Opt(smode::kDhcp)) rc = StartDhcp(ifname);
  else rc = ProgrammedAddress(ifname);
  Settle(std::chrono::milliseconds(1));
  NetMayHaveChanged();  // the listeners bind the address set now
  return rc;
}

int MakeDhcpSetFile() {
  const std::string ifname = NetInterface();
  uint8_t mac[6];
  // The address is read first: a failure then leaves the old file whole.
  if (GetIfHwAddr(ifname.c_str(), mac) != 0) {
    ConsolePrintf("ioctl failed: %s\n\r", std::strerror(errno));
    return 1;
  }
  in_addr reject{};
  if (::inet_pton(AF_INET, Setting("net.dhcp_reject", "192.0.2.1").c_str(), &reject) != 1) {
    ConsolePrintf("network: setting net.dhcp_reject is not an IPv4 address\n\r");
    return 1;
  }
  char rejected[INET_ADDRSTRLEN];
  ::inet_ntop(AF_INET, &reject, rejected, sizeof rejected);
  char id[18];
  std::snprintf(id, sizeof id, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);

  const std::string in(11, ' '), cont(23, ' ');
  std::string text = "interface \"" + ifname + "\" {\n";
  text += in + "send host-name \"zoq900\";\n";
  text += in + "send dhcp-client-identifier " + id + ";\n";
  text += in + "send dhcp-lease-time 3600;\n";
  text += in + "request subnet-mask, broadcast-address, time-offset, routers,\n";
  text += cont + "domain-name, domain-name-servers, host-name;\n";
  text += in + "require subnet-mask, domain-name-servers;\n";
  text += in + "script \"/sbin/dhclient-script\";\n";
  text += "timeout 60;\nretry 60;\nreboot 10;\nselect-timeout 5;\ninitial-interval 2;\n";
  text += std::string("reject ") + rejected + ";\n";
  text += "}\n";
  if (!WriteWhole(DhclientConfPath(), text)) {
    ConsolePrintf("file open error: %s\n\r", std::strerror(errno));
    return 1;
  }
  return 0;
}

int GetIfIp(const char* ifname, char* out, size_t len) {
  ifreq req;
  if (WithIfreq(ifname, SIOCGIFADDR, &req) != 0 || req.ifr_addr.sa_family != AF_INET) return -1;
  const auto* sin = reinterpret_cast<const sockaddr_in*>(&req.ifr_addr);
  return ::inet_ntop(AF_INET, &sin->sin_addr, out, socklen_t(len)) ? 0 : -1;
}

int GetIfHwAddr(const char* ifname, uint8_t mac[6]) {
  ifreq req;
  if (WithIfreq(ifname, SIOCGIFHWADDR, &req) != 0) return -1;
  std::memcpy(mac, req.ifr_hwaddr.sa_data, 6);
  return 0;
}

int GetOwnIp(char* out, size_t len) { return GetIfIp(NetInterface().c_str(), out, len); }
