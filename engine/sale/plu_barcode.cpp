#include "engine/sale/plu_barcode.h"

#include <cstring>

#include "devices/label.h"
#include "devices/print.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {
constexpr uint16_t kFormatList = 101;  // list selection of the barcode formats
}  // namespace

void MakeBarcodeLine(uint8_t format, const uint8_t code[9], uint8_t line[kBarcodeLineLen]) {
  std::memset(line, 0, kBarcodeLineLen);
  line[0] = kBarcodeLineKind;
  line[1] = format;
  char digits[kLabelCodeDigits + 1];
  Bcd2Str(digits, code, kLabelCodeDigits);
  std::memcpy(line + 2, digits, kLabelCodeDigits);
}

int PrnPluBarcode(remote_global* ctx, const uint8_t* plu, int from_line, uint8_t target, uint16_t* counter) {
  if (plu == nullptr || !Opt(print::kEnableBarcodePrinting)) return 0;
  label_prn first{};
  int format = GetFileRec(F_BAR_PRN, 0, 1, &first) >= 0 ? first.ubDefault : 0;
  if (format == 0) {
    // A handheld order runs outside the screen's task: nobody is asked.
    if (IsOrdContext(ctx)) return 0;
    format = GetItemList(kFormatList, 0, kLabelFormats, 0);
    if (format <= 0) return 0;
  }
  uint8_t line[kBarcodeLineLen + 1] = {};
  MakeBarcodeLine(uint8_t(format), plu, line);
  // A print line ends at its first NUL: the format and the digits are never 0.
  const int rc = target != 0
                     ? MakePrtline(ctx, target, reinterpret_cast<const char*>(line), counter, kLineNormal)
                     : PrintBarcode(from_line ? static_cast<const void*>(line + 2) : plu, format, from_line, 0);
  if (rc < 0) DispErr(ctx, rc);
  return rc;
}
