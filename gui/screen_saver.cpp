/*
 * Opens the screen saver after idle time, runs it, and runs the capture box with its delayed file
 * commands. An event filter notes the last input, and the idle timer calls DoScreenSaver when the
 * delay has passed. That function raises the saver bits and g_ubSaverFlag, pauses the watch, runs
 * the window in a nested event loop and then undoes these steps. While the window stands, a
 * one-second tick moves the picture, counts towards the dark display and watches the saver bit.
 * Arming and closing requests are passed to the GUI thread, where the watch and the window live.
 * The capture box waits briefly, carries out the command in g_nScreenMode and closes itself.
 */
#include "gui/screen_saver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>
#include <algorithm>
#include <climits>
#include <system_error>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "devices/pole_display.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_shell.h"
#include "gui/gui_thread.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"

std::atomic<uint8_t> g_ubSaverFlag{0};
ScreenSaver* pScreenDlg = nullptr;
int32_t g_slCnt = 0;
uint8_t g_ubCnt = 0;
uint8_t g_ubImgCnt = 0;
int g_nScreenMode = 0;

const char* const apubScreenCaptureDesc[6] = {
    "SCREEN CAPTURE", "DELETE", "DELETE ALL CAPTURE FILE", "COPY", "COPY ALL CAPTURE FILE TO SD CARD",
    "COPY ALL CAPTURE FILE TO USB MEMORY",
};

namespace {

constexpr int kScreenW = 800, kScreenH = 480;
constexpr int kLogoStep = 10;
constexpr int kMaxLogoW = 760, kMaxLogoH = 400;  // a larger logo is not shown
constexpr int kSlides = 50;
constexpr int32_t kDarkAfter = 600;  // seconds before the display goes off
constexpr size_t kNorKeepLit = 0xF001E;
constexpr uint8_t kEventSaverBit = 0x02;  // of xEventCon's flags

// The NOR configuration byte "Y" keeps the display lit.
bool KeepLit() { return pubNor != nullptr && pubNor[kNorKeepLit] == 'Y'; }

QString ImagePath(const std::string& dir, const QString& name) {
  return QString::fromStdString(dir) + QLatin1Char('/') + name;
}

// The floating logo: the data root's image folder, else the program's.
QString FloatingLogoPath() {
  const QString name = QStringLiteral("logo.jpg");
  const QString own = ImagePath(ImageDir(), name);
  // The terminal's own picture wins; the program's is the fallback and is not checked for
  // existence here.
  return QFile::exists(own) ? own : ImagePath(ProgramDir() + "/image", name);
}

void SetSaverBits(bool on) {
  if (on) {
    // The bits are changed singly, so the other flags in both bytes keep their state. Setting them
    // also calls TimerWake; clearing them does not.
    xComRgv[0] |= kSaverShown;
    xEventCon.ubFlags |= kEventSaverBit;
    TimerWake();
  } else {
    xComRgv[0] &= uint8_t(~kSaverShown);
    xEventCon.ubFlags &= uint8_t(~kEventSaverBit);
  }
}

// The idle timer of the window system: the idle time counts from the last
// key, touch or pointer move of the application; the saver opens when it
// runs out. An input only notes its time; the timer, when it runs out,
// waits the rest of an idle time that input started again.
class IdleWatch : public QObject {
 public:
  explicit IdleWatch(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleWatch::Check);
    QCoreApplication::instance()->installEventFilter(this);
  }

  void Arm(uint32_t ms) {
    ms_ = ms;
    Rearm();
  }
  // Starts the delay again (stopped while a saver is shown or none is set).
  void Rearm() {
    last_ = MonotonicMs();
    // With a saver shown only the new delay is kept; DoScreenSaver calls this again after the
    // close, and the timer starts then.
    if (ms_ == 0 || g_ubSaverFlag) timer_.stop();
    else Wait(ms_);
  }
  void Pause() { timer_.stop(); }
  uint32_t Delay() const { return ms_; }

  // What the timer does when it runs out.
  void Check() {
    if (ms_ == 0 || g_ubSaverFlag) return;
    // Never below 0, should the clock read earlier than the noted input.
    const long long idle = std::max(0LL, MonotonicMs() - last_);
    if (idle < ms_) {
      // With a delay of 60000 ms and the last input 45000 ms after arming, the timer runs out at
      // an idle time of 15000 and waits another 45000.
      Wait(ms_ - idle);
      return;
    }
    // A key handler at work is not interrupted: the delay starts again.
    if (xEventCon.ubFlags & kEventSaverBit) Rearm();
    else DoScreenSaver();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::Wheel:
        // Just a time stamp, as this filter sees the application's events and pointer moves come
        // in quick succession; restarting the timer is left to Check(). The event itself goes on
        // to its receiver.
        if (timer_.isActive()) last_ = MonotonicMs();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // QTimer takes an int, so a longer delay is waited in parts: of 3000000000 ms the first wait is
  // 2147483647, and Check() then waits the remaining 852516353.
  void Wait(long long ms) { timer_.start(int(std::min<long long>(ms, INT32_MAX))); }

  QTimer timer_;
  uint32_t ms_ = 0;
  long long last_ = 0;  // MonotonicMs() of the last input or of the arming
};

IdleWatch* g_watch = nullptr;

// Made on first use in the GUI thread; dies with the application.
IdleWatch* Watch() {
  if (g_watch == nullptr) {
    g_watch = new IdleWatch(QCoreApplication::instance());
    // Clears the pointer when the application deletes the watch, so ScreenSaverDelay() and
    // CheckScreenSaverIdle() see null instead of a deleted object.
    QObject::connect(g_watch, &QObject::destroyed, [] { g_watch = nullptr; });
  }
  return g_watch;
}

}  // namespace

// ---- Screen saver ----

ScreenSaver::ScreenSaver(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "ScreenSaver");
  setModal(modal);
  // Qt reports moves without a pressed button only to widgets that track the mouse. The frame and
  // the logo lie over the dialog, so they need it too for a bare move to wake the saver.
  setMouseTracking(true);
  ScreenSaver_frame = new QFrame(this);
  ScreenSaver_frame->setObjectName("ScreenSaver_frame");
  ScreenSaver_frame->setGeometry(0, 0, kScreenW, kScreenH);
  ScreenSaver_frame->setAutoFillBackground(true);
  ScreenSaver_frame->setMouseTracking(true);
  zoq9000_logo = new QLabel(ScreenSaver_frame);
  zoq9000_logo->setObjectName("zoq9000_logo");
  zoq9000_logo->setGeometry(0, 0, 70, 30);
  zoq9000_logo->setScaledContents(true);
  zoq9000_logo->setMouseTracking(true);
  connect(&xViewTimer, &QTimer::timeout, this, &ScreenSaver::doViewTime);
  connect(&xTickTimer, &QTimer::timeout, this, &ScreenSaver::doTimer);
  languageChange();
  init();
}

ScreenSaver::~ScreenSaver() {
  // Clears the pointer only if it still names this window.
  if (pScreenDlg == this) pScreenDlg = nullptr;
}

void ScreenSaver::languageChange() { setWindowTitle(QStringLiteral("ScreenSaver")); }

void ScreenSaver::MonitoringDallas() {}

void ScreenSaver::init() {
  setGeometry(0, 0, kScreenW, kScreenH);
  ubMoveDown = ubMoveRight = 1;
  slLogoX = slLogoY = 0;
  g_slCnt = 0;
  // Without program data the options cannot be read, and the floating logo is used.
  rotating_ = pxData != nullptr && Opt(gen::kScreenSaverRotating);

  QPalette colours = ScreenSaver_frame->palette();
  colours.setColor(QPalette::Window, rotating_ ? QColor(255, 255, 255) : QColor(0, 0, 97));
  ScreenSaver_frame->setPalette(colours);

  if (!rotating_) {
    LoadPicture(FloatingLogoPath());
    // The limits themselves are refused too: 759 x 399 is the largest logo shown. The return comes
    // before the timers start, so Running() stays false.
    if (slLogoWidth >= kMaxLogoW || slLogoHeight >= kMaxLogoH) {
      zoq9000_logo->clear();
      return;
    }
    zoq9000_logo->setGeometry(0, 0, slLogoWidth, slLogoHeight);
  }
  // From zero, the first tick of a slide show loads a picture at once.
  g_ubCnt = g_ubImgCnt = 0;
  // g_slCnt counts these ticks, so the interval must stay one second for kDarkAfter to mean
  // seconds.
  xTickTimer.start(1000);
  xViewTimer.start(500);
}

void ScreenSaver::LoadPicture(const QString& path) {
  const QImage picture(path);
  // An unreadable file gives a null image of 0 x 0; the label is then cleared so the previous
  // picture does not stay.
  slLogoWidth = picture.width();
  slLogoHeight = picture.height();
  if (picture.isNull()) zoq9000_logo->clear();
  else zoq9000_logo->setPixmap(QPixmap::fromImage(picture));
}

QRect ScreenSaver::LogoRect() const { return zoq9000_logo->geometry(); }

bool ScreenSaver::Running() const { return xTickTimer.isActive(); }

void ScreenSaver::doTimer() {
  ++g_slCnt;
  // Equality makes this happen on one tick only, the 601st, and not again on later ones.
  if (g_slCnt == kDarkAfter + 1 && !KeepLit()) LCD_off(GetECRpxgp(), 0);
  // Whoever clears the bit elsewhere closes the saver this way, at the next tick.
  if (!(xComRgv[0] & kSaverShown)) {
    Finish();
    return;
  }
  if (rotating_) {
    NextSlide();
    // Placed anew at each tick because slides differ in size: a 300 x 200 picture goes to (250,
    // 140).
    zoq9000_logo->setGeometry((kScreenW - slLogoWidth) / 2, (kScreenH - slLogoHeight) / 2, slLogoWidth,
                              slLogoHeight);
  } else {
    MoveFloating();
  }
}

void ScreenSaver::MoveFloating() {
  // Bounce at the screen's edges, 10 pixels a tick on each axis.
  auto step = [](int32_t& at, uint8_t& forward, int32_t size, int limit) {
    // With size 100 and limit 800 the logo runs forward to 700, where 700 + 100 is no longer below
    // 800; it steps back to 690 and turns. At 0 it steps to 10 and runs forward again.
    if (forward) {
      if (at + size < limit) {
        at += kLogoStep;
      } else {
        at -= kLogoStep;
        forward = 0;
      }
    } else if (at > 0) {
      at -= kLogoStep;
    } else {
      at += kLogoStep;
      forward = 1;
    }
  };
  step(slLogoX, ubMoveRight, slLogoWidth, kScreenW);
  step(slLogoY, ubMoveDown, slLogoHeight, kScreenH);
  zoq9000_logo->setGeometry(slLogoX, slLogoY, slLogoWidth, slLogoHeight);
}

void ScreenSaver::NextSlide() {
  ++g_ubCnt;
  // The count is 1 on the very first tick and reaches 5 four ticks after each change, so pictures
  // change at ticks 1, 5, 9 and so on.
  if (g_ubCnt != 1 && g_ubCnt != 5) return;
  g_ubCnt = 1;
  // After the last slide the show keeps the picture for one change, then
  // starts again at the first.
  while (g_ubImgCnt < kSlides) {
    ++g_ubImgCnt;
    const QString path = ImagePath(ImageDir(), QString::asprintf("logo%02d.jpg", g_ubImgCnt));
    if (QFile::exists(path)) {
      LoadPicture(path);
      return;
    }
  }
  g_ubImgCnt = 0;
}

void ScreenSaver::doViewTime() {
  if (remote_global* ctx = GetECRpxgp()) ViewUsrMsgOnRearDsp(ctx);
}

void ScreenSaver::mousePressEvent(QMouseEvent*) { WakeUp(); }
void ScreenSaver::mouseMoveEvent(QMouseEvent*) { WakeUp(); }
void ScreenSaver::keyPressEvent(QKeyEvent*) { WakeUp(); }
void ScreenSaver::reject() { WakeUp(); }

void ScreenSaver::WakeUp() {
  // Reported even when the mode lock at OFF keeps the saver open.
  Shell().SetDisplayBusy(1);
  const remote_global* ctx = GetECRpxgp();
  if (ctx != nullptr && ctx->ubOffMode) return;
  Finish();
}

void ScreenSaver::CloseScreenSaver() { Finish(); }

void ScreenSaver::Finish() {
  // Touch, tick and outside call can each get here, and done() must run once. The flag is never
  // reset, so a window object serves for one showing; DoScreenSaver builds a new one each time.
  if (closing_) return;
  closing_ = true;
  remote_global* ctx = GetECRpxgp();
  // Switched on from 600, one tick before the earliest switch-off at 601, so a dark display is
  // always covered.
  if (g_slCnt >= kDarkAfter) LCD_off(ctx, 1);
  xTickTimer.stop();
  xViewTimer.stop();
  if (ctx != nullptr) ClearRearDsp(ctx, 0);
  xComRgv[0] &= uint8_t(~kSaverShown);
  // Ends exec(), and DoScreenSaver goes on with its clean-up.
  done(QDialog::Accepted);
}

// ---- Opening and closing ----

int DoScreenSaver() {
  // exec() below keeps handling events, so a second request can arrive while a saver stands; the
  // flag turns it away.
  if (g_ubSaverFlag) return 0;
  SetSaverBits(true);
  g_ubSaverFlag = 1;
  Watch()->Pause();
  {
    // The inner block destroys the window before the bits and the flag are cleared.
    ScreenSaver saver(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    pScreenDlg = &saver;
    saver.exec();
    pScreenDlg = nullptr;
  }
  SetSaverBits(false);
  Shell().SetDisplayBusy(0);
  // Must come before Rearm(), which stops the timer instead of starting it while the flag is set.
  g_ubSaverFlag = 0;
  Watch()->Rearm();
  return 0;
}

void CloseShownScreenSaver() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !g_ubSaverFlag) return;
  InGuiThread(app, [] {
    // Asked again in the GUI thread, because the saver may have closed between the queueing and
    // this run.
    if (!g_ubSaverFlag || pScreenDlg == nullptr) return;
    // This only ends the window's event loop; DoScreenSaver continues after this function has
    // returned. The bits and the flag are therefore cleared here at once, and there a second time
    // with the same values.
    pScreenDlg->CloseScreenSaver();
    SetSaverBits(false);
    Shell().SetDisplayBusy(0);
    g_ubSaverFlag = 0;
    pScreenDlg = nullptr;
    Watch()->Rearm();
  });
}

void ArmScreenSaver(uint32_t ms) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  InGuiThread(app, [ms] { Watch()->Arm(ms); });
}

// Does not create the watch: before the first arming the answer is 0.
uint32_t ScreenSaverDelay() { return g_watch != nullptr ? g_watch->Delay() : 0; }

void CheckScreenSaverIdle() {
  if (g_watch != nullptr) g_watch->Check();
}

void GuiShell::DoScreenSaverInterval(uint32_t ms) { ArmScreenSaver(ms); }
void GuiShell::CloseScreenSaver() { CloseShownScreenSaver(); }
int GuiShell::ScreenSaverShown() { return g_ubSaverFlag ? 1 : 0; }

// ---- Capture box ----

int DeleteCaptureFiles() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(CaptureDir(), ec);
  // A folder that cannot be opened counts as nothing to delete, not as a failure.
  if (ec) return 0;
  int removed = 0;
  bool failed = false;
  for (const fs::directory_entry& entry : it) {
    // What a "*" names: hidden entries stay.
    if (entry.path().filename().string().starts_with('.')) continue;
    std::error_code gone;
    // A subfolder goes with its contents and counts as one entry. An error does not stop the loop:
    // if one of five entries fails, the other four are still removed and the result is -1.
    fs::remove_all(entry.path(), gone);
    if (gone) failed = true;
    else ++removed;
  }
  return failed ? -1 : removed;
}

ScreenCaptureDlg::ScreenCaptureDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "ScreenCaptureDlg");
  setModal(modal);
  resize(260, 130);
  ScreenCaptureDlg_Main_frame = MakeBoxFrame(this, "ScreenCaptureDlg_Main_frame", 260, 130);
  ScreenCaptureDlg_Main_Label = MakeBoxTitle(ScreenCaptureDlg_Main_frame, "ScreenCaptureDlg_Main_Label", 2, 2, 256, 30);
  ScreenCaptureDlg_content_label = new QLabel(ScreenCaptureDlg_Main_frame);
  ScreenCaptureDlg_content_label->setObjectName("ScreenCaptureDlg_content_label");
  ScreenCaptureDlg_content_label->setGeometry(2, 30, 256, 50);
  ScreenCaptureDlg_content_label->setAlignment(Qt::AlignCenter);
  ScreenCaptureDlg_button_close = new QPushButton(ScreenCaptureDlg_Main_frame);
  ScreenCaptureDlg_button_close->setObjectName("ScreenCaptureDlg_button_close");
  ScreenCaptureDlg_button_close->setGeometry(5, 90, 250, 30);
  ScreenCaptureDlg_button_close->setFocusPolicy(Qt::NoFocus);
  timer_.setSingleShot(true);
  connect(ScreenCaptureDlg_button_close, &QPushButton::clicked, this,
          &ScreenCaptureDlg::ScreenCaptureDlg_button_close_clicked);
  languageChange();
  init();
}

ScreenCaptureDlg::~ScreenCaptureDlg() = default;

void ScreenCaptureDlg::languageChange() { setWindowTitle(QStringLiteral("Screen Capture")); }

void ScreenCaptureDlg::init() {
  doTouchBuzzer();
  g_nScreenMode = 0;
  setFont(VeraMono(12));
  ScreenCaptureDlg_button_close->setText(QString::fromLatin1(apubYesNo[2]));
  // Disabled until Done(), so the box cannot be closed by hand while its command is pending; the
  // empty reject() does the same for Escape.
  ScreenCaptureDlg_button_close->setEnabled(false);
}

void ScreenCaptureDlg::setTitle(const QString& text) { ScreenCaptureDlg_Main_Label->setText(toUniString2(text, 0)); }

void ScreenCaptureDlg::setContents(const QString& text) {
  ScreenCaptureDlg_content_label->setText(toUniString2(text, 0));
}

void ScreenCaptureDlg::doDelay(int mode) {
  g_nScreenMode = mode;
  // UniqueConnection keeps a repeated call from connecting twice, which would run the command
  // twice. Such a call restarts the 500 ms and replaces the mode.
  connect(&timer_, &QTimer::timeout, this, &ScreenCaptureDlg::DoClose, Qt::UniqueConnection);
  // The commands run in the GUI thread and hold up its events; the delay gives the box time to be
  // painted first.
  timer_.start(500);
}

void ScreenCaptureDlg::DoClose() {
  remote_global* ctx = GetECRpxgp();
  // The mode is read when the timer runs out, not when it was started.
  switch (g_nScreenMode) {
    case 1:
      // The notice stands one second more; the loop keeps running meanwhile.
      QTimer::singleShot(1000, this, &ScreenCaptureDlg::Done);
      return;
    case 2:
      DeleteCaptureFiles();
      break;
    case 3:
      // The card is closed only after a successful open; a failed one shows the error and the box
      // still closes through Done().
      if (SD_Open() == 0) {
        screencapture();
        SD_Close();
      } else {
        DispErr(ctx, kErrInvalidSd);
      }
      break;
    case 4:
      // Same course as for the card, with its own error code.
      if (USB_Open(0) == 0) {
        screencapture();
        USB_Close();
      } else {
        DispErr(ctx, kErrInvalidUsb);
      }
      break;
    default:
      break;
  }
  Done();
}

void ScreenCaptureDlg::Done() {
  ScreenCaptureDlg_button_close->setEnabled(true);
  timer_.stop();
  // Accepted marks the box closing by itself; the button gives Rejected.
  done(QDialog::Accepted);
}

void ScreenCaptureDlg::ScreenCaptureDlg_button_close_clicked() {
  doTouchBuzzer();
  done(QDialog::Rejected);
}
