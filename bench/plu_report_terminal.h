// A terminal with 65,000 PLUs, every one sold, for the benchmarks of the PLU
// reports: the REPORT key played as the headless terminal plays keys, with
// the hooks zoq900 installs, the report going through the print jobs onto
// the paper emulator.
#pragma once
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_script.h"
#include "bench/bench_terminal.h"
#include "devices/paper.h"
#include "engine/register/bridge_script.h"
#include "engine/register/script_runner.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/default_pgm.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

class PluReportTerminal {
 public:
  static constexpr int kPlus = 65000;

  // Employee 1 signed on in `mode`, every PLU sold.
  PluReportTerminal(const char* name, const char* mode) : term_((WireBenchTerminal(), name)) {
    ScriptTerminal() = &term_;
    alloc_para a = *MemAllocRec();
    a.ulPlus = kPlus;
    ubDoNotMakePlu = 1;
    const int rc = SetMemAllocOnProc(&a);
    ubDoNotMakePlu = 0;
    if (rc < 0) term_.Fail("65000 PLUs do not fit");

    constexpr int kBatch = 1000;
    const size_t size = size_t(PluRecSize());
    std::vector<uint8_t> batch(size * kBatch);
    for (int first = 0; first < kPlus; first += kBatch) {
      std::fill(batch.begin(), batch.end(), 0);
      for (int i = 0; i < kBatch; ++i) {
        price_plu_main p{};
        PutPluCode(uint64_t(first + i + 1), p.aubPluCode);
        std::memcpy(p.acDesc, "BENCH ITEM          ", 20);
        p.ubGroup = 0x01;
        p.aubStatus[1] = 0x01;  // status group 1
        p.axLevel[0].ubLevel = 0x01;
        std::memcpy(batch.data() + size_t(i) * size, &p, size);
      }
      if (InMngPlu(kPluOpAdd, kBatch, batch.data()) != 0) term_.Fail("adding PLUs failed");
    }
    if (PluCount() != kPlus) term_.Fail("the PLU file is not full");

    // Every PLU sold at price level 1: n/100 items for n.00.
    const alloc_para* m = MemAllocRec();
    const int c = m->uwCntDigits / 2 + 1;
    const size_t rec = paxFileTab[F_PLU1].size;
    sold_.assign(rec * kPlus, 0);
    for (int r = 0; r < kPlus; ++r) {
      uint8_t* at = sold_.data() + rec * size_t(r);
      int32_t count = 100 * (1 + r % 50), amount = 100 * (1 + r % 977);
      if (BcdChg(LF, &count, 4, at + 2 * c, uint16_t(c)) < 0 ||
          BcdChg(LF, &amount, 4, at + 3 * c, uint16_t(m->uwAmtDigits / 2 + 1)) < 0)
        term_.Fail("the PLU totals cannot be made");
    }
    Sell();

    SetBridge(&RefusingBridge());
    run_ = new ScriptRunner(RefusingBridge(), true);
    Play(*run_, "digits 1");
    Play(*run_, "key 40");
    Mode(mode);
  }
  PluReportTerminal(const PluReportTerminal&) = delete;
  PluReportTerminal& operator=(const PluReportTerminal&) = delete;

  BenchTerminal& term() { return term_; }

  // The PLU totals as sold, again (a Z resets them).
  void Sell() {
    const size_t rec = paxFileTab[F_PLU1].size;
    for (int r = 0; r < kPlus; ++r)
      if (PutFileRec(F_PLU1, uint16_t(r), 1, sold_.data() + rec * size_t(r), rec) != 0)
        term_.Fail("the PLU totals cannot be written");
  }

  // Whether PLU r's totals are as sold.
  bool Sold(int r) {
    std::vector<uint8_t> rec(paxFileTab[F_PLU1].size);
    return GetFileRec(F_PLU1, uint16_t(r), 1, rec.data(), rec.size()) >= 0 &&
           std::memcmp(rec.data(), sold_.data() + rec.size() * size_t(r), rec.size()) == 0;
  }

  void Mode(const char* mode) {
    Play(*run_, std::string("mode ") + mode);
    run_->Settle();
  }

  // The REPORT key for `code` (five digits), on fresh receipt and journal
  // paper.
  void Report(const char* code) {
    std::remove(PaperPath(13).c_str());
    std::remove(PaperPath(14).c_str());
    Play(*run_, std::string("digits ") + code);
    Play(*run_, "key 36");
    run_->Settle();
  }

  // Bytes on the receipt paper, or -1.
  static long PaperSize() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(PaperPath(13), ec);
    return ec ? -1 : long(n);
  }

 private:
  BenchTerminal term_;
  ScriptRunner* run_ = nullptr;
  std::vector<uint8_t> sold_;  // the PLU totals records as sold
};
