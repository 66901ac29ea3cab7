// Packed-BCD arithmetic: the operations a sale runs on every item.
#include "store/bcd.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// 12345678 and 123456789 as 8-byte signed packed fields.
constexpr uint8_t kAmount[8] = {0x00, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67, 0x8C};
constexpr uint8_t kTotal[8] = {0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9C};
// 12.5 and -0.333 as 16-byte reals.
constexpr uint8_t kQty[16] = {0, 0, 0, 0, 0, 0, 0x01, 0x2C, 0x50, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kRate[16] = {0, 0, 0, 0, 0, 0, 0, 0x0D, 0x33, 0x30, 0, 0, 0, 0, 0, 0};

void BM_AddFFF(benchmark::State& state) {
  uint8_t sum[8];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(AFFF, kTotal, 8, kTotal, 8, sum, 8));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AddFFF);

void BM_AddLFF(benchmark::State& state) {
  const int32_t price = 125050;
  uint8_t sum[8];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(ALFF, &price, 0, kTotal, 8, sum, 8));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AddLFF);

void BM_MultiplyLRR(benchmark::State& state) {
  const int32_t price = 1999;
  uint8_t product[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(MLRR, &price, 0, kQty, 16, product, 16));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MultiplyLRR);

void BM_MultiplyRRR(benchmark::State& state) {
  uint8_t product[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(MRRR, kQty, 16, kRate, 16, product, 16));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MultiplyRRR);

void BM_DivideLLR(benchmark::State& state) {
  const int32_t amount = 1000000, parts = 7;
  uint8_t quotient[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(DLLR, &amount, 0, &parts, 0, quotient, 16));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DivideLLR);

void BM_DivideFRR(benchmark::State& state) {
  uint8_t quotient[16];
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdCal(DFRR, kAmount, 8, kRate, 16, quotient, 16));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DivideFRR);

}  // namespace

BENCHMARK_MAIN();
