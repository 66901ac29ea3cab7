// Captioned buttons and labels of the table service forms.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "system/dialog_parts.h"

// The caption is set after MakeLabel has placed the label; name goes to MakeLabel only and is not
// the text shown.
inline QLabel* FormLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  QLabel* l = MakeLabel(parent, name, x, y, w, h);
  l->setText(text);
  return l;
}

// Works like FormLabel, on a button from MakeButton.
inline QPushButton* FormButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  QPushButton* b = MakeButton(parent, name, x, y, w, h);
  b->setText(text);
  return b;
}
