#include "net/monitor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devices/net_setup.h"
#include "devices/serial_port.h"
#include "net/link.h"
#include "net/net_settings.h"
#include "net/pc_access.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/console.h"
#include "platform/net_watch.h"
#include "store/file_watch.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

int EcrTidSocket = -1;
int EcrTidDest = 0;
ni_packet* pxEcrTidPack = nullptr;

namespace {

// A whole group of 32 connecting at once waits here, not in the peers'
// second try of their connect.
constexpr int kBacklog = kNiTerminalLinks;
// A link gives way to a new one (all terminal link entries taken, or its
// address holding its most) only once it has been silent this long, unless
// it holds part of a packet at an address over its limit: a peer that sends
// its request as soon as it is connected is never taken for a silent one.
constexpr int kGiveWayMs = 500;
// How soon a listener that could not be opened is tried again the first
// time; each failure in a row doubles the wait up to kLongestLookMs. Whatever
// the wanted address is made of (a setting, the register number, the
// options) wakes the monitor at once; a listener that is open (or wants no
// address) still looks every kLongestLookMs.
constexpr int kLookMs = 1000;
constexpr int kLongestLookMs = 8000;

ni_packet g_handoff_packet;
std::atomic<bool> g_slot_busy{false};
int g_wake[2] = {-1, -1};

void WakeMonitor() {
  if (g_wake[1] < 0) return;
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &b, 1);
}

// The address the listener wants: base + register number while the network
// setting is off, every local address while it is on (a programmed address
// or DHCP). false while this terminal has none yet.
bool WantedAddress(sockaddr_in* sa) {
  *sa = sockaddr_in{};
  sa->sin_family = AF_INET;
  sa->sin_port = htons(NiPort());
  if (Opt(smode::kNetworkSetting)) {
    sa->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  return TerminalAddress(GetRegNum(), &sa->sin_addr) == 0;
}

// The PC-link listener, open while the PC link runs over TCP: the PC-link
// port of the terminal's own address, or of the address pc.bind names.
bool WantedPcAddress(sockaddr_in* sa) {
  *sa = sockaddr_in{};
  if (!Opt(smode::kPcEthernet)) return false;
  in_addr named{};
  if (PcLinkBindAddress(&named)) {
    sa->sin_family = AF_INET;
    sa->sin_addr = named;
  } else if (!WantedAddress(sa)) {
    return false;
  }
  sa->sin_port = htons(PcLinkPort());
  return true;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::string Text(const sockaddr_in& sa) {
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
  return text;
}

// The listening socket, kept on the wanted address; a failure is said once
// for each address and tried again.
class Listener {
 public:
  Listener(bool (*wanted)(sockaddr_in*), const char* name) : wanted_(wanted), name_(name) {}
  // How long the monitor may wait before the next Update.
  int WaitMs() const { return fd_ < 0 && have_ ? retry_ms_ : kLongestLookMs; }
  void Update() {
    sockaddr_in want{};
    const bool have = wanted_(&want);
    have_ = have;
    if (fd_ >= 0 && have && SameAddress(want, addr_)) return;
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
      if (!have) ConsoleTrace("%s: no longer listening\n\r", name_);
    }
    if (!have) return;
    const bool report = !said_ || !SameAddress(want, addr_);
    addr_ = want;
    said_ = true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    const char* what = nullptr;
    if (fd < 0) what = "\r\n** socket **\r\n";
    else if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) what = "setsockopt";
    else if (::bind(fd, reinterpret_cast<sockaddr*>(&want), sizeof want) != 0) what = " bind error : ";
    else if (::listen(fd, kBacklog) != 0) what = "\r\n** listen error **\r\n";
    if (what) {
      retry_ms_ = report ? kLookMs : std::min(retry_ms_ * 2, kLongestLookMs);
      if (report)
        ConsolePrintf("%s: %s%s port %d: %s (tried again)\n\r", name_, what, Text(want).c_str(),
                      ntohs(want.sin_port), std::strerror(errno));
      if (fd >= 0) ::close(fd);
      return;
    }
    fd_ = fd;
    retry_ms_ = kLookMs;
    ConsoleTrace("%s: listening on %s port %d\n\r", name_, Text(want).c_str(), ntohs(want.sin_port));
  }
  int fd() const { return fd_; }

 private:
  bool (*wanted_)(sockaddr_in*);
  const char* name_;
  int fd_ = -1;
  sockaddr_in addr_{};
  bool said_ = false;
  bool have_ = false;
  int retry_ms_ = kLookMs;
};

// The S-mode options hold the network and PC connection settings; -1: the
// whole programmed data (and the register number) may have changed.
void OptionsWritten(int file) {
  if (file < 0 || file == F_SMODE_OPT) WakeMonitor();
}

using Clock = std::chrono::steady_clock;

// Links given up for others, or refused, are said at most once a second for
// each address: a peer that opens link after link does not flood the console
// (or hold the monitor up writing to it). The next line says how many went
// unsaid.
class LinkNotes {
 public:
  bool Due(int* unsaid) {
    const auto now = Clock::now();
    if (said_ && now - last_ < std::chrono::seconds(1)) {
      ++unsaid_;
      return false;
    }
    said_ = true;
    last_ = now;
    *unsaid = unsaid_;
    unsaid_ = 0;
    return true;
  }

 private:
  bool said_ = false;
  Clock::time_point last_{};
  int unsaid_ = 0;
};
std::map<in_addr_t, LinkNotes> g_link_notes;  // by the peer's address

LinkNotes& NotesOf(in_addr_t address) {
  if (g_link_notes.size() >= 256 && !g_link_notes.count(address)) g_link_notes.clear();
  return g_link_notes[address];
}

std::string Unsaid(int count) {
  return count > 0 ? " (" + std::to_string(count) + " more of these unsaid)" : std::string();
}

// What the monitor keeps beside the link table: a link whose whole packet
// waits for the busy slot, and the link whose packet is in the slot. Neither
// is read until its packet is handed on and served.
struct MonitorState {
  bool pending[kNiLinks] = {};
  // Since when each terminal link waits for its peer's next whole packet:
  // from its opening, then from the end of serving its last packet. A link
  // whose packet waits or is served is not waiting on its peer.
  Clock::time_point since[kNiLinks] = {};
  // When each terminal link was last heard of: its opening, its last bytes,
  // the end of serving its last packet.
  Clock::time_point heard[kNiLinks] = {};
  in_addr_t peer[kNiLinks] = {};  // the address each link came from
  int in_slot = -1;
  int next = 0;  // where the search for a pending link starts, in turn
  // The PC's link while its next unit waits for room in the PC-link queue.
  int pc_waiting = -1;
  // When the PC's bytes not yet a whole unit last grew.
  std::chrono::steady_clock::time_point pc_since{};
};

void DropLink(MonitorState& st, int i) {
  st.pending[i] = false;
  if (link_fd[i] == link_pcfd) {
    ConsoleTrace("PC link: the PC left\n\r");
    st.pc_waiting = -1;
    RemovePcLink(link_fd[i]);
    return;
  }
  RemoveLink(link_fd[i]);
}

// Takes the first `count` bytes out of link i's buffer, keeping the rest.
void Consume(int i, uint32_t count) {
  std::memmove(xNiRxbuff[i].bytes(), xNiRxbuff[i].bytes() + count, rd_cnt[i] - count);
  rd_cnt[i] -= count;
}

// Copies the whole packet at the front of link i's bytes into the slot with
// `command` (as its sender meant it) in place of the command as it travelled.
void HandOn(MonitorState& st, int i, uint16_t command) {
  const uint32_t size = kNiHeadLen + xNiRxbuff[i].length;
  std::memcpy(g_handoff_packet.bytes(), xNiRxbuff[i].bytes(), size);
  g_handoff_packet.command = command;
  Consume(i, size);
  st.pending[i] = false;
  ULONG nasr = 0;
  if (t_ident("NASR", 0, &nasr) != ERR_OK) {
    ConsolePrintf("network: no request task: packet 0x%04X from REG %d dropped\n\r", g_handoff_packet.command,
                  link_dest[i]);
    return;
  }
  EcrTidSocket = link_fd[i];
  EcrTidDest = link_dest[i];
  pxEcrTidPack = &g_handoff_packet;
  st.in_slot = i;
  g_slot_busy = true;
  ConsoleTrace("network: packet 0x%04X of %u bytes from REG %d handed on\n\r", g_handoff_packet.command,
               unsigned(size), link_dest[i]);
  ev_send(nasr, kNiHandOffEvent);
}

// Looks at the bytes held for link i: packets of another installation are
// dropped, a whole packet of this one is handed on (or waits for the slot),
// an impossible head closes the link. The held bytes stay as they travelled
// (a waiting packet is looked at again when the slot frees); only the copy
// handed on carries the command with the installation's shift added back.
void Examine(MonitorState& st, int i) {
  while (link_fd[i] >= 0 && !st.pending[i] && st.in_slot != i && rd_cnt[i] >= uint32_t(kNiHeadLen)) {
    ni_packet& p = xNiRxbuff[i];
    if (p.length > kNiMaxPayload) {
      ConsolePrintf("network: packet from REG %d announces %u payload bytes (at most %d): link closed\n\r",
                    link_dest[i], unsigned(p.length), kNiMaxPayload);
      DropLink(st, i);
      return;
    }
    const uint32_t size = kNiHeadLen + p.length;
    if (rd_cnt[i] < size) return;
    const int command = NiServedCommand(&p);
    if (command < 0) {
      ConsolePrintf("network: packet 0x%04X from REG %d of group %02X%02X is not of this installation: dropped\n\r",
                    p.command, link_dest[i], p.group[0], p.group[1]);
      Consume(i, size);
      continue;
    }
    if (g_slot_busy || st.in_slot >= 0) {
      st.pending[i] = true;
      return;
    }
    HandOn(st, i, uint16_t(command));
  }
}

// Where the head of a PC unit begins in link i's bytes; -1 when nowhere,
// keeping as many last bytes as could still begin one.
int FindPcHead(int i, int* keep) {
  const uint8_t* b = xNiRxbuff[i].bytes();
  const uint8_t* head = aubEtherPCHeader + 1;
  const int n = int(rd_cnt[i]);
  for (int at = 0; at < n; ++at) {
    const int m = std::min(kPcHeadLen, n - at);
    if (std::memcmp(b + at, head, size_t(m)) != 0) continue;
    if (m == kPcHeadLen) return at;
    *keep = m;
    return -1;
  }
  *keep = 0;
  return -1;
}

// The PC's bytes: each unit behind its head goes to the PC-link task;
// bytes that do not begin with the head are dropped up to the next head,
// and a buffer that fills without a whole unit is answered DLE NAK and
// dropped.
void ExaminePc(MonitorState& st, int i) {
  while (link_fd[i] >= 0 && rd_cnt[i] > 0) {
    int keep = 0;
    const int at = FindPcHead(i, &keep);
    if (at != 0) {
      const uint32_t drop = at > 0 ? uint32_t(at) : rd_cnt[i] - uint32_t(keep);
      if (drop > 0) {
        ConsoleTrace("PC link: %u bytes without the head dropped\n\r", unsigned(drop));
        Consume(i, drop);
      }
      if (at < 0) return;
    }
    const int n = CheckEtherInput(int(rd_cnt[i]), xNiRxbuff[i].bytes());
    if (n == 0) {
      if (rd_cnt[i] >= uint32_t(kNiPacketSize)) {
        // A unit longer than the link buffer is no frame the terminal takes:
        // the PC gets DLE NAK, as for a frame too long on a serial line, and
        // the rest of it, which comes without a head, is dropped up to the
        // PC's next unit.
        ConsolePrintf("PC link: %u bytes without a whole frame: answered NAK and dropped\n\r",
                      unsigned(rd_cnt[i]));
        Consume(i, rd_cnt[i]);
        EtherPCSocket = link_fd[i];
        PcEtherNak(link_fd[i]);
      }
      return;
    }
    if (!PutEtherUnit(xNiRxbuff[i].bytes() + kPcHeadLen, n - kPcHeadLen)) {
      st.pc_waiting = i;
      return;
    }
    EtherPCSocket = link_fd[i];
    Consume(i, uint32_t(n));
    ULONG oncm = 0;
    if (t_ident("ONCM", 0, &oncm) == ERR_OK) ev_send(oncm, kPcTcpEvent);
  }
}

// A unit the PC began and did not finish within the frame wait is dropped,
// as a frame on a serial line is. The time left until then, in ms; -1 when
// nothing is held.
int PcFrameTimeout(MonitorState& st) {
  if (link_pcfd < 0) return -1;
  const int i = GetLinkIndex(link_fd, kNiLinks, link_pcfd);
  if (i < 0 || rd_cnt[i] == 0 || st.pc_waiting == i) return -1;
  const auto limit = std::chrono::milliseconds(PcFrameWaitTicks() * kTickMs);
  const auto left = st.pc_since + limit - std::chrono::steady_clock::now();
  if (left > std::chrono::milliseconds(0))
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
  ConsoleTrace("PC link: frame not finished in time: %u bytes dropped\n\r", unsigned(rd_cnt[i]));
  Consume(i, rd_cnt[i]);
  return -1;
}

// Terminal links that did not bring a whole packet within the link wait
// ("net.link_wait_s") are closed, the part of a packet they hold dropped: a
// peer that went quiet (or lost power) mid-request holds no link for good.
// The time left until the next such deadline, in ms; -1 when none runs.
int DropStalledLinks(MonitorState& st) {
  const auto wait = std::chrono::seconds(NiLinkWaitSeconds());
  const auto now = Clock::now();
  int next = -1;
  for (int i = 0; i < kNiLinks; ++i) {
    if (link_fd[i] < 0 || link_fd[i] == link_pcfd || st.pending[i] || st.in_slot == i) continue;
    const auto left = st.since[i] + wait - now;
    if (left > Clock::duration::zero()) {
      const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
      next = next < 0 ? ms : std::min(next, ms);
      continue;
    }
    ConsolePrintf("network: link from REG %d brought no whole packet within %d s: closed, %u bytes dropped\n\r",
                  link_dest[i], NiLinkWaitSeconds(), unsigned(rd_cnt[i]));
    DropLink(st, i);
  }
  return next;
}

void HandOnPending(MonitorState& st) {
  if (g_slot_busy || st.in_slot >= 0) return;
  for (int k = 0; k < kNiLinks; ++k) {
    const int i = (st.next + k) % kNiLinks;
    if (link_fd[i] >= 0 && st.pending[i]) {
      st.pending[i] = false;
      st.next = (i + 1) % kNiLinks;
      Examine(st, i);
      return;
    }
  }
}

void Receive(MonitorState& st, int i) {
  const uint32_t room = uint32_t(kNiPacketSize) - rd_cnt[i];
  const ssize_t n = ::recv(link_fd[i], xNiRxbuff[i].bytes() + rd_cnt[i], room, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    if (n < 0) ConsoleTrace("recv: %s\n\r", std::strerror(errno));
    DropLink(st, i);
    return;
  }
  rd_cnt[i] += uint32_t(n);
  st.heard[i] = Clock::now();
  if (link_fd[i] == link_pcfd) {
    st.pc_since = Clock::now();
    ExaminePc(st, i);
    return;
  }
  Examine(st, i);
}

// A link whose peer has closed its end holds no room: its packet, when one
// waits or is served, is still served, and the link goes once that is done
// (a peer opens its next link as soon as it has read its answer, maybe
// before this task has seen the end of the last one).
bool PeerClosed(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// An address holds at most "net.links_per_peer" links. One that holds that
// many and opens another gives up to it, of the links whose packet neither
// waits nor is served: the one holding part of a packet and silent longest
// (a terminal that lost power mid-request and started again asks on its new
// link, not on the one left behind; a peer that leaves half packets behind
// gives them up before a link that brings its request whole); else the one
// holding nothing and heard of least recently, once silent for kGiveWayMs
// (a link just opened has the time to bring its request). false when none
// may: the new link is closed.
bool RoomForPeer(MonitorState& st, in_addr_t address, const std::string& from) {
  int held = 0, part = -1, empty = -1;
  for (int i = 0; i < kNiLinks; ++i) {
    if (link_fd[i] < 0 || link_fd[i] == link_pcfd || st.peer[i] != address) continue;
    if (PeerClosed(link_fd[i])) continue;
    ++held;
    if (st.pending[i] || st.in_slot == i) continue;
    int& best = rd_cnt[i] > 0 ? part : empty;
    if (best < 0 || st.heard[i] < st.heard[best]) best = i;
  }
  if (held < NiLinksPerPeer()) return true;
  int gives = part;
  if (gives < 0 && empty >= 0 && Clock::now() - st.heard[empty] >= std::chrono::milliseconds(kGiveWayMs))
    gives = empty;
  int unsaid = 0;
  LinkNotes& notes = NotesOf(address);
  if (gives < 0) {
    if (notes.Due(&unsaid))
      ConsolePrintf("network: link from %s, whose %d links carry requests or were opened just now: closed%s\n\r",
                    from.c_str(), held, Unsaid(unsaid).c_str());
    return false;
  }
  if (notes.Due(&unsaid))
    ConsolePrintf("network: link from %s, which holds %d: its link silent longest closed, %u bytes dropped%s\n\r",
                  from.c_str(), held, unsigned(rd_cnt[gives]), Unsaid(unsaid).c_str());
  DropLink(st, gives);
  return true;
}

// The PC link has carried nothing either way for the link wait, and nothing
// of the PC's waits for the PC-link task.
bool PcSilent(const MonitorState& st) {
  const int i = GetLinkIndex(link_fd, kNiLinks, link_pcfd);
  if (i < 0 || st.pc_waiting == i || GetReadCntEther() > 0) return false;
  const auto last = std::max(st.pc_since, PcLastSent());
  return Clock::now() - last >= std::chrono::seconds(NiLinkWaitSeconds());
}

int TerminalLinks() { return link_cnt - (link_pcfd >= 0 ? 1 : 0); }

// The terminal link silent longest that may give way (no packet of it
// waiting or served), -1 when none; *left: how long until it may, in ms.
int SilentLongest(const MonitorState& st, long* left) {
  int oldest = -1;
  for (int i = 0; i < kNiLinks; ++i) {
    if (link_fd[i] < 0 || link_fd[i] == link_pcfd || st.pending[i] || st.in_slot == i) continue;
    if (oldest < 0 || st.heard[i] < st.heard[oldest]) oldest = i;
  }
  if (oldest >= 0) {
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - st.heard[oldest]);
    *left = std::max(0L, long(kGiveWayMs - silent.count()));
  }
  return oldest;
}

// Whether a link waiting to be accepted can be taken now: an entry is free,
// or a link silent long enough gives way. *retry_ms: when to look again
// otherwise (-1: once a packet is served or a link goes).
bool RoomForLink(const MonitorState& st, int* retry_ms) {
  *retry_ms = -1;
  if (TerminalLinks() < kNiTerminalLinks) return true;
  long left = 0;
  if (SilentLongest(st, &left) < 0) return false;
  if (left == 0) return true;
  *retry_ms = int(left) + 1;
  return false;
}

// Every terminal link entry is taken: the link silent longest is closed for
// the one from `from`. false when none may give way yet.
bool GiveWay(MonitorState& st, const std::string& from) {
  long left = 0;
  const int i = SilentLongest(st, &left);
  if (i < 0 || left > 0) return false;
  const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - st.heard[i]);
  int unsaid = 0;
  if (NotesOf(st.peer[i]).Due(&unsaid))
    ConsolePrintf("network: all %d links taken: the link from REG %d, silent for %ld ms, closed for one from %s, %u "
                  "bytes dropped%s\n\r",
                  kNiTerminalLinks, link_dest[i], long(silent.count()), from.c_str(), unsigned(rd_cnt[i]),
                  Unsaid(unsaid).c_str());
  DropLink(st, i);
  return true;
}

void Accept(MonitorState& st, int listen_fd, bool pc) {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  const int fd = ::accept4(listen_fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
      ConsolePrintf("\r\n** accept **\r: %s (tried again)\n\r", std::strerror(errno));
      ::usleep(100000);  // out of descriptors the link stays pending: no spin
    }
    return;
  }
  const std::string from = Text(peer);
  if (pc && (peer.sin_family != AF_INET || !PcPeerAllowed(peer.sin_addr))) {
    // Before anything else: a stranger neither learns of a PC already
    // connected nor pushes a silent one out.
    ConsolePrintf("PC link: a connection from %s, not in pc.allowed_peers: closed\n\r", from.c_str());
    ::close(fd);
    return;
  }
  if (pc && link_pcfd >= 0) {
    // A PC that left and called again at once is not a second one: what
    // waits on its old link (its end) is read first.
    if (const int i = GetLinkIndex(link_fd, kNiLinks, link_pcfd); i >= 0 && st.pc_waiting != i) Receive(st, i);
  }
  if (pc && link_pcfd >= 0 && PcSilent(st)) {
    // A PC that has neither sent nor been sent anything for the link wait
    // (and has nothing waiting for the PC-link task) keeps no other out.
    ConsolePrintf("PC link: the PC silent for %d s gives way to a PC from %s\n\r", NiLinkWaitSeconds(),
                  from.c_str());
    if (const int i = GetLinkIndex(link_fd, kNiLinks, link_pcfd); i >= 0) DropLink(st, i);
  }
  if (pc && link_pcfd >= 0) {
    // One PC at a time.
    ConsolePrintf("PC link: a second PC from %s: answered NAK and closed\n\r", from.c_str());
    SendEtherNak(fd);
    ::close(fd);
    return;
  }
  if (!pc && (peer.sin_family != AF_INET || !NiServedAddress(peer.sin_addr))) {
    ConsolePrintf("network: link from %s, outside the terminals' range: closed\n\r", from.c_str());
    ::close(fd);
    return;
  }
  if (!pc && !RoomForPeer(st, peer.sin_addr.s_addr, from)) {
    ::close(fd);
    return;
  }
  if (!pc && TerminalLinks() >= kNiTerminalLinks && !GiveWay(st, from)) {
    ::close(fd);  // not reached: accepted only while there is room
    return;
  }
  // An answer goes out whole as soon as it is made, not held back until
  // the peer has acknowledged the one before (requests sent ahead).
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  for (int i = 0; i < kNiLinks; ++i) {
    if (link_fd[i] != -1) continue;
    link_fd[i] = fd;
    rd_cnt[i] = 0;
    link_dest[i] = pc ? 0 : GetDestNum(from.c_str());
    auwCommByteLen[i] = auwCommReadByte[i] = 0;
    st.pending[i] = false;
    st.since[i] = st.heard[i] = Clock::now();
    st.peer[i] = peer.sin_addr.s_addr;
    ++link_cnt;
    if (pc) {
      link_pcfd = fd;
      st.pc_since = st.since[i];
      ClearEther();
      ConsoleTrace("PC link: a PC from %s\n\r", from.c_str());
    }
    return;
  }
  ::close(fd);  // not reached: accepted only with an entry free
}

}  // namespace

bool NiHandOffHeld() { return g_slot_busy; }

void NiWakeMonitor() { WakeMonitor(); }

void NiHandOffDone() {
  g_slot_busy = false;
  WakeMonitor();
}

int mybind(int socket, const sockaddr* address, socklen_t length) {
  for (int tries = 0; tries < 10; ++tries) {
    if (tries > 0) ::usleep(500000);
    if (::bind(socket, address, length) == 0) return 0;
    ConsolePrintf(" bind error : %s\n\r", std::strerror(errno));
  }
  return -1;
}

void CommMonitorThread(ULONG, ULONG, ULONG, ULONG) {
  ResetLinks();
  SayPcAccessFaults();
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    ConsolePrintf("network: %s: a served packet is noticed within a second\n\r", std::strerror(errno));
  AddNetWatch(WakeMonitor);
  AddFileChangeWatch(OptionsWritten);
  Listener listener(WantedAddress, "network");
  Listener pc_listener(WantedPcAddress, "PC link");
  MonitorState st;
  bool poll_failed = false;
  std::vector<pollfd> fds;
  std::vector<int> link_of;
  for (;;) {
    listener.Update();
    pc_listener.Update();
    if (st.pc_waiting >= 0) {
      const int i = st.pc_waiting;
      st.pc_waiting = -1;
      ExaminePc(st, i);
    }
    if (st.in_slot >= 0 && !g_slot_busy) {
      const int i = st.in_slot;
      st.in_slot = -1;
      st.since[i] = st.heard[i] = Clock::now();  // served: the link waits for its peer again
      // Links whose packets waited go first; a packet the served link's peer
      // sent ahead waits its turn behind them.
      HandOnPending(st);
      Examine(st, i);
    }
    HandOnPending(st);
    const int stall_left = DropStalledLinks(st);

    fds.clear();
    link_of.clear();
    if (g_wake[0] >= 0) {
      fds.push_back({g_wake[0], POLLIN, 0});
      link_of.push_back(-2);
    }
    // With every terminal link entry taken and none silent long enough to
    // give way, new links wait in the backlog. The PC's entry is its own.
    int room_left = -1;
    if (listener.fd() >= 0 && RoomForLink(st, &room_left)) {
      fds.push_back({listener.fd(), POLLIN, 0});
      link_of.push_back(-1);
    }
    if (pc_listener.fd() >= 0) {
      fds.push_back({pc_listener.fd(), POLLIN, 0});
      link_of.push_back(-3);
    }
    for (int i = 0; i < kNiLinks; ++i) {
      if (link_fd[i] < 0 || st.pending[i] || st.in_slot == i || st.pc_waiting == i) continue;
      fds.push_back({link_fd[i], POLLIN, 0});
      link_of.push_back(i);
    }
    // Without the wake pipe a served packet is noticed at the next look.
    int timeout = g_wake[0] < 0 ? kLookMs : std::min(listener.WaitMs(), pc_listener.WaitMs());
    for (const int left : {PcFrameTimeout(st), stall_left, room_left})
      if (left >= 0) timeout = std::min(timeout, left);
    const int r = ::poll(fds.data(), fds.size(), timeout);
    if (r < 0) {
      if (errno != EINTR && !poll_failed) ConsolePrintf("\r\n** select **\r: %s (tried again)\n\r", std::strerror(errno));
      poll_failed = errno != EINTR;
      if (poll_failed) ::usleep(100000);
      continue;
    }
    poll_failed = false;
    // The links first, then the listeners: a peer that closed its link and
    // opened the next at once has its old link's end read (and the link
    // freed) before the new link is accepted, so the new one is not counted
    // against a link that is already gone.
    for (const bool listeners : {false, true}) {
      for (size_t k = 0; k < fds.size(); ++k) {
        if (fds[k].revents == 0) continue;
        const int what = link_of[k];
        if ((what == -1 || what == -3) != listeners) continue;
        if (what == -2) {
          char sink[64];
          while (::read(g_wake[0], sink, sizeof sink) > 0) {
          }
        } else if (what == -1) {
          Accept(st, listener.fd(), false);
        } else if (what == -3) {
          Accept(st, pc_listener.fd(), true);
        } else if (link_fd[what] == fds[k].fd) {
          Receive(st, what);
        }
      }
    }
  }
}
