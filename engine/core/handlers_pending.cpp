// Key handlers of modules that are not built yet. Each refuses its key as a
// dropped event; a module that builds one deletes its line here.
#include "engine/core/handlers.h"

// The name is kept for a breakpoint here.
int RegNotBuilt([[maybe_unused]] const char* name) { return -302; }

int RegFuncReport(remote_global*, key_event*) { return RegNotBuilt("RegFuncReport"); }
int RegFuncTmIO(remote_global*, key_event*) { return RegNotBuilt("RegFuncTmIO"); }
