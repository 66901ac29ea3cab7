// The terminal's CPU use while nobody touches it: zoq900 started as a user
// starts it (its main window on the offscreen platform, a fresh data root,
// register 1; without the desktop's hardware stand-in window unless other
// arguments are given after --), left alone once its start has settled,
// and its CPU time (all its threads) over wall time measured in windows of
// a few seconds. Goal: the median window below 0.2 % of one core. The
// figure is measured, not a ratio against a baseline. Ends with 1 when the
// goal is not met or the program cannot be run.
//
//   screen_idle_bench [--program PATH] [--windows N] [--seconds S] [-- ARGS]
//
// ARGS are passed on to zoq900 in place of --no-hardware-window. The terminal
// opens its network listeners: run it in a private network namespace.
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef ZOQ900_PATH
#define ZOQ900_PATH "zoq900"
#endif

namespace {

constexpr double kGoalPercent = 0.2;

using Clock = std::chrono::steady_clock;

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

// Percent of one core the process used over `seconds` of wall time.
double Percent(pid_t pid, double seconds) {
  const long long cpu0 = CpuNs(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const long long cpu1 = CpuNs(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  if (cpu0 < 0 || cpu1 < 0) return -1;
  return 100.0 * double(std::max(0LL, cpu1 - cpu0)) / 1e9 / wall;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string program = ZOQ900_PATH;
  int windows = 5;
  double seconds = 3;
  // The terminal alone, as on the board: the hardware stand-in window is
  // the desktop's, not the terminal's ("-- " alone measures with it).
  std::vector<std::string> extra = {"--no-hardware-window"};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) program = argv[++i];
    else if (std::strcmp(argv[i], "--windows") == 0 && i + 1 < argc) windows = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::max(0.5, std::atof(argv[++i]));
    else if (std::strcmp(argv[i], "--") == 0) extra.assign(argv + i + 1, argv + argc), i = argc;
    else {
      std::fprintf(stderr, "usage: %s [--program PATH] [--windows N] [--seconds S] [-- ARGS]\n", argv[0]);
      return 1;
    }
  }

  std::string root = (std::filesystem::temp_directory_path() / "screen_idle_bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) {
    std::perror("screen_idle_bench: temporary data root");
    return 1;
  }
  const std::string log = root + "/console.log";

  std::vector<std::string> args = {program, "--root", root, "--register", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t pid = fork();
  if (pid == 0) {
    if (getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
  bool ran = false;  // the program started and settled: its data root can go
  if (pid < 0) {
    std::perror("screen_idle_bench: fork");
  } else {
    // The start has settled when half a second passes with little work, or
    // at the latest 20 s after it began (a program that idles busily).
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    bool settled = false;
    while (!settled && Alive(pid)) settled = Percent(pid, 0.5) < 5.0 || Clock::now() - start > std::chrono::seconds(20);
    if (!settled || !Alive(pid)) {
      std::fprintf(stderr, "screen_idle_bench: %s did not settle after its start (see %s)\n", program.c_str(),
                   log.c_str());
    } else {
      ran = true;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::vector<double> v;
      for (int w = 0; w < windows && Alive(pid); ++w) {
        const double p = Percent(pid, seconds);
        std::printf("idle window %d: %.3f %% of a core\n", w + 1, p);
        v.push_back(p);
      }
      if (int(v.size()) == windows) {
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        const bool met = median >= 0 && median < kGoalPercent;
        std::printf("idle CPU, median of %d windows of %.1f s: %.3f %% of a core (goal below %.1f %%): %s\n",
                    windows, seconds, median, kGoalPercent, met ? "met" : "NOT MET");
        rc = met ? 0 : 1;
      } else {
        std::fprintf(stderr, "screen_idle_bench: the program ended while idle (see %s)\n", log.c_str());
        ran = false;
      }
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && Alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
