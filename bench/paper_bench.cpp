// The ALL PLUS X report of 65,000 sold PLUs printed on the receipt paper as
// the terminal prints it: the REPORT key (03010) in X mode, played as the
// headless terminal plays keys, with the hooks zoq900 installs; the report
// goes through the print jobs onto the paper emulator.
//
//   PluXReport       the key, from the REPORT key to the report on paper;
//   ScanAndWrite     the baseline: a scan of the report's data (the 65,000
//                    PLU totals records read) and the report's printer bytes
//                    (captured once from the same report) written to a
//                    file as they are, through a 4 KB buffer;
//   PaperReplay      the report's paper writes (as captured) made again
//                    through the paper emulator, 100 writes a batch as a
//                    print packet gathers its lines;
//   RawWrite         the baseline of the replay: the same bytes written raw.
//
// Goals: the report within 5x its baseline, and the replay within 5x the raw
// write, measured in the same run (the medians of the interleaved
// repetitions, CPU time). The program ends with 1 when a goal is not met, or
// when a key is refused or the report does not reach the paper whole.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/plu_report_terminal.h"
#include "devices/paper.h"
#include "platform/fd_io.h"
#include "store/record_files.h"

namespace {

constexpr int kPlus = PluReportTerminal::kPlus;
constexpr int kRounds = 5;  // the report and the baseline, interleaved
constexpr double kGoal = 5.0;
constexpr double kReplayGoal = 5.0;
constexpr size_t kRawBuffer = 4096;
constexpr size_t kReplayBatch = 100;  // writes a batch: two a line, about the lines of a packet

std::vector<uint8_t> g_raw;                // the printer bytes of one report on the receipt
std::vector<std::pair<int, int>> g_writes;  // its paper writes: offset and length in g_raw
void Capture(int port, const uint8_t* data, int length) {
  if (port != 13) return;
  g_writes.emplace_back(int(g_raw.size()), length);
  g_raw.insert(g_raw.end(), data, data + length);
}

class Terminal {
 public:
  Terminal() : plus_("paper_bench", "X") {
    // One report with the printer bytes captured: the baseline's paper,
    // and the size a whole report leaves on the receipt paper.
    SetPaperTap(Capture);
    Report();
    SetPaperTap(nullptr);
    paper_size_ = PluReportTerminal::PaperSize();
    if (g_raw.empty() || paper_size_ <= 0) term().Fail("the report printed nothing");
    totals_.resize(paxFileTab[F_PLU1].size);
  }

  // The REPORT key for the ALL PLUS X report, on fresh paper.
  void Report() { plus_.Report("03010"); }

  void CheckPaper() {
    if (PluReportTerminal::PaperSize() != paper_size_) term().Fail("the report did not reach the paper whole");
  }

  // The baseline: the PLU totals read, the printer bytes written as they are.
  void ScanAndWrite() {
    unsigned sum = 0;
    for (int r = 0; r < kPlus; ++r) {
      if (GetFileRec(F_PLU1, uint16_t(r), 1, totals_.data(), totals_.size()) < 0) term().Fail("totals unreadable");
      sum += totals_[0];
    }
    benchmark::DoNotOptimize(sum);
    RawWrite();
  }

  // The report's printer bytes written to a file through a 4 KB buffer.
  void RawWrite() {
    const std::string path = term().root() + "/raw.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) term().Fail("the raw file cannot be made");
    for (size_t at = 0; at < g_raw.size(); at += kRawBuffer)
      if (!WriteAll(fd, g_raw.data() + at, std::min(kRawBuffer, g_raw.size() - at)))
        term().Fail("the raw bytes cannot be written");
    ::close(fd);
  }

  // The report's paper writes replayed on fresh receipt paper, gathered in
  // batches as the print jobs gather a packet's lines.
  void Replay() {
    std::remove(PaperPath(13).c_str());
    uint8_t port[24];
    const int type = GetFileRec(F_PORT_TBL, 12, 1, port) >= 0 ? port[22] : 0;
    for (size_t first = 0; first < g_writes.size(); first += kReplayBatch) {
      PaperBatch batch(13);
      const size_t end = std::min(g_writes.size(), first + kReplayBatch);
      for (size_t w = first; w < end; ++w)
        if (PaperWrite(13, type, g_raw.data() + g_writes[w].first, g_writes[w].second) < 0)
          term().Fail("a replayed write failed");
      if (batch.End() < 0) term().Fail("a replayed batch failed");
    }
    CheckPaper();
  }

  size_t raw_bytes() const { return g_raw.size(); }

 private:
  BenchTerminal& term() { return plus_.term(); }

  PluReportTerminal plus_;
  long paper_size_ = 0;
  std::vector<uint8_t> totals_;
};

Terminal& Term() {
  static Terminal t;
  return t;
}

void PluXReport(benchmark::State& state) {
  Terminal& t = Term();
  for (auto _ : state) {
    t.Report();
    state.PauseTiming();
    t.CheckPaper();
    state.ResumeTiming();
  }
  state.counters["printer_bytes"] = double(t.raw_bytes());
}

void ScanAndWrite(benchmark::State& state) {
  Terminal& t = Term();
  for (auto _ : state) t.ScanAndWrite();
}

void PaperReplay(benchmark::State& state) {
  Terminal& t = Term();
  for (auto _ : state) t.Replay();
}

void RawWrite(benchmark::State& state) {
  Terminal& t = Term();
  for (auto _ : state) t.RawWrite();
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("PluXReport", PluXReport)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("ScanAndWrite", ScanAndWrite)->Unit(benchmark::kMillisecond)->MinTime(0.1);
    benchmark::RegisterBenchmark("PaperReplay", PaperReplay)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("RawWrite", RawWrite)->Unit(benchmark::kMillisecond)->MinTime(0.1);
  }
  reporter.AddGoal({"ALL PLUS X report of 65000 PLUs / totals scan + raw write", "PluXReport", "ScanAndWrite", kGoal});
  reporter.AddGoal({"Its paper writes through the paper / raw write", "PaperReplay", "RawWrite", kReplayGoal});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.PrintGoals();
  benchmark::Shutdown();
  return missed > 0 ? 1 : 0;
}
