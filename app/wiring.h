// Every hook of the terminal program is installed here: the part it shares
// with the key-script runner (InstallTerminalHooks), the screen's hooks when
// it runs with its window, and the window's own once it exists.
#pragma once

class QWidget;

// Once at start-up, before the memory is opened; `screen` false without the
// main window (--headless).
void WireTerminal(bool screen);

// Once the main window exists: picture grabs and the print-screen key's
// commands use it.
void WireTerminalWindow(QWidget* window);
