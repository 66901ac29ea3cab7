// PLU look-up in a full PLU file (65000 PLUs, the most a 16-bit record
// number allows): the index search against a bare binary search over a
// sorted array of the same codes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_terminal.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/reg_num.h"
#include "store/startup.h"

namespace {

constexpr int kPlus = 65000;
constexpr int kBatch = 1000;

using Code = std::array<uint8_t, 9>;

Code MakeCode(uint64_t n) {
  Code c{};
  for (int i = 8; i >= 0; --i) {
    c[i] = uint8_t(n % 10);
    n /= 10;
    c[i] |= uint8_t((n % 10) << 4);
    n /= 10;
  }
  return c;
}

// A terminal in a temporary data root holding kPlus PLUs; removed at exit.
class FullTerminal {
 public:
  FullTerminal() : term_("plu_lookup_bench") {
    alloc_para a = *MemAllocRec();
    a.ulPlus = kPlus;
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) Fail("the allocation does not fit");

    // Random distinct codes, added in random order so that record order and
    // code order differ as in a file programmed over time.
    std::mt19937_64 rng(2024);
    while (int(sorted_.size()) < kPlus) {
      const size_t need = kPlus - sorted_.size();
      for (size_t i = 0; i < need; ++i) sorted_.push_back(MakeCode(rng() % 1000000000000000000ull));
      std::sort(sorted_.begin(), sorted_.end());
      sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    }
    probes_ = sorted_;
    std::shuffle(probes_.begin(), probes_.end(), rng);

    const size_t size = size_t(PluRecSize());
    std::vector<uint8_t> batch(size * kBatch);
    for (size_t first = 0; first < probes_.size(); first += kBatch) {
      const size_t n = std::min<size_t>(kBatch, probes_.size() - first);
      std::fill(batch.begin(), batch.end(), 0);
      for (size_t i = 0; i < n; ++i) {
        price_plu_main p{};
        std::memcpy(p.aubPluCode, probes_[first + i].data(), 9);
        std::memcpy(p.acDesc, "BENCH ITEM          ", 20);
        p.ubGroup = 0x01;
        p.axLevel[0].ubLevel = 1;
        std::memcpy(batch.data() + i * size, &p, size);
      }
      if (InMngPlu(kPluOpAdd, int(n), batch.data()) != 0) Fail("adding PLUs failed");
    }
    if (PluCount() != kPlus) Fail("the PLU file is not full");
    // Probe in another order than the codes were added.
    std::shuffle(probes_.begin(), probes_.end(), rng);
  }

  const std::vector<Code>& sorted() const { return sorted_; }
  const std::vector<Code>& probes() const { return probes_; }

 private:
  [[noreturn]] void Fail(const char* why) { term_.Fail(why); }

  BenchTerminal term_;
  std::vector<Code> sorted_;
  std::vector<Code> probes_;
};

FullTerminal& Terminal() {
  static FullTerminal t;
  return t;
}

void BM_SrhPLU(benchmark::State& state) {
  const auto& probes = Terminal().probes();
  price_plu_main buf;
  int position;
  size_t i = 0;
  for (auto _ : state) {
    const int rc = SrhPLU(&buf, probes[i].data(), &position);
    if (rc < 0) state.SkipWithError("a present code was not found");
    benchmark::DoNotOptimize(rc);
    if (++i == probes.size()) i = 0;
  }
}
BENCHMARK(BM_SrhPLU);

void BM_BinSrh(benchmark::State& state) {
  const auto& probes = Terminal().probes();
  int position, record;
  size_t i = 0;
  for (auto _ : state) {
    const int rc = BinSrh(probes[i].data(), &position, &record);
    if (rc != 1) state.SkipWithError("a present code was not found");
    benchmark::DoNotOptimize(record);
    if (++i == probes.size()) i = 0;
  }
}
BENCHMARK(BM_BinSrh);

// The floor: a binary search with nothing around it.
void BM_LowerBound(benchmark::State& state) {
  const auto& sorted = Terminal().sorted();
  const auto& probes = Terminal().probes();
  auto less = [](const Code& a, const Code& b) { return std::memcmp(a.data(), b.data(), 9) < 0; };
  size_t i = 0;
  for (auto _ : state) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), probes[i], less);
    benchmark::DoNotOptimize(it);
    if (++i == probes.size()) i = 0;
  }
}
BENCHMARK(BM_LowerBound);

}  // namespace

BENCHMARK_MAIN();
