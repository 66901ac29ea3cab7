// The hooks through which the layers below the engine, and the topics below
// the register, reach it: the numeric pad's buttons into the register, the
// keys that handlers and tasks run through the state tables and the macros
// they play, the errors the bridge shows into the trace, the keyed quantity
// before a scan, and the time clock's side of the clock in/out dialog. Each
// program that runs the engine calls InstallEngineHooks from its wiring;
// until then those hooks do nothing.
#pragma once

void InstallEngineHooks();
