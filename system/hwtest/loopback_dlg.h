// SERIAL & IRC LOOPBACK: the four serial ports (each with its loopback plug)
// and the terminal's own TCP link, checked one a second, each row showing
// SUCC or FAIL. The run starts a second after opening and stops after the
// network row.
#pragma once
#include <QDialog>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QTimer;

class LoopbackDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit LoopbackDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

  static constexpr int kSteps = 5;
  static constexpr int kStepMs = 1000;

 public slots:
  virtual void DoLoopBackTest();
  virtual void S_Loopback_button_Close_clicked();
  virtual void languageChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();

  QTimer* timer_;
  int step_ = 0;
  QLabel* rows_[kSteps];
  QLabel* results_[kSteps];
};

namespace hwtest {
void RunLoopbackTest(QWidget* parent);
}  // namespace hwtest
