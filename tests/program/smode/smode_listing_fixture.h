// A terminal after a first start (register 1, the receipt printer on port
// 13, the detail printer on port 14), the clock standing at 8 May 2014
// 15:30; what a listing puts on the paper files and into the electronic
// journal; golden paper files in tests/program/smode/golden.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "devices/paper.h"
#include "devices/print.h"
#include "engine/core/engine_init.h"
#include "platform/clock.h"
#include "program/items/item_dlg_fixture.h"
#include "store/options.h"
#include "store/sys_cfg.h"
#include "support/devices/paper.h"
#include "support/platform/files.h"

#ifndef ZOQ_SMODE_GOLDEN
#define ZOQ_SMODE_GOLDEN ""
#endif

class SmodeListingTest : public ItemDlgTest {
 protected:
  void SetUp() override {
    ItemDlgTest::SetUp();
    FirstStart();
  }
  void TearDown() override {
    SetHostClockSource(nullptr);
    ItemDlgTest::TearDown();
  }
  void FirstStart() {
    xSysCfg.ubJournal = 1;
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    for (const OptBit& o : {print::kRcptTime, print::kRcptDate}) ASSERT_EQ(SetOpt(o, 0), 0);
    SetHostClockSource([] { return 1'000'000'000LL; });
    ASSERT_EQ(ClockSet(date_time{0, 30, 15, 0, 8, 5, 2014}), 0);
  }
  // What the paper of port 13 (receipt) or 14 (detail) got since the last
  // call for that port.
  std::string NewPaper(int port) {
    const std::string all = ::Paper(port);
    size_t& seen = port == 13 ? seenReceipt_ : seenDetail_;
    const std::string fresh = all.size() >= seen ? all.substr(seen) : all;
    seen = all.size();
    return fresh;
  }
  // Compares with tests/program/smode/golden/NAME; ZOQ_UPDATE_GOLDEN=1
  // rewrites it.
  static void ExpectGoldenPaper(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZOQ_SMODE_GOLDEN) + "/" + name;
    if (const char* u = std::getenv("ZOQ_UPDATE_GOLDEN"); u && std::string(u) == "1") {
      std::ofstream(path, std::ios::binary) << actual;
      return;
    }
    EXPECT_EQ(actual, ReadText(path)) << "golden " << name;
  }
  // The texts and kind words of the journal records from `from` on.
  struct JournalRec {
    std::string text;
    uint32_t kind;
  };
  static std::vector<JournalRec> JournalFrom(uint32_t from) {
    std::vector<JournalRec> out;
    for (uint32_t i = from; i < EjWriteIndex(); ++i) {
      ej_record r{};
      if (!ReadEjRecord(i, &r)) break;
      out.push_back({std::string(r.acText, strnlen(r.acText, sizeof r.acText)), r.ulKind});
    }
    return out;
  }

 private:
  size_t seenReceipt_ = 0, seenDetail_ = 0;
};
