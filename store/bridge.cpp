/*
 * Decides which Bridge answers a request and builds the error and question texts that are shown
 * through one. Callers go through the bridge_route functions, which choose between the built-in
 * g_immediate and the bridge installed by SetBridge. The hooks for the numeric pad and error trace
 * are plain globals that do nothing until set. Texts come from the programmed descriptors first
 * and from the built-in tables when that lookup fails.
 */
#include "store/bridge.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/bridge_route.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

Bridge g_immediate;
// Never null: it starts at g_immediate and SetBridge(nullptr) puts that back, so the routes
// dereference it unchecked.
std::atomic<Bridge*> g_bridge{&g_immediate};
NumPadInput g_numPad = nullptr;
TmIOService g_tmio;
ErrorTraceHook g_errorTrace = nullptr;

constexpr uint8_t kSysDialogOpen = 0x04;  // bit of the system flag byte

}  // namespace

namespace bridge_route {

Bridge& Immediate() { return g_immediate; }
Bridge& For(const remote_global* ctx) { return IsOrdContext(ctx) ? g_immediate : *g_bridge.load(); }
Bridge& Screen() { return *g_bridge.load(); }
// While pop-ups are held, boxes go to g_immediate even if another bridge is installed.
Bridge& Boxes() { return Shell().PopUpsHeld() ? g_immediate : Screen(); }

void TraceError(int code, int mark) {
  if (g_errorTrace) g_errorTrace(code, mark);
}

void NumPad(remote_global* ctx, int button) {
  if (g_numPad) g_numPad(ctx, button);
}

bool DialogIsOpen() { return pxData != nullptr && (pxData[sysvar::kSysFlags] & kSysDialogOpen); }

// Cuts the text to size - 1 characters so that the terminator always fits; a size of 0 writes
// nothing.
void Copy(char* out, size_t size, std::string_view text) {
  if (out == nullptr || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string_view Bounded(const char* text, size_t max) {
  return text ? std::string_view(text, strnlen(text, max)) : std::string_view();
}

}  // namespace bridge_route

using bridge_route::Bounded;
using bridge_route::Copy;

// Remembers whether the flag was already set, so an inner dialog that closes leaves it set for the
// outer one.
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
  // Code -1 reads entry 0 of the built-in table and -299 entry 298; a code outside this range
  // leaves the text empty.
  if (n <= -1 && n >= -299 && GetDescriptors(kTblErrMsg, n, text) < 0)
    Copy(text, sizeof text, Bounded(axErrMsgConst[-n - 1], kErrTextLen));  // no programmed texts yet
  Copy(out, size, Bounded(text, kErrTextLen));
}

// True for -1 to -299, -304 and -500, except kErrCancelled; zero and positive codes are no errors.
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
  if (code == kErrOffLine) std::snprintf(where, sizeof where, " - REG:%d", Shell().OffReg());
  if (code == kErrPrinterOffline)
    std::snprintf(where, sizeof where, " - REG:%d PORT:%d", Shell().OffReg(), Shell().OffPort());
  if (code == kErrOffLine || code == kErrPrinterOffline) {
    text += where;
    // Forgotten only after the register and port numbers were copied into the text, so a second
    // call cannot count on them.
    Shell().ForgetOffline();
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
  // A value of 0 leaves this question's text unfilled.
  if (desc == kFormatQuestion && value != 0) {
    Copy(out, size, FillNumber(text, value));
    return;
  }
  Copy(out, size, text);
}

// ---- Seat numbers ----

void SaveGetSeatNum(uint8_t* seat, uint8_t value, uint8_t mode) {
  // A mode above 1 leaves the seat unchanged.
  if (seat != nullptr && mode <= 1) *seat = value;
}

int CompSeatNum(uint8_t a, uint8_t b) { return a == b ? 1 : 0; }
