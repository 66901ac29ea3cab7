// A whole sale as a cashier rings it: sign-on, 100 PLU keys, CASH with an
// amount, up to the receipt on paper, the journal and the posted totals.
// Report the median of the repetitions.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_terminal.h"
#include "engine/core/bridge_script.h"
#include "engine/core/script_runner.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"

namespace {

constexpr int kItems = 100;
constexpr int kPlus = 10;  // PLUs 1..10 in turn: every key a line of its own or a merge

void Play(ScriptRunner& run, const std::string& line) {
  std::string error;
  if (!run.Step(line, &error)) {
    std::fprintf(stderr, "sale_bench: %s: %s\n", line.c_str(), error.c_str());
    std::exit(1);
  }
}

void BM_HundredItemSaleToReceipt(benchmark::State& state) {
  static BenchTerminal term("sale_bench");
  // A refused key shows on standard error.
  static ScriptBridge bridge([](const std::string& l) {
    if (l.rfind("err", 0) == 0) std::fprintf(stderr, "sale_bench: %s\n", l.c_str());
  });
  static bool wired = false;
  if (!wired) {
    alloc_para a = *MemAllocRec();
    a.uwTransLines = 200;
    if (SetMemAllocOnProc(&a) < 0) term.Fail("allocation of 200 lines refused");
    SetBridge(&bridge);
    ScriptRunner first(bridge, true);
    Play(first, "digits 1");
    Play(first, "key 40");
    wired = true;
  }
  ScriptRunner run(bridge, true);
  for (auto _ : state) {
    for (int i = 0; i < kItems; ++i) Play(run, "plu " + std::to_string(1 + i % kPlus));
    Play(run, "digits 100000");
    Play(run, "key 18");
    run.Settle();
    if (GetECRpxgp()->ubState != ST_READY) term.Fail("the sale did not close");
  }
}
BENCHMARK(BM_HundredItemSaleToReceipt)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
