// keyscript: the terminal's engine without a window, playing a key script.
//
//   keyscript --root DIR [--register N] [--program FILE] SCRIPT
//
// SCRIPT "-" reads standard input. --program applies programming patches
// (engine/program_patch.h) before the script plays.
//
// The steps are those of engine/script_runner.h, and one of this tool:
//   serial N TEXT     bytes arriving from the device on serial port N (1-4),
//                     TEXT with the escapes \r \n \xHH and \\; the receive
//                     dispatch of the port runs as it would for the bytes.
// The tool plays the main window's scan handler: every code the engine hands
// to the screen as scanned ("scan ...") is run as a scanned line.
//
// What the terminal shows is printed one tagged line per event
// (engine/bridge_script.h, the README);
// diagnostics go to standard error. A malformed line stops the run with its
// line number and status 2.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/bridge.h"
#include "engine/bridge_script.h"
#include "engine/engine_init.h"
#include "engine/key_input.h"
#include "devices/port_def.h"
#include "engine/program_patch.h"
#include "engine/script_runner.h"
#include "engine/startup.h"
#include "engine/trace.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/settings.h"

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

// "serial N TEXT": the bytes reach port N's ring as the serial reader puts
// them there, and the port's receive event runs when they complete a frame.
// Nullopt when the line is no `serial` step.
std::optional<bool> SerialStep(const std::string& line, ScriptRunner& runner, std::string* error) {
  std::istringstream in(line);
  std::string word, port_text;
  if (!(in >> word) || word != "serial") return std::nullopt;
  in >> port_text;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest.back() == '\r') rest.pop_back();
  const size_t b = rest.find_first_not_of(" \t");
  rest = b == std::string::npos ? "" : rest.substr(b);
  std::string bytes;
  if (port_text.size() != 1 || port_text[0] < '1' || port_text[0] > '0' + kSerialPorts)
    return *error = "serial takes a port from 1 to 4", false;
  if (rest.empty() || !Unescape(rest, &bytes)) return *error = "serial takes a text with \\r \\n \\xHH \\\\", false;
  const int port = port_text[0] - '0';
  PutBytes232(port, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
  const uint8_t end = GetSerOptions(port).ubEnd;
  if (end == 0 || bytes.find(char(end)) != std::string::npos) Process232InData(port);
  runner.Settle();
  return true;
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

  // The console carries diagnostics, not what the terminal shows.
  SetConsoleSink([](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
  SetDataRoot(opt.root);
  if (!MakeDataRootDirs()) {
    std::fprintf(stderr, "keyscript: cannot make the data root %s\n", opt.root.c_str());
    return 1;
  }
  LoadSettings();
  CreateSemaphore();
  bool first = false;
  if (StartMemory(opt.root, &first) < 0) {
    std::fprintf(stderr, "keyscript: cannot open the memory under %s\n", opt.root.c_str());
    return 1;
  }
  InitSmsMain(first ? 1 : 0, 1);
  if (first && FirstStartSetup(opt.reg) < 0) return 1;
  SaveSuperMacro(int32_t(0), first ? 4 : 3);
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
  ScriptRunner runner(bridge, true);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string error;
    const std::optional<bool> serial = SerialStep(lines[i], runner, &error);
    if (!(serial ? *serial : runner.Step(lines[i], &error))) {
      std::fflush(stdout);
      std::fprintf(stderr, "keyscript: line %zu: %s\n", i + 1, error.c_str());
      SetBridge(nullptr);
      return 2;
    }
    std::fflush(stdout);
  }
  SetBridge(nullptr);
  return 0;
}
