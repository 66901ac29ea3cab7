/*
 * Reads and changes the options of one function key directly in the programmed data, with a
 * descriptor telling the kind, place and limits of each item. Reads and writes other than single
 * check box reads go through one shared descriptor cursor, so the item has to be pointed at right
 * before the cursor is read or stored through. An interactive edit shows the current value, takes
 * the operator's answer through the screen bridge and hands it to the same setters that direct
 * callers use. For some key types, the layout of a number depends on other options of the same key
 * and is worked out anew on each use.
 */
#include "optmodel/func_key_edit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <bit>
#include <cstring>
#include <vector>

#include "optmodel/func_key_types.h"
#include "optmodel/option_value.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/func_key_opts.h"
#include "store/record_files.h"

namespace {

constexpr int kSlipCode = 20;
constexpr int kSlipCaption = 6;  // caption of item 4 on the SLIP key
constexpr int kCurrFirst = 26, kCurrLast = 30;
constexpr int kRateItem = 3, kRateDecimalsItem = 6;
constexpr int kModifierFirst = 136, kModifierLast = 145;
constexpr int kDigitValueItem = 9, kDigitValueTitle = 10;
constexpr int kPercentFirst = 157, kPercentLast = 166;
constexpr int kTipFirst = 232, kTipLast = 234;
constexpr int kHaloItem = 3;  // bytes 16..19 of the discount and tip keys
constexpr size_t kValueTextLen = 30;
constexpr size_t kChoiceTextLen = 40;
constexpr int kNameEntryLen = 16;
constexpr uint16_t kPopupWidth = 280;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Leading zeros off, at least one digit before the point.
std::string EntryText(const std::string& digits, int decimals) {
  // "00012.34" becomes "12.34", while "0.05" keeps the zero before its point and "000" ends as
  // "0".
  std::string shown = DisplayDigits(digits, decimals);
  size_t i = 0;
  while (i + 1 < shown.size() && shown[i] == '0' && shown[i + 1] != '.') ++i;
  return shown.substr(i);
}

// The key's record where it lies in the programmed data.
uint8_t* KeyRecord(int code) {
  // Codes count from 1, so code 1 lies at offset 0. A code out of range or a file without an
  // address gives null, which callers have to expect.
  uint8_t* file = FileAddr(F_FUNCKEY);
  return file && code >= 1 && code <= kFuncKeyCount ? file + sizeof(func_key) * size_t(code - 1) : nullptr;
}

}  // namespace

std::string DisplayDigits(const std::string& digits, int decimals) {
  if (decimals <= 0) return digits;
  std::string d = digits;
  // Pads so that one digit stands before the point: "5" with 2 decimals grows to "005" and comes
  // out as "0.05".
  if (int(d.size()) <= decimals) d.insert(0, size_t(decimals + 1) - d.size(), '0');
  d.insert(d.size() - size_t(decimals), ".");
  return d;
}

// The descriptor is kept by reference and must outlive this object.
FuncKeyEdit::FuncKeyEdit(int code, const PgmDesc& desc) : code_(code), desc_(desc) {}

const PgmItem& FuncKeyEdit::ItemAt(int item) const { return desc_.item[item]; }

void FuncKeyEdit::Point(int item) const {
  PgmCursor& c = PgmCursorNow();
  uint8_t* rec = KeyRecord(code_);
  // The cursor is shared, so another key or editor may have opened it since the last call. It is
  // reopened when its descriptor or record address differs; a missing record is opened with length
  // 0.
  if (c.pxMainPgm != &desc_ || c.pub_opt_ptr != rec) c.Open(desc_, rec, rec ? uint16_t(sizeof(func_key)) : 0);
  c.Point(item);
  c.Read();
}

// Looks at the record on every call, so the entry layout follows as soon as the option is
// switched.
bool FuncKeyEdit::PercentAmount() const {
  return In(code_, kPercentFirst, kPercentLast) && !FkOn(record(), fk::pcnt::kAmount);
}

bool FuncKeyEdit::TipPercent() const { return In(code_, kTipFirst, kTipLast) && FkOn(record(), fk::tip::kPercentage); }

std::string FuncKeyEdit::Caption(int item) const {
  if (item < 0 || item >= items() || !desc_.captions) return {};
  if (code_ == kSlipCode && item == 4) return desc_.captions[kSlipCaption];
  return desc_.captions[item];
}

bool FuncKeyEdit::Bit(int item) const {
  Point(item);
  return PgmYesNo();
}

std::string FuncKeyEdit::BitText(int item) const { return PgmYesNoText(ItemAt(item), Bit(item)); }

FuncKeyEdit::FlagBit FuncKeyEdit::FlagPlace(int box) const {
  // Tip keys spread their six boxes over two bytes: box 4 is mask 0x80 of the item's own byte, box
  // 5 is mask 0x02 of the byte behind it.
  static constexpr std::array<FlagBit, 6> kTip{
      {{0, 0x04}, {0, 0x08}, {0, 0x20}, {0, 0x40}, {0, 0x80}, {1, 0x02}}};
  if (In(code_, kTipFirst, kTipLast)) return kTip[size_t(box)];
  return {0, kFkSixFlags[box]};
}

bool FuncKeyEdit::Flag(int item, int box) const {
  const FlagBit f = FlagPlace(box);
  // Reads the record directly and leaves the shared cursor where it is. A missing record or a
  // place beyond the record's end reads as off.
  const uint8_t* rec = KeyRecord(code_);
  const size_t at = size_t(ItemAt(item).offset + f.byte);
  return rec && at < sizeof(func_key) && (rec[at] & f.mask);
}

std::string FuncKeyEdit::DigitsOf(int item) const {
  Point(item);
  return PgmDigits();
}

FuncKeyEdit::NumberShape FuncKeyEdit::Shape(int item) const {
  const PgmItem& it = ItemAt(item);
  if (it.kind == item_kind::kAmount) {
    // Percent values override the descriptor: five digits with three implied decimals, so the
    // digits 12500 mean 12.500. The maximum of 0 leaves the digit count as the only limit.
    if (item == kHaloItem && PercentAmount()) return {5, 3, 0};
    if (item == kHaloItem && TipPercent()) return {2, 0, 0};
    return {it.size, PgmSystemDecimals(), it.maximum};
  }
  int decimals = it.width;
  // A currency key holds the decimals of its rate in another item, capped here at that item's
  // maximum. Reading it moves the shared cursor away from the rate, so callers must point at their
  // item again afterwards.
  if (In(code_, kCurrFirst, kCurrLast) && item == kRateItem)
    decimals = int(std::min<long>(Value(kRateDecimalsItem), long(ItemAt(kRateDecimalsItem).maximum)));
  return {it.size, decimals, it.maximum};
}

long FuncKeyEdit::Value(int item) const {
  const PgmItem& it = ItemAt(item);
  switch (it.kind) {
    case item_kind::kYesNo:
      return Bit(item) ? 1 : 0;
    case item_kind::kNumber:
    case item_kind::kAmount: {
      long v = 0;
      for (const char c : DigitsOf(item)) v = v * 10 + (c - '0');
      return v;
    }
    default:
      if (it.kind == item_kind::kChoice || PgmBitCount(it.kind) > 0) {
        Point(item);
        // A negative result from the cursor is reported as 0.
        return std::max(PgmFieldValue(PgmCoding::kFuncKey), 0);
      }
      return 0;
  }
}

std::string FuncKeyEdit::ValueText(int item) const {
  const PgmItem& it = ItemAt(item);
  switch (it.kind) {
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const NumberShape s = Shape(item);
      const std::string d = DigitsOf(item);
      // Keeps only the rightmost digits that the shape allows: stored digits 00012500 with five
      // digits and three decimals show as "12.500".
      return DisplayDigits(d.substr(d.size() - std::min(d.size(), size_t(s.digits))), s.decimals);
    }
    case item_kind::kText:
      Point(item);
      return Cut(PgmValueText(PgmCoding::kFuncKey), kValueTextLen);
    case item_kind::kSubEditor:
      return Caption(item);
    default:
      if (it.kind == item_kind::kChoice || PgmBitCount(it.kind) > 0) {
        Point(item);
        return PgmValueText(PgmCoding::kFuncKey);
      }
      return {};
  }
}

bool FuncKeyEdit::SetBit(int item, bool on) {
  if (ItemAt(item).kind != item_kind::kYesNo) return false;
  Point(item);
  return PgmStoreYesNo(on) == 0;
}

bool FuncKeyEdit::SetFlag(int item, int box, bool on) {
  const PgmItem& it = ItemAt(item);
  // Only yes/no items of size 6 carry check boxes; the box range is tested here because the place
  // lookup indexes its tables unchecked.
  if (it.kind != item_kind::kYesNo || it.size != 6 || box < 0 || box > 5) return false;
  const FlagBit f = FlagPlace(box);
  Point(item);
  return PgmStoreBits(f.byte, f.mask, 1, on ? 1 : 0) == 0;
}

bool FuncKeyEdit::SetField(int item, unsigned value) {
  const PgmItem& it = ItemAt(item);
  if (it.kind != item_kind::kChoice && PgmBitCount(it.kind) == 0) return false;
  Point(item);
  // A port from the port list may lie above the maximum typed in.
  if (it.maximum == kPgmPortFieldMax && it.kind != item_kind::kChoice)
    return PgmStoreBits(0, it.mask, PgmBitCount(it.kind), value) == 0;
  return PgmStoreField(PgmCoding::kFuncKey, long(value)) == 0;
}

bool FuncKeyEdit::SetDigits(int item, const std::string& entered) {
  const PgmItem& it = ItemAt(item);
  if (it.kind != item_kind::kNumber && it.kind != item_kind::kAmount) return false;
  // Turns typed text into bare digits with the decimals implied: "12.5" at two decimals becomes
  // 1250. Missing decimals are filled with zeros, while surplus ones are refused rather than
  // rounded.
  const NumberShape s = Shape(item);
  std::string whole = entered, frac;
  if (const size_t p = entered.find('.'); p != std::string::npos) {
    whole = entered.substr(0, p);
    frac = entered.substr(p + 1);
  }
  if (int(frac.size()) > s.decimals) return false;
  frac.append(size_t(s.decimals) - frac.size(), '0');
  std::string digits = whole + frac;
  // Also catches a second point, which would still be in the fraction, as well as signs and
  // blanks. Empty text gets this far as empty only when the shape has no decimals; otherwise the
  // filled-in zeros make it 0.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  // For all zeros the search finds nothing, and the minimum then leaves the last digit, so "000"
  // is stored as "0". Stripping comes before the length test so that leading zeros don't count
  // against it.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (int(digits.size()) > s.digits) return false;
  // The length test keeps std::stoul within range, as nine digits fit even a 32-bit unsigned long.
  // A maximum of 0 means no limit.
  if (s.max != 0 && digits.size() <= 9 && std::stoul(digits) > s.max) return false;
  // Has to follow the shape lookup, which may have left the cursor on the decimals item of a
  // currency key.
  Point(item);
  return PgmStoreNumber(digits) == 0;
}

bool FuncKeyEdit::SetText(int item, const std::string& text) {
  if (ItemAt(item).kind != item_kind::kText) return false;
  Point(item);
  return PgmStoreText(text) == 0;
}

bool FuncKeyEdit::Edit(int item, const PortPicker& ports, const std::function<void()>& tare) {
  // Items 0 and 1 open no entry here.
  if (item < 2 || item >= items()) return false;
  const PgmItem& it = ItemAt(item);
  const std::string caption = Caption(item);
  char result[64] = {};
  if (it.kind >= item_kind::kBits1 && it.kind <= item_kind::kBits5) {
    if (it.maximum == kPgmPortFieldMax) return SetField(item, unsigned(ports ? std::max(ports(), 0) : 0));
    char text[16];
    std::snprintf(text, sizeof text, "%ld", Value(item));
    // A nonzero result ends the edit with the record untouched.
    if (GetNumInput(caption.c_str(), result, sizeof result, text, 0, it.maximum, 1, 0, 0, 0, 0) != 0) return false;
    return SetField(item, unsigned(std::strtoul(result, nullptr, 10)));
  }
  switch (it.kind) {
    case item_kind::kChoice: {
      if (!it.choices) return false;
      const std::string title = Cut(caption, kChoiceTextLen);
      const int pos = DspPopupMenu(it.size, title.c_str(), it.choices, 0, 1, 0, kPopupWidth, 0, 0);
      // A position outside the choice list, such as a negative one, changes nothing.
      if (pos < 0 || pos >= it.size) return false;
      return SetField(item, unsigned(pos));
    }
    case item_kind::kNumber:
    case item_kind::kAmount: {
      const NumberShape s = Shape(item);
      std::string title = caption;
      // On modifier keys this item's entry takes its title from a separate caption, not from the
      // row's own.
      if (In(code_, kModifierFirst, kModifierLast) && item == kDigitValueItem) title = desc_.captions[kDigitValueTitle];
      const std::string d = DigitsOf(item);
      std::string text = EntryText(d.substr(d.size() - std::min(d.size(), size_t(s.digits))), s.decimals);
      std::vector<char> buf(text.begin(), text.end());
      buf.push_back('\0');
      if (GetNumInput(title.c_str(), result, sizeof result, buf.data(), 0, s.max, s.digits, 0, uint8_t(s.decimals), 0,
                      0) != 0)
        return false;
      // The answer is checked again by the setter, so typed and direct changes obey the same
      // rules.
      return SetDigits(item, result);
    }
    case item_kind::kText: {
      const std::string now = ValueText(item);
      if (GetStrInput(caption.c_str(), now.c_str(), result, sizeof result, kNameEntryLen, 0, 1, 0) != 0) return false;
      // The entry length is fixed, so the answer is cut to the size of the field before it is
      // stored.
      return SetText(item, Cut(result, it.size));
    }
    case item_kind::kSubEditor:
      if (it.width == kSubEditorTare && tare) tare();
      return false;
    default:
      return false;
  }
}
