// keyscript: the terminal's engine without a window, playing a key script.
//
//   keyscript --root DIR [--register N] [--program FILE] SCRIPT
//
// SCRIPT "-" reads standard input. --program applies programming patches
// (store/program_patch.h) before the script plays.
//
// The steps are those of engine/register/script_runner.h, and two of this tool:
//   serial N TEXT     bytes arriving from the device on serial port N (1-4),
//                     TEXT with the escapes \r \n \xHH and \\; the receive
//                     dispatch of the port runs as it would for the bytes.
//   device N TEXT     the device on serial port N (a scale) answers the next
//                     command the terminal writes to that port with TEXT
//                     (escapes as above); from the first such step on, the
//                     port is a pseudo-terminal played by this tool.
// The tool plays the main window's scan handler: every code the engine hands
// to the screen as scanned ("scan ...") is run as a scanned line.
//
// What the terminal shows is printed one tagged line per event
// (engine/register/bridge_script.h, the README);
// diagnostics go to standard error. A malformed line stops the run with its
// line number and status 2.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/port_def.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/register/bridge_script.h"
#include "engine/register/engine_init.h"
#include "engine/register/key_input.h"
#include "engine/register/script_runner.h"
#include "engine/core/trace.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "reports/terminal_hooks.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/program_patch.h"
#include "store/semaphores.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/startup.h"

namespace {

struct Options {
  std::string root;
  int reg = 1;
  std::string program;
  std::string script;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: keyscript --root DIR [--register N] [--program FILE] SCRIPT|-\n");
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      o.root = argv[++i];
    } else if (a == "--register" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 1 || n > 32) {
        std::fprintf(stderr, "keyscript: --register takes 1 to 32\n");
        std::exit(2);
      }
      o.reg = int(n);
    } else if (a == "--program" && i + 1 < argc) {
      o.program = argv[++i];
    } else if (o.script.empty() && (a == "-" || a[0] != '-')) {
      o.script = a;
    } else {
      Usage();
    }
  }
  if (o.root.empty() || o.script.empty()) Usage();
  return o;
}

// The bytes of a `serial` step's text; false for a bad escape.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 'r': out->push_back('\r'); break;
      case 'n': out->push_back('\n'); break;
      case '\\': out->push_back('\\'); break;
      case 'x': {
        const std::string hex = text.substr(i + 1, 2);
        if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        out->push_back(char(std::stoi(hex, nullptr, 16)));
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// The device side of a serial port on a pseudo-terminal: each command the
// terminal writes (a burst of bytes ended by a quiet 30 ms) gets the next
// queued answer.
class PlayedDevice {
 public:
  explicit PlayedDevice(int port) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name == nullptr) return;
    termios t{};
    if (::tcgetattr(master_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(master_, TCSANOW, &t);
    }
    SetSetting("serial.port" + std::to_string(port) + ".path", name);
    InitSerialPorts();
    ok_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  ~PlayedDevice() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
  }
  PlayedDevice(const PlayedDevice&) = delete;
  PlayedDevice& operator=(const PlayedDevice&) = delete;

  bool ok() const { return ok_; }
  void Queue(const std::string& answer) {
    std::lock_guard lock(mu_);
    answers_.push_back(answer);
  }

 private:
  void Run() {
    bool heard = false;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      const int rc = ::poll(&p, 1, 30);
      if (rc > 0 && (p.revents & POLLIN)) {
        char buf[256];
        if (::read(master_, buf, sizeof buf) > 0) heard = true;
        continue;
      }
      if (rc > 0) {
        // The terminal's side is not open (yet): nothing to hear.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (rc < 0 || !heard) continue;
      heard = false;
      std::string answer;
      {
        std::lock_guard lock(mu_);
        if (answers_.empty()) continue;
        answer = answers_.front();
        answers_.pop_front();
      }
      for (size_t at = 0; at < answer.size();) {
        const ssize_t n = ::write(master_, answer.data() + at, answer.size() - at);
        if (n > 0) at += size_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      }
    }
  }

  int master_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::deque<std::string> answers_;
  std::thread thread_;
};

std::map<int, std::unique_ptr<PlayedDevice>> g_devices;

// "serial N TEXT" and "device N TEXT". A serial step's bytes reach port N's
// ring as the serial reader puts them there, and the port's receive event
// runs when they complete a frame; a device step queues the answer of the
// device on port N. Nullopt when the line is neither.
std::optional<bool> SerialStep(const std::string& line, ScriptRunner& runner, std::string* error) {
  std::istringstream in(line);
  std::string word, port_text;
  if (!(in >> word) || (word != "serial" && word != "device")) return std::nullopt;
  in >> port_text;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  const size_t b = rest.find_first_not_of(" \t");
  rest = b == std::string::npos ? "" : rest.substr(b);
  std::string bytes;
  if (port_text.size() != 1 || port_text[0] < '1' || port_text[0] > '0' + kSerialPorts)
    return *error = word + " takes a port from 1 to 4", false;
  if (rest.empty() || !Unescape(rest, &bytes)) return *error = word + " takes a text with \\r \\n \\xHH \\\\", false;
  const int port = port_text[0] - '0';
  if (word == "device") {
    std::unique_ptr<PlayedDevice>& device = g_devices[port];
    if (!device) device = std::make_unique<PlayedDevice>(port);
    if (!device->ok()) return *error = "device: no pseudo-terminal for port " + port_text, false;
    device->Queue(bytes);
    return true;
  }
  PutBytes232(port, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
  const uint8_t end = GetSerOptions(port).ubEnd;
  if (end == 0 || bytes.find(char(end)) != std::string::npos) Process232InData(port);
  runner.Settle();
  return true;
}

// Every hook of the key-script runner: the console carries diagnostics, not
// what the terminal shows; the keys do what they do in zoq900.
void WireKeyscript() {
  SetConsoleSink([](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
  InstallTerminalHooks();
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);

  std::vector<std::string> lines;
  {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (opt.script != "-") {
      file.open(opt.script);
      if (!file) {
        std::fprintf(stderr, "keyscript: cannot read %s\n", opt.script.c_str());
        return 2;
      }
      in = &file;
    }
    for (std::string l; std::getline(*in, l);) lines.push_back(l);
  }

  WireKeyscript();
  SetDataRoot(opt.root);
  if (!MakeDataRootDirs()) {
    std::fprintf(stderr, "keyscript: cannot make the data root %s\n", opt.root.c_str());
    return 1;
  }
  LoadSettings();
  // A development tool reaches loopback only, unless the data root names
  // the other terminals itself.
  if (Setting("net.peer_base", "").empty()) UseLoopbackNetwork();
  CreateSemaphore();
  bool first = false;
  if (const int rc = StartMemory(opt.root, &first); rc == kStartAllocationNotValid) {
    std::fprintf(stderr, "keyscript: the memory allocation under %s is not valid: %s\n", opt.root.c_str(),
                 AllocationFault().c_str());
    return 1;
  } else if (rc < 0) {
    std::fprintf(stderr, "keyscript: cannot open the memory under %s\n", opt.root.c_str());
    return 1;
  }
  InitSmsMain(first ? 1 : 0, 1);
  if (first && FirstStartSetup(opt.reg) < 0) return 1;
  SaveSuperMacro(int32_t(0), first ? 4 : 3);
  if (!KeptMemoryStamp().empty()) SaveSuperMacro(int32_t(0), TK_MEMORY_KEPT);
  CountPowerUp();

  if (!opt.program.empty()) {
    std::ifstream program(opt.program);
    if (!program) {
      std::fprintf(stderr, "keyscript: cannot read %s\n", opt.program.c_str());
      return 2;
    }
    int n = 0;
    for (std::string l; std::getline(program, l);) {
      ++n;
      std::string error;
      if (!ApplyProgramLine(l, &error)) {
        std::fprintf(stderr, "keyscript: %s line %d: %s\n", opt.program.c_str(), n, error.c_str());
        return 2;
      }
    }
    // The patches may define ports: apply them as after a program restore.
    SetPortParm(0);
  }

  ScriptBridge bridge([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // The main window's scan handler: the code runs as hand-off code 5.
    if (line.rfind("scan ", 0) == 0) PutEventBuff(HO_SCANNER);
  });
  SetBridge(&bridge);
  // The recording bridge stands for the main window: once it is there the
  // timer's time-activated work may run.
  pxData[sysvar::kSysFlags] |= sysvar::kSysMainReady;
  ScriptRunner runner(bridge, true);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string error;
    const std::optional<bool> serial = SerialStep(lines[i], runner, &error);
    if (!(serial ? *serial : runner.Step(lines[i], &error))) {
      std::fflush(stdout);
      std::fprintf(stderr, "keyscript: line %zu: %s\n", i + 1, error.c_str());
      CloseSerialPorts();
      g_devices.clear();
      SetBridge(nullptr);
      return 2;
    }
    std::fflush(stdout);
  }
  CloseSerialPorts();
  g_devices.clear();
  SetBridge(nullptr);
  return 0;
}
