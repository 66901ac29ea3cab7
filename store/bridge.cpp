#include "store/bridge.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/console.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

std::atomic<uint8_t> ubBootOK{0};
std::atomic<uint8_t> ubCurrentMode{0};
std::atomic<uint8_t> ubDoNotPopUp{0};
uint8_t ubModeComp = 0;
uint16_t uwOrderDlgIdx = 0;
uint8_t ubDispFlag = 0;
char aubNotifyBuff[41] = {};
uint8_t ubOffReg = 0, ubOffPort = 0;
uint8_t ubDisplayIRC = 1;
int16_t swRangeCombo = 0, swRangeCombo2 = 0, swRangeCombo3 = 0;

namespace {

Bridge g_immediate;
std::atomic<Bridge*> g_bridge{&g_immediate};
NumPadInput g_numPad = nullptr;
TmIOService g_tmio;
ErrorTraceHook g_errorTrace = nullptr;
// The printer-status error whose box is open: no box is stacked on it.
std::atomic<int> g_printerBox{0};
// Register display lines 1 and 2 as last written (own context).
std::string g_regLine[2];

constexpr uint8_t kSysDialogOpen = 0x04;  // bit of the system flag byte
constexpr int kAlphaTextFirst = 290;      // the ten alpha texts are display texts 290..299
constexpr int kAlphaTextShown = 25;
constexpr int kAlphaKey = 250;            // ALPHA TEXT
constexpr int kCashierSaleAreaByte = 48;  // employee record: bit 0x80 sale area on the right

// The handheld-order context never reaches the installed implementation.
Bridge& For(const remote_global* ctx) { return IsOrdContext(ctx) ? g_immediate : *g_bridge.load(); }
// Functions without a context serve the touch-screen context.
Bridge& Screen() { return *g_bridge.load(); }
// Boxes and questions: none while pop-ups are suppressed.
Bridge& Boxes() { return ubDoNotPopUp ? g_immediate : Screen(); }

void Copy(char* out, size_t size, std::string_view text) {
  if (out == nullptr || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string_view Bounded(const char* text, size_t max) {
  return text ? std::string_view(text, strnlen(text, max)) : std::string_view();
}



bool DialogIsOpen() { return pxData != nullptr && (pxData[sysvar::kSysFlags] & kSysDialogOpen); }

// The notification line as it shows a text: at most 40 characters, line feeds as blanks.
std::string NotifyLine(const char* text) {
  std::string line(Bounded(text, kNotifyLen));
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void KeepNotifyCopy(const std::string& line) { Copy(aubNotifyBuff, sizeof aubNotifyBuff, line); }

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






// Popup x of the alpha-text menu: beside the sale area of the signed-on employee.
uint16_t AlphaMenuX(const remote_global* ctx) {
  if (Opt(smode::kSalesArea) != 0) return kPopupCentre;
  // A system-mode sign-on keeps the standard sides, as the main window does.
  if (ctx->swEmpNo <= 0 || ctx->ubSysPass || paxFileTab == nullptr) return 130;
  uint8_t rec[256];
  if (paxFileTab[F_CASHIER].size > sizeof rec ||
      GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, rec) != 1)
    return 130;
  return (rec[kCashierSaleAreaByte] & 0x80) ? 515 : 130;
}

}  // namespace

// ---- Immediate implementation ----

void Bridge::DspNotification(remote_global*, const char*) {}

void Bridge::DispRegErr(remote_global* ctx, int, const char* text) {
  if (text) DspNotification(ctx, text);
}

void Bridge::DispErr(remote_global*, int code, const char*, const char* text) {
  // Nobody sees a box: the console keeps the error.
  ConsolePrintf("error %d %s\n\r", code, text);
}

void Bridge::DspMessageBox(remote_global*, const char*, const char*, uint8_t) {}

int Bridge::AreUSure(remote_global*, int, int, uint8_t* answer, int) {
  *answer = 0;
  return 0;
}

int Bridge::AreUSureWithTitle(const char*, int, int, uint8_t* answer) {
  *answer = 0;
  return 0;
}

int Bridge::AreUSureWithMsg(const char*, uint16_t, uint8_t* answer) {
  *answer = 0;
  return 0;
}

int Bridge::AreUSureWithMsgTitle(const char*, const char*, uint8_t* answer, uint16_t) {
  *answer = 0;
  return 0;
}

int Bridge::GetNumInput(const char*, char*, size_t, char*, uint32_t, uint32_t, int, uint8_t, uint8_t, uint8_t,
                        uint8_t) {
  return kErrCancelled;
}
int Bridge::GetStrInput(const char*, const char*, char*, size_t, int, uint8_t, uint8_t, uint8_t) { return kErrCancelled; }
int Bridge::GetItemList(uint16_t, uint16_t, uint16_t, uint16_t) { return kErrCancelled; }
int Bridge::DspPopupMenu(uint16_t, const char*, const char* const*, uint8_t, uint8_t, uint8_t, uint16_t, uint16_t,
                         uint16_t) {
  return -1;
}
int Bridge::GetAlphaText(remote_global*, char*, size_t, int) { return 0; }
int Bridge::GetDeposit(int32_t*) { return kErrCancelled; }
int Bridge::GetChkTransRange() { return kErrCancelled; }
int Bridge::ShowListCheck(const char*, const char* const*) { return -1; }
int Bridge::ShowDeliveryList() { return -1; }
int Bridge::EditDelivery(remote_global*, uint8_t*, const char*) { return kErrCancelled; }
int Bridge::ShowDelivery(remote_global*) { return kErrNotOpen; }
int Bridge::ReadFingerprint(int) { return 0; }
int Bridge::ReadTrackData(const char*, const char*, char*, size_t, uint16_t) { return -1; }
int Bridge::DisplaySeatTtl(remote_global*, key_event*, const int32_t*, const int32_t*, int, int) { return -99; }
int Bridge::OpenTableInfo(key_event*, int) { return kErrCancelled; }
void Bridge::GraphicSplit(remote_global*, int) {}
int Bridge::XTimeDisplayMain() { return 0; }
void Bridge::TimeInOut(remote_global*) {}
void Bridge::SetTmIOTitle(int, const char*) {}
void Bridge::SetTmIOButton(int, const char*, uint8_t) {}
void Bridge::SetTmIOList(int, const char*, const char*) {}
int Bridge::GetRangeInput(uint8_t, int, int, int, char*, char*) { return -1; }
int Bridge::GetRegSelect(uint8_t*) { return kErrCancelled; }
int Bridge::GetEJSelect() {
  SelectEJOption();
  return 0;
}
void Bridge::ShowDspInfo(const int*, int) {}
void Bridge::AddReportLine(const char*) {}
void Bridge::XzRptSetEnable(int) {}
void Bridge::ShowRpt() {}
int Bridge::GetRptXz() { return 0; }
int Bridge::CreateProgress(unsigned long, uint8_t*) { return 0; }
int Bridge::ShowLastOrder() { return 0; }
int Bridge::Search_Plu_Desc(uint8_t*) { return kErrCancelled; }
int Bridge::GetSideGrpPluCode(uint8_t*) { return -1; }
int Bridge::ResetMemAlloc() { return kErrCancelled; }

int Bridge::MainDlgHasFocus() { return 0; }
int Bridge::IsRegMode() { return 0; }
int Bridge::GetXZReportMode() { return 0; }
void Bridge::ChangeMode(int) {}
void Bridge::ChangeModePending() {}
bool Bridge::ModeChangeWaiting() { return false; }
void Bridge::SetModeCompTimer(int) {}
void Bridge::DspMainMode(remote_global*) {}
void Bridge::SetRegModeOnly(remote_global*, uint8_t) {}
void Bridge::SetVoidModeTurnoff() {}

void Bridge::RegMainClear(remote_global*) {}
void Bridge::DisplayRegLines(remote_global*, int, const char*) {}
void Bridge::ShowRegNumericIn(remote_global* ctx, const char* line) { DisplayRegLines(ctx, 2, line); }
void Bridge::MngDisplayRegString(remote_global*, int, const char*, uint8_t) {}
void Bridge::RemoveRegItem(remote_global*, int) {}
int Bridge::GetCount() { return 0; }
int Bridge::GetListMsg(int, char*, size_t) { return -1; }
int Bridge::GetFocusedItem() { return -1; }
void Bridge::SetFocusedItem(int) {}
void Bridge::SetSelectedItem(int, int) {}
void Bridge::EnablePaidDisplay(remote_global*) {}
void Bridge::DoDoneProcess(remote_global*) {}
void Bridge::ProcessDoneKey(remote_global*) {}
void Bridge::RegLeftRightHandProc() {}
void Bridge::RefreshEvents(remote_global*) {}

void Bridge::SetMainKeyDesc(remote_global*, int) {}
void Bridge::RedrawFuncList(remote_global*, uint16_t, uint8_t) {}

void Bridge::RegNumKeyProc(remote_global* ctx, int button) {
  if (g_numPad) g_numPad(ctx, button);
}
void Bridge::SendKeyEvent(int) {}
void Bridge::SetObrData(remote_global*, char*) {}
void Bridge::RunDallasComp() {}
void Bridge::SetMainTimer() {}
void Bridge::DisconnectRegMainTimer() {}
int Bridge::DoSetMainTimer() { return 0; }
void Bridge::SetManPrtChkTimer() {}
void Bridge::DoScreenSaverInterval(uint32_t) {}
void Bridge::CloseScreenSaver() {}
int Bridge::ScreenSaverShown() { return 0; }
void Bridge::SendMemAllocClose(long) {}
void Bridge::DoChangeSaleArea(uint8_t) {}

Bridge& BridgeFor(const remote_global* ctx) { return For(ctx); }
Bridge& ScreenBridge() { return Screen(); }

BridgeDialog::BridgeDialog() {
  if (pxData == nullptr) return;
  was_ = pxData[sysvar::kSysFlags] & kSysDialogOpen;
  pxData[sysvar::kSysFlags] |= kSysDialogOpen;
}

BridgeDialog::~BridgeDialog() {
  if (pxData != nullptr && !was_) pxData[sysvar::kSysFlags] &= uint8_t(~kSysDialogOpen);
}

void SetNumPadInput(NumPadInput input) { g_numPad = input; }
void SetTmIOService(const TmIOService& service) { g_tmio = service; }
const TmIOService& GetTmIOService() { return g_tmio; }
void SetErrorTraceHook(ErrorTraceHook hook) { g_errorTrace = hook; }

void SetBridge(Bridge* bridge) { g_bridge.store(bridge ? bridge : &g_immediate); }

// ---- Texts ----

void ErrorText(remote_global* ctx, int code, char* out, size_t size) {
  if (code == kErrEftMsg) {
    Copy(out, size, ctx ? Bounded(ctx->acEftMsg, kErrTextLen) : std::string_view());
    return;
  }
  const int n = code == kErrDelayedPrint ? kErrOffLine : code;
  char text[kDescriptorSize] = "";
  if (n <= -1 && n >= -299 && GetDescriptors(kTblErrMsg, n, text) < 0)
    Copy(text, sizeof text, Bounded(axErrMsgConst[-n - 1], kErrTextLen));  // no programmed texts yet
  Copy(out, size, Bounded(text, kErrTextLen));
}

bool ErrorShown(int code) {
  if (code >= 0 || code == kErrCancelled) return false;
  const int n = -code;
  return n < 300 || n == 304 || n == 500;
}

std::string ErrorBoxText(remote_global* ctx, int code) {
  char error[kErrTextLen + 1];
  ErrorText(ctx, code, error, sizeof error);
  std::string text = error;
  char where[40] = "";
  if (code == kErrOffLine) std::snprintf(where, sizeof where, " - REG:%d", ubOffReg);
  if (code == kErrPrinterOffline) std::snprintf(where, sizeof where, " - REG:%d PORT:%d", ubOffReg, ubOffPort);
  if (code == kErrOffLine || code == kErrPrinterOffline) {
    text += where;
    ubOffReg = ubOffPort = 0;
  }
  return text;
}

void QuestionTitle(char* out, size_t size) {
  constexpr int kTitleText = 208;
  char text[kDescriptorSize] = "";
  if (GetDescriptors(kTblDispMsg, kTitleText, text) < 0) Copy(text, sizeof text, Bounded(axRegDisMsgConst[kTitleText], 13));
  Copy(out, size, text);
}

void QuestionText(int desc, int value, char* out, size_t size) {
  constexpr int kFormatQuestion = 232;
  char text[kDescriptorSize] = "";
  if (GetDescriptors(kTblDesc, desc, text) < 0 && desc >= 0 && desc < 300)
    Copy(text, sizeof text, Bounded(axDisMsgConst[desc], 41));
  if (desc == kFormatQuestion && value != 0) {
    Copy(out, size, FillNumber(text, value));
    return;
  }
  Copy(out, size, text);
}

// ---- Main-window behaviour ----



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
  Screen().DspNotification(ctx, line.c_str());
}

void DspNotification(remote_global* ctx, const char* text) {
  if (IsOrdContext(ctx)) return;
  ctx->ubNotifyKept = 0;
  DspNotificationFn(ctx, text);
  ctx->ubNotifyKept = 1;
}

void DispRegErr(remote_global* ctx, int code) {
  if (g_errorTrace) g_errorTrace(code, 790);
  if (!ErrorShown(code)) return;
  char text[kErrTextLen + 1];
  ErrorText(ctx, code, text, sizeof text);
  if (IsOrdContext(ctx)) {
    g_immediate.DispRegErr(ctx, code, nullptr);
    return;
  }
  // The line is written as DspNotification writes it, with the beep.
  const bool locked = ctx->ubEjFullShown != 0;
  const std::string line = NotifyLine(text);
  if (!locked) KeepNotifyCopy(line);
  ctx->ubNotifyKept = 1;
  Screen().DispRegErr(ctx, code, locked ? nullptr : line.c_str());
}

void DispErr(remote_global* ctx, int code) {
  if (g_errorTrace) g_errorTrace(code, 700);
  if (IsOrdContext(ctx)) {
    DispRegErr(ctx, code);
    return;
  }
  if (code == kErrOffLine && !ubDisplayIRC) {
    ubOffReg = 0;  // no later box names this terminal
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
  const std::string text = ErrorBoxText(ctx, code);
  {
    BridgeDialog open;
    Boxes().DispErr(ctx, code, title, text.c_str());
  }
  g_printerBox = 0;
}

void DspMessageBox(remote_global* ctx, const char* title, const char* text, uint8_t seconds) {
  if (IsOrdContext(ctx) || ctx->ubNoBox) {
    DspNotification(ctx, text);
    return;
  }
  CloseScreenSaver();
  Boxes().DspMessageBox(ctx, title ? title : "", text ? text : "", seconds);
}

// ---- Questions ----

int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  if (IsOrdContext(ctx)) return 0;
  return Boxes().AreUSure(ctx, desc, value, answer, flag);
}

int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  return Boxes().AreUSureWithTitle(title ? title : "", desc, value, answer);
}

int AreUSureWithMsg(const char* text, int, uint8_t* answer, uint16_t mode) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  const int rc = Boxes().AreUSureWithMsg(text ? text : "", mode, answer);
  const bool three = mode >= 997 && mode <= 999;
  if (*answer > (three ? 2 : 1)) *answer = 0;
  return rc;
}

int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  const int rc = Boxes().AreUSureWithMsgTitle(title ? title : "", text ? text : "", answer, mode);
  if (*answer > 1) *answer = 0;
  return rc;
}

// ---- Entry dialogs ----

int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) {
  if (result == nullptr || size == 0) return kErrCancelled;
  char empty[1] = "";
  const int rc = Boxes().GetNumInput(title ? title : "", result, size, text ? text : empty, min, max, length, echo,
                                      dot, scan, mode);
  result[size - 1] = '\0';
  return rc;
}

int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                uint8_t caps, uint8_t double_size) {
  if (result == nullptr || size == 0) return kErrCancelled;
  const int rc = Boxes().GetStrInput(title ? title : "", text, result, size, length, mode, caps, double_size);
  result[size - 1] = '\0';
  return rc;
}

int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) {
  constexpr uint16_t kKeyBrowser = 40;  // handles its choice itself
  const int rc = Boxes().GetItemList(kind, variant, count, source);
  if (rc < 0) return rc;
  return kind == kKeyBrowser ? 0 : rc;
}

int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                 uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) {
  if (entries == nullptr || count == 0) return -1;
  count = std::min<uint16_t>(count, kMaxPopupEntries);
  char heading[44];
  Copy(heading, sizeof heading, Bounded(title, sizeof heading - 1));
  BridgeDialog open;
  const int rc = Boxes().DspPopupMenu(count, heading, entries, page_style, no_close, close_caption, width, x, y);
  return rc >= 0 && rc < count ? rc : -1;
}

int GetAlphaText(remote_global* ctx, char* text, size_t size, int length) {
  if (IsOrdContext(ctx)) return 0;
  if (text == nullptr || size == 0) return kErrCancelled;
  const int rc = Screen().GetAlphaText(ctx, text, size, length);
  text[size - 1] = '\0';
  return rc;
}

int UseFixedAlphaText(remote_global* ctx) {
  if (IsOrdContext(ctx)) return kErrCancelled;
  func_key key{};
  char name[kFuncNameLen + 1] = "";
  if (GetFileRec(F_FUNCKEY, kAlphaKey - 1, 1, &key) == 1) Copy(name, sizeof name, Bounded(key.acName, kFuncNameLen));
  char texts[11][48];
  std::snprintf(texts[0], sizeof texts[0], "MANUAL %s", name);
  for (int i = 1; i <= 10; ++i) {
    char rec[kRegDisMsgLen] = {};
    GetFileRec(F_DISP_MSG, uint16_t(kAlphaTextFirst + i - 1), 1, rec);
    const std::string alpha(Bounded(rec, kAlphaTextShown));
    std::snprintf(texts[i], sizeof texts[i], "#%02d. %-25.25s", i, alpha.c_str());
  }
  const char* entries[11];
  for (int i = 0; i < 11; ++i) entries[i] = texts[i];
  const int rc = DspPopupMenu(11, name, entries, 0, 0, 2, 280, AlphaMenuX(ctx), 14);
  return rc < -1 ? -1 : rc;
}

int GetDeposit(int32_t amounts[3]) { return amounts ? Screen().GetDeposit(amounts) : kErrCancelled; }

int GetChkTransRange() { return Screen().GetChkTransRange() >= 0 ? 0 : kErrCancelled; }

int ShowListCheck(const char* heading, const char* const lines[7]) {
  static const char* const none[7] = {};
  BridgeDialog open;
  return Screen().ShowListCheck(heading ? heading : "", lines ? lines : none);
}

int ShowDeliveryList() {
  BridgeDialog open;
  return Screen().ShowDeliveryList();
}

int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) {
  if (IsOrdContext(ctx) || account == nullptr) return kErrCancelled;
  return Screen().EditDelivery(ctx, account, preset ? preset : "");
}

int ShowDelivery(remote_global* ctx) { return For(ctx).ShowDelivery(ctx); }

int ReadFingerprint(int code) { return Screen().ReadFingerprint(code); }

void TimeInOut(remote_global* ctx) { For(ctx).TimeInOut(ctx); }
void SetTmIOTitle(int line, const char* text) { Screen().SetTmIOTitle(line, text ? text : ""); }
void SetTmIOButton(int index, const char* text, uint8_t state) { Screen().SetTmIOButton(index, text, state); }
void SetTmIOList(int line, const char* in, const char* out) {
  Screen().SetTmIOList(line, in ? in : "", out ? out : "");
}

int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) {
  if (track == nullptr || size == 0) return -1;
  return Screen().ReadTrackData(title ? title : "", text ? text : "", track, size, which);
}

int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                   int last) {
  return For(ctx).DisplaySeatTtl(ctx, ev, amounts, taxes, count, last);
}


int GraphicSplit(remote_global* ctx, int count) {
  // Only a check that keeps its lines can be divided on the screen.
  const alloc_para* alloc = MemAllocRec();
  if (!ctx->ubChkOpen1 || alloc == nullptr || !(alloc->ubFlags1 & kAllocSoftCheck)) return kErrSoftCheckOnly;
  if (IsOrdContext(ctx)) return 0;
  ctx->ubSplitScreen = 1;
  {
    BridgeDialog open;
    Screen().GraphicSplit(ctx, int16_t(count));
  }
  ctx->ubSplitScreen = 0;
  return 0;
}


// ---- Entry dialogs and openers of other subsystems' screens ----

int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) {
  if (from == nullptr || to == nullptr) return -1;
  return Screen().GetRangeInput(scan, lower, upper, length, from, to) >= 0 ? 0 : -1;
}

int GetRegSelect(remote_global* ctx, uint8_t mask[6], uint8_t how) {
  constexpr int kNoneChosen = -67;
  constexpr int kTerminals = 32;
  std::memset(mask, 0, 6);
  // Six terminals a byte; bits 0x01 and 0x10 are never members.
  auto add = [mask](int t) {
    static constexpr uint8_t kBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
    mask[(t - 1) / 6] |= kBits[(t - 1) % 6];
  };
  if (how == 2) {
    // A consolidation over no terminal is no report: the polling range
    // must name at least one.
    constexpr int kSystemRegRequired = -143;
    const long first = OptBcdValue(smode::kIrcFromRegister), last = OptBcdValue(smode::kIrcToRegister);
    if (first == 0 || last == 0 || first > last || first > kTerminals) return kSystemRegRequired;
    for (long t = first; t <= std::min<long>(last, kTerminals); ++t) add(int(t));
    return 0;
  }
  if (IsOrdContext(ctx)) return kNoneChosen;
  uint8_t ticked[kTerminals] = {};
  if (Screen().GetRegSelect(ticked) < 0) return kNoneChosen;
  bool any = false;
  for (int t = 1; t <= kTerminals; ++t)
    if (ticked[t - 1]) {
      add(t);
      any = true;
    }
  if (any) return 0;
  DispErr(ctx, kNoneChosen);
  return kNoneChosen;
}

void ShowDspInfo(const int* results, int count) {
  if (results != nullptr && count > 0) Screen().ShowDspInfo(results, count);
}

void AddReportLine(const char* text) {
  if (text == nullptr) text = "";
  if (text[0] == 0x13 || text[0] == 0x0E) ++text;
  Screen().AddReportLine(text);
}

void XzRptSetEnable(int flag) { Screen().XzRptSetEnable(flag); }
void ShowRpt() { Screen().ShowRpt(); }
int GetRptXz() { return Screen().GetRptXz() ? 1 : 0; }

int CreateProgress(unsigned long kind, uint8_t* file) { return Screen().CreateProgress(kind, file); }

int ShowLastOrder() { return Screen().ShowLastOrder() == 0 ? 0 : kErrGeneral; }

int Search_Plu_Desc(uint8_t plu[9]) { return plu && Screen().Search_Plu_Desc(plu) == 0 ? 0 : kErrCancelled; }

int GetSideGrpPluCode(uint8_t plu[9]) { return plu && Screen().GetSideGrpPluCode(plu) == 0 ? 0 : -1; }

namespace {
alloc_para* g_proposal = nullptr;
}

alloc_para* MemAllocProposal() { return g_proposal; }

std::atomic<uint8_t> ubMemAllocStart{0};

namespace {
// Opening, closing and posting hold the lock, so a record posted before the
// dialog closed is always found by the opener after it.
std::mutex g_posted_lock;
alloc_para g_posted{};
bool g_has_posted = false;
}  // namespace

void SetMemAllocOpen(bool open) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  ubMemAllocStart = open ? 1 : 0;
}

bool PostMemAlloc(const alloc_para& incoming) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  if (ubMemAllocStart == 0) return false;
  g_posted = incoming;
  g_has_posted = true;
  return true;
}

bool TakePostedMemAlloc(alloc_para* out) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  if (!g_has_posted) return false;
  if (out) *out = g_posted;
  g_has_posted = false;
  return true;
}

int ResetMemAlloc(uint8_t* alloc) {
  constexpr int kRefused = -34;
  if (alloc == nullptr) return kRefused;
  // The proposal is the screen's working copy: the stored record keeps the
  // allocation the memory is laid out for until one is applied.
  alloc_para proposal;
  std::memcpy(&proposal, alloc, sizeof proposal);
  g_proposal = &proposal;
  const int rc = Screen().ResetMemAlloc();
  g_proposal = nullptr;
  if (rc != 0) return kRefused;
  std::memcpy(alloc, &proposal, sizeof proposal);
  return 0;
}

// ---- Main window and modes ----

int MainDlgHasFocus() { return Screen().MainDlgHasFocus() ? 1 : 0; }
int IsRegMode() { return Screen().IsRegMode() ? 1 : 0; }
int GetXZReportMode() { return Screen().GetXZReportMode(); }
void ChangeMode(int mode) { Screen().ChangeMode(mode); }
void ChangeModePending() { Screen().ChangeModePending(); }
bool ModeChangeWaiting() { return Screen().ModeChangeWaiting(); }
void SetModeCompTimer(int mode) { Screen().SetModeCompTimer(mode); }
void DspMainMode(remote_global* ctx, int) { For(ctx).DspMainMode(ctx); }
void SetRegModeOnly(remote_global* ctx, uint8_t which) { For(ctx).SetRegModeOnly(ctx, which); }

void SetVoidModeTurnoff() {
  DispRegErr(GetECRpxgp(), kErrVoidModeDeactivated);
  Screen().SetVoidModeTurnoff();
}

// ---- Register area ----

void RegMainClear(remote_global* ctx) {
  ctx->ubTrainLogo = 0;
  if (IsOrdContext(ctx) || ctx->ubNoBox) return;
  Screen().RegMainClear(ctx);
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
  Screen().DisplayRegLines(ctx, index + 1, shown.c_str());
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
  Screen().ShowRegNumericIn(ctx, g_regLine[1].c_str());
}

void MngDisplayRegString(remote_global* ctx, int16_t line, const char* text, uint8_t attr) {
  const int count = GetItemCount(ctx);
  if (IsOrdContext(ctx)) return;
  if (!ctx->ubNoBox) {
    if (text != nullptr) {
      const std::string cut(Bounded(text, kSaleLineLen));
      Screen().MngDisplayRegString(ctx, line, cut.c_str(), attr);
    } else {
      Screen().MngDisplayRegString(ctx, line, nullptr, attr);
    }
  }
  if (ctx->ubListCountFreeze) return;
  if (line == -1 || (count != 0 && line >= count - 1)) ctx->swListCount = int16_t(GetItemCount(ctx));
}

int GetItemCount(remote_global* ctx) {
  const int n = For(ctx).GetCount();
  return ctx->ubTrainLogo && n == 1 ? 0 : n;
}

void RemoveRegItem(remote_global* ctx, uint16_t line) {
  if (IsOrdContext(ctx)) return;
  // The training logo keeps the first line.
  if (!ctx->ubNoBox && !(line == 0 && ctx->ubTrainLogo)) Screen().RemoveRegItem(ctx, line);
  if (!ctx->ubListCountFreeze) ctx->swListCount = int16_t(GetItemCount(ctx));
}

int GetListMsg(int16_t line, char* buf, size_t size) {
  if (buf == nullptr || size == 0) return -1;
  buf[0] = '\0';
  const int rc = Screen().GetListMsg(line, buf, size);
  buf[size - 1] = '\0';
  return rc;
}

int GetFocusedItem() { return Screen().GetFocusedItem(); }
void SetFocusedItem(uint16_t line) { Screen().SetFocusedItem(line); }

void EnablePaidDisplay(remote_global* ctx) { For(ctx).EnablePaidDisplay(ctx); }
void DoDoneProcess(remote_global* ctx) { For(ctx).DoDoneProcess(ctx); }
void ProcessDoneKey(remote_global* ctx) { For(ctx).ProcessDoneKey(ctx); }
void RegLeftRightHandProc() { Screen().RegLeftRightHandProc(); }

void RefreshEvents(remote_global* ctx) {
  // The event loop it runs must not start a hand-off action in the middle of engine work.
  if (IsOrdContext(ctx) || ubDelayStart != 0) return;
  Screen().RefreshEvents(ctx);
}


// ---- Touch keys and function lists ----




void RedrawFuncList(remote_global* ctx, uint16_t list, uint8_t mode) {
  if (IsOrdContext(ctx) || ctx->ubNoBox) return;
  Screen().RedrawFuncList(ctx, list, mode);
}

// ---- Handlers ----





// ---- Keys, data and timers ----


void SetObrData(remote_global* ctx, char* data) {
  if (data == nullptr) return;
  ctx->ubEntryCnt = uint8_t(strnlen(data, 40));
  // A box of the bridge is open: the data would reach the wrong screen.
  if (DialogIsOpen()) {
    ctx->ubEntryCnt = 0;
    data[0] = '\0';
    return;
  }
  For(ctx).SetObrData(ctx, data);
}

void RunDallasComp() { Screen().RunDallasComp(); }


void DisconnectRegMainTimer() { Screen().DisconnectRegMainTimer(); }
int DoSetMainTimer() { return Screen().DoSetMainTimer() ? 1 : 0; }
void SetManPrtChkTimer() { Screen().SetManPrtChkTimer(); }


void DoScreenSaverInterval() {
  const long minutes = pxData != nullptr ? OptTime(gen::kScreenSaverMinutes, gen::kScreenSaverRange) : 0;
  Screen().DoScreenSaverInterval(uint32_t(minutes) * 60000u);
}

void CloseScreenSaver() { Screen().CloseScreenSaver(); }
int ScreenSaverShown() { return Screen().ScreenSaverShown(); }

// ---- Seat numbers ----

void SaveGetSeatNum(uint8_t* seat, uint8_t value, uint8_t mode) {
  if (seat != nullptr && mode <= 1) *seat = value;
}

int GetEJSelect() { return Screen().GetEJSelect() < 0 ? -1 : 0; }

int CompSeatNum(uint8_t a, uint8_t b) { return a == b ? 1 : 0; }

// ---- System services ----

void SendMemAllocClose(long code) { Screen().SendMemAllocClose(code); }
void DoChangeSaleArea(uint8_t area) { Screen().DoChangeSaleArea(area); }

uint8_t xEjPrint[4] = {};

void GetEJRptMask(const uint8_t* flags) {
  std::memset(xEjPrint, 0, sizeof xEjPrint);
  for (int i = 0; i < 8; ++i)
    if (flags[i]) xEjPrint[1] |= uint8_t(0x80 >> i);
  for (int i = 8; i < 14; ++i)
    if (flags[i]) xEjPrint[0] |= uint8_t(0x80 >> (i - 8));
}

void SelectEJOption() {
  static constexpr uint8_t kAll[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  GetEJRptMask(kAll);
}
