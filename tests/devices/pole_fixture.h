// The customer displays of a laid-out terminal: the rear display is the
// controller's spi2 log, and each pole display a pseudo-terminal on a serial
// port; the texts the context remembers for them start empty.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/micom_ctl.h"
#include "devices/pole_display.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/record_files.h"
#include "store/store_fixture.h"

inline const std::string kEsc40 = "\x1b\x40";

inline std::string Sp(size_t n) { return std::string(n, ' '); }

class PoleDisplayTest : public StoreTest {
 protected:
  PoleDisplayTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    MicomReset();
    MicomDevOpen(MicomDev::Spi2);
    ctx_ = GetECRpxgp();
    ctx_->ubOffMode = 0;
    ctx_->ubPoleDispOff = 0;
    std::memset(ctx_->acRearOut1, 0, sizeof ctx_->acRearOut1);
    std::memset(ctx_->acRearOut2, 0, sizeof ctx_->acRearOut2);
    std::memset(ctx_->acPole1, 0, sizeof ctx_->acPole1);
    std::memset(ctx_->acPole2, 0, sizeof ctx_->acPole2);
    ubPoleSeq = 0;
    g_ubPoleDispCnt = g_ubPoleDirection = 0;
  }
  void TearDown() override {
    CloseSerialPorts();
    MicomReset();
    StoreTest::TearDown();
  }

  // Serial port `port` becomes a pole display of `type` on a new pty;
  // Open() then opens the ports.
  Pty& Pole(int port, int type) {
    ptys_.push_back(std::make_unique<Pty>());
    Pty& pty = *ptys_.back();
    EXPECT_TRUE(pty.ok());
    pty.UseFor(port);
    uint8_t rec[kPortRecSize];
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevPole);
    rec[kPortType] = uint8_t(type);
    EXPECT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    return pty;
  }
  static void Open() { InitSerialPorts(); }

  // What the rear display got since the last call.
  static std::string Rear() {
    const std::vector<uint8_t> w = MicomWritten(MicomDev::Spi2);
    MicomClearLog();
    return std::string(w.begin(), w.end());
  }
  // Exactly what the pole got for one message ("" when nothing came).
  static std::string Got(const Pty& pty, const std::string& expected) {
    return expected.empty() ? pty.Drain(50) : pty.Read(expected.size(), 1000);
  }

  static void UserMessage(const std::string& text) {
    char rec[kRegDisMsgLen] = {};
    std::memcpy(rec, text.data(), std::min(text.size(), sizeof rec));
    ASSERT_EQ(PutFileRec(F_DISP_MSG, 289, 1, rec), 0);
  }

  remote_global* ctx_ = nullptr;
  std::vector<std::unique_ptr<Pty>> ptys_;
};
