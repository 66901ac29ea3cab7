/*
 * Turns record bytes into values and texts, and values back into bytes, for the one item selected
 * by the shared cursor. Reads and stores make sure the field lies inside the record, then decode
 * or encode it as bits, a whole byte, packed BCD or text. Stores check the value before touching
 * the record, write the finished bytes in one go and then read the cursor again so that its copy
 * of the byte is current. The number formatting helpers work on digit strings alone and do not use
 * the cursor.
 */
#include "optmodel/option_value.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/pwfail.h"
#include "platform/sram.h"
#include "store/bcd.h"
#include "store/options.h"

namespace {

const char* const kYesNo[] = {"YES", "NO"};

// The bits of a field: `count` bits from `mask` upwards, or 0 when that is
// no field of one byte.
unsigned FieldBits(uint8_t mask, int count) {
  // A zero mask is refused along with masks of several bits. Mask 0x04 with count 3 gives 0x1C;
  // mask 0x40 with count 3 would give 0x1C0, which leaves the byte, so the result is 0.
  if (count < 1 || count > 8 || !std::has_single_bit(unsigned(mask))) return 0;
  const unsigned bits = ((1u << count) - 1) << (mask ? std::countr_zero(unsigned(mask)) : 0);
  return bits > 0xFF ? 0 : bits;
}

// The cursor's item and the `n` bytes of its value, or nullptr when no item
// is open or the value does not lie inside the record.
uint8_t* ItemBytes(const PgmCursor& c, int n) {
  if (c.pxPitem == nullptr || c.pub_opt_ptr == nullptr || n <= 0) return nullptr;
  if (c.uw_offset + n > c.uw_size) return nullptr;
  return c.pub_opt_ptr + c.uw_offset;
}

// Writes a field whole: inside a power-fail bracket when it lies in the
// battery-backed memory, so that a killed process leaves it old or new.
void WriteWhole(uint8_t* dst, const void* src, size_t n) {
  if (!InSram(dst, n)) {
    std::memcpy(dst, src, n);
    return;
  }
  PowerFailGuard guard;
  guard.write(dst, src, n);
}

// How the choice list under the cursor keeps its position.
enum class Choice { kBits, kByte, kBcd, kNone };
// The same item can mean different things to the two editors: with mask 0 and width 2 it is two
// BCD bytes for a function key but kNone, not readable, for a system option.
Choice ChoiceCoding(const PgmItem& item, PgmCoding coding) {
  if (coding == PgmCoding::kFuncKey) return item.mask == 0 ? (item.width > 0 ? Choice::kBcd : Choice::kNone) : Choice::kBits;
  if (item.width == 0) return Choice::kByte;
  return item.mask != 0 ? Choice::kBits : Choice::kNone;
}

// Bits of the field of a bit-field kind or a bit-coded choice list.
int BitCount(const PgmItem& item) { return item.kind == kPgmChoice ? item.width : PgmBitCount(item.kind); }

int BcdBytes(const PgmItem& item) { return (item.size + 1) / 2; }

// The last `digits` nibbles of the field as text; false when a nibble is no
// decimal digit.
bool BcdDigits(const uint8_t* p, int bytes, int digits, std::string* out) {
  out->clear();
  // Nibbles are counted from the high half of byte 0, and a spare leading one is skipped: 5 digits
  // in 3 bytes start at nibble 1.
  for (int i = 2 * bytes - digits; i < 2 * bytes; ++i) {
    const int nibble = (i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F;
    if (nibble > 9) return false;
    out->push_back(char('0' + nibble));
  }
  return true;
}

}  // namespace

int GetBitValue(uint8_t byte, uint8_t mask, int count) {
  const unsigned bits = FieldBits(mask, count);
  return bits ? int((byte & bits) >> (mask ? std::countr_zero(unsigned(mask)) : 0)) : 0;
}

int PgmChoiceCount(const PgmItem& item) {
  if (item.choices == nullptr) return 0;
  // For a choice list, maximum is the size of the text table in bytes rather than a limit on the
  // value.
  return int(std::min<uint32_t>(item.maximum / kPgmChoiceBytes, kPgmMaxChoices));
}

std::vector<std::string> PgmChoiceTexts(const PgmItem& item) {
  const int n = std::min(PgmChoiceCount(item), int(item.size));
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) texts.emplace_back(item.choices[i] ? item.choices[i] : "");
  return texts;
}

const char* PgmYesNoText(const PgmItem& item, bool on) {
  const char* const* pair = item.choices ? item.choices : kYesNo;
  const char* t = pair[on ? 0 : 1];
  return t ? t : "";
}

int PgmSystemDecimals() { return Opt(smode::kDecimalPosition); }

int PgmItemDecimals(const PgmItem& item) {
  if (item.kind == kPgmAmount) return PgmSystemDecimals();
  return item.kind == kPgmNumber ? item.width : 0;
}

std::string DisplayNumber(const std::string& digits, int n, int decimals) {
  std::string d = digits.size() > size_t(n) ? digits.substr(digits.size() - size_t(n)) : digits;
  const size_t first = d.find_first_not_of('0');
  d = first == std::string::npos ? "" : d.substr(first);
  // Guarantees a digit before the point: with 2 decimals, "000005" is stripped to "5", padded to
  // "005" and becomes "0.05". All zeros strip to nothing and come back as "0.00".
  if (d.size() < size_t(decimals) + 1) d.insert(0, size_t(decimals) + 1 - d.size(), '0');
  if (decimals > 0) d.insert(d.size() - size_t(decimals), ".");
  const size_t width = size_t(n) + (decimals > 0 ? 1 : 0);
  if (d.size() < width) d.insert(0, width - d.size(), ' ');
  return d;
}

std::string DisplayInputNum(const std::string& digits, int n, int decimals) {
  std::string d = DisplayNumber(digits, n, decimals);
  d.erase(0, d.find_first_not_of(' '));
  if (decimals > 1) {
    // The bound keeps one digit after the point: "12.50" becomes "12.5" and "12.00" becomes
    // "12.0".
    size_t keep = d.size();
    while (keep > d.size() - size_t(decimals) + 1 && d[keep - 1] == '0') --keep;
    d.resize(keep);
  }
  return d;
}

bool PgmYesNo() {
  PgmCursor& c = PgmCursorNow();
  if (ItemBytes(c, 1) == nullptr) return false;
  return (c.Read() & c.ub_mask) != 0;
}

int PgmFieldValue(PgmCoding coding) {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  if (item == nullptr) return -1;
  if (item->kind == kPgmChoice) {
    switch (ChoiceCoding(*item, coding)) {
      case Choice::kByte:
        return ItemBytes(c, 1) ? c.Read() : -1;
      case Choice::kBcd: {
        const uint8_t* p = ItemBytes(c, item->width);
        std::string d;
        if (p == nullptr || item->width > 4 || !BcdDigits(p, item->width, 2 * item->width, &d)) return -1;
        c.Read();
        return std::stoi(d);
      }
      case Choice::kNone:
        return -1;
      case Choice::kBits:
        break;
    }
  }
  if (ItemBytes(c, 1) == nullptr || FieldBits(c.ub_mask, BitCount(*item)) == 0) return -1;
  return GetBitValue(c.Read(), c.ub_mask, BitCount(*item));
}

std::string PgmDigits() {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  // A record number is left out because how many of its bytes count depends on the number of
  // records; PgmRecordNumberText handles it.
  if (item == nullptr || item->size == 0 || item->size == kPgmRecordNumber) return {};
  const uint8_t* p = ItemBytes(c, BcdBytes(*item));
  std::string d;
  if (p == nullptr) return {};
  c.Read();
  // A nibble above 9 shows as a zero value of full length, while an empty result is kept for an
  // item that cannot be read here.
  if (!BcdDigits(p, BcdBytes(*item), item->size, &d)) return std::string(item->size, '0');
  return d;
}

std::string PgmValueText(PgmCoding coding) {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  if (item == nullptr) return {};
  switch (item->kind) {
    case kPgmYesNo:
      return ItemBytes(c, 1) ? PgmYesNoText(*item, PgmYesNo()) : "";
    case kPgmBits1:
    case kPgmBits2:
    case kPgmBits3:
    case kPgmBits4:
    case kPgmBits5: {
      const int v = PgmFieldValue(coding);
      return v < 0 ? "" : std::to_string(v);
    }
    case kPgmChoice: {
      // Only the texts the table holds: a stored position past them shows
      // nothing rather than reading beyond the table.
      const int v = PgmFieldValue(coding);
      if (v < 0 || v >= PgmChoiceCount(*item) || item->choices[v] == nullptr) return {};
      return std::string(item->choices[v]).substr(0, kPgmChoiceTextLen);
    }
    case kPgmNumber:
    case kPgmAmount: {
      const std::string d = PgmDigits();
      return d.empty() ? "" : DisplayNumber(d, item->size, PgmItemDecimals(*item));
    }
    case kPgmText: {
      const uint8_t* p = ItemBytes(c, item->size);
      if (p == nullptr) return {};
      c.Read();
      // A text that fills its field has no terminator, so the search is bounded by the field size.
      const void* nul = std::memchr(p, 0, item->size);
      return std::string(reinterpret_cast<const char*>(p),
                         nul ? size_t(static_cast<const uint8_t*>(nul) - p) : size_t(item->size));
    }
    default:
      return {};
  }
}

int PgmStoreYesNo(bool on) {
  PgmCursor& c = PgmCursorNow();
  uint8_t* p = ItemBytes(c, 1);
  if (p == nullptr) return kPgmErrNoItem;
  if (FieldBits(c.ub_mask, 1) == 0) return kPgmErrRange;
  // Only the masked bit changes: 0x85 with mask 0x04 switched off becomes 0x81.
  const uint8_t b = on ? uint8_t(*p | c.ub_mask) : uint8_t(*p & ~c.ub_mask);
  WriteWhole(p, &b, 1);
  c.Read();
  return 0;
}

int PgmStoreField(PgmCoding coding, long value) {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  if (item == nullptr) return kPgmErrNoItem;
  if (value < 0) return kPgmErrRange;
  if (item->kind == kPgmChoice) {
    // Only the offered texts count here, the first size of them, whereas PgmValueText shows any
    // position the table covers.
    if (value >= long(PgmChoiceTexts(*item).size())) return kPgmErrRange;
    switch (ChoiceCoding(*item, coding)) {
      case Choice::kByte: {
        uint8_t* p = ItemBytes(c, 1);
        if (p == nullptr) return kPgmErrNoItem;
        const uint8_t b = uint8_t(value);
        WriteWhole(p, &b, 1);
        c.Read();
        return 0;
      }
      case Choice::kBcd: {
        uint8_t* p = ItemBytes(c, item->width);
        if (p == nullptr) return kPgmErrNoItem;
        if (item->width > 4) return kPgmErrRange;
        uint8_t bcd[4] = {};
        long rest = value;
        // Fills from the last byte, two digits at a time: 123 in width 2 gives 0x01 0x23. In width
        // 1 a rest of 1 is left over, and the value is refused before anything is written.
        for (int i = item->width - 1; i >= 0; --i, rest /= 100) bcd[i] = ToBcdByte(int(rest % 100));
        if (rest != 0) return kPgmErrRange;
        WriteWhole(p, bcd, item->width);
        c.Read();
        return 0;
      }
      case Choice::kNone:
        return kPgmErrRange;
      case Choice::kBits:
        break;
    }
  } else if (PgmBitCount(item->kind) == 0) {
    return kPgmErrRange;
  } else if (item->maximum != 0 && item->maximum != kPgmPortFieldMax &&
             static_cast<unsigned long>(value) > item->maximum) {
    // A maximum of 0 means no limit of its own, and kPgmPortFieldMax is waived too; the width of
    // the field still bounds both further down.
    return kPgmErrRange;
  }
  uint8_t* p = ItemBytes(c, 1);
  if (p == nullptr) return kPgmErrNoItem;
  const unsigned bits = FieldBits(c.ub_mask, BitCount(*item));
  const int shift = c.ub_mask ? std::countr_zero(unsigned(c.ub_mask)) : 0;
  // The shifted bits are the largest value the field holds: mask 0x10 with 2 bits gives 0x30 >> 4
  // = 3. Storing 2 into 0xC7 then yields 0xE7.
  if (bits == 0 || value > long(bits >> shift)) return kPgmErrRange;
  const uint8_t b = uint8_t((*p & ~bits) | ((unsigned(value) << shift) & bits));
  WriteWhole(p, &b, 1);
  c.Read();
  return 0;
}

int PgmStoreNumber(const std::string& digits) {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  if (item == nullptr) return kPgmErrNoItem;
  if (item->size == 0 || item->size > 18 || item->size == kPgmRecordNumber) return kPgmErrRange;
  if (digits.find_first_not_of("0123456789") != std::string::npos) return kPgmErrRange;
  // Leading zeros go first, so they do not count against the size; an empty or all-zero entry ends
  // up as an empty string and is stored as zero.
  std::string d = digits.substr(std::min(digits.size(), digits.find_first_not_of('0')));
  if (d.size() > item->size) return kPgmErrRange;
  // Both 0 and 0xFFFFFFFF switch the limit off. A number of more than ten digits is over any
  // 32-bit maximum, so it is refused without conversion.
  if (item->maximum != 0 && item->maximum != 0xFFFFFFFFu && !d.empty() &&
      (d.size() > 10 || std::stoull(d) > item->maximum))
    return kPgmErrRange;
  const int bytes = BcdBytes(*item);
  uint8_t* p = ItemBytes(c, bytes);
  if (p == nullptr) return kPgmErrNoItem;
  uint8_t bcd[9] = {};
  // Digits are placed from the right: "1234" in a 5-digit field takes 3 bytes and is stored as
  // 0x00 0x12 0x34.
  int nib = 2 * bytes - 1;
  for (auto it = d.rbegin(); it != d.rend(); ++it, --nib)
    bcd[nib / 2] |= uint8_t((*it - '0') << ((nib % 2 == 0) ? 4 : 0));
  WriteWhole(p, bcd, size_t(bytes));
  c.Read();
  return 0;
}

int PgmStoreText(const std::string& text) {
  PgmCursor& c = PgmCursorNow();
  const PgmItem* item = c.pxPitem;
  if (item == nullptr) return kPgmErrNoItem;
  if (text.size() > item->size) return kPgmErrRange;
  uint8_t* p = ItemBytes(c, item->size);
  if (p == nullptr) return kPgmErrNoItem;
  uint8_t buf[256] = {};
  std::memcpy(buf, text.data(), text.size());
  WriteWhole(p, buf, item->size);
  c.Read();
  return 0;
}

bool PgmEntryDigits(const std::string& entry, int decimals, std::string* digits) {
  digits->clear();
  const size_t point = entry.find('.');
  std::string whole = entry.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : entry.substr(point + 1);
  if (decimals < 0 || int(frac.size()) > decimals) return false;
  // This also catches a second point, since only the first one was taken out: "1.2.3" leaves "2.3"
  // as the fraction.
  if ((whole + frac).find_first_not_of("0123456789") != std::string::npos) return false;
  // Runs without a typed point as well, so "12" with 2 decimals becomes "1200".
  frac.append(size_t(decimals - int(frac.size())), '0');
  *digits = whole + frac;
  if (digits->empty()) *digits = "0";
  return true;
}

namespace {

int DecimalDigits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

}  // namespace

int PgmRecordNumberDigits(unsigned count) { return DecimalDigits(count); }

std::string PgmRecordNumberText(unsigned count) {
  PgmCursor& c = PgmCursorNow();
  const uint8_t* p = ItemBytes(c, 2);
  if (p == nullptr || c.pxPitem->size != kPgmRecordNumber) return {};
  c.Read();
  const int k = DecimalDigits(count);
  std::string d;
  // With stored bytes 0x01 0x23, a count of 250 has three digits and shows "123", while a count of
  // 99 reads only the second byte and shows "23".
  if (k == 0 || !BcdDigits(k > 2 ? p : p + 1, k > 2 ? 2 : 1, k > 2 ? 4 : 2, &d)) return "0";
  const size_t first = d.find_first_not_of('0');
  return first == std::string::npos ? "0" : d.substr(first);
}

int PgmStoreRecordNumber(unsigned count, const std::string& digits) {
  PgmCursor& c = PgmCursorNow();
  uint8_t* p = ItemBytes(c, 2);
  if (p == nullptr || c.pxPitem->size != kPgmRecordNumber) return kPgmErrNoItem;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return kPgmErrRange;
  // Keeps the last character, so "000" becomes "0" and not an empty string that std::stoul would
  // reject.
  const std::string d = digits.substr(std::min(digits.size() - 1, digits.find_first_not_of('0')));
  if (count == 0 || d.size() > 4 || std::stoul(d) > count) return kPgmErrRange;
  const unsigned v = unsigned(std::stoul(d));
  // Both bytes, also while the count needs only the second: no digit of an
  // earlier, larger allocation stays behind in the first.
  const uint8_t bcd[2] = {ToBcdByte(int(v / 100)), ToBcdByte(int(v % 100))};
  WriteWhole(p, bcd, 2);
  c.Read();
  return 0;
}

int PgmStoreBits(int byte, uint8_t mask, int count, unsigned value) {
  PgmCursor& c = PgmCursorNow();
  if (c.pxPitem == nullptr || c.pub_opt_ptr == nullptr || byte < 0) return kPgmErrNoItem;
  if (c.uw_offset + byte + 1 > c.uw_size) return kPgmErrNoItem;
  const unsigned bits = FieldBits(mask, count);
  const int shift = std::countr_zero(unsigned(mask));
  // The zero test has to come first: a zero mask makes shift 32, and shifting a 32-bit value that
  // far is undefined.
  if (bits == 0 || value > (bits >> shift)) return kPgmErrRange;
  uint8_t* p = c.pub_opt_ptr + c.uw_offset + byte;
  const uint8_t b = uint8_t((*p & ~bits) | (value << shift));
  WriteWhole(p, &b, 1);
  c.Read();
  return 0;
}
