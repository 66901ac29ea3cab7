// The background colours of the FTP dialogs' forms.
#pragma once
#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor kFtpTitleColour(170, 170, 255);
inline const QColor kFtpBodyColour(116, 181, 255);

// Fills the widget's background with `colour`.
inline void PaintFtpBackground(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
}
