// Named places of the function key options, by key type: the option bytes
// 20 to 23 of a key's FUNCKEY record (ubStatus1 to ubStatus4) and the BCD
// field of bytes 16 to 19. The engine reads a key's options through these
// and the option programming writes the same places. Each constant carries
// the caption the option programming shows for it.
#pragma once
#include <bit>
#include <cstdint>

#include "store/func_key.h"

// Reached only in constant evaluation, where it stops the build.
inline void FuncKeyOptionOutsideItsBytes() {}

// A bit field in one option byte (20..23); width 1 is a yes/no option.
struct FkBit {
  uint8_t byte;
  uint8_t mask;   // the field's lowest bit
  uint8_t width;  // bits
  consteval FkBit(int b, int m, int w = 1) : byte(uint8_t(b)), mask(uint8_t(m)), width(uint8_t(w)) {
    if (b < 20 || b > 23 || m <= 0 || m > 0x80 || !std::has_single_bit(unsigned(m)) || w < 1 ||
        (m << (w - 1)) > 0x80)
      FuncKeyOptionOutsideItsBytes();
  }
  constexpr int Shift() const { return std::countr_zero(unsigned(mask)); }
  constexpr int Max() const { return (1 << width) - 1; }
};

// The option byte `byte` (20..23) of a record.
constexpr uint8_t FkByte(const func_key& k, int byte) {
  switch (byte) {
    case 20: return k.ubStatus1;
    case 21: return k.ubStatus2;
    case 22: return k.ubStatus3;
    default: return k.ubStatus4;
  }
}
// The value of a field: 0/1 for yes/no, 0..2^width-1 for a wider field.
constexpr int FkOpt(const func_key& k, FkBit o) { return (FkByte(k, o.byte) >> o.Shift()) & o.Max(); }
constexpr bool FkOn(const func_key& k, FkBit o) { return FkOpt(k, o) != 0; }

// A set of six flags in one byte (taxes 1 to 6): member n (0..5) is bit
// kFkSixFlags[n].
inline constexpr uint8_t kFkSixFlags[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
// The members of a six-flag byte set, as bits 0..5.
constexpr uint8_t FkSixFlags(uint8_t byte) {
  uint8_t bits = 0;
  for (int n = 0; n < 6; ++n)
    if (byte & kFkSixFlags[n]) bits |= uint8_t(1u << n);
  return bits;
}

namespace fk {
// Tender keys: key types 7 (CASH), 8 (CHEQUE) and 9 (the other tenders).
namespace tender {
inline constexpr int kExemptTaxByte = 20;                // "EXEMPT TAX" (six flags)
inline constexpr FkBit kOpenDrawer{21, 0x02};             // "OPEN DRAWER?"
inline constexpr FkBit kAmountCompulsory{21, 0x08};       // "AMOUNT TENDER COMPULSORY?"
inline constexpr FkBit kDisableUnderTender{21, 0x20};     // "DISABLE UNDER TENDERING?"
inline constexpr FkBit kManagerForUnderTender{21, 0x40};  // "MANAGER REQ. FOR UNDER TENDERING"
}  // namespace tender
// CHEQUE, key type 8. Set: the HALO limits the change, clear: the tender.
namespace cheque {
inline constexpr FkBit kHaloOnChange{22, 0x02};  // "HALO : CHANGE / TENDER"
}  // namespace cheque
// SCALE, key type 21.
namespace scale {
inline constexpr FkBit kManualWeight{20, 0x04};    // "ALLOW MANUAL ENTRY OF WEIGHT?"
inline constexpr FkBit kInhibitTare{20, 0x08};     // "INHIBIT TARE WEIGHT ENTRY?"
inline constexpr FkBit kManagerForTare{20, 0x20};  // "MANAGER REQ. FOR TARE ENTRY"
inline constexpr FkBit kTareCompulsory{20, 0x40};  // "TARE ENTRY IS COMPULSORY?"
// Set: kg, clear: lb.
inline constexpr FkBit kKg{20, 0x80};  // "WEIGHT SYMBOL : kg / lb"
}  // namespace scale
// #/NOSALE, key type 16.
namespace nosale {
inline constexpr FkBit kAllowNoSale{20, 0x02};          // "ALLOW NOSALE FUNCTION?"
inline constexpr FkBit kAllowNonAdd{20, 0x04};          // "ALLOW NON-ADD FUNCTION?"
inline constexpr FkBit kManagerForNoSale{20, 0x08};     // "MANAGER REQ. FOR NOSALE"
inline constexpr FkBit kInactiveAfterNonAdd{20, 0x20};  // "NOSALE INACTIVE AFTER NON-ADD ENTRY?"
inline constexpr FkBit kNonAddMatchesHalo{21, 0x02};    // "COMP. NON-ADD# MUST MATCH HALO DIGIT#?"
inline constexpr FkBit kPrintOnReceipt{21, 0x04};       // "NOSALE : PRINT ON RECEIPT?"
// "HALO DIGITS FOR NON-ADD ENTRY (0-14)": one packed-BCD byte.
inline constexpr int kNonAddHaloDigitsByte = 22;
}  // namespace nosale
// % 1 to % 10, key type 12. Each choice is set for its first text.
namespace pcnt {
inline constexpr FkBit kSale{21, 0x08};    // "FUNCTION : SALE / ITEM"
inline constexpr FkBit kAmount{21, 0x20};  // "FUNCTION : AMOUNT / PERCENT"
inline constexpr FkBit kPlus{21, 0x40};    // "FUNCTION : PLUS / MINUS"
inline constexpr FkBit kNetsItemTotal{22, 0x20};      // "FUNCTION NETS ITEM TOTAL?"
inline constexpr FkBit kFoodStampEligible{22, 0x40};  // "FUNCTION IS FOOD STAMP ELIGIBLE?"
inline constexpr FkBit kDoItDiscount{23, 0x04};       // "KEY IS "DO IT" DISCOUNT FUNCTION?"
inline constexpr FkBit kSelective{23, 0x10};          // "SELECTIVE DISCOUNT?"
inline constexpr FkBit kAutoCheckSeat{22, 0x10};      // "AUTO CHECK SEAT#"
}  // namespace pcnt
// TIP1 to TIP3, key type 27.
namespace tip {
// Set: a percentage, clear: an amount.
inline constexpr FkBit kPercentage{20, 0x02};  // "TIP : PERCENTAGE / AMOUNT"
}  // namespace tip
// BUY1 GET1 FREE, key type 18.
namespace bogo {
inline constexpr FkBit kManagerRequired{21, 0x02};  // "MANAGER REQUIRED?"
}  // namespace bogo
// WASTE, key type 29.
namespace waste {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
}  // namespace waste
// KP ROUTING, key type 33. Set: trans. pop up, clear: stay down.
namespace kprouting {
inline constexpr FkBit kTransPopUp{20, 0x02};  // "ROUTING PERIOD IS"
}  // namespace kprouting
// PRICE LVL1 to PRICE LVL20, key type 44.
namespace prilevel {
inline constexpr FkBit kManagerRequired{20, 0x02};  // "MANAGER REQUIRED?"
}  // namespace prilevel
}  // namespace fk
