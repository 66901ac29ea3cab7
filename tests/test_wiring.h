// The hooks the test fixtures install, as the programs' wiring does: each
// fixture calls the function of the highest layer its test program links
// (each one installs what the ones below it install). Tests that set a hook
// of their own (a test seam, a recording hook) still do so themselves.
#pragma once

#include "devices/report_file.h"
#include "engine/core/engine_hooks.h"
#include "gui/screen_hooks.h"
#include "reports/report_names.h"

// The engine's own hooks: the numeric pad, the error trace, the scan
// quantity and the time clock service.
inline void WireTestEngine() { InstallEngineHooks(); }

// ... and the report files named by the backup module's rule.
inline void WireTestReports() {
  WireTestEngine();
  SetReportFileNamer(&GetFilename);
}

// ... and the screen's hooks (editors, scanner links of the numeric entry,
// the main window as the boxes' parent, the FTP progress box); with the main
// window, picture grabs take it.
inline void WireTestScreens(QWidget* window = nullptr) {
  WireTestReports();
  InstallScreenHooks();
  if (window != nullptr) InstallScreenGrabber(window);
}
