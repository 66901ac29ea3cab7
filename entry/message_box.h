// The small modal box of the terminal: a message with a CLOSE button, a note
// that closes itself, an error with the error buzzer, a card swipe request
// (ends when a track was read), a wait for a mode-lock position, and the box
// that stands while a PLU copy runs. Construct, set title, content and the
// members the mode needs, setMode, then setBuzzer/SetTimer when wanted,
// exec(), read aubTrackData after a good card read, destroy.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <QTimer>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

class ConfirmDlg : public EntryDialog {
  Q_OBJECT

 public:
  // Modes of setMode.
  static constexpr uint16_t kModeNoButton = 3;     // no button: ends by SetTimer, CLEAR or DONE
  static constexpr uint16_t kModeCopyPlu = 74;     // as 3; runs the PLU copy after 500 ms
  static constexpr uint16_t kModeCardRead = 222;   // ends with 1 when a track of uwTrackKind was read
  static constexpr uint16_t kModeWaitMode = 765;   // ends with 1 when the mode lock stands at uwWaitMode

  explicit ConfirmDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                      Qt::WindowFlags flags = Qt::FramelessWindowHint);

  uint16_t uwTrackKind = 0;     // 2 track 2; 1 or 3 track 3; else no track is read
  char aubTrackData[200] = {};  // the track read, NUL-terminated
  uint16_t uwWaitMode = 0;      // mode code 8200..8207 that ends a mode-765 box

  uint16_t mode() const { return mode_; }

 public slots:
  virtual void Confirm_button_close_clicked();
  virtual void setTitle(const QString& text);
  virtual void setContent(const QString& text);
  virtual void setBuzzer(int tone, int ms);
  virtual void setMode(unsigned short mode);
  virtual void DoCopyPlu();
  virtual void Monitering_Mcr2();
  virtual void Monitering_Mcr3();
  virtual void ReadTrack_Data();
  virtual void SetTimer(unsigned long ms);
  virtual void CheckModeComp();
  virtual void languageChange();
  void timerDone();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void NoButtonLayout();
  // Stops every timer and ends exec() with `result`.
  void Finish(int result);

  QFrame* frame_;
  QLabel* title_;
  QLabel* content_;
  QPushButton* close_;
  bool savedDialogOpen_ = false;
  bool modeWait_ = false;  // this box set Shell().ModeWait() to 2
  uint16_t mode_ = 0;
  QTimer readTimer_;
  QString track3_;
  QTimer track3Timer_;
  QTimer track2Timer_;
  QTimer actionTimer_;
  QString track2_;
  bool track2Taken_ = false, track3Taken_ = false;
  QTimer closeTimer_;
};
