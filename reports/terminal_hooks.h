// The hooks through which the register's keys reach the other layers: the
// engine's own (numeric pad, error trace, scan quantity, time clock), the
// requests to other terminals, the REPORT key's body with its Z resets, the
// timed string reports, the report consolidation, the report files' names
// and the key trace print of report code 99. Every program that runs the
// terminal's keys (zoq900, with or without its window, and the key-script
// runner) installs them from its wiring, so that a key does the same in each
// of them.
#pragma once

// Called once at start-up, before the memory is opened.
void InstallTerminalHooks();
