// The S-mode (system clerk) password asked before a step that cannot be
// undone. Keyed with the password echo; nothing is asked while the password
// is 0000 (no password). GUI thread.
#pragma once

// True when the password was keyed right or none is set; a wrong password
// shows "PASSWORD ERROR" and answers false, as does CANCEL.
bool AskSystemPassword();
