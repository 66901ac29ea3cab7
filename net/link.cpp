#include "net/link.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "net/net_settings.h"
#include "platform/kernel.h"

int link_fd[kNiLinks];
ni_packet xNiRxbuff[kNiLinks];
uint32_t rd_cnt[kNiLinks];
int link_dest[kNiLinks];
uint32_t auwCommByteLen[kNiLinks];
uint32_t auwCommReadByte[kNiLinks];
int link_cnt = 0;
int link_pcfd = -1;

namespace {
// Every entry free before anything looks at the table.
const bool g_links_free = (ResetLinks(), true);
}  // namespace

void ResetLinks() {
  for (int i = 0; i < kNiLinks; ++i) {
    link_fd[i] = -1;
    rd_cnt[i] = 0;
    link_dest[i] = 0;
    auwCommByteLen[i] = auwCommReadByte[i] = 0;
  }
  link_cnt = 0;
  link_pcfd = -1;
}

void CloseConnection(int socket) {
  // No pause after the close: the close only ends the stream after what was
  // sent, and a peer's monitor frees a link whose end it has seen (or whose
  // peer has closed it) before it counts the links of a new one
  // (net/monitor.cpp), so a requester may open its next link at once.
  if (socket >= 0) ::close(socket);
}

void RemoveLink(int socket) {
  const int i = GetLinkIndex(link_fd, kNiLinks, socket);
  if (i < 0) return;
  CloseConnection(socket);
  if (link_pcfd == socket) link_pcfd = -1;
  link_fd[i] = -1;
  rd_cnt[i] = 0;
  link_dest[i] = 0;
  auwCommByteLen[i] = auwCommReadByte[i] = 0;
  if (link_cnt > 0) --link_cnt;
}

int GetLinkIndex(const int* table, int count, int socket) {
  (void)count;  // every entry is searched, whatever is in use
  for (int i = 0; i < kNiLinks; ++i)
    if (table[i] == socket) return i;
  return -1;
}

int GetDestNum(const char* address) {
  in_addr base{};
  const int base_last = NiPeerBase(&base) ? int(ntohl(base.s_addr) & 0xFF) : 10;
  if (address == nullptr || *address == '\0') return -base_last;
  const char* p = address;
  for (int dots = 0; dots < 3; ++p) {
    if (*p == '\0') return -base_last;
    if (*p == '.') ++dots;
  }
  return std::atoi(p) - base_last;
}

void EmptyingBuffer(int fd) {
  static uint8_t sink[10000];
  ssize_t n;
  do n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0 && errno == ENOTSOCK) {
    do n = ::read(fd, sink, sizeof sink);
    while (n < 0 && errno == EINTR);
  }
}
