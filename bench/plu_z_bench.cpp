// The ALL PLUS Z report of 65,000 sold PLUs against the X report of the same
// data: the REPORT key (03110 in Z mode, 03010 in X mode) played as the
// headless terminal plays keys, with the hooks zoq900 installs, to the
// report on the receipt paper. The Z holds its paper until the reset of the
// totals is committed, then prints it; between two Zs the totals are sold
// again (not timed).
//
//   PluZReport   the Z key, from the REPORT key to the report on paper and
//                the totals reset;
//   PluXReport   the baseline: the X key on the same totals (sold again
//                too, not timed).
//
// Each also shows the peak resident memory of the process while its report
// runs (peak_mb) and how far it rose above what was resident before the key
// (rise_mb).
//
// Goal: the Z within 1.5x the X, measured in the same run (the medians of
// the interleaved repetitions, CPU time). The program ends with 1 when the
// goal is not met, or when a key is refused, a report does not reach the
// paper whole or the Z leaves the totals as they were.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/plu_report_terminal.h"

namespace {

constexpr int kRounds = 5;  // the Z and the X, interleaved
constexpr double kGoal = 1.5;

constexpr long kNotRead = -1;

// A field of /proc/self/status in kB, or kNotRead.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  return kNotRead;
}

// Peak resident memory from now on: the kernel's high-water mark is set back
// to what is resident.
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

class Terminal {
 public:
  Terminal() : plus_("plu_z_bench", "X") {
    plus_.Report("03010");
    x_paper_ = PluReportTerminal::PaperSize();
    if (x_paper_ <= 0) plus_.term().Fail("the X report printed nothing");
    plus_.Mode("Z");
    plus_.Report("03110");
    z_paper_ = PluReportTerminal::PaperSize();
    if (z_paper_ <= 0) plus_.term().Fail("the Z report printed nothing");
  }

  void X() {
    plus_.Sell();
    plus_.Mode("X");
  }
  void XReport() { plus_.Report("03010"); }
  void CheckX() {
    if (PluReportTerminal::PaperSize() != x_paper_) plus_.term().Fail("the X report did not reach the paper whole");
  }

  void Z() {
    plus_.Sell();
    plus_.Mode("Z");
  }
  void ZReport() { plus_.Report("03110"); }
  void CheckZ() {
    if (PluReportTerminal::PaperSize() != z_paper_) plus_.term().Fail("the Z report did not reach the paper whole");
    if (plus_.Sold(0) || plus_.Sold(PluReportTerminal::kPlus - 1)) plus_.term().Fail("the Z did not reset the totals");
  }

 private:
  PluReportTerminal plus_;
  long x_paper_ = 0, z_paper_ = 0;
};

Terminal& Term() {
  static Terminal t;
  return t;
}

template <void (Terminal::*Before)(), void (Terminal::*Key)(), void (Terminal::*Check)()>
void Report(benchmark::State& state) {
  Terminal& t = Term();
  long peak = 0, rise = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (t.*Before)();
    const long before = ResetPeak();
    state.ResumeTiming();
    (t.*Key)();
    state.PauseTiming();
    const long hwm = StatusKb("VmHWM");
    peak = std::max(peak, hwm);
    rise = std::max(rise, hwm - before);
    (t.*Check)();
    state.ResumeTiming();
  }
  state.counters["peak_mb"] = double(peak) / 1024;
  state.counters["rise_mb"] = double(rise) / 1024;
}

void PluZReport(benchmark::State& state) { Report<&Terminal::Z, &Terminal::ZReport, &Terminal::CheckZ>(state); }
void PluXReport(benchmark::State& state) { Report<&Terminal::X, &Terminal::XReport, &Terminal::CheckX>(state); }

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("PluZReport", PluZReport)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("PluXReport", PluXReport)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  reporter.AddGoal({"ALL PLUS Z report of 65000 PLUs / its X report", "PluZReport", "PluXReport", kGoal});
  return RunWithGoals(argc, argv, reporter, true);
}
