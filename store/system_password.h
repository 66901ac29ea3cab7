// The S-mode (system clerk) password, asked through the screen before a step
// that cannot be undone. Keyed with the password echo. GUI thread.
#pragma once

// True when the programmed password was keyed. A password of 0000 is none:
// with `unsetPasses` nothing is asked and the step may go on, otherwise the
// step is refused. A wrong password shows "PASSWORD ERROR" and answers
// false, as does CANCEL.
bool AskSystemPassword(bool unsetPasses);
