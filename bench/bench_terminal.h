// A terminal laid out as after a first start in a temporary data root, for
// the benchmarks; the root is removed when the object goes.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_wiring.h"
#include "engine/register/engine_init.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/semaphores.h"
#include "store/startup.h"

// A PLU code of 9 packed bytes (18 digits) holding the number n.
inline void PutPluCode(uint64_t n, uint8_t* c) {
  for (int i = 8; i >= 0; --i) {
    c[i] = uint8_t(n % 10);
    n /= 10;
    c[i] |= uint8_t((n % 10) << 4);
    n /= 10;
  }
}

class BenchTerminal {
 public:
  // `reg`: the register number of the first start (1 to 32).
  explicit BenchTerminal(const char* name, int reg = 1) : name_(name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (name_ + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) Fail("cannot make a temporary data root");
    root_ = tmpl;
    WireBench();
    SetDataRoot(root_);
    bool first = false;
    if (!MakeDataRootDirs()) Fail("cannot make the data root");
    LoadSettings();
    UseLoopbackNetwork();
    CreateSemaphore();
    if (StartMemory(root_, &first) != 0) Fail("start-up failed");
    InitSmsMain(1, 1);
    if (FirstStartSetup(reg) < 0) Fail("first start failed");
  }
  ~BenchTerminal() {
    SramUnmap();
    UnwireBench();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;

  const std::string& root() const { return root_; }

  // Lets a transaction hold the most lines there may be (1161).
  // `check_lines` not 0: checks hold as many lines (a sale that may become
  // a guest check holds no more lines than a check).
  void AllowLongestSale(int check_lines = 0) {
    alloc_para a = *MemAllocRec();
    a.uwTransLines = kMaxTransLines;
    a.uwPaidRecall = 0;  // a paid-recall record of 1161 lines would not fit its table
    if (check_lines != 0) a.uwCheckLines = uint16_t(check_lines);
    if (SetMemAllocOnProc(&a) < 0) Fail("allocation of 1161 lines refused");
  }

  // Employee 1 signed on with a sale of `lines` (at most 1161) item lines of
  // 1.00 and up in the item table (as the itemizer leaves them).
  static remote_global* LongSale(int lines = kMaxTransLines) {
    remote_global* ctx = GetECRpxgp();
    ctx->swEmpNo = 1;
    ctx->ubState = ST_START;
    itemz_tbl* t = ctx->pxItemzTbl;
    for (int i = 0; i < kMaxTransLines; ++i) {
      uint8_t* rec = t->items + size_t(i) * kItemzRecSize;
      std::memset(rec, 0, kItemzRecSize);
      rec[4] = 0x04;  // a line standing with its own quantity
      const int32_t amount = 100 + i, quantity = 100;
      const uint16_t status = 1;
      std::memcpy(rec + 8, &amount, 4);
      std::memcpy(rec + 12, &quantity, 4);
      std::memcpy(rec + 32, &status, 2);
    }
    t->count = t->computed = uint16_t(lines < kMaxTransLines ? lines : kMaxTransLines);
    return ctx;
  }

  [[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), why);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    std::exit(1);
  }

 private:
  std::string name_;
  std::string root_;
};
