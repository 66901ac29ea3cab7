/*
 * Builds the training and waste marks and sends each as one centred 40-column line. The two print
 * functions decide whether their mark is due, fetch its text and hand it to PrintMark, which picks
 * the output path. A non-zero journal argument wins over device, and there PrintJournalLines
 * applies its own refusals as well.
 */
#include "engine/paper/mark_lines.h"

#include <cstring>

#include "devices/print.h"
#include "engine/core/sale_mode.h"
#include "engine/paper/journal_lines.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;
constexpr int kTxtTraining = 29;  // at most 25 characters
constexpr int kFcWaste = 242;

int PrintMark(remote_global* ctx, const char* text, uint8_t dest, uint16_t* counter, int device, int printerArg,
              int journal) {
  char line[kWidth + 1];
  StringJustify(text, kWidth, line, sizeof line, kJustCentre);
  if (journal) return PrintJournalLines(ctx, line, kWidth, 1);
  if (device == 99) return MakePrtline(ctx, dest, line, counter, printerArg);
  return PrnFilter(ctx, dest, line, counter, printerArg, -1, device);
}

}  // namespace

void TrainMarkText(char* text) {
  std::memset(text, 0, kDescriptorSize);
  GetDescriptors(kTblDispMsg, kTxtTraining, text);
}

std::string WasteMarkText() {
  func_key key{};
  // An unreadable key record falls back to the built-in key, so the mark still has a name.
  if (GetFileRec(F_FUNCKEY, kFcWaste - 1, 1, &key) < 0) key = FuncKeyConst(kFcWaste);
  char name[kFuncNameLen + 1] = {};
  // The stored name may fill its field without a terminator; the extra zeroed byte of name ends
  // it.
  std::memcpy(name, key.acName, kFuncNameLen);
  return std::string("***** ") + name + " *****";
}

int PrintTrainMark(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  if (!ctx->ubTrainMode || !Opt(train::kPrintTraining)) return 0;
  char text[kDescriptorSize];
  TrainMarkText(text);
  return PrintMark(ctx, text, dest, counter, device, printerArg, journal);
}

int PrintWasteMark(remote_global* ctx, uint8_t dest, uint16_t* counter, int device, int printerArg, int journal) {
  const bool waste = ctx->ubSaleMode & kSaleModeWaste;
  // On the journal the mark is printed whatever the sale mode.
  if (!journal && !waste) return 0;
  return PrintMark(ctx, WasteMarkText().c_str(), dest, counter, device, printerArg, journal);
}
