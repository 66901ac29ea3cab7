// A back-office PC downloads 65000 PLUs over the PC link (TCP), as a PC
// does: the PLU change command, 4643 data frames of 14 PLU records, each sent
// when the one before is acknowledged, then DLE EOT.
//
//   PcDownload       the terminal as zoq900 runs it: the network monitor
//                    "ONLT" takes the PC's units off its connection, the
//                    PC-link task "ONCM" reads them, adds the PLUs to an
//                    empty PLU file of 65000 and answers each frame;
//   BareAnswerer     the same frames on the same kind of connection to an
//                    answerer of this program that reads each frame and
//                    answers DLE ACK, doing nothing else, 100 us after the
//                    frame's end as the link wants every answer (the
//                    terminal's answer waits as long after its CRC test):
//                    the baseline;
//   AnswererNoPause  the same answerer answering at once: shown only, the
//                    floor of the connection itself.
//
// Goal: the download within 3x the bare answerer, wall time (the work is in
// other threads; the median of the repetitions, the cases interleaved). The
// program ends with 1 when the goal is not met, or when a frame is refused or
// the PLU file does not hold the 65000 PLUs after a download.
//
// The terminal listens on the PC-link port of every local address: run it in
// a network namespace of its own (unshare -n, loopback up) on a shared host.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_terminal.h"
#include "devices/net_setup.h"
#include "engine/remote/pc_task.h"
#include "net/monitor.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kDle = 0x10, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06;
constexpr int kPlus = 65000;
constexpr int kPerFrame = 14;
constexpr int kRounds = 3;
constexpr double kGoal = 3.0;
const uint8_t kId[3] = {0x21, 0x43, 0x65};

BenchTerminal* g_term = nullptr;

[[noreturn]] void Fail(const char* why) {
  if (g_term != nullptr) g_term->Fail(why);
  std::fprintf(stderr, "pc_download_bench: %s\n", why);
  std::exit(1);
}

// ------------------------------------------------------------ the PC --

uint8_t Bcd(int n) { return uint8_t((n / 10 % 10) << 4 | n % 10); }

// One unit as a PC sends it over TCP: the head, then the frame around `body`
// (each 0x10 of the body twice, DLE ETX, the CRC low byte first).
Bytes Unit(const Bytes& body) {
  Bytes u(aubEtherPCHeader + 1, aubEtherPCHeader + 1 + kPcHeadLen);
  u.insert(u.end(), {kDle, kStx});
  for (uint8_t b : body) {
    u.push_back(b);
    if (b == kDle) u.push_back(kDle);
  }
  const uint16_t crc = GetCrc(body.data(), int(body.size()));
  u.insert(u.end(), {kDle, kEtx, uint8_t(crc), uint8_t(crc >> 8)});
  return u;
}

// The download's units: the PLU change command of file 83 for this
// terminal, the data frames of whole 92-byte records in code order (as the
// PC keeps its PLU file), then DLE EOT.
std::vector<Bytes> DownloadUnits() {
  std::vector<Bytes> units;
  units.push_back(Unit({0xF2, 83, 0, kId[0], kId[1], kId[2], Bcd(1), Bcd(1)}));
  const int frames = (kPlus + kPerFrame - 1) / kPerFrame;
  for (int f = 0; f < frames; ++f) {
    const int first = f * kPerFrame, count = std::min(kPerFrame, kPlus - first);
    const int counter = (frames - 1 - f) % 10000;
    Bytes body{uint8_t(Bcd(counter / 100)), uint8_t(Bcd(counter)), 83, 0, uint8_t(first), uint8_t(first >> 8),
               uint8_t(first + count - 1), uint8_t((first + count - 1) >> 8)};
    for (int i = 0; i < count; ++i) {
      uint8_t rec[kPluMaxRecSize] = {};
      PutPluCode(1000 + 7 * uint64_t(first + i), rec);
      std::memcpy(rec + 9, "BENCH ITEM          ", 20);
      rec[29] = 0x01;  // group 1
      rec[31] = 0x01;
      rec[36] = 0x04 | 0x08;  // preset, override
      for (int l = 0; l < 5; ++l) {
        uint8_t* level = rec + 57 + 7 * l;
        level[2] = Bcd(1);  // price 1.00
        level[6] = uint8_t(l + 1);
      }
      body.insert(body.end(), rec, rec + 92);
    }
    units.push_back(Unit(body));
  }
  units.push_back({aubEtherPCHeader + 1, aubEtherPCHeader + 1 + kPcHeadLen});
  units.back().insert(units.back().end(), {kDle, kEot});
  return units;
}

int Connect(uint16_t port) {
  for (int tries = 0; tries < 500; ++tries) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    TerminalAddress(1, &sa.sin_addr);  // where terminal 1 listens, its PC link too
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return fd;
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the listener is not open yet
  }
  Fail("no PC-link listener");
}

void SendAll(int fd, const Bytes& b) {
  size_t done = 0;
  while (done < b.size()) {
    const ssize_t n = ::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
    if (n <= 0) Fail("the connection broke");
    done += size_t(n);
  }
}

// The next answer (its second byte); the frames are stop-and-wait, so
// nothing else comes.
uint8_t ReadAnswer(int fd) {
  uint8_t a[2];
  size_t got = 0;
  while (got < 2) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) Fail("no answer");
    const ssize_t n = ::recv(fd, a + got, 2 - got, 0);
    if (n <= 0) Fail("the connection closed");
    got += size_t(n);
  }
  if (a[0] != kDle) Fail("not an answer");
  return a[1];
}

// The whole download, stop-and-wait; every frame must be acknowledged.
void Download(int fd, const std::vector<Bytes>& units) {
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    SendAll(fd, units[i]);
    if (ReadAnswer(fd) != kAck) Fail("a frame was refused");
  }
  SendAll(fd, units.back());
}

// ------------------------------------------------- the bare answerer --

// Reads the PC's units and answers each frame DLE ACK (`pause`: 100 us
// after the frame's end); DLE EOT is not answered, as the terminal does not.
class BareAnswerer {
 public:
  explicit BareAnswerer(bool pause) : pause_(pause) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    TerminalAddress(1, &sa.sin_addr);  // terminal 1's address, where the PCs connect
    socklen_t len = sizeof sa;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listen_, 1) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
      Fail("the bare answerer cannot listen");
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~BareAnswerer() {
    ::shutdown(listen_, SHUT_RDWR);
    ::close(listen_);
    thread_.join();
  }
  uint16_t port() const { return port_; }

 private:
  void Serve() {
    for (;;) {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      Bytes pending;
      uint8_t chunk[8192];
      for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        pending.insert(pending.end(), chunk, chunk + n);
        size_t used;
        while ((used = size_t(CheckEtherInput(int(pending.size()), pending.data()))) > 0) {
          const bool frame = pending[kPcHeadLen + 1] == kStx;
          pending.erase(pending.begin(), pending.begin() + long(used));
          if (frame && pause_) {
            const auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
            while (std::chrono::steady_clock::now() < due) {
            }
          }
          if (frame) {
            static const uint8_t kAnswer[2] = {kDle, kAck};
            if (::send(fd, kAnswer, 2, MSG_NOSIGNAL) != 2) break;
          }
        }
      }
      ::close(fd);
    }
  }
  bool pause_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

// ------------------------------------------------------- the terminal --

uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  TerminalAddress(1, &sa.sin_addr);  // a port free on terminal 1's address
  socklen_t len = sizeof sa;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
    Fail("no free port");
  ::close(fd);
  return ntohs(sa.sin_port);
}

struct Terminal {
  uint16_t port = 0;
  int pc = -1;  // the PC's connection
};

// Terminal 1 with an empty PLU file of 65000 (with as many price levels as
// then fit; the PC sends whole records of 5 levels all the same), the PC link over TCP, the
// monitor and the PC-link task started as zoq900 starts them.
Terminal& TheTerminal() {
  static Terminal* t = nullptr;
  if (t != nullptr) return *t;
  static BenchTerminal term("pc_download_bench");
  g_term = &term;
  t = new Terminal;
  alloc_para a = *MemAllocRec();
  a.ulPlus = kPlus;
  std::string why;
  for (a.uwPriceLevels = 5; a.uwPriceLevels > 1 && AllocFault(a, &why) < 0; --a.uwPriceLevels) {
  }
  ubDoNotMakePlu = 1;
  const int rc = SetMemAllocOnProc(&a);
  ubDoNotMakePlu = 0;
  if (rc < 0) term.Fail("65000 PLUs do not fit");
  t->port = FreePort();
  SetSetting("pc.port", std::to_string(t->port));
  SetSetting("net.installation_id", "214365");
  if (SetOpt(smode::kPcEthernet, 1) != 0) term.Fail("the PC link cannot be set to TCP");
  const ULONG args[4] = {0, 0, 0, 0};
  ULONG monitor = 0, oncm = 0;
  if (t_create("ONLT", 100, 0, 0, 0, &monitor) != ERR_OK || t_start(monitor, 2, CommMonitorThread, args) != ERR_OK ||
      t_create("ONCM", 120, 0, 0, 0, &oncm) != ERR_OK || t_start(oncm, 2, OncommTask, args) != ERR_OK)
    term.Fail("the tasks did not start");
  t->pc = Connect(t->port);
  return *t;
}

// The PLU file made empty again (as a PLU file set aside at start is).
void EmptyPluFile() {
  for (int f : {int(F_PLU), int(F_PLU_INX), int(F_PLU_MLVL), int(F_PLU_STK), 114, 157, 193, 226, 259})
    if (FileAddr(f) != nullptr) ZeroFile(f, 1);
  SetPgmU16(sysvar::kPluFreeHead, 0xFFFF);
}

// Waits until the PC-link task has taken DLE EOT and stored the last frame:
// the PLU file holds every PLU.
void AwaitAllStored() {
  for (int i = 0; i < 3000 && PluCount() != kPlus; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (PluCount() != kPlus) Fail("the PLU file does not hold the 65000 PLUs");
}

const std::vector<Bytes>& Units() {
  static const std::vector<Bytes> units = DownloadUnits();
  return units;
}

void PcDownload(benchmark::State& state) {
  Terminal& t = TheTerminal();
  const std::vector<Bytes>& units = Units();
  for (auto _ : state) {
    state.PauseTiming();
    EmptyPluFile();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Download(t.pc, units);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    AwaitAllStored();
  }
  state.counters["frames"] = double(units.size() - 2);
}

void BareAnswererCase(benchmark::State& state, bool pause) {
  static BareAnswerer with_pause(true), without(false);
  static const int fds[2] = {Connect(without.port()), Connect(with_pause.port())};
  const int fd = fds[pause];
  const std::vector<Bytes>& units = Units();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Download(fd, units);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["frames"] = double(units.size() - 2);
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
        times_[r.run_name.function_name].push_back(r.real_accumulated_time / double(r.iterations));
  }

  static double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  // The goal's line and the shown-only one; 1 when the goal is not met.
  int PrintGoal() {
    std::printf("\n%-58s %12s %12s %8s %6s\n", "goal", "measured", "baseline", "ratio", "limit");
    const int missed = Line("PC download of 65000 PLUs / bare stop-and-wait answerer", "BareAnswerer", kGoal);
    Line("PC download of 65000 PLUs / answerer without the 100 us", "AnswererNoPause", 0);
    std::fflush(stdout);
    return missed;
  }

 private:
  int Line(const char* what, const std::string& baseline, double limit) {
    const double m = Median(times_["PcDownload"]), b = Median(times_[baseline]);
    if (m < 0 || b <= 0) {
      std::printf("%-58s not measured\n", what);
      return 1;
    }
    const double ratio = m / b;
    if (limit <= 0) {
      std::printf("%-58s %9.1f ms %9.1f ms %7.3fx %6s\n", what, m * 1e3, b * 1e3, ratio, "-");
      return 0;
    }
    std::printf("%-58s %9.1f ms %9.1f ms %7.3fx %5.1fx %s\n", what, m * 1e3, b * 1e3, ratio, limit,
                ratio <= limit ? "met" : "NOT MET");
    return ratio <= limit ? 0 : 1;
  }

  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  Reporter reporter;
  // The two cases interleaved, so that a busy spell of the machine falls on both.
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("PcDownload", PcDownload)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BareAnswerer", BareAnswererCase, true)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("AnswererNoPause", BareAnswererCase, false)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.PrintGoal();
  benchmark::Shutdown();
  // The terminal's tasks still run: leave without tearing the store down
  // under them (the temporary data root is removed first).
  std::fflush(stdout);
  if (g_term != nullptr) {
    std::error_code ec;
    std::filesystem::remove_all(g_term->root(), ec);
  }
  std::_Exit(missed > 0 ? 1 : 0);
}
