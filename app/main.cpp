// zoq900: the terminal program.
//
// Start order: semaphores, memory, then the engine task "ECRT" (this thread)
// with the request task "NASR"; once the engine is set up, the network
// monitor "ONLT"; then the screen, and once its first keyboard
// scan has run (Shell().BootState()), the timer task "TMRT". The screen is the 800 x 480
// main window, whose thread is "ECRT"; with --headless it is a shell that
// takes key-script steps on standard input and prints what the terminal shows.
// Beside the window, the stand-in of the board's hardware (keyboard, mode
// lock, printer paper, drawers, displays) opens in a window of its own unless
// the setting desktop.hardware_window is 0 or --no-hardware-window is given.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/wiring.h"
#include "devices/device_layer.h"
#include "devices/net_setup.h"
#include "engine/register/bridge_script.h"
#include "engine/register/engine_init.h"
#include "engine/core/engine_state.h"
#include "engine/handheld/handheld.h"
#include "engine/register/key_input.h"
#include "engine/core/register_job.h"
#include "engine/register/script_runner.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "engine/remote/pc_task.h"
#include "gui/bridge_services.h"
#include "gui/gui_bridge.h"
#include "gui/hardware_window.h"
#include "gui/main_window.h"
#include "gui/pc_keyboard.h"
#include "net/monitor.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "reports/report_reset.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/startup.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: zoq900 [--root DIR] [--register N] [--headless] [--verbose] [--no-hardware-window] "
               "[Qt options]\n");
  std::exit(2);
}

void StartTask(const char* name, ULONG prio, TaskEntry entry, ULONG* tid, int digit) {
  const ULONG args[4] = {0, 0, 0, 0};
  if (t_create(name, prio, 0, 0, 0, tid) != ERR_OK) {
    ConsolePrintf("Task creation error%d %ld\n\r", digit, long(*tid));
    return;
  }
  if (t_start(*tid, 2, entry, args) != ERR_OK) ConsolePrintf("Task start error%d %ld\n\r", digit, long(*tid));
}

// One answer from the console without its trailing blanks; false at its end.
bool ConsoleAnswer(std::string* line) {
  if (!std::getline(std::cin, *line)) return false;
  while (!line->empty() && (line->back() == '\r' || line->back() == ' ')) line->pop_back();
  return true;
}

// The register number of a first start without a screen: the command
// line's, or asked on the console until one from 1 to 32 is given; a refused
// answer says why. 0 when the console ends first.
int AskRegisterOnConsole(int reg) {
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, 70, title);
  while (reg < 1 || reg > 32) {
    std::printf("%s: ", title);
    std::fflush(stdout);
    std::string line;
    if (!ConsoleAnswer(&line)) return 0;
    int error = 0;
    if (line.empty()) {
      error = kErrEntryRequired;  // ENTRY REQUIRED
    } else if (line.size() > 2 || line.find_first_not_of("0123456789") != std::string::npos) {
      error = line.find_first_not_of("0123456789") != std::string::npos ? kErrBadValue : kErrRangeOver;  // BAD VALUE, RANGE OVER
    } else {
      reg = std::atoi(line.c_str());
      if (reg < 1 || reg > 32) error = kErrRangeOver;
    }
    if (error != 0) {
      char text[kDescriptorSize] = {};
      GetDescriptors(kTblErrMsg, error, text);
      std::fprintf(stderr, "zoq900: %s: \"%s\"\n", text, line.c_str());
      reg = 0;
    }
  }
  return reg;
}

// Without a screen the default allocation is offered on the console: true
// for a yes.
bool AskDefaultAllocationOnConsole() {
  std::fprintf(stderr, "zoq900: the memory allocation is not valid: %s\n", AllocationFault().c_str());
  std::printf("The memory allocation screen is not available here. Lay out the default memory allocation "
              "(the old memory is kept aside)? yes/no: ");
  std::fflush(stdout);
  std::string line;
  if (!ConsoleAnswer(&line)) return false;
  return line == "yes" || line == "y" || line == "YES" || line == "Y";
}

// Lines of standard input, read by a thread of their own.
class StdinLines {
 public:
  StdinLines() : reader_([this] { Read(); }) { reader_.detach(); }
  // 1 with the next line, 0 when none came within `ms`, -1 at the end.
  int Next(std::string* line, int ms) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !lines_.empty() || ended_; });
    if (lines_.empty()) return ended_ ? -1 : 0;
    *line = std::move(lines_.front());
    lines_.pop_front();
    return 1;
  }

 private:
  void Read() {
    for (std::string line; std::getline(std::cin, line);) {
      std::lock_guard lock(mu_);
      lines_.push_back(std::move(line));
      cv_.notify_one();
    }
    std::lock_guard lock(mu_);
    ended_ = true;
    cv_.notify_one();
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::thread reader_;
};

// The screen over standard input and output, until standard input ends.
[[noreturn]] void RunHeadless() {
  ScriptBridge bridge([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  SetBridge(&bridge);
  // The bridge stands for the main window: the timer's time-activated work
  // may run.
  pxData[sysvar::kSysFlags] |= sysvar::kSysMainReady;
  Shell().SetBootState(1);
  tm_wkafter(1);
  StartTask("TMRT", 50, TimerTask, &ulTimerTid, 6);
  StartOrdTask();

  std::fprintf(stderr, "zoq900: register %d ready; key-script steps on standard input\n", GetRegNum());
  ScriptRunner runner(bridge, false);
  // Standard input is read by a thread of its own: between steps this task
  // runs the hand-offs other tasks post (requests of other terminals on the
  // register context).
  // The reader thread is detached and may still wait in getline when this
  // returns: its lines live as long as the process.
  static StdinLines* const stdin_lines = new StdinLines;
  StdinLines& input = *stdin_lines;
  int n = 0;
  for (std::string line;;) {
    const int got = input.Next(&line, 10);
    if (got < 0) break;
    if (got == 0) {
      runner.Idle();
      continue;
    }
    ++n;
    std::string error;
    if (!runner.Step(line, &error)) std::fprintf(stderr, "line %d: %s\n", n, error.c_str());
  }
  // The other tasks still run and may reach the bridge, the runner and
  // anything a static destructor would free: the program ends as the
  // terminal does at power-off, with the memory image as it stands.
  std::fflush(nullptr);
  std::_Exit(0);
}

// The main window in this thread; the timer task starts once the window's
// first keyboard scan has run (or its 1.5 s boot tick has passed).
int RunWindow(QApplication& app, bool hardware_window) {
  PcKeyboard keyboard;
  app.installEventFilter(&keyboard);
  auto* window = new zoq9000Dialog(nullptr, "ZOQMAIN");
  pxMainDialog = window;
  window->show();
  // Beside the terminal's screen, not part of it.
  std::unique_ptr<HardwareWindow> hardware;
  if (hardware_window) {
    hardware = std::make_unique<HardwareWindow>();
    hardware->setAttribute(Qt::WA_QuitOnClose, false);  // the terminal's window ends the program
    hardware->ShowBeside(window);
  }
  // Picture grabs and the print-screen key's commands take the window; the
  // screen saver's idle timer starts.
  WireTerminalWindow(window);
  DoScreenSaverInterval();

  QTimer boot;
  QObject::connect(&boot, &QTimer::timeout, [&boot] {
    if (Shell().BootState() == 0) return;
    boot.stop();
    QTimer::singleShot(10, [] {
      StartTask("TMRT", 50, TimerTask, &ulTimerTid, 6);
      StartOrdTask();
    });
  });
  boot.start(10);
  std::fprintf(stderr, "zoq900: register %d ready\n", GetRegNum());
  const int rc = app.exec();
  // The other tasks still run and may reach the window: the program ends as
  // the terminal does at power-off, with the memory image as it stands.
  pxMainDialog = nullptr;
  std::fflush(nullptr);
  std::_Exit(rc);
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  bool no_hardware_window = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
  // Qt takes its own options (-platform ...) out of argv.
  std::unique_ptr<QApplication> app;
  if (!headless) app = std::make_unique<QApplication>(argc, argv);

  std::string root = "/opt/zoq900";
  int reg = 0;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) root = argv[++i];
    else if (std::strcmp(argv[i], "--register") == 0 && i + 1 < argc) reg = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
    else if (std::strcmp(argv[i], "--no-hardware-window") == 0) no_hardware_window = true;
    else if (std::strcmp(argv[i], "--headless") != 0) Usage();
  }
  SetDataRoot(root);
  if (!MakeDataRootDirs()) {
    std::fprintf(stderr, "zoq900: cannot make the data root %s\n", root.c_str());
    return 1;
  }
  LoadSettings();
  SetConsoleTraces(verbose || SettingInt("console.traces", 0) == 1);
  WireTerminal(!headless);

  CreateSemaphore();
  bool first = false;
  int start_kind = 0;  // InitSmsMain's: 0 normal, 1 first start, 2 new allocation
  std::unique_ptr<GuiBridge> screen;
  if (const int rc = StartMemory(root, &first); rc == kStartAllocationNotValid) {
    // Nothing runs on a memory laid out for an allocation that fails its
    // checks: the operator chooses a new one, or the terminal stays down.
    if (headless) {
      if (!AskDefaultAllocationOnConsole() || StartWithAllocation(root, DefaultMemAlloc()) < 0) {
        std::fprintf(stderr, "zoq900: the terminal cannot start without a valid memory allocation\n");
        return 1;
      }
    } else {
      screen = std::make_unique<GuiBridge>();
      SetBridge(screen.get());
      if (OfferNewAllocation(root) < 0) {
        std::fprintf(stderr, "zoq900: the terminal cannot start without a valid memory allocation\n");
        return 1;
      }
    }
    start_kind = 2;
  } else if (rc < 0) {
    return 1;
  }
  if (first) start_kind = 1;
  if (xSysCfg.ubJournal)
    if (uint8_t* port = FileAddr(F_PORT_TBL)) port[15] |= 0x01;
  ubObrOnStart = 1;

  // "ECRT" is this thread.
  t_create("ECRT", 220, 0, 0, 0, &ulInitEcrTid);
  t_adopt(ulInitEcrTid);
  // Requests of other terminals that act on the register context are
  // handed to this thread from the start, before "NASR" serves anything.
  ServeRegisterJobs();
  StartTask("NASR", 150, IRCTask, &ulIRCTid, 1);

  InitSmsMain(start_kind, 1);
  HwTest_Init();
  ubObrOnStart = 0;

  // The screen's bridge from here on: the first start asks on the screen.
  if (!headless && !screen) {
    screen = std::make_unique<GuiBridge>();
    SetBridge(screen.get());
  }
  if (first && !KeptMemoryStamp().empty() && screen) {
    // The console has said it too; the installer at the screen must know.
    const std::string text = "MEMORY WAS NOT VALID: A NEW MEMORY IS LAID OUT.\nTHE OLD ONE IS KEPT AS\nsram.img." +
                             KeptMemoryStamp();
    DspMessageBox(GetECRpxgp(), "NOTIFICATION", text.c_str(), 0);
  }
  if (!MendedLayout().empty() && screen) {
    // Each entry is on the console; the screen says that it happened.
    const std::string text = "THE RECORD FILE TABLE DID NOT MATCH THE MEMORY ALLOCATION:\n" +
                             std::to_string(MendedLayout().size()) +
                             " ENTRIES ARE SET BACK.\nTHE OLD MEMORY IS KEPT AS\nsram.img." + KeptMemoryStamp();
    DspMessageBox(GetECRpxgp(), "NOTIFICATION", text.c_str(), 0);
  }
  if (first) {
    if (headless) {
      reg = AskRegisterOnConsole(reg);
      if (FirstStartSetup(reg) < 0) {
        std::fprintf(stderr, "zoq900: no register number given; the first start is not finished\n");
        return 1;
      }
    } else if (reg < 1 || reg > 32 || FirstStartSetup(reg) < 0) {
      reg = AskRegisterNumber();
    }
  }
  SaveSuperMacro(int32_t(0), first ? 4 : 3);
  if (!KeptMemoryStamp().empty()) SaveSuperMacro(int32_t(0), TK_MEMORY_KEPT);
  SetRegister(GetRegNum());
  CountPowerUp();
  // A Z that was printed from the report display but cut off before its
  // CLOSE is reset now, once.
  RunPendingZReset();
  // The register task's set-up is done: other terminals' packets are taken.
  StartTask("ONLT", 100, CommMonitorThread, &ulMonitorTid, 2);
  StartTask("ONCM", 120, OncommTask, &ulOncommTid, 3);

  if (headless) RunHeadless();
  return RunWindow(*app, !no_hardware_window && HardwareWindowWanted());
}
