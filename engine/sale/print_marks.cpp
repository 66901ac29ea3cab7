// Training and waste marks on a print destination or the journal.
#include "engine/sale/print_marks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/print.h"
#include "engine/sale/plu_reg.h"
#include "engine/paper/mark_lines.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;

// For an all-blank string the search gives npos, and npos + 1 wraps to 0, so the erase empties it.
std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Centred(const char* text) {
  char line[kWidth + 1];
  StringJustify(text, kWidth, line, sizeof line, kJustCentre);
  return line;
}

}  // namespace

// Only a request with neither device nor journal reaches the list overload, which also tests the
// print option; the others go to PrintTrainMark with the counter.
int ShowTrainLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  if (!ctx->ubTrainMode) return 0;
  if (device == 0 && !journal) {
    ShowTrainLogo(ctx);
    return 0;
  }
  return PrintTrainMark(ctx, dest, counter, device, printerArg, journal);
}

// The waste bit is tested here for the list alone; a print request goes on to PrintWasteMark
// whatever the sale mode.
int ShowWasteLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  const bool waste = ctx->ubSaleMode & kSaleModeWaste;
  if (device == 0 && !journal) {
    if (waste) ShowWasteLogo(ctx);
    return 0;
  }
  return PrintWasteMark(ctx, dest, counter, device, printerArg, journal);
}

void ShowTrainLogo(remote_global* ctx) {
  if (!ctx->ubTrainMode || !Opt(train::kPrintTraining)) return;
  char text[kDescriptorSize];
  TrainMarkText(text);
  const std::string line = Centred(text);
  // Already at the top of the list: once is enough.
  char first[kWidth + 2];
  // Both texts are compared without trailing blanks, so different padding does not add the line
  // twice.
  if (GetListMsg(0, first, sizeof first) == 0 && TrimRight(first) == TrimRight(line)) return;
  MngDisplayRegString(ctx, -1, line.c_str(), 0);
  // A line put back after the list was cleared must not raise ubListFirstLine a second time, as
  // TrainClkOnOff lowers it just once.
  if (!ctx->ubTrainLineShown) {
    ctx->ubTrainLineShown = 1;
    ++ctx->ubListFirstLine;
  }
}

void ShowWasteLogo(remote_global* ctx) {
  if (!(ctx->ubSaleMode & kSaleModeWaste)) return;
  MngDisplayRegString(ctx, -1, Centred(WasteMarkText().c_str()).c_str(), 0);
}
