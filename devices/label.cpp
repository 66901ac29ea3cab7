/*
 * Prints barcode labels by joining a stored label format, the record of the port it names and an
 * item's code, name and price. PrintBarcode resolves the item and sends each copy as separate
 * packets: name, barcode, price, then feed and cut. Each packet is built in an Out buffer for the
 * printer's type and written at once; a negative write result ends the run, leaving what was
 * already printed. PrintBcode reads the format and port records again by number, so it can also be
 * called alone.
 */
#include "devices/label.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/non_plu.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr uint8_t ESC = 0x1B, GS = 0x1D;
constexpr uint8_t kPortCut = 0x08;  // byte 15: "CUTTING AFTER PRINTING"

struct LabelPort {
  int port = 0;
  int type = 0;
  uint8_t line_flags = 0;
};

// The range is checked before the cast, since -1 would otherwise become record 65535.
bool ReadFormat(int index, label_prn* f) {
  return index >= 0 && index < kLabelFormats && GetFileRec(F_BAR_PRN, uint16_t(index), 1, f) >= 0;
}

// The format's printer: a port holding a printer of a type with the
// barcode commands (1, 3 and 7).
bool FormatPort(const label_prn& f, LabelPort* lp) {
  uint8_t p[kPortRecSize];
  if (f.ubPort < 1 || f.ubPort > 14 || GetFileRec(F_PORT_TBL, uint16_t(f.ubPort - 1), 1, p) < 0 ||
      p[kPortKind] != kDevPrinter)
    return false;
  const int type = p[kPortType];
  if (type != 1 && type != 3 && type != 7) return false;
  *lp = {f.ubPort, type, p[kPortLine]};
  return true;
}

// Printer bytes of one label piece, written at once.
class Out {
 public:
  // The type picks the command bytes and the character conversion, so it must be that of the port
  // later given to Write.
  explicit Out(int type) : type_(type) {}
  Out& Cmd(int command, uint8_t argument = 0) {
    n_ += SetPrtCmd(argument, buf_ + n_, type_, command, 0);
    return *this;
  }
  Out& Bytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) buf_[n_++] = b;
    return *this;
  }
  Out& Justify(uint8_t j) { return j ? Bytes({ESC, 'a', j}) : *this; }
  // Stops at 94 of the 96 bytes, which leaves room for CrLf and nothing longer after a full text.
  // A NUL prints as a space, so fixed-width fields keep their width.
  Out& Text(const char* s, int len) {
    for (int i = 0; i < len && n_ < int(sizeof buf_) - 2; ++i)
      buf_[n_++] = s[i] ? conv_ch(uint8_t(s[i]), type_) : ' ';
    return *this;
  }
  Out& CrLf() { return Bytes({'\r', '\n'}); }
  int Write(int port) const { return WritePrtPacket(port, buf_, n_, 0); }

 private:
  int type_;
  uint8_t buf_[96];
  int n_ = 0;
};

// The top three flag bits: 0x40 gives 2. For 0, Justify sends nothing and the printer's current
// setting stands.
uint8_t Justification(const label_prn& f) { return uint8_t(f.ubFlags >> 5); }

}  // namespace

void CutLeadingZeros(char* text) {
  const size_t len = std::strlen(text);
  size_t zeros = std::strspn(text, "0");
  if (len == 0) return;
  // Keeps one digit of an all-zero text: "0000" becomes "0", while "000123" becomes "123". The + 1
  // in the move carries the NUL along.
  if (zeros == len) zeros = len - 1;
  std::memmove(text, text + zeros, len - zeros + 1);
}

// Returns the number of characters in out, which gets no NUL. Six digits become eleven, so out
// must hold at least 11 there.
int MakePluCode(int length, const char* digits, char* out) {
  if (length != 6) {
    std::memcpy(out, digits, size_t(length > 0 ? length : 0));
    return length > 0 ? length : 0;
  }
  // UPC-E to UPC-A by the last digit; -1 is a zero digit.
  static constexpr int8_t kExpand[4][11] = {
      {-1, 0, 1, 5, -1, -1, -1, -1, 2, 3, 4},   // 0, 1, 2
      {-1, 0, 1, 2, -1, -1, -1, -1, -1, 3, 4},  // 3
      {-1, 0, 1, 2, 3, -1, -1, -1, -1, -1, 4},  // 4
      {-1, 0, 1, 2, 3, 4, -1, -1, -1, -1, 5},   // 5 to 9
  };
  const int last = digits[5] - '0';
  // "123450" uses the first row and gives 01200000345; "123457" uses the last and gives
  // 01234500007.
  const auto& pattern = kExpand[last <= 2 ? 0 : last == 3 ? 1 : last == 4 ? 2 : 3];
  for (int i = 0; i < 11; ++i) out[i] = pattern[i] < 0 ? '0' : digits[pattern[i]];
  return 11;
}

int PrintBcode(int length, const char* digits, int port, int format_index) {
  label_prn f;
  uint8_t p[kPortRecSize];
  if (!ReadFormat(format_index, &f) || port < 1 || port > 14 ||
      GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) < 0)
    return kErrNotReady;
  // Also keeps the copy within data, which holds 13 characters.
  if (length < 0 || length > 13) return kErrRangeOver;
  // Chosen from the length before expansion: a six-digit code is sent as 11 digits but still with
  // 66.
  const uint8_t m = length == 6 ? 66 : length == 12 ? 65 : length == 13 ? 67 : 68;
  char data[13];
  const int n = MakePluCode(length, digits, data);
  Out out(p[kPortType]);
  out.Cmd(kCmdInitialize).Justify(Justification(f));
  out.Bytes({GS, 'h', uint8_t(f.ubHeight ? f.ubHeight : 112)});
  out.Bytes({GS, 'w', uint8_t(f.ubWidth ? f.ubWidth : 3)});
  out.Bytes({GS, 'H', uint8_t(f.ubFlags & kLabelCode ? 2 : 0)});
  out.Bytes({GS, 'k', m, uint8_t(n)}).Text(data, n);
  // Undoes the justification and barcode settings, so the price piece has to set its own
  // justification again.
  out.Cmd(kCmdInitialize);
  return out.Write(port);
}

// With from_line set, code points to kLabelCodeDigits characters and one label is printed;
// otherwise it points to a price_plu_main record and the quantity is asked.
int PrintBarcode(const void* code, int format, int from_line, int port) {
  if (format < 1 || format > kLabelFormats) return kErrRangeOver;
  label_prn f;
  LabelPort lp;
  if (!ReadFormat(format - 1, &f) || !FormatPort(f, &lp)) return kErrNotReady;
  // A format that belongs to another port is no error: nothing is printed and the result is 0.
  if (port != 0 && port != lp.port) return 0;

  // The barcode carries the code as given; an in-store code (its price in
  // the code) is looked up under its item's code.
  char digits[kLabelCodeDigits + 1] = {};
  price_plu_main plu{};
  if (from_line) {
    std::memcpy(digits, code, kLabelCodeDigits);
    if (std::strspn(digits, "0123456789") != kLabelCodeDigits) return kErrBadValue;
    CutLeadingZeros(digits);
    // The lookup works on its own copy, so digits stays as it will be printed.
    char lookup[32] = {};
    std::memcpy(lookup, digits, sizeof digits);
    int32_t value = 0;
    if (int rc = IsNonPLU(GetECRpxgp(), lookup, &value); rc < 0) return rc;
    uint8_t bcd[kPluCodeLen];
    if (int rc = BcdChg(AU, lookup, 0, bcd, kPluCodeLen); rc < 0) return rc;
    int position = 0;
    if (int rc = SrhPLU(&plu, bcd, &position); rc < 0) return rc;
  } else {
    std::memcpy(&plu, code, sizeof plu);
    Bcd2Str(digits, plu.aubPluCode, kLabelCodeDigits);
    digits[kLabelCodeDigits] = '\0';
    CutLeadingZeros(digits);
  }
  const int length = int(std::strlen(digits));
  // Counted after the zeros are cut: 1234567 has seven digits, so nothing is printed and the
  // result is 0.
  if (length != 6 && length != 8 && length != 12 && length != 13) return 0;

  // Stays 1 when the entry returns a negative result or a number outside 1 to 99.
  int copies = 1;
  if (!from_line) {
    char entry[4] = "", text[1] = "";
    if (GetNumInput("BARCODE LABEL Q'TY", entry, sizeof entry, text, 1, 99, 2, 1, 0, 0, 0) >= 0) {
      const int n = std::atoi(entry);
      if (n >= 1 && n <= 99) copies = n;
    }
  }

  const uint8_t j = Justification(f);
  for (int c = 0; c < copies; ++c) {
    if (f.ubFlags & kLabelName) {
      Out out(lp.type);
      if (!from_line) out.Cmd(kCmdInitialize);
      if (int rc = out.Justify(j).Text(plu.acDesc, sizeof plu.acDesc).CrLf().Write(lp.port); rc < 0) return rc;
    }
    if (int rc = PrintBcode(length, digits, lp.port, format - 1); rc < 0) return rc;
    if (f.ubFlags & kLabelPrice) {
      // Eight digits and a NUL: "00001250" is cut to "1250" before PutDecimal formats it.
      char amount[9], price[16];
      Bcd2Str(amount, plu.axLevel[0].aubPrice, 8);
      amount[8] = '\0';
      CutLeadingZeros(amount);
      PutDecimal(amount, price, sizeof price, kDecSystem);
      Out out(lp.type);
      if (!from_line) out.Cmd(kCmdInitialize);
      out.Cmd(kCmdExpanded).Justify(j).Text(price, int(std::strlen(price))).CrLf();
      if (int rc = out.Write(lp.port); rc < 0) return rc;
    }
    Out out(lp.type);
    if (!from_line) out.Cmd(kCmdInitialize);
    out.Cmd(kCmdLongFeed, uint8_t(f.ubFeed ? f.ubFeed : 1));
    // The cut needs both the port's flag and a call without from_line.
    if (!from_line && (lp.line_flags & kPortCut)) out.Cmd(kCmdPartCut);
    if (int rc = out.CrLf().Write(lp.port); rc < 0) return rc;
  }
  return 0;
}
