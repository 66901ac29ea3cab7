#include "devices/slip.h"

#include <cstdint>
#include <cstring>

#include "devices/print.h"
#include "devices/remote_device.h"
#include "devices/serial_port.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr int kPortPrinterKind = 21, kPortPrinterType = 22, kPortHardSlip = 20;
constexpr int kParallelPort = 5;
constexpr int kTickMs = 10;

// The port's lock was taken by the slip itself (not joined under this
// register's receipt job): only then does the slip release it.
bool g_ownsLock[14] = {};

bool ReadPort(int port, uint8_t p[kPortRecSize]) {
  return port >= 1 && port <= 14 && GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) == 1;
}

int Bcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// A printer command straight to the port: serial ports 1..4, the parallel
// port through the printer path.
int WriteCmd(int port, const uint8_t* cmd, int len) {
  if (port >= 1 && port <= kSerialPorts) return SerialWrite(port, cmd, len, 0) < 0 ? kErrNotReady : 0;
  return WritePrtPacket(port, cmd, len, 0) < 0 ? kErrNotReady : 0;
}

void Release(int index) {
  if (!g_ownsLock[index]) return;
  g_ownsLock[index] = false;
  PrintRelease(index);
  ubNowPrtReg = 255;
}

}  // namespace

int IsSlip(int index) {
  uint8_t p[kPortRecSize];
  if (index < 0 || index >= 14 || !ReadPort(index + 1, p) || p[kPortPrinterKind] != kDevPrinter) return 0;
  const int type = p[kPortPrinterType];
  return type == 5 || type == 9 || type == 14 || (type == 19 && aubNowSlip[index]) ? 1 : 0;
}

int OwnIsSlipPrt(int port, int* lines) {
  *lines = 0;
  uint8_t p[kPortRecSize];
  if (port == 0 || !ReadPort(port, p)) return 0;
  *lines = Bcd(p[kPortHardSlip]);
  return IsSlip(port - 1);
}

int SlipPaper(int port, int ticks) {
  if (port == 0 || port == 13 || port == 14 || !IsSlip(port - 1)) return 0;
  static constexpr uint8_t kAsk[2] = {ESC, 'v'};
  if (WriteCmd(port, kAsk, 2) < 0) return kErrNotReady;
  // Only the serial ports answer; the parallel port has no status byte.
  if (port > kSerialPorts) return kErrSlipPaper;
  // One wait: a printer that does not answer within `ticks` has no slip (the
  // port's retries would hold the register for minutes).
  uint8_t status = 0;
  if (SerialRead(port, &status, 1, ticks * kTickMs, 0) != 1) return kErrSlipPaper;
  return (status & 0x03) == 0 ? 0 : kErrSlipPaper;
}

int OwnSlipEject(int port) {
  if (port < 1 || port > kParallelPort || !IsSlip(port - 1)) return 0;
  static constexpr uint8_t kEject[2] = {ESC, 'q'};
  return WriteCmd(port, kEject, 2);
}

int PrtSlip(int port, const char* text, int mode) {
  if (port == 13 || port == 14) return 0;
  if (port < 1 || port > 12) return kErrSystem;
  uint8_t p[kPortRecSize];
  if (!ReadPort(port, p) || p[kPortPrinterKind] != kDevPrinter) return kErrNotReady;
  const int index = port - 1;

  if (mode == kSlipFirst || mode == kSlipOpen) {
    const int reg = GetRegNum();
    const int rc = PrintTryTake(index);
    if (rc == 0) {
      g_ownsLock[index] = true;
      ubNowPrtReg = uint8_t(reg);
    } else if (rc == kErrBusy) {
      // The receipt job of this register holds the port: the slip goes on
      // under its lock.
      if (ubNowPrtReg != reg) return kErrBusy;
    } else {
      return kErrSystem;
    }
  }
  if (mode == kSlipOpen) {
    const char select[2] = {char(kPcSlip), 0};
    if (int rc = PrinterOut(index, select, 1, 1); rc < 0) {
      Release(index);
      return rc;
    }
  }
  aubNowSlip[index] = 1;
  if (mode == kSlipFirst || mode == kSlipNext || mode == kSlipLast) {
    const char* line = text ? text : "";
    if (int rc = PrinterOut(index, line, int(std::strlen(line)), 1); rc < 0) return rc;
  }
  if (mode == kSlipLast || mode == kSlipClose) {
    const int rc = OwnSlipEject(port);
    Release(index);
    return rc;
  }
  if (mode == kSlipRelease) Release(index);
  return 0;
}

namespace {

// Main register and port of system printer 1..40; false when it has none.
bool MainPrinter(int printer, int* reg, int* port) {
  uint8_t rec[16];
  if (printer < 1 || GetFileRec(F_SYS_PRT_ROUTE, uint16_t(printer - 1), 1, rec) < 0) return false;
  *reg = Bcd(rec[10]);
  *port = Bcd(rec[12]);
  return *port >= 1 && *port <= 14 && *reg >= 1;
}

}  // namespace

int SlipEject(int printer) {
  int reg = 0, port = 0;
  if (ubStopPrinter || !MainPrinter(printer, &reg, &port)) return 0;
  if (reg == GetRegNum()) return OwnSlipEject(port);
  SendSlipEject(reg, port);
  return 0;
}

int IsSlipPrt(int printer, int* lines) {
  *lines = 0;
  int reg = 0, port = 0;
  if (ubStopPrinter || !MainPrinter(printer, &reg, &port)) return 0;
  if (reg == GetRegNum()) return OwnIsSlipPrt(port, lines);
  int remote_lines = 0;
  if (SendIsSlipPrt(reg, port, &remote_lines) <= 0) return 0;
  *lines = remote_lines;
  return 1;
}

int SendSlipEject(int reg, int port) {
  const uint8_t payload[2] = {6, uint8_t(port)};
  return DeviceRequest(reg, kDevReqSlipEject, payload, sizeof payload, kJobWhole, 0x20, nullptr);
}

int SendIsSlipPrt(int reg, int port, int* lines) {
  const uint8_t payload[2] = {6, uint8_t(port)};
  uint16_t extra = 0;
  const int rc = DeviceRequest(reg, kDevReqIsSlip, payload, sizeof payload, kJobWhole, 0x20, &extra);
  *lines = rc > 0 ? extra : 0;
  return rc;
}
