// The X/TIME information screen: date and time (refreshed every 400 ms),
// operator and register, maker, application and version, own address, PLU
// count, current touch-key screen and the power-fail count with its RESET.
//
// Use: construct, exec() (0), destroy; the bridge's XTimeDisplayMain does
// it for the X/TIME key. GUI thread only.
#pragma once
#include <QDialog>
#include <QTimer>

#include <string>

class QLabel;
class QPushButton;

// A line of the screen in its field: four blanks, then the text cut to 39
// characters.
std::string XTimeField(const char* text);

class XTimeDsp : public QDialog {
  Q_OBJECT

 public:
  explicit XTimeDsp(QWidget* parent = nullptr, const char* name = nullptr);
  ~XTimeDsp() override;

 public slots:
  virtual void XTimeDspClose_clicked();
  virtual void XTimeDspReset_clicked();
  virtual void languageChange();
  // The 400 ms refresh: date and time, then one code of the key queue (a
  // mode-lock move away from REG waits for REG from the event loop, never
  // inside this slot).
  void XTimeDisplaySub();

 private:
  void init();
  void ShowClock();
  void ShowPowerFail();
  void SetLine(QLabel* label, const char* text);

  QTimer timer_;
  QLabel* lines_[9] = {};
  QLabel* tc_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* close_ = nullptr;
};
