// The one message for a function of the screen that is not built yet: the
// report, program and system menus and the paid-receipt view show it until
// their own screens replace it.
#pragma once
#include <QString>

// Key click, then a "NOTIFICATION" box over the main window with `what` and
// "NOT AVAILABLE YET" under it; returns when the box is closed.
void ShowNotAvailable(const QString& what);
