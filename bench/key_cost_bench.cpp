// The cost of one PLU key as the sale grows. One sale rings PLUs 1..10 in
// turn up to line 1,010 (every key after the tenth is a like item of a line
// above) and each key is timed on its own; the keys of lines 11-20 and of
// lines 1,001-1,010 ring the same ten PLUs, so their ratio shows what the
// length of the sale adds to a key. Each sale also rings two PLUs that are
// not in it yet (a line of their own after a search that finds nothing):
// PLU 11 at line 21 and PLU 12 at line 1,011. In a long sale a like item
// that would move many lines to reach its place waits at the end of the item
// table instead; the first key that is not such a like item puts the waiting
// lines in place, so PLU 12 at line 1,011 pays once for the ~970 like items
// before it (a copy of the table, tens of microseconds).
//
//   key_cost_bench [benchmark flags]   times, ratio as the counter "ratio"
//   key_cost_bench --instructions      the same keys counted in instructions:
//                                      runs itself under callgrind (valgrind
//                                      must be on the PATH); ends with 1 when
//                                      a like item at lines 1,001-1,010 costs
//                                      more than 1.3x one at lines 11-20
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "engine/register/bridge_script.h"
#include "engine/register/script_runner.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"

namespace {

constexpr int kPlus = 10;
constexpr int kNear = 10;     // the short sale: keys of lines 11..20
constexpr int kFar = 1000;    // the long sale: keys of lines 1,001..1,010
constexpr int kLines = kFar + kPlus;
constexpr double kGoal = 1.3;  // like item far down / near the start, in instructions

void Play(ScriptRunner& run, const std::string& line) {
  std::string error;
  if (!run.Step(line, &error)) {
    std::fprintf(stderr, "key_cost_bench: %s: %s\n", line.c_str(), error.c_str());
    std::exit(1);
  }
}

ScriptBridge& Bridge() {
  // A refused key shows on standard error.
  static ScriptBridge bridge([](const std::string& l) {
    if (l.rfind("err", 0) == 0) std::fprintf(stderr, "key_cost_bench: %s\n", l.c_str());
  });
  return bridge;
}

BenchTerminal& Terminal() {
  static BenchTerminal term("key_cost_bench");
  ScriptBridge& bridge = Bridge();
  static bool wired = false;
  if (!wired) {
    term.AllowLongestSale(kMaxTransLines);
    SetBridge(&bridge);
    ScriptRunner first(bridge, true);
    Play(first, "digits 1");
    Play(first, "key 40");
    wired = true;
  }
  return term;
}

std::string PluStep(int line) { return "plu " + std::to_string(1 + (line - 1) % kPlus); }

// Where a key is measured: `on_key(kind)` just before, `off_key(kind)`
// just after; kind 0 a like item near the start, 1 a like item far down,
// 2 a new item near the start, 3 a new item far down.
template <class On, class Off>
void RingSale(ScriptRunner& run, On on_key, Off off_key) {
  for (int line = 1; line <= kLines; ++line) {
    const bool near = line > kNear && line <= kNear + kPlus, far = line > kFar;
    const int kind = near ? 0 : far ? 1 : -1;
    if (kind >= 0) on_key(kind);
    Play(run, PluStep(line));
    if (kind >= 0) off_key(kind);
    if (line == kNear + kPlus || line == kLines) {
      const int fresh = line == kLines ? 3 : 2;
      on_key(fresh);
      Play(run, fresh == 2 ? "plu 11" : "plu 12");
      off_key(fresh);
    }
  }
  Play(run, "digits 1000000");
  Play(run, "key 18");
  run.Settle();
  if (GetECRpxgp()->ubState != ST_READY) Terminal().Fail("the sale did not close");
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_PluKeyByLine(benchmark::State& state) {
  Terminal();
  ScriptRunner run(Bridge(), true);
  std::vector<double> per[4];  // microseconds per key, by kind
  using clock = std::chrono::steady_clock;
  clock::time_point t0;
  for (auto _ : state) {
    RingSale(run, [&](int) { t0 = clock::now(); },
             [&](int kind) { per[kind].push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count()); });
  }
  const double like_near = Median(per[0]), like_far = Median(per[1]);
  const double new_near = Median(per[2]), new_far = Median(per[3]);
  state.counters["like_l11_20_us"] = like_near;
  state.counters["like_l1001_1010_us"] = like_far;
  state.counters["ratio"] = like_near > 0 ? like_far / like_near : 0;
  state.counters["new_l21_us"] = new_near;
  state.counters["new_l1011_us"] = new_far;
  state.counters["new_ratio"] = new_near > 0 ? new_far / new_near : 0;
}
BENCHMARK(BM_PluKeyByLine)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// Under callgrind: the instructions of each measured key go to a dump of
// their own, named for the key.
void CountUnderCallgrind() {
  Terminal();
  ScriptRunner run(Bridge(), true);
  static const char* names[4] = {"like-near", "like-far", "new-near", "new-far"};
  int seen[4] = {};
  RingSale(run, [](int) { CALLGRIND_TOGGLE_COLLECT; },
           [&](int kind) {
             CALLGRIND_TOGGLE_COLLECT;
             char name[64];
             std::snprintf(name, sizeof name, "%s-%d", names[kind], seen[kind]++);
             CALLGRIND_DUMP_STATS_AT(name);
           });
}

// Runs this program under callgrind and sums the dumps by kind.
int Instructions(const char* self) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("key_cost_cg-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" +
                          (dir / "cg.out").string() + " " + self + " --under-callgrind > " +
                          (dir / "log").string() + " 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "key_cost_bench: valgrind failed, see %s\n", (dir / "log").c_str());
    return 1;
  }
  std::vector<double> per[4];
  static const char* names[4] = {"like-near", "like-far", "new-near", "new-far"};
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path());
    std::string line, trigger;
    long long total = -1;
    while (std::getline(in, line)) {
      if (line.rfind("desc: Trigger: Client Request: ", 0) == 0) trigger = line.substr(31);
      if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0) total = std::atoll(line.c_str() + 8);
    }
    for (int k = 0; k < 4; ++k)
      if (total >= 0 && trigger.rfind(names[k], 0) == 0 && trigger[std::strlen(names[k])] == '-')
        per[k].push_back(double(total));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const double like_near = Median(per[0]), like_far = Median(per[1]);
  const double ratio = like_near > 0 ? like_far / like_near : 0;
  const bool met = like_near > 0 && ratio <= kGoal;
  std::printf("instructions per PLU key (median of %zu and %zu keys)\n", per[0].size(), per[1].size());
  std::printf("  like item, lines 11-20:       %12.0f\n", like_near);
  std::printf("  like item, lines 1001-1010:   %12.0f\n", like_far);
  std::printf("  ratio:                        %12.2f  (goal: at most %.2f) %s\n", ratio, kGoal,
              met ? "met" : "NOT MET");
  std::printf("  new item, line 21:            %12.0f\n", Median(per[2]));
  std::printf("  new item, line 1011:          %12.0f  (puts the like items waiting since about line 43 in place)\n",
              Median(per[3]));
  std::printf("  ratio:                        %12.2f\n", Median(per[2]) > 0 ? Median(per[3]) / Median(per[2]) : 0);
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--under-callgrind") == 0) {
    CountUnderCallgrind();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0) return Instructions(argv[0]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
