// The hooks the test fixtures install, as the programs' wiring does: each
// fixture calls the function of the highest layer its test program links
// (each one installs what the ones below it install). Tests that set a hook
// of their own (a test seam, a recording hook) still do so themselves.
#pragma once

#include "devices/report_file.h"
#include "engine/register/engine_hooks.h"
#include "gui/screen_hooks.h"
#include "reports/report_key.h"
#include "reports/report_names.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"

// The engine's own hooks: the numeric pad, the register's dispatch for the
// keys the topics below it run, the error trace, the scan quantity and the
// time clock service.
inline void WireTestEngine() { InstallEngineHooks(); }

// ... and the reports' part of the terminal's hooks: the report files named
// by the backup module's rule, the REPORT key's body with its Z resets and
// the timed string reports. A fixture that sets one of them to a stand-in
// calls it again when it is done. The report consolidation is left to the
// tests of collecting over the network, which install it themselves (the
// others run a report of this terminal without it).
inline void WireTestReports() {
  WireTestEngine();
  SetReportFileNamer(&GetFilename);
  InstallZReset();
  InstallReportKey();
  InstallStringReports();
}

// ... and the screen's hooks (editors, scanner links of the numeric entry,
// the main window as the boxes' parent, the FTP progress box); with the main
// window, picture grabs take it.
inline void WireTestScreens(QWidget* window = nullptr) {
  WireTestReports();
  InstallScreenHooks();
  if (window != nullptr) InstallScreenGrabber(window);
}
