#include "store/bridge.h"
// The screen saver and the screen-capture notice box, and the shell service
// that opens and closes the saver: an idle timer (reset by every key, touch
// and pointer move of the application) opens it after the programmed minutes.
//
// The saver covers the screen with a floating logo ("logo.jpg") or a slide
// show ("logo01.jpg" .. "logo50.jpg"), keeps the customer display's idle text
// running, switches the display off after ten minutes, and closes on the
// first touch or key (not while the mode lock stands at OFF), or when the
// saver-shown bit of xComRgv is cleared, or through CloseScreenSaver.
//
// The capture box says what a capture command does, runs its slow part half a
// second after it is shown (delete all captures, copy them to the SD card or a
// USB stick) and closes itself.
//
// GUI thread only, except where a function says otherwise.
#pragma once
#include "entry/macro_hold.h"
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>

class QFrame;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;

class ScreenSaver;

// 1 while the screen saver is shown (any thread may read it).
extern std::atomic<uint8_t> g_ubSaverFlag;
// The saver shown, or null.
extern ScreenSaver* pScreenDlg;
// Seconds since the saver opened; seconds since the last slide change; the
// last slide number tried (0..50).
extern int32_t g_slCnt;
extern uint8_t g_ubCnt;
extern uint8_t g_ubImgCnt;
// The capture box's pending command: 0 none, 1 capture taken, 2 delete all,
// 3 copy all to the SD card, 4 copy all to the USB stick.
extern int g_nScreenMode;

class ScreenSaver : public EntryDialog {
  Q_OBJECT

 public:
  ScreenSaver(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
              Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~ScreenSaver() override;

  // Closes the saver from outside, as a touch would (the OFF mode lock
  // does not hold it).
  void CloseScreenSaver();

  // Where and how large the logo is now.
  QRect LogoRect() const;
  bool Rotating() const { return rotating_; }
  bool Running() const;  // the timers run

 public slots:
  virtual void MonitoringDallas();
  virtual void doTimer();
  virtual void doViewTime();
  virtual void languageChange();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Escape or the window system closing it is a wake-up like any key.
  void reject() override;

 private:
  void init();
  // A touch, move or key: the display is busy; unless the mode lock stands
  // at OFF, the saver closes.
  void WakeUp();
  void Finish();
  // Loads `path` into the logo; its size, 0 x 0 when it does not load.
  void LoadPicture(const QString& path);
  void MoveFloating();
  void NextSlide();

 public:
  QFrame* ScreenSaver_frame = nullptr;
  QLabel* zoq9000_logo = nullptr;
  int32_t slLogoWidth = -1;
  int32_t slLogoHeight = -1;
  uint8_t ubMoveDown = 1;
  uint8_t ubMoveRight = 1;
  int32_t slLogoY = 0;
  int32_t slLogoX = 0;
  QTimer xViewTimer;
  QTimer xTickTimer;

 private:
  bool rotating_ = false;
  bool closing_ = false;
};

class ScreenCaptureDlg : public EntryDialog {
  Q_OBJECT

 public:
  ScreenCaptureDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
                   Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);
  ~ScreenCaptureDlg() override;

 public slots:
  virtual void setContents(const QString& text);
  virtual void setTitle(const QString& text);
  // Runs the command of `mode` (g_nScreenMode) 500 ms from now, then closes.
  virtual void doDelay(int mode);
  virtual void DoClose();
  virtual void ScreenCaptureDlg_button_close_clicked();
  virtual void languageChange();

 protected:
  void reject() override {}

 private:
  void init();
  void Done();

 public:
  QFrame* ScreenCaptureDlg_Main_frame = nullptr;
  QLabel* ScreenCaptureDlg_Main_Label = nullptr;
  QLabel* ScreenCaptureDlg_content_label = nullptr;
  QPushButton* ScreenCaptureDlg_button_close = nullptr;

 private:
  QTimer timer_;
};

// Texts of the capture box: "SCREEN CAPTURE", "DELETE", ... .
extern const char* const apubScreenCaptureDesc[6];

// Deletes every capture in the capture folder (file calls, no shell): the
// number of entries removed, -1 when one could not be removed.
int DeleteCaptureFiles();

// Shows the screen saver until it closes: sets the saver bits and
// g_ubSaverFlag, runs the window, clears them and Shell().DisplayBusy() again and
// re-arms the idle timer. 0. Does nothing while a saver is shown.
int DoScreenSaver();
// Closes the shown saver and clears its bits and flags, then re-arms the
// idle timer; nothing when none is shown. Any thread (queued into the GUI
// thread).
void CloseShownScreenSaver();
// Opens the saver after `ms` milliseconds without a key, touch or pointer
// move, unless a key handler runs then (the delay then starts again); 0
// never. Any thread.
void ArmScreenSaver(uint32_t ms);
// The idle time armed now (0 none).
uint32_t ScreenSaverDelay();
// Does now what the idle timer does when it runs out (GUI thread): opens the
// saver when the idle time has passed since the last input by MonotonicMs(),
// else waits the rest. Lets a test on its own clock run the timer.
void CheckScreenSaverIdle();
