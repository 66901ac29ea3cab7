// PLU barcode labels: printed at once on the label printer or handed to a
// print job as a barcode line.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kBarcodeLineLen = 36;
inline constexpr uint8_t kBarcodeLineKind = 25;

// The barcode print line of PLU `code` (9 packed-BCD bytes) in label format
// `format`: kind byte, format, the code as 18 ASCII digits (zeros on the
// left), the rest 0.
void MakeBarcodeLine(uint8_t format, const uint8_t code[9], uint8_t line[kBarcodeLineLen]);

// Prints the barcode of a PLU when barcode printing is enabled. `plu` starts
// with the 9-byte code (a PLU record when printed at once from programming).
// The format is the programmed default, else asked for (never in the
// handheld-order context); none chosen prints nothing. `target` not 0: a
// line of that print job (from_line and counter as the job's); 0: straight
// on the format's label printer. 0, or the print error, which is shown.
int PrnPluBarcode(remote_global* ctx, const uint8_t* plu, int from_line, uint8_t target, uint16_t* counter);
