// The terminal's CPU use while nobody touches it: zoq900 started as a user
// starts it on a desktop (its main window and the hardware stand-in window,
// a fresh data root, register 1), left alone once its start has settled,
// then again after the cashier has rung a number of sales (200 unless
// --sales says otherwise) on its PC keyboard and left it alone. Its CPU
// time (all its threads) over wall time is measured in windows of a few
// seconds. Goal: the median window below 0.2 % of one core, at the start
// and after the sales. The figure is measured, not a ratio against a
// baseline. Ends with 1 when a goal is not met or the program cannot be run.
//
//   screen_idle_bench [--program PATH] [--windows N] [--seconds S]
//                     [--sales N] [--vnc-port P] [-- ARGS]
//
// The windows are shown on Qt's VNC platform (a frame buffer in memory, as
// the offscreen platform, that also takes a viewer's keys): the sales are
// typed through it as a VNC viewer types them (F9 signs employee 1 on; each
// sale is PLU 1, PLU 2 and 5.00 in CASH), each awaited on the receipt
// paper. The data root is laid out first with "ALLOW SALES WITH DRAWER
// OPEN" on, as nobody pushes the drawer shut on the stand-in between sales;
// it then stands open while the terminal idles. ARGS are added to zoq900's
// arguments (--no-hardware-window measures the terminal alone). The
// terminal opens its network listeners and the VNC platform listens on all
// addresses: run it in a private network namespace.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_wiring.h"
#include "engine/register/engine_init.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/options.h"
#include "store/semaphores.h"
#include "store/startup.h"

#ifndef ZOQ900_PATH
#define ZOQ900_PATH "zoq900"
#endif

namespace {

constexpr double kGoalPercent = 0.2;

using Clock = std::chrono::steady_clock;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// CPU time of every thread of the process, in nanoseconds.
long long CpuNs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  long long sum = 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name + "/schedstat");
    long long ns = 0;
    if (in >> ns) sum += ns;
  }
  closedir(d);
  return sum;
}

// Times the process's main thread was switched in (its wakes).
long long MainWakes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  long long ns = 0, wait = 0, slices = -1;
  in >> ns >> wait >> slices;
  return slices;
}

// Percent of one core the process used over `seconds` of wall time; the
// main thread's wakes a second in *wakes.
double Percent(pid_t pid, double seconds, double* wakes = nullptr) {
  const long long cpu0 = CpuNs(pid), w0 = MainWakes(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const long long cpu1 = CpuNs(pid), w1 = MainWakes(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  if (wakes != nullptr) *wakes = double(w1 - w0) / wall;
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return 100.0 * double(std::max(0LL, cpu1 - cpu0)) / 1e9 / wall;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// Waits until half a second passes with little work, at most 20 s.
bool Settle(pid_t pid) {
  const auto start = Clock::now();
  SleepMs(2000);
  while (Alive(pid)) {
    if (Percent(pid, 0.5) < 5.0 || Clock::now() - start > std::chrono::seconds(20)) return true;
  }
  return false;
}

// The median of `windows` windows, each printed; negative when the program ended.
double Measure(pid_t pid, const char* when, int windows, double seconds) {
  std::vector<double> v;
  for (int w = 0; w < windows && Alive(pid); ++w) {
    double wakes = 0;
    const double p = Percent(pid, seconds, &wakes);
    std::printf("%s, idle window %d: %.3f %% of a core, main thread woken %.1f times a second\n", when, w + 1, p,
                wakes);
    std::fflush(stdout);
    v.push_back(p);
  }
  if (int(v.size()) != windows) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A first start on `root` as zoq900's own, with sales allowed while a drawer
// stands open; in a child process, which leaves the image on disk.
bool LayOut(const std::string& root) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    WireBench();
    SetDataRoot(root);
    bool first = false;
    if (!MakeDataRootDirs()) _exit(1);
    LoadSettings();
    UseLoopbackNetwork();
    CreateSemaphore();
    if (StartMemory(root, &first) != 0) _exit(1);
    InitSmsMain(1, 1);
    if (FirstStartSetup(1) < 0 || SetOpt(drawer::kAllowSalesWithDrawerOpen, 1) != 0) _exit(1);
    SramUnmap();
    _exit(0);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The keys of a VNC viewer (the remote framebuffer protocol, no security):
// each key pressed and let go.
class VncKeys {
 public:
  ~VncKeys() {
    if (fd_ >= 0) close(fd_);
  }

  // Connects to 127.0.0.1:port, trying until `wait` has passed.
  bool Connect(int port, std::chrono::seconds wait) {
    const auto until = Clock::now() + wait;
    while (Clock::now() < until) {
      fd_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(uint16_t(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return Handshake();
      close(fd_);
      fd_ = -1;
      SleepMs(200);
    }
    return false;
  }

  bool Key(uint32_t keysym) {
    for (uint8_t down : {1, 0}) {
      const uint8_t m[8] = {4, down, 0, 0, uint8_t(keysym >> 24), uint8_t(keysym >> 16), uint8_t(keysym >> 8),
                            uint8_t(keysym)};
      if (!Write(m, sizeof m)) return false;
    }
    return true;
  }

 private:
  bool Handshake() {
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char version[13] = {};
    if (!Read(version, 12) || std::strncmp(version, "RFB 003.", 8) != 0) return false;
    const int minor = std::atoi(version + 8);
    const char* mine = minor >= 8 ? "RFB 003.008\n" : minor == 7 ? "RFB 003.007\n" : "RFB 003.003\n";
    if (!Write(mine, 12)) return false;
    if (minor < 7) {
      uint8_t type[4];
      if (!Read(type, 4) || type[3] != 1) return false;  // 1: no security
    } else {
      uint8_t count = 0;
      if (!Read(&count, 1) || count == 0) return false;
      std::vector<uint8_t> types(count);
      if (!Read(types.data(), count) || std::find(types.begin(), types.end(), 1) == types.end()) return false;
      const uint8_t none = 1;
      if (!Write(&none, 1)) return false;
      uint8_t result[4] = {};
      if (minor >= 8 && (!Read(result, 4) || result[3] != 0)) return false;
    }
    const uint8_t shared = 1;
    if (!Write(&shared, 1)) return false;
    uint8_t init[24];
    if (!Read(init, sizeof init)) return false;
    const uint32_t name = uint32_t(init[20]) << 24 | uint32_t(init[21]) << 16 | uint32_t(init[22]) << 8 | init[23];
    std::vector<char> text(name);
    return name == 0 || Read(text.data(), name);
  }
  bool Read(void* p, size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
      const ssize_t got = read(fd_, b, n);
      if (got <= 0) return false;
      b += got;
      n -= size_t(got);
    }
    return true;
  }
  bool Write(const void* p, size_t n) { return send(fd_, p, n, MSG_NOSIGNAL) == ssize_t(n); }

  int fd_ = -1;
};

constexpr uint32_t kKeyReturn = 0xff0d, kKeyF2 = 0xffbf, kKeyF9 = 0xffc6;

// Cuts on the receipt paper so far.
int Cuts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind("=== CUT ===", 0) == 0;
  return n;
}

bool WaitForCuts(const std::string& path, int cuts, std::chrono::seconds wait) {
  const auto until = Clock::now() + wait;
  while (Clock::now() < until) {
    if (Cuts(path) >= cuts) return true;
    SleepMs(20);
  }
  return false;
}

// Types `text` (digits) and then `finish`, a key every 30 ms, as quickly as
// the key scan takes them one a pass.
bool Type(VncKeys& vnc, const char* text, uint32_t finish) {
  for (const char* c = text; *c; ++c) {
    if (!vnc.Key(uint8_t(*c))) return false;
    SleepMs(30);
  }
  const bool ok = vnc.Key(finish);
  SleepMs(30);
  return ok;
}

// `sales` cash sales typed on the terminal's keyboard: false (with the
// reason on standard error) when one does not reach the receipt paper.
bool RingSales(VncKeys& vnc, const std::string& receipt, int sales) {
  if (!vnc.Key(kKeyF9)) return false;
  SleepMs(300);
  for (int s = 0; s < sales; ++s) {
    const int before = Cuts(receipt);
    if (!Type(vnc, "1", kKeyReturn) || !Type(vnc, "2", kKeyReturn) || !Type(vnc, "500", kKeyF2)) return false;
    if (!WaitForCuts(receipt, before + 1, std::chrono::seconds(15))) {
      std::fprintf(stderr, "screen_idle_bench: sale %d did not print its receipt\n", s + 1);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = ZOQ900_PATH;
  int windows = 5, sales = 200, vnc_port = 5900;
  double seconds = 3;
  std::vector<std::string> extra;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) program = argv[++i];
    else if (std::strcmp(argv[i], "--windows") == 0 && i + 1 < argc) windows = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::max(0.5, std::atof(argv[++i]));
    else if (std::strcmp(argv[i], "--sales") == 0 && i + 1 < argc) sales = std::max(0, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--vnc-port") == 0 && i + 1 < argc) vnc_port = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--") == 0) extra.assign(argv + i + 1, argv + argc), i = argc;
    else {
      std::fprintf(stderr,
                   "usage: %s [--program PATH] [--windows N] [--seconds S] [--sales N] [--vnc-port P] [-- ARGS]\n",
                   argv[0]);
      return 1;
    }
  }

  std::string root = (std::filesystem::temp_directory_path() / "screen_idle_bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("screen_idle_bench: temporary data root");
    return 1;
  }
  if (!LayOut(root)) {
    std::fprintf(stderr, "screen_idle_bench: cannot lay out the data root %s\n", root.c_str());
    return 1;
  }
  const std::string log = root + "/console.log";
  const std::string receipt = root + "/paper/receipt.txt";

  std::vector<std::string> args = {program, "--root", root, "--register", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  const std::string platform = "vnc:size=1920x1080:port=" + std::to_string(vnc_port);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    if (FILE* f = std::fopen(log.c_str(), "w")) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    execv(argp[0], argp.data());
    std::perror("exec");
    _exit(127);
  }
  int rc = 1;
  bool ran = false;  // the program ran as asked: its data root can go
  if (pid < 0) {
    std::perror("screen_idle_bench: fork");
  } else {
    double at_start = -1, after = -1;
    VncKeys vnc;
    if (!vnc.Connect(vnc_port, std::chrono::seconds(20))) {
      std::fprintf(stderr, "screen_idle_bench: no VNC platform on port %d (see %s)\n", vnc_port, log.c_str());
    } else if (!Settle(pid)) {
      std::fprintf(stderr, "screen_idle_bench: %s did not settle after its start (see %s)\n", program.c_str(),
                   log.c_str());
    } else {
      SleepMs(1000);
      at_start = Measure(pid, "at start", windows, seconds);
      if (at_start >= 0 && sales > 0) {
        std::printf("ringing %d sales ...\n", sales);
        std::fflush(stdout);
        if (RingSales(vnc, receipt, sales) && Settle(pid)) {
          SleepMs(1000);
          after = Measure(pid, "after the sales", windows, seconds);
        }
      }
      ran = at_start >= 0 && (sales == 0 || after >= 0);
      if (!ran) std::fprintf(stderr, "screen_idle_bench: the program ended or a sale failed (see %s)\n", log.c_str());
    }
    if (ran) {
      char after_name[48];
      std::snprintf(after_name, sizeof after_name, "idle CPU after %d sales", sales);
      std::printf("\n%-40s %12s %12s\n", "goal (median of the windows)", "measured", "goal");
      bool met_all = true;
      for (const auto& [name, value] : {std::pair<const char*, double>{"idle CPU at start", at_start},
                                        std::pair<const char*, double>{after_name, after}}) {
        if (value < 0) continue;
        const bool met = value < kGoalPercent;
        met_all = met_all && met;
        std::printf("%-40s %10.3f %% %8s%.1f %% %s\n", name, value, "< ", kGoalPercent, met ? "met" : "NOT MET");
      }
      rc = met_all ? 0 : 1;
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && Alive(pid); ++i) SleepMs(10);
    if (Alive(pid)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  if (ran) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return rc;
}
