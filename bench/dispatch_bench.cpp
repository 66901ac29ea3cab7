// One key event through ProcessKeys into a sale that holds the most lines a
// transaction may have (1161): SUBTOTAL, which walks the whole item table,
// against the same key in a sale of 10 lines, measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_ratio.h"
#include "bench/bench_terminal.h"
#include "engine/register/dispatch.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/startup.h"

namespace {

// One terminal for the run; its data root goes at exit.
BenchTerminal& Terminal() {
  static BenchTerminal term("dispatch_bench");
  static const bool longest = (term.AllowLongestSale(), true);
  (void)longest;
  return term;
}

// SUBTOTAL in a sale of `lines` lines.
void SubtotalKey(benchmark::State& state, int lines) {
  Terminal();
  remote_global* ctx = BenchTerminal::LongSale(lines);
  key_event ev{};
  for (auto _ : state) {
    ev = key_event{};
    ev.ulSource = 1;
    ev.swCode = 218;
    benchmark::DoNotOptimize(ProcessKeys(ctx, &ev, 1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("SubtotalIn1161LineSale", SubtotalKey, 1161)->MinTime(0.1);
    benchmark::RegisterBenchmark("SubtotalIn10LineSale", SubtotalKey, 10)->MinTime(0.1);
  }
  reporter.AddGoal({"SUBTOTAL, 1161-line sale / 10-line sale", "SubtotalIn1161LineSale", "SubtotalIn10LineSale", 0});
  return RunWithGoals(argc, argv, reporter);
}
