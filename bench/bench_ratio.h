// Speed goals as ratios: a measured case against its baseline measured in
// the same run, so that a shared, noisy machine changes both alike. Each case
// and baseline may run several times (registered under the same name, the
// two interleaved); the ratio is taken of the medians of the CPU time per
// iteration (the wall time on a loaded machine counts other programs too).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Goal {
    std::string what;      // the goal in words
    std::string measured;  // registered name of the measured case
    std::string baseline;  // registered name of the baseline
    double limit;          // the goal: measured / baseline at most this (0: shown only)
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      times_[r.run_name.function_name].push_back(r.cpu_accumulated_time / double(r.iterations));
    }
  }

  void AddGoal(Goal g) { goals_.push_back(std::move(g)); }

  // Median CPU seconds per iteration of a registered name, or a negative number.
  double Median(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return -1;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  // One line a goal: the case, its baseline, the ratio and whether it is met.
  // The number of goals not met.
  int PrintGoals() const {
    int missed = 0;
    std::printf("\n%-58s %12s %12s %8s %6s\n", "goal", "measured", "baseline", "ratio", "limit");
    for (const Goal& g : goals_) {
      const double m = Median(g.measured), b = Median(g.baseline);
      if (m < 0 || b <= 0) {
        std::printf("%-58s not measured\n", g.what.c_str());
        ++missed;
        continue;
      }
      const double ratio = m / b;
      if (g.limit > 0) {
        const bool met = ratio <= g.limit;
        missed += !met;
        std::printf("%-58s %12s %12s %7.3fx %5.1fx %s\n", g.what.c_str(), Human(m).c_str(), Human(b).c_str(),
                    ratio, g.limit, met ? "met" : "NOT MET");
      } else {
        std::printf("%-58s %12s %12s %7.3fx %6s\n", g.what.c_str(), Human(m).c_str(), Human(b).c_str(), ratio, "-");
      }
      std::printf("%-58s   %s against %s\n", "", g.measured.c_str(), g.baseline.c_str());
    }
    std::fflush(stdout);
    return missed;
  }

 private:
  static std::string Human(double seconds) {
    char b[32];
    if (seconds < 1e-6) std::snprintf(b, sizeof b, "%.1f ns", seconds * 1e9);
    else if (seconds < 1e-3) std::snprintf(b, sizeof b, "%.2f us", seconds * 1e6);
    else std::snprintf(b, sizeof b, "%.3f ms", seconds * 1e3);
    return b;
  }

  std::map<std::string, std::vector<double>> times_;
  std::vector<Goal> goals_;
};

// The main of a goal benchmark: runs what is registered, then prints the
// goals. With `fail_missed` the result is 1 when a goal is not met.
inline int RunWithGoals(int argc, char** argv, RatioReporter& reporter, bool fail_missed = false) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.PrintGoals();
  benchmark::Shutdown();
  return fail_missed && missed > 0 ? 1 : 0;
}
