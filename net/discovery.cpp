#include "net/discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/monitor.h"
#include "net/net_settings.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "store/reg_num.h"

namespace {

constexpr uint8_t DLE = 0x10, STX = 0x02, ETX = 0x03;
constexpr int kAnswerWaitMs = 4000;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool PortSetting(const char* key, long dflt, uint16_t* port) {
  const long p = SettingInt(key, dflt);
  if (p < 0 || p > 65535) return false;
  *port = uint16_t(p);
  return true;
}

}  // namespace

int req_broadcast_irc(int terminal, char* address) {
  Fd tx, rx;
  sockaddr_in target{}, local{};
  target.sin_family = local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  const std::string target_text = Setting("net.discovery_target", "255.255.255.255");
  if (::inet_pton(AF_INET, target_text.c_str(), &target.sin_addr) != 1 ||
      !PortSetting("net.discovery_port", 2001, &target.sin_port) ||
      !PortSetting("net.discovery_answer_port", 2002, &local.sin_port)) {
    ConsolePrintf("discovery: settings net.discovery_target/_port/_answer_port are not usable\n\r");
    return 1;
  }
  target.sin_port = htons(target.sin_port);
  local.sin_port = htons(local.sin_port);

  const int on = 1;
  tx.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  rx.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (tx.fd < 0 || rx.fd < 0 || ::setsockopt(tx.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      ::setsockopt(rx.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      mybind(rx.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    return 1;

  const uint8_t request[7] = {DLE, STX, 0xA1, uint8_t(GetRegNum()), uint8_t(terminal), DLE, ETX};
  if (::sendto(tx.fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) !=
      ssize_t(sizeof request))
    return 1;

  // Answers of other terminals, or from outside the terminals' range, are
  // passed over while the wait lasts.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{rx.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    uint8_t answer[100];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(rx.fd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    const bool valid = n == 6 && answer[0] == DLE && answer[1] == STX && answer[2] == 0xA2 &&
                       answer[3] == uint8_t(terminal) && answer[4] == DLE && answer[5] == ETX;
    if (!valid || from.sin_family != AF_INET || !NiServedAddress(from.sin_addr)) continue;
    if (::inet_ntop(AF_INET, &from.sin_addr, address, INET_ADDRSTRLEN) == nullptr) break;
    return 0;
  }
  ConsolePrintf("recvfrom error : no answer of terminal %d\n\r", terminal);
  return 47;
}
