// A liquor dispenser on a pseudo-terminal at serial port 1, for the driver's
// tests (over the store's fixture) and the register's (over a sale fixture):
// its request frames and the port set up as a LIQUOR port.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "devices/liquor.h"
#include "devices/scale.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/record_files.h"

inline constexpr char kLiqStx = 0x02, kLiqEtx = 0x03, kLiqDel = 0x7F;

// STX, the digits, DEL when asked, the BCC (STX to the last digit, with
// `bcc_or` or-ed in), ETX.
inline std::string Frame(const std::string& digits, bool del = false, uint8_t bcc_or = 0) {
  const std::string head = kLiqStx + digits;
  const uint8_t bcc = GetBcc0(reinterpret_cast<const uint8_t*>(head.data()), int(head.size()));
  return head + (del ? std::string(1, kLiqDel) : "") + char(bcc | bcc_or) + kLiqEtx;
}

template <class Base>
class LiquorPortTest : public Base {
 protected:
  static constexpr int kPort = 1;

  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(pty_.ok());
    pty_.UseFor(kPort);
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevLiquor);
    rec[kPortType] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 0);
    InitSerialPorts();
    ubCurLiqPort = 0;
  }
  void TearDown() override {
    CloseSerialPorts();
    ubCurLiqPort = 0;
    Base::TearDown();
  }

  Pty pty_;
};
