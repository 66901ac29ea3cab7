/*
 * Small helpers that create a widget with its object name, place and owning parent, and turn
 * engine text into a caption.
 */
#include "system/dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "entry/text_conv.h"
#include "store/func_key.h"

QString Caption(const char* text) { return toUniString(text, 0); }

QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setFocusPolicy(Qt::NoFocus);
  // Qt makes push buttons in a dialog auto-default, so Enter could otherwise press one.
  b->setAutoDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  l->setAlignment(Qt::AlignCenter);
  return l;
}
