/*
 * Supplies the building blocks of the test screens: dialog setup, coloured frames, labels, buttons
 * and text conversion. A screen either assembles these itself after SetUpTestDialog or takes the
 * whole layout from MakeHwForm, which is made of the same pieces. Each widget is created under the
 * given parent, which owns and deletes it. Object names matter beyond lookup, since the frame and
 * group colours are bound to them.
 */
#include "system/hwtest/hwtest_form.h"

#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "system/dialog_parts.h"

namespace hwtest {

void SetUpTestDialog(QDialog* dlg, const char* name, const char* fallback, const char* caption) {
  dlg->setObjectName(QString::fromLatin1(name != nullptr ? name : fallback));
  // Replaces all window flags given earlier. Qt hides a widget when its flags change, so this
  // belongs before the dialog is shown.
  dlg->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  dlg->setModal(true);
  dlg->setFixedSize(800, 480);
  dlg->setWindowTitle(QString::fromLatin1(caption));
}

QFrame* MakeTestFrame(QWidget* parent, const char* name, const QRect& geometry) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setGeometry(geometry);
  // The selector limits the colour to the widget of this name; a bare rule would also spread to
  // its children. The name must therefore equal the object name set above.
  frame->setStyleSheet(QString("#%1 { background-color: rgb(116, 181, 255); }").arg(name));
  frame->setFont(VeraMono(14));
  return frame;
}

QLabel* MakeTestTitle(QWidget* parent, const char* name, int width) {
  auto* title = new QLabel(parent);
  title->setObjectName(QString::fromLatin1(name));
  title->setGeometry(0, 0, width, 35);
  title->setAlignment(Qt::AlignCenter);
  title->setFrameShape(QFrame::Box);
  title->setAutoFillBackground(true);
  title->setStyleSheet("background-color: rgb(170, 170, 255);");
  title->setFont(VeraMono(18));
  return title;
}

QGroupBox* MakeTestGroup(QWidget* parent, const char* name, const QRect& geometry) {
  auto* group = new QGroupBox(parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(geometry);
  group->setStyleSheet(QString("#%1 { background-color: rgb(239, 239, 239); }").arg(name));
  return group;
}

QLabel* MakeTestLabel(QWidget* parent, const char* name, const QRect& geometry, bool centred) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

QPushButton* MakeTestButton(QWidget* parent, const char* name, const QRect& geometry) {
  return MakeButton(parent, QString::fromLatin1(name), geometry.x(), geometry.y(), geometry.width(),
                    geometry.height());
}

// DONE arrives as key code 1000 + 37 = 1037, outside Qt's own named keys, so it is compared as a
// plain number.
bool IsCloseKey(int key) { return key == kKeyDone || key == Qt::Key_Escape; }

QString LabelText(const char* text) { return toUniString2(text, 0); }
QString ButtonText(const char* text) { return toUniString(text, 0); }

HwForm MakeHwForm(QDialog* dialog, const char* title, const char* body, const char* panel, const char* close) {
  constexpr int kWidth = 800, kHeight = 480, kTitleHeight = 35;
  dialog->setModal(true);
  dialog->setFixedSize(kWidth, kHeight);
  dialog->setFont(VeraMono(14));
  HwForm f{};
  f.title = MakeTestTitle(dialog, title, kWidth);
  // The body starts at y = 35, so CLOSE at 405 inside it lies at 440 on the dialog and ends at
  // 475, 5 pixels above the edge.
  f.body = MakeTestFrame(dialog, body, QRect(0, kTitleHeight, kWidth, kHeight - kTitleHeight));
  f.panel = MakeTestGroup(f.body, panel, QRect(5, 5, kWidth - 10, 395));
  f.close = MakeTestButton(f.body, close, QRect(5, 405, kWidth - 10, 35));
  f.close->setText(ButtonText(apubYesNo[kCloseCaption]));
  return f;
}

QLabel* MakePanelLabel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  // The temporary Latin-1 bytes live until the call ends, which is enough because MakeTestLabel
  // copies the name into a QString.
  QLabel* l = MakeTestLabel(parent, name.toLatin1().constData(), QRect(x, y, w, h), true);
  l->setFont(VeraMono(14));
  return l;
}

}  // namespace hwtest
