// Packed-BCD arithmetic: the operations a sale runs on every item, each
// against the same operation on binary integers in the same run (no goal:
// the ratio says what the stored decimal format costs).
#include "store/bcd.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_ratio.h"

namespace {

// 12345678 and 123456789 as 8-byte signed packed fields.
constexpr uint8_t kAmount[8] = {0x00, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67, 0x8C};
// Two digits a byte, with the sign in the last low nibble: 0x9C is the digit 9 and a plus.
constexpr uint8_t kTotal[8] = {0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9C};
// 12.5 and -0.333 as 16-byte reals.
constexpr uint8_t kQty[16] = {0, 0, 0, 0, 0, 0, 0x01, 0x2C, 0x50, 0, 0, 0, 0, 0, 0, 0};
// The sign sits in the low nibble of byte 7, between whole digits and fraction: 0x0D, 0x33, 0x30
// reads 0, minus, .3330.
constexpr uint8_t kRate[16] = {0, 0, 0, 0, 0, 0, 0, 0x0D, 0x33, 0x30, 0, 0, 0, 0, 0, 0};

// The result goes to DoNotOptimize and ClobberMemory makes the writes to memory count, so the
// timed call cannot be dropped as dead work.
void BM_AddFFF(benchmark::State& state) {
  uint8_t sum[8];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(AFFF, kTotal, 8, kTotal, 8, sum, 8));
    benchmark::ClobberMemory();
  }
}

// The binary operand is passed by address with length 0, the packed one with its 8 bytes: 125050 +
// 123456789 = 123581839.
void BM_AddLFF(benchmark::State& state) {
  const int32_t price = 125050;
  uint8_t sum[8];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(ALFF, &price, 0, kTotal, 8, sum, 8));
    benchmark::ClobberMemory();
  }
}

// 1999 x 12.5 = 24987.5; the real keeps the half that the integer baseline cuts off.
void BM_MultiplyLRR(benchmark::State& state) {
  const int32_t price = 1999;
  uint8_t product[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(MLRR, &price, 0, kQty, 16, product, 16));
    benchmark::ClobberMemory();
  }
}

void BM_MultiplyRRR(benchmark::State& state) {
  uint8_t product[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(MRRR, kQty, 16, kRate, 16, product, 16));
    benchmark::ClobberMemory();
  }
}

// 1000000 / 7 does not come out even, so the quotient has a repeating fraction, 142857.142857 and
// so on.
void BM_DivideLLR(benchmark::State& state) {
  const int32_t amount = 1000000, parts = 7;
  uint8_t quotient[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(DLLR, &amount, 0, &parts, 0, quotient, 16));
    benchmark::ClobberMemory();
  }
}

void BM_DivideFRR(benchmark::State& state) {
  uint8_t quotient[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(DFRR, kAmount, 8, kRate, 16, quotient, 16));
    benchmark::ClobberMemory();
  }
}

// The binary baselines: the same values, the same operation.
void BM_NativeAdd(benchmark::State& state) {
  // Not const: DoNotOptimize lets the compiler assume that a and b may have changed, so the sum is
  // worked out on each pass instead of being folded to a constant.
  int64_t a = 123456789, b = 123456789;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    int64_t sum = a + b;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_NativeMultiply(benchmark::State& state) {
  int64_t price = 1999, qty = 12500;  // 12.5 at three decimals
  for (auto _ : state) {
    benchmark::DoNotOptimize(price);
    benchmark::DoNotOptimize(qty);
    int64_t product = price * qty / 1000;
    benchmark::DoNotOptimize(product);
  }
}

void BM_NativeDivide(benchmark::State& state) {
  int64_t amount = 1000000, parts = 7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(amount);
    benchmark::DoNotOptimize(parts);
    // Scaling before the division keeps three decimals: 1000000000 / 7 = 142857142, which stands
    // for 142857.142.
    int64_t quotient = amount * 1000 / parts;
    benchmark::DoNotOptimize(quotient);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  const struct {
    const char* what;
    const char* name;
    void (*bcd)(benchmark::State&);
    const char* base;
    void (*native)(benchmark::State&);
  } cases[] = {
      {"add, packed + packed", "AddFFF", BM_AddFFF, "NativeAdd", BM_NativeAdd},
      {"add, binary + packed", "AddLFF", BM_AddLFF, "NativeAdd", BM_NativeAdd},
      {"multiply, price x real quantity", "MultiplyLRR", BM_MultiplyLRR, "NativeMultiply", BM_NativeMultiply},
      {"multiply, real x real", "MultiplyRRR", BM_MultiplyRRR, "NativeMultiply", BM_NativeMultiply},
      {"divide, binary / binary to real", "DivideLLR", BM_DivideLLR, "NativeDivide", BM_NativeDivide},
      {"divide, packed / real", "DivideFRR", BM_DivideFRR, "NativeDivide", BM_NativeDivide},
  };
  // Rounds interleave each case with its baseline, and the reporter pools times by name. Each
  // native function serves two cases, so its median is taken over six runs, a packed case's over
  // three.
  for (int round = 0; round < 3; ++round)
    for (const auto& c : cases) {
      benchmark::RegisterBenchmark(c.name, c.bcd)->MinTime(0.05);
      benchmark::RegisterBenchmark(c.base, c.native)->MinTime(0.05);
    }
  // The names must equal the registered ones, or the goal prints as not measured. Limit 0 shows
  // the ratio without judging it.
  for (const auto& c : cases)
    reporter.AddGoal({std::string("BCD ") + c.what + ": packed / binary", c.name, c.base, 0});
  // Without fail_missed, goals do not affect the exit code; an unrecognized argument gives 1.
  return RunWithGoals(argc, argv, reporter);
}
