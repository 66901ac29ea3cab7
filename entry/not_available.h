// The message for a screen that lives in a higher layer and is reached
// through an opener the screen installs at start-up: where nothing
// installed it (a program without the main window), the entry says so
// instead of doing nothing.
#pragma once

// A "NOTIFICATION" box over the main window with the caption (the engine's
// single-byte text of the entry touched) and "NOT AVAILABLE" under it;
// returns when the box is closed. No key click: the handler of the touched
// button has sounded it.
void ShowNotAvailable(const char* caption);
