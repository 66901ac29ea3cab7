// The Qt timers of a screen moved on by the test instead of waited for. A
// timer fires through the timer event Qt delivers when its time has come;
// the test delivers those events itself, as if the time had passed, so a
// check that nothing more happens needs no wait on the clock.
#pragma once

class QObject;

// Moves the clock of the timers on by `ms` milliseconds: those of `root` and
// everything under it (none when root is null) and the application's
// single-shot timers (QTimer::singleShot). Each fires in the order they fall
// due, a repeating one as often as its interval fits, and a timer that a
// firing starts or starts anew counts from that moment. After each firing,
// and at the end, the events waiting are handled as a turn of the event
// loop handles them (timers the real clock has made due among them). The
// timers keep their place on the real clock; nothing is waited for.
void AdvanceTimers(QObject* root, int ms);
