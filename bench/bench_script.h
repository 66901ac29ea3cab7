// Key scripts played by the benchmarks on a BenchTerminal: a refused key or
// a line that does not play ends the run, since the figures would then be of
// other keys.
#pragma once
#include <cstdio>
#include <string>

#include "bench/bench_terminal.h"
#include "engine/register/bridge_script.h"
#include "engine/register/script_runner.h"

// The terminal whose Fail ends the run; set it before the first key.
inline BenchTerminal*& ScriptTerminal() {
  static BenchTerminal* term = nullptr;
  return term;
}

// The bridge the benchmark's keys answer through.
inline ScriptBridge& RefusingBridge() {
  static ScriptBridge bridge([](const std::string& l) {
    if (l.rfind("err", 0) == 0) {
      std::fprintf(stderr, "refused: %s\n", l.c_str());
      ScriptTerminal()->Fail("a key was refused");
    }
  });
  return bridge;
}

inline void Play(ScriptRunner& run, const std::string& line) {
  std::string error;
  if (!run.Step(line, &error)) {
    std::fprintf(stderr, "%s: %s\n", line.c_str(), error.c_str());
    ScriptTerminal()->Fail("a script line was not played");
  }
}
