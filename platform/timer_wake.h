// The timer task's idle wait and its wake: while the task's next passes
// would only count, it waits them out at once, and whatever changes
// something its passes look at wakes it.
#pragma once
#include "platform/kernel.h"

// Waits up to `ticks` ticks, ended early by TimerWake. A wake ends the wait
// at the end of the tick it came in, so the pass it calls for runs on the
// tick it would have run on. Returns the ticks waited, 1..ticks. A wake
// that comes while nobody waits ends the next wait after its first tick.
// With a sleep source (SetSleepSource) the wait goes tick by tick through it.
ULONG TimerIdleWait(ULONG ticks);
// Called by whatever changes something the timer task's passes look at.
void TimerWake();
