// The GUI-task side of the time-activated changes: the steps the hand-off
// runner runs for the codes the scheduler queued (3 macros, 8 price level,
// 9 screen level, 10 keyboard level). Each asks first where the entry's
// prompt flag says so, applies the change to the register context, keeps
// it as the programmed default and shows it.
#pragma once

struct remote_global;

void TimeActPrcProc(remote_global* ctx);   // hand-off code 8
void TimeActKbdProc(remote_global* ctx);   // hand-off code 9
void TimeActRKbdProc(remote_global* ctx);  // hand-off code 10
// Hand-off code 3: plays the queued macros as their macro keys (400 + n)
// and empties the queue, also of the macros skipped in OFF mode or refused.
void TimeActMacroProc(remote_global* ctx);
