// keyscript: the terminal's engine without a window, playing a key script.
//
//   keyscript --root DIR [--register N] [--program FILE] SCRIPT
//
// SCRIPT "-" reads standard input. --program applies programming patches
// (engine/program_patch.h) before the script plays.
//
// The steps are those of engine/script_runner.h. What the terminal shows is
// printed one tagged line per event (engine/bridge_script.h, the README);
// diagnostics go to standard error. A malformed line stops the run with its
// line number and status 2.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/bridge.h"
#include "engine/bridge_script.h"
#include "engine/engine_init.h"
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
  });
  SetBridge(&bridge);
  ScriptRunner runner(bridge, true);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string error;
    if (!runner.Step(lines[i], &error)) {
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
