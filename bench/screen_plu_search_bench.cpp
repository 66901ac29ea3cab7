// The PLU search by descriptor and the PLU look-up on a file of 65,000 PLUs
// (the most a record number allows), on the offscreen platform: a search
// page (15 rows from the start of the index), the next page, a search whose
// text only the last PLU holds (the whole index walked), the PLU record
// editor's step to the next PLU, and the look-up of a code with SrhPLU.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_terminal.h"
#include "program/plu/p_plupgmdlg.h"
#include "program/plu/searchdescdlg.h"
#include "store/bridge.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/plu.h"

namespace {

constexpr int kPlus = 65000;
constexpr const char* kLastOnly = "ONLY THE LAST ONE";

void MakeCode(uint64_t n, uint8_t c[9]) {
  for (int i = 8; i >= 0; --i) {
    c[i] = uint8_t(n % 10);
    n /= 10;
    c[i] |= uint8_t((n % 10) << 4);
    n /= 10;
  }
}

// The screen that answers the search text entry with the text set last.
class TextBridge : public Bridge {
 public:
  std::string text;
  int GetStrInput(const char*, const char*, char* result, size_t size, int length, uint8_t, uint8_t,
                  uint8_t) override {
    std::memset(result, 0, size);
    std::memcpy(result, text.data(), std::min({text.size(), size, size_t(length)}));
    return 0;
  }
};

class Terminal {
 public:
  Terminal() : term_("screen_plu_search_bench") {
    alloc_para a = *MemAllocRec();
    a.ulPlus = kPlus;
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) term_.Fail("65,000 PLUs do not fit");
    const size_t size = size_t(PluRecSize());
    constexpr int kBatch = 1000;
    std::vector<uint8_t> batch(size * kBatch);
    for (int first = 1; first <= kPlus; first += kBatch) {
      std::fill(batch.begin(), batch.end(), 0);
      const int n = std::min(kBatch, kPlus - first + 1);
      for (int i = 0; i < n; ++i) {
        price_plu_main p{};
        MakeCode(uint64_t(first + i), p.aubPluCode);
        NewPluDftSet(&p);
        if (first + i == kPlus) std::memcpy(p.acDesc, kLastOnly, std::strlen(kLastOnly));
        std::memcpy(batch.data() + size_t(i) * size, &p, size);
      }
      if (InMngPlu(kPluOpAdd, n, batch.data()) != 0) term_.Fail("adding PLUs failed");
    }
    if (PluCount() != kPlus) term_.Fail("the PLU file is not full");
    SetBridge(&bridge_);
  }
  ~Terminal() { SetBridge(nullptr); }
  TextBridge& bridge() { return bridge_; }

 private:
  BenchTerminal term_;
  TextBridge bridge_;
};

Terminal& Term() {
  static Terminal t;
  return t;
}

void Search(SearchDescDlg& d, const char* text) {
  Term().bridge().text = text;
  d.findChild<QPushButton*>("inputbutton")->click();
}

// A new search: the first page of 15 rows.
void BM_SearchFirstPage(benchmark::State& state) {
  Term();
  SearchDescDlg d;
  for (auto _ : state) {
    Search(d, "PLU");
    if (d.findChild<QListWidget*>("resultlistbox")->count() != 15) state.SkipWithError("not a full page");
  }
}

// PAGE DN through the default descriptors, from the first page again at the end.
void BM_SearchNextPage(benchmark::State& state) {
  Term();
  SearchDescDlg d;
  Search(d, "PLU");
  auto* down = d.findChild<QPushButton*>("downbutton");
  for (auto _ : state) {
    if (!down->isEnabled()) {
      state.PauseTiming();
      Search(d, "PLU");
      state.ResumeTiming();
    }
    down->click();
  }
}

// A text only the last PLU holds: every PLU of the index read once.
void BM_SearchWholeIndex(benchmark::State& state) {
  Term();
  SearchDescDlg d;
  for (auto _ : state) {
    Search(d, kLastOnly);
    if (d.findChild<QListWidget*>("resultlistbox")->count() != 1) state.SkipWithError("the last PLU not found");
  }
}

// The PLU editor's PAGE DOWN: leaving the record, reading the next and
// filling the form.
void BM_EditorNextPlu(benchmark::State& state) {
  Term();
  uint8_t code[9];
  MakeCode(1, code);
  PluCode = code;
  P_PluPgmDlg d(nullptr, nullptr, true);
  for (auto _ : state) d.PluPgm_PageDn_clicked();
}

// The look-up of a code by SrhPLU, codes in random order.
void BM_SrhPLU(benchmark::State& state) {
  Term();
  std::vector<std::array<uint8_t, 9>> probes(kPlus);
  for (int i = 0; i < kPlus; ++i) MakeCode(uint64_t(i + 1), probes[size_t(i)].data());
  std::shuffle(probes.begin(), probes.end(), std::mt19937_64(65000));
  price_plu_main buf;
  int position;
  size_t i = 0;
  for (auto _ : state) {
    const int rc = SrhPLU(&buf, probes[i].data(), &position);
    if (rc < 0) state.SkipWithError("a present code was not found");
    benchmark::DoNotOptimize(buf);
    if (++i == probes.size()) i = 0;
  }
}

}  // namespace

BENCHMARK(BM_SearchFirstPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchNextPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWholeIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorNextPlu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrhPLU);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
