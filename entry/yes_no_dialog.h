// The modal yes/no question box. Modes: 999 closes itself after 1.2 s
// (three answers: yes, NO, time-out); 997 and 998 the same in an enlarged
// box with an ACCEPT button (disabled in 997); 107 waits until the Dallas
// key of the running sale is put back; 108 reads a new Dallas key (RESET and
// CANCEL buttons). Construct, setTitle, setContent, setMode when wanted,
// exec() (1 yes, accepted or a key taken; 0 no or time-out), then GetYesNo
// or the Dallas members, destroy.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <QTimer>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

class Confirm_yn_Dlg : public EntryDialog {
  Q_OBJECT

 public:
  static constexpr uint16_t kModeDallasBack = 107;  // put back the sale's Dallas key
  static constexpr uint16_t kModeDallasRead = 108;  // read a new Dallas key
  static constexpr uint16_t kModeAcceptOff = 997;   // enlarged, ACCEPT disabled, time-out
  static constexpr uint16_t kModeAcceptOn = 998;    // enlarged, ACCEPT enabled, time-out
  static constexpr uint16_t kModeTimeOut = 999;     // closes itself after 1.2 s

  explicit Confirm_yn_Dlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                          Qt::WindowFlags flags = Qt::FramelessWindowHint);

  void GetYesNo(unsigned char* answer) const { *answer = ubYesNo; }
  uint16_t mode() const { return mode_; }

  char aubDallasKeyText[16] = {};  // the Dallas key read: 14 hexadecimal characters, then zero bytes
  uint8_t ubResetFlag = 0;         // RESET was pressed in a Dallas key mode

 public slots:
  virtual void setMode(unsigned short mode);
  virtual void Monitering_Dallas();
  virtual void setTitle(const QString& text);
  virtual void setContent(const QString& text);
  virtual void Confirm_yn_button_Yes_clicked();
  virtual void Confirm_yn_button_No_clicked();
  virtual void languageChange();
  void TimerClose();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void Click() const;
  // While ubChkDallas holds the box (mode 107): shows the error and answers true.
  bool RefusedForDallas() const;
  void Answer(int result);
  void AcceptDallas();

  QFrame* frame_;
  QLabel* title_;
  QLabel* content_;
  QPushButton* yes_;
  QPushButton* no_;
  uint8_t ubYesNo = 1;
  uint16_t mode_ = 0;
  QTimer timer_;
  bool hardwareKey_ = false;
};
