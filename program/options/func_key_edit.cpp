/*
 * Holds one function key record in memory and presents its packed bytes as the numbered items of a
 * descriptor. An item's offset, mask and size locate its value; the getters decode it, and the
 * setters check a new value, pack it and write the whole record to the file at once. Edit joins
 * the two: it shows the current value in an input window suited to the item's kind and hands the
 * answer to the matching setter. On some keys the digits or decimals of a number depend on other
 * fields of the same record, so Shape works them out on each display and entry.
 */
#include "program/options/func_key_edit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <bit>
#include <cstring>
#include <vector>

#include "program/options/func_key_types.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kSlipCode = 20;
constexpr int kSlipCaption = 6;  // caption of item 4 on the SLIP key
constexpr int kCurrFirst = 26, kCurrLast = 30;
constexpr int kRateItem = 3, kRateDecimalsItem = 6;
constexpr int kModifierFirst = 136, kModifierLast = 145;
// On the modifier keys the entry window for item 9 is titled with caption 10 instead of the item's
// own caption.
constexpr int kDigitValueItem = 9, kDigitValueTitle = 10;
constexpr int kPercentFirst = 157, kPercentLast = 166;
constexpr int kTipFirst = 232, kTipLast = 234;
constexpr int kHaloItem = 3;            // bytes 16..19 of the discount and tip keys
constexpr uint8_t kAmountNotPercent = 0x20;  // byte 21 of the "% n" keys
constexpr uint8_t kTipIsPercent = 0x02;      // byte 20 of the tip keys
constexpr size_t kValueTextLen = 30;
constexpr size_t kChoiceTextLen = 40;
constexpr int kNameEntryLen = 16;
constexpr uint16_t kPopupWidth = 280;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The bit kinds carry their width in the kind number: kBits1 (4) gives 1 bit and kBits5 (8) gives
// 5. Other kinds take it from the descriptor.
int FieldBits(const PgmItem& it) {
  if (it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5) return it.kind - 3;
  return it.width;
}

// The mask only locates the lowest bit of the field; the width comes from bits. Byte 0xB5 with
// mask 0x10 and 3 bits is shifted by 4 to 0x0B and cut to 3. A zero mask must mean no shift, as
// countr_zero would return 32 for it and shifting by that is undefined.
unsigned GetField(uint8_t byte, uint8_t mask, int bits) {
  const int shift = mask ? std::countr_zero(unsigned(mask)) : 0;
  return (unsigned(byte) >> shift) & ((1u << bits) - 1);
}

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Leading zeros off, at least one digit before the point.
std::string EntryText(const std::string& digits, int decimals) {
  std::string shown = DisplayDigits(digits, decimals);
  // With 2 decimals "00012" becomes "000.12" and then "0.12"; the zero before the point stays
  // because the loop looks one character ahead.
  size_t i = 0;
  while (i + 1 < shown.size() && shown[i] == '0' && shown[i + 1] != '.') ++i;
  return shown.substr(i);
}

}  // namespace

// Puts the point into a plain digit string, padding on the left so that a digit stands before it:
// "5" with 2 decimals becomes "005" and then "0.05".
std::string DisplayDigits(const std::string& digits, int decimals) {
  if (decimals <= 0) return digits;
  std::string d = digits;
  if (int(d.size()) <= decimals) d.insert(0, size_t(decimals + 1) - d.size(), '0');
  d.insert(d.size() - size_t(decimals), ".");
  return d;
}

FuncKeyEdit::FuncKeyEdit(int code, const PgmDesc& desc) : code_(code), desc_(desc) { Reload(); }

void FuncKeyEdit::Reload() { rec_ = ReadFuncKey(code_); }

const PgmItem& FuncKeyEdit::ItemAt(int item) const { return desc_.item[item]; }

// Key codes count from 1 and file records from 0, hence code_ - 1. PutFileRec reports success as
// 0.
bool FuncKeyEdit::Write() {
  return PutFileRec(F_FUNCKEY, uint16_t(code_ - 1), 1, &rec_, sizeof rec_) == 0;
}

// The two percent tests have opposite senses: on the "% n" keys a clear bit means percent, on the
// tip keys a set bit does.
bool FuncKeyEdit::PercentAmount() const {
  return In(code_, kPercentFirst, kPercentLast) && !(rec_.ubStatus2 & kAmountNotPercent);
}

bool FuncKeyEdit::TipPercent() const { return In(code_, kTipFirst, kTipLast) && (rec_.ubStatus1 & kTipIsPercent); }

std::string FuncKeyEdit::Caption(int item) const {
  if (item < 0 || item >= items() || !desc_.captions) return {};
  if (code_ == kSlipCode && item == 4) return desc_.captions[kSlipCaption];
  return desc_.captions[item];
}

bool FuncKeyEdit::Bit(int item) const {
  const PgmItem& it = ItemAt(item);
  return Bytes()[it.offset] & it.mask;
}

// The first text belongs to the set bit and the second to the clear one, the reverse of the bit's
// value.
std::string FuncKeyEdit::BitText(int item) const {
  const PgmItem& it = ItemAt(item);
  return it.choices ? it.choices[Bit(item) ? 0 : 1] : "";
}

// Maps a box, 0 to 5, to a byte counted from the item's offset and a mask in it. The plain masks
// leave out 0x01 and 0x10. On the tip keys the boxes start one place higher, so the sixth falls
// into the following byte. The box is not checked here; callers must keep it in range.
FuncKeyEdit::FlagBit FuncKeyEdit::FlagPlace(int box) const {
  static constexpr std::array<uint8_t, 6> kPlain{0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
  static constexpr std::array<FlagBit, 6> kTip{
      {{0, 0x04}, {0, 0x08}, {0, 0x20}, {0, 0x40}, {0, 0x80}, {1, 0x02}}};
  if (In(code_, kTipFirst, kTipLast)) return kTip[size_t(box)];
  return {0, kPlain[size_t(box)]};
}

bool FuncKeyEdit::Flag(int item, int box) const {
  const FlagBit f = FlagPlace(box);
  return Bytes()[ItemAt(item).offset + f.byte] & f.mask;
}

// Two digits share a byte, so an odd size leaves an unused leading digit. Size 5 takes 3 bytes,
// which unpack to 6 digits, and the first one is skipped.
std::string FuncKeyEdit::DigitsOf(int item) const {
  const PgmItem& it = ItemAt(item);
  const int bytes = (it.size + 1) / 2;
  char text[2 * sizeof(func_key) + 1] = {};
  Bcd2Str(text, Bytes() + it.offset, 2 * bytes);
  return std::string(text + (2 * bytes - it.size));
}

// Gives the digits, decimals and largest value under which a number is shown and entered; a
// maximum of 0 sets no limit. Item 3 of a percent key gets 5 digits with 3 decimals, and on a tip
// key set to percent 2 whole digits.
FuncKeyEdit::NumberShape FuncKeyEdit::Shape(int item) const {
  const PgmItem& it = ItemAt(item);
  if (it.kind == item_kind::kAmount) {
    if (item == kHaloItem && PercentAmount()) return {5, 3, 0};
    if (item == kHaloItem && TipPercent()) return {2, 0, 0};
    return {it.size, Opt(smode::kDecimalPosition), it.maximum};
  }
  int decimals = it.width;
  // The currency rate takes its decimals from item 6, held to that item's maximum. Value reads the
  // raw digits without calling Shape, so this lookup cannot recurse.
  if (In(code_, kCurrFirst, kCurrLast) && item == kRateItem)
    decimals = int(std::min<long>(Value(kRateDecimalsItem), long(ItemAt(kRateDecimalsItem).maximum)));
  return {it.size, decimals, it.maximum};
}

long FuncKeyEdit::Value(int item) const {
  const PgmItem& it = ItemAt(item);
  const uint8_t byte = Bytes()[it.offset];
  switch (it.kind) {
    case item_kind::kYesNo:
      return Bit(item) ? 1 : 0;
    case item_kind::kChoice:
      // A choice without a mask fills the whole byte as two BCD digits; SetField stores it the
      // same way.
      if (it.mask == 0) return BcdByte(byte);
      return long(GetField(byte, it.mask, it.width));
    case item_kind::kNumber:
    case item_kind::kAmount: {
      // Nibbles that are no digit (a record never programmed) read as 0.
      long v = 0;
      for (const char c : DigitsOf(item)) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
      return v;
    }
    default:
      if (it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5)
        return long(GetField(byte, it.mask, FieldBits(it)));
      return 0;
  }
}

std::string FuncKeyEdit::ValueText(int item) const {
  const PgmItem& it = ItemAt(item);
  switch (it.kind) {
    case item_kind::kChoice: {
      const long pos = Value(item);
      // For a choice the descriptor's maximum counts 4 per text, so 12 allows positions 0 to 2. A
      // stored position beyond that shows as empty text.
      const long texts = long(it.maximum / 4);
      if (!it.choices || pos < 0 || pos >= texts) return {};
      return Cut(it.choices[pos], kChoiceTextLen);
    }
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const NumberShape s = Shape(item);
      const std::string d = DigitsOf(item);
      // Keeps the last s.digits digits, since Shape may allow fewer than the field stores:
      // "00012345" in the 5.3 percent shape shows as "12.345".
      return DisplayDigits(d.substr(d.size() - std::min(d.size(), size_t(s.digits))), s.decimals);
    }
    case item_kind::kText: {
      const char* p = reinterpret_cast<const char*>(Bytes() + it.offset);
      // A text that fills its field has no terminating zero, so the length is bounded by the field
      // size.
      return Cut(std::string(p, strnlen(p, it.size)), kValueTextLen);
    }
    case item_kind::kSubEditor:
      return Caption(item);
    default:
      if (it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5) return std::to_string(Value(item));
      return {};
  }
}

bool FuncKeyEdit::SetBit(int item, bool on) {
  const PgmItem& it = ItemAt(item);
  if (it.kind != item_kind::kYesNo) return false;
  uint8_t& b = Bytes()[it.offset];
  b = on ? uint8_t(b | it.mask) : uint8_t(b & ~it.mask);
  return Write();
}

bool FuncKeyEdit::SetFlag(int item, int box, bool on) {
  const PgmItem& it = ItemAt(item);
  // Size 6 marks a yes/no item that is made of six boxes; a plain yes/no item goes through SetBit.
  if (it.kind != item_kind::kYesNo || it.size != 6 || box < 0 || box > 5) return false;
  const FlagBit f = FlagPlace(box);
  uint8_t& b = Bytes()[it.offset + f.byte];
  b = on ? uint8_t(b | f.mask) : uint8_t(b & ~f.mask);
  return Write();
}

bool FuncKeyEdit::SetField(int item, unsigned value) {
  const PgmItem& it = ItemAt(item);
  uint8_t& b = Bytes()[it.offset];
  if (it.kind == item_kind::kChoice && it.mask == 0) {
    if (value > 99) return false;
    b = ToBcdByte(int(value));
    return Write();
  }
  const bool bits = it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5;
  if (!bits && it.kind != item_kind::kChoice) return false;
  const int n = FieldBits(it);
  const int shift = it.mask ? std::countr_zero(unsigned(it.mask)) : 0;
  // The field is built from the width, not from the mask: mask 0x10 with 3 bits covers 0x70. The
  // neighbouring bits of the byte are kept.
  const unsigned field = ((1u << n) - 1) << shift;
  // A value wider than the field is refused rather than spilt into the bits above.
  if (value > (1u << n) - 1) return false;
  b = uint8_t((b & ~field) | (value << shift));
  return Write();
}

// Takes the text of the entry window, with or without a point, and stores it as BCD right-aligned
// in the field. With 3 decimals and size 5, "1.5" becomes "1500", is padded to "001500" and stored
// as 00 15 00.
bool FuncKeyEdit::SetDigits(int item, const std::string& entered) {
  const PgmItem& it = ItemAt(item);
  if (it.kind != item_kind::kNumber && it.kind != item_kind::kAmount) return false;
  const NumberShape s = Shape(item);
  std::string whole = entered, frac;
  if (const size_t p = entered.find('.'); p != std::string::npos) {
    whole = entered.substr(0, p);
    frac = entered.substr(p + 1);
  }
  if (!frac.empty() && s.decimals == 0) return false;
  // This test also keeps the padding count on the next line from going below zero.
  if (int(frac.size()) > s.decimals) return false;
  frac.append(size_t(s.decimals) - frac.size(), '0');
  std::string digits = whole + frac;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // Leading zeros must not count against the digit limit. For a value of zeros alone the search
  // finds nothing, and the minimum leaves one "0".
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (int(digits.size()) > s.digits || int(digits.size()) > it.size) return false;
  // The limit is compared with the digits without their point, so with 2 decimals a maximum of
  // 5000 allows 50.00.
  if (s.max != 0 && digits.size() <= 9 && std::stoul(digits) > s.max) return false;
  const int bytes = (it.size + 1) / 2;
  digits.insert(0, size_t(2 * bytes) - digits.size(), '0');
  uint8_t* out = Bytes() + it.offset;
  for (int i = 0; i < bytes; ++i) out[i] = uint8_t((digits[size_t(2 * i)] - '0') << 4 | (digits[size_t(2 * i + 1)] - '0'));
  return Write();
}

bool FuncKeyEdit::SetText(int item, const std::string& text) {
  const PgmItem& it = ItemAt(item);
  if (it.kind != item_kind::kText || text.size() > it.size) return false;
  uint8_t* out = Bytes() + it.offset;
  // Clearing the field first removes the tail of a longer old text, which ValueText would
  // otherwise show after the new one.
  std::memset(out, 0, it.size);
  std::memcpy(out, text.data(), text.size());
  return Write();
}

// Returns true only when a new value was written; a cancelled window, a refused value and the tare
// table give false. Items 0 and 1 cannot be edited.
bool FuncKeyEdit::Edit(int item, const PortPicker& ports, const std::function<void()>& tare) {
  if (item < 2 || item >= items()) return false;
  const PgmItem& it = ItemAt(item);
  const std::string caption = Caption(item);
  char result[64] = {};
  if (it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5) {
    // Port fields are recognised by their maximum. A negative answer or an absent picker stores 0.
    if (it.maximum == kPortFieldMax) return SetField(item, unsigned(ports ? std::max(ports(), 0) : 0));
    char text[16];
    std::snprintf(text, sizeof text, "%ld", Value(item));
    if (GetNumInput(caption.c_str(), result, sizeof result, text, 0, it.maximum, 1, 0, 0, 0, 0) != 0) return false;
    return SetField(item, unsigned(std::strtoul(result, nullptr, 10)));
  }
  switch (it.kind) {
    case item_kind::kChoice: {
      if (!it.choices) return false;
      const std::string title = Cut(caption, kChoiceTextLen);
      const int pos = DspPopupMenu(it.size, title.c_str(), it.choices, 0, 1, 0, kPopupWidth, 0, 0);
      if (pos < 0 || pos >= it.size) return false;
      return SetField(item, unsigned(pos));
    }
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const NumberShape s = Shape(item);
      std::string title = caption;
      if (In(code_, kModifierFirst, kModifierLast) && item == kDigitValueItem) title = desc_.captions[kDigitValueTitle];
      const std::string d = DigitsOf(item);
      // The proposed text has the same shape that SetDigits expects, so confirming it unchanged
      // passes the same digit and decimal checks.
      std::string text = EntryText(d.substr(d.size() - std::min(d.size(), size_t(s.digits))), s.decimals);
      std::vector<char> buf(text.begin(), text.end());
      buf.push_back('\0');
      if (GetNumInput(title.c_str(), result, sizeof result, buf.data(), 0, s.max, s.digits, 0, uint8_t(s.decimals), 0,
                      0) != 0)
        return false;
      return SetDigits(item, result);
    }
    case item_kind::kText: {
      const std::string now = ValueText(item);
      if (GetStrInput(caption.c_str(), now.c_str(), result, sizeof result, kNameEntryLen, 0, 1, 0) != 0) return false;
      // Cut to the field size beforehand, because SetText refuses a longer text instead of
      // shortening it.
      return SetText(item, Cut(result, it.size));
    }
    case item_kind::kSubEditor:
      if (it.width == kSubEditorTare && tare) tare();
      return false;
    default:
      return false;
  }
}
