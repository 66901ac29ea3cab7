#include "gui/tableservice/table_widgets.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "entry/dialog_services.h"

QPushButton* MakeTableButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QLabel* MakeTableLabel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

QLabel* MakeTableTitle(QWidget* parent, const char* name, int x, int y, int w, int h) {
  QLabel* l = MakeTableLabel(parent, name, x, y, w, h);
  l->setFrameStyle(QFrame::Box | QFrame::Plain);
  l->setLineWidth(1);
  l->setAlignment(Qt::AlignCenter);
  Fill(l, TitleColour());
  return l;
}

bool IsCloseKey(QKeyEvent* event) {
  event->accept();
  return event->key() == kKeyDone || event->key() == Qt::Key_Escape;
}
