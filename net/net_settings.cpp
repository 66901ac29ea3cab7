/*
 * Turns text settings into checked numbers and addresses, keeping no state between calls. Waits,
 * link counts and retries outside their limits are clamped, while a bad port falls back to the
 * default with a console line. The served range takes each end from its own setting or derives it
 * from the peer base, and an end that cannot be read refuses every address.
 */
#include "net/net_settings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "devices/net_setup.h"
#include "net/discovery.h"
#include "net/link.h"
#include "net/ni_packet.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "store/options.h"

namespace {

constexpr uint16_t kDefaultPort = 9034;
constexpr uint32_t kFirstOffset = 1, kLastOffset = 32;

// An address setting, or base + offset when it is absent; false when neither
// is an IPv4 address.
bool RangeEnd(const char* key, uint32_t offset, uint32_t* host_order) {
  const std::string text = Setting(key, "");
  in_addr a{};
  if (!text.empty()) {
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) {
      ConsolePrintf("setting %s: \"%s\" is not an IPv4 address: nothing is served\n\r", key, text.c_str());
      return false;
    }
    *host_order = ntohl(a.s_addr);
    return true;
  }
  if (!NiPeerBase(&a)) return false;
  *host_order = ntohl(a.s_addr) + offset;
  return true;
}

}  // namespace

uint16_t NiPort() {
  const long port = SettingInt("net.port", kDefaultPort);
  if (port < 1 || port > 65535) {
    ConsolePrintf("setting net.port: %ld is not a port: %d used\n\r", port, kDefaultPort);
    return kDefaultPort;
  }
  return uint16_t(port);
}

int NiAnswerWaitSeconds() { return int(std::clamp(SettingInt("net.answer_wait_s", 30), 1L, 3600L)); }

int NiLinkWaitSeconds() { return int(std::clamp(SettingInt("net.link_wait_s", 10), 1L, 3600L)); }

// A requesting terminal holds at most three links to one peer at once (its
// engine's, its PC-link task's and its devices' send buffers).
int NiLinksPerPeer() { return int(std::clamp(SettingInt("net.links_per_peer", 4), 1L, long(kNiTerminalLinks))); }

int NiRetries() {
  // -1 marks an absent setting, so a configured 0 is kept as no retries, while a negative value
  // falls back to the S-mode option.
  const long r = SettingInt("net.retries", -1);
  return int(std::clamp(r >= 0 ? r : OptBcdValue(smode::kIrcRetries), 0L, 99L));
}

bool NiPeerBase(in_addr* base) {
  return ::inet_pton(AF_INET, Setting("net.peer_base", "192.168.0.10").c_str(), base) == 1;
}

bool NiServedAddress(in_addr address) {
  uint32_t first = 0, last = 0;
  if (!RangeEnd("net.served_first", kFirstOffset, &first) || !RangeEnd("net.served_last", kLastOffset, &last))
    return false;
  // Compared in host order, where numeric order is address order. Both ends are included, and a
  // first above the last matches nothing.
  const uint32_t a = ntohl(address.s_addr);
  return a >= first && a <= last;
}

int NiPeerAddress(int terminal, sockaddr_in* out) {
  *out = sockaddr_in{};
  // Family and port are filled in before the checks, so a caller that gets kNiOffline still finds
  // them set in the output.
  out->sin_family = AF_INET;
  out->sin_port = htons(NiPort());
  if (terminal < 1 || terminal > 32) return kNiOffline;
  if (Opt(smode::kNetworkSetting)) {
    char text[INET_ADDRSTRLEN] = {};
    if (req_broadcast_irc(terminal, text) != 0 || ::inet_pton(AF_INET, text, &out->sin_addr) != 1) return kNiOffline;
    return 0;
  }
  return TerminalAddress(terminal, &out->sin_addr) == 0 ? 0 : kNiOffline;
}
