// Key handlers of modules that are not built yet. Each refuses its key as a
// dropped event; a module that builds one deletes its line here.
#include "engine/core/handlers.h"
#include "engine/core/report_key.h"

// The name is kept for a breakpoint here.
int RegNotBuilt([[maybe_unused]] const char* name) { return -302; }

// The report key's backup (98) and key trace print (99).
int RegFuncReportService(remote_global*, int, int) { return RegNotBuilt("RegFuncReport 98/99"); }
