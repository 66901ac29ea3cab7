// One key event through ProcessKeys into a sale that holds the most lines a
// transaction may have (1161): SUBTOTAL, which walks the whole item table.
// Report the median of the repetitions.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_terminal.h"
#include "engine/core/dispatch.h"
#include "engine/core/engine_init.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/startup.h"

namespace {

class LongSale {
 public:
  LongSale() : term_("dispatch_bench") {
    term_.AllowLongestSale();

    ctx_ = BenchTerminal::LongSale();
  }
  remote_global* ctx() { return ctx_; }

 private:
  [[noreturn]] void Fail(const char* why) { term_.Fail(why); }
  BenchTerminal term_;
  remote_global* ctx_ = nullptr;
};

void BM_SubtotalKeyIn1161LineSale(benchmark::State& state) {
  static LongSale sale;
  key_event ev{};
  for (auto _ : state) {
    ev = key_event{};
    ev.ulSource = 1;
    ev.swCode = 218;
    benchmark::DoNotOptimize(ProcessKeys(sale.ctx(), &ev, 1));
  }
}
BENCHMARK(BM_SubtotalKeyIn1161LineSale)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
