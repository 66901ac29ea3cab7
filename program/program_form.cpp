/*
 * Builds the two widgets a program-mode screen starts from, its coloured frame and its title bar,
 * each a child of the widget passed in, so that Qt deletes it along with that parent.
 */
#include "program/program_form.h"

#include <QFrame>
#include <QLabel>

#include "entry/fonts.h"

QFrame* MakeProgramForm(QWidget* parent, const QString& name, const QRect& geometry, int size) {
  auto* form = new QFrame(parent);
  form->setObjectName(name);
  form->setGeometry(geometry);
  // The name goes into the style selector unescaped, so it has to be a plain identifier.
  form->setStyleSheet(QString("#%1 { background-color: rgb(116, 181, 255); }").arg(name));
  form->setFont(VeraMono(size));
  return form;
}

QLabel* MakeProgramTitle(QWidget* form, const QString& name, int width) {
  auto* title = new QLabel(form);
  title->setObjectName(name);
  title->setGeometry(0, 0, width, 35);
  title->setAlignment(Qt::AlignCenter);
  title->setFrameShape(QFrame::Box);
  title->setAutoFillBackground(true);
  title->setStyleSheet("background-color: rgb(170, 170, 255);");
  title->setFont(VeraMono(18));
  return title;
}
