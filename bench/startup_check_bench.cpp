// The check of the stored memory at a normal start (the allocation record's
// checks and the record file table against the layout it gives) beside the
// whole memory start it is part of, on an 8 MB image laid out as full as
// the allocation goes: every report kind at every level, and as many PLUs
// as then fit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench_terminal.h"
#include "platform/sram.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/startup.h"

namespace {

alloc_para Rich() {
  alloc_para a = DefaultMemAlloc();
  a.uwPriceLevels = 5;
  a.uwEmployees = 100;
  a.uwTimeEntries = 24;
  a.uwTrackFiles = 4;
  for (uint32_t& t : a.aulTrackChecks) t = 20;
  a.uwTimePeriods = 96;
  a.uwPmixGroups = 100;
  a.uwPmixPeriods = 96;
  a.uwMnmTables = 200;
  a.uwMnmItems = 99;
  a.ulEjLines = 10000;
  a.uwTransLines = 200;
  a.uwCheckLines = 100;
  a.ubFlags1 = 0xEE;
  a.ubFlags2 = 0xEE;
  a.ubFlags3 = 0xFF;
  for (uint8_t* l : {&a.ubGrpTimeLvl, &a.ubFinLvl, &a.ubEmpLvl, &a.ubPluLvl, &a.ubGrpLvl, &a.ubTimeLvl,
                     &a.ubClkLvl, &a.ubMnmLvl})
    *l = 0x6E;
  return a;
}

// The terminal with the fullest allocation that fits.
class FullTerminal {
 public:
  FullTerminal() : term_("startup-check-bench") {
    alloc_para a = Rich();
    uint32_t lo = 1, hi = 65000;
    while (lo < hi) {
      const uint32_t mid = (lo + hi + 1) / 2;
      a.ulPlus = mid;
      if (AllocFault(a, nullptr) == 0) lo = mid;
      else hi = mid - 1;
    }
    a.ulPlus = lo;
    std::string why;
    if (AllocFault(a, &why) < 0) {
      std::fprintf(stderr, "%s\n", why.c_str());
      term_.Fail("the full allocation fails its checks");
    }
    left_ = SetMemAllocOnProc(&a);
    if (left_ < 0) term_.Fail("the full allocation was refused");
    plus_ = lo;
  }
  const std::string& root() const { return term_.root(); }
  int left() const { return left_; }
  uint32_t plus() const { return plus_; }
  BenchTerminal& term() { return term_; }

 private:
  BenchTerminal term_;
  int left_ = 0;
  uint32_t plus_ = 0;
};

FullTerminal& Terminal() {
  static FullTerminal t;
  return t;
}

// The check alone: the stored record's checks and the table compared with
// the layout it gives.
void BM_StartCheck(benchmark::State& state) {
  FullTerminal& t = Terminal();
  alloc_para stored;
  std::memcpy(&stored, pxData + kMemAllocOffset, sizeof stored);
  std::vector<std::string> faults;
  for (auto _ : state) {
    faults.clear();
    benchmark::DoNotOptimize(AllocFault(stored, nullptr));
    CompareStoredLayout(stored, false, &faults);
    benchmark::DoNotOptimize(faults.data());
  }
  if (!faults.empty()) t.term().Fail("the full image does not check clean");
  state.counters["plus"] = double(t.plus());
  state.counters["bytes_left"] = double(t.left());
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMicrosecond);

// The whole memory start of a normal start on the same image: mapping, the
// check, the temporary report blocks and the context wiring.
void BM_NormalMemoryStart(benchmark::State& state) {
  FullTerminal& t = Terminal();
  for (auto _ : state) {
    SramUnmap();
    bool first = true;
    if (StartMemory(t.root(), &first) != 0 || first) t.term().Fail("restart failed");
  }
}
BENCHMARK(BM_NormalMemoryStart)->Unit(benchmark::kMicrosecond);

}  // namespace

// The check's share of the memory start it is part of, measured in the same run.
int main(int argc, char** argv) {
  RatioReporter reporter;
  reporter.AddGoal({"Start-up check / the whole memory start", "BM_StartCheck", "BM_NormalMemoryStart", 0});
  return RunWithGoals(argc, argv, reporter);
}
