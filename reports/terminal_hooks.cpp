#include "reports/terminal_hooks.h"

#include "devices/report_file.h"
#include "engine/register/engine_hooks.h"
#include "engine/core/report_key.h"
#include "engine/remote/net_requests.h"
#include "reports/listings/super_macro.h"
#include "reports/report_consol.h"
#include "reports/report_key.h"
#include "reports/report_names.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"

void InstallTerminalHooks() {
  InstallEngineHooks();
  InstallNetRequests();
  InstallZReset();
  InstallReportKey();
  InstallStringReports();
  InstallReportConsolidation();
  // Report files are named by the backup module's rule.
  SetReportFileNamer(&GetFilename);
  // Report code 99 prints the super macro listing of the trace.
  SetKeyTracePrint(&Sub_SCAN_Prt_SuperMacro);
}
