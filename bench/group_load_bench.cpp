// A whole group of terminals asking one terminal, alone and beside slow
// peers: zoq900 runs headless as terminal 1 (127.0.0.11, port 9034) on a
// fresh data root, and the 32 addresses of its served range (127.0.0.11 to
// 127.0.0.42) each ask in a loop, one request at a time: a read of ten
// financial totals records, a read of five PLU records, and a write of the
// client's own group record read back at once. Three phases:
//
//   at once   the 32 addresses connect at the same instant and ask once,
//             five rounds: the connections the clients' system had to try
//             again (TCP_INFO's resent segments: a connection the terminal's
//             backlog had no room for waits a second for its second try);
//   alone     the requests for --seconds;
//   slow      the same requests for as long beside 12 links that send part
//             of a head and then nothing from 3 addresses of the range (each
//             opened again as soon as the terminal closes it) and 4 peers
//             that send whole requests one byte every 0.3 s.
//
// A request not answered within 10 s, or whose link the terminal closes
// first, has failed. Goals: no connection tried again at once; beside the
// slow peers at least half the answered requests a second of the load alone,
// no failed request, the 99th percentile of the requests' times under 1 s.
// Ends with 1 when a goal is not met. Every address is on loopback, and the
// terminal listens on its ports: run it in a private network namespace,
//
//   unshare -rn sh -c 'ip link set lo up; build-rel/bench/group_load_bench'
//
//   group_load_bench [--program PATH] [--seconds S]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef ZOQ900_PATH
#define ZOQ900_PATH "zoq900"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int kPort = 9034;
constexpr int kGroup = 32;
constexpr int kHead = 8;
constexpr int kAnswerWaitMs = 10000;
constexpr int kHalfLinks = 12;
constexpr int kHalfAddresses[] = {2, 3, 4};  // terminals whose addresses hold the half links
constexpr int kDrips = 4;
constexpr int kFirstDrip = 20;  // the drips come from terminals 20 to 23
constexpr int kDripGapMs = 300;
constexpr int kAtOnceRounds = 5;
constexpr double kRateGoal = 0.5;
constexpr double kP99GoalMs = 1000;
constexpr int kNoLink = -1;
constexpr double kNoFigure = -1;

std::string Host(int terminal) { return "127.0.0." + std::to_string(10 + terminal); }

sockaddr_in Address(int terminal, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  ::inet_pton(AF_INET, Host(terminal).c_str(), &sa.sin_addr);
  return sa;
}

// A request as a terminal of an installation without an id sends it.
Bytes Packet(uint16_t command, uint16_t flags, const Bytes& payload) {
  Bytes p(kHead + payload.size(), 0);
  const uint16_t length = uint16_t(payload.size());
  std::memcpy(p.data(), &command, 2);
  std::memcpy(p.data() + 2, &flags, 2);
  std::memcpy(p.data() + 4, &length, 2);
  std::copy(payload.begin(), payload.end(), p.begin() + kHead);
  return p;
}

// 0x3707 / 0x3207 payload: [0] 8, [1-2] file, [3-4] first record, [5-6] 0, [7-8] count.
Bytes Records(int file, int first, int count) {
  return {8, uint8_t(file), uint8_t(file >> 8), uint8_t(first), uint8_t(first >> 8), 0, 0, uint8_t(count),
          uint8_t(count >> 8)};
}

// A link from terminal `from`'s address to terminal 1; -1 when it cannot be
// made within `ms` (the terminal's backlog full, or nobody listening).
int Connect(int from, int ms) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return kNoLink;
  const sockaddr_in src = Address(from, 0), dst = Address(1, kPort);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&src), sizeof src) != 0 ||
      (::connect(fd, reinterpret_cast<const sockaddr*>(&dst), sizeof dst) != 0 && errno != EINPROGRESS)) {
    ::close(fd);
    return kNoLink;
  }
  pollfd p{fd, POLLOUT, 0};
  int err = 0;
  socklen_t len = sizeof err;
  if (::poll(&p, 1, ms) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
    ::close(fd);
    return kNoLink;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Waits until fd is readable or `end`; false at the end.
bool Readable(int fd, Clock::time_point end) {
  const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
  pollfd p{fd, POLLIN, 0};
  return ms > 0 && ::poll(&p, 1, int(ms)) == 1;
}

// Reads one whole answer by `end`; false when the link closed first or the
// time ran out.
bool ReadAnswer(int fd, Clock::time_point end, Bytes* answer) {
  answer->assign(kHead + 3000, 0);
  size_t got = 0, want = kHead;
  while (got < want) {
    if (!Readable(fd, end)) return false;
    const ssize_t n = ::recv(fd, answer->data() + got, want - got, 0);
    if (n <= 0) return false;
    got += size_t(n);
    if (got == kHead) want = kHead + size_t((*answer)[4] | (*answer)[5] << 8);
  }
  answer->resize(got);
  return true;
}

bool SendAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// One request on a link of its own; false when it failed.
bool Ask(int from, const Bytes& request, Bytes* answer, uint32_t* resent = nullptr) {
  const auto end = Clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
  const int fd = Connect(from, kAnswerWaitMs);
  if (fd < 0) return false;
  const bool ok = SendAll(fd, request.data(), request.size()) && ReadAnswer(fd, end, answer);
  if (resent != nullptr) {
    tcp_info info{};
    socklen_t len = sizeof info;
    *resent = ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 ? info.tcpi_total_retrans : 0;
  }
  ::close(fd);
  return ok;
}

struct Figures {
  long answered = 0, failed = 0;
  std::vector<double> ms;
  double seconds = 0;
  double Rate() const { return seconds > 0 ? double(answered) / seconds : 0; }
  double P99() const {
    if (ms.empty()) return kNoFigure;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
  }
};

int g_group_size = 0, g_group_used = 0;  // the group file: record size, records in use

// The 32 clients asking for `seconds`.
Figures Load(double seconds) {
  Figures all;
  std::mutex mu;
  const auto stop = Clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> clients;
  for (int n = 1; n <= kGroup; ++n) {
    clients.emplace_back([&, n] {
      Figures mine;
      Bytes answer;
      const int record = (n - 1) % std::max(1, g_group_used);
      for (long seq = 0; Clock::now() < stop; ++seq) {
        Bytes request;
        switch (seq % 3) {
          case 0: request = Packet(0x3707, 0x2C, Records(110, 80, 10)); break;
          case 1: request = Packet(0x3707, 0x2C, Records(83, 0, 5)); break;
          default: {
            Bytes payload = Records(1, record, 1);
            Bytes body(size_t(g_group_size), 0);
            std::snprintf(reinterpret_cast<char*>(body.data()), body.size(), "C%02d%08ld", n, seq);
            payload.insert(payload.end(), body.begin(), body.end());
            request = Packet(0x3207, 0x2C, payload);
          }
        }
        auto one = [&](const Bytes& r) {
          const auto t0 = Clock::now();
          const bool ok = Ask(n, r, &answer);
          mine.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          (ok ? mine.answered : mine.failed)++;
          return ok;
        };
        if (one(request) && seq % 3 == 2) one(Packet(0x3707, 0x2C, Records(1, record, 1)));  // read back
      }
      std::lock_guard l(mu);
      all.answered += mine.answered;
      all.failed += mine.failed;
      all.ms.insert(all.ms.end(), mine.ms.begin(), mine.ms.end());
    });
  }
  for (auto& c : clients) c.join();
  all.seconds = seconds;
  return all;
}

// The slow peers, until stopped.
class SlowPeers {
 public:
  SlowPeers() {
    const Bytes request = Packet(0x3607, 0x2C, {8, 1, 0});
    for (int i = 0; i < kHalfLinks; ++i) {
      const int from = kHalfAddresses[i % std::size(kHalfAddresses)];
      const size_t part = size_t(1 + i % (kHead - 1));
      threads_.emplace_back([this, from, part, request] {
        while (!stop_) {
          const int fd = Connect(from, 1000);
          if (fd < 0) continue;
          if (SendAll(fd, request.data(), part)) {
            uint8_t b;
            while (!stop_ && Readable(fd, Clock::now() + std::chrono::milliseconds(100)) == false) {
            }
            if (!stop_ && ::recv(fd, &b, 1, 0) <= 0) ++closed_;
          }
          ::close(fd);
        }
      });
    }
    for (int i = 0; i < kDrips; ++i) {
      threads_.emplace_back([this, i, request] {
        Bytes answer;
        while (!stop_) {
          const int fd = Connect(kFirstDrip + i, kAnswerWaitMs);
          if (fd < 0) continue;
          bool ok = true;
          for (size_t b = 0; ok && b < request.size(); ++b) {
            ok = SendAll(fd, &request[b], 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(kDripGapMs));
          }
          ok = ok && ReadAnswer(fd, Clock::now() + std::chrono::milliseconds(kAnswerWaitMs), &answer);
          ::close(fd);
          (ok ? drip_answered_ : drip_failed_)++;
        }
      });
    }
  }
  ~SlowPeers() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  long closed() const { return closed_; }
  long drip_answered() const { return drip_answered_; }
  long drip_failed() const { return drip_failed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> closed_{0}, drip_answered_{0}, drip_failed_{0};
  std::vector<std::thread> threads_;
};

// The 32 addresses connecting at the same instant, each asking once: the
// failed requests and the connections tried again.
void AtOnce(long* failed, long* resent) {
  *failed = *resent = 0;
  std::barrier start(kGroup);
  std::atomic<long> f{0}, r{0};
  std::vector<std::thread> clients;
  for (int n = 1; n <= kGroup; ++n) {
    clients.emplace_back([&, n] {
      Bytes answer;
      uint32_t again = 0;
      start.arrive_and_wait();
      if (!Ask(n, Packet(0x3707, 0x2C, Records(110, 80, 10)), &answer, &again)) ++f;
      if (again > 0) ++r;
    });
  }
  for (auto& c : clients) c.join();
  *failed = f;
  *resent = r;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string program = ZOQ900_PATH;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) program = argv[++i];
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--program PATH] [--seconds S]\n", argv[0]);
      return 1;
    }
  }
  std::string root = (std::filesystem::temp_directory_path() / "group_load_bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("group_load_bench: temporary data root");
    return 1;
  }
  std::filesystem::create_directories(root + "/etc");
  {
    std::ofstream s(root + "/etc/settings.conf");
    s << "net.peer_base = 127.0.0.10\nnet.port = " << kPort
      << "\nnet.discovery_bind = 127.0.0.11\nnet.discovery_target = 127.0.0.200\n"
         "desktop.hardware_window = 0\nparallel.timeout_ms = 200\nnetprinter.send_timeout_ms = 200\n";
    for (int p = 1; p <= 4; ++p) s << "serial.port" << p << ".path = " << root << "/port" << p << ".out\n";
  }
  const std::string log = root + "/console.log";
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    if (FILE* f = std::fopen(log.c_str(), "w")) {
      ::dup2(fileno(f), 1);
      ::dup2(fileno(f), 2);
    }
    std::vector<std::string> args = {program, "--headless", "--root", root, "--register", "1"};
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    execv(argp[0], argp.data());
    std::perror("exec");
    _exit(127);
  }
  ::close(in[0]);  // the terminal's keys: held open, nothing keyed
  int rc = 1;
  bool ran = false;
  Bytes answer;
  const auto start = Clock::now();
  while (Alive(pid) && Clock::now() - start < std::chrono::seconds(30) &&
         !Ask(1, Packet(0x3607, 0x2C, {8, 1, 0}), &answer))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (pid < 0 || !Alive(pid) || answer.size() < kHead + 7) {
    std::fprintf(stderr, "group_load_bench: %s does not serve on %s port %d (see %s; run in a network namespace)\n",
                 program.c_str(), Host(1).c_str(), kPort, log.c_str());
  } else {
    ran = true;
    g_group_size = answer[kHead + 3] | answer[kHead + 4] << 8;
    g_group_used = answer[kHead + 5] | answer[kHead + 6] << 8;
    long at_once_failed = 0, at_once_resent = 0;
    for (int round = 0; round < kAtOnceRounds; ++round) {
      long f = 0, r = 0;
      AtOnce(&f, &r);
      at_once_failed += f;
      at_once_resent += r;
    }
    const Figures alone = Load(seconds);
    Figures slow;
    long closed = 0, drip_answered = 0, drip_failed = 0;
    {
      SlowPeers peers;
      std::this_thread::sleep_for(std::chrono::seconds(1));  // the slow peers hold their links first
      slow = Load(seconds);
      closed = peers.closed();
      drip_answered = peers.drip_answered();
      drip_failed = peers.drip_failed();
    }
    std::printf("at once: %d addresses, %d rounds: %ld requests failed, %ld connections tried again\n", kGroup,
                kAtOnceRounds, at_once_failed, at_once_resent);
    for (const auto& [what, f] : {std::pair<const char*, const Figures*>{"alone", &alone}, {"slow", &slow}})
      std::printf("%-5s  %7.1f answered a second, %ld failed, p99 %.1f ms, max %.1f ms\n", what, f->Rate(), f->failed,
                  f->P99(), f->ms.empty() ? -1.0 : *std::max_element(f->ms.begin(), f->ms.end()));
    std::printf("slow peers: %ld half links closed by the terminal, drips %ld answered, %ld failed\n", closed,
                drip_answered, drip_failed);
    const double ratio = alone.Rate() > 0 ? slow.Rate() / alone.Rate() : 0;
    const bool met = at_once_failed == 0 && at_once_resent == 0 && ratio >= kRateGoal && slow.failed == 0 &&
                     alone.failed == 0 && slow.P99() >= 0 && slow.P99() < kP99GoalMs;
    std::printf("beside slow peers / alone: %.2fx (goal at least %.1fx), p99 %.1f ms (goal under %.0f ms): %s\n", ratio,
                kRateGoal, slow.P99(), kP99GoalMs, met ? "met" : "NOT MET");
    rc = met ? 0 : 1;
  }
  ::close(in[1]);
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && Alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (Alive(pid)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (ran) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return rc;
}
