// What a test may look at in the task kernel, for tests only: whether a task
// or a caller is blocked in a wait. A test waits for that instead of
// sleeping and hoping the other thread got there.
#pragma once
#include "platform/kernel.h"

// True while the task `tid` waits in ev_receive and has looked at the
// events pending since the last ev_send to it (a send makes it look again
// before it counts as waiting).
bool TaskWaitsForEvents(ULONG tid);
// How many callers wait in sm_p on the semaphore `smid` (0 for an unknown
// identifier).
ULONG SemWaiters(ULONG smid);
