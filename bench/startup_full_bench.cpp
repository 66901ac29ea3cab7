// A normal start on a full image (65000 PLUs with five price levels, the
// largest PLU file there can be, all of them programmed): the mapping, the
// check of the stored memory, the context wiring and the reading of the PLU
// and handheld files, against one sequential read of the 8 MB SRAM image in
// the same run. The goal: the start within 5x of the read; the program ends
// with 1 when it is not met.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_terminal.h"
#include "platform/sram.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/startup.h"

namespace {

constexpr int kPlus = 65000;
constexpr int kBatch = 1000;
constexpr int kRounds = 5;  // the start and the read, interleaved
constexpr double kGoal = 5.0;

class FullImage {
 public:
  FullImage() : term_("startup-full-bench") {
    // 65000 PLUs with as many price levels as then fit.
    alloc_para a = *MemAllocRec();
    a.ulPlus = kPlus;
    std::string why;
    for (a.uwPriceLevels = 5; a.uwPriceLevels > 1 && AllocFault(a, &why) < 0; --a.uwPriceLevels) {
    }
    if (AllocFault(a, &why) < 0) {
      std::fprintf(stderr, "%s\n", why.c_str());
      term_.Fail("65000 PLUs do not fit");
    }
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) term_.Fail("65000 PLUs do not fit");
    levels_ = a.uwPriceLevels;
    left_ = rc;

    // Codes in random order, so that record order and code order differ.
    std::vector<uint64_t> codes(kPlus);
    for (int i = 0; i < kPlus; ++i) codes[size_t(i)] = 1000 + 7 * uint64_t(i);
    std::mt19937_64 rng(7);
    std::shuffle(codes.begin(), codes.end(), rng);
    const size_t size = size_t(PluRecSize());
    std::vector<uint8_t> batch(size * kBatch);
    for (size_t first = 0; first < codes.size(); first += kBatch) {
      const size_t n = std::min<size_t>(kBatch, codes.size() - first);
      std::fill(batch.begin(), batch.end(), 0);
      for (size_t i = 0; i < n; ++i) {
        price_plu_main p{};
        PutPluCode(codes[first + i], p.aubPluCode);
        std::memcpy(p.acDesc, "BENCH ITEM          ", 20);
        p.ubGroup = 0x01;
        for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
        std::memcpy(batch.data() + i * size, &p, size);
      }
      if (InMngPlu(kPluOpAdd, int(n), batch.data()) != 0) term_.Fail("adding PLUs failed");
    }
    if (PluCount() != kPlus) term_.Fail("the PLU file is not full");
    image_.reset(new uint8_t[kSramSize]);
  }

  void Start() {
    SramUnmap();
    bool first = true;
    if (StartMemory(term_.root(), &first) != 0 || first) term_.Fail("the restart failed");
    LoadProgrammedData(0);
    if (PluCount() != kPlus) term_.Fail("the restart lost PLUs");
  }

  // One sequential read of the SRAM image into ordinary memory.
  void ReadImage() {
    const int fd = ::open((term_.root() + "/sram.img").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) term_.Fail("cannot open the image");
    size_t got = 0;
    while (got < kSramSize) {
      const ssize_t r = ::read(fd, image_.get() + got, kSramSize - got);
      if (r <= 0) break;
      got += size_t(r);
    }
    ::close(fd);
    if (got != kSramSize) term_.Fail("short read of the image");
  }

  int levels() const { return levels_; }
  int left() const { return left_; }

 private:
  BenchTerminal term_;
  std::unique_ptr<uint8_t[]> image_;
  int levels_ = 0;
  int left_ = 0;
};

FullImage& Image() {
  static FullImage f;
  return f;
}

void FullStart(benchmark::State& state) {
  FullImage& f = Image();
  for (auto _ : state) f.Start();
  state.counters["price_levels"] = f.levels();
  state.counters["bytes_left"] = f.left();
}

// The start and the first look-up after it, which builds the look-up's
// side index from the stored one.
void StartAndFirstLookup(benchmark::State& state) {
  FullImage& f = Image();
  uint8_t code[9];
  PutPluCode(1000, code);
  price_plu_main buf;
  int position;
  for (auto _ : state) {
    f.Start();
    if (SrhPLU(&buf, code, &position) < 0) state.SkipWithError("a present code was not found");
  }
}

void ImageRead(benchmark::State& state) {
  FullImage& f = Image();
  for (auto _ : state) f.ReadImage();
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("FullStart", FullStart)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("ImageRead", ImageRead)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("StartAndFirstLookup", StartAndFirstLookup)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.2);
  }
  reporter.AddGoal({"Start-up, full 8 MB image, 65000 PLUs: start / image read", "FullStart", "ImageRead", kGoal});
  reporter.AddGoal({"The same with the first PLU look-up / image read", "StartAndFirstLookup", "ImageRead", 0});
  return RunWithGoals(argc, argv, reporter, true);
}
