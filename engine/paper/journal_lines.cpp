// Loose lines on the detail printers of this terminal.
#include "engine/paper/journal_lines.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "engine/paper/receipt_frame.h"
#include "store/context.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

constexpr int kPassDetail = 1;  // the print filter's pass of the detail printers
constexpr uint32_t kKindNegative = 0x0200;

void PrintLine(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int pass) {
  PrnFilter(ctx, dest, text, counter, kLineNormal, 0, pass);
}

}  // namespace

bool DetailRefused(const remote_global* ctx) {
  const bool negative = ctx->ulTransKind & kKindNegative;
  // With both options set nothing passes, since one turns away ordinary transactions and the other
  // negative ones.
  return (Opt(journal::kDetailNegativeItems) && !negative) || (Opt(journal::kDetailWithoutNegative) && negative);
}

bool DetailPrinters(uint8_t printers[kDetailSlots]) {
  const int reg = GetRegNum();
  std::memset(printers, 0, kDetailSlots);
  // Register numbers start at 1 and records at 0, so register 3 reads record 2. Testing reg first
  // keeps register 0 from becoming index 65535.
  return reg > 0 && GetFileRec(F_DETL_ROUTE, uint16_t(reg - 1), 1, printers) >= 0;
}

void StartDetailJob(remote_global* ctx, uint8_t dest, uint16_t* counter) {
  MakePrtStartEnd(ctx, dest, "", counter, kLineOpen, kPassDetail);
  SetReceipt(ctx, dest, counter, 0);
}

void EndDetailJob(remote_global* ctx, uint8_t dest, uint16_t* counter) {
  MakePrtStartEnd(ctx, dest, "", counter, kLineClose, kPassDetail);
}

int PrintJournalLines(remote_global* ctx, const char* lines, int width, int count) {
  if (!lines || width <= 0 || count <= 0 || ctx->ubNoPrint) return 0;
  if (ctx->ubTrainMode && !Opt(train::kPrintReceipts)) return 0;
  if (DetailRefused(ctx)) return 0;
  uint8_t printers[kDetailSlots];
  if (!DetailPrinters(printers)) return 0;
  // Decided once before the loop so that each printer's job gets the header; the flag is set only
  // after the last job, and a completed trailer clears it again.
  const bool header = Opt(print::kJournalRealTime) && !ctx->ubJournalHead;
  const int w = width < kLineTextMax ? width : kLineTextMax;
  for (uint8_t dest : printers) {
    if (dest == 0) continue;
    uint16_t counter = 0;
    StartDetailJob(ctx, dest, &counter);
    if (header) PrnPreamble(ctx, dest, &counter, kPassDetail);
    for (int i = 0; i < count; ++i) {
      char line[kLineTextMax + 1] = {};
      // The step uses width and the copy uses w, because lines stay width apart even when they are
      // longer than kLineTextMax. A NUL ends a line early, and the zeroed buffer supplies the
      // terminator.
      std::memcpy(line, lines + size_t(i) * size_t(width), strnlen(lines + size_t(i) * size_t(width), size_t(w)));
      PrintLine(ctx, dest, line, &counter, kPassDetail);
    }
    EndDetailJob(ctx, dest, &counter);
  }
  ctx->ubJournalHead = 1;
  return 0;
}

int PrintJournalDebug(const char* name, long value) {
  if (GetRegNum() == 0) return 0;
  char text[64];
  // snprintf returns the length the whole text would have had, so a cut text is passed on as the
  // 63 characters that fit beside the terminator.
  const int len = std::snprintf(text, sizeof text, "\x13%s, [%ld]", name, value);
  PrintJournalLines(GetECRpxgp(), text, len < int(sizeof text) ? len : int(sizeof text) - 1, 1);
  return 0;
}
