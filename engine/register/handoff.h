// The GUI side of the hand-off ring: the action of each hand-off code, run
// in the GUI task when the main window's hand-off timer fires (or by the
// headless runner).
#pragma once

struct remote_global;

// Runs the code in ubDelayStart (RegLoopHandler's work): the code's action,
// then frees the hand-off for the next code.
void RegLoopHandler(remote_global* ctx);
