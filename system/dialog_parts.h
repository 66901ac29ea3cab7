// Pieces the port and printer driver dialogs build their forms from.
#pragma once
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Engine text as a caption.
QString Caption(const char* text);
// A touch button: no focus, never the default button.
QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h);
// A label with its text centred.
QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h);
