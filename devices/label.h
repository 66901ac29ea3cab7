// PLU barcode labels in the programmed label formats (record file BAR_PRN):
// the PLU name, the barcode and the price on the format's label printer.
#pragma once
#include <cstdint>

inline constexpr int kLabelFormats = 20;
inline constexpr int kLabelCodeDigits = 18;

#pragma pack(push, 1)
struct label_prn {
  char acName[20];
  uint8_t ubHeight;   // dots, 0 means 112
  uint8_t ubWidth;    // module width 0..5, 0 means 3
  uint8_t ubPort;     // printer port of the labels
  uint8_t ubFeed;     // feed lines after a label, 0 means 1
  uint8_t ubFlags;    // kLabel* bits, bits 5-7 the justification (ESC a value)
  uint8_t ubDefault;  // record 0 only: the default format of a PLU label, 0 ask
  uint8_t ubRsv;
};
#pragma pack(pop)
static_assert(sizeof(label_prn) == 27);

inline constexpr uint8_t kLabelCode = 0x02, kLabelPrice = 0x04, kLabelName = 0x10;

// Prints the barcode label of a PLU in label format 1..20. From a print
// line (`from_line` 1) `code` is the 18 ASCII digits of the line and only
// the printing port `port` prints it, once; otherwise `code` is the PLU
// record (price_plu_main) and the operator is asked for the number of
// labels. 0 (also when nothing is to be printed), -51 for a format outside
// 1..20, -45 when the format has no usable label printer, the error of the
// PLU look-up or of a write.
int PrintBarcode(const void* code, int format, int from_line, int port);
// One barcode of `length` digits on `port` in the format at index 0..19:
// 0 or the write error.
int PrintBcode(int length, const char* digits, int port, int format_index);
// The data bytes of a barcode in `out` (room for 11 or `length` bytes): six
// digits are a UPC-E code, expanded to its UPC-A form; other codes are
// taken as they are. Answers the count.
int MakePluCode(int length, const char* digits, char* out);
// Removes leading '0' characters in place; an all-zero text becomes "0".
void CutLeadingZeros(char* text);
