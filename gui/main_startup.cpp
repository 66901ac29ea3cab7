// Start-up of the main window, its periodic timers and the key input that
// reaches the engine from the keyboard controller, the keyboard wedge, the
// card reader, the scanner and the Dallas key.
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/card_reader.h"
#include "devices/device_layer.h"
#include "devices/media.h"
#include "devices/modem.h"
#include "devices/serial_port.h"
#include "engine/core/authority.h"
#include "engine/register/dispatch.h"
#include "engine/core/func_list_stack.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/register/timer_task.h"
#include "engine/core/trace.h"
#include "engine/keys/employee.h"
#include "engine/sale/bottom_line.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/obr_manager.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/screen_hooks.h"
#include "gui/touch_calibrate.h"
#include "platform/data_root.h"
#include "platform/micom.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

// Brings up the register's main window and feeds key input from several sources to the engine,
// mostly from Qt timers. init() lays out the widgets, arms the timers and last of all lets the
// timer task's timed work begin. KeyScanTask gathers input; KeyScanCheckTask then takes the
// pending key with its queue entry and runs it through InputManager and ProcessKeys. Card polls go
// straight to ProcessKeysServ, while the scanner and the Dallas key post events through
// PutEventBuff. Both scan timers share quietPasses_ as their pace, and notifications from other
// threads reach the window as queued calls through g_wakeWindow.
uint8_t ubReadMode = 0;
uint8_t ubChkUsbScan = 0;
char gs_mcr2Data[kMcr2Len] = {};
char gs_mcr3Data[kMcr3Len] = {};

namespace {

constexpr int kBootMs = 1500, kScanMs = 10, kMcrMs = 600, kDallasMs = 5, kPrtChkMs = 1;
// Once the key scan has found nothing to do for kQuietPasses passes in a
// row it runs every kIdleScanMs, until a scan code or a message-queue entry
// wakes it (MicomWakeScan).
constexpr int kQuietPasses = 100, kIdleScanMs = 2000;
constexpr uint8_t kMainReadyBit = 0x08;  // of the system flag byte: the timer task's timed work may run
constexpr uint8_t kHandlerRunning = 0x02;  // of the hand-off flags: a key handler runs
constexpr int kCodeEmployee = 40, kCodeRecallCheck1 = 197, kCodePlu = 167;
constexpr int kSignOnOpCode = 1;

// A Dallas key comparison question stands.
uint8_t ubCompDallasFlag = 0;

// The window the controller's scan codes wake (see WakeKeyScan). Scan codes
// are pushed from any thread: the wake is posted to the window's thread.
std::mutex g_wakeMu;
// Guarded by g_wakeMu. Null while no window is attached, in which case the notifications do
// nothing.
zoq9000Dialog* g_wakeWindow = nullptr;

// The lock is held across the test and the post, so DetachScanWake cannot clear the window between
// the two. The window is also the context of the queued call, so Qt discards a call still
// undelivered when the window is destroyed.
void WakeOnScan() {
  std::lock_guard lock(g_wakeMu);
  if (zoq9000Dialog* w = g_wakeWindow)
    QMetaObject::invokeMethod(w, [w] { w->WakeKeyScan(); }, Qt::QueuedConnection);
}

// Same locking and posting as WakeOnScan, but for the card polls, which stop altogether when idle
// instead of slowing down.
void WakeOnTrack() {
  std::lock_guard lock(g_wakeMu);
  if (zoq9000Dialog* w = g_wakeWindow)
    QMetaObject::invokeMethod(w, [w] { w->WakeCardPolls(); }, Qt::QueuedConnection);
}

// Restarts a timer that its own slot stopped; connects it once.
template <class Slot>
void Rearm(QTimer* timer, zoq9000Dialog* window, Slot slot, int ms, bool single) {
  // Without the unique connection each rearm would add another one, and a single timeout would run
  // the slot several times.
  QObject::connect(timer, &QTimer::timeout, window, slot, Qt::UniqueConnection);
  timer->setSingleShot(single);
  timer->start(ms);
}

// The caller must have checked that uwRead differs from uwWrite: on an empty ring this would push
// the read index past the write index and make stale slots look like waiting entries. The index
// wraps from kMsgQueueLen - 1 to 0.
void ConsumeQueueEntry() {
  xMsgQueue.auwCode[xMsgQueue.uwRead] = 0;
  std::memset(xMsgQueue.aubData[xMsgQueue.uwRead], 0, kMsgDataLen);
  xMsgQueue.uwRead = uint16_t((xMsgQueue.uwRead + 1) % kMsgQueueLen);
}

// The touch-key list on top of the context's function-list stack expects
// more choices and may not be left with DONE.
bool ListHoldsKeyboard(const remote_global* ctx) {
  func_list list;
  // A list record that cannot be read does not hold the keyboard.
  if (GetFileRec(F_KEYLNK, uint16_t(CurrentFuncList(ctx)), 1, &list) != 1) return false;
  if (list.ubListOpt & kListDoneExit) return false;
  const int level = ctx->uwFuncListLevel;
  if (level <= 0 || level >= kFuncListLevels) return false;
  // With 3 choices required and 1 made the list still holds the keyboard; at 3 made it lets go. A
  // required number of 0 does not hold it.
  return ctx->aubFuncListNum[level] != 0 && ctx->aubFuncListItems[level] < ctx->aubFuncListNum[level];
}

// The check number of a card track at the programmed start and length.
bool CheckCodeFromTrack(const char* track, char* out, size_t size) {
  const long length = OptBcdValue(track::kMcrDataLength);
  long start = OptBcdValue(track::kMcrStartingOffset);
  if (length <= 0) return false;
  // The programmed start counts from 1, and an unset or negative one means the first character.
  if (start <= 0) start = 1;
  const size_t have = std::strlen(track);
  if (size_t(start) > have) return false;
  // Takes what the track really has, less one byte of the buffer for the terminator. With start 5,
  // length 10 and a track of 12 characters, 12 - 4 = 8 characters are copied.
  const size_t n = std::min({size_t(length), have - size_t(start - 1), size - 1});
  std::memcpy(out, track + start - 1, n);
  out[n] = '\0';
  return true;
}

// The window as drawn, in RGB 5-6-5 words; only in the GUI thread.
bool GrabWindow(const QPointer<QWidget>& window, std::vector<uint16_t>& px, int& w, int& h) {
  // The QPointer turns null once the window is destroyed, so a late grab fails instead of touching
  // a dead widget.
  if (!window) return false;
  const QImage img = window->grab().toImage().convertToFormat(QImage::Format_RGB16);
  if (img.isNull()) return false;
  w = img.width();
  h = img.height();
  px.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) std::memcpy(px.data() + size_t(y) * size_t(w), img.constScanLine(y), size_t(w) * 2);
  return true;
}

// GetFb's screen is the main window. Another task has it grabbed in the GUI
// thread and waits a bounded time, so that a GUI thread busy waiting on that
// task cannot hold it for ever (GetFb then falls back to the framebuffer).
constexpr std::chrono::seconds kGrabWait{2};

}  // namespace

// Registers a grabber that may be called from any task. It holds the window through a QPointer, so
// it may outlive the window and then reports failure.
void InstallScreenGrabber(QWidget* window) {
  QPointer<QWidget> target(window);
  SetScreenGrabber([target](std::vector<uint16_t>& px, int& w, int& h) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // In the GUI thread the grab runs directly. Queued, it would wait for the very thread that is
    // blocked here and run into the timeout.
    if (QThread::currentThread() == app->thread()) return GrabWindow(target, px, w, h);
    struct Shot {
      std::vector<uint16_t> px;
      int w = 0, h = 0;
      bool ok = false;
    };
    // Shared between the waiter and the queued call, since the call may run after the waiter has
    // given up. It therefore writes to its own Shot and not to px, w and h, whose references may
    // be gone by then.
    auto shot = std::make_shared<std::promise<Shot>>();
    std::future<Shot> done = shot->get_future();
    QMetaObject::invokeMethod(
        app,
        [target, shot] {
          Shot s;
          s.ok = GrabWindow(target, s.px, s.w, s.h);
          shot->set_value(std::move(s));
        },
        Qt::QueuedConnection);
    if (done.wait_for(kGrabWait) != std::future_status::ready) return false;
    Shot s = done.get();
    if (!s.ok) return false;
    px = std::move(s.px);
    w = s.w;
    h = s.h;
    return true;
  });
}

namespace {

// Tries the program's own image directory first, then ImageDir(). If neither has a loadable file
// the result is a null pixmap, which callers must test for.
QPixmap Picture(const char* name) {
  for (const std::string& dir : {ProgramDir() + "/image/", ImageDir() + "/"}) {
    QPixmap p(QString::fromStdString(dir + name));
    if (!p.isNull()) return p;
  }
  return {};
}

}  // namespace

// Order matters here: flags and widgets are set before the timers are armed, and the ready bit
// comes last. The slots themselves cannot run until control is back in the event loop.
void zoq9000Dialog::init() {
  auto sized = [](int size) { return VeraMono(size); };
  remote_global* ctx = GetECRpxgp();

  g_ubMainFirstFlag = 1;
  SetDialogOpenFlag(false);
  ubModeTimerBusy = 0;
  ubDallasTimerBusy = 0;
  uwReqMode = 0;
  uwAppliedMode = 0;

  setGeometry(0, 0, 800, 480);
  uwSaleListWidth = 413;
  Zoq9000_MainFrame->setGeometry(0, 0, 800, 530);
  RegMainTabWidget->setGeometry(-2, -42, 805, 525);
  // With a sale list 413 wide the display frame starts at x = 415 and is 385 wide, so it ends at
  // 800, the window's right edge. The notification label uses the same sum.
  RegMainDspFrame->setGeometry(uwSaleListWidth + 2, 42, 798 - uwSaleListWidth, 435);
  RegNotifyLabel->setGeometry(uwSaleListWidth + 2, 2, 798 - uwSaleListWidth, 35);
  RegMainBtnGrp->setGeometry(0, 5, uwSaleListWidth, 475);

  RegOptBtnGrp->hide();
  RegNumBtnGrp->hide();
  ubStockShown = 1;
  ubModeEntry = 0;
  RegChange_CashBack->hide();
  RegChangeBox->hide();
  RegPopupMessage->setFont(sized(24));
  RegPopupBox->setGeometry(200, 140, 400, 200);
  RegPopupBox->hide();
  for (QLabel* title : Reg_Main_Title_Lbl) title->hide();
  Reg_Main_EtcOpt_GBtn->hide();
  Reg_Main_NumOpt_GBtn->hide();
  Rg_Main_Dsp_GBtn->hide();
  Reg_Main_CMName_Lbl->hide();
  Reg_Main_CMTtlPnt_Lbl->hide();

  for (int r = 0; r < kFuncListRows; ++r) {
    for (int c = 0; c < kFuncListCols; ++c) {
      QPushButton* key = Rg_Main_Button[r * kFuncListCols + c];
      // A pitch of 103 by 79 against a size of 102 by 78 leaves one pixel between keys. Row 1,
      // column 2 lands at x = 208, y = 80. Buttons outside the drawn rows and columns still exist
      // in the array and are hidden.
      if (r < kFuncListDrawnRows && c < kFuncListDrawnCols) key->setGeometry(c * 103 + 2, r * 79 + 1, 102, 78);
      else key->hide();
    }
  }

  SetFunclistLevel(ctx, 0, 0);
  if (pxData != nullptr) SetPgmU32(sysvar::kFuncListOverlay, 0);

  RegMainTabWidget->setFont(sized(24));
  RegNotifyLabel->setFont(sized(18));
  RegNumBtnGrp->setFont(sized(18));
  Rg_Main_SBTL->setFont(sized(10));
  RegPaidList->setFont(sized(14));
  RegPaidRcptList->setFont(sized(14));
  Rg_Main_Input->setFont(sized(12));
  RegMainBtnGrp->setFont(sized(12));
  RegSaleList->setFont(sized(14));
  Rep_Main_ButtonGroup->setFont(sized(14));

  for (int page = 0; page < 4; ++page) RegMainTabWidget->setTabText(page, toUniString(apubModeText[page], 0));
  RegMainTabWidget->setTabEnabled(2, false);
  RegMainTabWidget->setTabEnabled(1, false);

  ubSavedPage = 0;
  ubPageRefused = 0;
  ubModeChange = 0;

  Rearm(xBootTimer, this, &zoq9000Dialog::keyScanTimer, kBootMs, false);

  SetMainKeyDesc(ctx);

  for (int i = 0; i < 14; ++i) Rp_Main_Button[i]->setText(toUniString(apubXModeLists[i], 0));
  Rp_Main_Button[14]->hide();

  if (const QPixmap up = Picture("p_arrow_up.png"); !up.isNull()) RegPaidPageUp->setIcon(QIcon(up));
  if (const QPixmap down = Picture("p_arrow_down.png"); !down.isNull()) RegPaidPageDn->setIcon(QIcon(down));

  RegPaidPrint->setFont(sized(14));
  RegPaidClose->setFont(sized(14));
  char name[64] = {};
  GetFuncDesc(name, 206, 0, 0, 0);
  RegPaidPrint->setText(toUniString(name, 0));
  RegPaidClose->setText(toUniString(apubYesNo[2], 0));
  RegPaidRecallFrame->hide();

  P_Main_ButtonGroupFrame->setFont(sized(14));
  for (int i = 0; i < 15; ++i) P_Main_Btn[i]->setText(toUniString(xPgmMenu[i], 40));
  P_Main_Btn[14]->hide();
  S_Main_ButtonGroupFrame->setFont(sized(14));
  // Entry 8 takes its text from the password descriptions instead of the menu table.
  for (int i = 0; i < 15; ++i) S_Main_Btn[i]->setText(toUniString(i == 8 ? paubPasswdDesc[0] : xMCPgmMenu[i], 40));
  S_Main_Btn[14]->show();

  char text[kErrTextLen + 1];
  ErrorText(ctx, kErrSignOnRequired, text, sizeof text);
  DspNotification(ctx, text);

  touch::LoadCalibration();

  Services().mcr2Init();
  Services().mcr3Init();
  Rearm(xMcr2Timer, this, &zoq9000Dialog::Monitering_Mcr2, kMcrMs, false);
  Rearm(xMcr3Timer, this, &zoq9000Dialog::Monitering_Mcr3, kMcrMs, false);
  // Besides starting the timer this records the moment from which WakeCardPolls later counts the
  // beats.
  StartCardPoll(2);
  StartCardPoll(3);

  Zoq9000_Close_Btn->hide();
  ShowDefaultDsp(ctx);
  RefreshStockCounts(1);

  // The back-office PC calls in through a modem on its serial port.
  if (const int port = GetDevice(kDevPolling, 0); port >= 1 && port <= kSerialPorts) ConnectModem(port - 1);

  quietPasses_ = 0;
  AttachScanWake();
  Rearm(xKeyScanTimer, this, &zoq9000Dialog::KeyScanTask, kScanMs, false);
  Rearm(xKeyCheckTimer, this, &zoq9000Dialog::KeyScanCheckTask, kScanMs, false);
  // Does its work only after KeyScanTask has completed a pass and set ubReadMode to 2; until then
  // it keeps rearming itself.
  Rearm(xWidgetInitTimer, this, &zoq9000Dialog::WidgetInitTask, kScanMs, false);

  internal_status();
  GetCmdRcpSts();
  GetCmdJnlSts();

  ChangeSaleArea(uint8_t(Opt(smode::kSalesArea)));

  // The bit has to be set before the wake, or the woken task could still find it clear.
  if (pxData != nullptr) pxData[sysvar::kSysFlags] |= kMainReadyBit;
  TimerWake();  // the timer task's time-activated work may run from now on
}

// Slot of the repeating boot timer. State 2 is left alone, so a late beat cannot set the boot
// state back to 1.
void zoq9000Dialog::keyScanTimer() {
  if (Shell().BootState() != 2) Shell().SetBootState(1);
}

// The timer is stopped on entry and started again at the end, so an event loop run inside
// KeyScanEtc cannot enter this slot a second time.
void zoq9000Dialog::KeyScanTask() {
  xKeyScanTimer->stop();
  UpdateFocusMirror();
  remote_global* ctx = GetECRpxgp();
  KeyScanEtc(ctx);
  ubReadMode = 2;
  // Any busy pass sets the count back to 0. At 10 ms a pass, 100 quiet ones take about a second,
  // after which ScanMs() returns 2000. The cap keeps the count from growing without end.
  quietPasses_ = KeyScanQuiet(ctx) ? std::min(quietPasses_ + 1, kQuietPasses) : 0;
  xKeyScanTimer->start(ScanMs());
}

int zoq9000Dialog::ScanMs() const { return quietPasses_ >= kQuietPasses ? kIdleScanMs : kScanMs; }

// Must run in the window's thread, since it restarts QTimers. Clearing the count first means that
// a slot running at this moment also rearms at the fast pace.
void zoq9000Dialog::WakeKeyScan() {
  quietPasses_ = 0;
  // A timer its own slot has stopped stays stopped: the slot restarts it.
  for (QTimer* t : {xKeyScanTimer, xKeyCheckTimer})
    if (t != nullptr && t->isActive() && t->interval() != kScanMs) t->start(kScanMs);
}

// The window is stored before the notifiers are registered, so a notification arriving at once
// already finds it.
void zoq9000Dialog::AttachScanWake() {
  {
    std::lock_guard lock(g_wakeMu);
    g_wakeWindow = this;
  }
  MicomSetScanNotify(WakeOnScan);
  McrSetTrackNotify(WakeOnTrack);
}

// Clears the pointer only if it still names this window, so a window attached later keeps its
// wakes. The notifiers stay registered and find null.
void zoq9000Dialog::DetachScanWake() {
  std::lock_guard lock(g_wakeMu);
  if (g_wakeWindow == this) g_wakeWindow = nullptr;
}

// Runs at most one pending key per pass. The timer stays stopped while the key runs, so each way
// out must call rearm(), or keys would no longer be taken.
void zoq9000Dialog::KeyScanCheckTask() {
  xKeyCheckTimer->stop();
  remote_global* ctx = GetECRpxgp();
  const auto rearm = [this] { xKeyCheckTimer->start(ScanMs()); };

  if (uwMacLevel != 0) {
    // Keys pressed while a macro plays are dropped, the one waiting included.
    if (xMsgQueue.uwRead != xMsgQueue.uwWrite) {
      ConsumeQueueEntry();
      ctx->uwPendingKey = 0;
    }
    PutDbgSuperMacro4Ghost(50);
    rearm();
    return;
  }
  // A key already running in this task (its modal dialog lets the timers
  // run) holds the engine: the waiting key runs once it has returned.
  if (ctx->uwPendingKey == 0 || ubObrSm == 2) {
    rearm();
    return;
  }

  PutDbgSuperMacro4Ghost(51);
  BuzzerOff();
  // The key and the queue position are copied now, because a handler may open a dialog, let other
  // timers run and change both.
  const uint16_t k = ctx->uwPendingKey;
  const uint16_t entry = xMsgQueue.uwRead;
  const bool has_entry = xMsgQueue.uwRead != xMsgQueue.uwWrite;
  // Points into the queue slot itself, and ConsumeQueueEntry zeroes that slot. The entry may
  // therefore be dropped only after the text has been converted.
  const char* line = has_entry ? reinterpret_cast<const char*>(xMsgQueue.aubData[entry]) : "";
  // Bounded, as a full slot need not hold a terminator.
  const size_t line_len = strnlen(line, kMsgDataLen);
  // The entry is taken only if nothing the key ran has reset the queue meanwhile.
  const auto drop = [ctx, entry, has_entry] {
    if (has_entry && xMsgQueue.uwRead == entry && xMsgQueue.uwRead != xMsgQueue.uwWrite) ConsumeQueueEntry();
    ctx->uwPendingKey = 0;
  };

  key_event ev{};
  int rc = 0;
  if (k == keycode::kKbdPlu && line_len != 0) {
    if (ListHoldsKeyboard(ctx)) {
      DispRegErr(ctx, kErrFunctionKeyNotAllowed);
      drop();
      PutDbgSuperMacro4Ghost(41);
      rearm();
      return;
    }
    int16_t position = 0;
    BcdChg(AI, line, uint16_t(line_len), &position, sizeof position);
    PutDbgSuperMacro4Ghost(26);
    rc = InputManager(ctx, &ev, IK_CODE, position, k);
  } else if (keycode::IsMacro(k)) {
    doTouchBuzzer();
    ev.swCode = int16_t(k);
    ev.ulSource = 1;
    PutDbgSuperMacro4Ghost(29);
    ProcessKeysServ(ctx, &ev, 1);
  } else {
    PutDbgSuperMacro4Ghost(28);
    rc = InputManager(ctx, &ev, IK_FUNC, 0, k);
  }

  // Only a built event goes on: a refused key has no code to run.
  if (rc == 0) {
    const int c = ev.swCode;
    if (keycode::IsScreen(unsigned(c))) {
      // Screen codes carry the list number above 600, so 605 opens list 5. They are refused while
      // the state is ST_NULL.
      if (ctx->ubState != ST_NULL) ProcessFuncList(uint16_t(c - 600));
      else DispRegErr(ctx, kErrEnterEmployeeCode);
    } else {
      if (!keycode::IsMacro(k)) PutDbgSuperMacro4Ghost(43);
      ProcessKeys(ctx, &ev, 1);
      RefreshStockCounts(0);
    }
  }

  drop();
  PutDbgSuperMacro4Ghost(42);
  rearm();
}

// Polls every kScanMs until the first key scan pass is done, then calls getMode() once and
// disconnects itself.
void zoq9000Dialog::WidgetInitTask() {
  xWidgetInitTimer->stop();
  if (ubReadMode != 2) {
    xWidgetInitTimer->start(kScanMs);
    return;
  }
  getMode();
  ubReadMode = 0;
  disconnect(xWidgetInitTimer, nullptr, this, nullptr);
}

// The timer keeps running during the poll, so a dialog opened by a card can let the next beat in.
// AfterCardPoll allows for this.
void zoq9000Dialog::Monitering_Mcr2() {
  McrPoll(2);
  AfterCardPoll(2);
}
void zoq9000Dialog::Monitering_Mcr3() {
  McrPoll(3);
  AfterCardPoll(3);
}

// Starts a full beat from now. The per-track arrays are indexed by track - 2, so track must be 2
// or 3.
void zoq9000Dialog::StartCardPoll(int track) {
  QTimer* t = track == 2 ? xMcr2Timer : xMcr3Timer;
  if (t == nullptr) return;
  t->start(kMcrMs);
  cardIdle_[track - 2] = false;
  cardPhase_[track - 2] = std::chrono::steady_clock::now();
}

// Clearing the idle marks sets this stop apart from an idle one: WakeCardPolls restarts only idle
// polls, so these stay stopped until StartCardPoll.
void zoq9000Dialog::StopCardPolls() {
  for (int track : {2, 3}) {
    if (QTimer* t = track == 2 ? xMcr2Timer : xMcr3Timer) t->stop();
    cardIdle_[track - 2] = false;
  }
}

void zoq9000Dialog::AfterCardPoll(int track) {
  QTimer* t = track == 2 ? xMcr2Timer : xMcr3Timer;
  // Stopped meanwhile by a key (or by a poll run from this one's dialog).
  if (t == nullptr || !t->isActive()) return;
  const char* buf = track == 2 ? gs_mcr2Data : gs_mcr3Data;
  const size_t len = track == 2 ? kMcr2Len : kMcr3Len;
  // The poll goes idle only when its buffer is blank and no track waits. Testing the buffer alone
  // could put it to sleep on a card that has just arrived.
  if (std::all_of(buf, buf + len, [](char c) { return c == 0; }) && !McrTrackWaiting(track)) {
    t->stop();
    cardIdle_[track - 2] = true;
  } else if (t->interval() != kMcrMs) {
    t->setInterval(kMcrMs);  // a woken poll: back to the pace from this beat
  }
}

void zoq9000Dialog::WakeCardPolls() {
  const auto now = std::chrono::steady_clock::now();
  for (int track : {2, 3}) {
    QTimer* t = track == 2 ? xMcr2Timer : xMcr3Timer;
    if (t == nullptr || !cardIdle_[track - 2] || t->isActive()) continue;
    cardIdle_[track - 2] = false;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - cardPhase_[track - 2]).count();
    // Resumes on the beat the poll would have kept had it not stopped. 1500 ms after the start,
    // 1500 % 600 = 300, so it fires in 300 ms, at 1800. Exactly on a beat it waits the full 600,
    // so the delay is never 0. AfterCardPoll then restores the normal interval.
    t->start(int(kMcrMs - since % kMcrMs));
  }
}

// Reads one track and decides whether it is an employee card, a check card or neither. An employee
// match takes precedence. Outside register mode, or with the reader disabled, the buffer is left
// as it was.
void zoq9000Dialog::McrPoll(int track) {
  if (!IsRegMode() || !Opt(gen::kCardReaderEnable)) return;
  remote_global* ctx = GetECRpxgp();
  const bool track2 = track == 2;
  if (track2 && !Opt(empcard::kReadTrack2) && !Opt(track::kCheckOpenWithMcr)) return;

  char* read = track2 ? gs_mcr2Data : gs_mcr3Data;
  std::memset(read, 0, track2 ? kMcr2Len : kMcr3Len);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(read);
  if ((track2 ? Services().getMcr2Data(bytes) : Services().getMcr3Data(bytes)) != 0 || read[0] == 0) return;
  if (read[0] == 'E' || read[0] == 'C') return;  // a bad read
  if (!track2 && ctx->ubState > ST_READY) {
    // Above ST_READY a track 3 card goes no further, and the poll begins a new full beat.
    StartCardPoll(3);
    return;
  }
  // At most 40 (track 2) or 107 (track 3) characters.
  char text[kMcr3Len] = {};
  std::memcpy(text, read, track2 ? 40 : kMcr3Len - 1);

  bool employee = false;
  if (Opt(gen::kEmployeeSignOn) == kSignOnOpCode) {
    char number[41] = {};
    uint8_t secret[5] = {};
    // A nonzero result settles it as an employee card. Otherwise the number is converted and
    // looked up in two ways, and either match is enough.
    if (GerClerkData(text, number, sizeof number) != 0) {
      employee = true;
    } else if (BcdChg(AU, number, uint16_t(strnlen(number, 40)), secret, sizeof secret) == 0) {
      uint8_t rec[kEmpRecSize];
      employee = FindSecretClk(secret, rec, 0) > 0 || FindSecretClk(secret, rec, 1) > 0;
    }
  }

  key_event ev{};
  ev.ulSource = 1;
  if (employee) {
    ev.swCode = kCodeEmployee;
    ProcessKeysServ(ctx, &ev, 0);
    return;
  }
  // A check card, on the track the tracking option names.
  const bool checks_on_track3 = Opt(track::kMcrTrack) == 1;
  // Returns when this is not the check track: with option 1 a track 2 read stops here, with any
  // other value a track 3 read does.
  if (checks_on_track3 == track2) return;
  if (track2) doTouchBuzzer();
  if (!CheckCodeFromTrack(text, ev.acDigits, sizeof ev.acDigits)) return;
  ev.swCode = kCodeRecallCheck1;
  if (const int rc = ProcessKeysServ(ctx, &ev, 0); rc < 0) DispRegErr(ctx, rc);
}

// Slot for the ObrActive signal, which serves both devices: ubDallasflag at 0 means a scanner
// code, anything else a Dallas key.
void zoq9000Dialog::RegScanHandler() {
  if (ubDallasflag == 0) {
    PutEventBuff(HO_SCANNER);
    return;
  }
  Services().dallasInit();
  const bool removed = std::all_of(aubDallas, aubDallas + kDallasIdLen, [](uint8_t b) { return b == 0; });
  // An ID of all zeros counts as the key being taken out, which is passed on only when the Dallas
  // option is set.
  if (removed && !Opt(smode::kUseDallasKey)) return;
  int waits = 0;
  // Gives a running delay a short chance to end: ten sleeps of 10 microseconds, nominally 100 in
  // all, as this holds up the calling thread.
  while (ubDelayStart != 0 && waits < 10) {
    QThread::usleep(10);
    ++waits;
  }
  if (ubDelayStart != 0) {
    if (ubDallasIn > 2) {
      // The key outranks a code still waiting for its timer.
      ubDallasIn = 1;
      ubDelayStart = 0;
    } else {
      return;
    }
  }
  doTouchBuzzer();
  PutEventBuff(HO_DALLAS);
}

// Runs one comparison for each SetDallasTimer call. ubCompDallasFlag keeps a second one from
// starting while the question of the first is still open. The busy flags are cleared even if the
// comparison was skipped.
void zoq9000Dialog::DallasTimer() {
  xDallasTimer->stop();
  if (ubCompDallasFlag == 0 && !(xEventCon.ubFlags & kHandlerRunning)) {
    if (GuiBridge* bridge = TheGuiBridge()) {
      ubCompDallasFlag = 1;
      bridge->DallasComp();
      ubCompDallasFlag = 0;
    }
  }
  disconnect(xDallasTimer, nullptr, this, nullptr);
  ubDallasTimerBusy = 0;
  ubChkDallas = 0;
}

// The timer is a repeating one, so stopping it here makes this a single check. Statuses 1 to 6
// become errors -211 to -216, for example 3 gives -213; any other status clears slDelayedErr.
void zoq9000Dialog::RegPrtChkErr() {
  xPrtChkTimer->stop();
  const int status = ub_CheckPrtSts;
  const int code = status >= 1 && status <= 6 ? -210 - status : 0;
  slDelayedErr = code;
  if (code != 0) DispErr(GetECRpxgp(), code);
}

// Connecting twice has no further effect. Disconnecting drops all connections of xObrManager's
// signals, not just the one made here.
void zoq9000Dialog::ObrConnect(int on) {
  if (on) connect(&xObrManager, &QObr::ObrActive, this, &zoq9000Dialog::RegScanHandler, Qt::UniqueConnection);
  else xObrManager.disconnect();
}

// A QTimer has to be started from the thread it lives in, so the rearm is handed to the GUI thread
// whichever task calls.
void zoq9000Dialog::SetDallasTimer() {
  InGuiThread(this, [this] { Rearm(xDallasTimer, this, &zoq9000Dialog::DallasTimer, kDallasMs, true); });
}

void zoq9000Dialog::SetPrtChkTimer() {
  InGuiThread(this, [this] { Rearm(xPrtChkTimer, this, &zoq9000Dialog::RegPrtChkErr, kPrtChkMs, false); });
}

// Handles a real keyboard or a wedge that types like one. Digits go through the number button
// handler one by one, and Return or Enter closes them as a PLU code.
void zoq9000Dialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_F4) {
    // Stays 0 when there is no bridge to ask, so calibration does not start unconfirmed.
    uint8_t yes = 0;
    if (GuiBridge* bridge = TheGuiBridge())
      bridge->AreUSureWithMsgTitle(DisplayTest_Desc[0], DisplayTest_Desc[3], &yes, 0);
    if (yes == 1) DspTouchCalibrate();
    return;
  }
  // The other function keys are swallowed, as the event stays accepted. Escape is explicitly
  // ignored, so Qt offers it to the parent widget.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return;
  if (key == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  if (!IsRegMode()) return;

  remote_global* ctx = GetECRpxgp();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    doTouchBuzzer();
    // Raised only while the code is built and run, and lowered even if InputManager refuses it.
    ubScannerFlag = 1;
    key_event ev{};
    if (InputManager(ctx, &ev, IK_CODE, 0, kCodePlu) == 0) ProcessKeys(ctx, &ev, 1);
    ubScannerFlag = 0;
    ubChkUsbScan = 0;
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    uwNoBeep = 1;
    RegNumBtnGrp_clicked(key - Qt::Key_0);
    uwNoBeep = 0;
  } else if (key == Qt::Key_Period) {
    // The same handler takes ids 0 to 9 for the digits and 11 for the decimal point.
    RegNumBtnGrp_clicked(11);
  }
}
