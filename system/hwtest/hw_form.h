// The form the hardware test screens share: 800 x 480, frameless and modal,
// the boxed title strip across the top, the blue body under it with the grey
// panel that holds a test's widgets, and CLOSE along the bottom.
#pragma once
#include <QString>

class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace hwtest {

// DONE of the keyboard: closes a test screen as Escape does.
inline constexpr int kKeyDone = 1037;
// "CLOSE" and "SAVE" of the common captions.
inline constexpr int kCloseCaption = 2, kSaveCaption = 3;

struct HwForm {
  QLabel* title;
  QFrame* body;
  QGroupBox* panel;
  QPushButton* close;
};

// Names: the title label, the body frame, the panel and the close button.
HwForm MakeHwForm(QDialog* dialog, const char* title, const char* body, const char* panel, const char* close);
// A label of the panel in the body font, text centred.
QLabel* MakePanelLabel(QWidget* parent, const QString& name, int x, int y, int w, int h);

}  // namespace hwtest
