// Small pieces the table service dialogs share: their buttons and labels
// built the terminal's way (no keyboard focus, never a default button), and
// the key handling of a dialog that only knows DONE.
#pragma once
#include <QColor>

class QDialog;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;


QPushButton* MakeTableButton(QWidget* parent, const char* name);
QLabel* MakeTableLabel(QWidget* parent, const char* name, int x, int y, int w, int h);
// A title bar label: centred, boxed, in the dialogs' title colour.
QLabel* MakeTableTitle(QWidget* parent, const char* name, int x, int y, int w, int h);
inline QColor TitleColour() { return QColor(170, 170, 255); }

// True when the key is DONE or Escape (the dialog then closes or cancels);
// every other key is taken and dropped, so that neither the main window
// behind the dialog nor QDialog's own Escape handling acts on it.
bool IsCloseKey(QKeyEvent* event);
