// The questions role: its immediate implementation and the free functions
// the engine calls to ask the operator.
#include "store/bridge_questions.h"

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

// Takes no context and so cannot tell who is asking. GetAlphaText, EditDelivery and GraphicSplit
// turn the handheld-order context away themselves before they come here.
QuestionRole& ScreenQuestions() { return bridge_route::Screen(); }

namespace {

// The questions a context reaches, and the ones boxes go to.
QuestionRole& Questions(const remote_global* ctx) { return bridge_route::For(ctx); }
// While pop-ups are held this leads to the immediate answers, so callers must accept "no" or a
// cancel as a normal result.
QuestionRole& BoxQuestions() { return bridge_route::Boxes(); }

constexpr int kAlphaTextFirst = 290;      // the ten alpha texts are display texts 290..299
constexpr int kAlphaTextShown = 25;
constexpr int kAlphaKey = 250;            // ALPHA TEXT
constexpr int kCashierSaleAreaByte = 48;  // employee record: bit 0x80 sale area on the right

// Popup x of the alpha-text menu: beside the sale area of the signed-on employee.
uint16_t AlphaMenuX(const remote_global* ctx) {
  // With this option set the menu is centred and no employee record is read.
  if (Opt(smode::kSalesArea) != 0) return kPopupCentre;
  // A system-mode sign-on keeps the standard sides, as the main window does.
  if (ctx->swEmpNo <= 0 || ctx->ubSysPass || paxFileTab == nullptr) return 130;
  uint8_t rec[256];
  // The record is read whole into rec, so a record size above its 256 bytes is refused before the
  // read. Employee numbers start at 1 and records at 0: employee 7 is record 6. A failed read
  // falls back to 130.
  if (paxFileTab[F_CASHIER].size > sizeof rec ||
      GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, rec) != 1)
    return 130;
  return (rec[kCashierSaleAreaByte] & 0x80) ? 515 : 130;
}

}  // namespace

// ---- Immediate implementation ----

int QuestionRole::AreUSure(remote_global*, int, int, uint8_t* answer, int) {
  *answer = 0;
  return 0;
}

int QuestionRole::AreUSureWithTitle(const char*, int, int, uint8_t* answer) {
  *answer = 0;
  return 0;
}

int QuestionRole::AreUSureWithMsg(const char*, uint16_t, uint8_t* answer) {
  *answer = 0;
  return 0;
}

int QuestionRole::AreUSureWithMsgTitle(const char*, const char*, uint8_t* answer, uint16_t) {
  *answer = 0;
  return 0;
}

// The immediate entry dialogs leave the caller's buffers untouched and report a cancel.
int QuestionRole::GetNumInput(const char*, char*, size_t, char*, uint32_t, uint32_t, int, uint8_t, uint8_t, uint8_t,
                        uint8_t) {
  return kErrCancelled;
}
int QuestionRole::GetStrInput(const char*, const char*, char*, size_t, int, uint8_t, uint8_t, uint8_t) { return kErrCancelled; }
int QuestionRole::GetItemList(uint16_t, uint16_t, uint16_t, uint16_t) { return kErrCancelled; }
// The result is an index, so "nothing chosen" has to be -1; 0 would pick the first entry.
int QuestionRole::DspPopupMenu(uint16_t, const char*, const char* const*, uint8_t, uint8_t, uint8_t, uint16_t, uint16_t,
                         uint16_t) {
  return -1;
}
int QuestionRole::GetAlphaText(remote_global*, char*, size_t, int) { return 0; }
int QuestionRole::GetDeposit(int32_t*) { return kErrCancelled; }
int QuestionRole::GetChkTransRange() { return kErrCancelled; }
int QuestionRole::ShowListCheck(const char*, const char* const*) { return -1; }
int QuestionRole::ShowDeliveryList() { return -1; }
int QuestionRole::EditDelivery(remote_global*, uint8_t*, const char*) { return kErrCancelled; }
int QuestionRole::ShowDelivery(remote_global*) { return kErrNotOpen; }
int QuestionRole::ReadFingerprint(int) { return 0; }
int QuestionRole::ReadTrackData(const char*, const char*, char*, size_t, uint16_t) { return -1; }
int QuestionRole::DisplaySeatTtl(remote_global*, key_event*, const int32_t*, const int32_t*, int, int) { return -99; }
int QuestionRole::OpenTableInfo(key_event*, int) { return kErrCancelled; }
bool QuestionRole::LeaveTableMap() { return false; }
void QuestionRole::GraphicSplit(remote_global*, int) {}
int QuestionRole::XTimeDisplayMain() { return 0; }

// ---- Questions ----

int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) {
  uint8_t ignored;
  // A caller that does not need the answer may pass null. The local byte then takes its place, so
  // the stores here and in the implementation need no test.
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  // The answer is already 0, so the order context gets a plain "no" with a successful return.
  if (IsOrdContext(ctx)) return 0;
  return BoxQuestions().AreUSure(ctx, desc, value, answer, flag);
}

int AreUSureWithTitle(const char* title, int desc, int value, uint8_t* answer) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  return BoxQuestions().AreUSureWithTitle(title ? title : "", desc, value, answer);
}

int AreUSureWithMsg(const char* text, int, uint8_t* answer, uint16_t mode) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  const int rc = BoxQuestions().AreUSureWithMsg(text ? text : "", mode, answer);
  const bool three = mode >= 997 && mode <= 999;
  // Caps the answer to what the mode allows: a 2 is kept in mode 998 but becomes 0 in mode 5. That
  // 0 reads as a time-out in the three-answer modes and as "no" in the others.
  if (*answer > (three ? 2 : 1)) *answer = 0;
  return rc;
}

int AreUSureWithMsgTitle(const char* title, const char* text, uint8_t* answer, uint16_t mode) {
  uint8_t ignored;
  if (answer == nullptr) answer = &ignored;
  *answer = 0;
  const int rc = BoxQuestions().AreUSureWithMsgTitle(title ? title : "", text ? text : "", answer, mode);
  // This variant has two answers whatever the mode, so a 2 counts as "no" even with 997 to 999.
  if (*answer > 1) *answer = 0;
  return rc;
}

// ---- Entry dialogs ----

int GetNumInput(const char* title, char* result, size_t size, char* text, uint32_t min, uint32_t max, int length,
                uint8_t echo, uint8_t dot, uint8_t scan, uint8_t mode) {
  // Size 0 has to stop here, because size - 1 below would wrap around and index far outside the
  // buffer.
  if (result == nullptr || size == 0) return kErrCancelled;
  // The parameter is a writable char pointer, so a null text is replaced by a local array and not
  // by a string literal.
  char empty[1] = "";
  const int rc = BoxQuestions().GetNumInput(title ? title : "", result, size, text ? text : empty, min, max, length, echo,
                                      dot, scan, mode);
  // This runs after a cancel too, so the last byte of result is overwritten whatever the outcome.
  // With size 8 the caller gets at most 7 characters.
  result[size - 1] = '\0';
  return rc;
}

int GetStrInput(const char* title, const char* text, char* result, size_t size, int length, uint8_t mode,
                uint8_t caps, uint8_t double_size) {
  if (result == nullptr || size == 0) return kErrCancelled;
  // Unlike the title, a null text is passed on as null.
  const int rc = BoxQuestions().GetStrInput(title ? title : "", text, result, size, length, mode, caps, double_size);
  result[size - 1] = '\0';
  return rc;
}

int GetItemList(uint16_t kind, uint16_t variant, uint16_t count, uint16_t source) {
  constexpr uint16_t kKeyBrowser = 40;  // handles its choice itself
  const int rc = BoxQuestions().GetItemList(kind, variant, count, source);
  if (rc < 0) return rc;
  // The key browser has already acted on its choice, so the entry number is hidden to keep the
  // caller from acting on it again. For another kind, a choice of 3 comes back as 3.
  return kind == kKeyBrowser ? 0 : rc;
}

int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                 uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) {
  if (entries == nullptr || count == 0) return -1;
  // The result is checked against the reduced count: with 40 entries asked for, 28 are offered,
  // and a result of 28 or more comes back as -1.
  count = std::min<uint16_t>(count, kMaxPopupEntries);
  char heading[44];
  // The heading keeps at most 43 characters plus the terminator, and a null title gives an empty
  // one.
  Copy(heading, sizeof heading, Bounded(title, sizeof heading - 1));
  BridgeDialog open;
  const int rc = BoxQuestions().DspPopupMenu(count, heading, entries, page_style, no_close, close_caption, width, x, y);
  return rc >= 0 && rc < count ? rc : -1;
}

int GetAlphaText(remote_global* ctx, char* text, size_t size, int length) {
  if (IsOrdContext(ctx)) return 0;
  if (text == nullptr || size == 0) return kErrCancelled;
  const int rc = ScreenQuestions().GetAlphaText(ctx, text, size, length);
  text[size - 1] = '\0';
  return rc;
}

// Offers manual entry and the ten programmed alpha texts in one popup menu and returns the index:
// 0 for MANUAL, 1 to 10 for a text, -1 when closed. It registers nothing; acting on the index is
// left to the caller.
int UseFixedAlphaText(remote_global* ctx) {
  if (IsOrdContext(ctx)) return kErrCancelled;
  func_key key{};
  char name[kFuncNameLen + 1] = "";
  // Records count from 0, so key 250 is record 249. The name is cut at kFuncNameLen and needs no
  // terminator in the record. After a failed read it stays empty, which leaves the word MANUAL
  // alone in the first entry.
  if (GetFileRec(F_FUNCKEY, kAlphaKey - 1, 1, &key) == 1) Copy(name, sizeof name, Bounded(key.acName, kFuncNameLen));
  char texts[11][48];
  std::snprintf(texts[0], sizeof texts[0], "MANUAL %s", name);
  for (int i = 1; i <= 10; ++i) {
    char rec[kRegDisMsgLen] = {};
    // Entry 1 reads text 290 and entry 10 reads text 299. Since rec is cleared on each turn, a
    // failed read shows the number with a blank text and not the previous entry's.
    GetFileRec(F_DISP_MSG, uint16_t(kAlphaTextFirst + i - 1), 1, rec);
    const std::string alpha(Bounded(rec, kAlphaTextShown));
    std::snprintf(texts[i], sizeof texts[i], "#%02d. %-25.25s", i, alpha.c_str());
  }
  const char* entries[11];
  // The entries point into texts, which must therefore stay in place until the menu returns.
  for (int i = 0; i < 11; ++i) entries[i] = texts[i];
  const int rc = DspPopupMenu(11, name, entries, 0, 0, 2, 280, AlphaMenuX(ctx), 14);
  return rc < -1 ? -1 : rc;
}

int GetDeposit(int32_t amounts[3]) { return amounts ? ScreenQuestions().GetDeposit(amounts) : kErrCancelled; }

// Only success or cancel is returned; the chosen range is read from the shell state.
int GetChkTransRange() { return ScreenQuestions().GetChkTransRange() >= 0 ? 0 : kErrCancelled; }

int ShowListCheck(const char* heading, const char* const lines[7]) {
  // A null list becomes seven null lines, so the implementation can index all seven but has to
  // accept null in each.
  static const char* const none[7] = {};
  BridgeDialog open;
  return ScreenQuestions().ShowListCheck(heading ? heading : "", lines ? lines : none);
}

int ShowDeliveryList() {
  BridgeDialog open;
  return ScreenQuestions().ShowDeliveryList();
}

int EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) {
  if (IsOrdContext(ctx) || account == nullptr) return kErrCancelled;
  return ScreenQuestions().EditDelivery(ctx, account, preset ? preset : "");
}

// Routing by context makes a separate order-context test needless: that context gets the immediate
// kErrNotOpen.
int ShowDelivery(remote_global* ctx) { return Questions(ctx).ShowDelivery(ctx); }

int ReadFingerprint(int code) { return ScreenQuestions().ReadFingerprint(code); }

int ReadTrackData(const char* title, const char* text, char* track, size_t size, uint16_t which) {
  if (track == nullptr || size == 0) return -1;
  return ScreenQuestions().ReadTrackData(title ? title : "", text ? text : "", track, size, which);
}

int DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t* amounts, const int32_t* taxes, int count,
                   int last) {
  return Questions(ctx).DisplaySeatTtl(ctx, ev, amounts, taxes, count, last);
}

int GraphicSplit(remote_global* ctx, int count) {
  // Only a check that keeps its lines can be divided on the screen.
  const alloc_para* alloc = MemAllocRec();
  // This test comes before the one for the order context, so that context is also refused without
  // an open soft check and gets 0 only with one.
  if (!ctx->ubChkOpen1 || alloc == nullptr || !(alloc->ubFlags1 & kAllocSoftCheck)) return kErrSoftCheckOnly;
  if (IsOrdContext(ctx)) return 0;
  ctx->ubSplitScreen = 1;
  {
    // The inner block ends the dialog object before ubSplitScreen is cleared, so the flag covers
    // the dialog's whole life.
    BridgeDialog open;
    ScreenQuestions().GraphicSplit(ctx, int16_t(count));
  }
  ctx->ubSplitScreen = 0;
  return 0;
}

