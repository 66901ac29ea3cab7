// The aging (burn-in) test: a cycle of 46 steps, one a second, over the
// SRAM, the NAND and NOR flash, the network stack, the printers (print mode),
// the contrast, the LEDs, the LCD and the rear display, until a check fails
// or a touch and yes ends it. Steps can be left out by the switch bits of
// byte 96 of the memory allocation record.
#pragma once
#include <QDialog>
#include <cstdint>

#include "platform/clock.h"

class QLabel;
class QMouseEvent;
class QTimer;

namespace hwtest {
// The start of the running test, the contrast at its start, and the count
// of the clock's rear display updates, kept from one test to the next.
extern date_time m_td;
extern uint8_t ubConSave;
extern uint16_t uw_cnt;
}  // namespace hwtest

class S_AgingTestDlg : public QDialog {
  Q_OBJECT
 public:
  explicit S_AgingTestDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);

  static constexpr int kStepsPerCycle = 46;
  static constexpr int kTickMs = 1000;
  // Step switches: a set bit leaves that step's check out.
  static constexpr uint8_t kSkipSram = 0x01, kSkipNand = 0x04, kSkipNor = 0x08, kSkipLoopback = 0x10,
                           kSkipContrast = 0x20, kSkipLcd = 0x40, kSkipRear = 0x80;

  uint32_t stepCount() const { return count_; }
  // Closing by any way puts back what the run changed.
  void reject() override;

 public slots:
  virtual int sramTest();
  virtual int nandTest();
  virtual int norTest();
  virtual int lcdContrastTest(int n);
  virtual int lcdBDTest();
  virtual int loopbackTest();
  virtual void setMode(unsigned char mode);
  virtual void agingTest();
  virtual int rearDispTest();
  virtual void agingTime();
  virtual void TestFail();
  virtual void languageChange();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void init();
  // The printer watch of print mode: true when a printer is at fault.
  bool PrinterFault();
  // Runs a check of steps 1 to 4 on its line: true when it passed.
  bool Check(QLabel* line, const char* name, int (S_AgingTestDlg::*check)(), bool announce);
  void Show(QLabel* l, const char* text);
  // Buzzer off, timers stopped, the contrast of the start, the rear display cleared.
  void Restore();

  QTimer* stepTimer_;
  QTimer* clockTimer_;
  uint32_t count_ = 0;
  uint8_t mode_ = 0;
  uint8_t rearBusy_ = 0;
  int32_t pattern_ = 0;
  QLabel* time1_;
  QLabel* time2_;
  QLabel* cycle_;
  QLabel* sram_;
  QLabel* nand_;
  QLabel* nor_;
  QLabel* irc_;
  QLabel* rear_;
  QLabel* print_;
};

namespace hwtest {
// Runs the aging test over `parent` in `mode` (0 without print, 1 with),
// the print-screen key's screen saver held off while it runs.
void RunAgingTest(QWidget* parent, uint8_t mode);
}  // namespace hwtest
