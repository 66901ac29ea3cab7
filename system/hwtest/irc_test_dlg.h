// IRC SYSTEM TEST, the network line test: asks a range of registers, then
// visits one register of the range every two seconds, cycle after cycle, and
// counts for each position the visits without a link (TO), the visits that
// passed (SU) and those that failed after the link was made (FA). The
// exchange is the device layer's (IRC_SystemTest): it reaches only the line
// test address of a register of the group, and every wait of it is bounded,
// so a peer that takes the link and never answers is counted as a failure.
// After 100 cycles the status line reads "IRC TEST END" and the visits stop.
#pragma once
#include <QDialog>
#include <cstdint>

#include "entry/macro_hold.h"

class QKeyEvent;
class QLabel;
class QTimer;

namespace hwtest {
// Texts of the network popup and the line test.
extern const char* const IRC_Desc[11];
}  // namespace hwtest

class IrcTestDlg : public EntryDialog {
  Q_OBJECT
 public:
  explicit IrcTestDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                      Qt::WindowFlags flags = Qt::FramelessWindowHint);

  static constexpr int kPositions = 32;
  static constexpr int kCells = 33;
  static constexpr int kCycles = 100;
  static constexpr int kSelectMs = 500;
  static constexpr int kVisitMs = 2000;

 public slots:
  virtual void S_Irc_button_Close_clicked();
  virtual void languageChange();
  void IrcSel_StEd();
  void IrcTest();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  // A register number 1..32 asked under `title`; false when cancelled.
  bool AskRegister(const char* title, uint8_t* out);
  void ShowPosition(int pos, int reg);

  uint8_t ubStartRegNum = 0;
  uint8_t ubEndRegNum = 0;
  uint8_t ubTestPos = 0;
  uint16_t uwTestCycle = 0;
  // Index = position 1..32; 0 is not used.
  int32_t aslTimeoutCnt[kPositions + 1] = {};
  int32_t aslSuccessCnt[kPositions + 1] = {};
  int32_t aslFailCnt[kPositions + 1] = {};
  QTimer* IrcSelTimer;
  QTimer* IrcTestTimer;
  QLabel* regLabels_[kCells + 1] = {};
  QLabel* toLabels_[kCells + 1] = {};
  QLabel* suLabels_[kCells + 1] = {};
  QLabel* faLabels_[kCells + 1] = {};
  QLabel* status_;
};

namespace hwtest {
// The line test without a parent, as the bridge's DspIrcSysTest runs it.
void RunIrcSysTest();
}  // namespace hwtest
