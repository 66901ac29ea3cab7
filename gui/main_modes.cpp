// Modes of the main window: the mode timer that coalesces quick turns of the
// mode lock, what each mode does to the pages, the scanner and the displays,
// the page-change handler, the mode shown on the customer displays and the
// report buttons, and the mode completion box.
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "devices/device_layer.h"
#include "devices/pole_display.h"
#include "engine/core/authority.h"
#include "engine/register/key_input.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/trace.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/sale.h"
#include "engine/sale/void_mode.h"
#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "gui/gui_bridge.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/shell_state.h"
#include "store/text_fmt.h"

namespace {

constexpr int kModeKeyDelayMs = 10;
constexpr int kModeCompDelayMs = 1;
constexpr int kPoleColumns = 16;
constexpr int kPoleModeLine = 131;  // pole display line 1
constexpr int kRearModeLine = 151;  // rear display line 1
constexpr int kSignOnRequired = -85;
constexpr int kVoidModeKey = 31;
constexpr int kReportButtons = 14;
constexpr int kReportPrefixed = 10;  // buttons 1..10 carry the X or Z prefix
constexpr int kTimeClockEdit = 11;   // button 12

// A single-shot timer of the window, made on first use in the GUI thread.
QTimer* OneShot(QTimer*& timer, QObject* owner) {
  if (timer == nullptr) timer = new QTimer(owner);
  timer->setSingleShot(true);
  return timer;
}

// Text of apubMainModeDesc for a mode; null when the mode shows none.
const char* ModeDesc(int mode) {
  switch (mode) {
    case kModeReg: return apubMainModeDesc[0];
    case kModeX: return apubMainModeDesc[1];
    case kModeZ: return apubMainModeDesc[2];
    case kModeP: return apubMainModeDesc[3];
    case kModeS: return apubMainModeDesc[4];
    case kModeVoid: return apubMainModeDesc[5];
    default: return nullptr;
  }
}

// The list on top of the context's stack becomes the active touch-key list;
// a level that holds list 0 shows the main screen, an empty level the default list.
void ActivateTopList(remote_global* ctx) {
  const int16_t stored = ctx->aswFuncList[ctx->uwFuncListLevel];
  ::SetFunclistLevel(ctx, GetFuncListNum(stored), stored != 0 ? 1 : 0);
}

}  // namespace

// ---- Requesting and applying a mode ----

// A request the mode timer does not take is taken by the timer task's next
// slow step (ModeRequestPending), which the wake brings.
void zoq9000Dialog::SetModeTimer(unsigned short mode) {
  uwReqMode = mode;
  TimerWake();
  StartModeKeyTimer();
}

void zoq9000Dialog::SetModeLockNew(long mode) {
  uwReqMode = uint16_t(mode);
  TimerWake();
}

void zoq9000Dialog::ModeRequestPending() {
  // Only the timer: writing back the request read here could undo a newer
  // one the keyboard scan makes meanwhile.
  if (uwReqMode.load() != uwAppliedMode.load()) StartModeKeyTimer();
}

void zoq9000Dialog::StartModeKeyTimer() {
  // A pending timer applies the latest request.
  if (ubModeTimerBusy.exchange(1)) return;
  InGuiThread(this, [this] {
    QTimer* timer = OneShot(xModeKeyTimer, this);
    connect(timer, &QTimer::timeout, this, &zoq9000Dialog::RegModeKeyTimer, Qt::UniqueConnection);
    timer->start(kModeKeyDelayMs);
  });
}

void zoq9000Dialog::RegModeKeyTimer() {
  if (xModeKeyTimer) xModeKeyTimer->stop();
  const uint16_t requested = uwReqMode.load();
  if (requested != uwAppliedMode.load()) {
    uwAppliedMode = requested;
    SetCurrentMode(requested);
  }
  ubModeTimerBusy = 0;
}

void zoq9000Dialog::SetCurrentMode(unsigned short mode) {
  remote_global* ctx = GetECRpxgp();
  ubModeChange = 1;
  if (ctx->ubOffMode) {
    ctx->ubOffMode = 0;
    mode_on(1);
    ShowOffScreen(false);
  }
  ctx->ubVoidMode = 0;
  ctx->ubVoidTimeSet = 0;
  switch (mode) {
    case kModeVoid: {
      ubModeEntry = 1;
      ShowPage(0);
      // The handler refuses, asks for authority, or sets the void-mode flag;
      // a refusal leaves VOID mode through the bridge.
      key_event ev{};
      ev.ulSource = 1;
      ev.swCode = kVoidModeKey;
      RegFuncVoidMode(ctx, &ev);
      break;
    }
    case kModeOff:
      ObrConnect(0);
      mode_on(0);
      // The window is the screen: it goes dark with the panel.
      ShowOffScreen(true);
      ctx->ubOffMode = 1;
      ubModeEntry = 1;
      ShowPage(0);
      break;
    case kModeReg:
      ubModeEntry = 1;
      ShowPage(0);
      break;
    case kModeX:
      ubModeEntry = 2;
      ShowPage(1);
      break;
    case kModeZ:
      ubModeEntry = 3;
      ShowPage(1);
      break;
    case kModeP:
      ubModeEntry = 4;
      ShowPage(2);
      break;
    case kModeS:
      ubModeEntry = 5;
      ShowPage(3);
      break;
    default:
      return;
  }
  // A mode that keeps its page (REG and VOID, X and Z) changes no page, so
  // nothing else would show it: the report captions and the line colour
  // follow every mode applied.
  DisplayMode();
}

void zoq9000Dialog::ShowPage(int page) {
  if (RegMainTabWidget) RegMainTabWidget->setCurrentIndex(page);
}

void zoq9000Dialog::ShowOffScreen(bool dark) {
  if (!Zoq9000_OffScreen) return;
  Zoq9000_OffScreen->setVisible(dark);
  if (dark) Zoq9000_OffScreen->raise();
}

// ---- Page change ----

void zoq9000Dialog::RegMainTabWidget_currentChanged(int index) {
  UpdateFocusMirror();
  remote_global* ctx = GetECRpxgp();
  if (ctx->ubTableOpened || ctx->ubDisplayOff || xTempSeialBuff.ubBusy) return;
  const uint8_t state = ctx->ubState;
  const bool idle = state <= ST_READY;
  // A sale open in REG: the mode completion box brings the key back.
  if (slLastMode.load() == kModeReg && index != 0 && !idle) return;
  if (RegNotifyLabel) RegNotifyLabel->setVisible(index == 0);
  if (!ubModeChange) return;
  ubModeChange = 0;

  if (g_ubMainFirstFlag == 1) g_ubMainFirstFlag = 0;
  else doTouchBuzzer();
  ctx->ubEntryCnt = 0;
  ctx->acEntry[0] = '\0';
  SaveSuperMacro(int32_t(0), TK_MODE_REG + index);

  switch (index) {
    case 0: {
      ClearCardTracks();
      if (ctx->swEmpNo != 0) {
        ShowClosed(ctx, 2);
      } else {
        ShowClosed(ctx, 0);
        char text[kErrTextLen + 1];
        ErrorText(ctx, kSignOnRequired, text, sizeof text);
        ::DspNotification(ctx, text);
      }
      ActivateTopList(ctx);
      Shell().SetPageShown(0);
      ubSavedPage = Shell().PageShown();
      ubPageRefused = 0;
      if (idle) InitSaleTrans(ctx, 10);
      if (!ctx->ubOffMode) ObrConnect(1);
      break;
    }
    case 1:
      if (idle) RegClear(ctx, 1);
      ObrConnect(0);
      if (ubModeEntry != 0) {
        ubModeEntry = 0;
        Shell().SetPageShown(1);
        ubSavedPage = Shell().PageShown();
        ubPageRefused = 0;
      } else if (GetModeAccess(ctx, 1) == 1) {
        Shell().SetPageShown(1);
        ubSavedPage = Shell().PageShown();
        ubPageRefused = 0;
      } else {
        ubPageRefused = 1;
        g_ubMainFirstFlag = 1;
        Shell().SetPageShown(ubSavedPage);
        ShowPage(ubSavedPage);
      }
      break;
    case 2:
    case 3:
      if (idle) RegClear(ctx, 1);
      ObrConnect(0);
      if (ubPageRefused == 0 && ubModeEntry == 0) {
        Shell().SetPageShown(uint8_t(index));
        ubSavedPage = Shell().PageShown();
      } else {
        ubPageRefused = 0;
        if (ubModeEntry != 0) {
          ubModeEntry = 0;
          Shell().SetPageShown(uint8_t(index));
          ubSavedPage = Shell().PageShown();
        }
      }
      ShowPage(ubSavedPage);
      break;
    default:
      break;
  }
  UpdateFocusMirror();
}

// ---- Showing the mode ----

void zoq9000Dialog::DisplayMode() {
  const int mode = uwReqMode.load();
  if (mode == kModeX || mode == kModeZ) {
    const char prefix = mode == kModeX ? 'X' : 'Z';
    for (int i = 0; i < kReportButtons; ++i) {
      if (!Rp_Main_Button[i]) continue;
      char caption[64];
      if (i < kReportPrefixed) std::snprintf(caption, sizeof caption, "%c %s", prefix, apubXModeLists[i]);
      else std::snprintf(caption, sizeof caption, "%s", apubXModeLists[i]);
      Rp_Main_Button[i]->setText(toUniString(caption, 0));
    }
    if (Rp_Main_Button[kTimeClockEdit]) Rp_Main_Button[kTimeClockEdit]->setVisible(mode == kModeX);
  }
  if (mode == kModeVoid) SetVoidModeColor(1);
  else if (mode == kModeReg) SetVoidModeColor(0);

  if (const char* desc = ModeDesc(mode)) {
    char line[kPoleColumns + 1];
    StringJustify(desc, kPoleColumns, line, sizeof line, kJustCentre);
    remote_global* ctx = GetECRpxgp();
    DispPole(ctx, kPoleModeLine, line, "");
    DispPole(ctx, kRearModeLine, line, "");
  }
}

void zoq9000Dialog::SetVoidModeColor(unsigned char on) {
  if (!RegNotifyLabel) return;
  QPalette colours = RegNotifyLabel->palette();
  colours.setColor(QPalette::Window, on ? QColor(250, 10, 10) : QColor(255, 255, 127));
  RegNotifyLabel->setPalette(colours);
  RegNotifyLabel->setAutoFillBackground(true);
}

void zoq9000Dialog::SetTabsDisable(remote_global* ctx, unsigned char which) {
  if (!RegMainTabWidget || ctx->ubTableOpened) return;
  const bool system = which != 1;
  const bool others = which != 1 && which != 2;
  // Only the choosing is refused: the page on screen stays and keeps working
  // (a tab bar would otherwise move off a tab it disables).
  QTabBar* bar = RegMainTabWidget->tabBar();
  const int current = bar->currentIndex();
  const QSignalBlocker quiet(bar);
  const bool enabled[] = {true, others, others, system};
  for (int page = 1; page < RegMainTabWidget->count() && page < 4; ++page) {
    bar->setTabEnabled(page, enabled[page]);
    if (QWidget* content = RegMainTabWidget->widget(page)) content->setEnabled(true);
  }
  bar->setCurrentIndex(current);
}

// ---- Mode completion ----

void zoq9000Dialog::StartModeCompTimer(long mode) {
  slLastMode = mode;
  InGuiThread(this, [this] {
    QTimer* timer = OneShot(xModeCompTimer, this);
    connect(timer, &QTimer::timeout, this, &zoq9000Dialog::ModeCompTimer, Qt::UniqueConnection);
    timer->start(kModeCompDelayMs);
  });
}

void zoq9000Dialog::ModeCompTimer() {
  if (xModeCompTimer) xModeCompTimer->stop();
  if (GuiBridge* bridge = TheGuiBridge()) bridge->CheckModeStatus(GetECRpxgp(), uint16_t(slLastMode.load()));
  if (xModeCompTimer) disconnect(xModeCompTimer, &QTimer::timeout, this, &zoq9000Dialog::ModeCompTimer);
  Shell().SetModeWait(0);
}
