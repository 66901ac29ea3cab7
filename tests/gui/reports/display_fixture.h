// A laid-out terminal for the report dialogs: receipt printer on port 13,
// the clock standing at 8 May 2014 15:30:00, the level-1 financial totals
// filled and the small paging test body in place of the financial report's;
// the screen's bridge installed.
#pragma once
#include <QListWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "entry/dialog_fixture.h"
#include "support/entry/answers.h"
#include "engine/register/engine_init.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "platform/clock.h"
#include "platform/sram.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "reports/test_body.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/startup.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"
#include "support/devices/paper.h"

class DisplayDialogTest : public DialogTest {
 protected:
  static constexpr int kFinancial = 1;
  ReportTableGuard table_guard_;

  void SetUp() override {
    DialogTest::SetUp();
    InitSmsMain(1, 1);
    xSysCfg.ubJournal = 1;
    ASSERT_EQ(FirstStartSetup(1), 0);
    for (const OptBit& o : {print::kRcptTime, print::kRcptDate, journal::kDetailReports}) ASSERT_EQ(SetOpt(o, 0), 0);
    SetHostClockSource([] { return 1'000'000'000LL; });
    date_time now{0, 30, 15, 0, 8, 5, 2014};
    ASSERT_EQ(ClockSet(now), 0);
    xOptXz = xz_opt{};
    ClearRepOpt();
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == kFinancial) f.body = &FixtureReportBody;
    FillFin();
    FixtureRecords = 6;
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    SetHostClockSource(nullptr);
    DialogTest::TearDown();
  }

  // FIN1: records 0..39 with counts i + 1 and amounts (i + 1) * 1.25,
  // record 3 empty.
  static void FillFin() {
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    for (int i = 0; i < 40; ++i) {
      std::vector<uint8_t> rec(size_t(c + amt), 0);
      const int32_t count = i == 3 ? 0 : i + 1, amount = i == 3 ? 0 : (i + 1) * 125;
      ASSERT_GE(BcdChg(LF, &count, 4, rec.data(), uint16_t(c)), 0);
      ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + c, uint16_t(amt)), 0);
      ASSERT_EQ(PutFileRec(F_FIN1, uint16_t(i), 1, rec.data(), rec.size()), 0);
    }
  }
  static bool FinZero(int rec) {
    const uint8_t* p = FileAddr(F_FIN1) + size_t(rec) * paxFileTab[F_FIN1].size;
    return std::all_of(p, p + paxFileTab[F_FIN1].size, [](uint8_t b) { return b == 0; });
  }
  static std::vector<uint16_t> Counters() {
    std::vector<uint16_t> c(495);
    for (int i = 0; i < 495; ++i) c[size_t(i)] = GetPgmU16(sysvar::kZCounters + 2 * uint32_t(i));
    return c;
  }
  static std::string Paper() { return ::Paper(13); }
  static void ClearPaper() { std::ofstream(PaperPath(13), std::ios::trunc); }

  // The job of a report shown on the screen, as the selection dialog makes it.
  static void ScreenJob(int report, int xz) {
    xOptXz = xz_opt{};
    ClearRepOpt();
    func_idx = uint16_t(report);
    xOptXz.uwRptNo = uint16_t(report);
    xOptXz.ubXZ = uint8_t(xz);
    xOptXz.ubDest = kDestScreen;
    xOptXz.ubJobMode |= kJobModeDisplay;
  }
  static std::vector<std::string> Rows(QListWidget* box) {
    std::vector<std::string> rows;
    for (int i = 0; i < box->count(); ++i) rows.push_back(box->item(i)->text().toStdString());
    return rows;
  }

  GuiBridge gui_;
};
