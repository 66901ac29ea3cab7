#include "devices/drawer.h"

#include <atomic>

#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "devices/print.h"
#include "devices/remote_device.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/child.h"
#include "platform/console.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

std::atomic<int> g_opened[kDrawerCount];
std::atomic<bool> g_hold{false};

constexpr int kDrawerRequest = 129, kDrawerByte = 12;
constexpr int kDrawerLatchMs = 50;
// How long a printer has to answer the drawer status request: 5 ticks, a
// setting so that a slow line (or a loaded test machine) can be given more.
int PrtAnswerMs() { return int(SettingInt("drawer.status_wait_ms", 5 * 10)); }
constexpr int kAllClosed = 0x07;

// The controller's drawer byte: request, optional settling pause, read.
// The board's controller latches its drawer sensors some time after the
// request; the stand-in latches them as the request arrives, so off the
// board there is nothing to wait for (and the key that asks, on the
// screen's thread, would stand still for it).
int MicomDrawers(bool pause) {
  if (MicomIoctl(kDrawerRequest) < 0) return kErrOffLine;
  if (pause && OnBoard()) DeviceSleep(kDrawerLatchMs);
  const int byte = MicomIoctl(kDrawerByte);
  return byte < 0 ? kErrOffLine : byte;
}

// The callers read the controller byte: a drawer that cannot be read never
// blocks the sale, since no drawer was opened through a device that does
// not answer.
int ControllerByte(int micom) { return micom < 0 ? kAllClosed : micom; }
int ClosedByte(bool closed) { return closed ? kAllClosed : 0; }

// The drawer of the printer on serial port drawer - 3, asked with GS r 2:
// 0 open, 1 closed, -1 not known (no request sent or no answer).
int AskPrinterDrawer(int drawer) {
  if (drawer < 4 || drawer > kDrawerCount) return -1;
  const int port = drawer - 3;
  static constexpr uint8_t kAsk[] = {0x1D, 0x72, 0x32};  // GS r 2: drawer status
  // An answer to an earlier request must not be taken for this one.
  SerialDiscardInput(port);
  if (SerialWrite(port, kAsk, sizeof kAsk, 0) != 0) {
    ConsolePrintf("drawer %d: status request not sent\n\r", drawer);
    return -1;
  }
  uint8_t status = 0;
  if (SerialRead(port, &status, 1, PrtAnswerMs(), 0) != 1) {
    ConsolePrintf("drawer %d: no status answer\n\r", drawer);
    return -1;
  }
  return status != 0 ? 1 : 0;
}

}  // namespace

// The pulse width only shapes the solenoid's current: nothing to drive here.
int DrawerPulse(int command, uint16_t) {
  if (command < 15 || command > 17) return -57;
  const int drawer = command - 14;
  DrawerOpened(drawer);
  if (g_hold) MicomSetDrawerClosed(drawer, false);
  return 0;
}

void DrawerKicked(int drawer) {
  if (drawer >= 4 && drawer <= kDrawerCount) DrawerOpened(drawer);
}

void DrawerOpened(int drawer) {
  if (drawer < 1 || drawer > kDrawerCount) return;
  ++g_opened[drawer - 1];
  ConsoleTrace("drawer %d open\n\r", drawer);
}

void HoldDrawersOpen(bool hold) { g_hold = hold; }

int DrawerOpenCount(int drawer) {
  return drawer >= 1 && drawer <= kDrawerCount ? g_opened[drawer - 1].load() : 0;
}

void DrawerResetCounts() {
  for (auto& n : g_opened) n = 0;
}

bool DrawerIsOpen(int drawer) {
  if (drawer < 1 || drawer > 3) return false;
  return (MicomState().drawers & (1u << (drawer - 1))) == 0;
}

void CloseDrawer(int drawer) {
  if (!DrawerIsOpen(drawer)) return;
  MicomSetDrawerClosed(drawer, true);
  ConsoleTrace("drawer %d closed\n\r", drawer);
}

int KickDrawer(int index) {
  if (index < 0 || index >= 14) return kErrSystem;
  if (int rc = PrintTryTake(index); rc < 0) return rc == kErrBusy ? kErrBusy : kErrSystem;
  const int rc = PrintKick(index);
  PrintRelease(index);
  return rc;
}

int SendDrawerOpen(int reg, int drawer) {
  const uint8_t payload[2] = {6, uint8_t(drawer)};
  return DeviceRequest(reg, kDevReqDrawerOpen, payload, sizeof payload, kJobWhole, 0x20, nullptr);
}

int PrtDrawerCheck(int reg, int drawer) {
  const uint8_t payload[2] = {6, uint8_t(drawer)};
  return DeviceRequest(reg, kDevReqDrawerSts, payload, sizeof payload, kJobWhole, 0x20, nullptr);
}

int GetDrawerSts(int drawer) {
  if (drawer == 0) return 1;
  if (drawer >= 1 && drawer <= 3) return MicomDrawers(true);
  return GetPrtDrawerCheck(drawer);
}

int GetPrtDrawerCheck(int drawer) { return AskPrinterDrawer(drawer) == 0 ? 0 : 1; }

int GetIrcDrawerSts(int reg, int drawer) { return PrtDrawerCheck(reg, drawer); }

int Drawer_status(remote_global* ctx) {
  cashier_rec emp{};
  if (ctx == nullptr || ctx->swEmpNo <= 0 || GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, &emp) != 1 ||
      emp.ubDrawer == 0 || emp.ubDrawer > kDrawerCount) {
    return ControllerByte(MicomDrawers(false));
  }
  const int number = emp.ubDrawer;
  const int reg = BcdByte(emp.ubRegister);
  if (reg == 0 || reg == GetRegNum()) {
    if (number <= 3) return ControllerByte(GetDrawerSts(number));
    // A printer that does not answer may have kicked its drawer open before
    // it went silent: not known is not closed, so the sale and the
    // drawer-open alarm still warn.
    return ClosedByte(AskPrinterDrawer(number) == 1);
  }
  // Without the option the drawer is not watched from here.
  if (!Opt(drawer::kOpenRemoteDrawer)) return ClosedByte(true);
  return ClosedByte(GetIrcDrawerSts(reg, number) != 0);
}
