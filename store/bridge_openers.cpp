// The screen openers role: its immediate implementation and the free
// functions that open the report, program and system screens.
#include "store/bridge_openers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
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

namespace {

// The openers of the touch screen.
ScreenOpenerRole& Openers() { return bridge_route::Screen(); }

}  // namespace

// ---- Immediate implementation ----

int ScreenOpenerRole::GetRangeInput(uint8_t, int, int, int, char*, char*) { return -1; }
// A negative answer makes the free GetRegSelect return -67 without a box, as for a dialog the
// operator closed.
int ScreenOpenerRole::GetRegSelect(uint8_t*) { return kErrCancelled; }
int ScreenOpenerRole::GetEJSelect() {
  // The selection is stored before 0 is returned, since a result of 0 promises the caller a filled
  // EjPrint().
  SelectEJOption();
  return 0;
}
void ScreenOpenerRole::ShowDspInfo(const int*, int) {}
void ScreenOpenerRole::AddReportLine(const char*) {}
void ScreenOpenerRole::XzRptSetEnable(int) {}
void ScreenOpenerRole::ShowRpt() {}
int ScreenOpenerRole::GetRptXz() { return 0; }
int ScreenOpenerRole::CreateProgress(unsigned long, uint8_t*) { return 0; }
int ScreenOpenerRole::ShowLastOrder() { return 0; }
int ScreenOpenerRole::Search_Plu_Desc(uint8_t*) { return kErrCancelled; }
int ScreenOpenerRole::GetSideGrpPluCode(uint8_t*) { return -1; }
int ScreenOpenerRole::ResetMemAlloc() { return kErrCancelled; }

// ---- Openers ----

int GetRangeInput(uint8_t scan, int lower, int upper, int length, char* from, char* to) {
  if (from == nullptr || to == nullptr) return -1;
  // Any answer of 0 or more counts as accepted, so callers need to test only 0 against -1.
  return Openers().GetRangeInput(scan, lower, upper, length, from, to) >= 0 ? 0 : -1;
}

int GetRegSelect(remote_global* ctx, uint8_t mask[6], uint8_t how) {
  constexpr int kNoneChosen = -67;
  constexpr int kTerminals = 32;
  // Cleared before any check, so every failing return leaves an empty set.
  std::memset(mask, 0, 6);
  // Six terminals a byte; bits 0x01 and 0x10 are never members.
  auto add = [mask](int t) {
    // Terminal 8 gives index 7: byte 7 / 6 = 1, bit 7 % 6 = 1, so 0x04 is set in mask[1]. Terminal
    // 32 lands in the last byte, mask[5], as 0x04.
    static constexpr uint8_t kBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
    mask[(t - 1) / 6] |= kBits[(t - 1) % 6];
  };
  if (how == 2) {
    // A consolidation over no terminal is no report: the polling range
    // must name at least one.
    constexpr int kSystemRegRequired = -143;
    const long first = OptBcdValue(smode::kIrcFromRegister), last = OptBcdValue(smode::kIrcToRegister);
    // Only a start above 32 is refused; an end above it is cut by the loop. A range of 30 to 40
    // selects 30, 31 and 32, while 33 to 40 is an error.
    if (first == 0 || last == 0 || first > last || first > kTerminals) return kSystemRegRequired;
    for (long t = first; t <= std::min<long>(last, kTerminals); ++t) add(int(t));
    return 0;
  }
  if (IsOrdContext(ctx)) return kNoneChosen;
  uint8_t ticked[kTerminals] = {};
  // Closing the dialog ends quietly; only a dialog accepted with nothing ticked reaches the error
  // box below.
  if (Openers().GetRegSelect(ticked) < 0) return kNoneChosen;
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
  if (results != nullptr && count > 0) Openers().ShowDspInfo(results, count);
}

void AddReportLine(const char* text) {
  // A null text still appends an empty line.
  if (text == nullptr) text = "";
  // At most one mark is skipped. An empty text matches neither value, so the pointer never passes
  // the terminator.
  if (text[0] == 0x13 || text[0] == 0x0E) ++text;
  Openers().AddReportLine(text);
}

void XzRptSetEnable(int flag) { Openers().XzRptSetEnable(flag); }
void ShowRpt() { Openers().ShowRpt(); }
int GetRptXz() { return Openers().GetRptXz() ? 1 : 0; }

int CreateProgress(unsigned long kind, uint8_t* file) { return Openers().CreateProgress(kind, file); }

// Every answer but 0 becomes kErrGeneral, so the caller can't tell a cancel from another failure.
int ShowLastOrder() { return Openers().ShowLastOrder() == 0 ? 0 : kErrGeneral; }

int Search_Plu_Desc(uint8_t plu[9]) { return plu && Openers().Search_Plu_Desc(plu) == 0 ? 0 : kErrCancelled; }

int GetSideGrpPluCode(uint8_t plu[9]) { return plu && Openers().GetSideGrpPluCode(plu) == 0 ? 0 : -1; }

namespace {
// Points at a local of ResetMemAlloc, so it must not be kept beyond that call.
alloc_para* g_proposal = nullptr;
}

alloc_para* MemAllocProposal() { return g_proposal; }

namespace {
// Opening, closing and posting hold the lock, so a record posted before the
// dialog closed is always found by the opener after it.
std::mutex g_posted_lock;
alloc_para g_posted{};
bool g_has_posted = false;
}  // namespace

void SetMemAllocOpen(bool open) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  Shell().MarkMemAllocDialog(open);
}

bool PostMemAlloc(const alloc_para& incoming) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  // Tested under the same lock as the store: once SetMemAllocOpen(false) has returned, no further
  // record can arrive. The opener therefore closes first and takes the record afterwards.
  if (!Shell().MemAllocDialogOpen()) return false;
  g_posted = incoming;
  g_has_posted = true;
  return true;
}

bool TakePostedMemAlloc(alloc_para* out) {
  std::lock_guard<std::mutex> lock(g_posted_lock);
  if (!g_has_posted) return false;
  // A null `out` discards the waiting record.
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
  // `alloc` must hold a whole alloc_para, as the copies in and out use its full size.
  std::memcpy(&proposal, alloc, sizeof proposal);
  g_proposal = &proposal;
  const int rc = Openers().ResetMemAlloc();
  // Reset before the result is tested, so a refusal leaves no pointer to the dead local either.
  g_proposal = nullptr;
  if (rc != 0) return kRefused;
  std::memcpy(alloc, &proposal, sizeof proposal);
  return 0;
}

int GetEJSelect() { return Openers().GetEJSelect() < 0 ? -1 : 0; }

// Reads 14 bytes from `flags`. With only kinds 2 and 9 set, mask[1] is 0x20 and mask[0] is 0x40.
void GetEJRptMask(const uint8_t* flags) {
  std::array<uint8_t, 4> mask{};
  for (int i = 0; i < 8; ++i)
    if (flags[i]) mask[1] |= uint8_t(0x80 >> i);
  for (int i = 8; i < 14; ++i)
    if (flags[i]) mask[0] |= uint8_t(0x80 >> (i - 8));
  Shell().SetEjPrint(mask);
}

void SelectEJOption() {
  static constexpr uint8_t kAll[14] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Gives the bytes 0xFC, 0xFF, 0, 0: six kinds in the first, eight in the second.
  GetEJRptMask(kAll);
}
