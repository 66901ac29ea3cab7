// PLU look-up in PLU files of 1000, 10000 and 65000 PLUs (65000: the most a
// 16-bit record number allows) against a binary search (std::lower_bound)
// over a sorted array of the same codes with the same probes, measured in the
// same run. A look-up finds the code and copies the found PLU record out of
// the PLU memory; the baseline does the same: it finds the code with
// std::lower_bound and copies the same record from the same PLU memory into
// a buffer (LowerBoundRecord). The goal: SrhPLU within 1.5x of that; the
// program ends with 1 when it is not met. The bare std::lower_bound, which
// reads no record, and BinSrh (the index search alone) are shown beside it.
// At 65000 PLUs the records lie in megabytes of memory and the read of the
// one found costs about a memory access, as much as the search or more: a
// baseline without it is not the cost of a look-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_terminal.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 65000};
constexpr int kRounds = 5;  // each case and its baseline, interleaved
constexpr int kBatch = 1000;
constexpr double kGoal = 1.5;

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

// A terminal in a temporary data root (removed at exit) whose PLU file is
// laid out for, and filled with, the PLUs of the case that runs.
class PluTerminal {
 public:
  PluTerminal() : term_("plu_lookup_bench") {}

  // Lays the PLU file out anew for `plus` PLUs and fills it, unless it holds
  // them already.
  void Fill(int plus) {
    if (plus == plus_) return;
    alloc_para a = *MemAllocRec();
    a.ulPlus = uint32_t(plus);
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) term_.Fail("the allocation does not fit");

    // Random distinct codes, added in random order so that record order and
    // code order differ as in a file programmed over time.
    std::mt19937_64 rng(2024 + uint64_t(plus));
    sorted_.clear();
    while (int(sorted_.size()) < plus) {
      const size_t need = size_t(plus) - sorted_.size();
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
      if (InMngPlu(kPluOpAdd, int(n), batch.data()) != 0) term_.Fail("adding PLUs failed");
    }
    if (PluCount() != plus) term_.Fail("the PLU file is not full");
    // Probe in another order than the codes were added.
    std::shuffle(probes_.begin(), probes_.end(), rng);
    // The record of each code, by position in `sorted_`.
    records_.assign(sorted_.size(), 0);
    for (size_t i = 0; i < sorted_.size(); ++i) {
      int position, record;
      if (BinSrh(sorted_[i].data(), &position, &record) != 1 || size_t(position) != i)
        term_.Fail("a code is not where the index has it");
      records_[i] = record;
    }
    plus_ = plus;
  }

  const std::vector<Code>& sorted() const { return sorted_; }
  const std::vector<Code>& probes() const { return probes_; }
  const std::vector<int>& records() const { return records_; }

 private:
  BenchTerminal term_;
  int plus_ = 0;
  std::vector<Code> sorted_;
  std::vector<Code> probes_;
  std::vector<int> records_;
};

PluTerminal& Terminal(int plus) {
  static PluTerminal t;
  t.Fill(plus);
  return t;
}

void SrhPluCase(benchmark::State& state, int plus) {
  const auto& probes = Terminal(plus).probes();
  price_plu_main buf;
  int position;
  size_t i = 0;
  for (auto _ : state) {
    const int rc = SrhPLU(&buf, probes[i].data(), &position);
    if (rc < 0) state.SkipWithError("a present code was not found");
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(buf);
    if (++i == probes.size()) i = 0;
  }
}

void BinSrhCase(benchmark::State& state, int plus) {
  const auto& probes = Terminal(plus).probes();
  int position, record;
  size_t i = 0;
  for (auto _ : state) {
    const int rc = BinSrh(probes[i].data(), &position, &record);
    if (rc != 1) state.SkipWithError("a present code was not found");
    benchmark::DoNotOptimize(record);
    if (++i == probes.size()) i = 0;
  }
}

// The baseline: a binary search with nothing around it, then a copy of the
// record of the code found out of the PLU memory, as a look-up copies it.
void LowerBoundRecordCase(benchmark::State& state, int plus) {
  const auto& sorted = Terminal(plus).sorted();
  const auto& probes = Terminal(plus).probes();
  const auto& records = Terminal(plus).records();
  const uint8_t* plu = FileAddr(F_PLU);
  const size_t size = size_t(PluRecSize());
  if (plu == nullptr || size > sizeof(price_plu_main)) {
    state.SkipWithError("no PLU memory");
    return;
  }
  auto less = [](const Code& a, const Code& b) { return std::memcmp(a.data(), b.data(), 9) < 0; };
  price_plu_main buf;
  size_t i = 0;
  for (auto _ : state) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), probes[i], less);
    std::memcpy(&buf, plu + size_t(records[size_t(it - sorted.begin())]) * size, size);
    benchmark::DoNotOptimize(buf);
    if (++i == probes.size()) i = 0;
  }
}

// A binary search alone, over the codes only: it reads no record.
void LowerBoundCase(benchmark::State& state, int plus) {
  const auto& sorted = Terminal(plus).sorted();
  const auto& probes = Terminal(plus).probes();
  auto less = [](const Code& a, const Code& b) { return std::memcmp(a.data(), b.data(), 9) < 0; };
  size_t i = 0;
  for (auto _ : state) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), probes[i], less);
    benchmark::DoNotOptimize(it);
    if (++i == probes.size()) i = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (int plus : kSizes) {
    char size[16];
    std::snprintf(size, sizeof size, "/%d", plus);
    const std::string n = size;
    for (int round = 0; round < kRounds; ++round) {
      benchmark::RegisterBenchmark(("SrhPLU" + n).c_str(), SrhPluCase, plus)->MinTime(0.1);
      benchmark::RegisterBenchmark(("LowerBoundRecord" + n).c_str(), LowerBoundRecordCase, plus)->MinTime(0.1);
      benchmark::RegisterBenchmark(("LowerBound" + n).c_str(), LowerBoundCase, plus)->MinTime(0.1);
      benchmark::RegisterBenchmark(("BinSrh" + n).c_str(), BinSrhCase, plus)->MinTime(0.1);
    }
    reporter.AddGoal({"PLU look-up, " + std::to_string(plus) + " PLUs: SrhPLU / lower_bound + record", "SrhPLU" + n,
                      "LowerBoundRecord" + n, kGoal});
    reporter.AddGoal({"PLU look-up, " + std::to_string(plus) + " PLUs: SrhPLU / bare lower_bound", "SrhPLU" + n,
                      "LowerBound" + n, 0});
    reporter.AddGoal({"PLU search, " + std::to_string(plus) + " PLUs: BinSrh / std::lower_bound", "BinSrh" + n,
                      "LowerBound" + n, 0});
  }
  return RunWithGoals(argc, argv, reporter, true);
}
