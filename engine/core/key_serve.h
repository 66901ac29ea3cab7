// Keys that a handler or a task below the register makes and runs through
// the state tables itself: AUTO CASH's CASH, a handheld order's keys, a
// peer's request to sign an employee off, a timed screen level. The
// register's dispatch lies above them and installs itself here
// (InstallEngineHooks); until then such a key is refused as a dropped event.
#pragma once

struct remote_global;
struct key_event;

using KeyServeFn = int (*)(remote_global* ctx, key_event* ev, int mode);
void SetKeyServe(KeyServeFn fn);

// Runs the key as the register's ProcessKeysServ does: any context, mode 2
// returns the handler's own result on success.
int ServeKey(remote_global* ctx, key_event* ev, int mode);
