// The hooks through which the register's keys reach the layers above the
// engine: the requests to other terminals, the REPORT key's body with its Z
// resets, the timed string reports, the report consolidation and the key
// trace print of report code 99. Every program that runs the terminal's keys
// (zoq900, with or without its window, and the key-script runner) installs
// them here, so that a key does the same in each of them.
#pragma once

// Called once at start-up, before the memory is opened.
void InstallTerminalHooks();
