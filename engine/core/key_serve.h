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

// A macro key that a task below the register plays through before it goes
// on: time activation's macros, one after another in the order they fired.
// The register's macro player installs itself here (InstallEngineHooks);
// until then nothing is played and the key is refused as a dropped event.
using MacroServeFn = int (*)(remote_global* ctx, key_event* ev);
void SetMacroServe(MacroServeFn fn);

// Opens the macro of the macro key ev and plays it to its end. 0, or the
// macro key's error (nothing is played then).
int ServeMacro(remote_global* ctx, key_event* ev);
