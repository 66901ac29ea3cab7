// The options of one function key, read and changed item by item through
// the key type's descriptor and the shared descriptor cursor
// (option_value.h). Every change is written into the key's func_key record
// where it lies in the programmed data, at once; nothing waits for a save.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "optmodel/option_desc.h"
#include "store/func_key.h"

class FuncKeyEdit {
 public:
  // The port list of the own register: a port 1..14, or 0 when closed
  // without a choice.
  using PortPicker = std::function<int()>;

  // `code` 1..800; `desc` the descriptor of the code's key type.
  FuncKeyEdit(int code, const PgmDesc& desc);

  int code() const { return code_; }
  const PgmDesc& desc() const { return desc_; }
  int items() const { return desc_.items; }
  // The key's record as it stands in the programmed data.
  func_key record() const { return ReadFuncKey(code_); }

  // Row caption of an item (the SLIP key captions item 4 otherwise).
  std::string Caption(int item) const;
  // Text of a value button; empty for kinds without one.
  std::string ValueText(int item) const;
  // A yes/no item: its bit, and the choice text the toggle shows.
  bool Bit(int item) const;
  std::string BitText(int item) const;
  // Check box 0..5 of a six-flag item.
  bool Flag(int item, int box) const;
  // Current value of a bit field, choice list or number as an integer
  // (the digits without the point for a number or amount).
  long Value(int item) const;

  // Direct changes, each written at once. False when the item is not of a
  // kind the change applies to, or the record could not be written.
  bool SetBit(int item, bool on);
  bool SetFlag(int item, int box, bool on);
  bool SetField(int item, unsigned value);  // bit field or choice position
  bool SetDigits(int item, const std::string& entered);  // number or amount entry text
  bool SetText(int item, const std::string& text);

  // What a value button does: opens the entry of the item's kind through
  // the screen bridge and stores the answer. True when the record changed
  // (or the tare weight editor ran: `tare` is called for it).
  bool Edit(int item, const PortPicker& ports, const std::function<void()>& tare);

  // Layout of a number or amount entry.
  struct NumberShape {
    int digits;    // digits entered and shown
    int decimals;  // implied decimals
    uint32_t max;  // 0: no limit beyond the digits
  };
  NumberShape Shape(int item) const;

  // Masks of the six check boxes: byte offset relative to the item's byte
  // and the mask of each box.
  struct FlagBit {
    int byte;
    uint8_t mask;
  };
  FlagBit FlagPlace(int box) const;

 private:
  const PgmItem& ItemAt(int item) const;
  // Points the shared cursor at the item, opened on the key's record.
  void Point(int item) const;
  std::string DigitsOf(int item) const;  // the item's packed digits as text
  bool PercentAmount() const;             // "% n" keys while set to percent
  bool TipPercent() const;                // tip keys while set to percentage

  int code_;
  const PgmDesc& desc_;
};

// Digits shown with `decimals` implied decimals ("0001234", 2 -> "00012.34").
std::string DisplayDigits(const std::string& digits, int decimals);
