// The pauses a signed-on cashier's keys ask for on the program's own path:
// the terminal started as zoq900 starts it (memory, engine, then the device
// start-up that opens the keyboard and display controller's stand-in), its
// device sleeps counted through the device layer's sleep hook (each still
// sleeps as asked), and keys played as the headless terminal plays them.
//
//   HundredItemSale            sign-on, 100 PLU keys and CASH with the
//                              employee's drawer on the controller (drawer
//                              1, the default): counters "asked_ms" (device
//                              sleeps the register thread asked for during
//                              the sale) and "drawer_ms" (the programmed
//                              drawer delay of the drawer pulses it made);
//   MacroControllerDrawer      one MACRO key ringing 10 PLUs, the employee's
//                              drawer on the controller (wall time);
//   MacroPrinterDrawer         the same key, the employee's drawer a
//                              printer's (drawer 4): the baseline.
//
// Goals: the sale asks for no device sleep beyond the programmed drawer
// delay (in every repetition); the macro key with a controller drawer within
// 2x the printer-drawer case, measured in the same run (the median of the
// repetitions' median keys: the keys wait on nothing, so it is wall time
// that shows a pause). The program ends with 1 when a goal is not met, or
// when a key is refused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_script.h"
#include "bench/bench_terminal.h"
#include "devices/device_layer.h"
#include "devices/drawer.h"
#include "engine/register/bridge_script.h"
#include "engine/register/macro.h"
#include "engine/register/script_runner.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kItems = 100;
constexpr int kPlus = 10;      // PLUs 1..10 in turn: no two keys in a row merge into one line
constexpr int kMacroKey = 401;  // MACRO1
constexpr int kMaxLines = 150;  // a macro sale is closed before it nears the 200 lines allowed

// Device sleeps asked by the register thread (this one), in ms.
std::thread::id g_register;
std::atomic<long> g_asked_ms{0};
std::atomic<long> g_asked{0};

void CountingSleep(int ms) {
  if (std::this_thread::get_id() == g_register) {
    g_asked_ms += ms;
    ++g_asked;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

BenchTerminal* g_term = nullptr;

void SetEmployeeDrawer(uint8_t drawer) {
  cashier_rec emp{};
  if (GetFileRec(F_CASHIER, 0, 1, &emp) != 1) g_term->Fail("employee 1 not readable");
  emp.ubDrawer = drawer;
  emp.ubRegister = 0;
  if (PutFileRec(F_CASHIER, 0, 1, &emp) != 0) g_term->Fail("employee 1 not writable");
}

// The terminal as zoq900 starts it, employee 1 signed on; MACRO1 rings
// PLUs 1..9 and 1 (each its digits, then PLU).
ScriptRunner& Terminal() {
  static BenchTerminal term("drawer_wait_bench");
  g_term = &term;
  ScriptTerminal() = &term;
  static ScriptRunner* run = nullptr;
  if (run != nullptr) return *run;
  alloc_para a = *MemAllocRec();
  a.uwTransLines = 200;
  a.uwCheckLines = 200;  // a signed-on employee's sale is held to the lines of a check
  if (SetMemAllocOnProc(&a) < 0) term.Fail("allocation of 200 lines refused");
  HwTest_Init();
  g_register = std::this_thread::get_id();
  SetDeviceSleep(CountingSleep);
  func_macro mac{};
  for (int i = 0; i < kPlus; ++i) {
    const uint8_t plu = uint8_t(i < 9 ? i + 1 : 1);
    mac.aubStep[2 * i][0] = 0x00;
    mac.aubStep[2 * i][1] = plu;  // the digit key (BCD code 1..9)
    mac.aubStep[2 * i + 1][0] = 0x01;
    mac.aubStep[2 * i + 1][1] = 0x67;  // PLU (code 167)
  }
  if (PutFileRec(F_MACRO, kMacroKey - 401, 1, &mac) != 0) term.Fail("macro not writable");
  // A printer drawer with no printer behind it reads open: the keys are
  // not refused for it, so that both cases ring the same sale.
  SetOpt(drawer::kAllowSalesWithDrawerOpen, 1);
  SetBridge(&RefusingBridge());
  run = new ScriptRunner(RefusingBridge(), true);
  Play(*run, "digits 1");
  Play(*run, "key 40");
  return *run;
}

void CloseSale(ScriptRunner& run) {
  Play(run, "digits 100000");
  Play(run, "key 18");
  run.Settle();
  if (GetECRpxgp()->ubState != ST_READY) g_term->Fail("the sale did not close");
}

// Item lines of the open sale (a closed sale's table holds its lines until
// the next sale starts).
int Lines() {
  const remote_global* ctx = GetECRpxgp();
  return ctx->ubState != ST_READY && ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;
}

void HundredItemSale(benchmark::State& state) {
  ScriptRunner& run = Terminal();
  SetEmployeeDrawer(1);
  const double delay = double(OptTime(smode::kDrawerOpenDelay, smode::kDrawerOpenDelayRange));
  double asked = 0, drawer = 0;
  for (auto _ : state) {
    int pulses = 0;
    for (int d = 1; d <= 3; ++d) pulses -= DrawerOpenCount(d);
    const long a0 = g_asked_ms;
    for (int i = 0; i < kItems; ++i) Play(run, "plu " + std::to_string(1 + i % kPlus));
    if (Lines() != kItems) g_term->Fail("the sale does not hold all its items");
    CloseSale(run);
    for (int d = 1; d <= 3; ++d) pulses += DrawerOpenCount(d);
    asked += double(g_asked_ms - a0);
    drawer += pulses * delay;
  }
  const double n = double(state.iterations());
  state.counters["asked_ms"] = asked / n;
  state.counters["drawer_ms"] = drawer / n;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Wall time of one MACRO key to its last PLU rung. The counter "key_ms" is
// the median key of the repetition: a key that another program on the
// machine held up does not move it.
void MacroKey(benchmark::State& state, uint8_t drawer) {
  ScriptRunner& run = Terminal();
  SetEmployeeDrawer(drawer);
  const long a0 = g_asked_ms;
  std::vector<double> keys;
  for (auto _ : state) {
    if (Lines() > kMaxLines) CloseSale(run);
    const int before = Lines();
    const auto t0 = std::chrono::steady_clock::now();
    Play(run, "key " + std::to_string(kMacroKey));
    run.Settle();
    const auto t1 = std::chrono::steady_clock::now();
    if (Lines() < before + 1) g_term->Fail("the macro rang nothing");
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    keys.push_back(seconds * 1e3);
    state.SetIterationTime(seconds);
  }
  state.counters["key_ms"] = Median(keys);
  state.counters["asked_ms"] = double(g_asked_ms - a0) / double(state.iterations());
  if (Lines() > 0) CloseSale(run);
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (name == "HundredItemSale") {
        const auto asked = r.counters.find("asked_ms"), drawer = r.counters.find("drawer_ms");
        if (asked == r.counters.end() || drawer == r.counters.end()) continue;
        sale_measured_ = true;
        sale_over_ms_ = std::max(sale_over_ms_, asked->second.value - drawer->second.value);
      } else if (const auto key = r.counters.find("key_ms"); key != r.counters.end()) {
        keys_[name].push_back(key->second.value);
      }
    }
  }

  // One line a goal; the number of goals not met.
  int PrintGoals() const {
    int missed = 0;
    std::printf("\n%-58s %12s %12s %8s %6s\n", "goal", "measured", "baseline", "ratio", "limit");
    const char* sale = "100-item sale: device sleeps beyond the drawer delay";
    if (!sale_measured_) {
      std::printf("%-58s not measured\n", sale);
      ++missed;
    } else {
      const bool met = sale_over_ms_ <= 0;
      missed += !met;
      std::printf("%-58s %9.0f ms %9.0f ms %8s %6s %s\n", sale, std::max(sale_over_ms_, 0.0), 0.0, "", "",
                  met ? "met" : "NOT MET");
    }
    const char* macro = "MACRO key of 10 PLUs, controller / printer drawer";
    const auto m = keys_.find("MacroControllerDrawer"), b = keys_.find("MacroPrinterDrawer");
    const double mm = m == keys_.end() ? -1 : Median(m->second), bm = b == keys_.end() ? -1 : Median(b->second);
    if (mm < 0 || bm <= 0) {
      std::printf("%-58s not measured\n", macro);
      ++missed;
    } else {
      const double ratio = mm / bm;
      const bool met = ratio <= kMacroLimit;
      missed += !met;
      std::printf("%-58s %9.3f ms %9.3f ms %7.3fx %5.1fx %s\n", macro, mm, bm, ratio, kMacroLimit,
                  met ? "met" : "NOT MET");
    }
    std::fflush(stdout);
    return missed;
  }

 private:
  static constexpr double kMacroLimit = 2.0;
  bool sale_measured_ = false;
  double sale_over_ms_ = 0;  // most ms asked beyond the drawer delay in a repetition
  std::map<std::string, std::vector<double>> keys_;
};

}  // namespace

int main(int argc, char** argv) {
  Reporter reporter;
  benchmark::RegisterBenchmark("HundredItemSale", HundredItemSale)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(2)
      ->Repetitions(3);
  // The two cases interleaved, so that a busy spell of the machine falls on both.
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("MacroControllerDrawer", MacroKey, uint8_t(1))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(20);
    benchmark::RegisterBenchmark("MacroPrinterDrawer", MacroKey, uint8_t(4))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(20);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.PrintGoals();
  benchmark::Shutdown();
  return missed > 0 ? 1 : 0;
}
