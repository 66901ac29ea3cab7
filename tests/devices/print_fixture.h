// A laid-out terminal whose internal printers print on paper files: port 13
// (receipt) and 14 (journal) set up as the start-up does, system printer 1 on
// port 13 and 2 on port 14 of this register, and the recording screen.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "devices/print.h"
#include "platform/kernel.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/store_fixture.h"
#include "support/devices/paper.h"

// "" when the paper is `want`, else where it first differs and the paper
// around that place (a long paper is not shown whole).
inline std::string PaperDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const size_t from = at > 80 ? at - 80 : 0;
  return std::to_string(got.size()) + " bytes on paper, " + std::to_string(want.size()) + " wanted; from byte " +
         std::to_string(at) + ":\n" + got.substr(from, 240) + "\nwanted:\n" + want.substr(from, 240);
}

class PrintTest : public StoreTest {
 protected:
  PrintTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&bridge_);
    sw_step = -1;
    ubStopPrinter = 0;
    ubUsingBackup = 0;
    ubNowPrtReg = 255;
    Shell().ForgetOffline();
    ubGlNowPol = 0;
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    SetPort(13, 1, 1, 0x08, 0x04);
    SetPort(14, 1, 1, 0x00, 0x00);
    SetPrinter(1, 1, 13);
    SetPrinter(2, 1, 14);
    ctx_ = GetECRpxgp();
    std::memset(ctx_->aubPrtPacket, 0, sizeof ctx_->aubPrtPacket);
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  static uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

  // Port p: device kind, printer type, flag byte 15, feed lines after (BCD).
  static void SetPort(int port, int kind, int type, uint8_t flags, uint8_t feed_after) {
    uint8_t rec[24] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[15] = flags;
    rec[18] = 0;
    rec[19] = feed_after;
    rec[21] = uint8_t(kind);
    rec[22] = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // System printer n on main register/port and backup register/port.
  static void SetPrinter(int n, int reg, int port, int back_reg = 0, int back_port = 0) {
    uint8_t rec[16] = {};
    std::memcpy(rec, "PRINTER", 7);
    rec[10] = Bcd(reg);
    rec[11] = Bcd(back_reg);
    rec[12] = Bcd(port);
    rec[13] = Bcd(back_port);
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, uint16_t(n - 1), 1, rec), 0);
  }

  // A whole job on printer `dest`: the first line opens it, the rest are
  // ordinary lines, an empty closing line ends it.
  int Job(uint8_t dest, const std::vector<std::string>& lines) {
    uint16_t counter = 0;
    int rc = 0;
    for (size_t i = 0; i < lines.size() && rc == 0; ++i)
      rc = MakePrtline(ctx_, dest, lines[i].c_str(), &counter, i == 0 ? kLineOpen : kLineNormal);
    if (rc == 0) rc = MakePrtStartEnd(ctx_, dest, "", &counter, kLineClose, 0);
    return rc;
  }

  // Job() for a body that runs in another task.
 public:
  int RunJob(uint8_t dest, const std::vector<std::string>& lines) { return Job(dest, lines); }

 protected:

  static bool PortFree(int port) {
    const ULONG sem = EngineSemId(SEM_PRT0 + port - 1);
    if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return false;
    sm_v(sem);
    return true;
  }

  RecordingBridge bridge_;
  remote_global* ctx_ = nullptr;
};
