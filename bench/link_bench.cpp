// Requests to other terminals on the program's own path: terminals 2, 3 and
// 4 run as child processes of this program, each laid out as after a first
// start with N PLUs that have totals, and each serving with its own request
// task ("NASR") and network monitor ("ONLT") as zoq900 starts them; this
// process is terminal 1, with the same N PLUs, and asks with the register
// task's requests. N is 10,000, then 65,000 (the largest PLU file), each in
// a run of its own (the program starts itself again with --plus N; --plus N
// runs one size). Every address is on loopback (terminal n on
// 127.0.0.(10+n), port 9034): run it in a private network namespace,
//
//   unshare -rn sh -c 'ip link set lo up; build-rel/bench/link_bench'
//
//   RecordRead       one record read (a fragment of PLU totals, about 3 KB)
//                    from terminal 2 on a new link, as PipeCom sends it;
//   BareRoundTrip    the baseline: the same request and answer sizes with a
//                    bare TCP answerer (accept, read the request, write the
//                    answer, close) in a child process on 127.0.0.20;
//   ConsolidatedPluX the PLU X report consolidated over terminals 2, 3 and
//                    4 (their PLU totals collected in 3 KB fragments into
//                    the consolidation file, N PLU lines printed);
//   LocalPluX        the baseline: this terminal's own PLU X report of the
//                    same N PLUs, printed;
//   CollectPlu       the collection alone, from terminals 2, 3 and 4;
//   CollectOwnPlu    the baseline: this terminal's own PLUs collected three
//                    times, into the same consolidation file.
//
// Both reports run as the REPORT key runs them, with the drawer option
// "OPEN DRAWER DURING X-REPORTS" off: its pulse is a wait of the same length
// on both sides, which would only hide what the consolidation costs.
//
// Goals, at each size: the record read within 3x the bare round trip, the
// consolidated PLU X within 2x the local one, the collection alone within
// 3x its baseline. Wall time (the waits are the point), the median of the
// repetitions' median iterations, the cases interleaved. The program ends
// with 1 when a goal is not met or a request fails.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "engine/register/engine_init.h"
#include "engine/remote/totals_collection.h"
#include "devices/device_layer.h"
#include "net/monitor.h"
#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "reports/report_consol.h"
#include "reports/report_print.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int kSizes[] = {10000, 65000};
constexpr int kPort = 9034;
constexpr int kServers[] = {2, 3, 4};
constexpr int kBareAnswerer = 10;  // 127.0.0.20
constexpr int kPluC = 292;         // the consolidation file of PLU totals
constexpr int kPluReport = 3;
constexpr double kReadGoal = 3.0;
constexpr double kConsolGoal = 2.0;
constexpr double kCollectGoal = 3.0;

int g_plus = 0;  // PLUs of every terminal in this run

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "link_bench: %s\n", why.c_str());
  std::exit(1);
}

std::string Host(int n) { return "127.0.0." + std::to_string(10 + n); }

sockaddr_in Address(int n) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(kPort);
  ::inet_pton(AF_INET, Host(n).c_str(), &sa.sin_addr);
  return sa;
}

void Network() {
  UseLoopbackNetwork(kPort);
  SetSetting("net.installation_id", "");
  SetSetting("net.answer_wait_s", "5");
}

// The same PLU codes on every terminal (one shop's PLUs), each with totals
// of 1 sold for 1.00 at level 1.
void FillPlus(BenchTerminal& term) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = uint32_t(g_plus);
  ubDoNotMakePlu = 1;
  const int rc = SetMemAllocOnProc(&a);
  ubDoNotMakePlu = 0;
  if (rc < 0) term.Fail("the allocation of the PLUs does not fit");
  const size_t size = size_t(PluRecSize());
  std::vector<uint8_t> batch(size * 1000);
  for (int first = 0; first < g_plus; first += 1000) {
    const int n = std::min(1000, g_plus - first);
    std::fill(batch.begin(), batch.end(), 0);
    for (int i = 0; i < n; ++i) {
      price_plu_main p{};
      uint64_t v = uint64_t(100000 + first + i);
      for (int b = 8; b >= 0; --b, v /= 100) p.aubPluCode[b] = ToBcdByte(int(v % 100));
      std::memcpy(p.acDesc, "BENCH ITEM          ", 20);
      p.ubGroup = 0x01;
      p.aubStatus[1] = 0x01;  // status group 1
      p.axLevel[0].ubLevel = 1;
      std::memcpy(batch.data() + size_t(i) * size, &p, size);
    }
    if (InMngPlu(kPluOpAdd, n, batch.data()) != 0) term.Fail("adding PLUs failed");
  }
  if (PluCount() != g_plus) term.Fail("the PLU file is not full");
  const int w1 = CountSize(*MemAllocRec()), w2 = CounterSize(*MemAllocRec()) - w1;
  const int rec = paxFileTab[F_PLU1].size;
  std::vector<uint8_t> totals(size_t(rec), 0);
  const int32_t one = 1, hundred = 100;
  BcdChg(LF, &one, 4, totals.data(), uint16_t(w1));                   // quantity
  BcdChg(LF, &one, 4, totals.data() + 2 * w1, uint16_t(w1));          // count
  BcdChg(LF, &hundred, 4, totals.data() + 3 * w1, uint16_t(w2));      // amount
  for (int i = 0; i < g_plus; ++i)
    if (PutFileRec(F_PLU1, uint16_t(i), 1, totals.data(), totals.size()) != 0) term.Fail("PLU totals not writable");
}

// Terminal n serving as zoq900 serves: its request task and its monitor.
[[noreturn]] void ServeAsTerminal(int n, int ready) {
  BenchTerminal term("link_bench", n);
  Network();
  FillPlus(term);
  ULONG nasr = 0, onlt = 0;
  const ULONG args[4] = {0, 0, 0, 0};
  if (t_create("NASR", 150, 0, 0, 0, &nasr) != ERR_OK || t_start(nasr, 2, IRCTask, args) != ERR_OK ||
      t_create("ONLT", 100, 0, 0, 0, &onlt) != ERR_OK || t_start(onlt, 2, CommMonitorThread, args) != ERR_OK)
    term.Fail("the network tasks did not start");
  // The data root goes to the parent, which removes it when it ends.
  const std::string root = term.root() + "\n";
  [[maybe_unused]] const ssize_t w = ::write(ready, root.data(), root.size());
  for (;;) ::pause();
}

// The bare answerer: accept, read `request` bytes, write `answer` bytes, close.
[[noreturn]] void BareAnswerer(int request, int answer, int ready) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in sa = Address(kBareAnswerer);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 10) != 0)
    Fail("the bare answerer cannot listen on " + Host(kBareAnswerer) + " (run in a network namespace)");
  [[maybe_unused]] const ssize_t w = ::write(ready, "\n", 1);
  std::vector<uint8_t> in(size_t(request), 0), out(size_t(answer), 0x5A);
  for (;;) {
    const int link = ::accept(fd, nullptr, nullptr);
    if (link < 0) continue;
    int got = 0;
    while (got < request) {
      const ssize_t n = ::recv(link, in.data() + got, size_t(request - got), 0);
      if (n <= 0) break;
      got += int(n);
    }
    if (got == request) ::send(link, out.data(), out.size(), MSG_NOSIGNAL);
    ::close(link);
  }
}

struct Started {
  pid_t pid;
  std::string root;  // a terminal's data root, empty for the bare answerer
};
std::vector<Started> g_children;

// The children are stopped and their data roots removed when this process
// ends, however it ends.
void StopChildren() {
  for (const Started& c : g_children) {
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, nullptr, 0);
    std::error_code ec;
    if (!c.root.empty()) std::filesystem::remove_all(c.root, ec);
  }
  g_children.clear();
}

// Starts a child and waits until it is ready: it writes one line (a
// terminal its data root) when it is.
template <typename Body>
void Child(Body body) {
  int p[2];
  if (::pipe(p) != 0) Fail("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(p[0]);
    body(p[1]);
  }
  ::close(p[1]);
  Started c{pid, {}};
  char b;
  bool line = false;
  while (::read(p[0], &b, 1) == 1)
    if (b == '\n') {
      line = true;
      break;
    } else {
      c.root += b;
    }
  ::close(p[0]);
  g_children.push_back(c);
  if (!line) Fail("a child did not start");
}

// Waits until terminal n accepts links (its monitor listens).
void WaitListening(int n) {
  const auto end = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in sa = Address(n);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    if (up) return;
    if (Clock::now() > end) Fail("terminal " + std::to_string(n) + " does not listen");
    ::poll(nullptr, 0, 20);
  }
}

BenchTerminal* g_term = nullptr;
int g_request = 0, g_answer = 0;  // bytes of the record read and its answer

// One record read: the first fragment of terminal 2's PLU totals.
int RecordRead() {
  NiBufferLock lock(0);
  if (!lock.ok()) Fail("send buffer 0 busy");
  const int entry = paxFileTab[F_PLU1].size + 9;
  const int per = 2983 / entry;
  uint8_t* d = lock.tx().data;
  std::memset(d, 0, 9);
  d[0] = 8;
  d[1] = uint8_t(F_PLU1);
  d[2] = uint8_t(F_PLU1 >> 8);
  d[7] = uint8_t(per);
  d[8] = uint8_t(per >> 8);
  MkNiMhead(kColAddX, uint16_t(kNiOriginReg | kNiFirst), &lock.tx(), 9);
  const int rc = PipeCom(-1, 2, 9, &lock.tx(), 0);
  if (rc < 0) Fail("the record read failed: " + std::to_string(rc));
  return kNiHeadLen + axAppNiRxbuff[0].length;
}

int BareRead() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in sa = Address(kBareAnswerer);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) Fail("bare connect");
  std::vector<uint8_t> buf(size_t(std::max(g_request, g_answer)), 0);
  if (::send(fd, buf.data(), size_t(g_request), MSG_NOSIGNAL) != g_request) Fail("bare send");
  int got = 0;
  while (got < g_answer) {
    const ssize_t n = ::recv(fd, buf.data() + got, size_t(g_answer - got), 0);
    if (n <= 0) Fail("bare answer cut short");
    got += int(n);
  }
  ::close(fd);
  return got;
}

// The collection as the consolidated report runs it: terminals 2 to 4
// asked at once, or this terminal's own totals three times.
void Consolidate(bool remote) {
  const int terminals[] = {remote ? kServers[0] : 1, remote ? kServers[1] : 1, remote ? kServers[2] : 1};
  int results[3] = {};
  FileColEach(kColAddX, terminals, F_PLU1, kPluC, 0, results);
  for (int i = 0; i < 3; ++i)
    if (results[i] < 0)
      Fail("collecting PLU totals of terminal " + std::to_string(terminals[i]) + ": " + std::to_string(results[i]));
}

// The PLU X report as the report page runs it: over terminals 2 to 4
// (consolidated) or of this terminal alone, printed on the receipt paper.
void PluX(bool consolidated) {
  xOptXz = xz_opt{};
  rep_half* h = RepHalf(kPluReport, 0);
  *h = rep_half{};
  h->ubMode = WithNetwork(0, consolidated ? 1 : 0);
  if (consolidated)
    for (const int t : kServers) SelectReg(h->aubRegs, t);
  xOptXz.uwRptNo = kPluReport;
  xOptXz.ubJobMode = WithNetwork(0, consolidated ? 1 : 0);
  const int rc = PrintXzReport(GetECRpxgp(), 0);
  if (rc < 0) Fail(std::string(consolidated ? "consolidated" : "local") + " PLU X failed: " + std::to_string(rc));
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times `what` per iteration (wall time); the counter "ms" is the median
// iteration of the repetition.
template <typename What>
void Timed(benchmark::State& state, What what) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    what();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(s * 1e3);
    state.SetIterationTime(s);
  }
  state.counters["ms"] = Median(ms);
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      if (const auto ms = r.counters.find("ms"); ms != r.counters.end())
        ms_[r.run_name.function_name].push_back(ms->second.value);
    }
  }

  int Goal(const char* what, const char* measured, const char* baseline, double limit) const {
    const auto m = ms_.find(measured), b = ms_.find(baseline);
    const double mm = m == ms_.end() ? -1 : Median(m->second), bm = b == ms_.end() ? -1 : Median(b->second);
    if (mm < 0 || bm <= 0) {
      std::printf("%-52s not measured\n", what);
      return 1;
    }
    const double ratio = mm / bm;
    if (limit <= 0) {
      std::printf("%-52s %10.3f ms %10.3f ms %7.2fx %6s\n", what, mm, bm, ratio, "-");
      return 0;
    }
    std::printf("%-52s %10.3f ms %10.3f ms %7.2fx %5.1fx %s\n", what, mm, bm, ratio, limit,
                ratio <= limit ? "met" : "NOT MET");
    return ratio <= limit ? 0 : 1;
  }

 private:
  std::map<std::string, std::vector<double>> ms_;
};

// Runs this program once for each size, with --plus and the arguments
// given; 1 when a run ends with 1.
int EverySize(int argc, char** argv) {
  int missed = 0;
  for (const int plus : kSizes) {
    std::printf("\n=== terminals of %d PLUs ===\n", plus);
    std::fflush(stdout);
    std::vector<std::string> args = {"/proc/self/exe", "--plus", std::to_string(plus)};
    args.insert(args.end(), argv + 1, argv + argc);
    const pid_t pid = ::fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
      std::vector<char*> argp;
      for (auto& a : args) argp.push_back(a.data());
      argp.push_back(nullptr);
      ::execv(argp[0], argp.data());
      _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) missed = 1;
  }
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--plus") != 0) continue;
    g_plus = std::atoi(argv[i + 1]);
    std::copy(argv + i + 2, argv + argc + 1, argv + i);  // argv[argc] is the null pointer
    argc -= 2;
    break;
  }
  if (g_plus <= 0) return EverySize(argc, argv);
  std::atexit(StopChildren);
  // The children first, while this process has no thread to lose in a fork.
  for (const int t : kServers) Child([t](int ready) { ServeAsTerminal(t, ready); });
  static BenchTerminal term("link_bench", 1);
  g_term = &term;
  Network();
  FillPlus(term);
  HwTest_Init();
  ClearRepOpt();
  WireBenchConsolidation();
  if (SetOpt(drawer::kOpenDuringXReports, 0) != 0) term.Fail("the X report's drawer option not set");
  if (SetOptBcd(smode::kIrcFromRegister, 1) != 0 || SetOptBcd(smode::kIrcToRegister, 4) != 0)
    term.Fail("the terminals' range not set");
  for (const int t : kServers) WaitListening(t);
  g_answer = RecordRead();
  g_request = kNiHeadLen + 9;
  Child([](int ready) { BareAnswerer(g_request, g_answer, ready); });
  std::printf("record read: %d request bytes, %d answer bytes\n", g_request, g_answer);

  Reporter reporter;
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("RecordRead", [](benchmark::State& s) { Timed(s, RecordRead); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(200);
    benchmark::RegisterBenchmark("BareRoundTrip", [](benchmark::State& s) { Timed(s, BareRead); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(200);
  }
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("ConsolidatedPluX", [](benchmark::State& s) { Timed(s, [] { PluX(true); }); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("LocalPluX", [](benchmark::State& s) { Timed(s, [] { PluX(false); }); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("CollectPlu", [](benchmark::State& s) { Timed(s, [] { Consolidate(true); }); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("CollectOwnPlu", [](benchmark::State& s) { Timed(s, [] { Consolidate(false); }); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-52s %13s %13s %8s %6s\n", "goal", "measured", "baseline", "ratio", "limit");
  int missed = reporter.Goal("record read on a new link / bare TCP round trip", "RecordRead", "BareRoundTrip",
                             kReadGoal);
  const std::string plus = std::to_string(g_plus);
  missed += reporter.Goal(("consolidated PLU X of 3 x " + plus + " PLUs / local").c_str(), "ConsolidatedPluX",
                          "LocalPluX", kConsolGoal);
  missed += reporter.Goal("collection alone: 3 terminals / own PLUs 3 times", "CollectPlu", "CollectOwnPlu",
                          kCollectGoal);
  std::fflush(stdout);
  benchmark::Shutdown();
  return missed > 0 ? 1 : 0;
}
