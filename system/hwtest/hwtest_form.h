// The ground the hardware test forms are laid on: a frameless modal dialog
// of 800 x 480 in the forms' blue, the title strip across its top, the grey
// group box that holds a test's lines and the touch buttons; and the whole
// form most test screens share (title, body, panel, CLOSE along the bottom).
#pragma once
#include <QRect>
#include <QString>

class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace hwtest {

// "CLOSE" and "SAVE" of the common captions.
inline constexpr int kCloseCaption = 2, kSaveCaption = 3;

// Makes `dlg` a test form: modal, frameless, 800 x 480, its object name
// `name` (or `fallback` when null) and window caption `caption`.
void SetUpTestDialog(QDialog* dlg, const char* name, const char* fallback, const char* caption);
// A frame over `parent` in the forms' blue (116, 181, 255), "vera_mono" 14.
QFrame* MakeTestFrame(QWidget* parent, const char* name, const QRect& geometry);
// The title strip: 800 x 35 at the top, box frame, centred, (170, 170, 255),
// "vera_mono" 18.
QLabel* MakeTestTitle(QWidget* parent, const char* name, int width = 800);
// The grey group box (239, 239, 239) that holds the lines of a test.
QGroupBox* MakeTestGroup(QWidget* parent, const char* name, const QRect& geometry);
// A label with the text left-aligned (centred when `centred`).
QLabel* MakeTestLabel(QWidget* parent, const char* name, const QRect& geometry, bool centred = false);
// A touch button: no focus, never the default button.
QPushButton* MakeTestButton(QWidget* parent, const char* name, const QRect& geometry);
// The keys that close a test form as its close button does: the register
// keyboard's DONE (1000 + function code 37) and Escape.
bool IsCloseKey(int key);
// Engine text for a label, and for a button caption.
QString LabelText(const char* text);
QString ButtonText(const char* text);

struct HwForm {
  QLabel* title;
  QFrame* body;
  QGroupBox* panel;
  QPushButton* close;
};

// The shared form on `dialog` (modal, 800 x 480, "vera_mono" 14): the title
// strip, the body frame under it, the panel in the body and CLOSE along the
// bottom, named as given.
HwForm MakeHwForm(QDialog* dialog, const char* title, const char* body, const char* panel, const char* close);
// A label of the panel in the body font, text centred.
QLabel* MakePanelLabel(QWidget* parent, const QString& name, int x, int y, int w, int h);

}  // namespace hwtest
