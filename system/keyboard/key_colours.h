// Colours of the keyboard screens: key buttons carry their mark as the
// palette's button colour, areas their background as the window colour.
#pragma once
#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor kKeyFeed(0, 170, 255);      // a feed key, and a key the keyboard test saw
inline const QColor kKeySelected(0, 255, 0);    // the key being programmed
inline const QColor kKeyLeft(185, 185, 185);    // a key selected before
inline const QColor kKeyUntested(150, 150, 150);  // a key the keyboard test has not seen yet

inline void SetButtonColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Button, c);
  w->setPalette(pal);
}

inline QColor ButtonColour(const QWidget* w) { return w->palette().color(QPalette::Button); }

// Only the window role: the children keep their own button colours.
inline void SetAreaColour(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}
