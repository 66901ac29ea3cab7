// The hooks through which the lower layers reach the screen: the program-mode
// editors the entry lists open, the numeric entry's scanner links, the main
// window as parent of the common boxes, the FTP send's progress box, and the
// main window as the screen a picture grab (GetFb) takes. The terminal's
// wiring installs them when it runs with its window; without them those
// paths do without a screen.
#pragma once

class QWidget;

// Everything but the grab, which needs the window.
void InstallScreenHooks();

// GetFb takes its picture from `window` (from any task; the grab runs in the
// GUI thread). Defined with the main window's start-up.
void InstallScreenGrabber(QWidget* window);
