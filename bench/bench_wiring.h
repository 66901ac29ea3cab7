// Every hook a benchmark program installs, as zoq900 does for the parts the
// benchmark runs: each benchmark calls the functions of what it links.
#pragma once
#include <string_view>

#include "engine/register/engine_hooks.h"
#include "gui/screen_hooks.h"
#include "platform/console.h"
#include "reports/terminal_hooks.h"
#include "reports/report_consol.h"

// The engine's own hooks, and a quiet console (a benchmark prints its
// figures only). Every BenchTerminal calls it.
inline void WireBench() {
  SetConsoleSink([](std::string_view) {});
  InstallEngineHooks();
}

// The console back to standard output, when a BenchTerminal goes.
inline void UnwireBench() { SetConsoleSink({}); }

// The keys reach the layers above the engine as in zoq900.
inline void WireBenchTerminal() { InstallTerminalHooks(); }

// The report consolidation a terminal's poll of the others asks for.
inline void WireBenchConsolidation() { InstallReportConsolidation(); }

// The screen's hooks, for a benchmark that runs the main window.
inline void WireBenchScreen() { InstallScreenHooks(); }
