// A terminal after a first start (register 1, the receipt printer on port
// 13, the detail printer on port 14), the clock standing at 8 May 2014
// 15:30; what a listing puts on the paper files and into the electronic
// journal; golden paper files in tests/reports/listings/golden.
#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "devices/print.h"
#include "engine/register/engine_init.h"
#include "platform/clock.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/recording_bridge.h"
#include "store/startup.h"
#include "store/store_fixture.h"
#include "store/sys_cfg.h"
#include "support/devices/paper.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

class SmodeListingTest : public StoreTest {
 protected:
  SmodeListingTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
    ubMacroStop = 0;
    FirstStart();
  }
  void TearDown() override {
    SetHostClockSource(nullptr);
    SetBridge(nullptr);
    ubMacroStop = 0;
    StoreTest::TearDown();
  }
  // A new memory allocation with `change` applied to the current one.
  template <class F>
  void Allocate(F change) {
    alloc_para a = *MemAllocRec();
    change(a);
    ASSERT_GE(Apply(a), 0);
  }
  // The error boxes shown since the last call ("errbox -51 RANGE OVER").
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& l : rec_.TakeLines())
      if (l.rfind("errbox", 0) == 0) out.push_back(l);
    return out;
  }
  // The data root laid out anew by a first start of the keyscript tool,
  // with the printers a terminal sets up then, for a sale rung on it later.
  void RootOfTheTool() {
    const std::string root = root_.path();
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    for (const char* f : {"sram.img", "nor.img", "sram.undo"}) std::remove((root + "/" + f).c_str());
    KeyScriptOnRoot("");
  }
  // Plays a key script with the keyscript tool on this data root and
  // answers what it printed; the memory is let go while the tool has it.
  std::string KeyScriptOnRoot(const std::string& script) {
    const std::string root = root_.path();
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
    const std::string file = root + "/sale.ks";
    std::ofstream(file) << script;
    QProcess p;
    p.start(ZOQ_KEYSCRIPT, {"--root", QString::fromStdString(root), QString::fromStdString(file)});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    bool first = false;
    EXPECT_EQ(StartMemory(root.c_str(), &first), 0);
    LoadProgrammedData(first ? 1 : 0);
    return p.readAllStandardOutput().toStdString();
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
  // Compares with tests/reports/listings/golden/NAME; ZOQ_UPDATE_GOLDEN=1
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

  RecordingBridge rec_;

 private:
  size_t seenReceipt_ = 0, seenDetail_ = 0;
};
