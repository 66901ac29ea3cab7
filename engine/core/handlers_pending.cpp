// Key handlers of modules that are not built yet. Each refuses its key as a
// dropped event; a module that builds one deletes its line here.
#include "engine/core/handlers.h"
#include "engine/core/report_key.h"

// The name is kept for a breakpoint here.
int RegNotBuilt([[maybe_unused]] const char* name) { return -302; }

// The report key's key trace print (99); its backup (98) is run by the
// report engine itself.
int RegFuncReportService(remote_global* ctx, int code, int digit) {
  if (code == 99) return RegFuncKeyTrace(ctx, digit);
  return RegNotBuilt("RegFuncReport");
}
