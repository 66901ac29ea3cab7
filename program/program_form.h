// The ground every program-mode form is laid on: the blue frame with the
// terminal's font and the title bar across its top.
#pragma once
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// A frame over `parent` at `geometry` in the forms' blue, its font
// "vera_mono" at `size`; its style names only itself, so the widgets on it
// keep their own colours.
QFrame* MakeProgramForm(QWidget* parent, const QString& name, const QRect& geometry = QRect(0, 0, 800, 480),
                        int size = 14);
// The title bar across the top of `form`, 35 high, its text centred in
// "vera_mono" at 18.
QLabel* MakeProgramTitle(QWidget* form, const QString& name, int width = 800);
