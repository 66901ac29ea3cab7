// What the cashier sees of the screen's speed, on the offscreen platform:
// the start of the terminal on a full memory image (65000 PLUs, sales of
// 1161 lines) to the first painted main window, and a key from its press to
// the repainted sale list when the sale holds 1161 lines. Their baselines,
// measured in the same run: the memory start alone (the engine's part of the
// start), and the same key in a sale of 10 lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>
#include <cstring>
#include <algorithm>

#include "bench/bench_ratio.h"
#include "bench/bench_terminal.h"
#include "engine/register/dispatch.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/startup.h"

namespace {

// Counts the paint events of a widget (or, as the application's filter,
// of every widget of one window).
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window = nullptr) : window_(window) {}
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (window_ == nullptr || (w != nullptr && w->window() == window_)) ++paints;
    return false;
  }

 private:
  QWidget* window_;
};

class Screen {
 public:
  Screen() : term_("screen_bench") {
    alloc_para a = *MemAllocRec();
    a.ulPlus = kPlus;
    a.uwTransLines = kMaxTransLines;
    a.uwPaidRecall = 0;  // a paid-recall record of 1161 lines would not fit its table
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) term_.Fail("the allocation does not fit");
    FillPlus();
    WireBenchScreen();
    SetBridge(&bridge_);
  }
  ~Screen() { SetBridge(nullptr); }
  BenchTerminal& term() { return term_; }

  // The terminal's start after a power cycle: memory from the image, the
  // start-up of the engine, then the main window until it has painted.
  void Restart() {
    SramUnmap();
    bool first = false;
    if (StartMemory(term_.root(), &first) != 0 || first) term_.Fail("restart failed");
    InitSmsMain(0, 1);
  }

 private:
  static constexpr int kPlus = 65000;

  void FillPlus() {
    constexpr int kBatch = 1000;
    const size_t size = size_t(PluRecSize());
    std::vector<uint8_t> batch(size * kBatch);
    for (int first = 0; first < kPlus; first += kBatch) {
      std::fill(batch.begin(), batch.end(), 0);
      for (int i = 0; i < kBatch; ++i) {
        price_plu_main p{};
        // The code as 18 packed-BCD digits, right-aligned.
        for (int d = 8, n = first + i + 1; d >= 0; --d, n /= 100) p.aubPluCode[d] = uint8_t((n / 10 % 10) << 4 | n % 10);
        std::memcpy(p.acDesc, "BENCH ITEM          ", 20);
        p.ubGroup = 0x01;
        p.axLevel[0].ubLevel = 1;
        std::memcpy(batch.data() + size_t(i) * size, &p, size);
      }
      if (InMngPlu(kPluOpAdd, kBatch, batch.data()) != 0) term_.Fail("adding PLUs failed");
    }
    if (PluCount() != kPlus) term_.Fail("the PLU file is not full");
  }

  BenchTerminal term_;
  GuiBridge bridge_;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  Screen& screen = TheScreen();
  for (auto _ : state) {
    screen.Restart();
    auto* w = new zoq9000Dialog(nullptr, "ZOQMAIN");
    PaintCounter counter(w);
    qApp->installEventFilter(&counter);
    w->show();
    while (counter.paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    qApp->removeEventFilter(&counter);
    delete w;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_MemoryStart(benchmark::State& state) {
  Screen& screen = TheScreen();
  for (auto _ : state) screen.Restart();
}

// A cursor key to the repainted sale list of a sale of `lines` lines.
void BM_CursorKeyToSaleList(benchmark::State& state, int lines) {
  Screen& screen = TheScreen();
  auto* w = new zoq9000Dialog(nullptr, "ZOQMAIN");
  pxMainDialog = w;
  w->show();
  // Start-up settles first (the first key scans and page change).
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  remote_global* ctx = BenchTerminal::LongSale(lines);
  for (int i = 0; i < lines; ++i) {
    const std::string line = "ITEM " + std::to_string(i + 1) + std::string(20, ' ') + "1.00";
    MngDisplayRegString(ctx, -1, line.c_str(), 0);
  }
  ctx->uwLastRedrawCnt = uint16_t(lines);  // the lines are the sale's, not temporary ones
  if (w->RegSaleList->count() != lines) screen.term().Fail("the sale list did not take its lines");
  PaintCounter counter;
  w->RegSaleList->viewport()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  bool up = true;
  for (auto _ : state) {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = up ? 92 : 91;  // CURSOR UP, CURSOR DOWN
    up = !up;
    const int before = counter.paints;
    const int row = w->FocusedItem();
    const int rc = ProcessKeys(ctx, &ev, 1);
    if (rc < 0 || w->FocusedItem() == row) {
      state.SkipWithError(("the cursor key did not move the selection: " + std::to_string(rc) + " row " + std::to_string(row)).c_str());
      break;
    }
    while (counter.paints == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  pxMainDialog = nullptr;
  delete w;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RatioReporter reporter;
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("StartToFirstPaint", BM_StartToFirstPaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MemoryStart", BM_MemoryStart)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CursorKeyTo1161LineSaleList", BM_CursorKeyToSaleList, kMaxTransLines);
    benchmark::RegisterBenchmark("CursorKeyTo10LineSaleList", BM_CursorKeyToSaleList, 10);
  }
  reporter.AddGoal({"start to first paint / memory start", "StartToFirstPaint", "MemoryStart", 0});
  reporter.AddGoal({"cursor key, 1161-line list / 10-line list", "CursorKeyTo1161LineSaleList",
                    "CursorKeyTo10LineSaleList", 0});
  return RunWithGoals(argc, argv, reporter);
}
