/*
 * Builds the common frame of a test screen and hands back its four main widgets. The widgets
 * belong to their Qt parents, so HwForm only borrows the pointers and must not outlive the dialog.
 * MakePanelLabel then adds a test's own lines in the same body font.
 */
#include "system/hwtest/hw_form.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "gui/entry/dialog_services.h"
#include "gui/entry/fonts.h"
#include "gui/entry/text_conv.h"
#include "system/dialog_parts.h"

namespace hwtest {

namespace {
constexpr int kWidth = 800, kHeight = 480, kTitleHeight = 35;
const QColor kTitleColour(170, 170, 255), kBodyColour(116, 181, 255), kPanelColour(239, 239, 239);
}  // namespace

HwForm MakeHwForm(QDialog* dialog, const char* title, const char* body, const char* panel, const char* close) {
  dialog->setModal(true);
  dialog->setFixedSize(kWidth, kHeight);
  dialog->setFont(VeraMono(14));
  HwForm f{};
  f.title = MakeLabel(dialog, title, 0, 0, kWidth, kTitleHeight);
  f.title->setFrameStyle(QFrame::Box | QFrame::Plain);
  f.title->setFont(VeraMono(18));
  f.title->setAutoFillBackground(true);
  Fill(f.title, kTitleColour);
  f.body = new QFrame(dialog);
  f.body->setObjectName(body);
  // The body takes the 480 - 35 = 445 pixels under the title. CLOSE ends at 405 + 35 = 440 inside
  // it, which leaves a 5 pixel margin at the bottom.
  f.body->setGeometry(0, kTitleHeight, kWidth, kHeight - kTitleHeight);
  Fill(f.body, kBodyColour);
  f.panel = new QGroupBox(f.body);
  f.panel->setObjectName(panel);
  f.panel->setGeometry(5, 5, kWidth - 10, 395);
  Fill(f.panel, kPanelColour);
  f.close = MakeButton(f.body, close, 5, 405, kWidth - 10, 35);
  f.close->setText(toUniString(apubYesNo[kCloseCaption]));
  return f;
}

QLabel* MakePanelLabel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  QLabel* l = MakeLabel(parent, name, x, y, w, h);
  l->setFont(VeraMono(14));
  return l;
}

}  // namespace hwtest
