// The display role: its immediate implementation and the free functions the
// engine calls to show something.
#include "store/bridge_display.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "store/bcd.h"
#include "store/bridge_route.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

using bridge_route::Bounded;
using bridge_route::Copy;

DisplayRole& DisplayFor(const remote_global* ctx) { return bridge_route::For(ctx); }
DisplayRole& ScreenDisplay() { return bridge_route::Screen(); }

namespace {

// The display boxes go to.
DisplayRole& BoxDisplay() { return bridge_route::Boxes(); }

// The printer-status error whose box is open: no box is stacked on it.
std::atomic<int> g_printerBox{0};
// Register display lines 1 and 2 as last written (own context).
std::string g_regLine[2];

// The notification line as it shows a text: at most 40 characters, line feeds as blanks.
std::string NotifyLine(const char* text) {
  std::string line(Bounded(text, kNotifyLen));
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void KeepNotifyCopy(const std::string& line) { Shell().SetNotifyCopy(line); }

// Left text from column 0, right text ending at the last column; the left
// text gives way when both do not fit with a blank between them.
std::string LeftRight(std::string_view left, std::string_view right, size_t width) {
  std::string line(width, ' ');
  right = right.substr(0, width);
  size_t room = right.empty() ? width : (right.size() + 1 < width ? width - right.size() - 1 : 0);
  line.replace(0, std::min(left.size(), room), left.substr(0, room));
  line.replace(width - right.size(), right.size(), right);
  return line;
}

}  // namespace

// ---- Immediate implementation ----

void DisplayRole::DspNotification(remote_global*, const char*) {}

void DisplayRole::DispRegErr(remote_global* ctx, int, const char* text) {
  if (text) DspNotification(ctx, text);
}

void DisplayRole::DispErr(remote_global*, int code, const char*, const char* text) {
  // Nobody sees a box: the console keeps the error.
  ConsolePrintf("error %d %s\n\r", code, text);
}

void DisplayRole::DspMessageBox(remote_global*, const char*, const char*, uint8_t) {}

void DisplayRole::RegMainClear(remote_global*) {}
void DisplayRole::DisplayRegLines(remote_global*, int, const char*) {}
void DisplayRole::ShowRegNumericIn(remote_global* ctx, const char* line) { DisplayRegLines(ctx, 2, line); }
void DisplayRole::MngDisplayRegString(remote_global*, int, const char*, uint8_t) {}
void DisplayRole::RemoveRegItem(remote_global*, int) {}
int DisplayRole::GetCount() { return 0; }
int DisplayRole::GetListMsg(int, char*, size_t) { return -1; }
int DisplayRole::GetFocusedItem() { return -1; }
void DisplayRole::SetFocusedItem(int) {}
void DisplayRole::SetSelectedItem(int, int) {}
void DisplayRole::EnablePaidDisplay(remote_global*) {}
void DisplayRole::DoDoneProcess(remote_global*) {}
void DisplayRole::ProcessDoneKey(remote_global*) {}
void DisplayRole::RegLeftRightHandProc() {}
void DisplayRole::RefreshEvents(remote_global*) {}

void DisplayRole::SetMainKeyDesc(remote_global*, int) {}
void DisplayRole::RedrawFuncList(remote_global*, uint16_t, uint8_t) {}

// ---- Notification line and errors ----

void DspNotificationFn(remote_global* ctx, const char* text) {
  if (IsOrdContext(ctx)) return;
  if (ctx->ubNotifyKept) {
    ctx->ubNotifyKept = 0;
    return;
  }
  if (ctx->ubEjFullShown) return;
  const std::string line = NotifyLine(text);
  KeepNotifyCopy(line);
  ctx->ubNotifyKept = 0;
  ScreenDisplay().DspNotification(ctx, line.c_str());
}

void DspNotification(remote_global* ctx, const char* text) {
  if (IsOrdContext(ctx)) return;
  ctx->ubNotifyKept = 0;
  DspNotificationFn(ctx, text);
  ctx->ubNotifyKept = 1;
}

namespace {

// The set-up note of the refused key goes under the error's own text, in
// the error box: the notification line has no room beside the error.
std::string WithSetupNote(remote_global* ctx, std::string text) {
  if (IsOrdContext(ctx)) return text;
  const std::string note = Shell().TakeSetupNote();
  return note.empty() ? text : text + "\n" + note;
}

}  // namespace

void DispRegErr(remote_global* ctx, int code) {
  bridge_route::TraceError(code, 790);
  if (!ErrorShown(code)) return;
  char text[kErrTextLen + 1];
  ErrorText(ctx, code, text, sizeof text);
  if (IsOrdContext(ctx)) {
    static_cast<DisplayRole&>(bridge_route::Immediate()).DispRegErr(ctx, code, nullptr);
    return;
  }
  // The line is written as DspNotification writes it, with the beep.
  const bool locked = ctx->ubEjFullShown != 0;
  const std::string line = NotifyLine(text);
  if (!locked) KeepNotifyCopy(line);
  ctx->ubNotifyKept = 1;
  ScreenDisplay().DispRegErr(ctx, code, locked ? nullptr : line.c_str());
  // What the error's key lacks, in a box the cashier closes; the line keeps
  // the error.
  const std::string noted = WithSetupNote(ctx, text);
  if (noted != text) {
    char title[kErrTextLen + 1];
    ErrorText(ctx, kErrGeneral, title, sizeof title);
    BridgeDialog open;
    BoxDisplay().DispErr(ctx, code, title, noted.c_str());
  }
}

void DispErr(remote_global* ctx, int code) {
  bridge_route::TraceError(code, 700);
  if (IsOrdContext(ctx)) {
    DispRegErr(ctx, code);
    return;
  }
  if (code == kErrOffLine && !Shell().ScreenWatched()) {
    Shell().SetOffReg(0);  // no later box names this terminal
    return;
  }
  CloseScreenSaver();
  if (!ErrorShown(code)) return;
  if (const int open = g_printerBox.load(); open >= kErrPrinterBufferFull && open <= kErrCoverOpen) return;
  const bool printer = code >= kErrPrinterBufferFull && code <= kErrCoverOpen;
  if (printer) g_printerBox = code;

  char title[kErrTextLen + 1];
  if (code == kErrDelayedPrint) Copy(title, sizeof title, "STRING REPORT");
  else ErrorText(ctx, kErrGeneral, title, sizeof title);
  const std::string text = WithSetupNote(ctx, ErrorBoxText(ctx, code));
  {
    BridgeDialog open;
    BoxDisplay().DispErr(ctx, code, title, text.c_str());
  }
  g_printerBox = 0;
}

void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds) {
  if (IsOrdContext(ctx) || ctx->ubNoBox) {
    DspNotification(ctx, text);
    return;
  }
  CloseScreenSaver();
  BoxDisplay().DspMessageBox(ctx, title ? title : "", text ? text : "", seconds);
}

// ---- Register area ----

void RegMainClear(remote_global* ctx) {
  ctx->ubTrainLogo = 0;
  if (IsOrdContext(ctx) || ctx->ubNoBox) return;
  ScreenDisplay().RegMainClear(ctx);
}

void DisplayRegLines(remote_global* ctx, int column, uint8_t line, const char* text) {
  if (IsOrdContext(ctx) || ctx->ubNoBox || text == nullptr) return;
  const int index = line == 1 ? 0 : 1;
  const size_t width = index == 0 ? kRegLine1Len : kRegLine2Len;
  std::string& shown = g_regLine[index];
  if (column < 2) {
    shown = Bounded(text, width);
  } else {
    // Over the line as shown, from the column on; what stood behind the text goes.
    shown.resize(width, ' ');
    const size_t from = std::min(size_t(column - 1), width);
    shown = shown.substr(0, from) + std::string(Bounded(text, width - from));
  }
  ScreenDisplay().DisplayRegLines(ctx, index + 1, shown.c_str());
}

void ShowRegNumericIn(remote_global* ctx, const char* digits) {
  if (IsOrdContext(ctx) || ctx->ubNoBox || digits == nullptr) return;
  constexpr int kNumberSize = 50;
  const std::string_view keyed = Bounded(digits, kNumberSize - 1);
  char number[kNumberSize];
  if (ctx->swEmpNo == 0) {
    // With nobody signed on the digits may be an operating code or the
    // system password: they are not shown.
    Copy(number, sizeof number, std::string(keyed.size(), '*'));
  } else {
    const bool has_point = keyed.find('.') != std::string_view::npos;
    if (has_point ||
        AdjDecimal(std::string(keyed).c_str(), number, sizeof number, Opt(smode::kDecimalPosition)) < 0)
      Copy(number, sizeof number, keyed);
  }
  g_regLine[1] = LeftRight(Bounded(ctx->acEntryPrompt, kRegLine2Len), number, kRegLine2Len);
  ScreenDisplay().ShowRegNumericIn(ctx, g_regLine[1].c_str());
}

void MngDisplayRegString(remote_global* ctx, int16_t line, const char* text, uint8_t attr) {
  const int count = GetItemCount(ctx);
  if (IsOrdContext(ctx)) return;
  if (!ctx->ubNoBox) {
    if (text != nullptr) {
      const std::string cut(Bounded(text, kSaleLineLen));
      ScreenDisplay().MngDisplayRegString(ctx, line, cut.c_str(), attr);
    } else {
      ScreenDisplay().MngDisplayRegString(ctx, line, nullptr, attr);
    }
  }
  if (ctx->ubListCountFreeze) return;
  if (line == -1 || (count != 0 && line >= count - 1)) ctx->swListCount = int16_t(GetItemCount(ctx));
}

int GetItemCount(remote_global* ctx) {
  const int n = DisplayFor(ctx).GetCount();
  return ctx->ubTrainLogo && n == 1 ? 0 : n;
}

void RemoveRegItem(remote_global* ctx, uint16_t line) {
  if (IsOrdContext(ctx)) return;
  // The training logo keeps the first line.
  if (!ctx->ubNoBox && !(line == 0 && ctx->ubTrainLogo)) ScreenDisplay().RemoveRegItem(ctx, line);
  if (!ctx->ubListCountFreeze) ctx->swListCount = int16_t(GetItemCount(ctx));
}

int GetListMsg(int16_t line, char* buf, size_t size) {
  if (buf == nullptr || size == 0) return -1;
  buf[0] = '\0';
  const int rc = ScreenDisplay().GetListMsg(line, buf, size);
  buf[size - 1] = '\0';
  return rc;
}

int GetFocusedItem() { return ScreenDisplay().GetFocusedItem(); }
void SetFocusedItem(uint16_t line) { ScreenDisplay().SetFocusedItem(line); }

void EnablePaidDisplay(remote_global* ctx) { DisplayFor(ctx).EnablePaidDisplay(ctx); }
void DoDoneProcess(remote_global* ctx) { DisplayFor(ctx).DoDoneProcess(ctx); }
void ProcessDoneKey(remote_global* ctx) { DisplayFor(ctx).ProcessDoneKey(ctx); }
void RegLeftRightHandProc() { ScreenDisplay().RegLeftRightHandProc(); }

void RefreshEvents(remote_global* ctx) {
  // The event loop it runs must not start a hand-off action in the middle of engine work.
  if (IsOrdContext(ctx) || ubDelayStart != 0) return;
  ScreenDisplay().RefreshEvents(ctx);
}

// ---- Touch keys and function lists ----

void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) {
  if (IsOrdContext(ctx) || ctx->ubNoBox) return;
  ScreenDisplay().RedrawFuncList(ctx, list, mode);
}
