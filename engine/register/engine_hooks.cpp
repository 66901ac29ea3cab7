#include "engine/register/engine_hooks.h"

#include <cstdint>

#include "devices/scanner.h"
#include "engine/core/key_serve.h"
#include "engine/register/screen_keys.h"
#include "engine/core/trace.h"
#include "engine/register/dispatch.h"
#include "engine/register/macro.h"
#include "engine/register/scan_line.h"
#include "engine/timeclock/time_io.h"
#include "store/bridge.h"

void InstallEngineHooks() {
  SetNumPadInput(&RegNumBtnClick);
  // The keys the topics below the register run through the state tables.
  SetKeyServe(&ProcessKeysServ);
  // A macro key they play through at once.
  SetMacroServe([](remote_global* ctx, key_event* ev) {
    const int rc = RegFuncMacro(ctx, ev);
    if (rc >= 0) RunMacro(ctx);
    return rc;
  });
  // An error the bridge shows goes into the trace: its code, then the
  // bridge's mark (790 the notification line, 700 a box).
  SetErrorTraceHook([](int code, int mark) {
    SaveSuperMacro(int32_t(code), TK_ERROR);
    PutDbgSuperMacro(mark);
  });
  SetScanEntryHook(&DirectMultiplication);
  TmIOService tmio;
  tmio.init = &InitTmIO;
  tmio.choose = &SetTmIOData;
  tmio.save = &SaveTmIO;
  SetTmIOService(tmio);
}
