// A laid-out terminal with receipt and detail printers, the clock at
// 8 May 2014 15:30:00, the level-1 financial totals filled and the small
// test body in place of the financial report's body; golden paper files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/media.h"
#include "devices/paper.h"
#include "devices/report_file.h"
#include "engine/register/engine_init.h"
#include "engine/register_fixture.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "reports/report_line.h"
#include "reports/report_names.h"
#include "reports/report_print.h"
#include "reports/report_table.h"
#include "reports/test_body.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/sys_cfg.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

namespace fs = std::filesystem;

inline constexpr int kFinancial = 1;

// Compares with tests/reports/golden/NAME; ZOQ_UPDATE_GOLDEN=1 rewrites it.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(ZOQ_REPORTS_GOLDEN) + "/" + name;
  if (const char* u = std::getenv("ZOQ_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, ReadText(path)) << "golden " << name;
}

class ReportEngineTest : public RegisterTest {
 protected:
  ReportTableGuard table_guard_;
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    xSysCfg.ubJournal = 1;
    ASSERT_EQ(FirstStartSetup(1), 0);  // receipt printer on port 13, detail printer on port 14
    for (const OptBit& o : {print::kRcptTime, print::kRcptDate}) ASSERT_EQ(SetOpt(o, 0), 0);
    // The clock stands at 15:30:00 for the whole test: file names carry it.
    SetHostClockSource([] { return 1'000'000'000LL; });
    date_time now{0, 30, 15, 0, 8, 5, 2014};
    ASSERT_EQ(ClockSet(now), 0);
    xOptXz = xz_opt{};
    ClearRepOpt();
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == kFinancial) f.body = &FixtureReportBody;
    // FIN1: records 0..5 with counts i and amounts i * 1.25, record 3 empty.
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    for (int i = 0; i < 40; ++i) {
      std::vector<uint8_t> rec(size_t(c + amt), 0);
      const int32_t count = i == 3 ? 0 : i + 1, amount = i == 3 ? 0 : (i + 1) * 125;
      ASSERT_GE(BcdChg(LF, &count, 4, rec.data(), uint16_t(c)), 0);
      ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + c, uint16_t(amt)), 0);
      ASSERT_EQ(PutFileRec(F_FIN1, uint16_t(i), 1, rec.data(), rec.size()), 0);
    }
    FixtureRecords = 6;
    xOptXz.uwRptNo = kFinancial;
    Lines();
  }
  void TearDown() override {
    SetHostClockSource(nullptr);
    RegisterTest::TearDown();
  }
  std::vector<std::string> ReportLines() { return Tagged(Lines(), "rpt"); }
};
