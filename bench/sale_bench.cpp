// A whole sale as a cashier rings it: sign-on, 100 PLU keys, CASH with an
// amount, up to the receipt on paper, the journal and the posted totals.
//
// Each repetition reports, per sale (milliseconds):
//   baseline_cpu_ms  the CPU time of ringing the 100 items alone, measured
//                    in the same sale: the yardstick of this machine now;
//   cpu_ms           the CPU time of the whole sale, first key to paper
//                    (the process, every task);
//   wall_ms          its wall time;
//   drawer_ms        the drawer delays the options programme (each drawer
//                    pulse is followed by the drawer open delay);
//   wait_ms          wall time less the programmed drawer delays;
//   cpu_ratio        cpu_ms / baseline_cpu_ms;
//   wait_ratio       wait_ms / cpu_ms (1: the sale waits on nothing but
//                    the programmed drawer delays).
// Read the median of the repetitions. The run fails when a key is refused
// or the sale does not hold all its item lines.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_terminal.h"
#include "devices/drawer.h"
#include "engine/register/bridge_script.h"
#include "engine/register/script_runner.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kItems = 100;
constexpr int kPlus = 10;  // PLUs 1..10 in turn: no two keys in a row merge into one line

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int DrawerPulses() {
  int n = 0;
  for (int d = 1; d <= 3; ++d) n += DrawerOpenCount(d);
  return n;
}

BenchTerminal* g_term = nullptr;

void Play(ScriptRunner& run, const std::string& line) {
  std::string error;
  if (!run.Step(line, &error)) {
    std::fprintf(stderr, "sale_bench: %s: %s\n", line.c_str(), error.c_str());
    std::exit(1);
  }
}

void BM_HundredItemSaleToReceipt(benchmark::State& state) {
  static BenchTerminal term("sale_bench");
  g_term = &term;
  // A refused key fails the run: the figure would be of a shorter sale.
  static ScriptBridge bridge([](const std::string& l) {
    if (l.rfind("err", 0) == 0) {
      std::fprintf(stderr, "sale_bench: refused: %s\n", l.c_str());
      g_term->Fail("a key was refused");
    }
  });
  static bool wired = false;
  if (!wired) {
    alloc_para a = *MemAllocRec();
    a.uwTransLines = 200;
    a.uwCheckLines = 200;  // a signed-on employee's sale is held to the lines of a check
    if (SetMemAllocOnProc(&a) < 0) term.Fail("allocation of 200 lines refused");
    SetBridge(&bridge);
    ScriptRunner first(bridge, true);
    Play(first, "digits 1");
    Play(first, "key 40");
    wired = true;
  }
  const double delay = double(OptTime(smode::kDrawerOpenDelay, smode::kDrawerOpenDelayRange));
  ScriptRunner run(bridge, true);
  double base = 0, cpu = 0, wall = 0, drawer = 0;
  for (auto _ : state) {
    const int pulses = DrawerPulses();
    const double c0 = CpuMs(), w0 = WallMs();
    for (int i = 0; i < kItems; ++i) Play(run, "plu " + std::to_string(1 + i % kPlus));
    const double c1 = CpuMs();
    const remote_global* ctx = GetECRpxgp();
    if (ctx->pxItemzTbl == nullptr || ctx->pxItemzTbl->count != kItems) {
      std::fprintf(stderr, "sale_bench: %d item lines instead of %d\n", ctx->pxItemzTbl ? ctx->pxItemzTbl->count : -1,
                   kItems);
      term.Fail("the sale does not hold all its items");
    }
    Play(run, "digits 100000");
    Play(run, "key 18");
    run.Settle();
    const double c2 = CpuMs(), w2 = WallMs();
    if (ctx->ubState != ST_READY) term.Fail("the sale did not close");
    base += c1 - c0;
    cpu += c2 - c0;
    wall += w2 - w0;
    drawer += double(DrawerPulses() - pulses) * delay;
  }
  const double n = double(state.iterations());
  state.counters["baseline_cpu_ms"] = base / n;
  state.counters["cpu_ms"] = cpu / n;
  state.counters["wall_ms"] = wall / n;
  state.counters["drawer_ms"] = drawer / n;
  state.counters["wait_ms"] = (wall - drawer) / n;
  state.counters["cpu_ratio"] = base > 0 ? cpu / base : 0;
  state.counters["wait_ratio"] = cpu > 0 ? (wall - drawer) / cpu : 0;
  state.counters["items"] = kItems;
}
BENCHMARK(BM_HundredItemSaleToReceipt)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
