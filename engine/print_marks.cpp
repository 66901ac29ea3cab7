// Training and waste marks on a print destination or the journal.
#include "engine/print_marks.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "engine/context.h"
#include "engine/func_key.h"
#include "engine/journal.h"
#include "engine/options.h"
#include "engine/pending.h"
#include "engine/plu_reg.h"
#include "engine/record_files.h"
#include "engine/text_fmt.h"

namespace {

constexpr int kWidth = 40;
constexpr int kTxtTraining = 29;  // at most 25 characters
constexpr int kFcWaste = 242;

// Centres the text in a 40-column line and sends it one way. The journal flag wins over the
// device, then device 99 goes through MakePrtline and any other device through PrnFilter.
int PrintMark(remote_global* ctx, const char* text, uint8_t dest, uint16_t* counter, int device, int printerArg,
              int journal) {
  char line[kWidth + 1];
  StringJustify(text, kWidth, line, sizeof line, kJustCentre);
  if (journal) return PrintJournalLines(ctx, line, kWidth, 1);
  if (device == 99) return MakePrtline(ctx, dest, line, counter, printerArg);
  return PrnFilter(ctx, dest, line, counter, printerArg, -1, device);
}

}  // namespace

// Outside training mode this returns 0 before anything is shown. Device 0 without the journal flag
// means the screen, which ignores the kPrintTraining option; printing and the journal depend on
// it.
int ShowTrainLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  if (!ctx->ubTrainMode) return 0;
  if (device == 0 && !journal) {
    ShowTrainLogo(ctx);
    return 0;
  }
  if (!Opt(train::kPrintTraining)) return 0;
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtTraining, text);
  return PrintMark(ctx, text, dest, counter, device, printerArg, journal);
}

int ShowWasteLogo(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  const bool waste = ctx->ubSaleMode & kSaleModeWaste;
  if (device == 0 && !journal) {
    if (waste) ShowWasteLogo(ctx);
    return 0;
  }
  // The sale mode is tested for devices only: a journal call prints the mark whatever ubSaleMode
  // holds.
  if (!journal && !waste) return 0;
  func_key key{};
  // Records are read from position 0, so key 242 sits at 241. A failed read falls back to the
  // constant key.
  if (GetFileRec(F_FUNCKEY, kFcWaste - 1, 1, &key) < 0) key = FuncKeyConst(kFcWaste);
  // The extra zero byte ends a name that fills the whole field.
  char name[kFuncNameLen + 1] = {};
  std::memcpy(name, key.acName, kFuncNameLen);
  char text[kWidth + 8];
  std::snprintf(text, sizeof text, "***** %s *****", name);
  return PrintMark(ctx, text, dest, counter, device, printerArg, journal);
}
