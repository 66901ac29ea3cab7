/*
 * Serves requests that reach the screen from elsewhere and runs the helpers behind it: child
 * programs, the address lookup and screen capture. Work that touches widgets goes through
 * InGuiThread, which runs it at once in the GUI thread and queues it from other tasks. A capture
 * key passes from PrtScreenAction, guarded by a busy flag, to the function for its code. That
 * function writes the picture if one is asked for and ends in RunCaptureBox, whose modal box keeps
 * the flag set until it closes.
 */
#include "gui/bridge_services.h"

#include <net/if.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "devices/clock_date.h"
#include "devices/media.h"
#include "devices/net_setup.h"
#include "gui/gui_shell.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/screen_saver.h"
#include "platform/child.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "system/backup/select_store_dlg.h"
#include "system/hwtest/aging_test_dlg.h"

namespace fs = std::filesystem;

QEventPost xEventMessenger;
std::atomic<int32_t> slAllocErrCode{0};

// The code is stored before the signal goes out, so a receiver that reads slAllocErrCode finds
// this result or a later one, even when its slot runs queued.
void QEventPost::SendEvent(long code) {
  slAllocErrCode = int32_t(code);
  emit EventSignal();
}

void GuiShell::SendMemAllocClose(long code) { xEventMessenger.SendEvent(code); }

void GuiShell::DoChangeSaleArea(uint8_t area) {
  // One load serves both the test and the call; without a main window the change is dropped.
  zoq9000Dialog* window = pxMainDialog.load();
  if (window != nullptr) InGuiThread(window, [window, area] { window->ChangeSaleArea(area); });
}

// ---- Child programs and network ----

namespace {

constexpr int kChildWaitMs = 10000;  // 1000 checks of 10 ms
constexpr size_t kAddressBuf = 40, kAddressMax = 16;

}  // namespace

int qt_system(const char* program, const char* a1, const char* a2, const char* a3, const char* a4,
              const char* a5) {
  if (program == nullptr || *program == '\0') return 1;
  std::vector<std::string> argv{program};
  // Callers fill the places they do not need with empty texts.
  for (const char* a : {a1, a2, a3, a4, a5})
    if (a != nullptr && *a != '\0') argv.emplace_back(a);
  const int status = RunProgram(argv, kChildWaitMs);
  // Any status but -1 and -2 gives 0, a nonzero one too, so 0 does not tell that the program
  // succeeded.
  return status == -1 || status == -2 ? 1 : 0;
}

int GetOwnIPAddress(char* address) {
  // Clearing 40 bytes also terminates the text: the copy below takes at most 16 bytes and adds no
  // zero.
  std::memset(address, 0, kAddressBuf);
  const std::string ifname = NetInterface();
  if (ifname.empty() || if_nametoindex(ifname.c_str()) == 0) return 1;
  char ip[kAddressMax + 1] = {};
  if (GetOwnIp(ip, sizeof ip) == 0) std::memcpy(address, ip, strnlen(ip, kAddressMax));
  return 0;
}

// ---- Screen capture ----

namespace {

std::string CaptureName() {
  date_time now{};
  RTCRead(&now);
  // The struct starts zeroed, so year 0 means that the first read gave no date.
  if (now.year == 0) ClockRead(&now);
  char name[40];
  // Zero padding keeps each field in its place (month 3 becomes 03), so the names sort by time.
  std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d.png", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return name;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The screen into `path` as PNG: the grabber program when installed, else
// the device layer's screen grab (a BMP) converted.
void WriteCapture(const std::string& path) {
  const std::string fbshot = Setting("capture.fbshot", "/usr/bin/fbshot");
  if (Executable(fbshot)) {
    RunProgram({fbshot, path}, kChildWaitMs);
    return;
  }
  const std::string bmp = path + ".bmp";
  GetFb(bmp.c_str());
  ConsoleTrace("capture002\n\r");
  QImage picture;
  // The save is tried only after a successful load; a failure of either is reported on the
  // console.
  if (!picture.load(QString::fromStdString(bmp), "BMP") || !picture.save(QString::fromStdString(path), "PNG"))
    ConsolePrintf("screen capture %s failed\n\r", path.c_str());
  // With an error code the removal does not throw, and the intermediate BMP goes even when the
  // conversion failed.
  std::error_code ec;
  fs::remove(bmp, ec);
}

// The capture box with its command; returns when it has closed.
void RunCaptureBox(const char* title, const QString& contents, int mode) {
  ScreenCaptureDlg box(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  box.setTitle(QString::fromLatin1(title));
  box.setContents(contents);
  box.doDelay(mode);
  box.exec();
}

// Set from the accepted key until its action returns. The box's exec() keeps delivering queued
// calls, so without the flag a second key could open another box on top of the first.
std::atomic<bool> g_prtActionBusy{false};

}  // namespace

int DoScreenCapture() {
  ConsoleTrace("capture000\n\r");
  const std::string name = CaptureName();
  std::error_code ec;
  fs::create_directories(CaptureDir(), ec);
  ConsoleTrace("capture001\n\r");
  // The picture is taken before the box opens, so the box is not in it.
  WriteCapture(CaptureDir() + "/" + name);
  ConsoleTrace("capture003\n\r");
  QThread::msleep(50);
  RunCaptureBox(apubScreenCaptureDesc[0], QString::fromLatin1(name.c_str()), 1);
  ConsoleTrace("capture004\n\r");
  return 0;
}

void DoCaptureFileDel() { RunCaptureBox(apubScreenCaptureDesc[1], QString::fromLatin1(apubScreenCaptureDesc[2]), 2); }

int DoCaptureFileCopy(int where) {
  // Any other medium would leave a box that nothing closes.
  if (where == 1) RunCaptureBox(apubScreenCaptureDesc[3], QString::fromLatin1(apubScreenCaptureDesc[4]), 3);
  else if (where == 2) RunCaptureBox(apubScreenCaptureDesc[3], QString::fromLatin1(apubScreenCaptureDesc[5]), 4);
  return 0;
}

void PrtScreenAction(int code) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || code < 1 || code > 5) return;
  // The exchange tests and sets in one step, so of two tasks only one gets through. It comes after
  // the checks above because a return past this point would leave the flag set.
  if (g_prtActionBusy.exchange(true)) return;
  InGuiThread(app, [code] {
    switch (code) {
      case 1: DoScreenCapture(); break;
      case 2: DoCaptureFileDel(); break;
      case 3: DoCaptureFileCopy(1); break;
      case 4: DoScreenSaver(); break;
      case 5: DoCaptureFileCopy(2); break;
    }
    g_prtActionBusy = false;
  });
}

// ---- Openers ----

void agingtest() { hwtest::RunAgingTest(nullptr, 0); }

int SelectStoreName(remote_global*, unsigned char kind) { return RunSelectStore(kind); }
