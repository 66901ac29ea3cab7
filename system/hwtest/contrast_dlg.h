// CONTRAST: sets the display contrast in 11 steps, "+" lengthening the bar
// (a lower stored value) and "-" shortening it. Each touch applies and keeps
// the value at once; CLOSE only leaves.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QButtonGroup;
class QKeyEvent;
class QProgressBar;

class ContrastDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit ContrastDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

  void getConValue();

 public slots:
  virtual void S_Contrast_buttonGroup_clicked(int id);
  virtual void S_Contrast_button_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QButtonGroup* group_;
  QProgressBar* bar_;
};

namespace hwtest {
void RunContrast(QWidget* parent);
}  // namespace hwtest
