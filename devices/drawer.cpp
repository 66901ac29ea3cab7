#include "devices/drawer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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
#include "store/errors.h"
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
int ReadMicomDrawers(bool pause) {
  if (MicomIoctl(kDrawerRequest) < 0) return kErrOffLine;
  if (pause) DeviceSleep(kDrawerLatchMs);
  const int byte = MicomIoctl(kDrawerByte);
  return byte < 0 ? kErrOffLine : byte;
}

// The board's controller latches its drawer sensors some time after the
// status request. That wait must not stand on the thread of the key that
// asks (under the window, the screen's thread), so on the board a watcher
// thread of its own asks, waits for the latch, reads and keeps the byte; a
// caller takes the last settled byte and asks for a fresh read.
//
// A drawer opened through the controller after the request of the settled
// read reads open until a read asked after the opening settles: the key
// right after the tender that opened it is refused as before. While a
// drawer reads open the watcher reads again every latch time, so the
// drawer pushed shut is seen within about two latch times without a key
// asking.
class DrawerWatch {
 public:
  ~DrawerWatch() { Stop(); }

  int Latest() {
    std::lock_guard lock(mu_);
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    asked_ = true;
    cv_.notify_all();
    return Shown();
  }

  void Opened(int drawer) {
    if (drawer < 1 || drawer > 3) return;
    std::lock_guard lock(mu_);
    if (!thread_.joinable()) return;  // the next read asked will show it
    opened_[drawer - 1] = started_ + 1;
    cv_.notify_all();
  }

  void Stop() {
    std::thread t;
    {
      std::lock_guard lock(mu_);
      stop_ = true;
      cv_.notify_all();
      t = std::move(thread_);
    }
    if (t.joinable()) t.join();
    std::lock_guard lock(mu_);
    byte_ = kAllClosed;
    started_ = settled_ = 0;
    for (auto& o : opened_) o = 0;
    asked_ = false;
  }

 private:
  // The settled byte with the drawers opened since its request shown open.
  int Shown() const {
    if (byte_ < 0) return byte_;
    int byte = byte_;
    for (int d = 0; d < 3; ++d)
      if (opened_[d] > settled_) byte &= ~(1 << d);
    return byte;
  }
  bool PendingOpen() const {
    for (uint64_t o : opened_)
      if (o > settled_) return true;
    return false;
  }

  void Run() {
    std::unique_lock lock(mu_);
    while (!stop_) {
      if (!asked_) {
        // Nothing asked: read again after a latch time while a drawer stands
        // open (or is about to), otherwise wait to be asked.
        const bool open = byte_ >= 0 && ((byte_ & kAllClosed) != kAllClosed || PendingOpen());
        if (open) cv_.wait_for(lock, std::chrono::milliseconds(kDrawerLatchMs), [this] { return stop_ || asked_; });
        else cv_.wait(lock, [this] { return stop_ || asked_; });
        if (stop_) break;
      }
      asked_ = false;
      const uint64_t n = ++started_;
      lock.unlock();
      const int byte = ReadMicomDrawers(true);
      lock.lock();
      byte_ = byte;
      settled_ = n;
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::thread thread_;
  bool stop_ = false;
  bool asked_ = false;
  int byte_ = kAllClosed;  // until a first read settles nothing is known open
  uint64_t started_ = 0;   // number of the last read begun
  uint64_t settled_ = 0;   // number of the read byte_ comes from
  uint64_t opened_[3] = {};  // first read number that can show each opening
};

DrawerWatch& Watch() {
  static DrawerWatch watch;
  return watch;
}

// The controller's drawer byte; `pause`: as latched after the request (on
// the board, the watcher's last settled byte). The stand-in latches the
// sensors as the request arrives, so off the board there is nothing to
// wait for.
int MicomDrawers(bool pause) {
  if (pause && OnBoard()) return Watch().Latest();
  return ReadMicomDrawers(false);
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
  if (command < 15 || command > 17) return kErrSystem;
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
  Watch().Opened(drawer);
  ++g_opened[drawer - 1];
  ConsoleTrace("drawer %d open\n\r", drawer);
}

void HoldDrawersOpen(bool hold) { g_hold = hold; }

void StopDrawerWatch() { Watch().Stop(); }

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
